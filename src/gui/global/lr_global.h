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

#include "gui/bridge/global_operations.h"
#include "gui/kit/kit.h"

namespace QVRFields {
class QVRField;
class QVRReturnInfo;
}  // namespace QVRFields

namespace Application {

class LRGlobal : public GlobalOperations {
public:
    // After a language change, once the tables hold the new language: the
    // device object's first load runs again.
    void ReInit() override;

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
    // A field's default (1), minimum (2) or maximum (3) as text.
    XPtr<QVRFields::QVRReturnInfo> GetFieldTypeFieldValue(uint8_t fieldTypeValue, int32_t fieldNum) override;
    // Writes a field from text: the native's code, or 0. On success the field
    // object keeps the text, the fields that depend on it are refreshed and
    // its widgets are told.
    uint8_t SetQVRFieldValue(int32_t fieldNum, const XString& fieldValStr) override;
    bool IsFieldEditable(int32_t FieldNum);
    bool IsFieldLegallyRelevant(int32_t FieldNum);
    // Opens the editor of a field; always true.
    bool OpenEditDialog(Core::Root* root, int32_t FieldNum, int32_t UnitOfMeasure, const XString& extraInfo) override;
    XPtr<QVRFields::QVRReturnInfo> GetLinearField(const XString& linearPoint, int32_t fieldNum);
    uint16_t SetLinearField(const XString& linearPoint, int32_t fieldNum, const XString& fieldValue);
    XPtr<QVRFields::QVRReturnInfo> GetProductField(const XString& prodNumStr, int32_t fieldNum);
    uint8_t SetProductField(uint8_t ProdNum);
    // Header line headerNum; an empty text when it cannot be read.
    XString GetHeaderField(uint8_t headerNum);
    // The index of a text in a field's option list; 300 when it is absent.
    int32_t FindListArrayIndex(int32_t fieldNum, const XString& str);
    bool GetWithAdditiveFlag();

    // The leading decimal digits of a text (no sign; modulo 2^32).
    int32_t StringToInt32(const XString& aString) override;
    uint32_t StringToUInt32(const XString& aString) override;
    // A field text for the text editor: 8-bit characters, with '%' before
    // every '%', '^', '~' and soft hyphen. SetSpecialCharacters undoes it.
    XString GetSpecialCharacters(const XString& text);
    XString SetSpecialCharacters(const XString& text);

    // ---- Operations of the screens' own modules ----

    // Re-reads every product-dependent field.
    void UpdateProduct() override;
    // Refresh the drive, memory and log-folder sizes shown.
    void UpdateDiskValues() override;
    void UpdateDirectorySizes() override;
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

    // ---- The status icons of the screens' title bars ----

    // The printer icon for the printer's state (null for none); opens the
    // print-progress dialog when the printer asks for a pause.
    Resources::Bitmap* ProcessPrinterStatus(Core::Root* root);
    // True when an Ethernet port has a service assigned.
    bool IsEthernetSetup();
    // Selects the service of an index (decimal text) and reads its name, type
    // and activation into their field objects.
    void ReadServiceParams(const XString& serviceIndex);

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

private:
    void OpenConfirmation(uint8_t command);
    // Reads a field into its object and tells its widgets.
    void RefreshField(int32_t fieldNum);
    void FollowUpWrite(int32_t fieldNum);
};

// The screen number of a screen's class: -1 for a class without one.
int16_t ScreenNumberOf(Core::Group* screen);

// Hands the global object down to the bridge (gui/bridge/global_operations.h);
// once at start-up, before the GUI starts.
void InstallGlobalObject();

}  // namespace Application
