// The GUI's field object and its companion records (kit unit QVRFields).
//
// A field object mirrors one register field, register pseudo field or
// GUI-only field for the screens: its value as display text, its labels and
// help text, width, type and security class, the option texts of a list
// field, and the flags that steer polling. The device object embeds one per
// field and registers it by number; the poller and the field writer change
// its value and notify the widgets through the device object. The setters
// here store only: none of them notifies observers or calls native code.
//
// The companions are small records the global object hands to screens: the
// result of one field read, a wireless connection, a tank's display texts
// and a list of file names.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gui/kit/kit.h"

namespace QVRFields {

// The 300 option texts of a list field. Most field objects are no list, so
// the texts are allocated on the first write; reading an entry of a list
// that was never written, or an index outside 0-299, gives an empty text.
class OptionTexts {
public:
    static constexpr int32_t Capacity = 300;

    const XString& operator[](int32_t index) const;
    void Set(int32_t index, const XString& text);
    void Swap(int32_t a, int32_t b);
    bool IsAllocated() const { return items_ != nullptr; }

private:
    std::unique_ptr<std::array<XString, Capacity>> items_;
};

class QVRField : public XObject {
public:
    QVRField();
    ~QVRField() override;

    // After a language change the option lists are refilled on a later pass
    // (ReInitSlot), once the global object's option tables hold the new
    // language.
    void __ReInit() override;
    void ReInit();
    void ReInitSlot(XObject* sender);

    XString OnGetFieldValue() const { return FieldValue; }
    void OnSetFieldValue(const XString& value);
    void OnSetFieldLabel(const XString& value);
    void OnSetFieldDescription(const XString& value);
    void OnSetEditLabel(const XString& value);
    void OnSetDefaultValue(const XString& value);
    void OnSetShortFieldLabel(const XString& value);
    void OnSetFieldType(uint8_t value);
    void OnSetFieldWidth(uint8_t value);
    void OnSetFieldSecurity(int8_t value);
    void OnSetIsLegallyRelevant(bool value);
    void OnSetIsLive(bool value);
    void OnSetIsActive(bool value);
    void OnSetSkipErrorFlag(bool value);
    // Stores the number and fills the option lists that belong to it
    // (option_rules.h).
    void OnSetFieldNum(int32_t value);

    XString FieldValue;
    XString FieldLabel;
    XString FieldDescription;
    XString EditLabel;
    OptionTexts ListItems;
    XString DefaultValue;
    OptionTexts ActiveListItems;
    XString ShortFieldLabel;
    int32_t FieldNum = 0;
    int32_t ListSize = 0;
    int32_t ActiveListSize = 0;
    int8_t FieldSecurity = 0;
    bool SkipErrorFlag = false;
    bool IsActive = false;
    bool IsLive = false;
    bool IsLegallyRelevant = false;
    uint8_t FieldWidth = 0;
    uint8_t FieldType = 0;
};

// Whether a field holds a key or a password: the user key as typed and as
// configured, the factory and maintenance keys, the WiFi, wireless and FTP
// passwords, and the GUI's key entries. Such a value is never shown as it
// is: a row shows one mask character per character, an editor masks what is
// typed and starts empty.
bool IsSecretField(int32_t fieldNum);
// The mask a secret shows as: one mask character per character of value.
XString MaskedSecret(const XString& value);

// The result of one field read through the global object.
class QVRReturnInfo : public XObject {
public:
    void OnSetFieldValue(const XString& value);
    void OnSetReturnCode(uint16_t value);

    XString FieldValue;
    uint16_t ReturnCode = 0;
};

// A snapshot of one wireless connection; rc is the result of the last read
// that filled it (0 when every read succeeded).
class WirelessNetwork : public XObject {
public:
    void OnSetAddress(const XString& value);
    void OnSetName(const XString& value);
    void OnSetPort(const XString& value);
    void OnSetPassword(const XString& value);
    void OnSetIPAddress(const XString& value);
    void OnSetStatus(uint32_t value);
    void OnSetType(uint32_t value);
    void OnSetIndex(uint32_t value);
    void OnSetRSSI(float value);
    void OnSetrc(uint8_t value);

    XString Address;
    XString Name;
    XString Port;
    XString Password;
    XString IPAddress;
    uint32_t Status = 0;
    uint32_t Type = 0;
    float RSSI = 0.0f;
    uint32_t Index = 0;
    uint8_t rc = 0;
};

// One tank's display texts, each read from the tank field named beside it
// for the tank selected by field 371.
class Tank : public XObject {
public:
    void OnSetMaxCapacity(const XString& value);
    void OnSetCurrentInventoryLevel(const XString& value);
    void OnSetProduct(const XString& value);
    void OnSetInputMethod(const XString& value);
    void OnSetDataPresentation(const XString& value);
    void OnSetCurrentPercentFull(const XString& value);
    void OnSetSensor(const XString& value);
    void OnSetName(const XString& value);
    void OnSetHighLevelSensor(const XString& value);
    void OnSetProductName(const XString& value);
    void OnSetStatus(const XString& value);
    void OnSetBoard(const XString& value);

    XString MaxCapacity;            // 373
    XString CurrentInventoryLevel;  // 377
    XString Product;                // 379
    XString InputMethod;            // 375
    XString DataPresentation;       // 374
    XString CurrentPercentFull;     // 378
    XString Sensor;                 // 376
    XString Name;                   // 372
    XString HighLevelSensor;        // 380
    XString ProductName;            // the name of product 379
    XString Status;                 // 381
    XString Board;                  // 400
};

class FileRecord : public XObject {
public:
    XPtr<FileRecord> next;
    XString FileName;
};

// A singly linked list of file names in the order they were added.
class FileRecordsList : public XObject {
public:
    void ClearList();
    void AddRecord(const XString& fileName);
    // Null for an index that is negative or not below NoOfItems.
    FileRecord* GetRecord(int32_t index) const;
    void OnSetNoOfItems(int32_t value);

    XPtr<FileRecord> firstRecord;
    XPtr<FileRecord> lastRecord;
    int32_t NoOfItems = 0;
};

}  // namespace QVRFields
