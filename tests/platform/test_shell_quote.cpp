// Shell quoting, checked by the shell itself: every odd word, quoted, reaches
// printf as one argument, exactly as written.
#include "platform/shell_quote.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

namespace {

// What the shell makes of a command line: printf shows each argument it got
// between < and >.
std::string shell_arguments(const std::string& words)
{
    int status = -1;
    const std::string out = qvtest::run_capture("printf '<%s>' " + words, &status);
    EXPECT_EQ(status, 0) << words;
    return out;
}

const char* const kOddWords[] = {
    "",  " ",   "a b", "it's", "'",   "''",  "\"", "\\", "$HOME", "${x}", "`id`", "$(id)",  "*",      "?",     "[a]",
    "~", "a;b", "a|b", "a&b",  "a>b", "(a)", "#a", "!a", "a\tb",  "a\nb", "-n",   "'a'\\'", "\"$x\"", "a'b'c", "{a,b}",
};

TEST(ShellQuote, AnOddWordReachesTheCommandAsWritten)
{
    for (const char* word : kOddWords) {
        SCOPED_TRACE(std::string("word [") + word + "]");
        EXPECT_EQ(shell_arguments(shell_word(word)), std::string("<") + word + ">");
        EXPECT_EQ(shell_arguments(shell_single_quoted(word)), std::string("<") + word + ">");
        // Inside a quote that the command line opened itself, with text
        // around it in the same word.
        EXPECT_EQ(shell_arguments("'x" + shell_inside_single_quotes(word) + "y'"), std::string("<x") + word + "y>");
        EXPECT_EQ(shell_arguments("\"x" + shell_inside_double_quotes(word) + "y\""), std::string("<x") + word + "y>");
    }
}

TEST(ShellQuote, APlainWordStaysAsItIs)
{
    const struct {
        const char* word;
        const char* quoted;
    } cases[] = {
        {"/usr/bin/pgrep", "/usr/bin/pgrep"},
        {"kd7000", "kd7000"},
        {"a_b-c+d.e/f:g,h@i%j=k", "a_b-c+d.e/f:g,h@i%j=k"},
        {"", "''"},
        {"kd7000 -c", "'kd7000 -c'"},
        {"it's", "'it'\\''s'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shell_word(c.word), c.quoted) << c.word;
    }
    EXPECT_EQ(shell_single_quoted("kd7000"), "'kd7000'");
}

}  // namespace
