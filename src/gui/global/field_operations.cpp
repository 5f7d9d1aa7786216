// Field reading, writing and edit rights for the screens.
//
// Numbers fall in three ranges, taken from the device object: register
// fields (0 to MaxQVRKxFields - 1) and register pseudo fields (below
// BasePsuedoFields) live in the register and cross to the field natives;
// GUI-only pseudo fields (above BasePsuedoFields) live only in their field
// objects. A native read or write runs with the poller's timer paused, so no
// poll falls between a write and the refresh of what depends on it.
#include "gui/global/lr_global.h"

#include "gui/global/global_support.h"

#include <algorithm>
#include <array>
#include <vector>

#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/field_views.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

// The read natives are told 64 bytes, while the arrays below hold 65 zeroed ones. Even a read that
// fills all 64 therefore leaves a zero behind it, and the text made from the buffer ends there.
constexpr uint16_t kReadBufferSize = 64;
// The Unicode soft hyphen, U+00AD. It is written as a number because the character cannot be seen
// in most editors.
constexpr XChar kSoftHyphen = 173;

// Says where the value of a field number is held. None stands for a number in no range: reading
// one gives an empty text with code 0, and writing one does nothing and also returns 0.
enum class Range { None, Register, GuiOnly };

// Sorts a number by the counts the device object holds at the moment of the call. With a base of
// 1000, 20 register pseudo fields and 50 GUI-only ones, 980 to 999 are Register, 1001 to 1050 are
// GuiOnly, and 1000 itself is None. GetQVRField repeats these bounds, so the two have to change
// together.
Range range_of(const DeviceClass& device, int32_t n)
{
    if (n >= 0 && n < device.MaxQVRKxFields)
        return Range::Register;
    if (n >= device.BasePsuedoFields - device.NumQVRPsuedoFields && n < device.BasePsuedoFields)
        return Range::Register;
    // The bounds are shifted by one against the range below the base: the base is left out and the
    // last number, base plus count, is included.
    if (n > device.BasePsuedoFields && n <= device.BasePsuedoFields + device.NumEWPsuedoFields)
        return Range::GuiOnly;
    return Range::None;
}

// One test serves both directions. GetSpecialCharacters puts a '%' before these characters and
// SetSpecialCharacters takes it away again, so a character added here is handled on reads and
// writes alike.
bool needs_escape(XChar c) { return c == u'%' || c == u'^' || c == u'~' || c == kSoftHyphen; }

XString return_text(const char* buffer) { return EwNewStringUtf8(buffer); }

// Packs a text and a native's code into a new answer object. Callers test ReturnCode and not the
// text, since a field that was read well may be empty too.
XPtr<QVRFields::QVRReturnInfo> return_info(const XString& text, uint16_t rc)
{
    XPtr<QVRFields::QVRReturnInfo> info = EwNewObject<QVRFields::QVRReturnInfo>();
    info->OnSetFieldValue(text);
    info->OnSetReturnCode(rc);
    return info;
}

}  // namespace

void LRGlobal::ReInit()
{
    // Before the first load has run, reads give empty texts: loading then
    // would blank every value, and the first load comes anyway.
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    // The inactive timer stands for the time before the first load, so only a running one leads to
    // a reload of the field values here.
    if (device.FieldUpdateTimerActive)
        device.ReInitialize();
    // The redraw is reached through two posted signals, this one and the one LanguageChanged posts
    // in turn. ReapplyScreenTexts thus runs after the current processing and one round later
    // still, when the option lists it relies on are filled.
    EwPostSignal(EwNewSlot(this, &LRGlobal::LanguageChanged), this);
}

void LRGlobal::LanguageChanged(XObject*) { EwPostSignal(EwNewSlot(this, &LRGlobal::ReapplyScreenTexts), this); }

void LRGlobal::ReapplyScreenTexts(XObject*)
{
    // Every widget bound to a field renders again, covered ones too: the
    // field objects' option lists have only now been refilled, after the
    // first load told the fields' observers.
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    // Goes through one array of field objects and notifies under each object's own number, which
    // is the tag the observers are attached with. The slots may be empty, hence the test.
    auto tell = [&device](const auto& slots) {
        for (const QVRFields::QVRField* field : slots)
            if (field)
                EwNotifyObjObservers(&device, uint32_t(field->FieldNum));
    };
    tell(device.QVRFields);
    tell(device.QVRPsuedoFields);
    tell(device.EWPsuedoFields);
    // The field observers have been told by now, even when there is no root. What follows concerns
    // texts that are set by the screens themselves.
    Core::Root* root = GetRootScreen();
    if (!root)
        return;
    // Goes through all the groups the root lists as modal, not just the top one, so that a covered
    // screen has its new texts when it shows again. Screens that do not implement LanguageTexts
    // are passed over.
    for (Core::Group* screen : root->ModalGroups())
        if (auto* texts = dynamic_cast<LanguageTexts*>(screen))
            texts->ReapplyTexts();
}

// ---- Field objects ----

::QVRFields::QVRField* LRGlobal::GetQVRField(int32_t fieldNum)
{
    // A number outside the ranges gives the device's ghost object and not null. Null can still
    // come from an empty slot inside a range, so callers keep their null test, but that test does
    // not tell them that a number was valid.
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    if (fieldNum >= 0 && fieldNum < device.MaxQVRKxFields)
        return device.QVRFields[size_t(fieldNum)];
    // This array runs backwards from the base: the number just below it is slot 0. With a base of
    // 1000, field 999 is slot 0 and field 997 is slot 1000 - 997 - 1 = 2.
    if (fieldNum >= device.BasePsuedoFields - device.NumQVRPsuedoFields && fieldNum < device.BasePsuedoFields)
        return device.QVRPsuedoFields[size_t(device.BasePsuedoFields - fieldNum - 1)];
    // Here the slots run forwards, and the base itself has none: base + 1 is slot 0.
    if (fieldNum > device.BasePsuedoFields && fieldNum <= device.BasePsuedoFields + device.NumEWPsuedoFields)
        return device.EWPsuedoFields[size_t(fieldNum - device.BasePsuedoFields - 1)];
    return &device.QVRF_GhostField;
}

// ---- Texts and numbers ----

int32_t LRGlobal::StringToInt32(const XString& aString)
{
    // The sum is kept unsigned so that too many digits wrap in a defined way instead of
    // overflowing a signed number. "3000000000" comes out as -1294967296, which is why callers
    // that index with the result also test for a negative one.
    uint32_t result = 0;
    // Reads leading digits only. "12.5" gives 12, and an empty text, a leading space or a minus
    // sign gives 0, so 0 may mean either a zero or no number at all.
    for (XChar c : aString) {
        if (c < u'0' || c > u'9')
            break;
        result = result * 10u + uint32_t(c - u'0');
    }
    return int32_t(result);
}

// The wrapped value converts back without loss, so the full unsigned range works here:
// "3000000000" gives 3000000000.
uint32_t LRGlobal::StringToUInt32(const XString& aString) { return uint32_t(StringToInt32(aString)); }

// The marks are escaped in the 16-bit text itself, so that every character
// the register can hold (the euro sign too) survives a read, an edit and a
// write.
XString LRGlobal::GetSpecialCharacters(const XString& text)
{
    // Turns "50%" into "50%%" and "a^b" into "a%^b". SetSpecialCharacters undoes exactly this, so
    // the two in a row give the first text back. Calling this one twice escapes the escapes as
    // well.
    XString out;
    // Room for the text without escapes; each escape adds one character, and the string grows by
    // itself if they do not fit.
    out.reserve(text.size());
    for (XChar c : text) {
        if (needs_escape(c))
            out += u'%';
        out += c;
    }
    return out;
}

XString LRGlobal::SetSpecialCharacters(const XString& text)
{
    // A '%' counts as an escape only when one of the marks follows. In "5%a" it stays, and so does
    // a '%' at the very end, where the length test also keeps the look-ahead inside the text.
    XString out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escaping '%' goes; the mark after it is taken as it is, so
        // "%%%^" gives "%^".
        if (text[i] == u'%' && i + 1 < text.size() && needs_escape(text[i + 1]))
            ++i;
        out += text[i];
    }
    return out;
}

// ---- Reading ----

XPtr<QVRFields::QVRReturnInfo> LRGlobal::GetFieldValue(int32_t fieldNum)
{
    // The plain read beneath most of the readers here. It does not touch the poller's timer, so
    // callers that need the polling held pause it themselves. A failed native read gives an empty
    // text with the native's code.
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    uint16_t rc = 0;
    XString text;
    const Range range = range_of(device, fieldNum);
    // Until the boot has completed, a register field is answered with an empty text and code 0,
    // without a call to the native. GUI-only fields do not depend on the boot and are answered at
    // any time.
    if (device.OnGetBootComplete() && range == Range::Register) {
        std::array<char, kReadBufferSize + 1> buffer{};
        rc = EWGetQVRFieldValue(uint16_t(fieldNum), buffer.data(), kReadBufferSize);
        if (rc == 0)
            text = return_text(buffer.data());
    } else if (range == Range::GuiOnly) {
        if (QVRFields::QVRField* field = GetQVRField(fieldNum))
            text = field->FieldValue;
    }
    // The text leaves with its marks escaped, and a caller that compares it or hands it on to a
    // native has to reckon with that.
    return return_info(GetSpecialCharacters(text), rc);
}

XPtr<QVRFields::QVRReturnInfo> LRGlobal::GetFieldTypeFieldValue(uint8_t fieldTypeValue, int32_t fieldNum)
{
    // Follows the same path as GetFieldValue, but passes the type value on to the native and
    // returns the text without escapes. For a GUI-only field the type value plays no part.
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    uint16_t rc = 0;
    XString text;
    const Range range = range_of(device, fieldNum);
    if (device.OnGetBootComplete() && range == Range::Register) {
        std::array<char, kReadBufferSize + 1> buffer{};
        rc = EWGetTypeQVRFieldValue(fieldTypeValue, uint16_t(fieldNum), buffer.data(), kReadBufferSize);
        if (rc == 0)
            text = return_text(buffer.data());
    } else if (range == Range::GuiOnly) {
        if (QVRFields::QVRField* field = GetQVRField(fieldNum))
            text = field->FieldValue;
    }
    return return_info(text, rc);
}

// The answer is made once, by the read that gives it: the poller's reload
// reads every field object in one pass, and a second answer made and thrown
// away for each of them was a sixth of that pass's instructions.
XPtr<QVRFields::QVRReturnInfo> LRGlobal::GetQVRFieldValue(int32_t fieldNum)
{
    // Reads with the timer paused and knows the fields that need more than a plain read.
    // GetFieldValue does not touch the timer, so one pause and one resume around the switch are
    // enough; no case may return early, or the polling would stay paused.
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    XPtr<QVRFields::QVRReturnInfo> result;
    device.PauseFieldUpdateTimer();
    switch (fieldNum) {
    case GUIF_TempCorrectedTo:
        // The empty answer is made first. Each condition below that fails simply leaves it as it
        // is, so no text is shown when the compensation is off, the net flag is 0 or a read fails.
        result = return_info(XString(), 0);
        // The volume-corrected-to text: "<label> <base temperature><sep><scale>".
        if (StringToInt32(device.QVRF_CompensationType_WM_EW.FieldValue) != 0) {
            // The gate above and this flag come from the field objects' copies, while the base
            // temperature and the type are read from the register for the text itself.
            const int32_t net = StringToInt32(device.QVRF_NetForReference_EW.FieldValue);
            XPtr<QVRFields::QVRReturnInfo> base = GetFieldValue(QVRF_BaseTemperature);
            XPtr<QVRFields::QVRReturnInfo> type = GetFieldValue(QVRF_CompensationType);
            // Picks the scale's name. The list is used for 0 to 10, so a type of 11 or more leaves
            // the answer empty.
            const int32_t k = StringToInt32(type->FieldValue);
            // A negative number (a text of ten digits wraps) names no entry.
            if (base->ReturnCode == 0 && type->ReturnCode == 0 && net != 0 && k >= 0 && k <= 10)
                result->OnSetFieldValue(EwGetVariantOfString(QVRStringsVolCorrectedTo) + base->FieldValue
                                        + EwGetVariantOfString(VolCorrectedSeparator) + CompensationTempListItems[k]);
        }
        break;
    // These six get an empty text with code 0, not an error. Which line they mean depends on the
    // index selected in the register, so code such as GetHeaderField selects the index and then
    // calls GetFieldValue directly.
    case QVRF_HeaderIX:
    case QVRF_TicketHeader:
    case QVRF_FooterIX:
    case QVRF_TicketFooter:
    case QVRF_DeliveryPromptName:
    case QVRF_EndDeliveryPromptName:
        // Indexed texts, read through their own readers.
        result = return_info(XString(), 0);
        break;
    default: result = GetFieldValue(fieldNum); break;
    }
    device.ResumeFieldUpdateTimer();
    return result;
}

// ---- Writing ----

uint8_t LRGlobal::SetQVRFieldValue(int32_t fieldNum, const XString& fieldValStrIn)
{
    // Writes a value and then brings everything that hangs on it up to date, in this order:
    // native, the field object's copy, the dependent fields, the observers. When the native
    // refuses, its code is returned before the copy is touched and nobody is notified.
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    // Editors may hand in text with escapes. They are taken out once, here, so the register and
    // the copy get the same characters.
    const XString fieldValStr =
        device.ProcessSpecialCharacters == 1 ? SetSpecialCharacters(fieldValStrIn) : fieldValStrIn;
    const Range range = range_of(device, fieldNum);
    // A GUI-only value is stored in its object and that is all: no follow-up runs and no observer
    // of the device is told from here. A caller that needs a redraw has to notify by itself.
    if (range == Range::GuiOnly) {
        if (QVRFields::QVRField* field = GetQVRField(fieldNum))
            field->OnSetFieldValue(fieldValStr);
        return 0;
    }
    if (range == Range::None)
        return 0;

    // The pause covers the native calls and the opening of a confirmation. It ends before the
    // follow-ups, which may pause and resume for themselves.
    device.PauseFieldUpdateTimer();
    uint8_t rc = 0;
    bool frequencyWarning = false;
    bool kFactorWarning = false;
    {
        const std::vector<char> buffer = Utf8Bytes(fieldValStr);
        // The output frequency is checked against the k-factor before it is written, and a check
        // that fails keeps the native write from happening.
        if (fieldNum == QVRF_PulseOutputFrequency) {
            frequencyWarning = EWCheckOutputFrequencyKFactor(QVRF_PulseOutputFrequency, buffer.data()) != 0;
            if (!frequencyWarning)
                rc = EWSetQVRFieldValue(QVRF_PulseOutputFrequency, buffer.data());
        } else {
            rc = EWSetQVRFieldValue(uint16_t(fieldNum), buffer.data());
        }
        // The k-factor goes the other way round: it is written first and checked after, so its
        // confirmation comes up with the new value already in the register.
        if (rc == 0 && fieldNum == QVRF_kFactor)
            kFactorWarning = EWCheckQVRFieldValue(QVRF_kFactor, buffer.data()) != 0;
    }
    if (kFactorWarning)
        OpenConfirmation(60);
    if (frequencyWarning)
        OpenConfirmation(59);
    device.ResumeFieldUpdateTimer();
    if (rc != 0)
        return rc;

    // The copy has to be set before FollowUpWrite, which decides by the copies and not by the
    // value passed in here.
    if (QVRFields::QVRField* field = GetQVRField(fieldNum))
        field->OnSetFieldValue(fieldValStr);
    // Runs before the observers are told, so a view that redraws on this field finds the dependent
    // copies already refreshed. It may call SetQVRFieldValue for another field; the fields it
    // writes have no case of their own there, which ends the recursion.
    FollowUpWrite(fieldNum);
    EwNotifyObjObservers(&device, uint32_t(fieldNum));
    return 0;
}

void LRGlobal::OpenConfirmation(uint8_t command)
{
    // The command number is set on the screen before it is loaded, so the screen knows what it
    // asks from its first showing.
    XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::ConfirmationScreen);
    if (auto* message = EwCastObject<CommandScreen>(screen))
        message->OnSetCommand(command);
    (void)LoadNewScreen(GetRootScreen(), screen.get());
}

// The selections are the natives' own writes: an element selected for a
// moment and given back changes no field object's copy and tells nobody, so
// that a row drawn through it is not drawn again for it.
uint16_t LRGlobal::ReadAt(int32_t indexField, const XString& index, std::span<const int32_t> fields,
                          std::span<XPtr<QVRFields::QVRReturnInfo>> values)
{
    // Selects an element, reads the fields through it and gives the old selection back. With
    // element 2 selected and 5 asked for, it writes 5, reads, and writes 2. With 5 selected
    // already it only reads. The return value is the code of the selection; each read keeps its
    // own code in its answer.
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    // A register index goes straight to the native, past the follow-ups and notifications of
    // SetQVRFieldValue. A GUI-only index can use that method, since it does no more than store the
    // value for that range.
    auto select = [&](const XString& element) {
        return range_of(device, indexField) == Range::Register
            ? uint16_t(EWSetQVRFieldValue(uint16_t(indexField), Utf8Bytes(element).data()))
            : uint16_t(SetQVRFieldValue(indexField, element));
    };
    // Before the boot display has ended the register is read as empty: no
    // element is selected for that.
    if (range_of(device, indexField) == Range::Register && !device.OnGetBootComplete()) {
        // Both loops stop at the shorter of the two spans. Answers beyond the number of fields are
        // left as the caller passed them.
        for (size_t i = 0; i < fields.size() && i < values.size(); ++i)
            values[i] = GetFieldValue(fields[i]);
        return 0;
    }
    PausedPolling paused;
    // What the register has selected now; when it cannot say, the element is
    // selected all the same (as a page's reader would), and left selected.
    XPtr<QVRFields::QVRReturnInfo> before = GetFieldValue(indexField);
    const bool known = before->ReturnCode == 0;
    // An element that is already selected is not written again, and then there is nothing to give
    // back either.
    const bool moves = !known || EwCompString(before->FieldValue, index) != 0;
    const uint16_t rc = moves ? select(index) : 0;
    // When the selection fails, no field is read, because it would come from the element selected
    // before. Each answer then carries the selection's code with an empty text.
    for (size_t i = 0; i < fields.size() && i < values.size(); ++i)
        values[i] = rc == 0 ? GetFieldValue(fields[i]) : return_info(XString(), rc);
    // Gives the selection back only if it was changed here and the old one is known. The code of
    // this write is dropped, as the values have been read by then.
    if (rc == 0 && moves && known)
        (void)select(before->FieldValue);
    return rc;
}

XPtr<QVRFields::QVRReturnInfo> LRGlobal::ReadAt(int32_t indexField, const XString& index, int32_t fieldNum)
{
    // The form for a single field. Each path of the other ReadAt fills the one answer, so the
    // result is not null, and its ReturnCode covers a failed selection as well as a failed read.
    const int32_t fields[] = {fieldNum};
    XPtr<QVRFields::QVRReturnInfo> values[1];
    (void)ReadAt(indexField, index, fields, values);
    return values[0];
}

XString LRGlobal::TextAt(int32_t indexField, const XString& index, int32_t fieldNum)
{
    // For callers that show a text and have no use for the code: a failure and an empty value look
    // the same here.
    XPtr<QVRFields::QVRReturnInfo> read = ReadAt(indexField, index, fieldNum);
    return read->ReturnCode == 0 ? read->FieldValue : XString();
}

uint16_t LRGlobal::RefreshCopy(int32_t fieldNum)
{
    // Takes a fresh value into the field object without telling anyone. After a failed read the
    // copy keeps its last value, and the code lets the caller see that.
    XPtr<QVRFields::QVRReturnInfo> read = GetQVRFieldValue(fieldNum);
    if (read->ReturnCode == 0)
        if (QVRFields::QVRField* field = GetQVRField(fieldNum))
            field->OnSetFieldValue(read->FieldValue);
    return read->ReturnCode;
}

void LRGlobal::RefreshField(int32_t fieldNum)
{
    (void)RefreshCopy(fieldNum);
    // The observers are told even when the read failed; they then draw the copy's last value
    // again.
    EwNotifyObjObservers(EwGetAutoObject<DeviceClass>(), uint32_t(fieldNum));
}

void LRGlobal::FollowUpWrite(int32_t fieldNum)
{
    // What has to change along with a field just written. It reads the written value from the
    // field object, so it must run after the copy is set.
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    auto value_of = [&](int32_t n) {
        QVRFields::QVRField* field = GetQVRField(n);
        return field ? StringToInt32(field->FieldValue) : 0;
    };
    switch (fieldNum) {
    case QVRF_ProductNumber: UpdateProduct(); break;
    // The smart preset and the four presets refresh one another. RefreshField reads and notifies
    // but does not write, so it does not come back here and the two cases cannot chase each other.
    case QVRF_SmartPreset:
        for (int32_t n : {QVRF_MassPreset, QVRF_GrossPreset, QVRF_NetPreset, QVRF_PricePreset})
            RefreshField(n);
        break;
    case QVRF_GrossPreset:
    case QVRF_NetPreset:
    case QVRF_PricePreset:
    case QVRF_MassPreset: RefreshField(QVRF_SmartPreset); break;
    // The observers of the flow rate are told because its list row is composed with the error, see
    // ComposeLinearization and RowCompanions in the field table.
    case QVRF_LinearizationError: EwNotifyObjObservers(&device, QVRF_LinearizationFlowRate); break;
    // A new unit leaves the number itself alone, so it is enough to tell the observers of the
    // values shown in it; nothing is read again here. The density unit below works the same way
    // for two fields.
    case QVRF_WeightUOM: EwNotifyObjObservers(&device, QVRF_Mass); break;
    case QVRF_DensityUOM:
        EwNotifyObjObservers(&device, QVRF_Density);
        EwNotifyObjObservers(&device, QVRF_DensityOffset);
        break;
    case QVRF_Language: EwSetLanguage(KitLanguageOf(value_of(QVRF_Language))); break;
    // The value decides who fills in the address. 0 turns the address updates on and puts the
    // dynamic text in its place, 1 turns them off and writes the access point text, and 2 turns
    // them off and keeps the address that is there.
    case 350:
        switch (value_of(350)) {
        case 0:
            device.OnSetUpdateWiFiIPAddress(true);
            (void)SetQVRFieldValue(QVRF_NetworkIPAddress, EwGetVariantOfString(NetworkAddressDynamic));
            break;
        case 1:
            device.OnSetUpdateWiFiIPAddress(false);
            (void)SetQVRFieldValue(QVRF_NetworkIPAddress, EwGetVariantOfString(NetworkAddressAccessPoint));
            break;
        case 2: device.OnSetUpdateWiFiIPAddress(false); break;
        default: break;
        }
        break;
    case 434:
        switch (value_of(434)) {
        case 0:
            device.OnSetUpdateEthernetIPAddress(true);
            (void)SetQVRFieldValue(QVRF_EthernetIPAddress, EwGetVariantOfString(NetworkAddressDynamic));
            break;
        case 1:
            device.OnSetUpdateEthernetIPAddress(false);
            (void)SetQVRFieldValue(QVRF_EthernetIPAddress, EwGetVariantOfString(NetworkAddressAccessPoint));
            break;
        default: break;
        }
        break;
    // A count above 0 marks the boards as present, and 0 clears the mark.
    case QVRF_NumSDXBoards: {
        const int32_t n = value_of(QVRF_NumSDXBoards);
        if (n > 0) {
            device.OnSetSondrixBoardsPresent(true);
            // The search gives the index of a board, and an index below the count stands for a
            // board that is there: with 2 boards, 0 or 1 starts the update and 2 does not. The
            // progress flag is set before the confirmation opens.
            if (device.FindFirstKD7011BoardToFlash() < n) {
                device.OnSetSoftwareUpdateInProgress(true);
                OpenConfirmation(55);
            }
        } else {
            device.OnSetSondrixBoardsPresent(false);
        }
        break;
    }
    // The two tank sensor services name their port by themselves, prefix plus a water or level
    // word. Any other service leaves the name as it was.
    case QVRF_AnalogPortService: {
        const int32_t service = value_of(QVRF_AnalogPortService);
        if (service == WaterSensorService || service == TankInventoryService)
            (void)SetQVRFieldValue(
                QVRF_AnalogPortName,
                EwGetVariantOfString(IOPortNamePrefix)
                    + QVRStrings::StorableText(service == WaterSensorService ? QVRStringsWater : QVRStringsLevel));
        break;
    }
    // As above, with the port's number in the middle: the selected input plus 11, so input 2 gives
    // 13 between the prefix and the word.
    case QVRF_SDXAnalogPortService: {
        const int32_t service = value_of(QVRF_SDXAnalogPortService);
        if (service == WaterSensorService || service == TankInventoryService)
            (void)SetQVRFieldValue(
                QVRF_SDXAnalogPortName,
                EwGetVariantOfString(SDXPortNamePrefix)
                    + EwNewStringInt(StringToInt32(device.CurrentSDXAnalogInput) + 11)
                    + QVRStrings::StorableText(service == WaterSensorService ? QVRStringsWater : QVRStringsLevel));
        break;
    }
    case QVRF_ServiceActivated:
        // An activation of 0 means Yes, so 1 is the service being switched off. The sensor
        // selection that belongs to it then falls back to the default text; a service without a
        // selection gets -1 and is skipped.
        if (value_of(QVRF_ServiceActivated) == 1) {
            const int32_t service = StringToInt32(device.CurrentService);
            const int32_t selection = service == WaterSensorService ? GUIF_WaterLevelSensorSelection
                : service == TankInventoryService                   ? GUIF_TankLevelSensorSelection
                : service == RecoveryService                        ? GUIF_WasteOilInterlockIX
                                                                    : -1;
            if (QVRFields::QVRField* field = selection > 0 ? GetQVRField(selection) : nullptr)
                field->OnSetFieldValue(EwGetVariantOfString(DefaultValueText));
        }
        break;
    default: break;
    }
}

// ---- Edit rights ----

bool LRGlobal::IsFieldLegallyRelevant(int32_t FieldNum)
{
    QVRFields::QVRField* field = GetQVRField(FieldNum);
    // The three security classes that count as legally relevant. The user's own level plays no
    // part in this answer.
    return field && (field->FieldSecurity == 9 || field->FieldSecurity == 3 || field->FieldSecurity == 4);
}

// Holds are counted by repetition: a field held twice stands in the list twice.
void LRGlobal::HoldReadOnly(int32_t FieldNum) { readOnlyHolds_.push_back(FieldNum); }

void LRGlobal::ReleaseReadOnly(int32_t FieldNum)
{
    // Takes out a single entry, so a field held by two screens stays read-only until both have
    // released it. Releasing a field that is not held does nothing.
    if (auto it = std::find(readOnlyHolds_.begin(), readOnlyHolds_.end(), FieldNum); it != readOnlyHolds_.end())
        readOnlyHolds_.erase(it);
}

bool LRGlobal::IsHeldReadOnly(int32_t FieldNum) const
{
    return std::find(readOnlyHolds_.begin(), readOnlyHolds_.end(), FieldNum) != readOnlyHolds_.end();
}

bool LRGlobal::IsFieldEditable(int32_t FieldNum)
{
    // Decides by the user's level, the field's security class and the state of other fields. A
    // held field is refused first, which goes before each special case below, even those that
    // answer true.
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    const int8_t level = device.SystemSecurity;
    QVRFields::QVRField* field = FieldNum >= 0 ? GetQVRField(FieldNum) : nullptr;
    if (!field || IsHeldReadOnly(FieldNum))
        return false;
    // Reads the copies and not the register, so a rule is as fresh as the last load or poll. Where
    // that will not do, the case reads the register itself.
    auto value_of = [&](int32_t n) {
        QVRFields::QVRField* other = GetQVRField(n);
        return other ? StringToInt32(other->FieldValue) : 0;
    };
    // The common rule, which most special cases narrow further. Class 8 is open at any level and
    // skips the remaining tests; otherwise the level must reach the class, and a field that reads
    // as not applicable is closed.
    auto base_rule = [&] {
        if (field->FieldSecurity == 8)
            return true;
        return level >= field->FieldSecurity && FieldNum != QVRF_R100_0
            && EwCompString(field->FieldValue, EwGetVariantOfString(QVRStringsNotApplicable)) != 0
            && !(FieldNum == QVRF_CompensationParam && value_of(QVRF_CompensationType) == 9);
    };
    switch (FieldNum) {
    // In the fields that allow presets 0 is the yes, so the preset can be edited when the field
    // reads 0.
    case QVRF_GrossPreset: return value_of(QVRF_GrossPresetsAllowed) == 0 && base_rule();
    case QVRF_NetPreset: {
        // The compensation type is read anew before the rule uses it. If the read fails, the copy
        // stays and the rule goes by the last known type.
        XPtr<QVRFields::QVRReturnInfo> type = GetQVRFieldValue(QVRF_CompensationType);
        if (type->ReturnCode == 0)
            device.QVRF_CompensationType_WM_EW.OnSetFieldValue(type->FieldValue);
        return value_of(QVRF_NetPresetsAllowed) == 0 && value_of(QVRF_CompensationType) != 0 && base_rule();
    }
    case QVRF_MassPreset: {
        if (value_of(QVRF_WeightPresetsAllowed) != 0)
            return false;
        // A mass preset needs a density other than zero. The fallback of -1 keeps a text that is
        // no number from passing for zero, and a failed read does not close the field either.
        XPtr<QVRFields::QVRReturnInfo> density = GetQVRFieldValue(QVRF_Density);
        if (density->ReturnCode == 0 && EwStringParseFloat(density->FieldValue, -1.0f) == 0.0f)
            return false;
        return base_rule();
    }
    case QVRF_PricePreset: return value_of(QVRF_PricePresetsAllowed) == 0 && base_rule();
    case QVRF_PresetRequired:
        // With all four kinds of preset disallowed there is nothing left to require. One that is
        // still allowed is enough to bring the common rule into play.
        return !(value_of(QVRF_GrossPresetsAllowed) == 1 && value_of(QVRF_NetPresetsAllowed) == 1
                 && value_of(QVRF_WeightPresetsAllowed) == 1 && value_of(QVRF_PricePresetsAllowed) == 1)
            && base_rule();
    case QVRF_ProfileHomeField:
    case QVRF_ProfileSetupField: {
        // Whether a profile can be edited depends on the profile selected now, so the flag is read
        // from the register, and a failed read closes the field. The security test is repeated
        // without the common rule's not-applicable test.
        XPtr<QVRFields::QVRReturnInfo> editable = GetQVRFieldValue(QVRF_ProfileEditable);
        return editable->ReturnCode == 0 && StringToInt32(editable->FieldValue) == 0
            && (field->FieldSecurity == 8 || level >= field->FieldSecurity);
    }
    case GUIF_PsuedoServices:
    case GUIF_PsuedoWifiServices:
    case GUIF_PsuedoBluetoothServices:
    case GUIF_PsuedoAnalogTrigger:
    case GUIF_PsuedoSDXAnalogTrigger:
    case GUIF_PsuedoEthernetServices:
    // The level must be exactly 3 here; unlike in the common rule, a higher one does not pass.
    case GUIF_PsuedoInventoryTrigger: return level == 3;
    case QVRF_NetworkIPAddress: return value_of(QVRF_NetworkOperationMode) == 2;
    case QVRF_EthernetIPAddress: return value_of(QVRF_EthernetOperationMode) == 1;
    case GUIF_PsuedoFactoryWMFields: return (device.DeliveryStatus & REG_CALIBRATION_MODE) != 0;
    case GUIF_PsuedoUnlockedFields: return level > 1;
    case GUIF_TankSelection: return value_of(QVRF_NumberOfTanks) != 0;
    // Tests a bit and not a threshold: levels 2 and 3 have it, levels 1 and 4 do not.
    case QVRF_MaintenanceKey: return (level & 2) != 0;
    case QVRF_EnableLowPowerMode: return true;
    default: return base_rule();
    }
}

// ---- Editors ----

bool LRGlobal::OpenEditDialog(Core::Root* root, int32_t FieldNum, int32_t UnitOfMeasure, const XString& extraInfo)
{
    // Picks the editor for a field, binds it and loads it. Each path returns true, also those that
    // open nothing, so the result does not say whether an editor came up.
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    if (FieldNum > device.BasePsuedoFields + device.NumEWPsuedoFields)
        return true;
    QVRFields::QVRField* field = GetQVRField(FieldNum);
    if (!field)
        return true;
    // An editor of the screen table bound to the field object of n.
    auto bound = [&](int16_t screenNumber, int32_t n) {
        XPtr<Core::Group> editor = ScreenTable::New(screenNumber);
        if (auto* view = EwCastObject<FieldEditorView>(editor))
            view->OnSetQVRField(GetQVRField(n));
        return editor;
    };
    // Fields that need a certain list screen, or whose editor works on another field than the one
    // touched. A trigger row, for example, opens the list of the field that activates the trigger.
    switch (FieldNum) {
    case GUIF_ProductNumType:
        (void)LoadNewScreen(root, bound(ScreenNo::FieldMediumListScreen, GUIF_PsuedoProdNum).get());
        return true;
    case QVRF_TankProduct:
        (void)LoadNewScreen(root, bound(ScreenNo::FieldMediumListScreen, QVRF_TankProduct).get());
        return true;
    case QVRF_AffectOfQVRHost:
    case QVRF_Profile:
    case GUIF_PsuedoAnalogServiceType:
    case GUIF_PsuedoSDXAnalogServiceType:
        (void)LoadNewScreen(root, bound(ScreenNo::FieldLongListScreen, FieldNum).get());
        return true;
    case GUIF_MeterNumName:
        (void)LoadNewScreen(root, bound(ScreenNo::FieldEditScreen, device.QVRF_ActiveIOBoard_EW.FieldNum).get());
        return true;
    case QVRF_DeliveryTank:
        (void)LoadNewScreen(root, bound(ScreenNo::FieldListScreen, QVRF_DeliveryTank).get());
        return true;
    case GUIF_PsuedoAnalogTrigger:
        (void)LoadNewScreen(root, bound(ScreenNo::FieldListScreen, QVRF_AnalogTriggerActivate).get());
        return true;
    case GUIF_PsuedoSDXAnalogTrigger:
        (void)LoadNewScreen(root, bound(ScreenNo::FieldListScreen, QVRF_SDXAnalogTriggerActivate).get());
        return true;
    case GUIF_PsuedoInventoryTrigger:
        (void)LoadNewScreen(root, bound(ScreenNo::FieldListScreen, QVRF_InventoryTriggerActivate).get());
        return true;
    default: break;
    }
    if (FieldNum == QVRF_DisplayedSaleNumber)
        EwNotifyObjObservers(&device, QVRF_DisplayedSaleNumber);
    // Field types 50 to 79 are choices from a list, and a few further fields are edited as lists
    // whatever their type says.
    const bool list = (field->FieldType >= 50 && field->FieldType <= 79) || FieldNum == QVRF_SplitScreenDataDisplay
        || FieldNum == GUIF_PsuedoServices || FieldNum == GUIF_PsuedoWifiServices
        || FieldNum == GUIF_PsuedoBluetoothServices || FieldNum == GUIF_PsuedoAnalogServiceType
        || FieldNum == GUIF_PsuedoAnalogTrigger || FieldNum == GUIF_PsuedoSDXAnalogServiceType
        || FieldNum == GUIF_PsuedoSDXAnalogTrigger || FieldNum == GUIF_PsuedoEthernetServices
        || FieldNum == GUIF_PsuedoInventoryTrigger;
    if (list) {
        // Changing the decimals or the monetary precision asks first; its Yes
        // opens the list.
        if (FieldNum == QVRF_DecimalDigits || FieldNum == QVRF_MonetaryDecimals)
            OpenConfirmation(FieldNum == QVRF_DecimalDigits ? 50 : 51);
        else
            (void)LoadNewScreen(root, bound(ScreenNo::FieldListScreen, FieldNum).get());
        return true;
    }
    XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::FieldEditScreen);
    if (auto* editor = EwCastObject<FieldEditorView>(screen)) {
        // Info text and unit go in before the field, so both are in place by the time
        // OnSetQVRField runs. A unit of -1 means none.
        if (!extraInfo.empty())
            editor->OnSetInfoToShow(extraInfo);
        if (UnitOfMeasure != -1)
            if (QVRFields::QVRField* unit = GetQVRField(UnitOfMeasure))
                editor->OnSetUnitOfMeasureField(unit->FieldNum);
        editor->OnSetQVRField(field);
    }
    (void)LoadNewScreen(root, screen.get());
    return true;
}

// ---- Indexed reads and writes ----

XPtr<QVRFields::QVRReturnInfo> LRGlobal::GetLinearField(const XString& linearPoint, int32_t fieldNum)
{
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    // Selects a linearization point and reads a field at it. Unlike ReadAt, it goes through
    // SetQVRFieldValue, so the copy and the observers of the point change too, and the point stays
    // selected afterwards.
    device.PauseFieldUpdateTimer();
    XPtr<QVRFields::QVRReturnInfo> result;
    const uint8_t rc = SetQVRFieldValue(QVRF_LinearPoint, linearPoint);
    // The write resumed the timer; this run keeps it paused to its end.
    device.PauseFieldUpdateTimer();
    // A refused point gives the write's code with an empty text, so a value of the point selected
    // before is not taken for the new one.
    result = rc != 0 ? return_info(XString(), rc) : GetFieldValue(fieldNum);
    device.ResumeFieldUpdateTimer();
    return result;
}

uint16_t LRGlobal::SetLinearField(const XString& linearPoint, int32_t fieldNum, const XString& fieldValue)
{
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    device.PauseFieldUpdateTimer();
    // The value is written only if the point was accepted; otherwise it would land on the point
    // selected before. The code returned is that of the step that failed, or 0.
    uint16_t rc = SetQVRFieldValue(QVRF_LinearPoint, linearPoint);
    if (rc == 0)
        rc = SetQVRFieldValue(fieldNum, fieldValue);
    device.ResumeFieldUpdateTimer();
    return rc;
}

uint8_t LRGlobal::SetProductField(uint8_t ProdNum)
{
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    device.PauseFieldUpdateTimer();
    // Changes the register's current product and nothing else: no copy is refreshed and no
    // observer told from here.
    const uint8_t rc = EWSetCurrentProduct(ProdNum);
    device.ResumeFieldUpdateTimer();
    return rc;
}

XPtr<QVRFields::QVRReturnInfo> LRGlobal::GetProductField(const XString& prodNumStr, int32_t fieldNum)
{
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    device.PauseFieldUpdateTimer();
    // Makes the product the current one and leaves it so. The number is cut to 8 bits, so "256"
    // would select product 0.
    const uint8_t rc = SetProductField(uint8_t(StringToInt32(prodNumStr)));
    // SetProductField has resumed the timer, and pauses do not add up, so it has to be paused
    // again before the read.
    device.PauseFieldUpdateTimer();
    XPtr<QVRFields::QVRReturnInfo> result = rc != 0 ? return_info(XString(), rc) : GetFieldValue(fieldNum);
    device.ResumeFieldUpdateTimer();
    return result;
}

XPtr<QVRFields::QVRReturnInfo> LRGlobal::PeekProductField(const XString& prodNumStr, int32_t fieldNum)
{
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    // Only a register field belongs to a product.
    if (!device.OnGetBootComplete() || range_of(device, fieldNum) != Range::Register)
        return GetFieldValue(fieldNum);
    device.PauseFieldUpdateTimer();
    // Passes the product number along with the field to one native call, with no SetProductField
    // before it as in GetProductField.
    std::array<char, kReadBufferSize + 1> buffer{};
    const uint8_t rc =
        EWGetProductFieldValue(uint8_t(StringToInt32(prodNumStr)), uint16_t(fieldNum), buffer.data(), kReadBufferSize);
    device.ResumeFieldUpdateTimer();
    // Escapes the text just as GetFieldValue does, so both ways of reading give the same form. On
    // failure the text is empty and the code tells why.
    return return_info(rc == 0 ? GetSpecialCharacters(return_text(buffer.data())) : XString(), rc);
}

XString LRGlobal::GetHeaderField(uint8_t headerNum)
{
    DeviceClass& device = *EwGetAutoObject<DeviceClass>();
    device.PauseFieldUpdateTimer();
    XString text;
    // Selects the line by its index and reads it with GetFieldValue, because GetQVRFieldValue
    // answers this field with an empty text. A failure at either step gives an empty text, and the
    // index stays where it was put.
    if (SetQVRFieldValue(QVRF_HeaderIX, EwNewStringUInt(headerNum)) == 0) {
        device.PauseFieldUpdateTimer();
        XPtr<QVRFields::QVRReturnInfo> line = GetFieldValue(QVRF_TicketHeader);
        if (line->ReturnCode == 0)
            text = line->FieldValue;
    }
    device.ResumeFieldUpdateTimer();
    return text;
}

int32_t LRGlobal::FindListArrayIndex(int32_t fieldNum, const XString& str)
{
    // Gives the position of the first option equal to the text. 300 means not found, one past the
    // last position searched, so callers must test for it before they use the result as an index.
    QVRFields::QVRField* field = GetQVRField(fieldNum);
    if (!field)
        return 300;
    for (int32_t i = 0; i < 300; ++i)
        if (EwCompString(field->ListItems[i], str) == 0)
            return i;
    return 300;
}

bool LRGlobal::GetWithAdditiveFlag() { return EW_IsWithAdditiveSet(); }

}  // namespace Application
