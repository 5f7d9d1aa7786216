// The screen table on classes of its own: numbers by the three stages of
// class tests, constructors by number, and the refusals, each with its line
// in the message log.
#include "gui/bridge/screen_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/log/message_log.h"
#include "tests/support/sandbox_root.h"

namespace {

using namespace Application;

// Registers small screen classes in the screen table and checks the way from object to number, the
// way from number to new object, and the refusals. The classes are empty, since only their types
// and inheritance matter: SubEditor and SubScreen also match their base classes, which shows which
// match wins. The table is shared by the whole process, so the fixture clears it around each test.
// Refusals are checked twice, by the return value and by the lines that errors() reads from the
// message log in the sandbox.
class Dialog : public Core::Group { };
class OtherDialog : public Core::Group { };
class UnnumberedDialog : public Core::Group { };
class Editor : public Core::Group { };
class SubEditor : public Editor { };
class Screen : public Core::Group { };
class SubScreen : public Screen { };

class ScreenTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sandbox root is a member and already exists here, so the log is read back from below
        // it.
        message_log_startup();
        ScreenTable::Clear();
    }
    void TearDown() override { ScreenTable::Clear(); }

    // Returns the messages of the table's own error lines in log order, without what stands before
    // them. Other lines in the log do not count.
    std::vector<std::string> errors() const
    {
        std::vector<std::string> found;
        std::istringstream in(qvtest::read_file(root_.at("/root/Message_Log/Message_Log.log")));
        for (std::string line; std::getline(in, line);)
            if (line.find("[ERROR]") != std::string::npos && line.find("ScreenTable()") != std::string::npos)
                found.push_back(line.substr(line.find("ScreenTable(), ") + 15));
        return found;
    }

    qvtest::SandboxRoot root_;
};

template <class T>
int16_t number_of()
{
    // The pointer keeps the object alive while the table looks at its class through the raw
    // address.
    XPtr<T> screen = EwNewObject<T>();
    return ScreenTable::NumberOf(screen.get());
}

TEST_F(ScreenTableTest, NumbersFollowTheStagesOfClassTests)
{
    // The numbers fall into the three stages: 6 and 7 in the first, 24 and 27 among the editors,
    // 53 and 54 in the last.
    ASSERT_TRUE(ScreenTable::Register<Dialog>(6));
    ASSERT_TRUE(ScreenTable::Register<OtherDialog>(7));
    ASSERT_TRUE(ScreenTable::RegisterUnnumbered<UnnumberedDialog>(7));
    ASSERT_TRUE(ScreenTable::Register<Editor>(24));
    ASSERT_TRUE(ScreenTable::Register<SubEditor>(27));
    ASSERT_TRUE(ScreenTable::Register<Screen>(53));
    ASSERT_TRUE(ScreenTable::Register<SubScreen>(54));

    EXPECT_EQ(number_of<Dialog>(), 6);
    EXPECT_EQ(number_of<OtherDialog>(), 7);
    EXPECT_EQ(number_of<UnnumberedDialog>(), -1) << "a place in the chain without a number";
    EXPECT_EQ(number_of<Editor>(), 24);
    // A SubEditor matches 24 as an Editor and then 27 as itself, and the second match stands.
    EXPECT_EQ(number_of<SubEditor>(), 27) << "in the editors' stage a later match replaces an earlier one";
    EXPECT_EQ(number_of<Screen>(), 53);
    // A SubScreen is a Screen too, so 53 matches before its own 54 is reached.
    EXPECT_EQ(number_of<SubScreen>(), 53) << "in a chain the first class that matches decides";
    EXPECT_EQ(number_of<Core::Group>(), -1) << "a class the table does not know";
    EXPECT_EQ(ScreenTable::NumberOf(nullptr), -1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ScreenTableTest, ANumberMakesAScreenOfItsClass)
{
    ASSERT_TRUE(ScreenTable::Register<SubScreen>(106));
    XPtr<Core::Group> screen = ScreenTable::New(106);
    ASSERT_TRUE(screen);
    EXPECT_NE(EwCastObject<SubScreen>(screen), nullptr);
    // Here Screen is not registered, so no base class matches first and the number comes back as
    // given.
    EXPECT_EQ(ScreenTable::NumberOf(screen.get()), 106);
    // The first screen is still held, so the second cannot be given the same address.
    EXPECT_NE(ScreenTable::New(106).get(), screen.get()) << "a new screen each time";
}

TEST_F(ScreenTableTest, APlaceWithoutANumberMakesAScreenOfItsClass)
{
    ASSERT_TRUE(ScreenTable::Register<Screen>(113));
    ASSERT_TRUE(ScreenTable::RegisterUnnumbered<SubScreen>(113));
    XPtr<Core::Group> screen = ScreenTable::NewUnnumbered(113);
    ASSERT_TRUE(screen);
    // The cast would give null for a plain Screen, so this tells the class placed after 113 from
    // the one numbered 113.
    EXPECT_NE(EwCastObject<SubScreen>(screen), nullptr);
    EXPECT_FALSE(ScreenTable::NewUnnumbered(112)) << "no class after 112";
    ASSERT_EQ(errors().size(), 1u) << "a refusal is a line in the message log";
    EXPECT_NE(errors()[0].find("after 112"), std::string::npos) << errors()[0];
    EXPECT_FALSE(ScreenTable::NewUnnumbered(kLastScreenNumber + 1));
}

TEST_F(ScreenTableTest, BadNumbersAndSecondRegistrationsAreRefusedWithALogLine)
{
    ASSERT_TRUE(ScreenTable::Register<Dialog>(6));
    ASSERT_TRUE(ScreenTable::RegisterUnnumbered<UnnumberedDialog>(7));

    // Repeats of one source line in a row are logged once (the message log's
    // rule), so the refusals come in an order that alternates their lines.
    EXPECT_FALSE(ScreenTable::Register<OtherDialog>(6));
    EXPECT_FALSE(ScreenTable::RegisterUnnumbered<OtherDialog>(7));
    EXPECT_FALSE(ScreenTable::Register<Screen>(-1));
    // The last number is 279, as the log texts below show, so this is 280, the first one past the
    // table.
    EXPECT_FALSE(ScreenTable::RegisterUnnumbered<Screen>(kLastScreenNumber + 1));
    EXPECT_FALSE(ScreenTable::Register<Screen>(kLastScreenNumber + 1));
    EXPECT_FALSE(ScreenTable::New(55)) << "a number without a constructor";
    // Stands between the two refusals by New so that the second one is logged as well.
    EXPECT_FALSE(ScreenTable::Register<Screen>(kLastScreenNumber + 2));
    EXPECT_FALSE(ScreenTable::New(-3));
    // Refused by the same source line as New(-3) just before, so it adds no log line: nine
    // refusals leave the eight messages below.
    EXPECT_FALSE(ScreenTable::New(7)) << "a place without a number makes nothing";

    EXPECT_EQ(number_of<Dialog>(), 6) << "the first registration stands";
    // Both attempts to register OtherDialog were refused, so the table does not know it.
    EXPECT_EQ(number_of<OtherDialog>(), -1);
    EXPECT_EQ(errors(),
              (std::vector<std::string>{
                  "screen number 6 refused: it is registered already",
                  "a screen without a number after 7 refused",
                  "screen number -1 refused: not in the table",
                  "a screen without a number after 280 refused",
                  "screen number 280 refused: not in the table",
                  "screen 55 not opened: it has no constructor",
                  "screen number 281 refused: not in the table",
                  "screen -3 not opened: it has no constructor",
              }));
}

}  // namespace
