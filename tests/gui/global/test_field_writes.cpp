// Field writes from the screens over the register's field layer (the rig):
// the bytes the records hold afterwards, the K-factor warnings that hold a
// write back, a write the field layer refuses, the follow-ups of a write,
// and the edit rights by field, level and neighbouring values.
#include <cstdlib>
#include <vector>

#include "fields/access/field_utilities.h"
#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/dialogs/dialogs.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

class FieldWrites : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        EndBootDisplay();
    }
    uint8_t TopCommand()
    {
        auto* c = EwCastObject<Application::ConfirmationScreen>(Top());
        return c ? c->Command : 0;
    }
    ::QVRFields::QVRField& Field(int32_t n) { return *global->GetQVRField(n); }
};

TEST_F(FieldWrites, TextsReachTheRecordsAsUtf8)
{
    device->ProcessSpecialCharacters = false;
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_BoardName, u"Caf\u00e9"), 0);
    EXPECT_EQ(Record(QVRF_BoardName), "Caf\xC3\xA9");
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_BoardName, u"5 \u20ac"), 0);
    EXPECT_EQ(Record(QVRF_BoardName), "5 \xE2\x82\xAC");
    EXPECT_EQ(Field(QVRF_BoardName).FieldValue, u"5 \u20ac");
    // With escape marks, the screens' "%%" is one '%'; the euro sign stays.
    device->ProcessSpecialCharacters = true;
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_BoardName, u"50%% \u20ac"), 0);
    EXPECT_EQ(Record(QVRF_BoardName), "50% \xE2\x82\xAC");
    EXPECT_EQ(Field(QVRF_BoardName).FieldValue, u"50% \u20ac");
    // A read gives the marks back for the editor.
    ASSERT_EQ(SetRecord(QVRF_BoardName, "50%"), 0);
    EXPECT_EQ(global->GetFieldValue(QVRF_BoardName)->FieldValue, u"50%%");
}

TEST_F(FieldWrites, KFactorWarnings)
{
    // The band of the warning is [divisor, 2 * divisor) by the volume's
    // decimal digits.
    uint8_t rc = 0;
    const int digits = std::atoi(Record(QVRF_DecimalDigits, &rc).c_str());
    ASSERT_EQ(rc, 0);
    const double divisor = GetVolumeDivisor(uint8_t(digits));
    const std::string inside = std::to_string(int(divisor * 1.5));
    // A K-factor outside the band: no warning, and the pulse-output
    // frequency is written (the field layer allows up to K-factor / divisor).
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_kFactor, u"20000"), 0);
    EXPECT_EQ(std::strtod(Record(QVRF_kFactor).c_str(), nullptr), 20000);
    EXPECT_EQ(TopCommand(), 0);
    ASSERT_EQ(SetRecord(QVRF_PulseOutputFrequency, "0"), 0);
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_PulseOutputFrequency, u"2"), 0);
    EXPECT_EQ(std::strtod(Record(QVRF_PulseOutputFrequency).c_str(), nullptr), 2);
    EXPECT_EQ(TopCommand(), 0);
    ASSERT_EQ(SetRecord(QVRF_PulseOutputFrequency, "0"), 0);
    const std::string frequencyBefore = Record(QVRF_PulseOutputFrequency);
    // A K-factor between one and two divisors is written, with a warning.
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_kFactor, EwNewStringUtf8(inside)), 0);
    EXPECT_EQ(std::strtod(Record(QVRF_kFactor).c_str(), nullptr), int(divisor * 1.5));
    EXPECT_EQ(TopCommand(), 60);
    // After it, a pulse-output frequency is not written.
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_PulseOutputFrequency, u"2"), 0);
    EXPECT_EQ(Record(QVRF_PulseOutputFrequency), frequencyBefore);
    EXPECT_EQ(TopCommand(), 59);
    EXPECT_EQ(Field(QVRF_PulseOutputFrequency).FieldValue, u"2");  // shown until the next poll
}

TEST_F(FieldWrites, ARefusedWriteChangesNothing)
{
    // The K-factor is of class 3: the field layer refuses it below that
    // level.
    ASSERT_EQ(SetRecord(QVRF_kFactor, "100"), 0);
    Field(QVRF_kFactor).OnSetFieldValue(u"100");
    const std::string before = Record(QVRF_kFactor);
    RigRecords::securityLevel = 2;
    int hits = 0;
    struct Counter : XObject {
        int* n;
        void Hit(XObject*) { ++*n; }
    };
    XPtr<Counter> counter = EwNewObject<Counter>();
    counter->n = &hits;
    EwAttachObjObserver(EwNewSlot(counter.get(), &Counter::Hit), device, 47);
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_kFactor, u"1500"), 35);
    harness->RunPasses(2);
    EXPECT_EQ(Record(QVRF_kFactor), before);
    EXPECT_EQ(Field(QVRF_kFactor).FieldValue, u"100");
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(TopCommand(), 0);
    // Accepted at the K-factor's level, it notifies once.
    RigRecords::securityLevel = 3;
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_kFactor, u"1500"), 0);
    harness->RunPasses(2);
    EXPECT_EQ(std::strtod(Record(QVRF_kFactor).c_str(), nullptr), 1500);
    EXPECT_EQ(hits, 1);
}

TEST_F(FieldWrites, AValueOutsideTheFieldsLimitsIsRefused)
{
    // The language's last entry is 14; the network mode's 2.
    const std::string language = Record(QVRF_Language);
    const std::string mode = Record(QVRF_NetworkOperationMode);
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_Language, u"15"), 113);
    EXPECT_EQ(Record(QVRF_Language), language);
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_NetworkOperationMode, u"3"), 113);
    EXPECT_EQ(Record(QVRF_NetworkOperationMode), mode);
    // A field the register only reads (the flow rate) takes no value.
    EXPECT_NE(global->SetQVRFieldValue(QVRF_FlowRate, u"12.5"), 0);
}

TEST_F(FieldWrites, LanguageFieldSetsTheKitLanguage)
{
    const std::pair<int, int> cases[] = {{1, 2},  {3, 3}, {4, 5}, {5, 4},  {9, 1},  {13, 6},
                                         {14, 7}, {0, 0}, {2, 0}, {12, 0}, {15, 0}, {257, 2}};
    for (auto [value, kit] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Application::KitLanguageOf(value), kit);
    }
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_Language, u"13"), 0);
    EXPECT_EQ(EwGetLanguage(), 6);
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_Language, u"7"), 0);
    EXPECT_EQ(EwGetLanguage(), 0);
}

TEST_F(FieldWrites, FollowUps)
{
    // The smart preset refreshes the four presets it stands for, in order,
    // from the records.
    Watch({QVRF_MassPreset, QVRF_GrossPreset, QVRF_NetPreset, QVRF_PricePreset, QVRF_SmartPreset});
    for (int32_t n : {QVRF_MassPreset, QVRF_GrossPreset, QVRF_NetPreset, QVRF_PricePreset, QVRF_SmartPreset})
        Field(n).OnSetFieldValue(u"stale");
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_SmartPreset, u"12"), 0);
    harness->RunPasses(2);
    EXPECT_EQ(
        notified,
        (std::vector<uint32_t>{QVRF_MassPreset, QVRF_GrossPreset, QVRF_NetPreset, QVRF_PricePreset, QVRF_SmartPreset}));
    for (uint16_t n : {QVRF_MassPreset, QVRF_GrossPreset, QVRF_NetPreset, QVRF_PricePreset})
        EXPECT_EQ(Shown(n), Record(n)) << n;
    // A preset refreshes the smart preset.
    notified.clear();
    Field(QVRF_SmartPreset).OnSetFieldValue(u"stale");
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_GrossPreset, u"100"), 0);
    harness->RunPasses(2);
    EXPECT_EQ(notified, (std::vector<uint32_t>{QVRF_SmartPreset, QVRF_GrossPreset}));
    EXPECT_EQ(Shown(QVRF_SmartPreset), Record(QVRF_SmartPreset));
    EXPECT_NE(Shown(QVRF_SmartPreset), "stale");
    // The network mode: 0 writes the address field, 2 writes nothing more.
    ASSERT_EQ(SetRecord(QVRF_NetworkIPAddress, "10.1.2.3"), 0);
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_NetworkOperationMode, u"0"), 0);
    EXPECT_TRUE(device->UpdateWiFiIPAddress);
    const std::string dynamic = EwStringToUtf8(EwGetVariantOfString(Application::NetworkAddressDynamic));
    EXPECT_EQ(Record(QVRF_NetworkIPAddress), dynamic);
    ASSERT_EQ(SetRecord(QVRF_NetworkIPAddress, "10.1.2.3"), 0);
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_NetworkOperationMode, u"2"), 0);
    EXPECT_FALSE(device->UpdateWiFiIPAddress);
    EXPECT_EQ(Record(QVRF_NetworkIPAddress), "10.1.2.3");
    // A GUI-only field keeps the text and reaches no record.
    EXPECT_EQ(global->SetQVRFieldValue(GUIF_UserKeyPassword, u"secret"), 0);
    EXPECT_EQ(Field(GUIF_UserKeyPassword).FieldValue, u"secret");
    uint8_t rc = 0;
    EXPECT_NE(Record(GUIF_UserKeyPassword, &rc), "secret");
    EXPECT_NE(rc, 0) << "the field layer knows the GUI-only number";
    // Numbers of no range do nothing.
    EXPECT_EQ(global->SetQVRFieldValue(40000, u"1"), 0);
}

// A sensor board configured, whose firmware differs from the register's:
// the update is offered. The board simulator answers the board's version.
TEST_F(FieldWrites, ASensorBoardWithOtherFirmwareOffersTheUpdate)
{
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(board->command("sensor on"), "ok");
    ASSERT_EQ(board->command("set 60 v0.99.00 node=249"), "ok");
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_NumSDXBoards, u"1"), 0);
    EXPECT_EQ(Record(QVRF_NumSDXBoards), "1");
    EXPECT_TRUE(device->SondrixBoardsPresent);
    EXPECT_TRUE(device->SoftwareUpdateInProgress);
    EXPECT_EQ(TopCommand(), 55);
    EXPECT_FALSE(board->select("select(.to == 249 and .field == 60)").empty()) << "the sensor board was not asked";
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_NumSDXBoards, u"0"), 0);
    EXPECT_FALSE(device->SondrixBoardsPresent);
}

TEST_F(FieldWrites, ASensorBoardWithTheRegistersFirmwareOffersNothing)
{
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(board->command("sensor on"), "ok");
    ASSERT_EQ(board->command("set 60 v1.19.00 node=249"), "ok");
    EXPECT_EQ(global->SetQVRFieldValue(QVRF_NumSDXBoards, u"1"), 0);
    EXPECT_TRUE(device->SondrixBoardsPresent);
    EXPECT_FALSE(device->SoftwareUpdateInProgress);
    EXPECT_EQ(TopCommand(), 0);
}

TEST_F(FieldWrites, EditRights)
{
    auto set = [&](int32_t n, const char16_t* v) { Field(n).OnSetFieldValue(v); };
    Field(QVRF_MaintenanceKey).OnSetFieldSecurity(3);
    for (auto [level, editable] : {std::pair{1, false}, {2, true}, {3, true}, {4, false}}) {
        SCOPED_TRACE(level);
        device->SystemSecurity = int8_t(level);
        EXPECT_EQ(global->IsFieldEditable(QVRF_MaintenanceKey), editable);
        EXPECT_TRUE(global->IsFieldEditable(QVRF_EnableLowPowerMode));
        EXPECT_FALSE(global->IsFieldEditable(QVRF_R100_0));
    }
    // Net preset: never without compensation, whatever the level.
    Field(QVRF_NetPreset).OnSetFieldSecurity(1);
    set(299, u"0");
    ASSERT_EQ(SetRecord(QVRF_CompensationType, "0"), 0);
    device->SystemSecurity = 4;
    EXPECT_FALSE(global->IsFieldEditable(QVRF_NetPreset));
    ASSERT_EQ(SetRecord(QVRF_CompensationType, "2"), 0);
    EXPECT_TRUE(global->IsFieldEditable(QVRF_NetPreset));
    set(299, u"1");  // net presets not allowed
    EXPECT_FALSE(global->IsFieldEditable(QVRF_NetPreset));
    // Gross preset and the presets-required field.
    Field(QVRF_GrossPreset).OnSetFieldSecurity(1);
    set(298, u"0");
    EXPECT_TRUE(global->IsFieldEditable(QVRF_GrossPreset));
    set(298, u"1");
    EXPECT_FALSE(global->IsFieldEditable(QVRF_GrossPreset));
    Field(QVRF_PresetRequired).OnSetFieldSecurity(1);
    for (int32_t n : {298, 299, 300, 301})
        set(n, u"1");
    EXPECT_FALSE(global->IsFieldEditable(QVRF_PresetRequired));
    set(300, u"0");
    EXPECT_TRUE(global->IsFieldEditable(QVRF_PresetRequired));
    // Base rule: the class against the level, and the not-applicable text.
    Field(QVRF_kFactor).OnSetFieldSecurity(3);
    device->SystemSecurity = 1;
    EXPECT_FALSE(global->IsFieldEditable(QVRF_kFactor));
    device->SystemSecurity = 3;
    EXPECT_TRUE(global->IsFieldEditable(QVRF_kFactor));
    EXPECT_FALSE(global->IsFieldEditable(-1));
    EXPECT_FALSE(global->IsFieldEditable(123));
}

}  // namespace
}  // namespace guitest
