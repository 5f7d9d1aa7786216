/*
 * Escapes raw text for a shell command line; shell_word() hands what is not plain to
 * shell_single_quoted(), which wraps the escaped text.
 */
#include "platform/shell_quote.h"

std::string shell_word(std::string_view word)
{
    // An empty word must not count as plain, or it would vanish from the command line.
    const bool plain = !word.empty()
        && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-+./:,@%=")
            == std::string_view::npos;
    return plain ? std::string(word) : shell_single_quoted(word);
}

std::string shell_single_quoted(std::string_view text) { return "'" + shell_inside_single_quotes(text) + "'"; }

std::string shell_inside_single_quotes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // For example, it's becomes it'\''s here.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out;
}

std::string shell_inside_double_quotes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '"' || c == '\\' || c == '$' || c == '`')
            out += '\\';
        out += c;
    }
    return out;
}
