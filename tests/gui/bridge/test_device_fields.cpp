// The device object's table of field objects: what a freshly built device
// holds, which object each lookup slot reaches, and the relabelling after a
// language change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/kit/kit.h"
#include "gui/screens/gui_modules.h"
#include "gui/texts/texts.h"

namespace {

using Application::DeviceClass;
using QVRFields::QVRField;

// Converts toolkit strings to UTF-8 so that they compare directly with plain literals such as
// "Galón" and stay readable in a failure message.
std::string utf8(const XString& s) { return EwStringToUtf8(s); }

// Copies the first ActiveListSize entries in their current order. Being a copy, the result stays
// as it was when the field's lists are refilled later, so the language test can hold it as a
// "before" picture.
std::vector<std::string> active(const QVRField& f)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < f.ActiveListSize; ++i)
        out.push_back(utf8(f.ActiveListItems[i]));
    return out;
}

// Orders neighbours with EwCompString, the toolkit's comparison, rather than by UTF-8 bytes, which
// could rank accented letters differently. Equal neighbours count as sorted, and a list of no or
// one entry passes because the loop starts at 1.
bool isSorted(const std::vector<std::string>& texts)
{
    for (size_t i = 1; i < texts.size(); ++i)
        if (EwCompString(EwNewStringUtf8(texts[i - 1]), EwNewStringUtf8(texts[i])) > 0)
            return false;
    return true;
}

class DeviceFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gui::InstallModules();
        device = EwGetAutoObject<DeviceClass>();
    }
    // The language is global state, so it goes back to 0 (English) even when a test ends while
    // another language is set. Releasing the auto objects makes the next SetUp build a new device;
    // otherwise values stored by one test would show up in the checks of initial values.
    void TearDown() override
    {
        EwSetLanguage(0);
        EwReleaseAutoObjects();
    }

    // Borrowed from the toolkit's auto objects: SetUp fetches it, and it must not be used once
    // TearDown has released them.
    DeviceClass* device = nullptr;
};

TEST_F(DeviceFieldsTest, EveryRegisteredObjectSitsInTheSlotOfItsNumber)
{
    // Greater than the number of filled slots: 294 + 105 + 76 = 475, so 8 of the 483 objects sit
    // in no slot.
    EXPECT_EQ(DeviceClass::FieldObjectCount(), 483);
    // Filled slots per table: 0 for register numbers, 1 for pseudo numbers, 2 for GUI-only
    // numbers. Empty slots are skipped in the loops, so it is these totals that catch an object
    // that was not registered.
    int32_t registered[3] = {};
    for (int32_t n = 0; n < DeviceClass::kRegisterSlots; ++n)
        if (QVRField* f = device->QVRFields[size_t(n)]) {
            EXPECT_EQ(f->FieldNum, n);
            ++registered[0];
        }
    for (int32_t i = 0; i < DeviceClass::kRegisterPsuedoSlots; ++i)
        if (QVRField* f = device->QVRPsuedoFields[size_t(i)]) {
            // Pseudo numbers run downwards from the base: with a base of 32767, slot 0 holds 32766
            // and slot 105 holds 32661.
            EXPECT_EQ(f->FieldNum, device->BasePsuedoFields - i - 1);
            ++registered[1];
        }
    for (int32_t i = 0; i < DeviceClass::kGuiOnlySlots; ++i)
        if (QVRField* f = device->EWPsuedoFields[size_t(i)]) {
            // GUI-only numbers run upwards from the same base, so slot 0 holds 32768 and slot 52
            // holds 32820. The base number itself belongs to neither table.
            EXPECT_EQ(f->FieldNum, i + device->BasePsuedoFields + 1);
            ++registered[2];
        }
    // 399 registered objects of register fields: 294 register numbers and 105
    // of the 106 pseudo numbers (32734 has none); all 76 GUI-only numbers.
    EXPECT_EQ(registered[0], 294);
    EXPECT_EQ(registered[1], 105);
    EXPECT_EQ(registered[2], 76);
}

TEST_F(DeviceFieldsTest, SlotsReachTheirObjects)
{
    EXPECT_EQ(device->QVRFields[381], &device->QVRF_TankStatus_EW);
    EXPECT_EQ(device->QVRF_TankStatus_EW.FieldNum, 381);
    EXPECT_EQ(device->QVRFields[371], &device->QVRF_TankIX_EW);
    EXPECT_EQ(device->EWPsuedoFields[52], &device->EWF_SmartPumpDirSize);
    EXPECT_EQ(device->EWF_SmartPumpDirSize.FieldNum, 32820);
    EXPECT_EQ(device->EWPsuedoFields[51], &device->EWF_PsuedoEthernetServices);
    EXPECT_EQ(device->EWF_PsuedoEthernetServices.FieldNum, 32819);
    // Slot 105, the last of the pseudo table, written as 32766 minus the field number. The slot 0
    // check below covers the other end.
    EXPECT_EQ(device->QVRPsuedoFields[32766 - 32661], &device->QVRF_DefaultDeliveryScreen_EW);
    EXPECT_EQ(device->QVRPsuedoFields[0], &device->QVRF_LogControl_EW);
}

TEST_F(DeviceFieldsTest, SecondObjectsOfANumberAreInNoSlot)
{
    // 123 has an object, but its slot stays empty.
    EXPECT_EQ(device->QVRF_RESERVED_0_EW.FieldNum, 123);
    EXPECT_EQ(device->QVRFields[123], nullptr);
    // 32838: the water-sensor object, never its dP twin; both show the
    // one-entry sensor list.
    EXPECT_EQ(device->EWPsuedoFields[32838 - 32768], &device->EWF_WaterLevelSensorSelection);
    // The twin carries the same number as the registered object, so a lookup by number reaches the
    // other one and the twin must be addressed by its member name.
    EXPECT_EQ(device->EWF_dPSensorSelection.FieldNum, 32838);
    for (const QVRField* f : {&device->EWF_WaterLevelSensorSelection, &device->EWF_dPSensorSelection}) {
        EXPECT_EQ(f->ListSize, 1);
        EXPECT_EQ(f->ListItems[0], EwGetAutoObject<Application::LRGlobal>()->IOWaterSensorListItems[0]);
    }
    EXPECT_EQ(device->EWPsuedoFields[32806 - 32768], &device->EWF_PsuedoAnalogServiceType);
    EXPECT_EQ(device->EWPsuedoFields[32839 - 32768], &device->EWF_WaterSensorBoardSelection);
    EXPECT_EQ(device->QVRPsuedoFields[32766 - 32725], &device->QVRF_QVRKxNetPassThroughQVP_EW);
    EXPECT_EQ(device->QVRPsuedoFields[32766 - 32707], &device->QVRF_QVRKxNetSlaveNode_EW);
    EXPECT_EQ(device->QVRPsuedoFields[32766 - 32708], &device->QVRF_QVRKxNetSlaveDeviceIX_EW);
    // The ghost field is reached by no slot.
    EXPECT_EQ(device->QVRF_GhostField.FieldNum, 65535);
    EXPECT_EQ(device->QVRF_GhostField.FieldType, 0);
    EXPECT_EQ(device->QVRF_GhostField.FieldWidth, 1);
    EXPECT_EQ(device->QVRF_GhostField.FieldSecurity, 9);
}

TEST_F(DeviceFieldsTest, RegisterNumbersWithoutAnObjectStayEmpty)
{
    // These 30 numbers and the 121 added by the loop below (134 to 255 without 192) make 151 empty
    // slots. With the 294 filled ones that gives 445, which is every number from 0 to 444.
    std::vector<int32_t> empty = {9,   10,  12,  64,  67,  88,  89,  90,  99,  100, 101, 103, 104, 112, 113,
                                  122, 123, 124, 125, 128, 262, 263, 264, 364, 365, 384, 424, 442, 443, 444};
    for (int32_t n = 134; n <= 255; ++n)
        if (n != 192)
            empty.push_back(n);
    for (int32_t n : empty)
        EXPECT_EQ(device->QVRFields[size_t(n)], nullptr) << n;
    EXPECT_NE(device->QVRFields[192], nullptr);
    // Slot 32, the one hole among the 106 pseudo slots. Code that walks this table has to test for
    // null.
    EXPECT_EQ(device->QVRPsuedoFields[32766 - 32734], nullptr);
}

TEST_F(DeviceFieldsTest, FreshDeviceHoldsItsInitialValues)
{
    EXPECT_EQ(device->SystemSecurity, 3);
    EXPECT_EQ(device->DeliveryStatus, REG_CALIBRATION_MODE);
    EXPECT_EQ(device->BrightnessPercent, 100);
    // The timers have their periods from construction, but the two whose state is checked here are
    // not running yet.
    EXPECT_EQ(device->FieldUpdateTimer.OnGetPeriod(), 30);
    EXPECT_FALSE(device->FieldUpdateTimer.OnGetEnabled());
    EXPECT_EQ(device->BlackTimer.OnGetPeriod(), 1000);
    EXPECT_FALSE(device->WhiteTimer.OnGetEnabled());
    // The highest register number, not the number of register objects, which is 294.
    EXPECT_EQ(device->MaxQVRKxFields, 444);
    EXPECT_EQ(device->NumQVRPsuedoFields, 105);
    EXPECT_EQ(device->BasePsuedoFields, 32767);
    EXPECT_EQ(device->NumEWPsuedoFields, 76);
    EXPECT_EQ(device->MaxWirelessConnections, 512u);
    // Compared with the loaded constant rather than a literal, so the check does not depend on the
    // wording of the text.
    EXPECT_EQ(device->DeliveryStatusText, EwLoadString(QVRStringsStatusIdle));
    EXPECT_EQ(device->CurrentTankIndex, EwLoadString(QVRStringsZero));
    EXPECT_TRUE(device->HoseResetEnabled);
    EXPECT_TRUE(device->ProcessSpecialCharacters);
    EXPECT_FALSE(device->BootComplete);
}

TEST_F(DeviceFieldsTest, ConstructionValuesOfTheTable)
{
    // The class part of a name gives the security class, with its exceptions.
    EXPECT_EQ(device->QVRF_GrossPreset_PL_EW.FieldSecurity, 0);
    EXPECT_EQ(device->QVRF_ProductNumber_DL_EW.FieldSecurity, 1);
    EXPECT_EQ(device->QVRF_Date_UL_EW.FieldSecurity, 2);
    EXPECT_EQ(device->QVRF_PulsesPerUnit_WM_EW.FieldSecurity, 3);
    EXPECT_EQ(device->QVRF_R100_0_FL_EW.FieldSecurity, 4);
    EXPECT_EQ(device->QVRF_FactoryKey_AE_EW.FieldSecurity, 8);
    EXPECT_EQ(device->QVRF_GrossQty_NE_EW.FieldSecurity, 9);
    // The three exceptions: this WM object has 1 instead of 3, the FL object below has 3 instead
    // of 4, and the NE object has 3 instead of 9. Deriving the security class from the name alone
    // would get them wrong.
    EXPECT_EQ(device->QVRF_AuxMult_WM_EW.FieldSecurity, 1);
    EXPECT_EQ(device->QVRF_QVRReset_FL_EW.FieldSecurity, 3);
    EXPECT_EQ(device->QVRF_CompTempType_NE_EW.FieldSecurity, 3);

    // Legal relevance does not follow the class.
    EXPECT_FALSE(device->QVRF_TicketNumber_WM_EW.IsLegallyRelevant);
    EXPECT_FALSE(device->QVRF_VolCorrectedMsg_WM_EW.IsLegallyRelevant);
    for (const QVRField* f : {&device->QVRF_PulseOutputEdge_UL_EW, &device->QVRF_PulseOutputMultiplier_EW,
                              &device->QVRF_BlankLinesBeforeTicket_EW, &device->QVRF_BlankLinesAfterTicket_EW,
                              &device->QVRF_NumIOBoards_EW, &device->EWF_dPPsuedoAnalogServiceType})
        EXPECT_TRUE(f->IsLegallyRelevant) << f->FieldNum;

    // Adds the flags as 0 or 1. The total of 2 together with the two named checks shows that no
    // other GUI-only slot holds an active object. There is no null test because all 76 slots are
    // filled.
    int32_t activeCount = 0;
    for (const QVRField* f : device->EWPsuedoFields)
        activeCount += f->IsActive;
    EXPECT_EQ(activeCount, 2);
    EXPECT_TRUE(device->EWF_MeterNumName.IsActive);
    EXPECT_TRUE(device->EWF_ProductNumType.IsActive);

    // GUI-only objects keep their construction values.
    const QVRField& live1 = device->EWF_SondrixLive1;
    EXPECT_EQ(live1.FieldType, 90);
    EXPECT_EQ(live1.FieldWidth, 10);
    EXPECT_EQ(live1.FieldSecurity, 9);
    EXPECT_TRUE(live1.IsLive);
    EXPECT_TRUE(live1.IsLegallyRelevant);
    EXPECT_EQ(live1.DefaultValue, EwLoadString(QVRStringsZero));
    EXPECT_TRUE(device->EWF_LogType.DefaultValue.empty());
    EXPECT_EQ(device->EWF_PsuedoServices.ListSize, 17);
    // One less than ListSize: the active list may leave out entries of the full list, so the two
    // sizes are not interchangeable.
    EXPECT_EQ(device->EWF_PsuedoServices.ActiveListSize, 16);
    EXPECT_EQ(device->EWF_SrcConfigFileName.ListSize, 0);

    // Labels: the five objects whose edit label differs from their label.
    EXPECT_EQ(device->QVRF_BaseTemp_WM_EW.EditLabel, EwLoadString(QVRStringsBaseTemp1));
    EXPECT_EQ(device->QVRF_ActiveIOBoard_EW.FieldLabel, EwLoadString(QVRStringsMeter));
    EXPECT_EQ(device->QVRF_ActiveIOBoard_EW.EditLabel, EwLoadString(QVRStringsIOBoardNum));
    EXPECT_NE(device->QVRF_SearchKey_EW.FieldLabel, device->QVRF_SearchKey_EW.EditLabel);
    EXPECT_EQ(device->QVRF_AuxQty_NE_EW.FieldDescription, EwLoadString(QVRStringsAuxQtyDesc));
    EXPECT_EQ(device->QVRF_Mass_EW.ShortFieldLabel, EwLoadString(QVRStringsMassShort));
}

TEST_F(DeviceFieldsTest, FlagTotalsOfTheRegisteredObjects)
{
    // Index 0 sums the register and pseudo tables together, index 1 the GUI-only table. The first
    // two tables have holes and need the null test; the third has none.
    int32_t live[2] = {}, legal[2] = {};
    for (const QVRField* f : device->QVRFields)
        if (f) {
            live[0] += f->IsLive;
            legal[0] += f->IsLegallyRelevant;
        }
    for (const QVRField* f : device->QVRPsuedoFields)
        if (f) {
            live[0] += f->IsLive;
            legal[0] += f->IsLegallyRelevant;
        }
    for (const QVRField* f : device->EWPsuedoFields) {
        live[1] += f->IsLive;
        legal[1] += f->IsLegallyRelevant;
        EXPECT_FALSE(f->SkipErrorFlag);
    }
    // Register fields: 102 live and 214 legally relevant; GUI-only: 29 each.
    EXPECT_EQ(live[0], 102);
    EXPECT_EQ(legal[0], 214);
    EXPECT_EQ(live[1], 29);
    EXPECT_EQ(legal[1], 29);
}

TEST_F(DeviceFieldsTest, LanguageChangeRelabelsAndResortsButKeepsValues)
{
    // One field for each behaviour: a label with a translation, a long sorted option list, a
    // two-entry list, and a label that has one text for all languages.
    QVRField& date = device->QVRF_Date_UL_EW;
    QVRField& units = device->QVRF_QtyUnits_WM_EW;
    QVRField& yesNo = device->QVRF_TicketRequired_WM_EW;
    QVRField& plain = device->QVRF_SDXAnalogPortName_EW;
    date.OnSetFieldValue(u"12/05/26");
    units.OnSetFieldValue(u"2");
    yesNo.OnSetFieldValue(u"0");
    const XString plainLabel = plain.FieldLabel;
    const auto englishUnits = active(units);
    ASSERT_EQ(englishUnits.size(), 9u);
    ASSERT_EQ(utf8(date.FieldLabel), "Date");

    EwSetLanguage(2);  // Spanish
    // Labels whose constants have a Spanish text change at once; the others
    // keep their one text; values stay.
    EXPECT_EQ(utf8(date.FieldLabel), "Fecha");
    EXPECT_EQ(utf8(date.EditLabel), "Fecha");
    EXPECT_EQ(utf8(device->QVRF_Mass_EW.ShortFieldLabel), "Masa");
    EXPECT_EQ(utf8(device->QVRF_AuxQty_NE_EW.FieldDescription), "La cantidad en la unidad auxiliar.");
    EXPECT_EQ(plain.FieldLabel, plainLabel);
    EXPECT_EQ(utf8(device->DeliveryStatusText), "En espera");
    EXPECT_EQ(date.FieldValue, u"12/05/26");
    // The option lists are refilled on a later pass.
    EXPECT_EQ(active(units), englishUnits);

    // Runs the pending refill of the option lists. Without this pass they would still hold the
    // English entries, as the check above shows.
    EwProcessSignals();
    // ListItems keeps a fixed order across languages, while the active list is sorted by the shown
    // text. The cubic metre stays at index 2 here, although the English active list has it at
    // index 1.
    EXPECT_EQ(utf8(units.ListItems[0]), "Galón");
    EXPECT_EQ(utf8(units.ListItems[2]), "Metro cúbico");
    EXPECT_TRUE(isSorted(active(units)));
    EXPECT_NE(active(units)[1], "Metro cúbico");  // English puts the cubic metre second
    EXPECT_EQ(englishUnits[1], "Cubic M");
    EXPECT_EQ(utf8(yesNo.ListItems[0]), "Sí");
    // The same split in a small list: "Sí" is entry 0 of ListItems but comes second in the active
    // list, because "No" sorts before it.
    EXPECT_EQ(active(yesNo), (std::vector<std::string>{"No", "Sí"}));
    // Sorting moves entries in the active list, but the stored values must not follow them, or a
    // language change would alter settings.
    EXPECT_EQ(units.FieldValue, u"2");
    EXPECT_EQ(yesNo.FieldValue, u"0");

    // Going back must restore the very same English order, so the refill may not depend on the
    // order the Spanish list had.
    EwSetLanguage(0);
    EwProcessSignals();
    EXPECT_EQ(utf8(date.FieldLabel), "Date");
    EXPECT_EQ(active(units), englishUnits);
}

}  // namespace
