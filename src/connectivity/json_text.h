// Texts written into JSON documents by hand: Nimbrel's connect object and the
// HTTP server's file list.
#pragma once

#include <string>
#include <string_view>

// The text as a JSON string, quotes included, fully escaped: '"' and '\',
// every control character (DEL too) as an escape, so that the result never
// holds a line end or another control character. Bytes from 0x80 up are
// kept as they are.
std::string json_quoted(std::string_view text);
