#include "foundation/system/shell_paths.h"

#include "platform/root_prefix.h"
#include "platform/shell_quote.h"

namespace {

enum class Quote { None, Single, Double };

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool is_operator(char c) { return c == ';' || c == '&' || c == '|' || c == '(' || c == ')' || c == '<' || c == '>'; }

// Characters after which an unquoted '/' starts a new word.
bool starts_word_after(char c) { return is_blank(c) || is_operator(c) || c == '='; }

// A plain path has nothing the shell would expand or unquote.
bool is_plain(std::string_view path) { return path.find_first_of("'\"\\$`*?[{~") == std::string_view::npos; }

std::string quoted_root(const std::string& root, Quote state)
{
    switch (state) {
    case Quote::None: return shell_single_quoted(root);
    case Quote::Single: return shell_inside_single_quotes(root);
    case Quote::Double: return shell_inside_double_quotes(root);
    }
    return root;
}

// The end of the word that begins at pos, in the given quoting state.
size_t word_end(std::string_view cmd, size_t pos, Quote state)
{
    while (pos < cmd.size()) {
        const char c = cmd[pos];
        if (state == Quote::Single && c == '\'')
            break;
        if (state == Quote::Double && (c == '"' || c == '\\'))
            break;
        if (state == Quote::None && (is_blank(c) || is_operator(c) || c == '\'' || c == '"' || c == '\\'))
            break;
        ++pos;
    }
    return pos;
}

// True when the word that stopped at pos ends there (it does not go on with
// an escaped or quoted part).
bool ends_word(std::string_view cmd, size_t pos, Quote state)
{
    if (pos >= cmd.size())
        return true;
    const char c = cmd[pos];
    switch (state) {
    case Quote::None: return is_blank(c) || is_operator(c);
    case Quote::Single: return c == '\'';
    case Quote::Double: return c == '"';
    }
    return false;
}

}  // namespace

std::string qv_shell_paths(std::string_view cmd)
{
    const std::string& root = qv_root();
    if (root.empty())
        return std::string(cmd);

    std::string out;
    out.reserve(cmd.size() + 64);
    Quote state = Quote::None;
    bool quoteJustOpened = false;
    char previous = ' ';
    size_t i = 0;
    while (i < cmd.size()) {
        const char c = cmd[i];
        const bool wordStart = (state == Quote::None && starts_word_after(previous)) || quoteJustOpened;
        quoteJustOpened = false;
        if (c == '/' && wordStart) {
            const size_t end = word_end(cmd, i, state);
            const std::string_view path = cmd.substr(i, end - i);
            const std::string mapped = qv_path(path);
            if (qv_is_stream_device(path) || mapped.compare(0, root.size(), root) != 0) {
                out += path;  // stream devices and the process's own /proc view
            } else if (is_plain(path) && ends_word(cmd, end, state)) {
                out += quoted_root(root, state);
                out += mapped.substr(root.size());
                if (path.size() > 1 && path.back() == '/')
                    out += '/';
            } else {
                out += quoted_root(root, state);
                out += path;
            }
            previous = path.back();
            i = end;
            continue;
        }
        out += c;
        // A backslash outside single quotes takes the next character with it.
        if (c == '\\' && state != Quote::Single && i + 1 < cmd.size()) {
            out += cmd[i + 1];
            previous = cmd[i + 1];
            i += 2;
            continue;
        }
        if (state == Quote::None && (c == '\'' || c == '"')) {
            state = c == '\'' ? Quote::Single : Quote::Double;
            quoteJustOpened = true;
        } else if ((state == Quote::Single && c == '\'') || (state == Quote::Double && c == '"')) {
            state = Quote::None;
        }
        previous = c;
        ++i;
    }
    return out;
}
