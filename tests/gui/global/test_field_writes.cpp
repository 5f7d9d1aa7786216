// Field writes from the screens: the bytes that reach the native writer, the
// warnings that hold a write back, the follow-ups of a write, and the edit
// rights by field, level and neighbouring values.
#include "gui/bridge/qvr_field.h"
#include "gui/global/dialogs/dialogs.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/gui_logic_fixture.h"

namespace guitest {
namespace {

class FieldWrites : public GuiLogic {
protected:
    void SetUp() override
    {
        GuiLogic::SetUp();
        device->BootComplete = true;
        device->MaxQVRKxFields = 445;
        device->NumQVRPsuedoFields = 106;
    }
    std::string LastWrite(uint16_t field)
    {
        for (auto it = nativefake::Fake().writes.rbegin(); it != nativefake::Fake().writes.rend(); ++it)
            if (it->field == field)
                return it->bytes;
        return "(none)";
    }
    int Writes(uint16_t field)
    {
        int n = 0;
        for (const auto& w : nativefake::Fake().writes)
            n += w.field == field;
        return n;
    }
    uint8_t TopCommand()
    {
        auto* c = EwCastObject<Application::ConfirmationScreen>(Top());
        return c ? c->Command : 0;
    }
    ::QVRFields::QVRField& Field(int32_t n) { return *global->GetQVRField(n); }
};

TEST_F(FieldWrites, TextsReachTheNativeAsUtf8)
{
    device->ProcessSpecialCharacters = false;
    EXPECT_EQ(global->SetQVRFieldValue(258, u"Caf\u00e9"), 0);
    EXPECT_EQ(LastWrite(258), "Caf\xC3\xA9");
    EXPECT_EQ(global->SetQVRFieldValue(258, u"5 \u20ac"), 0);
    EXPECT_EQ(LastWrite(258), "5 \xE2\x82\xAC");
    EXPECT_EQ(Field(258).FieldValue, u"5 \u20ac");
    // With escape marks, the screens' "%%" is one '%', and the euro sign has
    // no 8-bit form.
    device->ProcessSpecialCharacters = true;
    EXPECT_EQ(global->SetQVRFieldValue(258, u"50%% \u20ac"), 0);
    EXPECT_EQ(LastWrite(258), "50%  ");
    EXPECT_EQ(Field(258).FieldValue, u"50%  ");
    // A read gives the marks back for the editor.
    nativefake::Fake().values[258] = "50%";
    EXPECT_EQ(global->GetFieldValue(258)->FieldValue, u"50%%");
}

TEST_F(FieldWrites, KFactorWarnings)
{
    // A pulse-output frequency under the K-factor warning is not written.
    nativefake::Fake().frequencyWarning = true;
    nativefake::Fake().values[119] = "10";
    EXPECT_EQ(global->SetQVRFieldValue(119, u"250"), 0);
    EXPECT_EQ(Writes(119), 0);
    EXPECT_EQ(nativefake::Fake().values[119], "10");
    EXPECT_EQ(TopCommand(), 59);
    EXPECT_EQ(Field(119).FieldValue, u"250");  // shown until the next poll
    // A K-factor between one and two divisors is written, with a warning.
    nativefake::Fake().kFactorWarning = true;
    EXPECT_EQ(global->SetQVRFieldValue(47, u"1500"), 0);
    EXPECT_EQ(LastWrite(47), "1500");
    EXPECT_EQ(TopCommand(), 60);
}

TEST_F(FieldWrites, ARefusedWriteChangesNothing)
{
    Field(47).OnSetFieldValue(u"100");
    nativefake::Fake().writeCodes[47] = 35;
    int notified = 0;
    struct Counter : XObject {
        int* n;
        void Hit(XObject*) { ++*n; }
    };
    XPtr<Counter> counter = EwNewObject<Counter>();
    counter->n = &notified;
    EwAttachObjObserver(EwNewSlot(counter.get(), &Counter::Hit), device, 47);
    EXPECT_EQ(global->SetQVRFieldValue(47, u"1500"), 35);
    harness->RunPasses(2);
    EXPECT_EQ(Field(47).FieldValue, u"100");
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(TopCommand(), 0);
    // Accepted, it notifies once.
    nativefake::Fake().writeCodes.clear();
    EXPECT_EQ(global->SetQVRFieldValue(47, u"1500"), 0);
    harness->RunPasses(2);
    EXPECT_EQ(notified, 1);
}

TEST_F(FieldWrites, LanguageFieldSetsTheKitLanguage)
{
    const std::pair<int, int> cases[] = {{1, 2},  {3, 3}, {4, 5}, {5, 4},  {9, 1},  {13, 6},
                                         {14, 7}, {0, 0}, {2, 0}, {12, 0}, {15, 0}, {257, 2}};
    for (auto [value, kit] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Application::KitLanguageOf(value), kit);
    }
    EXPECT_EQ(global->SetQVRFieldValue(32709, u"13"), 0);
    EXPECT_EQ(EwGetLanguage(), 6);
    EXPECT_EQ(global->SetQVRFieldValue(32709, u"7"), 0);
    EXPECT_EQ(EwGetLanguage(), 0);
}

TEST_F(FieldWrites, FollowUps)
{
    // The smart preset refreshes the four presets it stands for, in order.
    nativefake::Fake().reads.clear();
    EXPECT_EQ(global->SetQVRFieldValue(32760, u"12"), 0);
    EXPECT_EQ(nativefake::Fake().reads, (std::vector<uint16_t>{296, 5, 6, 192}));
    // A preset refreshes the smart preset.
    nativefake::Fake().reads.clear();
    EXPECT_EQ(global->SetQVRFieldValue(5, u"100"), 0);
    EXPECT_EQ(nativefake::Fake().reads, (std::vector<uint16_t>{32760}));
    // The network mode: 0 writes the address field, 2 writes nothing more.
    EXPECT_EQ(global->SetQVRFieldValue(350, u"0"), 0);
    EXPECT_TRUE(device->UpdateWiFiIPAddress);
    EXPECT_EQ(Writes(32712), 1);
    EXPECT_EQ(global->SetQVRFieldValue(350, u"2"), 0);
    EXPECT_FALSE(device->UpdateWiFiIPAddress);
    EXPECT_EQ(Writes(32712), 1);
    // Sensor boards configured with one that differs: the update is offered.
    nativefake::Fake().sensorBoardChecks = {{0, 201}};
    EXPECT_EQ(global->SetQVRFieldValue(32704, u"1"), 0);
    EXPECT_TRUE(device->SondrixBoardsPresent);
    EXPECT_TRUE(device->SoftwareUpdateInProgress);
    EXPECT_EQ(TopCommand(), 55);
    EXPECT_EQ(global->SetQVRFieldValue(32704, u"0"), 0);
    EXPECT_FALSE(device->SondrixBoardsPresent);
    // A GUI-only field keeps the text and reaches no native.
    const auto before = nativefake::Fake().writes.size();
    EXPECT_EQ(global->SetQVRFieldValue(32769, u"secret"), 0);
    EXPECT_EQ(nativefake::Fake().writes.size(), before);
    EXPECT_EQ(Field(32769).FieldValue, u"secret");
    // Numbers of no range do nothing.
    EXPECT_EQ(global->SetQVRFieldValue(40000, u"1"), 0);
}

TEST_F(FieldWrites, EditRights)
{
    auto set = [&](int32_t n, const char16_t* v) { Field(n).OnSetFieldValue(v); };
    Field(305).OnSetFieldSecurity(3);
    for (auto [level, editable] : {std::pair{1, false}, {2, true}, {3, true}, {4, false}}) {
        SCOPED_TRACE(level);
        device->SystemSecurity = int8_t(level);
        EXPECT_EQ(global->IsFieldEditable(305), editable);
        EXPECT_TRUE(global->IsFieldEditable(438));
        EXPECT_FALSE(global->IsFieldEditable(75));
    }
    // Net preset: never without compensation, whatever the level.
    Field(6).OnSetFieldSecurity(1);
    set(299, u"0");
    nativefake::Fake().values[57] = "0";
    device->SystemSecurity = 4;
    EXPECT_FALSE(global->IsFieldEditable(6));
    nativefake::Fake().values[57] = "2";
    EXPECT_TRUE(global->IsFieldEditable(6));
    set(299, u"1");  // net presets not allowed
    EXPECT_FALSE(global->IsFieldEditable(6));
    // Gross preset and the presets-required field.
    Field(5).OnSetFieldSecurity(1);
    set(298, u"0");
    EXPECT_TRUE(global->IsFieldEditable(5));
    set(298, u"1");
    EXPECT_FALSE(global->IsFieldEditable(5));
    Field(270).OnSetFieldSecurity(1);
    for (int32_t n : {298, 299, 300, 301})
        set(n, u"1");
    EXPECT_FALSE(global->IsFieldEditable(270));
    set(300, u"0");
    EXPECT_TRUE(global->IsFieldEditable(270));
    // Base rule: the class against the level, and the not-applicable text.
    Field(47).OnSetFieldSecurity(3);
    device->SystemSecurity = 1;
    EXPECT_FALSE(global->IsFieldEditable(47));
    device->SystemSecurity = 3;
    EXPECT_TRUE(global->IsFieldEditable(47));
    EXPECT_FALSE(global->IsFieldEditable(-1));
    EXPECT_FALSE(global->IsFieldEditable(123));
}

}  // namespace
}  // namespace guitest
