// The fill of the global object's text tables. Each table lists its entries
// from index 0; P(name) is a constant with one text for every language, M(name)
// one with a text per language (loaded again after a language change), and
// E an entry that stays empty. The message tables are sparse and list their
// codes.
#include "gui/texts/text_tables.h"

#include <initializer_list>
#include <utility>

#include "gui/texts/texts.h"

namespace Application {

namespace {

// One position of a table: the constant to load and whether its text depends on the language. It
// holds only the constant's address; the text itself is fetched when put handles the entry.
struct Entry {
    // Null marks an entry that writes nothing, which is what a default-made Entry is.
    const XStringConstant* text = nullptr;
    // False means the text is loaded in the constructor's pass only and left alone by every later
    // one.
    bool perLanguage = false;
};

// The ## joins the name to QVRStrings, so P(Rising) becomes an entry with the address of
// QVRStringsRising, and a misspelt name does not compile. A constant with translations must not be
// listed with P, since a language change skips it.
#define P(name) \
    Entry { &QVRStrings##name, false }
// The flag makes put fetch the current language's variant in every pass, so a text that has
// translations follows a language change only when it is listed with M.
#define M(name) \
    Entry { &QVRStrings##name, true }
// The null text makes put leave the slot untouched, while the entry still takes up its index in a
// positional list.
#define E \
    Entry { }

// Writes entries into tables during one pass and remembers which kind of pass it is. The lists in
// load can therefore be written once and serve both construction and a language change. The table
// size N is deduced from the array passed in, so the bounds checks follow the array's declaration.
class Loader {
public:
    // With false both kinds of entry are loaded; with true only the per-language ones are.
    explicit Loader(bool languageChange)
        : languageChange_(languageChange)
    { }

    // Puts the entries at indexes 0, 1, 2 and so on. A list shorter than its table leaves the
    // remaining slots as they were; a longer one is cut off at the table's end. Adding an option
    // therefore also needs room in the array, or the option is dropped without an error.
    template <size_t N>
    void fill(std::array<XString, N>& table, std::initializer_list<Entry> entries)
    {
        size_t i = 0;
        for (const Entry& entry : entries) {
            if (i < N)
                put(table[i], entry);
            // The index advances for empty and dropped entries too, so each entry keeps the
            // position it has in the list.
            ++i;
        }
    }

    // Places each entry at the index given with it, for tables indexed by codes with gaps. An
    // index that is negative or not below the table's size is skipped without an error, so a new
    // code beyond the array's end would have no text. Slots whose index is not listed are not
    // touched.
    template <size_t N>
    void fillAt(std::array<XString, N>& table, std::initializer_list<std::pair<int, Entry>> entries)
    {
        for (const auto& [index, entry] : entries)
            if (index >= 0 && size_t(index) < N)
                put(table[size_t(index)], entry);
    }

    // The same constant in every entry.
    template <size_t N>
    void repeat(std::array<XString, N>& table, Entry entry)
    {
        // Goes through put as well, so a P constant is repeated at construction and skipped at a
        // language change.
        for (XString& text : table)
            put(text, entry);
    }

private:
    // Decides what a pass may change in one slot. For ProdTypeListItems the first pass loads
    // indexes 0 to 6, while a language change rewrites only index 3 (Gasoline), its single M
    // entry. It follows that a slot filled from P can be overwritten at run time and keeps that
    // content through a language change.
    void put(XString& slot, const Entry& entry)
    {
        // Returns before any assignment, so the slot keeps what it holds instead of being cleared.
        if (!entry.text)
            return;
        // Tested before the kind of pass, because a per-language text is due in both passes;
        // languageChange_ matters only to the other kind.
        if (entry.perLanguage)
            slot = EwGetVariantOfString(*entry.text);
        else if (!languageChange_)
            slot = EwLoadString(*entry.text);
    }

    bool languageChange_;
};

}  // namespace

// The full pass: P and M entries are both loaded, the latter in the language that is current at
// this moment.
LRGlobalTables::LRGlobalTables() { load(false); }

LRGlobalTables::~LRGlobalTables() = default;

// Brings the tables to the new language. They are reloaded before ReInit is called, so whatever
// ReInit reads from them is already in that language; the other order would hand it the former
// texts.
void LRGlobalTables::__ReInit()
{
    load(true);
    ReInit();
}

// Holds the content of the tables for both kinds of pass. In the option lists the position is the
// option's number, so reordering or inserting an entry changes which text a stored number shows;
// new options belong at the end. Several tables run parallel and must be changed together: the
// unit names, the compensation lists and the flow-rate bases. In the message tables a code may
// have a message and no help text, as 292 does, and the help slot is then not written.
void LRGlobalTables::load(bool languageChange)
{
    // One loader serves the whole pass, so every table below is treated as the same kind of load.
    Loader l(languageChange);

    // ---- Option lists ----
    l.fill(PresetsAllowedListItems, {P(PresetNone), P(PresetGross), P(PresetNet), P(PresetBoth)});
    l.fill(PulseOutputEdgeListItems, {P(Rising), P(Falling)});
    l.fill(DateFormatListItems, {P(MMDDYY), P(DDMMYY), P(YYMMDD)});
    l.fill(TimeFormatListItems, {P(HHMMSS), P(AMPM)});
    l.fill(DecimalDigitsListItems, {P(Whole), P(Tenths), P(Hundredths), P(Thousandths)});
    l.fill(ResidualListItems, {P(Round), P(Truncate)});
    // Same order as ResidualListItems, rounding at 0 and truncating at 1, so one number picks the
    // matching text in either list.
    l.fill(ResidualListItems1, {P(ResidualRounded), P(ResidualTruncated)});
    l.fill(FlowRateBaseListItems, {P(PerSecond), P(PerMinute), P(PerHour)});
    l.fill(FlowDirectionListItems, {P(FlowForward), P(FlowReverse)});
    l.fill(TemperatureUnitOfMeasureListItems, {P(DegC), P(DegF)});
    l.fill(PrinterListItems,
           {P(EpsonNewFontB), P(EpsonNewFontA), P(EpsonOldFontA), P(EpsonOldFontB), P(Okidata), P(Blaster), P(Zebra),
            P(Datamax)});
    l.fill(FSPortListItems, {P(FSPort0), P(FSPort1), P(FSPort2), P(FSPort3), P(FSPort4)});
    // Not in order of speed: Baud38400 comes last, at 6, after Baud2400 at 5. Sorting the list
    // would make the stored numbers show other rates.
    l.fill(FSBaudListItems,
           {P(Baud115200), P(Baud57600), P(Baud19200), P(Baud9600), P(Baud4800), P(Baud2400), P(Baud38400)});
    l.fill(TxEnableListItems,
           {P(TxNone), P(TxNotRTS), P(TxRTS), P(TxNotDTR), P(TxDTR), P(TxNotRTSNotDTR), P(TxRTSDTR)});
    // The closing E gives index 7 a place in the list without a text; Gasoline at 3 is the only
    // entry that follows the language.
    l.fill(ProdTypeListItems,
           {P(Ammonia), P(Aviation), P(Distillate), M(Gasoline), P(Methanol), P(LPG), P(LubeOil), E});
    l.fill(LinearizationModeListItems, {P(Applied), P(Setup)});
    // The index of a type also picks its temperature unit in CompensationTempListItems and its
    // parameter unit in CompensationUnitOfMeasure. For example, index 5 is table 6B, with degrees
    // F and the API unit there. A new type needs an entry in all three lists at the same position.
    l.fill(CompensationTypeListItems,
           {P(CompNone), P(CompLinearF), P(CompLinearC), P(CompTable24), P(CompTable54), P(CompTable6B),
            P(CompTable54B), P(CompTable54C), P(CompTable54D), P(CompNH3), P(CompTable60B)});
    // The two tables share one list of nine units, and the unit-name tables further down use the
    // same positions: 0 gallon, 1 litre, 2 cubic metre, 3 pound, 4 kilogram, 5 barrel, 6 other, 7
    // imperial gallon, 8 decalitre. The braces take pointers of one type only, so both arrays must
    // have the same length.
    for (auto* units : {&UnitOfMeasureListItems, &AuxUnitPerMeasureListItems})
        l.fill(*units,
               {M(Gallon), M(Litre), M(CubicM), M(Pound), M(Kilogram), M(Barrel), M(Other), M(ImperialGallon),
                M(Decalitre)});
    // The number shown is one above the index: Number1 is at 0 and Number16 at 15.
    for (auto* numbers : {&ProdNumListItems, &LinearPointListItems})
        l.fill(*numbers,
               {P(Number1), P(Number2), P(Number3), P(Number4), P(Number5), P(Number6), P(Number7), P(Number8),
                P(Number9), P(Number10), P(Number11), P(Number12), P(Number13), P(Number14), P(Number15), P(Number16)});
    // In the register's order of the stored values: reset pulse 5, CompTran 6.
    l.fill(Aux1OutputListItems,
           {P(OnDuringDelivery), M(Off), M(On), P(MonitorFlowRate), P(ToggleFlowRate), P(ResetPulse), P(Comptran),
            P(OnDuringRunState), P(OnReverseFlow), P(PulseOutput)});
    // The order differs from Aux1OutputListItems, so a number must be looked up in the list of its
    // own output. Number 5 is the reset pulse there and OnDensity here; Off is 1 there and 2 here.
    // This list also has eleven options, against ten there.
    l.fill(Aux2OutputListItems,
           {P(OnReverseFlow), P(OnDuringDelivery), M(Off), M(On), P(ToggleFlowRate), P(OnDensity), P(Comptran),
            P(ResetPulse), P(OnDuringRunState), P(PulseOutput), P(MonitorFlowRate)});
    // Index 0 borrows the constant PresetNone, as PresetsAllowedListItems and MenuAccessListItems
    // do, so a change to that constant shows in all three lists.
    l.fill(PulserTypeListItems,
           {P(PresetNone), P(AllSingleChannel), P(DualChannel), P(TwoDualChannel), P(TripleChannel)});
    l.fill(PresetTypeListItems, {M(Clear), P(Multiple), P(Retain), P(Inventory), P(Required)});
    // Here the index equals the number named, from Zero at 0 to Number4 at 4, unlike the product
    // and point numbers, which start at Number1.
    l.fill(MonetaryPrecListItems, {P(Zero), P(Number1), P(Number2), P(Number3), P(Number4)});
    l.fill(QVRResetListItems, {P(ClearAll), M(No), P(Rebuild)});
    l.fill(SecurityListItems, {M(Locked), P(Unlocked)});
    l.fill(JurisdictionListItems, {P(NTEP), P(MeasurementCanada), P(OIML)});
    l.fill(PulserBehaviorListItems, {P(Ignore), P(CountForward), P(CountReverse), P(CountBoth)});
    // The sixteen colors stand in the classic text-mode order, where a bright color is eight above
    // its dark one: blue is 1 and light blue 9, brown 6 and yellow 14, light gray 7 and white 15.
    l.fill(FuelingScreenColorListItems,
           {P(ColorBlack), P(ColorBlue), P(ColorGreen), P(ColorCyan), P(ColorRed), P(ColorMagenta), P(ColorBrown),
            P(ColorLightGray), P(ColorGray), P(ColorLightBlue), P(ColorLightGreen), P(ColorLightCyan), P(ColorLightRed),
            P(ColorLightMagenta), P(ColorYellow), P(ColorWhite)});
    l.fill(MenuAccessListItems, {P(PresetNone), M(MainMenu), M(SetupMenu)});
    l.fill(DeliveryTicketListItems,
           {P(NoTicket), P(StdLongFormTicket), P(StdShortFormTicket), P(DetailedWithTotalizers),
            P(LongFormWithoutTimeTicket), P(EnglishFrenchLongForm), P(EnglishFrenchShortForm),
            P(EnglishFrenchCustomTicket), P(VardelCustomTicket), P(SpanishLongForm), P(SpanishShortForm),
            P(SpanishDetailedWithTotalizers), P(WasteOilCustomTicket)});
    l.fill(ServiceTypeListItems, {P(SrvSerial), P(SrvModbus), P(SrvAppl)});
    l.fill(ServiceSerialPortListItems, {P(SrvRS232), P(SrvRS485)});
    // Seventeen entries, starting with Service0, so the index is the number in the constant's
    // name.
    l.fill(ServiceNameListItems,
           {P(Service0), P(Service1), P(Service2), P(Service3), P(Service4), P(Service5), P(Service6), P(Service7),
            P(Service8), P(Service9), P(Service10), P(Service11), P(Service12), P(Service13), P(Service14),
            P(Service15), P(Service16)});
    // Index 10 is VAV14Present, which the SDX list lacks; the two lists agree only up to Interlock
    // at 9.
    l.fill(DigitalInputs,
           {P(NotUsed), P(PulserChannelA), P(PulserChannelB), P(PulserChannelC), P(SmartPumpSensor), P(Deadman),
            P(RemoteEndPrint), P(RemoteStart), P(RemoteStop), P(Interlock), P(VAV14Present), P(FlushInterlock),
            P(FlushTankEmpty), P(FlushTankFull)});
    l.fill(DigitalInputs7, {P(NotUsed), P(OpticalAir)});
    // Without VAV14Present the last three functions sit one lower than in DigitalInputs:
    // FlushInterlock is 10 here and 11 there. A number from one list must not be looked up in the
    // other.
    l.fill(SDXDigitalInputs,
           {P(NotUsed), P(PulserChannelA), P(PulserChannelB), P(PulserChannelC), P(SmartPumpSensor), P(Deadman),
            P(RemoteEndPrint), P(RemoteStart), P(RemoteStop), P(Interlock), P(FlushInterlock), P(FlushTankEmpty),
            P(FlushTankFull)});
    l.fill(SDXDigitalInputs5, {P(NotUsed)});
    // Both output tables take the same sixteen functions at the same numbers, so a function added
    // here appears for both.
    for (auto* outputs : {&DigitalOutputs, &SDXDigitalOutputs})
        l.fill(*outputs,
               {P(NotUsed), P(CalibAux1), P(CalibAux2), P(OnDuringDelivery), P(OnDuringRunState), P(OnReverseFlow),
                P(PulseOut), P(ResetPulse), P(QVXLDisplayA), P(QVXLDisplayB), P(SmartPumpShutdownOutput), P(Deadman),
                P(PumpControl), P(FlushCharge), P(FlushClearance), P(FlushValve)});
    l.fill(SolenoidOutputs, {P(NotUsed), P(S1Solenoid), P(S2Solenoid), P(AirSolenoid)});
    // NotUsed is the only choice, at the same index 0 as in SolenoidOutputs.
    l.fill(SDXSolenoidOutputs, {P(NotUsed)});
    l.fill(ProfileListItems, {P(QVRKx), P(BasicAviation), P(Custom)});
    // Calibration, at index 8, is the only entry reloaded at a language change.
    l.fill(LogDataTypeListItems,
           {P(All), P(HardwareDiagnostics), P(QVPDiagnostics), P(ParamChanges), P(LogErrors), P(Warnings), P(OpActions),
            P(ShiftStartEnd), M(Calibration), P(FlowStartEnd), P(SWDiag)});
    l.fill(ValveLogicTypeListItems, {P(TwoStageValve), P(SingleDualPresetValve), P(DigitalValve)});
    // Specific is at 1 in this list and in the end-time list after it, so both selections use the
    // same number for a given time.
    l.fill(LogStartTimeTypeListItems, {P(Continuous), P(Specific)});
    l.fill(LogEndTimeTypeListItems, {P(Indefinite), P(Specific)});
    l.fill(MassUnitOfMeasureListItems, {P(MassLb), P(MassKg)});
    // The pound units come first and the kilogram units after, each over gallon, litre, cubic
    // metre and barrel. The index is thus four times the index in MassUnitOfMeasureListItems plus
    // the volume's place: kilogram (1) per cubic metre (2) is 4 + 2 = 6.
    l.fill(DensityUnitOfMeasureListItems,
           {P(DensityLbGal), P(DensityLbL), P(DensityLbM3), P(DensityLbBbl), P(DensityKgGal), P(DensityKgL),
            P(DensityKgM3), P(DensityKgBbl)});
    l.fill(CompTranListItems, {P(Disabled), P(JSON), P(XML), P(CSV)});
    // Yes is 0 and No is 1, the reverse of a truth value, so a bool cannot be used directly as the
    // index.
    l.fill(YesNoListItems, {M(Yes), M(No)});
    l.fill(DriveListItems, {P(USB), P(SDCard)});
    l.fill(ConfigStyleListItems, {P(Unit), P(Customer)});
    // All entries are P, so the language names stay the same texts whichever language is chosen.
    l.fill(LanguageSelectionListItems,
           {P(LanguageEnglish), P(LanguageSpanish), P(LanguageItalian), P(LanguageFrench), P(LanguageGerman),
            P(LanguagePortuguese), P(LanguageRussian), P(LanguageSwedish), P(LanguageDanish), P(LanguageChinese),
            P(LanguageJapanese), P(LanguageArabic), P(LanguageGreek), P(LanguageHebrew), P(LanguageOther)});
    l.fill(UseCustomerListItems, {M(None), P(Delivery)});
    // Starts with the two entries of UseCustomerListItems at the same positions and adds Shift at
    // 2.
    l.fill(ShiftPasswordListItems, {M(None), P(Delivery), P(Shift)});
    l.fill(MasterSlaveListItems, {P(Master), P(Slave)});
    l.fill(HostSupportListItems, {M(None), P(TicketPrinting)});
    // Index 0 is ANA1, so the entry for input n is at n - 1. The sensor lists near the end of load
    // use the same constants from other starting points.
    l.fill(ANAListItems, {P(ANA1), P(ANA2), P(ANA3), P(ANA4), P(ANA5), P(ANA6), P(ANA7)});
    l.fill(AnalogPortUOMListItems, {P(ppm), P(Percent), P(psi)});
    l.fill(AnalogPortActivationListItems, {M(None), P(Below), P(Above)});
    l.fill(AnalogPortActionListItems, {M(None), M(StopButton), M(EndButton), P(Signal)});
    l.fill(AnalogBelow4mAListItems, {M(None), P(Error)});
    l.fill(AnalogAbove20mAListItems, {M(None), P(Error)});
    // Uses the same label constants as DigitalOutputsLabels, so rewording one of them changes both
    // tables.
    l.fill(AnalogOutputListItems,
           {P(Output1Label), P(Output2Label), P(Output3Label), P(Output4Label), P(Output5Label), P(Output6Label)});
    l.fill(SXBAnalogOutputListItems, {P(Output11Label), P(Output12Label), P(Output13Label), P(Output14Label)});
    l.fill(WiFiModeListItems, {P(StationMode), P(WiFiDirect), P(StationModeWithStaticIP)});
    l.fill(EthernetModeListItems, {P(DynamicIP), P(StaticIP)});
    l.fill(BTModeListItems, {P(PrinterMode), P(QVPMode)});
    l.fill(PricePresetTargetListItems, {P(NoMoreThan), P(AtLeast)});
    l.fill(RemoteDisplayListItems, {P(Quantity), M(FlowRate)});
    l.fill(LogTypeListItems, {P(Messages), P(WaterDetector), P(SmartPump), P(dPGauge)});
    l.fill(TankDataPresentationListItems, {P(Percentage), P(Fraction)});
    // ActiveSensor must stay at 2: the tank setup compares the input method with 2 to decide
    // whether the level-sensor row shows and its setup key can be offered.
    l.fill(TankInputMethodListItems, {M(None), P(ManualInput), P(ActiveSensor), P(TankLevelTLF2)});
    // Off is 0 and On is 1 here, whereas in Aux1OutputListItems they are 1 and 2.
    l.fill(DeadmanSettingListItems, {M(Off), M(On), P(Oscillate)});
    l.fill(AffectOfQVRHostListItems, {P(PumpPrintDisabled), P(PumpPrintAllowed), P(QVPHostRequired)});
    l.fill(TransmitterTypeListItems,
           {P(TransmitterNone), P(TransmitterVAV14), P(TransmitterRUD26), P(TransmitterVED45)});
    l.fill(SearchKeyListItems, {P(SearchBySaleNumber), P(SearchByDate)});
    // The interlock's inputs at their input numbers (the register's index
    // of the interlock input is the number); the last entry is empty and
    // never offered.
    l.fill(IOWasteOilInterlockListItems,
           {P(InterlockIn1), P(InterlockIn2), P(InterlockIn3), P(InterlockIn4), P(InterlockIn5), P(InterlockIn6)});
    l.fill(SDXWasteOilInterlockListItems, {P(InterlockIn11), P(InterlockIn12), P(InterlockIn13), P(InterlockIn14)});
    // BoardNone must stay at 0, the number the tank setup takes as a tank without a sensor board;
    // with it no sensor setup is opened.
    l.fill(SelectableBoardListItems, {P(BoardNone), P(BoardIO), P(BoardSensor1), P(BoardSensor2)});
    l.fill(DefaultDeliveryScreenItems, {P(DeliveryScreenFull), P(DeliveryScreenDetailed)});

    // ---- Display texts ----
    l.fill(UnAbbrvUnitOfMeasureListItems,
           {M(Gallons), M(Litres), M(CubicMs), M(Pounds), M(Kilograms), M(Barrels), M(Other), M(ImperialGallons),
            M(Decalitre)});
    // Follows the unit order of UnitOfMeasureListItems, but with the short LB and KG at 3 and 4;
    // those two are P and stay the same in every language.
    l.fill(SingularUnitOfMeasureListItems,
           {M(Gallon), M(Litre), M(CubicM), P(LB), P(KG), M(Barrel), M(Other), M(ImperialGallon), M(Decalitre)});
    // Only the gallon and litre texts are reloaded for a new language; the other seven keep what
    // construction gave them.
    l.fill(SingularCapUnitOfMeasureListItems,
           {M(GALLON), M(LITRE), P(CUBICM), P(LB), P(KG), P(BARREL), P(OTHER), P(IMPERIALGALLON), P(DL)});
    // Both abbreviation tables keep the unit order too, so index 7 is the imperial gallon here as
    // in the full names. Other is the only M entry, as it is a word and not a unit sign.
    for (auto* abbreviations : {&AbbrvUnitOfMeasureListItems, &AbbrvAuxUnitOfMeasureListItems})
        l.fill(*abbreviations, {P(gal), P(L), P(m3), P(lb), P(kg), P(bbl), M(Other), P(ImperialGal), P(DL)});
    // Runs parallel to FlowRateBaseListItems: second, minute, hour.
    l.fill(AbbrvFlowRateBaseListItems, {P(Pers), P(Permin), P(Perhr)});
    // Linear F and C, table 24 (degrees F), tables 54 to 54D, NH3 and 60B
    // (degrees C).
    l.fill(CompensationTempListItems,
           {E, P(DegF), P(DegC), P(DegF), P(DegC), P(DegF), P(DegC), P(DegC), P(DegC), P(DegC), P(DegC)});
    // Parallel to CompensationTypeListItems. Index 0, no compensation, has no unit and is left
    // unwritten, while index 9 (NH3) does get a text, CompUnitNone.
    l.fill(CompensationUnitOfMeasure,
           {E, P(CompUnitCoefficient), P(CompUnitCoefficient), P(CompUnitSG60), P(CompUnitKgPerL), P(CompUnitAPI),
            P(CompUnitKgPerM3), P(CompUnitCoefficient), P(CompUnitKgPerM3), P(CompUnitNone), P(CompUnitDensity)});
    // Every row carries the same column text, so repeat fills the table whatever its length.
    l.repeat(LinearFlowRateListItems, P(LinearFlowRateColumn));
    l.repeat(LinearErrorListItems, P(LinearErrorColumn));
    l.fill(DigitalInputsLabels,
           {P(Input1Label), P(Input2Label), P(Input3Label), P(Input4Label), P(Input5Label), P(Input6Label),
            P(Input7Label)});
    l.fill(DigitalOutputsLabels,
           {P(Output1Label), P(Output2Label), P(Output3Label), P(Output4Label), P(Output5Label), P(Output6Label)});
    l.fill(SolenoidOutputsLabels, {P(Solenoid1Label), P(Solenoid2Label), P(Solenoid3Label), P(Solenoid4Label)});
    // The first four are inputs 11 to 14; index 4 is not a numbered input but the air sensor's
    // label.
    l.fill(SDXDigitalInputsLabels,
           {P(Input11Label), P(Input12Label), P(Input13Label), P(Input14Label), P(AirSensorLabel)});
    l.fill(SDXDigitalOutputsLabels, {P(Output11Label), P(Output12Label), P(Output13Label), P(Output14Label)});
    // Continues the numbering of SolenoidOutputsLabels, which ends at Solenoid4Label, so index 0
    // is solenoid 5 here.
    l.fill(SDXSolenoidOutputsLabels, {P(Solenoid5Label), P(Solenoid6Label), P(Solenoid7Label)});
    l.fill(AnalogInputs,
           {P(AnalogInput1), P(AnalogInput2), P(AnalogInput3), P(AnalogInput4), P(AnalogInput5), P(AnalogInput6),
            P(AnalogInput7)});
    l.fill(DensityStateListItems,
           {P(DensityNotPresent), P(DensityActive), P(DensityLowFlowRate), P(DensityError), P(DensityRange)});
    // The codes after 0 are powers of two, hence the gaps: 3, 5, 6 and 7 get no text, and a status
    // that combined two of them would find none here.
    l.fillAt(WirelessStatusArray,
             {{0, P(UnknownStatus)},
              {1, P(PairedStatus)},
              {2, P(TrustedStatus)},
              {4, P(ConnectedStatus)},
              {8, P(SecureStatus)}});

    // ---- Lists rebuilt at run time: their first content ----
    l.fill(TankNameListItems,
           {P(TANK1), P(TANK2), P(TANK3), P(TANK4), P(TANK5), P(TANK6), P(TANK7), P(TANK8), P(TANK9), P(TANK10),
            P(TANK11), P(TANK12)});
    // These first contents, like the tank names above, are all P entries. A language change
    // therefore leaves alone what has replaced them since, such as the tank names the tank setup
    // reads from the register.
    l.fill(IOActiveTankLevelSensorListItems, {P(ANA1)});
    l.fill(IOWaterSensorListItems, {P(ANA1)});
    // The sensor board's lists start at ANA2, because ANA1 stands in the I/O lists. Index i
    // therefore holds the constant for input i + 2: 0 is ANA2 and 5 is ANA7.
    for (auto* sensors : {&SXBActiveTankLevelSensorListItems, &SXBWaterSensorListItems})
        l.fill(*sensors, {P(ANA2), P(ANA3), P(ANA4), P(ANA5), P(ANA6), P(ANA7)});

    // ---- Messages by result code ----
    l.fillAt(ErrorStrings,
             {{1, P(WirelessError)},
              {32, P(BadParamID)},
              {33, P(BadFieldNum)},
              {34, P(BadFieldData)},
              {35, P(SetNotAllowed)},
              {36, P(BadCmdNum)},
              {37, P(BadDevAddr)},
              {38, P(ReqQueued)},
              {39, P(NoReq)},
              {40, P(ReqAborted)},
              {41, P(PrevReqProcessed)},
              {42, P(AbortNotAllowed)},
              {43, P(BadParamBlockNum)},
              {44, P(BadBaudRate)},
              {48, P(StartOpFailed)},
              {49, P(ShiftOpFailed)},
              {50, P(CRCRead)},
              {51, P(InvalidInput)},
              {52, P(PageBoundary)},
              {53, P(WriteOpFailed)},
              {64, P(TempOverRange)},
              {65, P(TempUnderRange)},
              {66, P(VCFTypeCodeStr)},
              {67, P(TableParam)},
              {68, P(TempDomain)},
              {80, P(NBSCard)},
              {81, P(NBSCardTerm)},
              {82, P(ConnFailed)},
              {83, P(MsgSize)},
              {84, P(InvalidDevNum)},
              {85, P(InvalidFieldNum)},
              {86, P(BadFieldData)},
              {87, P(InvalidCmd)},
              {88, P(NoDevices)},
              {89, P(VersionMismatch)},
              {90, P(BadEnvParam)},
              {91, P(NoReq)},
              {92, P(AlreadyQueued)},
              {93, P(InvalidRequest)},
              {94, P(NWCommNotOpen)},
              {95, P(NWCommAlreadyOpen)},
              {96, P(PrinterBusy)},
              {97, P(PrinterBuffer)},
              {98, P(PrinterTimeout)},
              {99, P(PrinterTicketPending)},
              {100, M(PrinterNotReady)},
              {112, P(FieldInitError)},
              {113, P(FieldRangeError)},
              {114, P(FieldNotReadError)},
              {115, P(FieldGrossPresetNotActive)},
              {116, P(FieldNetPresetNotActive)},
              {117, P(FieldNeverSettable)},
              {118, P(FieldNotUsedErrorStr)},
              {119, P(BadSwitch)},
              {120, P(BadState)},
              {121, P(PendingTicket)},
              {122, P(FlashProtected)},
              {123, P(DuplicateLinearPts)},
              {124, P(AdjacentLinearPtsI)},
              {125, P(EndOfTransList)},
              {126, P(TransLost)},
              {127, P(CustNum)},
              {200, P(DriverAlreadyInstalled)},
              {201, P(InvalidName)},
              {202, P(InvalidNode)},
              {203, P(InvalidBaseComm)},
              {204, P(InvalidIRQ)},
              {205, P(InvalidBaud)},
              {206, P(InvalidTimeout)},
              {207, P(InvalidTransmit)},
              {208, P(NullPtr)},
              {209, P(SlaveNoRequest)},
              {210, P(SlaveNotRespond)},
              {211, P(SlaveAborted)},
              {212, P(SlaveUnsupported)},
              {213, P(SlaveBuffOverload)},
              {214, P(SlaveBusy)},
              {215, P(SlaveNotInstalled)},
              {216, P(DynamicMem)},
              {217, P(MHzEnvVar)},
              {218, P(IncorrectNumBytes)},
              {219, P(WinSockErr)},
              {220, P(SocketErr)},
              {221, P(InvalidIPAddr)},
              {222, P(InvalidIPPort)},
              {223, P(InvalidMsgID)},
              {234, P(DataAccessCodeStr)},
              {235, P(PrinterErrCodeStr)},
              {236, P(LapPadErrCodeStr)},
              {237, P(PresetErrCodeStr)},
              {238, M(PowerFailCodeStr)},
              {239, P(MeterCalibCodeStr)},
              {240, P(VCFDomainCodeStr)},
              {241, P(VCFSetupCodeStr)},
              {242, P(VCFParamCodeStr)},
              {243, P(WatchDogCodeStr)},
              {244, P(VCFTypeCodeStr)},
              {245, M(TempCodeStr)},
              {246, P(ROMCheckSumCodeStr)},
              {247, M(PsuedoPulserErrorCodeStr)},
              {248, P(MinFlowRateErr)},
              {249, P(MaxFlowRateErr)},
              {250, P(RTCErrorStatus)},
              {251, P(PulserErrorStatus)},
              {252, P(NVRAMErrorStatus)},
              {253, P(RTDErrorStatus)},
              {254, P(TempUnderErrStatus)},
              {255, P(TempOverErrStatus)},
              {256, P(TempDomainErrStatus)},
              {257, P(TempAccessStatus)},
              {258, P(VCFTableErrStatus)},
              {259, P(VCFRangeErrStatus)},
              {260, P(VCFAccessErrStatus)},
              {284, P(LostHostConnectionStatus)},
              {285, P(MassMeterErrStatus)},
              {286, P(CreepTestStartFailed)},
              {287, P(CreepTestIncomplete)},
              {288, P(SmartPumpShutdownStatus)},
              {289, P(AnalogAlarmStatus)},
              {290, P(AnalogDeliveryPausedStatus)},
              {291, P(AnalogInputErrorStatus)},
              {292, M(DensityRangeStatus)},
              {293, M(TempErrStatus)},
              {294, M(StatusPresetReached)},
              {295, M(StatusPumpAndPrintNotActive)},
              {296, M(StatusNoFlowStop)},
              {297, M(StatusTicketPending)},
              {298, M(StatusPowerFailEnd)},
              {299, M(StatusProdNotCalib)}});
    // Help texts: most are the message constant's name followed by Help.
    l.fillAt(ErrorStringsHelp,
             {{1, P(WirelessErrorDesc)},
              {32, P(BadParamIDHelp)},
              {33, P(BadFieldNumHelp)},
              {34, P(BadFieldDataHelp)},
              {35, P(SetNotAllowedHelp)},
              {36, P(BadCmdNumHelp)},
              {37, P(BadDevAddrHelp)},
              {38, P(ReqQueuedHelp)},
              {39, P(NoReqHelp)},
              {40, P(ReqAbortedHelp)},
              {41, P(PrevReqProcessedHelp)},
              {42, P(AbortNotAllowedHelp)},
              {43, P(BadParamBlockNumHelp)},
              {44, P(BadBaudRateHelp)},
              {48, P(StartOpFailedHelp)},
              {49, P(ShiftOpFailedHelp)},
              {50, P(CRCReadHelp)},
              {51, P(InvalidInputHelp)},
              {52, P(PageBoundaryHelp)},
              {53, P(WriteOpFailedHelp)},
              {64, P(TempOverRangeHelp)},
              {65, P(TempUnderRangeHelp)},
              {66, P(VCFTypeHelp)},
              {67, P(TableParamHelp)},
              {68, P(TempDomainHelp)},
              {80, P(NBSCardHelp)},
              {81, P(NBSCardTermHelp)},
              {82, P(ConnFailedHelp)},
              {83, P(MsgSizeHelp)},
              {84, P(InvalidDevNumHelp)},
              {85, P(InvalidFieldNumHelp)},
              {86, P(BadFieldHelp)},
              {87, P(InvalidCmdHelp)},
              {88, P(NoDevicesHelp)},
              {89, P(VersionMismatchHelp)},
              {90, P(BadEnvParamHelp)},
              {91, P(NoReqHelp)},
              {92, P(AlreadyQueuedHelp)},
              {93, P(InvalidRequestHelp)},
              {94, P(NWCommNotOpenHelp)},
              {95, P(NWCommAlreadyOpenHelp)},
              {96, P(PrinterBusyHelp)},
              {97, P(PrinterBufferHelp)},
              {98, P(PrinterTimeoutHelp)},
              {99, P(PrinterTicketPendingHelp)},
              {100, P(PrinterNotReadyHelp)},
              {112, P(FieldInitErrorHelp)},
              {113, P(FieldRangeErrorHelp)},
              {114, P(FieldNotReadErrorHelp)},
              {115, P(FieldGrossPresetNotActiveHelp)},
              {116, P(FieldNetPresetNotActiveHelp)},
              {117, P(FieldNeverSettableHelp)},
              {118, P(FieldNotUsedErrorStrHelp)},
              {119, P(BadSwitchHelp)},
              {120, P(BadStateHelp)},
              {121, P(PendingTicketHelp)},
              {122, P(FlashProtectedHelp)},
              {123, P(DuplicateLinearPtsHelp)},
              {124, P(AdjacentLinearPtsHelpI)},
              {125, P(EndOfTransListHelp)},
              {126, P(TransLostHelp)},
              {127, P(CustNumHelp)},
              {200, P(DriverAlreadyInstalledHelp)},
              {201, P(InvalidNameHelp)},
              {202, P(InvalidNodeHelp)},
              {203, P(InvalidBaseCommHelp)},
              {204, P(InvalidIRQHelp)},
              {205, P(InvalidBaudHelp)},
              {206, P(InvalidTimeoutHelp)},
              {207, P(InvalidTransmitHelp)},
              {208, P(NullPtrHelp)},
              {209, P(SlaveNoRequestHelp)},
              {210, P(SlaveNotRespondHelp)},
              {211, P(SlaveAbortedHelp)},
              {212, P(SlaveUnsupportedHelp)},
              {213, P(SlaveBuffOverloadHelp)},
              {214, P(SlaveBusyHelp)},
              {215, P(SlaveNotInstalledHelp)},
              {216, P(DynamicMemHelp)},
              {217, P(MHzEnvVarHelp)},
              {218, P(IncorrectNumBytesHelp)},
              {219, P(WinSockErrHelp)},
              {220, P(SocketErrHelp)},
              {221, P(InvalidIPAddrHelp)},
              {222, P(InvalidIPPortHelp)},
              {223, P(InvalidMsgIDHelp)},
              {234, P(DataAccessCodeStrHelp)},
              {235, P(PrinterErrCodeStrHelp)},
              {236, P(LapPadErrCodeStrHelp)},
              {237, P(PresetErrCodeStrHelp)},
              {238, P(PowerFailCodeStrHelp)},
              {239, P(MeterCalibCodeStrHelp)},
              {240, P(VCFDomainCodeStrHelp)},
              {241, P(VCFSetupCodeStrHelp)},
              {242, P(VCFParamCodeStrHelp)},
              {243, P(WatchDogCodeStrHelp)},
              {244, P(VCFTypeCodeStrHelp)},
              {245, P(TempCodeStrHelp)},
              {246, P(ROMCheckSumCodeStrHelp)},
              {247, P(PulserFaultHelp)},
              {248, P(MinFlowRateErrHelp)},
              {249, P(MaxFlowRateErrHelp)},
              {251, P(PsuedoPulserErrorCodeStrHelp)},
              {284, P(LostHostConnectionHelp)},
              {285, P(MassMeterErrStatusHelp)},
              {286, P(CreepTestFailedHelp)},
              {287, P(CreepTestIncompleteHelp)},
              {288, P(SmartPumpShutdownHelp)},
              {289, P(AnalogAlarmStatusHelp)},
              {290, P(AnalogDeliveryPausedStatusHelp)},
              {291, P(AnalogInputErrorStatusHelp)},
              {293, P(TempErrStrHelp)},
              {296, P(StatusNoFlowStopHelp)},
              {297, P(PrinterNotReadyHelp)},
              {298, P(PowerFailCodeStrHelp)},
              {299, P(KFactorErrDesc)}});
    // The native file codes: 242 open, 243 close, 244 create, 246 read, 247
    // write, 248 seek.
    l.fillAt(FileSystemErrors,
             {{242, P(FileOpenError)},
              {243, P(FileCloseError)},
              {244, P(FileCreateError)},
              {246, P(FileReadError)},
              {247, P(FileWriteError)},
              {248, P(FileSeekError)},
              {254, P(SettingDefaultDriveError)}});
}

}  // namespace Application
