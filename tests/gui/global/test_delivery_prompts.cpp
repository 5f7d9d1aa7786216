// The delivery prompts and ticket footer lines on the rig (gui_rig.h): one
// element read after its index is written, the steps through the start and
// end prompts over names stored through the field layer, what the register
// keeps of them (the prompt index, the end-prompts-done bit in the stored
// I/O-board record) and the poller's prompted start and end with the real
// steps under them.
#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "delivery/control/delivery_control.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "fields/records/record_image.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

std::string Utf8(const XString& text) { return EwStringToUtf8(text); }

// The feature word of the I/O-board record as stored (the persistent copy).
uint32_t StoredFeatureState()
{
    std::lock_guard lock(DBmutex);
    return NVSRAM.IOBoardDataRW.record.featureState;
}

// The words as the register holds them now (not all changes are committed
// at once).
uint32_t LiveFeatureState()
{
    std::lock_guard lock(DBmutex);
    return IOBoardDataRW.featureState;
}

uint32_t LiveRegisterState()
{
    std::lock_guard lock(DBmutex);
    return IOBoardDataRW.registerState;
}

class Prompts : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        EndBootDisplay();
        // The end prompts pending, as stored, so that a report shows.
        SetBoardWords([](IOBoardDataRWStructure& w) {
            w.featureState = (w.featureState & ~FEAT_END_PROMPTS_DONE) | FEAT_END_PROMPTS_PENDING;
        });
        std::lock_guard lock(DBmutex);
        ASSERT_EQ(UpdateIOBoardDataRW(), 0);
    }

    // Stores names and answers of the start (nameField 419) or end (421)
    // prompts, each answer "<n>:answer", and checks the names are stored as
    // given (a field's text drops trailing blanks, so the record is looked
    // at: a name of spaces stays spaces there).
    template <size_t N>
    static void StorePrompts(uint16_t nameField, const std::array<const char*, N>& names)
    {
        for (size_t i = 0; i < N; ++i) {
            ASSERT_EQ(SetRecord(QVRF_DeliveryPromptIX, std::to_string(i)), 0);
            ASSERT_EQ(SetRecord(nameField, names[i]), 0) << i;
            ASSERT_EQ(SetRecord(uint16_t(nameField + 1), std::to_string(i) + ":answer"), 0) << i;
            std::lock_guard lock(DBmutex);
            const char* stored =
                nameField == QVRF_DeliveryPromptName ? SystemDataRW.promptName[i] : SystemDataRW.endPromptName[i];
            ASSERT_STREQ(stored, names[i]) << "prompt " << i << " stored as given";
        }
        ASSERT_EQ(SetRecord(QVRF_DeliveryPromptIX, "0"), 0);
    }

    static bool EndPromptsReported()
    {
        const uint32_t stored = StoredFeatureState();
        return (stored & FEAT_END_PROMPTS_DONE) && !(stored & FEAT_END_PROMPTS_PENDING);
    }
};

// ---- Single elements ----

TEST_F(Prompts, AnElementIsReadAfterItsIndexAndARefusedIndexGivesNoText)
{
    for (int line = 0; line < 8; ++line) {
        ASSERT_EQ(SetRecord(QVRF_FooterIX, std::to_string(line)), 0);
        ASSERT_EQ(SetRecord(QVRF_TicketFooter, "Footer " + std::to_string(line)), 0);
    }
    ASSERT_NO_FATAL_FAILURE(StorePrompts<6>(QVRF_DeliveryPromptName, {"S0", "S1", "S2", "S3", "S4", "S5"}));
    ASSERT_NO_FATAL_FAILURE(StorePrompts<4>(QVRF_EndDeliveryPromptName, {"E0", "E1", "E2", "E3"}));

    EXPECT_EQ(Utf8(global->GetFooterField(5)), "Footer 5");
    EXPECT_EQ(Utf8(global->GetFooterField(0)), "Footer 0");
    EXPECT_EQ(Utf8(global->GetDeliveryPromptName(4)), "S4");
    EXPECT_EQ(Utf8(global->GetEndDeliveryPromptName(3)), "E3");
    EXPECT_EQ(Record(QVRF_DeliveryPromptIX), "3");

    // Footer line 8 and start prompt 6 do not exist: the index write is
    // refused and the element selected before is not given in their place.
    EXPECT_EQ(Utf8(global->GetFooterField(7)), "Footer 7");
    EXPECT_EQ(Utf8(global->GetFooterField(8)), "");
    EXPECT_EQ(Record(QVRF_FooterIX), "7");
    EXPECT_EQ(Utf8(global->GetDeliveryPromptName(6)), "");
    EXPECT_EQ(Record(QVRF_DeliveryPromptIX), "3");
    // End prompt 4: the index is taken (start prompts go to 5), the name
    // cannot be read.
    EXPECT_EQ(Utf8(global->GetEndDeliveryPromptName(4)), "");
    EXPECT_EQ(Record(QVRF_DeliveryPromptIX), "4");
    // Unreadable names give no text either.
    GuiRig::MarkDamaged(SystemDataRW.Header, true);
    EXPECT_EQ(Utf8(global->GetDeliveryPromptName(2)), "");
    EXPECT_EQ(Utf8(global->GetFooterField(2)), "");
}

// ---- The start prompts ----

struct StartCase {
    const char* title;
    std::array<const char*, 6> names;
    // What each call gives and the prompt index after it; the last call
    // gives an empty text.
    std::vector<std::string> asked;
    std::vector<int> indexes;
};

class StartPrompts : public Prompts, public ::testing::WithParamInterface<StartCase> { };

TEST_P(StartPrompts, EachNamedPromptOnceThenAnEmptyText)
{
    const StartCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StorePrompts<6>(QVRF_DeliveryPromptName, c.names));
    device->OnSetStartDeliveryPromptIndex(0);
    ASSERT_EQ(c.asked.size(), c.indexes.size());
    for (size_t call = 0; call < c.asked.size(); ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        const std::string name = Utf8(global->GetNextStartDeliveryPrompt());
        EXPECT_EQ(name, c.asked[call]);
        EXPECT_EQ(device->StartDeliveryPromptIndex, c.indexes[call]);
        if (!name.empty()) {
            // The prompt asked and its stored answer, for its editor.
            const int prompt = c.indexes[call] - 1;
            EXPECT_EQ(Shown(QVRF_DeliveryPromptName), name);
            EXPECT_EQ(Shown(QVRF_DeliveryPrompt), std::to_string(prompt) + ":answer");
            EXPECT_EQ(Record(QVRF_DeliveryPromptIX), std::to_string(prompt));
        }
    }
    // Nothing left: asked again, still nothing, and the index stays.
    EXPECT_EQ(Utf8(global->GetNextStartDeliveryPrompt()), "");
    EXPECT_EQ(device->StartDeliveryPromptIndex, c.indexes.back());
}

INSTANTIATE_TEST_SUITE_P(
    Names, StartPrompts,
    ::testing::Values(
        StartCase{
            "BlankThenOneThenSpaces", {"", "", "Driver", "   ", " ", "                  "}, {"Driver", ""}, {3, 5}},
        StartCase{"AllBlank", {"", "", "", "", "", ""}, {""}, {5}},
        StartCase{"FirstAndLast", {"Unit", "", " ", "", "  ", "Odometer"}, {"Unit", "Odometer", ""}, {1, 6, 6}},
        StartCase{"AllSix",
                  {"P0", "P1", "P2", "P3", "P4", "P5"},
                  {"P0", "P1", "P2", "P3", "P4", "P5", ""},
                  {1, 2, 3, 4, 5, 6, 6}}),
    [](const ::testing::TestParamInfo<StartCase>& p) { return std::string(p.param.title); });

// ---- The end prompts ----

struct EndCase {
    const char* title;
    std::array<const char*, 4> names;
    std::vector<std::string> asked;
    std::vector<int> indexes;
    // Whether the last call reported the end prompts done.
    bool reported;
};

class EndPrompts : public Prompts, public ::testing::WithParamInterface<EndCase> { };

TEST_P(EndPrompts, EachNamedPromptOnceAndABlankLastOneReportsTheEnd)
{
    const EndCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StorePrompts<4>(QVRF_EndDeliveryPromptName, c.names));
    device->OnSetEndDeliveryPromptIndex(0);
    for (size_t call = 0; call < c.asked.size(); ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        const std::string name = Utf8(global->GetNextEndDeliveryPrompt());
        EXPECT_EQ(name, c.asked[call]);
        EXPECT_EQ(device->EndDeliveryPromptIndex, c.indexes[call]);
        if (!name.empty()) {
            const int prompt = c.indexes[call] - 1;
            EXPECT_EQ(Shown(QVRF_EndDeliveryPromptName), name);
            EXPECT_EQ(Shown(QVRF_EndDeliveryPrompt), std::to_string(prompt) + ":answer");
            EXPECT_FALSE(EndPromptsReported()) << "a prompt is still to be answered";
        }
    }
    EXPECT_EQ(EndPromptsReported(), c.reported);
}

INSTANTIATE_TEST_SUITE_P(
    Names, EndPrompts,
    ::testing::Values(EndCase{"AllBlank", {"", "", "", ""}, {""}, {3}, true},
                      EndCase{"FirstOnly", {"Odometer", "  ", "", " "}, {"Odometer", ""}, {1, 3}, true},
                      EndCase{"LastOnly", {"", " ", "", "Seal"}, {"Seal", ""}, {4, 4}, false},
                      EndCase{
                          "AllFour", {"E0", "E1", "E2", "E3"}, {"E0", "E1", "E2", "E3", ""}, {1, 2, 3, 4, 4}, false}),
    [](const ::testing::TestParamInfo<EndCase>& p) { return std::string(p.param.title); });

TEST_F(Prompts, TheAnswerToANamedLastEndPromptReportsTheEnd)
{
    ASSERT_NO_FATAL_FAILURE(StorePrompts<4>(QVRF_EndDeliveryPromptName, {"", "", "", "Seal"}));
    device->OnSetEndDeliveryPromptIndex(0);
    ASSERT_EQ(Utf8(global->GetNextEndDeliveryPrompt()), "Seal");
    ASSERT_FALSE(EndPromptsReported());
    // The editor stores the answer with the last prompt still selected; the
    // register then marks the prompts done itself (in its live word).
    ASSERT_EQ(Write(QVRF_EndDeliveryPrompt, "S-17"), 0);
    EXPECT_TRUE(LiveFeatureState() & FEAT_END_PROMPTS_DONE);
    EXPECT_EQ(Utf8(global->GetNextEndDeliveryPrompt()), "");
}

// ---- Faults ----

TEST_F(Prompts, UnreadableNamesCountAsBlankAndLeaveTheCopies)
{
    ASSERT_NO_FATAL_FAILURE(StorePrompts<6>(QVRF_DeliveryPromptName, {"S0", "S1", "S2", "S3", "S4", "S5"}));
    ASSERT_NO_FATAL_FAILURE(StorePrompts<4>(QVRF_EndDeliveryPromptName, {"E0", "E1", "E2", "E3"}));
    for (int32_t n : {QVRF_DeliveryPromptName, QVRF_DeliveryPrompt, QVRF_EndDeliveryPromptName, QVRF_EndDeliveryPrompt})
        global->GetQVRField(n)->OnSetFieldValue(u"kept");
    GuiRig::MarkDamaged(SystemDataRW.Header, true);
    device->OnSetStartDeliveryPromptIndex(0);
    EXPECT_EQ(Utf8(global->GetNextStartDeliveryPrompt()), "");
    EXPECT_EQ(device->StartDeliveryPromptIndex, 5) << "never beyond the last prompt";
    device->OnSetEndDeliveryPromptIndex(0);
    EXPECT_EQ(Utf8(global->GetNextEndDeliveryPrompt()), "");
    EXPECT_EQ(device->EndDeliveryPromptIndex, 3);
    for (int32_t n : {QVRF_DeliveryPromptName, QVRF_DeliveryPrompt, QVRF_EndDeliveryPromptName, QVRF_EndDeliveryPrompt})
        EXPECT_EQ(Shown(n), "kept") << n;
}

// ---- The poller's prompted start and end ----

class PromptedDeliveries : public Prompts {
protected:
    void SetUp() override
    {
        Prompts::SetUp();
        if (HasFatalFailure())
            return;
        Boot();
    }
    static bool DeliveryOpen() { return LiveRegisterState() & REG_DELIVERY_ACTIVE; }
};

TEST_F(PromptedDeliveries, AHostsPromptedStartWithoutPromptsGoesStraightToTheStart)
{
    ASSERT_NO_FATAL_FAILURE(StorePrompts<6>(QVRF_DeliveryPromptName, {"", " ", "", "  ", "", "   "}));
    std::vector<std::string> screens = Stack();
    ASSERT_EQ(IOStartDeliveryWithPrompts(0), 0);
    ASSERT_TRUE(LiveRegisterState() & REG_START_PROMPTS) << "the host's request";
    Poll();
    EXPECT_FALSE(LiveRegisterState() & REG_START_PROMPTS) << "the request is taken";
    EXPECT_EQ(device->StartDeliveryPromptIndex, 5);
    // No editor: the start itself. Without a board link delivery control
    // refuses it, so what shows the start was asked for is its refusal
    // screen.
    screens.push_back("ErrorScreen");
    EXPECT_EQ(Stack(), screens);
}

TEST_F(PromptedDeliveries, AHostsPromptedStartWithAPromptOpensItsEditorAndStartsNothing)
{
    ASSERT_NO_FATAL_FAILURE(StorePrompts<6>(QVRF_DeliveryPromptName, {"", "Driver", "", "", "", ""}));
    const size_t screens = Stack().size();
    ASSERT_EQ(IOStartDeliveryWithPrompts(0), 0);
    Poll();
    EXPECT_FALSE(LiveRegisterState() & REG_START_PROMPTS);
    EXPECT_FALSE(DeliveryOpen());
    EXPECT_EQ(Stack().size(), screens + 1) << "the answer's editor";
    EXPECT_NE(Stack().back(), "ErrorScreen") << "no start was tried";
    EXPECT_EQ(device->StartDeliveryPromptIndex, 2);
    EXPECT_EQ(Shown(QVRF_DeliveryPromptName), "Driver");
    EXPECT_EQ(Shown(QVRF_DeliveryPrompt), "1:answer");
}

TEST_F(PromptedDeliveries, AFinishedDeliveryWithBlankEndPromptsReportsThemDone)
{
    const size_t screens = Stack().size();
    device->OnSetBeginProcessingEndDelivery(true);
    SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState |= REG_DELIVERY_FINISHED; });
    Poll();
    EXPECT_FALSE(device->BeginProcessingEndDelivery);
    EXPECT_TRUE(EndPromptsReported());
    EXPECT_EQ(Stack().size(), screens);
}

TEST_F(PromptedDeliveries, AFinishedDeliveryWithAnEndPromptOpensItsEditor)
{
    ASSERT_NO_FATAL_FAILURE(StorePrompts<4>(QVRF_EndDeliveryPromptName, {"", "", "Odometer", ""}));
    const size_t screens = Stack().size();
    device->OnSetBeginProcessingEndDelivery(true);
    SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState |= REG_DELIVERY_FINISHED; });
    Poll();
    EXPECT_FALSE(EndPromptsReported());
    EXPECT_EQ(Stack().size(), screens + 1);
    EXPECT_EQ(Shown(QVRF_EndDeliveryPromptName), "Odometer");
}

}  // namespace
}  // namespace guitest
