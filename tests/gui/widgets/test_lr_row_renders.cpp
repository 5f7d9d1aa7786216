// What a row of the legally relevant lists (Widgets::LRListItem) shows of
// its field, on the rig: each row is made as a list screen's item loader
// makes it (a row in a screen group, its item number, label and unit field,
// then its field number) and its label, value and value colour are checked.
// The values come from the register's field layer where the field is a
// register field (written through the global object); GUI-only fields, and
// values the register would refuse, are set on their field objects, as the
// screens and a failed read leave them. One table holds the rules; the I/O
// board's hardware revision runs on the board simulator.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "gui/widgets/qvr_text_field.h"
#include "gui/widgets/widget_texts.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

using Widgets::LRListItem;

constexpr int32_t kTankInventoryService = 11;
constexpr int32_t kWaterSensorService = 8;
// A register number in range that has no field object.
constexpr int32_t kNoObject = 9;

std::string U8(const XString& s) { return EwStringToUtf8(s); }
std::string T(const XStringConstant& c) { return U8(EwGetVariantOfString(c)); }
std::string W(const XStringConstant& c) { return U8(EwLoadString(c)); }

const std::string kLabel = "Row label";
// What a reused row still shows of the item it showed before, and in which
// colour.
const std::string kPrev = "prev";
constexpr XColor kPrevColor = XColor::Rgb(0x0000FF);

constexpr XColor kRed = XColor::Rgb(0xFF0000);
constexpr XColor kBlack = XColor::Rgb(0x000000);
constexpr XColor kGreen = XColor::Rgb(0x00A000);

enum Flags : unsigned {
    None = 0,
    LabelRow = 1,  // the row is a label row
    SetValue = 2,  // after the binding, the screen sets the row's value text
    SetGreen = 4,  // after the binding, the screen sets the value colour
    SetBlack = 8,
};

class LRRowRenders : public GuiRig {
public:
    using GuiRig::device;
    using GuiRig::global;

    void SetUp() override
    {
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        Boot();
        screen = PlainScreen(XColor::Rgb(0xE8E8E8));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
    }
    void TearDown() override
    {
        rows.clear();
        screen = nullptr;
        GuiRig::TearDown();
    }

    // A write through the global object that must succeed.
    void Store(int32_t n, const std::string& text) { ASSERT_EQ(Write(n, text), 0) << "field " << n << " := " << text; }
    // A field object's copy as a failed read or a bad value leaves it, or a
    // GUI-only field's value as the screens set it.
    void Copy(int32_t n, const std::string& text) { global->GetQVRField(n)->FieldValue = EwNewStringUtf8(text); }
    std::string Text(int32_t n) { return U8(global->GetQVRField(n)->FieldValue); }
    std::string Option(int32_t n, int32_t i) { return U8(global->GetQVRField(n)->ListItems[i]); }
    std::string FieldLabel(int32_t n) { return U8(global->GetQVRField(n)->FieldLabel); }
    std::string EditLabel(int32_t n) { return U8(global->GetQVRField(n)->EditLabel); }
    // The tank-level service's activation in the register (0 activated),
    // then another service selected and the GUI copy of the activation
    // saying the opposite, so that only a fresh read of the service tells.
    void TankService(const std::string& activated)
    {
        Store(QVRF_ServiceIX, std::to_string(kTankInventoryService));
        Store(QVRF_ServiceActivated, activated);
        Store(QVRF_ServiceIX, std::to_string(kWaterSensorService));
        Copy(QVRF_ServiceActivated, activated == "0" ? "1" : "0");
    }

    // A row as an item loader makes it; the row shows `kPrev` in its value,
    // as a reused row shows the item it showed before.
    LRListItem* NewRow(int32_t field, int32_t unit, const std::string& label, unsigned flags)
    {
        XPtr<LRListItem> row = EwNewObject<LRListItem>();
        screen->Add(row.get());
        rows.push_back(row);
        row->itemNo = int32_t(rows.size());
        row->IsLabelItem = (flags & LabelRow) != 0;
        row->ValueText.OnSetString(EwNewStringUtf8(kPrev));
        row->ValueText.OnSetColor(kPrevColor);
        row->OnSetLabel(EwNewStringUtf8(label));
        row->OnSetUnitOfMeasureField(unit);
        row->OnSetFieldNum(field);
        return row.get();
    }

    XPtr<Core::Group> screen;
    std::vector<XPtr<LRListItem>> rows;
};

using F = LRRowRenders;
using Text = std::function<std::string(F&)>;
Text same(const std::string& s)
{
    return [s](F&) { return s; };
}

// One row: the field, its unit field and the label the loader gives, what
// is set before, the flags, and what the row shows.
struct Case {
    const char* name;
    int32_t field;
    int32_t unit;
    const char* label;
    std::function<void(F&)> before;
    unsigned flags;
    Text label_;
    Text value;
    XColor color;
};

// The rows run in order on one booted rig, each setting what it reads.
TEST_F(LRRowRenders, WhatEachKindOfFieldShows)
{
    auto none = [](F&) {};
    const std::string sep = W(Widgets::UnitSeparatorText);
    const std::string name = W(Widgets::NameSeparatorText);
    const std::string error = T(QVRStringsError);
    const std::string lbl = kLabel;
    const char* L = kLabel.c_str();
    auto option = [](int32_t n, int32_t i) { return [n, i](F& r) { return r.Option(n, i); }; };
    auto withUnit = [sep](int32_t n, int32_t unitField, int32_t i) {
        return [=](F& r) { return r.Text(n) + sep + r.Option(unitField, i); };
    };
    const Case cases[] = {
        // ---- Option texts ----
        {"option 3 of 5", QVRF_PulserType, -1, L, [](F& r) { r.Store(QVRF_PulserType, "3"); }, None, same(lbl),
         option(QVRF_PulserType, 3), kPrevColor},
        {"index 7 of 5: the raw value", QVRF_PulserType, -1, L, [](F& r) { r.Copy(QVRF_PulserType, "7"); }, None,
         same(lbl), same("7"), kPrevColor},
        {"an option that reads as an error stays, in its colour", QVRF_AnalogActionBelow4mA, -1, L,
         [](F& r) { r.Store(QVRF_AnalogActionBelow4mA, "1"); }, None, same(lbl), same(error), kPrevColor},
        // ---- Currency, seconds, flow rates and suffixes ----
        {"price: currency in front, label with the singular unit", QVRF_PricePerUnit, -1, L,
         [](F& r) {
             r.Store(QVRF_VolumeUOM, "1"), r.Store(QVRF_PricePerUnit, "2.50"), r.Store(QVRF_MonetaryUOM, "EUR");
         },
         None, same("Price per Litre" + name), same("EUR2.50"), kPrevColor},
        {"price with an error: the error word in red, no currency", QVRF_PricePerUnit, -1, L,
         [](F& r) { r.Copy(QVRF_PricePerUnit, "Error 5"); }, None, same("Price per Litre" + name), same(error), kRed},
        {"price, volume unit past 38's options: the label stays", QVRF_PricePerUnit, -1, L,
         [](F& r) { r.Store(QVRF_PricePerUnit, "2.50"), r.Copy(QVRF_VolumeUOM, "9"); }, None, same(lbl),
         same("EUR2.50"), kPrevColor},
        {"total price: currency, label stays", QVRF_TotalPrice, -1, L, [](F& r) { r.Store(QVRF_VolumeUOM, "0"); }, None,
         same(lbl), [](F& r) { return "EUR" + r.Text(QVRF_TotalPrice); }, kPrevColor},
        {"seconds", QVRF_NoFlowTimer, -1, L, [](F& r) { r.Store(QVRF_NoFlowTimer, "180"); }, None, same(lbl),
         same("180" + sep + T(QVRStringssec)), kPrevColor},
        {"pulses per unit: label with the singular unit", QVRF_kFactor, -1, L, none, None,
         same("Pulses per Gallon" + name), [](F& r) { return r.Text(QVRF_kFactor); }, kPrevColor},
        {"flow rate, base inside 41's options", QVRF_StartFlowRate, -1, L,
         [](F& r) { r.Store(QVRF_FlowRateBase, "1"); }, None, same(lbl),
         [=](F& r) {
             return r.Text(QVRF_StartFlowRate) + sep + U8(r.global->AbbrvUnitOfMeasureListItems[0])
                 + U8(r.global->AbbrvFlowRateBaseListItems[1]);
         },
         kPrevColor},
        {"flow rate, base past 41's options: the text stays", QVRF_StartFlowRate, -1, L,
         [](F& r) { r.Copy(QVRF_FlowRateBase, "3"); }, None, same(lbl), same(kPrev), kPrevColor},
        {"live raw dP", QVRF_LiveRawdP, -1, L, none, None, same(lbl),
         [](F& r) { return r.Text(QVRF_LiveRawdP) + W(Widgets::SuffixPressure); }, kPrevColor},
        {"reference resistance", QVRF_R128_6, -1, L, [](F& r) { r.Copy(QVRF_R128_6, "138.51"); }, None, same(lbl),
         same("138.51" + W(Widgets::SuffixReferenceResistance)), kPrevColor},
        {"supply voltage", QVRF_SupplyVoltage, -1, L, [](F& r) { r.Copy(QVRF_SupplyVoltage, "12.1"); }, None, same(lbl),
         same("12.1" + W(Widgets::SuffixSupplyVoltage)), kPrevColor},
        {"supply voltage N/A: no suffix", QVRF_SupplyVoltage, -1, L,
         [](F& r) { r.Copy(QVRF_SupplyVoltage, T(QVRStringsNotApplicable)); }, None, same(lbl),
         same(T(QVRStringsNotApplicable)), kPrevColor},
        {"mass in the weight unit", QVRF_Mass, -1, L, [](F& r) { r.Store(QVRF_WeightUOM, "1"); }, None, same(lbl),
         withUnit(QVRF_Mass, QVRF_WeightUOM, 1), kPrevColor},
        {"mass, weight unit past its list: the text stays", QVRF_Mass, -1, L, [](F& r) { r.Copy(QVRF_WeightUOM, "2"); },
         None, same(lbl), same(kPrev), kPrevColor},
        {"density in the density unit", QVRF_Density, -1, L, [](F& r) { r.Store(QVRF_DensityUOM, "5"); }, None,
         same(lbl), withUnit(QVRF_Density, QVRF_DensityUOM, 5), kPrevColor},
        {"split-screen field: its label and unit", QVRF_SplitScreenDataDisplay, -1, L,
         [](F& r) { r.Store(QVRF_VolumeUOM, "1"), r.Store(QVRF_SplitScreenDataDisplay, "61"); }, None, same(lbl),
         same("Price per Litre"), kPrevColor},
        {"split-screen field: a plain field's label", QVRF_SplitScreenDataDisplay, -1, L,
         [](F& r) { r.Store(QVRF_SplitScreenDataDisplay, "17"); }, None, same(lbl),
         [](F& r) { return r.FieldLabel(QVRF_GrossTotalizer); }, kPrevColor},
        {"split-screen field: none", QVRF_SplitScreenDataDisplay, -1, L,
         [](F& r) { r.Store(QVRF_SplitScreenDataDisplay, "65535"); }, None, same(lbl), same(T(QVRStringsNone)),
         kPrevColor},
        {"density state 4", QVRF_DensityState, -1, L, [](F& r) { r.Copy(QVRF_DensityState, "4"); }, None, same(lbl),
         [](F& r) { return U8(r.global->DensityStateListItems[4]); }, kPrevColor},
        {"density state past 4: empty", QVRF_DensityState, -1, L, [](F& r) { r.Copy(QVRF_DensityState, "5"); }, None,
         same(lbl), same(""), kPrevColor},
        {"password of six characters", QVRF_FTPPassword, -1, L, [](F& r) { r.Store(QVRF_FTPPassword, "abcdef"); }, None,
         same(lbl), same("******"), kPrevColor},
        {"maintenance key at level 4: empty", QVRF_MaintenanceKey, -1, L,
         [](F& r) { r.Store(QVRF_MaintenanceKey, "4321"), r.device->SystemSecurity = 4; }, None, same(lbl), same(""),
         kPrevColor},
        {"maintenance key at level 2: the key, masked", QVRF_MaintenanceKey, -1, L,
         [](F& r) { r.device->SystemSecurity = 2; }, None, same(lbl), same("****"), kPrevColor},
        // Every key and password is masked, one mask a character.
        {"user key typed: masked", QVRF_UserKey, -1, L, [](F& r) { r.Copy(QVRF_UserKey, "1234"); }, None, same(lbl),
         same("****"), kPrevColor},
        {"user key configured: masked", QVRF_UserSetKey, -1, L, [](F& r) { r.Copy(QVRF_UserSetKey, "98765"); }, None,
         same(lbl), same("*****"), kPrevColor},
        {"WiFi pass phrase: masked", QVRF_NetworkPassword, -1, L,
         [](F& r) { r.Copy(QVRF_NetworkPassword, "pass phrase"); }, None, same(lbl), same("***********"), kPrevColor},
        {"factory key: masked", QVRF_FactoryKey, -1, L, [](F& r) { r.Copy(QVRF_FactoryKey, "20240131"); }, None,
         same(lbl), same("********"), kPrevColor},
        // ---- The unit field ----
        {"unit 38, index 8", QVRF_GrossTotalizer, QVRF_VolumeUOM, L, [](F& r) { r.Store(QVRF_VolumeUOM, "8"); }, None,
         same(lbl),
         [=](F& r) { return r.Text(QVRF_GrossTotalizer) + sep + U8(r.global->AbbrvUnitOfMeasureListItems[8]); },
         kPrevColor},
        {"unit 38 past its list: no unit", QVRF_GrossTotalizer, QVRF_VolumeUOM, L,
         [](F& r) { r.Copy(QVRF_VolumeUOM, "9"); }, None, same(lbl), [](F& r) { return r.Text(QVRF_GrossTotalizer); },
         kPrevColor},
        {"unit 49, index 8", QVRF_AuxQty, QVRF_SecondaryUOM, L, [](F& r) { r.Store(QVRF_SecondaryUOM, "8"); }, None,
         same(lbl), [=](F& r) { return r.Text(QVRF_AuxQty) + sep + U8(r.global->AbbrvAuxUnitOfMeasureListItems[8]); },
         kPrevColor},
        {"unit 49, index 9: no unit", QVRF_AuxQty, QVRF_SecondaryUOM, L, [](F& r) { r.Copy(QVRF_SecondaryUOM, "9"); },
         None, same(lbl), [](F& r) { return r.Text(QVRF_AuxQty); }, kPrevColor},
        {"unit: a listed option field's option", QVRF_Temperature, QVRF_TemperatureUOM, L,
         [](F& r) { r.Store(QVRF_TemperatureUOM, "0"); }, None, same(lbl),
         withUnit(QVRF_Temperature, QVRF_TemperatureUOM, 0), kPrevColor},
        {"unit: an option field not listed adds nothing", QVRF_GrossTotalizer, QVRF_AnalogActionBelow4mA, L, none, None,
         same(lbl), [](F& r) { return r.Text(QVRF_GrossTotalizer); }, kPrevColor},
        {"unit 375, method 1, tank-level service activated", QVRF_GrossTotalizer, QVRF_TankInputMethod, L,
         [](F& r) { r.Store(QVRF_TankInputMethod, "1"), r.TankService("0"); }, None, same(lbl),
         withUnit(QVRF_GrossTotalizer, QVRF_TankInputMethod, 1), kPrevColor},
        {"unit 375, method 1, tank-level service off: option 2", QVRF_GrossTotalizer, QVRF_TankInputMethod, L,
         [](F& r) { r.TankService("1"); }, None, same(lbl), withUnit(QVRF_GrossTotalizer, QVRF_TankInputMethod, 2),
         kPrevColor},
        {"unit 375, method 0, service off: stays 0", QVRF_GrossTotalizer, QVRF_TankInputMethod, L,
         [](F& r) { r.Store(QVRF_TankInputMethod, "0"); }, None, same(lbl),
         withUnit(QVRF_GrossTotalizer, QVRF_TankInputMethod, 0), kPrevColor},
        {"unit 375, method 3, service off: stays 3", QVRF_GrossTotalizer, QVRF_TankInputMethod, L,
         [](F& r) { r.Store(QVRF_TankInputMethod, "3"); }, None, same(lbl),
         withUnit(QVRF_GrossTotalizer, QVRF_TankInputMethod, 3), kPrevColor},
        // ---- Digital functions: only the row of the selected input or output ----
        {"digital input 3, selected", QVRF_DigitalInput, -1, "D-In3",
         [](F& r) { r.device->CurrentInput = u"2", r.Copy(QVRF_DigitalInput, "5"); }, None, same("D-In3"),
         option(QVRF_DigitalInput, 5), kPrevColor},
        {"digital input 4, not selected: keeps its text", QVRF_DigitalInput, -1, "D-In4", none, None, same("D-In4"),
         same(kPrev), kPrevColor},
        {"digital output 2", QVRF_DigitalOutput, -1, "D-Out2",
         [](F& r) { r.device->CurrentOutput = u"1", r.Copy(QVRF_DigitalOutput, "3"); }, None, same("D-Out2"),
         option(QVRF_DigitalOutput, 3), kPrevColor},
        {"digital output 3, not selected", QVRF_DigitalOutput, -1, "D-Out3", none, None, same("D-Out3"), same(kPrev),
         kPrevColor},
        {"solenoid 2", QVRF_SolenoidOutput, -1, "S2",
         [](F& r) { r.device->CurrentSolenoid = u"1", r.Copy(QVRF_SolenoidOutput, "2"); }, None, same("S2"),
         option(QVRF_SolenoidOutput, 2), kPrevColor},
        {"solenoid 1, not selected", QVRF_SolenoidOutput, -1, "S1", none, None, same("S1"), same(kPrev), kPrevColor},
        {"sensor-board input 12", QVRF_SDXDigitalInput, -1, "D-In12",
         [](F& r) { r.device->CurrentSDXInput = u"1", r.Copy(QVRF_SDXDigitalInput, "4"); }, None, same("D-In12"),
         option(QVRF_SDXDigitalInput, 4), kPrevColor},
        {"sensor-board input 11, not selected", QVRF_SDXDigitalInput, -1, "D-In11", none, None, same("D-In11"),
         same(kPrev), kPrevColor},
        {"sensor-board output 13", QVRF_SDXDigitalOutput, -1, "D-Out13",
         [](F& r) { r.device->CurrentSDXOutput = u"2", r.Copy(QVRF_SDXDigitalOutput, "6"); }, None, same("D-Out13"),
         option(QVRF_SDXDigitalOutput, 6), kPrevColor},
        {"sensor-board output 12, not selected", QVRF_SDXDigitalOutput, -1, "D-Out12", none, None, same("D-Out12"),
         same(kPrev), kPrevColor},
        {"sensor-board solenoid 5", QVRF_SDXSolenoidOutput, -1, "S5",
         [](F& r) { r.device->CurrentSDXSolenoid = u"0", r.Copy(QVRF_SDXSolenoidOutput, "0"); }, None, same("S5"),
         option(QVRF_SDXSolenoidOutput, 0), kPrevColor},
        {"sensor-board solenoid 6, not selected", QVRF_SDXSolenoidOutput, -1, "S6", none, None, same("S6"), same(kPrev),
         kPrevColor},
        {"digital input 7: its option on any row", QVRF_D_In7_Air, -1, "D-In1",
         [](F& r) { r.Copy(QVRF_D_In7_Air, "1"); }, None, same("D-In1"), option(QVRF_D_In7_Air, 1), kPrevColor},
        // ---- Deadman settings, tanks and boards with their sensors ----
        {"deadman setting 2 with its time", QVRF_IODeadmanGoodSetting, -1, L,
         [](F& r) { r.Copy(QVRF_IODeadmanGoodSetting, "2"), r.Copy(QVRF_IODeadmanGoodTime, "30"); }, None, same(lbl),
         [=](F& r) { return r.Option(QVRF_IODeadmanGoodSetting, 2) + name + "30"; }, kPrevColor},
        {"deadman setting 1: no time", QVRF_SDXDeadmanGoodSetting, -1, L,
         [](F& r) { r.Copy(QVRF_SDXDeadmanGoodSetting, "1"); }, None, same(lbl), option(QVRF_SDXDeadmanGoodSetting, 1),
         kPrevColor},
        {"tank product: number and name", QVRF_TankProduct, -1, L,
         [](F& r) { r.Copy(QVRF_TankProduct, "2"), r.Copy(GUIF_TankProductName, "Diesel"); }, None, same(lbl),
         same("3" + name + "Diesel"), kPrevColor},
        {"tank-level board with its sensor", QVRF_TankAnalogPortBoard, -1, L,
         [](F& r) { r.Copy(QVRF_TankAnalogPortBoard, "1"), r.Copy(GUIF_TankLevelSensorSelection, "0"); }, None,
         same(lbl),
         [=](F& r) {
             return r.Option(QVRF_TankAnalogPortBoard, 1) + name + r.Option(GUIF_TankLevelSensorSelection, 0);
         },
         kPrevColor},
        {"tank-level board none: no sensor", QVRF_TankAnalogPortBoard, -1, L,
         [](F& r) { r.Copy(QVRF_TankAnalogPortBoard, "0"); }, None, same(lbl), option(QVRF_TankAnalogPortBoard, 0),
         kPrevColor},
        {"waste-oil board with its interlock", QVRF_WasteOilInterlockBoard, -1, L,
         [](F& r) { r.Copy(QVRF_WasteOilInterlockBoard, "2"), r.Copy(GUIF_WasteOilInterlockIX, "3"); }, None, same(lbl),
         [=](F& r) { return r.Option(QVRF_WasteOilInterlockBoard, 2) + name + r.Option(GUIF_WasteOilInterlockIX, 3); },
         kPrevColor},
        {"water-sensor board with its sensor", GUIF_WaterSensorBoardSelection, -1, L,
         [](F& r) { r.Copy(GUIF_WaterSensorBoardSelection, "1"), r.Copy(GUIF_WaterLevelSensorSelection, "0"); }, None,
         same(lbl),
         [=](F& r) {
             return r.Option(GUIF_WaterSensorBoardSelection, 1) + name + r.Option(GUIF_WaterLevelSensorSelection, 0);
         },
         kPrevColor},
        {"water-sensor board, sensor index 300: no sensor", GUIF_WaterSensorBoardSelection, -1, L,
         [](F& r) { r.Copy(GUIF_WaterLevelSensorSelection, "300"); }, None, same(lbl),
         option(GUIF_WaterSensorBoardSelection, 1), kPrevColor},
        {"tank selection with tanks", GUIF_TankSelection, -1, L,
         [](F& r) { r.Store(QVRF_NumberOfTanks, "2"), r.Copy(GUIF_TankSelection, "1"); }, None, same(lbl),
         option(GUIF_TankSelection, 1), kPrevColor},
        {"tank selection without tanks: empty", GUIF_TankSelection, -1, L,
         [](F& r) { r.Store(QVRF_NumberOfTanks, "0"); }, None, same(lbl), same(""), kPrevColor},
        // ---- Bad input ----
        {"board option past its list: the text stays", GUIF_WaterSensorBoardSelection, -1, L,
         [](F& r) { r.Copy(GUIF_WaterSensorBoardSelection, "260"); }, None, same(lbl), same(kPrev), kPrevColor},
        {"deadman option past its list: the text stays", QVRF_IODeadmanGoodSetting, -1, L,
         [](F& r) { r.Copy(QVRF_IODeadmanGoodSetting, "3"); }, None, same(lbl), same(kPrev), kPrevColor},
        {"digital input past its list: the text stays", QVRF_DigitalInput, -1, "D-In3",
         [](F& r) { r.Copy(QVRF_DigitalInput, "40"); }, None, same("D-In3"), same(kPrev), kPrevColor},
        {"unbound row: label and value empty", -1, -1, L, none, SetValue, same(""), same(""), kPrevColor},
        {"unbound label row: the label and the screen's value stay", -1, -1, L, none, LabelRow | SetValue, same(lbl),
         same("new"), kPrevColor},
        {"a number without a field object: label and value empty", kNoObject, -1, L, none, None, same(""), same(""),
         kPrevColor},
        {"a number without a field object, label row: the texts stay", kNoObject, -1, L, none, LabelRow, same(lbl),
         same(kPrev), kPrevColor},
        // ---- The value colour a screen sets ----
        {"a screen's colour on a plain value", QVRF_GrossTotalizer, -1, L, none, SetGreen, same(lbl),
         [](F& r) { return r.Text(QVRF_GrossTotalizer); }, kGreen},
        {"black on an error value stays red", QVRF_R128_6, -1, L, [](F& r) { r.Copy(QVRF_R128_6, "Error 210"); },
         SetBlack, same(lbl), same(error), kRed},
        {"black on an analog action whose read failed: black", QVRF_AnalogActionBelow4mA, -1, L,
         [](F& r) { r.Copy(QVRF_AnalogActionBelow4mA, "Error 210"); }, SetBlack, same(lbl), same(kPrev), kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before(*this);
        ASSERT_FALSE(HasFatalFailure());
        LRListItem* row = NewRow(c.field, c.unit, c.label, c.flags);
        if (c.flags & SetValue)
            row->OnSetValue(u"new");
        if (c.flags & (SetGreen | SetBlack))
            row->OnSetValueColor((c.flags & SetGreen) ? kGreen : kBlack);
        EXPECT_EQ(U8(row->LabelText.OnGetString()), c.label_(*this));
        EXPECT_EQ(U8(row->ValueText.OnGetString()), c.value(*this));
        EXPECT_EQ(Views::DescribeColor(row->ValueText.OnGetColor()), Views::DescribeColor(c.color));
    }
}

// The I/O board's hardware revision is read from the board at each
// rendering (the copy is stale here): its letter from revision J on, the
// old-board text before.
// A price per unit and the pulses per unit read as the language words them,
// with the unit's name where the words put it: the list rows (the loader
// gives them the field's edit label), the split-screen row, and a screen's
// label (in capitals). Without a unit the rows read the whole label. The
// language is set as the language field's editor sets it.
TEST_F(LRRowRenders, APerUnitLabelReadsWholeInEveryLanguage)
{
    struct Language {
        int32_t kit;
        const char* price;      // the price row, litres
        const char* pulses;     // the pulses row, litres
        const char* split;      // the split-screen row naming the price
        const char* screen;     // a screen's (short) label of the total tax
        const char* noUnit;     // the price row, no unit offered
        const char* noUnitTax;  // a screen's label of the total tax, no unit
    };
    const Language languages[] = {
        {0, "Price per Litre - ", "Pulses per Litre - ", "Price per Litre", "TAX/LITRE", "Price per unit", "TAX/UNIT"},
        {1, "单价 / 升 - ", "脉冲数 / 升 - ", "单价 / 升", "税/升", "单价", "税/单位"},
        {2, "Precio por Litro - ", "Pulsos por Litro - ", "Precio por Litro", "IMP./LITRO", "Precio por unidad",
         "IMP./UNID."},
        {3, "Prix par Litre - ", "Impulsions par Litre - ", "Prix par Litre", "TAXE/LITRE", "Prix unitaire",
         "TAXE/UNITÉ"},
        {4, "Preço por Litro - ", "Pulsos por Litro - ", "Preço por Litro", "IMP./LITRO", "Preço por unidade",
         "IMP./UNID."},
        {5, "Preis je Liter - ", "Impulse je Liter - ", "Preis je Liter", "STEUER/LITER", "Preis je Einheit",
         "STEUER/EINH."},
        {6, "מחיר לכל ליטר - ", "פולסים לכל ליטר - ", "מחיר לכל ליטר", "מס/ליטר", "מחיר ליחידה", "מס/יחידה"},
        {7, "Price per Litre - ", "Pulses per Litre - ", "Price per Litre", "TAX/LITRE", "Price per unit", "TAX/UNIT"},
    };
    for (const Language& l : languages) {
        SCOPED_TRACE("language " + std::to_string(l.kit));
        Store(QVRF_Language, std::to_string(Application::LanguageFieldValueOf(l.kit)));
        harness->RunPasses(4);
        ASSERT_EQ(EwGetLanguage(), l.kit);
        Store(QVRF_VolumeUOM, "1");
        Store(QVRF_SplitScreenDataDisplay, std::to_string(QVRF_PricePerUnit));
        LRListItem* price = NewRow(QVRF_PricePerUnit, -1, EditLabel(QVRF_PricePerUnit), None);
        LRListItem* pulses = NewRow(QVRF_kFactor, -1, EditLabel(QVRF_kFactor), None);
        LRListItem* split = NewRow(QVRF_SplitScreenDataDisplay, -1, kLabel, None);
        XPtr<Widgets::QVRTextField> label = EwNewObject<Widgets::QVRTextField>();
        screen->Add(label.get());
        label->IsLabel = true;
        label->IsScreenField = true;
        label->OnSetQVRField(QVRF_TaxPerTot);
        harness->RunPasses(2);
        EXPECT_EQ(U8(price->LabelText.OnGetString()), l.price);
        EXPECT_EQ(U8(pulses->LabelText.OnGetString()), l.pulses);
        EXPECT_EQ(U8(split->ValueText.OnGetString()), l.split);
        EXPECT_EQ(U8(label->OnGetString()), l.screen);

        // No unit offered at the register's index: the whole label.
        Copy(QVRF_VolumeUOM, "9");
        LRListItem* bare = NewRow(QVRF_PricePerUnit, -1, EditLabel(QVRF_PricePerUnit), None);
        EXPECT_EQ(U8(bare->LabelText.OnGetString()), l.noUnit);
        LRListItem* barePulses = NewRow(QVRF_kFactor, -1, EditLabel(QVRF_kFactor), None);
        EXPECT_EQ(U8(barePulses->LabelText.OnGetString()), U8(EwGetVariantOfString(QVRStringsPulsesPerUnit)));
        label->OnSetQVRField(-1);
        label->OnSetQVRField(QVRF_TaxPerTot);
        EXPECT_EQ(U8(label->OnGetString()), l.noUnitTax);
        screen->Remove(label.get());
    }
    Store(QVRF_Language, std::to_string(Application::LanguageFieldValueOf(0)));
    harness->RunPasses(4);
}

TEST_F(LRRowRenders, BoardRevisionIsReadAfresh)
{
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(board->command("set 356 74"), "ok");
    Copy(QVRF_IOBoardHardwareRev, "70");
    device->IsBoardRevJOrHigher = true;
    LRListItem* row = NewRow(QVRF_IOBoardHardwareRev, -1, kLabel, None);
    EXPECT_EQ(U8(row->ValueText.OnGetString()), "J");
    EXPECT_EQ(Text(QVRF_IOBoardHardwareRev), "74");

    ASSERT_EQ(board->command("set 356 75"), "ok");
    device->IsBoardRevJOrHigher = false;
    row->onUpdateField(nullptr);
    EXPECT_EQ(U8(row->ValueText.OnGetString()), W(Widgets::OldBoardRevisionText));
    EXPECT_EQ(Text(QVRF_IOBoardHardwareRev), "75");
    EXPECT_EQ(U8(row->LabelText.OnGetString()), kLabel);
}

// A value the rendering leaves as it was (here a mass whose weight unit is
// past its list) keeps the unit it had: each rendering does not add it once
// more.
TEST_F(LRRowRenders, ValueLeftAsItWasDoesNotGatherItsUnit)
{
    Store(QVRF_VolumeUOM, "1");
    Copy(QVRF_WeightUOM, "2");
    LRListItem* row = NewRow(QVRF_Mass, QVRF_VolumeUOM, kLabel, None);
    for (int i = 0; i < 3; ++i)
        row->onUpdateField(nullptr);
    EXPECT_EQ(U8(row->ValueText.OnGetString()), kPrev);

    Store(QVRF_WeightUOM, "1");
    row->onUpdateField(nullptr);
    row->onUpdateField(nullptr);
    EXPECT_EQ(U8(row->ValueText.OnGetString()),
              Text(QVRF_Mass) + W(Widgets::UnitSeparatorText) + Option(QVRF_WeightUOM, 1)
                  + W(Widgets::UnitSeparatorText) + U8(global->AbbrvUnitOfMeasureListItems[1]));
}

// The error word stays red when the row's view state is recomputed
// (selected, unselected, a change of the security level), on the value and
// on a split column; an analog action's option that reads as the error word
// keeps the normal colour.
TEST_F(LRRowRenders, ErrorWordStaysRedAcrossViewStates)
{
    Copy(QVRF_R128_6, "Error 210");
    LRListItem* row = NewRow(QVRF_R128_6, -1, kLabel, None);
    row->LeftValueText.OnSetString(EwGetVariantOfString(QVRStringsError));
    Store(QVRF_AnalogPortService, "1");
    Store(QVRF_AnalogActionBelow4mA, "1");
    LRListItem* action = NewRow(QVRF_AnalogActionBelow4mA, -1, kLabel, None);
    ASSERT_EQ(U8(action->ValueText.OnGetString()), T(QVRStringsError));
    for (int32_t state : {CoreViewStateFocusable | CoreViewStateSelected, int32_t(CoreViewStateFocusable), 0}) {
        SCOPED_TRACE(state);
        row->UpdateViewState(state);
        action->UpdateViewState(state);
        EXPECT_EQ(U8(row->ValueText.OnGetString()), T(QVRStringsError));
        EXPECT_EQ(Views::DescribeColor(row->ValueText.OnGetColor()), Views::DescribeColor(kRed));
        EXPECT_EQ(Views::DescribeColor(row->LeftValueText.OnGetColor()), Views::DescribeColor(kRed));
        EXPECT_NE(Views::DescribeColor(action->ValueText.OnGetColor()), Views::DescribeColor(kRed));
    }
}

}  // namespace
}  // namespace guitest
