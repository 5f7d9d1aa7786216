// Absolute paths inside shell command texts, mapped through the root prefix.
//
// On the board QV_ROOT is empty and a command runs as it is written. In a
// sandbox tree every absolute path a command names (its files, folders and
// programs) must land inside that tree, exactly as qv_path() does for the
// program's own file calls.
#pragma once

#include <string>
#include <string_view>

// Returns cmd with the root prefix put in front of every word that begins
// with '/'. A word begins at the start of the text, after blank space, after
// one of ; & | ( ) < > = or right after an opening quote; inside a quoted
// text the prefix is escaped for that kind of quote, outside it is single
// quoted, so a root holding blanks or shell characters is never split or run.
// A plain path (no quotes, globs or expansions) is folded like qv_path(), so
// ".." cannot climb out of the root. Left as they are: /dev/null and the
// other stream devices, and the process's own view in /proc.
std::string qv_shell_paths(std::string_view cmd);
