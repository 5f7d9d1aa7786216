// The GUI's global object (the autoobject ApplicationLRFunctions): the
// operations every screen shares, over the text tables it carries
// (text_tables.h). All of them run on the GUI thread.
//
// - The screen stack (screen_stack.cpp): screens are pushed on the root's
//   chain of modal groups, closed, or all removed down to the ready screen;
//   a pushed screen's class gives the screen number handed to the bridge.
//   Showing a screen activates the field objects of its text fields, so
//   that the device object's poller keeps exactly those current.
// - Field reading, writing and edit rights (field_operations.cpp): screens read
//   and write fields as text through these, never through the natives.
// - The active errors and error texts (active_errors.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gui/bridge/global_operations.h"
#include "gui/kit/kit.h"

namespace QVRFields {
class QVRField;
class QVRReturnInfo;
class Tank;
class WirelessNetwork;
}  // namespace QVRFields

namespace Application {

class LRGlobal : public GlobalOperations {
public:
    // After a language change, once the tables hold the new language: the
    // device object's first load runs again, and the screens' texts are
    // applied again (LanguageTexts).
    void ReInit() override;
    // The two steps of the latter, each a posted signal: the first runs
    // after every object's re-initialisation and posts the second, which
    // thus runs after everything those posted (the field objects' option
    // lists), whatever the order in which the objects were made.
    void LanguageChanged(XObject* sender);
    void ReapplyScreenTexts(XObject* sender);

    // ---- The screen stack ----

    // Adds the screen to the root and makes it the top modal screen; false,
    // with nothing done, when either is null.
    bool LoadNewScreen(Core::Root* rootScreen, Core::Group* screenToLoad) override;
    // The GUI's root (the device object's RootScreen).
    Core::Root* GetRootScreen() override;
    // Ends the modal state of a screen and removes it; a screen that is on
    // no group is left alone.
    void CloseModalScreen(Core::Group* screen) override;
    // Removes every modal screen above the ready screen; always true.
    bool PopAllModalDialogs() override;
    // Activates every embedded view of an outline; always true.
    bool ActivateScreen(Core::Outline* outline);
    // Activates the field (and the fields it depends on) of a text field
    // widget; any other view is ignored. Always true.
    bool ActivateScreenComponent(Core::View* view);
    // Marks every register and register-pseudo field object inactive and the
    // two presets not live; always true.
    bool DeActivateScreen();
    // The row of a list whose item number is aItemNo, or null.
    Core::View* GetCurrentListViewItem(int32_t aItemNo, Core::VerticalList* aList);

    // ---- Fields ----

    // The field object of a number: register fields, register pseudo fields
    // and GUI-only fields; the ghost field for any other number; null for a
    // register number without an object.
    QVRFields::QVRField* GetQVRField(int32_t fieldNum) override;
    // A field's value for display, polling paused; code 0 and an empty text
    // for every register field before the boot display has ended.
    XPtr<QVRFields::QVRReturnInfo> GetQVRFieldValue(int32_t fieldNum) override;
    // The plain read underneath, without the pause and the composed texts.
    XPtr<QVRFields::QVRReturnInfo> GetFieldValue(int32_t fieldNum);
    // Reads a field into its object's copy when the read succeeds (a failed
    // one leaves the copy); nobody is told. The read's code.
    uint16_t RefreshCopy(int32_t fieldNum);
    // Fields of one element of an indexed table (a port, a service, a
    // trigger, a tank, a sensor-board input), each into its value: selects
    // the element through its index field, reads, and selects again what
    // the register had selected, so that a reader never moves the selection
    // the pages work on. The selections go to the register alone: no copy
    // changes and nobody is told. The refused selection's code (every value
    // then empty with it), else 0; each value carries its own read's code.
    uint16_t ReadAt(int32_t indexField, const XString& index, std::span<const int32_t> fields,
                    std::span<XPtr<QVRFields::QVRReturnInfo>> values);
    // The same for one field: its value, or the refused selection's code.
    XPtr<QVRFields::QVRReturnInfo> ReadAt(int32_t indexField, const XString& index, int32_t fieldNum);
    // The same as text: empty when the element or the field cannot be read.
    XString TextAt(int32_t indexField, const XString& index, int32_t fieldNum);
    // A field's default (1), minimum (2) or maximum (3) as text.
    XPtr<QVRFields::QVRReturnInfo> GetFieldTypeFieldValue(uint8_t fieldTypeValue, int32_t fieldNum) override;
    // Writes a field from text: the native's code, or 0. On success the field
    // object keeps the text, the fields that depend on it are refreshed and
    // its widgets are told.
    uint8_t SetQVRFieldValue(int32_t fieldNum, const XString& fieldValStr) override;
    bool IsFieldEditable(int32_t FieldNum);
    bool IsFieldLegallyRelevant(int32_t FieldNum);
    // A page's read-only hold on a field: while one lasts no editor may
    // change the field (IsFieldEditable false); its class is untouched.
    // Holds count, so pages that overlap each give back their own.
    void HoldReadOnly(int32_t FieldNum);
    void ReleaseReadOnly(int32_t FieldNum);
    bool IsHeldReadOnly(int32_t FieldNum) const;
    // Opens the editor of a field; always true.
    bool OpenEditDialog(Core::Root* root, int32_t FieldNum, int32_t UnitOfMeasure, const XString& extraInfo) override;
    XPtr<QVRFields::QVRReturnInfo> GetLinearField(const XString& linearPoint, int32_t fieldNum);
    uint16_t SetLinearField(const XString& linearPoint, int32_t fieldNum, const XString& fieldValue);
    XPtr<QVRFields::QVRReturnInfo> GetProductField(const XString& prodNumStr, int32_t fieldNum);
    // A field of product prodNumStr as GetProductField reads it, without
    // making that product the register's and so without the I/O board's
    // round trips of two product changes: for a page that only shows it.
    XPtr<QVRFields::QVRReturnInfo> PeekProductField(const XString& prodNumStr, int32_t fieldNum);
    uint8_t SetProductField(uint8_t ProdNum);
    // Header line headerNum; an empty text when it cannot be read.
    XString GetHeaderField(uint8_t headerNum);
    // The index of a text in a field's option list; 300 when it is absent.
    int32_t FindListArrayIndex(int32_t fieldNum, const XString& str);
    bool GetWithAdditiveFlag();

    // The leading decimal digits of a text (no sign; modulo 2^32).
    int32_t StringToInt32(const XString& aString) override;
    uint32_t StringToUInt32(const XString& aString) override;
    // A field text for the text editor, with '%' before every '%', '^', '~'
    // and soft hyphen. SetSpecialCharacters undoes it.
    XString GetSpecialCharacters(const XString& text);
    XString SetSpecialCharacters(const XString& text);

    // ---- Operations of the screens' own modules ----

    // Re-reads every product-dependent field.
    void UpdateProduct() override;
    // Refresh the drive, memory and log-folder sizes shown.
    void UpdateDiskValues() override;
    void UpdateDirectorySizes() override;
    // The same figures for the device's poll, without its waiting for the
    // walks: shows the figures of the last drive walk that has ended (the
    // ones shown stay until then) and starts the next walk of the drive
    // figures (disk) and the log folders (folders) as a worker job.
    void UpdateDriveFigures(bool disk, bool folders) override;
    // Drops home fields the current configuration cannot show.
    void CheckCustomHomeFields() override;
    void UpdateActiveTankLevels() override;
    void ReadAllTankLevelParams() override;
    void ReadWasteOilParams() override;
    void ApplyBackLightSetting() override;
    // The next configured start or end prompt; empty when none is left.
    XString GetNextStartDeliveryPrompt() override;
    XString GetNextEndDeliveryPrompt() override;
    // True when a water sensor has stopped the delivery.
    bool CheckWaterSensorShutdownDeliveryStopped() override;
    // Lets the deliveries stopped by a water sensor resume once the operator
    // has confirmed the sensor's manual test.
    void SetWaterSensorShutdownResumeDelivery();
    // Starts a delivery from the GUI; 0 when it started (or waits for the
    // tank picker), else delivery control's refusal.
    uint8_t BeginDelivery(bool checkTanks) override;
    // Rebuilds the list of calibrated products; their number.
    int32_t UpdateKFactorProdArray() override;

    // ---- Text utilities ----

    // A text in capitals: the kit's upper-casing, except in kit languages 3,
    // 4 and 5, where only a-z and the accented letters of their table change.
    XString ToUpper(const XString& stringToConvert);
    // The text cut to maxLen characters with trailStr after it, or the text
    // itself when it fits; every second full stop (the first, third ...) is
    // not counted.
    XString GetTrucatedString(const XString& stringToConvert, int32_t maxLen, const XString& trailStr);
    // True when the text holds nothing but spaces (or nothing).
    bool IsEmptyString(const XString& stringToCheck);

    // ---- List rows of the legally relevant list screens ----
    // The rows are the list's child views that are LegallyRelevantRow
    // (field_views.h).

    // Selects the first row whose field may be edited and gives it the
    // selected look; with none, the selection stays. Always true.
    bool FindFirstEditableListItem(Core::VerticalList* LRList);
    // Marks the field objects of the list's rows for polling (the analog
    // trigger and port fields 310-325 and 329-348 excepted). Always true.
    bool ActivateLRListScreen(Core::VerticalList* List);
    // Whether the row of an item number may be selected and edited.
    bool IsListItemEditable(int32_t itemNo, Core::VerticalList* VerticalList);
    // Moves the selection to the first editable row when the selected row
    // may not be edited (any more).
    void UpdateListScreen(Core::VerticalList* List);

    // ---- Ports and services ----

    // Selects a port (decimal text) and its service and reads the port's
    // service, name, line settings and TCP port into their field objects
    // (the transmit-enable copy is left as it is).
    void ReadPortParams(const XString& portNum);
    // Writes one field of a port under its service: the code of the first
    // step that fails (the port's or the service's selection, the read of
    // its service, the write), else 0. Nothing is written after a failure.
    uint16_t WritePortParam(const XString& portNum, int32_t fieldNum, const XString& fieldValStr);
    // Keeps the copies of the port's service, line settings and TCP port in
    // the device object's backups, and the selected port's transmit enable.
    void SavePortParams();
    // Writes the kept copies back to a port, service first, and reads it.
    void RestorePortParams(const XString& portNum);
    // Fills ActiveServiceListItems for a service picker: entry 0 is the text
    // 0, then the activated services 2-16 the picker's kind of port takes.
    // The number of entries.
    int32_t GetActiveServicesArray(int32_t fieldNum);
    // A stored option index (decimal text) -> its position among the offered
    // options; 0 when it is not offered or not an option.
    int32_t TranslateToActiveIndex(int32_t fieldNum, const XString& str);
    // A position among the offered options -> its stored option index (for
    // the sensor and interlock pick lists, the input kept behind it); 300
    // when there is none.
    int32_t TranslateToListIndex(int32_t fieldNum, int32_t arrayIndex);
    // True when the Bluetooth port, a WiFi port, has a service assigned.
    bool IsBluetoothSetup();
    bool IsWiFiSetup();
    // True when a network port (WiFi or Ethernet) carries the FTP service.
    bool GetFTPStatus();

    // ---- Digital inputs, outputs and deadman timings ----

    // The function of an input or output (index as decimal text; leading
    // digits count, a text without any is 0) read into the copy of the
    // board's value field: the I/O board's inputs 0-5 (6 the air input),
    // outputs 0-5 and solenoids 0-3, the sensor board's inputs 0-3 (4 the air
    // input), outputs 0-3 and solenoids 0-2. An index beyond gives the text 0
    // and reads nothing. The read's code, or the refused selection's; on a
    // failure the copy keeps its text.
    uint16_t GetDigitalInputValue(const XString& index);
    uint16_t GetDigitalOutputValue(const XString& index);
    uint16_t GetSolenoidOutputValue(const XString& index);
    uint16_t GetSDXDigitalInputValue(const XString& index);
    uint16_t GetSDXDigitalOutputValue(const XString& index);
    uint16_t GetSDXSolenoidOutputValue(const XString& index);
    // Writes the function of an input or output, indexed as the getters: the
    // write's code, or the refused selection's (nothing written); 0 with
    // nothing written for an index beyond.
    uint8_t SetDigitalInputValue(const XString& index, const XString& value);
    uint8_t SetDigitalOutputValue(const XString& index, const XString& value);
    uint8_t SetSolenoidOutputValue(const XString& index, const XString& value);
    uint8_t SetSDXDigitalInputValue(const XString& index, const XString& value);
    uint8_t SetSDXDigitalOutputValue(const XString& index, const XString& value);
    uint8_t SetSDXSolenoidOutputValue(const XString& index, const XString& value);
    // Selects the device's CurrentOutput (CurrentSDXOutput) and reads the
    // deadman settings and times of that output into their copies; nothing
    // when the selection is refused.
    void ReadDeadmanValues();
    void ReadSDXDeadmanValues();

    // ---- Analog ports, analog triggers and inventory triggers ----

    // The readers select their index (decimal text) and read the page's
    // fields into their copies, each on its own; a refused selection changes
    // nothing. The I/O board's port (with the trigger selected last), a
    // sensor-board port, one field of a sensor-board port, a trigger of the
    // I/O board, of the sensor-board port selected last, of the tank selected
    // last.
    void ReadAnalogPortParams();
    void ReadSXBAnalogPortParams(const XString& portNum);
    void ReadSXBAnalogPortParam(const XString& portNum, int32_t fieldNum);
    void ReadAnalogTriggerParams(const XString& triggerNum);
    void ReadSXBAnalogTriggerParams(const XString& triggerNum);
    void ReadInventoryTriggerParams(const XString& triggerNum);
    // The writers select what the page edits (the device's
    // CurrentSDXAnalogInput, CurrentAnalogTriggerIndex,
    // CurrentInventoryTriggerIndex) and write one field: its code, or the
    // refused selection's (nothing written).
    uint16_t WriteAnalogPortParam(int32_t fieldNum, const XString& fieldValStr);
    uint8_t WriteSXBAnalogPortParam(int32_t fieldNum, const XString& fieldValStr);
    uint8_t WriteAnalogTriggerParam(int32_t fieldNum, const XString& fieldValStr);
    uint8_t WriteSXBAnalogTriggerParam(int32_t fieldNum, const XString& fieldValStr);
    uint8_t WriteInventoryTriggerParam(int32_t fieldNum, const XString& fieldValStr);

    // ---- Tanks and inventory ----

    // A tank gauge on screen (the gauge widget implements it): the device's
    // ActiveTankLevels hold the registered ones.
    class TankGauge {
    public:
        // Re-reads the gauge's tank and shows it.
        virtual void UpdateTankLevel(XObject* sender) = 0;

    protected:
        ~TankGauge() = default;
    };
    // A fresh record of a tank (decimal text 0-11): its fields, each read
    // into the record, its field objects and the device's record of the
    // tank; an empty record when the tank cannot be selected.
    XPtr<QVRFields::Tank> ReadTankLevelParams(const XString& tankNum);
    // Writes one setting of the tank in the device's CurrentTankIndex: the
    // refused selection's code (nothing written), else the write's.
    uint16_t WriteTankLevelParam(int32_t fieldNum, const XString& fieldValStr);
    // Offers in 382's list the tanks that hold the current product, in tank
    // order, keeping the tank behind each entry; their number.
    int8_t UpdateDeliveryTanks();
    // The tank behind an offered position of 382's list, as its last build
    // kept it; 12 (no tank) for a position that offers nothing.
    int32_t DeliveryTankAt(int32_t position);
    // Inventory changes of the register (levels are texts in the inventory's
    // decimals): the register's code.
    uint8_t AddToCurrentInventoryLevel(const XString& inventoryLevelToAdd);
    uint8_t TransferInventoryLevel(uint8_t fromTankIX, uint8_t toTankIX, const XString& inventoryLevelToAdd);
    // Forgets the registered gauges; the poller slows down again unless a
    // delivery is open.
    void ClearActiveTankLevels();

    // ---- Sensor and interlock pick lists ----

    // The candidate texts of both boards' analog inputs, each at its input's
    // position: an input with no service or the job's own (water sensor 8,
    // dP gauge 4, tank inventory 11) by its name or a default name, any other
    // input empty; no sensor board empties the sensor board's six. A failed
    // read leaves its entry as it was.
    void PopulateWaterSensorSensorsArray();
    void PopulatedPSensorSensorsArray();
    void PopulateActiveTankLevelSensorsArray();
    // The option lists of 32838, 32829 and 32843 from the candidates of the
    // board in 32839, 400 and 440 (1 the I/O board, 2 the sensor board; any
    // other board changes nothing); no observer is told.
    void PopulateWaterSensorSensorsLists();
    void PopulateActiveTankLevelSensorsLists();
    void PopulateWasteOilInterlockLists();
    // The input behind an offered position of the pick list of 32838, 32829
    // or 32843, as its last build kept it (300 when the position offers
    // nothing); -1 for any other field, or a list refilled since, whose texts
    // then decide.
    int32_t PickListInput(int32_t fieldNum, int32_t position);
    // True when the I/O board's analog input, or an input of the sensor board
    // (selected through 349), has no service or the job's own.
    bool IsIOWaterSensorAvailable();
    bool IsSondrixWaterSensorAvailable(uint8_t board);
    bool IsIODPSensorAvailable();
    bool IsSondrixDPSensorAvailable(uint8_t board);
    bool IsIOActiveTankLevelSensorAvailable();
    bool IsSondrixActiveTankLevelSensorAvailable(uint8_t board);

    // ---- The delivery screens' looks ----

    // The colour of the fuelling screen.
    XColor GetFuelingScreenColor();
    // The large-digit font for a delivered quantity: the longer the text
    // (a decimal point not counted), the smaller; larger on the medium and
    // the full display.
    Resources::Font* GetDeliveryFontSize(const XString& deliveryTotal, bool mediumDisplay, bool fullDisplay);

    // ---- The status icons of the screens' title bars ----

    // The printer icon for the printer's state (null for none); opens the
    // print-progress dialog when the printer asks for a pause.
    Resources::Bitmap* ProcessPrinterStatus(Core::Root* root);
    // True when an Ethernet port has a service assigned.
    bool IsEthernetSetup();
    // Selects the service of an index (decimal text) and reads its name, type
    // and activation into their field objects.
    void ReadServiceParams(const XString& serviceIndex);

    // ---- Home, delivery-setup and split-screen field sets ----

    // A field of a home slot (0-11) or setup slot (0-23), selected through
    // 32747 or 32749 first: the read's value and code, or the refused
    // selection's code with an empty text.
    XPtr<QVRFields::QVRReturnInfo> GetCustomHomeField(const XString& homeIndex, int32_t fieldNum);
    XPtr<QVRFields::QVRReturnInfo> GetCustomDelivSetupField(const XString& setupIndex, int32_t fieldNum);
    // The position of a field among the offered home, setup or split-screen
    // candidates; 0 (the first) when it is not offered.
    int32_t FindCustomHomeArrayIndex(int32_t fieldNum);
    int32_t FindCustomSetupArrayIndex(int32_t fieldNum);
    int32_t FindSplitScreenArrayIndex(int32_t fieldNum);
    // The register fields of the setup slots, in slot order, into the
    // device's ActiveDelivSetupFieldArray, each marked for polling; the
    // product number is left out when it is the one calibrated product.
    void PopulateActiveDelivSetupFieldArray();
    // Rebuilds the home candidates after the fixed ones (the analog ports by
    // their services, the delivery tank, the flush total) and the option
    // texts of 32747.
    void UpdateCustomHomeFields();
    // The option texts of 32676 from the split-screen candidates.
    void PopulateSplitScreenFields();
    // The font of the split display's quantity: the longer the text (the
    // decimal mark not counted), the smaller; larger on the medium and the
    // full display.
    Resources::Font* GetSplitDeliveryFontSize(const XString& deliveryTotal, bool mediumDisplay, bool fullDisplay);

    // ---- Delivery prompts and ticket footer lines ----

    // Footer line footerNum, the name of start prompt or end prompt
    // promptNum: an empty text when the index is refused or the text cannot
    // be read. (The steps through the prompts are with the screens' own
    // modules above.)
    XString GetFooterField(uint8_t footerNum);
    XString GetDeliveryPromptName(uint8_t promptNum);
    XString GetEndDeliveryPromptName(uint8_t promptNum);

    // ---- Log settings, drive statistics and configuration files ----

    // Selects a log kind (decimal text) and reads its start and end times,
    // retention, check state and control into their copies; a time that sets
    // no limit shows the continuous or indefinite text, the others are split
    // into their date and time fields. A refused selection reads nothing.
    void ReadLogSettings(const XString& logIndex);
    // Writes one setting of the device's CurrentLogIndex: 210 when the log
    // cannot be selected (nothing written), else the write's code.
    uint16_t WriteLogParam(int32_t fieldNum, const XString& fieldValStr);
    // Splits the copies of the start and end times at their first space into
    // the date and time fields (a time that sets no limit gives empty ones).
    void SplitDateAndTime();
    // Lists a folder's configuration files, in alphabetical order, as the
    // options of the configuration-file choice and chooses the first; a
    // folder without any leaves the choice empty.
    void PopulateDestConfigFiles(const XString& destFolder);
    // Empties the configuration-file choice and its options.
    void ResetDestConfigFiles();

    // ---- Wireless connections ----

    // A fresh record of wireless connection index: its type, status, signal
    // strength and texts as the wireless module's table holds them. An index
    // that names no connection gives the index, empty texts, zeros and the
    // failing code in rc; a text that cannot be read stays empty and leaves
    // its code in rc.
    XPtr<QVRFields::WirelessNetwork> GetWirelessNetwork(uint32_t index);
    // The text of a connection's status bits: connected before paired,
    // trusted and secured; 0 the unknown text; no known bit, no text.
    XString GetWirelessStatusText(uint32_t status);

    // ---- Water-sensor shutdown state ----

    // Every input whose delivery a sensor stopped (state 1) goes to delivery
    // resumed (3); with none, nothing changes.
    void SetWaterSensorShutdownDeliveryResumed();
    // Every input goes to no shutdown (0), at the end of a delivery.
    void SetWaterSensorShutdownNone();

    // ---- Active errors and error texts ----

    // Adds a code to the device's active errors (0, a code already listed
    // and a code beyond the list's 50 change nothing).
    void AddToCurrentErrors(uint16_t rc) override;
    // Removes a code from the active errors, keeping the others in order.
    void RemoveFromCurrentErrors(uint16_t rc) override;
    // The message and the help text of a result code.
    XString GetErrorStr(uint16_t rc);
    XString GetErrorStrHelp(uint16_t rc);
    // True when a status text reports an error or a power-fail or ticket state.
    bool IsErrorStatus(const XString& status);
    // True when a field's text is a read error.
    bool IsErrorOnField(const XString& value) override;

    // Opens the confirmation box with a command over the screens.
    void OpenConfirmation(uint8_t command);

private:
    // The fields held read-only, once per hold.
    std::vector<int32_t> readOnlyHolds_;

    // RefreshCopy, and the field's widgets told whatever the read gave.
    void RefreshField(int32_t fieldNum);
    void FollowUpWrite(int32_t fieldNum);

    // ---- ports and services ----
    // The transmit enable of the port kept by SavePortParams (the device
    // object keeps the others): a new service resets it, so RestorePortParams
    // puts it back too. Empty when it could not be read.
    XString backupTxEnable_;

    // ---- tanks and inventory ----
    // The tank behind each entry of 382's list.
    std::array<uint8_t, 12> deliveryTanks_{};
    int32_t deliveryTankCount_ = 0;
    // The number of tanks, from its field object (at most 12).
    int32_t NumberOfTanks();
    // The start-error screen with a refusal's code.
    void ShowStartError(uint8_t rc);

    // ---- pick lists ----
    // The input behind each offered position of a pick list.
    struct PickListInputs {
        int32_t input[7] = {};
        int32_t count = 0;
    };
    PickListInputs waterSensorPicks_;
    PickListInputs tankLevelPicks_;
    PickListInputs wasteOilPicks_;
    // Reads an analog input's service into its field object.
    bool ReadPickService(int32_t serviceField, int32_t& service);
    void PopulateAnalogCandidates(XString* ioTable, XString* sensorTable, int32_t jobService);
    void PopulatePickList(int32_t boardField, int32_t targetField, const XString* ioTable, int32_t ioSize,
                          const XString* sensorTable, int32_t sensorSize, PickListInputs& kept);
    bool IsSensorBoardCandidate(uint8_t board, int32_t jobService);

    // ---- field sets ----
    // UpdateCustomHomeFields: false when a read that decides what is offered
    // failed (CheckCustomHomeFields then clears no slot).
    bool RebuildHomeFields();

    // ---- water-sensor shutdown state ----
    // Every input in state 1 goes to `to`.
    void MoveWaterSensorShutdownState(int32_t to);
};

// The screen number of a screen's class: -1 for a class without one.
int16_t ScreenNumberOf(Core::Group* screen);

// Hands the global object down to the bridge (gui/bridge/global_operations.h);
// once at start-up, before the GUI starts.
void InstallGlobalObject();

// The global object (the kit's auto object, made on the first call). Code
// outside this namespace names it with `using Application::global;`.
inline LRGlobal& global() { return *EwGetAutoObject<LRGlobal>(); }

}  // namespace Application
