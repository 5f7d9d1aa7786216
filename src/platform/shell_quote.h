// Quoting for shell command lines, so that a word holding blanks, quotes or
// shell characters reaches the command as one word, exactly as written.
#pragma once

#include <string>
#include <string_view>

// The word unchanged when it holds only characters that the shell takes
// literally, else in single quotes (an empty word becomes '').
std::string shell_word(std::string_view word);

// The text in single quotes, whatever it holds.
std::string shell_single_quoted(std::string_view text);

// The text for the inside of a quote the command line has already opened:
// inside single quotes each ' ends the quote, adds an escaped one and opens
// the quote again; inside double quotes ", \, $ and ` are escaped.
std::string shell_inside_single_quotes(std::string_view text);
std::string shell_inside_double_quotes(std::string_view text);
