/*
 * Keeps one row per screen number with the class to construct and the test that recognises it,
 * plus an optional second class that sits right after that number without having one. Registration
 * fills the rows; New and NewUnnumbered construct from them, and NumberOf runs the tests to get
 * from a screen back to its number. All of them work on the same static table, so a class must be
 * registered before its screen can be opened or recognised.
 */
#include "gui/bridge/screen_table.h"

#include <array>

#include "foundation/log/message_log.h"

namespace Application::ScreenTable {

namespace {

constexpr int16_t kFirstEditor = 18;
constexpr int16_t kFirstScreen = 35;

struct Row {
    XClass cls = nullptr;
    ClassTest test = nullptr;
    // The class that holds the place right after this number without one.
    XClass unnumberedCls = nullptr;
    ClassTest unnumberedAfter = nullptr;
};

std::array<Row, kLastScreenNumber + 1> table;

// Every index into the table passes this check or comes from a loop within the same bounds.
bool in_table(int16_t number) { return number >= 0 && number <= kLastScreenNumber; }

// One chain: the first class that matches decides; a place without a
// number decides too, for -1.
bool first_match(int16_t first, int16_t last, Core::Group* screen, int16_t& number)
{
    for (int16_t n = first; n <= last; ++n) {
        const Row& row = table[size_t(n)];
        // The numbered class is tested before the unnumbered one of the same row, so a screen that
        // matches both gets the number.
        if (row.test && row.test(screen)) {
            number = n;
            return true;
        }
        if (row.unnumberedAfter && row.unnumberedAfter(screen)) {
            number = -1;
            return true;
        }
    }
    return false;
}

}  // namespace

bool RegisterClass(int16_t number, XClass cls, ClassTest test)
{
    if (!in_table(number) || !cls || !test) {
        message_log_add_error_printf(__FILE__, __LINE__, "ScreenTable", "screen number %d refused: not in the table",
                                     number);
        return false;
    }
    Row& row = table[size_t(number)];
    // The first registration stays; a second one for the same number changes nothing.
    if (row.cls) {
        message_log_add_error_printf(__FILE__, __LINE__, "ScreenTable",
                                     "screen number %d refused: it is registered already", number);
        return false;
    }
    row.cls = cls;
    row.test = test;
    return true;
}

bool RegisterUnnumberedClass(int16_t after, XClass cls, ClassTest test)
{
    // The row's own number need not be registered yet, so the two kinds of registration may come
    // in either order.
    if (!in_table(after) || !cls || !test || table[size_t(after)].unnumberedAfter) {
        message_log_add_error_printf(__FILE__, __LINE__, "ScreenTable", "a screen without a number after %d refused",
                                     after);
        return false;
    }
    table[size_t(after)].unnumberedCls = cls;
    table[size_t(after)].unnumberedAfter = test;
    return true;
}

XPtr<Core::Group> New(int16_t number)
{
    if (!in_table(number) || !table[size_t(number)].cls) {
        message_log_add_error_printf(__FILE__, __LINE__, "ScreenTable", "screen %d not opened: it has no constructor",
                                     number);
        return {};
    }
    // The new object is held as a plain XObject first and then cast, so a registered class that is
    // no Core::Group gives a null result.
    XPtr<XObject> made = EwNewObjectIndirect(table[size_t(number)].cls);
    return XPtr<Core::Group>(EwCastObject<Core::Group>(made.get()));
}

XPtr<Core::Group> NewUnnumbered(int16_t after)
{
    if (!in_table(after) || !table[size_t(after)].unnumberedCls) {
        message_log_add_error_printf(__FILE__, __LINE__, "ScreenTable",
                                     "the screen without a number after %d not opened: it has no constructor", after);
        return {};
    }
    XPtr<XObject> made = EwNewObjectIndirect(table[size_t(after)].unnumberedCls);
    return XPtr<Core::Group>(EwCastObject<Core::Group>(made.get()));
}

// The three stages run in order and share one variable. A stage without a match leaves it alone,
// and a match in a later stage replaces an earlier result, even with -1.
int16_t NumberOf(Core::Group* screen)
{
    int16_t number = -1;
    if (!screen)
        return number;
    (void)first_match(0, kFirstEditor - 1, screen, number);
    // No early exit here: a screen that passes the tests of both 27 and 31 ends with 31.
    for (int16_t n = kFirstEditor; n < kFirstScreen; ++n) {
        const Row& row = table[size_t(n)];
        if (row.test && row.test(screen))
            number = n;
    }
    (void)first_match(kFirstScreen, kLastScreenNumber, screen, number);
    return number;
}

void Clear() { table = {}; }

}  // namespace Application::ScreenTable
