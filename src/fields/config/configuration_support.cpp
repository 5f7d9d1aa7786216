// The selections, the drive and the names the configuration file shares.
#include "fields/config/configuration_support.h"

#include <cstring>

#include "fields/access/field_catalogue.h"
#include "fields/config/configuration_fields.h"
#include "fields/config/configuration_file.h"
#include "fields/field_numbers.h"
#include "foundation/system/removable_drive.h"
#include "link/protocol/link_port.h"

namespace config {

namespace {

constexpr const char* kJsonFolder = "QVRKxConfig";
// Inclusive: ServiceNameOf accepts 0 to 16, seventeen services, and refuses 17.
constexpr unsigned kLastService = 16;
constexpr size_t kNameSize = 64;

}  // namespace

// --- Selections ---------------------------------------------------------------

Selection::Selection(uint16_t selector, bool restoreAlways)
    : selector_(selector)
    , moved_(restoreAlways)
{
    (void)AccessDB();
    if (GetFieldSize(selector, &size_) != fieldrc::Ok)
        size_ = 1;
    foundRc_ = GetFieldValue(selector, &found_, false);
    // A failed read leaves nothing worth writing back, so it cancels restoreAlways too; the
    // destructor then leaves the field alone.
    moved_ = moved_ && foundRc_ == fieldrc::Ok;
}

Selection::~Selection()
{
    if (moved_)
        (void)SetFieldValue(selector_, &found_, true, false);
    (void)ReleaseDB();
}

// Writes in the width the constructor found, without a range check: on a one-byte selection 300
// would be stored as 44, so the caller keeps value within the field.
uint8_t Selection::select(unsigned value)
{
    if (foundRc_ != fieldrc::Ok)
        return foundRc_;
    // Set before the write, so the value found is put back even when the setter reports an error
    // after it has changed something.
    moved_ = true;
    FieldStorage wanted{};
    if (size_ == 2)
        wanted._uInteger = static_cast<uint16_t>(value);
    else
        wanted._Byte = static_cast<uint8_t>(value);
    return SetFieldValue(selector_, &wanted, true, false);
}

unsigned Selection::found() const { return size_ == 2 ? found_._uInteger : found_._Byte; }

// Choosing a product makes it the default product too and sends the header
// line and linearisation point selections to their first: these are read
// before the product and put back after it (members go in reverse order).
ProductSelection::ProductSelection()
    : linearPoint_(QVRF_LinearPoint, true)
    , headerLine_(QVRF_HeaderIX, true)
    , defaultProduct_(QVRF_DefaultProduct, true)
    , product_(QVRF_ProductNumber)
    , rc_(product_.rc() != fieldrc::Ok ? product_.rc() : defaultProduct_.rc())
{ }

ProductSelection::~ProductSelection() = default;

// Refuses when the default product could not be read either, because the product's setter
// overwrites it and it could not then be put back.
uint8_t ProductSelection::select(uint8_t product) { return rc_ != fieldrc::Ok ? rc_ : product_.select(product); }

std::string Key(Numbered name, unsigned n)
{
    std::string digits = std::to_string(n);
    // The test also keeps the unsigned subtraction from wrapping. With width 3 the number 7 gives
    // 007, while 1234 is longer than the width and stays whole.
    if (digits.size() < name.width)
        digits.insert(0, name.width - digits.size(), '0');
    return name.prefix + digits;
}

namespace {

// In the order they are put back: the product before what it moves.
constexpr uint16_t kSnapshot[] = {
    QVRF_ProductNumber,
    QVRF_DefaultProduct,
    QVRF_HeaderIX,
    QVRF_LinearPoint,
    QVRF_FooterIX,
    QVRF_DeliveryPromptIX,
    QVRF_Profile,
    QVRF_ProfileHomeFieldIX,
    QVRF_ProfileSetupFieldIX,
    QVRF_ServiceIX,
    QVRF_PortNumber,
    QVRF_AnalogTriggerIX,
    QVRF_DigitalInputIX,
    QVRF_DigitalOutputIX,
    QVRF_SolenoidOutputIX,
    QVRF_LogIX,
    QVRF_TankIndex,
    QVRF_InventoryTriggerIX,
    QVRF_ActiveSDXBoard,
    QVRF_SDXAnalogPortIX,
    QVRF_SDXAnalogTriggerIX,
    QVRF_SDXDigitalInputIX,
    QVRF_SDXDigitalOutputIX,
    QVRF_SDXSolenoidOutputIX,
    QVRF_QVRKxNetSlaveDeviceIX,
};

}  // namespace

SelectionSnapshot::SelectionSnapshot(bool withProfile)
{
    for (const uint16_t field : kSnapshot) {
        if (field == QVRF_Profile && !withProfile)
            continue;
        Kept k{field, 0, FieldStorage{}};
        // A failed read is kept with its result, so the destructor can pass over that field and
        // not write back a value that was never read.
        k.rc = GetFieldValue(field, &k.value, false);
        kept_.push_back(k);
    }
}

SelectionSnapshot::~SelectionSnapshot()
{
    (void)AccessDB();
    for (Kept& k : kept_) {
        // Read afresh on each turn, since restoring an earlier entry can move a later one: putting
        // the product back sends the header line to its first, and only a read made after that
        // shows that it must be written again.
        FieldStorage now{};
        if (k.rc != fieldrc::Ok || GetFieldValue(k.field, &now, false) != fieldrc::Ok)
            continue;
        uint8_t size = 1;
        (void)GetFieldSize(k.field, &size);
        // Unchanged fields are not written, because a write runs the setter: writing the same
        // product again would move the header line and the linearisation point for nothing. Bytes
        // past the field's size do not count.
        if (std::memcmp(&now, &k.value, size) != 0)
            (void)SetFieldValue(k.field, &k.value, true, false);
    }
    (void)ReleaseDB();
}

bool ProductSelected(uint8_t rc)
{
    // Meant for the result of ProductSelection::select: a plain test for Ok would give up a
    // product that was selected although its board did not answer.
    return rc == fieldrc::Ok || rc == QVP_RC_NO_ANSWER || rc == QVP_RC_NO_HANDLE || rc == QVP_RC_BAD_PRODUCT_INFO;
}

// --- The drive ----------------------------------------------------------------

DriveSession::DriveSession(uint8_t drive)
    : drive_(drive)
    , managed_(!(drive == REMOVABLE_DRIVE_SD && CheckSDCardBoot()))
{
    // mountRc_ stays 0 here, so rc() reports success, and finish() leaves the card the register
    // was started from mounted.
    if (!managed_)
        return;
    mountRc_ = MountRemovableDrive(drive);
    mounted_ = mountRc_ == 0;
}

uint8_t DriveSession::finish()
{
    if (!mounted_)
        return 0;
    // Cleared first, so a second call returns 0 without unmounting again, even when this unmount
    // fails.
    mounted_ = false;
    return UnmountRemovableDrive(drive_);
}

std::string JsonFolder(uint8_t drive)
{
    const char* folder = RemovableDriveFolder(drive);
    return folder ? std::string(folder) + "/" + kJsonFolder : std::string();
}

bool JsonFilePath(uint8_t drive, const char* fileName, std::string* path)
{
    // The name is the operator's: it may name a file in the folder, never
    // another folder.
    if (fileName == nullptr || *fileName == '\0' || std::strchr(fileName, '/') != nullptr
        || std::strcmp(fileName, ".") == 0 || std::strcmp(fileName, "..") == 0)
        return false;
    const std::string folder = JsonFolder(drive);
    if (folder.empty())
        return false;
    *path = folder + "/" + ConfigurationFileName(fileName);
    return true;
}

// --- Names --------------------------------------------------------------------

uint8_t ServiceNameOf(unsigned service, std::string* name)
{
    if (service > kLastService)
        return configrc::ServiceUnknown;
    // Lives to the end of the function: the name is read while DBmutex is held and the selection
    // stands at service, and the old selection comes back on every return from here on.
    Selection selection(QVRF_ServiceIX);
    uint8_t rc = selection.select(service);
    char text[kNameSize + 1];
    if (rc == fieldrc::Ok)
        rc = GetFieldString(QVRF_ServiceName, text, sizeof text);
    if (rc == fieldrc::Ok)
        *name = text;
    return rc;
}

std::string FieldNameOf(uint16_t fieldNum)
{
    // The pseudo fields are searched before the catalogue, so the name given for one of them is a
    // name that EWPseudoFieldOfName finds again.
    for (unsigned i = 0; i < NumEWPseudoFields; ++i)
        if (EWPseudoFieldNum[i] == fieldNum)
            return EWPseudoFieldName[i];
    char name[kNameSize + 1];
    return GetFieldName(fieldNum, name, sizeof name) == fieldrc::Ok ? std::string(name) : std::string();
}

bool EWPseudoFieldOfName(const char* name, uint16_t* fieldNum)
{
    for (unsigned i = 0; i < NumEWPseudoFields; ++i) {
        if (std::strcmp(EWPseudoFieldName[i], name) == 0) {
            *fieldNum = EWPseudoFieldNum[i];
            return true;
        }
    }
    return false;
}

std::string OptionName(uint16_t listField, unsigned value)
{
    uint8_t type = 0;
    if (GetFieldType(listField, &type) != fieldrc::Ok)
        return "";
    const auto options = OptionTexts(type);
    // value is a zero-based index: with three options, 2 gives the last one and 3 gives an empty
    // string.
    return value < options.size() ? std::string(options[value]) : std::string();
}

}  // namespace config

// --- File names ----------------------------------------------------------------

bool IsConfigurationFileName(const char* name)
{
    // Refusing a leading dot also refuses "." and "..", which the character test below would let
    // through.
    if (name == nullptr || *name == '\0' || *name == '.')
        return false;
    for (const char* c = name; *c != '\0'; ++c) {
        // The ranges are spelled out so that the answer does not depend on the locale; spaces,
        // slashes and the bytes of accented letters in UTF-8 are refused.
        const bool allowed = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9')
            || *c == '.' || *c == '_' || *c == '+' || *c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

std::string ConfigurationFileName(const char* name)
{
    // A null name is taken as empty. The ending is compared with regard to case: "a.json" stays as
    // it is, "A.JSON" becomes "A.JSON.json".
    std::string file = name ? name : "";
    const size_t ext = std::strlen(JSONFileExt);
    // ".json" alone is a name without one.
    if (!(file.size() > ext && file.compare(file.size() - ext, ext, JSONFileExt) == 0))
        file += JSONFileExt;
    return file;
}
