// The text tables of the GUI's global object: the option lists the list
// fields show (copied into each field object by its option rule), the names
// of units and states in several forms, the row labels of the I/O pages, the
// message and help text of every result code, and a few lists that other
// operations rebuild at run time.
//
// Construction fills every table from the text constants (texts.h). After a
// language change the entries whose constants have a text per language are
// loaded again; the others keep their one text. An entry no constant fills is
// the empty text.
#pragma once

#include <array>
#include <cstdint>

#include "gui/kit/kit.h"

namespace Application {

class LRGlobalTables : public XObject {
public:
    LRGlobalTables();
    ~LRGlobalTables() override;

    // Reloads the entries that follow the language, then runs ReInit.
    void __ReInit() override;
    // What the global object does once its tables hold the new language.
    virtual void ReInit() { }

    template <size_t N>
    using Texts = std::array<XString, N>;

    // ---- Option lists, by stored value ----
    Texts<4> PresetsAllowedListItems;
    Texts<2> PulseOutputEdgeListItems;
    Texts<3> DateFormatListItems;
    Texts<2> TimeFormatListItems;
    Texts<4> DecimalDigitsListItems;
    Texts<2> ResidualListItems;
    Texts<2> ResidualListItems1;
    Texts<3> FlowRateBaseListItems;
    Texts<2> FlowDirectionListItems;
    Texts<2> TemperatureUnitOfMeasureListItems;
    Texts<8> PrinterListItems;
    Texts<5> FSPortListItems;
    Texts<7> FSBaudListItems;
    Texts<7> TxEnableListItems;
    Texts<8> ProdTypeListItems;
    Texts<2> LinearizationModeListItems;
    Texts<11> CompensationTypeListItems;
    Texts<9> UnitOfMeasureListItems;
    Texts<9> AuxUnitPerMeasureListItems;
    Texts<16> ProdNumListItems;
    Texts<16> LinearPointListItems;
    Texts<10> Aux1OutputListItems;
    Texts<11> Aux2OutputListItems;
    Texts<5> PulserTypeListItems;
    Texts<5> PresetTypeListItems;
    Texts<5> MonetaryPrecListItems;
    Texts<3> QVRResetListItems;
    Texts<2> SecurityListItems;
    Texts<3> JurisdictionListItems;
    Texts<4> PulserBehaviorListItems;
    Texts<16> FuelingScreenColorListItems;
    Texts<3> MenuAccessListItems;
    Texts<13> DeliveryTicketListItems;
    Texts<3> ServiceTypeListItems;
    Texts<2> ServiceSerialPortListItems;
    Texts<17> ServiceNameListItems;
    Texts<14> DigitalInputs;
    Texts<2> DigitalInputs7;
    Texts<13> SDXDigitalInputs;
    Texts<1> SDXDigitalInputs5;
    Texts<16> DigitalOutputs;
    Texts<16> SDXDigitalOutputs;
    Texts<4> SolenoidOutputs;
    Texts<1> SDXSolenoidOutputs;
    Texts<20> ProfileListItems;
    Texts<11> LogDataTypeListItems;
    Texts<3> ValveLogicTypeListItems;
    Texts<2> LogStartTimeTypeListItems;
    Texts<2> LogEndTimeTypeListItems;
    Texts<2> MassUnitOfMeasureListItems;
    Texts<8> DensityUnitOfMeasureListItems;
    Texts<4> CompTranListItems;
    Texts<2> YesNoListItems;
    Texts<2> DriveListItems;
    Texts<2> ConfigStyleListItems;
    Texts<15> LanguageSelectionListItems;
    Texts<2> UseCustomerListItems;
    Texts<3> ShiftPasswordListItems;
    Texts<2> MasterSlaveListItems;
    Texts<2> HostSupportListItems;
    Texts<7> ANAListItems;
    Texts<3> AnalogPortUOMListItems;
    Texts<3> AnalogPortActivationListItems;
    Texts<4> AnalogPortActionListItems;
    Texts<2> AnalogBelow4mAListItems;
    Texts<2> AnalogAbove20mAListItems;
    Texts<6> AnalogOutputListItems;
    Texts<4> SXBAnalogOutputListItems;
    Texts<3> WiFiModeListItems;
    Texts<2> EthernetModeListItems;
    Texts<2> BTModeListItems;
    Texts<2> PricePresetTargetListItems;
    Texts<2> RemoteDisplayListItems;
    Texts<4> LogTypeListItems;
    Texts<2> TankDataPresentationListItems;
    Texts<4> TankInputMethodListItems;
    Texts<3> DeadmanSettingListItems;
    Texts<3> AffectOfQVRHostListItems;
    Texts<4> TransmitterTypeListItems;
    Texts<2> SearchKeyListItems;
    Texts<7> IOWasteOilInterlockListItems;
    Texts<5> SDXWasteOilInterlockListItems;
    Texts<252> SelectableBoardListItems;
    Texts<2> DefaultDeliveryScreenItems;

    // ---- Display texts ----
    // Quantity units by unit index 0-8 in four forms.
    Texts<9> UnAbbrvUnitOfMeasureListItems;
    Texts<9> SingularUnitOfMeasureListItems;
    Texts<9> SingularCapUnitOfMeasureListItems;
    Texts<9> AbbrvUnitOfMeasureListItems;
    Texts<9> AbbrvAuxUnitOfMeasureListItems;
    Texts<3> AbbrvFlowRateBaseListItems;
    // By compensation type 1-10 (entry 0 stays empty).
    Texts<11> CompensationTempListItems;
    Texts<11> CompensationUnitOfMeasure;
    Texts<16> LinearFlowRateListItems;
    Texts<16> LinearErrorListItems;
    Texts<7> DigitalInputsLabels;
    Texts<6> DigitalOutputsLabels;
    Texts<4> SolenoidOutputsLabels;
    Texts<5> SDXDigitalInputsLabels;
    Texts<4> SDXDigitalOutputsLabels;
    Texts<3> SDXSolenoidOutputsLabels;
    Texts<7> AnalogInputs;
    Texts<5> DensityStateListItems;
    // By wireless status bit value (1, 2, 4, 8; 0 unknown).
    Texts<17> WirelessStatusArray;

    // ---- Lists rebuilt at run time ----
    // Entry 0 is no service; services 2-16 can follow.
    Texts<17> ActiveServiceListItems;
    Texts<12> TankNameListItems;
    Texts<1> IOActiveTankLevelSensorListItems;
    Texts<1> IOWaterSensorListItems;
    Texts<6> SXBActiveTankLevelSensorListItems;
    Texts<6> SXBWaterSensorListItems;

    // ---- Messages by result code (0-299) ----
    Texts<300> ErrorStrings;
    Texts<300> ErrorStringsHelp;
    // What a failed configuration load appends, by its result code.
    Texts<300> FileSystemErrors;

private:
    void load(bool languageChange);
};

}  // namespace Application
