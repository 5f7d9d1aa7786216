// The JSON transaction export (delivery/logs_exports/transaction_exports.h).
//
// Each transaction is one object, printed indented and appended with nothing
// between objects, so the file is a sequence of objects. The object holds
// "KxTransaction" (the sale number) and then one member named "Field" for
// each entry, the key repeating: {"KxID", "Label", "Value", "Unit"}, except
// the use-additive entry {"USE ADDITIVE": text}. Back-office readers rely on
// both the sequence and the repeated key.
#include "delivery/logs_exports/export_files.h"
#include "delivery/logs_exports/export_values.h"
#include "delivery/logs_exports/transaction_exports.h"
#include "delivery/logs_exports/transaction_record.h"

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "foundation/log/message_log.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <cjson/cJSON.h>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

using namespace exportvalues;

namespace {

constexpr std::size_t kMoneyLabel = 19;
constexpr std::size_t kWaterLabel = 19;
constexpr uint8_t kStartPrompts = 6;
constexpr uint8_t kEndPrompts = 4;
constexpr int kSensorPorts = 6;

// cJSON_Delete frees an item together with its children, so letting go of the root also frees each
// entry that was added to it.
struct JsonDeleter {
    void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

// Builds the object entry by entry; after the first failure nothing more is
// added and the object is not written.
class Builder {
public:
    // The builder only borrows the object; the caller keeps ownership and must keep it alive for
    // as long as the builder is used.
    explicit Builder(cJSON* object)
        : object_(object)
    { }
    // Once false this stays false, so a single check after the last entry covers the whole build.
    bool ok() const { return ok_; }

    void Number(const char* name, double value)
    {
        if (ok_ && !cJSON_AddNumberToObject(object_, name, value))
            ok_ = false;
    }
    // The entry is made apart from the object and attached only when complete. The && chain stops
    // at the first member that cannot be added, and Add then drops the partial entry.
    void Field(int kxID, const std::string& label, const std::string& value, const std::string& unit)
    {
        if (!ok_)
            return;
        Json field(cJSON_CreateObject());
        const bool made = field && cJSON_AddNumberToObject(field.get(), "KxID", kxID)
            && cJSON_AddStringToObject(field.get(), "Label", label.c_str())
            && cJSON_AddStringToObject(field.get(), "Value", value.c_str())
            && cJSON_AddStringToObject(field.get(), "Unit", unit.c_str());
        // The result is settled in its own statement because the order in which call arguments are
        // evaluated is unspecified, and the checks need the entry before it is moved away.
        Add(made, std::move(field));
    }
    void UseAdditive(const char* text)
    {
        if (!ok_)
            return;
        Json field(cJSON_CreateObject());
        const bool made = field && cJSON_AddStringToObject(field.get(), "USE ADDITIVE", text);
        Add(made, std::move(field));
    }

private:
    // Takes ownership of the entry in either case: on success it passes to the object, otherwise
    // the entry is freed when the parameter goes out of scope.
    void Add(bool made, Json field)
    {
        // The object owns the entry once it is added; the key repeats.
        if (made && cJSON_AddItemToObject(object_, "Field", field.get()))
            (void)field.release();
        else
            ok_ = false;
    }

    cJSON* object_;
    bool ok_ = true;
};

// Whether prompt i can be selected: its entries are written when it can,
// whatever its texts.
bool PromptSelectable(uint8_t i) { return SetFieldValue(QVRF_DeliveryPromptIX, &i, false, false) == fieldrc::Ok; }

// Testing a prompt changes the register's selected delivery prompt, so the selection is read first
// and put back at the end. There is no early return: after a builder failure the remaining calls
// add nothing, but the restore is still reached.
void Build(Builder& b, const QVRKxTranRecord& t)
{
    // Entries without a unit still carry a "Unit" member, holding an empty text.
    const std::string none;
    const std::string volumeUnit = VolumeUnit(t.uom);
    const std::string flowUnit = FlowRateUnit(t);
    const std::string money = t.monetaryUOM;
    FieldStorage remembered{};
    // If the current selection cannot be read there is nothing valid to restore, and the final
    // step is skipped.
    const bool selected = GetFieldValue(QVRF_DeliveryPromptIX, &remembered, false) == fieldrc::Ok;

    // Written as a JSON number, while the "SALE NUMBER" entry below holds the same value as text:
    // sale 1234 gives 1234 here and "1234" there.
    b.Number("KxTransaction", t.saleNumber);
    b.Field(89, "START DATE:TIME", t.deliveryStart, none);
    b.Field(90, "FINISH DATE:TIME", t.deliveryFinish, none);
    b.Field(106, "CUSTOMER ID", t.customerID, none);
    // The number of entries varies with the prompts that can be selected. With only indexes 0 to 3
    // selectable, four entries are written, all with KxID 420, and only their label and order tell
    // them apart.
    for (uint8_t i = 0; i < kStartPrompts; ++i)
        if (PromptSelectable(i))
            b.Field(420, t.promptName[i], t.deliveryPrompt[i], none);
    b.Field(0, "PRODUCT #", std::to_string(t.calibration), none);
    b.Field(11, "PRODUCT NAME", t.productName, none);
    b.UseAdditive(exportvalues::UseAdditive(t.useAdditive));
    b.Field(2, "GROSS DELIVERY", Volume(t.grossQty, t.decimals), volumeUnit);
    b.Field(3, "NET DELIVERY", Volume(t.netQty, t.decimals), volumeUnit);
    b.Field(100, "START GROSS TOTALIZER", Volume(t.startGrossTotal, t.decimals), volumeUnit);
    b.Field(17, "END GROSS TOTALIZER", Volume(t.endGrossTotal, t.decimals), volumeUnit);
    b.Field(101, "START NET TOTALIZER", Volume(t.startNetTotal, t.decimals), volumeUnit);
    b.Field(18, "END NET TOTALIZER", Volume(t.endNetTotal, t.decimals), volumeUnit);
    // The auxiliary quantity has its own unit but shares the decimals of the delivery's volumes.
    b.Field(71, "AUX QUANTITY", Volume(t.auxQty, t.decimals), VolumeUnit(t.auxUOM));
    b.Field(22, "SALE NUMBER", std::to_string(t.saleNumber), none);
    b.Field(36, "METER NUMBER", t.meterNumber, none);
    b.Field(24, "UNIT ID", t.unitID, none);
    b.Field(126, "AVERAGE FLOW RATE", Volume(t.avgFlowRate, t.decimals), flowUnit);
    b.Field(287, "WEIGHT (REF.)", Volume(t.mass, t.decimals), MassUnit(t.massUOM));
    b.Field(61, Label(kMoneyLabel, "PRICE/%s", QuantityUnit(t.uom)), Money(t.pricePerUnit, t.monetaryPrecision), money);
    b.Field(95, "SUBTOTAL", Money(t.subTotalPrice, t.monetaryPrecision), money);
    b.Field(62, Label(kMoneyLabel, "TAX/%s", QuantityUnit(t.uom)), Money(t.taxPerUnit, t.monetaryPrecision), money);
    b.Field(65, Label(kMoneyLabel, "TOTAL TAX/%s", QuantityUnit(t.uom)), Money(t.totalTaxPerUnit, t.monetaryPrecision),
            money);
    b.Field(63, "% TAX", Money(t.percentTax, t.monetaryPrecision), money);
    b.Field(66, "TOTAL % TAX", Money(t.totalPercentTax, t.monetaryPrecision), money);
    b.Field(96, "TOTAL COMBINED TAX", Money(t.totalCombinedTax, t.monetaryPrecision), money);
    b.Field(97, "TOTAL SALE", Money(t.totalPrice, t.monetaryPrecision), money);
    b.Field(109, "MAX DP / DELIVERY", Tenths(t.maxRawdP), "PSI");
    b.Field(110, "MAX DP FLOW RATE / DELIVERY", Volume(t.maxdPFlowRate, t.decimals), flowUnit);
    b.Field(133, "MAX CORRECTED DP / DELIVERY", Tenths(t.maxCorrecteddP), "PSI");
    b.Field(352, Label(kWaterLabel, "%s LOW", t.analogName), Whole(t.analogLow), AnalogUnit(t.analogUOM));
    b.Field(353, Label(kWaterLabel, "%s HIGH", t.analogName), Whole(t.analogHigh), AnalogUnit(t.analogUOM));
    b.Field(322, Label(kWaterLabel, "%s AVERAGE", t.analogName), Whole(t.analogAverage), AnalogUnit(t.analogUOM));
    // Each port gives three entries whether or not it has a name, 18 in all. The KxIDs 364, 365
    // and 345 repeat for each port, so a reader has to go by the label or the order.
    for (int p = 0; p < kSensorPorts; ++p) {
        const QVRSDXPortTranRecord& port = t.SDX[p];
        b.Field(364, Label(kWaterLabel, "%s LOW", port.analogName), Whole(port.analogLow), AnalogUnit(port.analogUOM));
        b.Field(365, Label(kWaterLabel, "%s HIGH", port.analogName), Whole(port.analogHigh),
                AnalogUnit(port.analogUOM));
        b.Field(345, Label(kWaterLabel, "%s AVERAGE", port.analogName), Whole(port.analogAverage),
                AnalogUnit(port.analogUOM));
    }
    // End prompts are tested through the same index field as the start prompts, so end prompt 0 is
    // written under the same condition as start prompt 0.
    for (uint8_t i = 0; i < kEndPrompts; ++i)
        if (PromptSelectable(i))
            b.Field(422, t.endPromptName[i], t.endDeliveryPrompt[i], none);
    if (selected)
        (void)SetFieldValue(QVRF_DeliveryPromptIX, &remembered._Byte, false, false);
}

// Lets the export fail before the object is built and the prompt selection is touched. It holds
// nothing open and takes no lock, so Append opens the folder again for itself.
bool ExportFolderOpens()
{
    DIR* folder = ::opendir(qv_path(ExportDirectory).c_str());
    if (folder)
        ::closedir(folder);
    return folder != nullptr;
}

bool Append(const char* text)
{
    // Held until the function returns, so the open, the write and the close form one step towards
    // other holders of this lock.
    std::lock_guard<std::mutex> lock(ExportFilesLock());
    DIR* folder = ::opendir(qv_path(ExportDirectory).c_str());
    if (!folder)
        return false;
    UniqueFd fd(::open(qv_path(ExportFileOfFormat(1).path).c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    // The && order matters: the seek and the write are tried only on a descriptor that opened.
    bool ok = fd && ::lseek(fd.get(), 0, SEEK_END) >= 0 && write_all(fd.get(), text, std::strlen(text));
    // The close stands on the left so that it runs even after a failed write, and its own failure
    // also makes the export fail. The folder's close below follows the same pattern.
    ok = fd.close() && ok;
    ok = ::closedir(folder) == 0 && ok;
    return ok;
}

}  // namespace

// The whole object is built and printed in memory before the file is opened, so a failure up to
// that point leaves the file untouched.
void ExportTransactionInJSON()
{
    Json object(cJSON_CreateObject());
    bool ok = object != nullptr && ExportFolderOpens();
    if (ok) {
        Builder builder(object.get());
        Build(builder, CompTran);
        ok = builder.ok();
    }
    if (ok) {
        // cJSON_Print returns null when it cannot allocate the text, which the next line tests.
        // The text belongs to this function and is freed whether or not the append succeeded.
        char* text = cJSON_Print(object.get());
        ok = text && Append(text);
        cJSON_free(text);
    }
    if (!ok)
        message_log_add_warning_printf(__FILE__, __LINE__, __func__,
                                       "Problem occurred while exporting completed transaction data to JSON file.");
}
