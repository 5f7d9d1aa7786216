// The field object and its companion records. Text setters keep the stored
// text when the new one is equal, so a widget comparing references sees no
// change; value setters likewise store only a different value.
#include "gui/bridge/qvr_field.h"

#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/option_rules.h"
#include "gui/texts/texts.h"

namespace QVRFields {

namespace {

// T is deduced from both arguments, so member and value must have the same type and nothing is
// converted on the way. For a float, NaN differs from itself and is stored each time.
template <class T>
void storeIfDifferent(T& member, const T& value)
{
    if (!(member == value))
        member = value;
}

// EwCompString gives 0 for equal texts, and then member is not written at all, which keeps its
// reference as it was.
void storeText(XString& member, const XString& value)
{
    if (EwCompString(member, value) != 0)
        member = EwShareString(value);
}

// operator[] returns a reference, so its answer for a missing text must be an object that outlives
// the call.
const XString kEmpty;

}  // namespace

// ---- Option texts ----

const XString& OptionTexts::operator[](int32_t index) const
{
    // The array does not exist until the first Set, so reading an untouched list gives the empty
    // text, as does an index outside 0 to Capacity - 1.
    if (!items_ || index < 0 || index >= Capacity)
        return kEmpty;
    return (*items_)[size_t(index)];
}

void OptionTexts::Set(int32_t index, const XString& text)
{
    // A write out of range is dropped before the array is made, so it costs no memory.
    if (index < 0 || index >= Capacity)
        return;
    // All Capacity slots are made at once, and only for an object that stores a text; fields
    // without option lists do without the array.
    if (!items_)
        items_ = std::make_unique<std::array<XString, Capacity>>();
    (*items_)[size_t(index)] = text;
}

void OptionTexts::Swap(int32_t a, int32_t b)
{
    // Without an array all texts are empty and there is nothing to exchange. If either index is
    // out of range, neither text moves.
    if (!items_ || a < 0 || b < 0 || a >= Capacity || b >= Capacity)
        return;
    (*items_)[size_t(a)].swap((*items_)[size_t(b)]);
}

// ---- Keys and passwords ----

bool IsSecretField(int32_t fieldNum)
{
    // Field numbers of both sets, QVRF_ and GUIF_, are listed here. A number not listed counts as
    // not secret, so a new key or password field must be added.
    switch (fieldNum) {
    case QVRF_UserKey:
    case QVRF_FactoryKey:
    case QVRF_UserSetKey:
    case QVRF_MaintenanceKey:
    case QVRF_NetworkPassword:
    case QVRF_FTPPassword:
    case GUIF_UserKeyPassword:
    case GUIF_WirelessPassword:
    case GUIF_MaintenanceKeyPassword: return true;
    default: return false;
    }
}

// Gives one star for each character unit, so the mask is as long as the value: six units give six
// stars, and an empty value stays empty.
XString MaskedSecret(const XString& value) { return XString(value.size(), u'*'); }

// ---- Field object ----

QVRField::QVRField()
    : FieldLabel(EwLoadString(QVRStringsFieldPlaceholder))
    , FieldDescription(EwLoadString(QVRStringsFieldPlaceholder))
{ }

QVRField::~QVRField() = default;

void QVRField::__ReInit() { ReInit(); }

// The slot is posted and not called, so the lists are refilled later and not inside this call.
void QVRField::ReInit() { EwPostSignal(EwNewSlot(this, &QVRField::ReInitSlot), this); }

// Sets the number the field already has, only to run its option rule again and refill the lists
// from the current tables.
void QVRField::ReInitSlot(XObject*) { OnSetFieldNum(FieldNum); }

void QVRField::OnSetFieldValue(const XString& value) { storeText(FieldValue, value); }
void QVRField::OnSetFieldLabel(const XString& value) { storeText(FieldLabel, value); }
void QVRField::OnSetFieldDescription(const XString& value) { storeText(FieldDescription, value); }
void QVRField::OnSetEditLabel(const XString& value) { storeText(EditLabel, value); }
void QVRField::OnSetDefaultValue(const XString& value) { storeText(DefaultValue, value); }
void QVRField::OnSetShortFieldLabel(const XString& value) { storeText(ShortFieldLabel, value); }
void QVRField::OnSetFieldType(uint8_t value) { storeIfDifferent(FieldType, value); }
void QVRField::OnSetFieldWidth(uint8_t value) { storeIfDifferent(FieldWidth, value); }
void QVRField::OnSetFieldSecurity(int8_t value) { storeIfDifferent(FieldSecurity, value); }
void QVRField::OnSetIsLegallyRelevant(bool value) { storeIfDifferent(IsLegallyRelevant, value); }
void QVRField::OnSetIsLive(bool value) { storeIfDifferent(IsLive, value); }
void QVRField::OnSetIsActive(bool value) { storeIfDifferent(IsActive, value); }
void QVRField::OnSetSkipErrorFlag(bool value) { storeIfDifferent(SkipErrorFlag, value); }

// Unlike the other setters, this one has no test for an equal value: ReInitSlot passes the
// unchanged number and relies on the rule being applied again. FieldNum must be stored first
// because ApplyOptionRule reads it from the object.
void QVRField::OnSetFieldNum(int32_t value)
{
    FieldNum = value;
    ApplyOptionRule(*this);
}

// ---- Companions ----

void QVRReturnInfo::OnSetFieldValue(const XString& value) { storeText(FieldValue, value); }
void QVRReturnInfo::OnSetReturnCode(uint16_t value) { storeIfDifferent(ReturnCode, value); }

void WirelessNetwork::OnSetAddress(const XString& value) { storeText(Address, value); }
void WirelessNetwork::OnSetName(const XString& value) { storeText(Name, value); }
void WirelessNetwork::OnSetPort(const XString& value) { storeText(Port, value); }
void WirelessNetwork::OnSetPassword(const XString& value) { storeText(Password, value); }
void WirelessNetwork::OnSetIPAddress(const XString& value) { storeText(IPAddress, value); }
void WirelessNetwork::OnSetStatus(uint32_t value) { storeIfDifferent(Status, value); }
void WirelessNetwork::OnSetType(uint32_t value) { storeIfDifferent(Type, value); }
void WirelessNetwork::OnSetIndex(uint32_t value) { storeIfDifferent(Index, value); }
void WirelessNetwork::OnSetRSSI(float value) { storeIfDifferent(RSSI, value); }
void WirelessNetwork::OnSetrc(uint8_t value) { storeIfDifferent(rc, value); }

// Levels and percentages are kept as texts too, so the comparison is by text: "50" and "50.0"
// count as different.
void Tank::OnSetMaxCapacity(const XString& value) { storeText(MaxCapacity, value); }
void Tank::OnSetCurrentInventoryLevel(const XString& value) { storeText(CurrentInventoryLevel, value); }
void Tank::OnSetProduct(const XString& value) { storeText(Product, value); }
void Tank::OnSetInputMethod(const XString& value) { storeText(InputMethod, value); }
void Tank::OnSetDataPresentation(const XString& value) { storeText(DataPresentation, value); }
void Tank::OnSetCurrentPercentFull(const XString& value) { storeText(CurrentPercentFull, value); }
void Tank::OnSetSensor(const XString& value) { storeText(Sensor, value); }
void Tank::OnSetName(const XString& value) { storeText(Name, value); }
void Tank::OnSetHighLevelSensor(const XString& value) { storeText(HighLevelSensor, value); }
void Tank::OnSetProductName(const XString& value) { storeText(ProductName, value); }
void Tank::OnSetStatus(const XString& value) { storeText(Status, value); }
void Tank::OnSetBoard(const XString& value) { storeText(Board, value); }

// ---- File-name list ----

void FileRecordsList::ClearList()
{
    // The three members must be reset together: AddRecord tells an empty list by firstRecord,
    // while GetRecord goes by NoOfItems.
    firstRecord = nullptr;
    lastRecord = nullptr;
    NoOfItems = 0;
}

void FileRecordsList::AddRecord(const XString& fileName)
{
    XPtr<FileRecord> record = EwNewObject<FileRecord>();
    record->FileName = EwShareString(fileName);
    if (!firstRecord) {
        firstRecord = record;
        lastRecord = record;
        // Set to 1 and not counted up, so a number left by OnSetNoOfItems on an empty list does
        // not carry over.
        NoOfItems = 1;
        return;
    }
    // The old last record must be linked before lastRecord moves on; the other way round, the new
    // record would point to itself and be missing from the chain.
    lastRecord->next = record;
    lastRecord = record;
    ++NoOfItems;
}

// Walks the chain from the front, so index 2 takes two steps. The list still holds the record it
// returns; the caller gets a plain pointer.
FileRecord* FileRecordsList::GetRecord(int32_t index) const
{
    if (index < 0 || index >= NoOfItems)
        return nullptr;
    FileRecord* record = firstRecord.get();
    // The test of record ends the walk early when NoOfItems was set higher than the chain is long;
    // the result is then nullptr.
    for (int32_t i = 0; i < index && record; ++i)
        record = record->next.get();
    return record;
}

// Changes only the count and not the chain. With a lower value, GetRecord no longer reaches the
// records behind it, though they stay linked.
void FileRecordsList::OnSetNoOfItems(int32_t value) { storeIfDifferent(NoOfItems, value); }

}  // namespace QVRFields
