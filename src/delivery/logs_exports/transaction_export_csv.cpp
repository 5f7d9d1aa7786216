// The CSV transaction export (delivery/logs_exports/transaction_exports.h).
//
// Each transaction is one line of 69 fields, each in double quotes (a quote
// inside a text doubled), separated by commas and ended by CR LF; there is no
// header line:
//   1 sale number, 2-3 start and finish, 4 customer, 5 product number,
//   6 product name, 7 use additive, 8-13 the start prompts' values,
//   14-20 gross, net, the four totalizers and the aux quantity,
//   21 meter, 22 unit ID, 23 temperature, 24 flow rate, 25 mass,
//   26-33 prices and taxes, 34-36 the pressures and their flow rate,
//   37-40 the register's water input, 41-64 the sensor board's six ports,
//   65 smart pump, 66-69 the end prompts' values.
#include "delivery/logs_exports/export_files.h"
#include "delivery/logs_exports/export_values.h"
#include "delivery/logs_exports/transaction_exports.h"
#include "delivery/logs_exports/transaction_record.h"

#include "foundation/log/message_log.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

using namespace exportvalues;

namespace {

constexpr int kSensorPorts = 6;
constexpr int kStartPrompts = 6;
constexpr int kEndPrompts = 4;

class Line {
public:
    void Field(const std::string& text)
    {
        if (!line_.empty())
            line_ += ',';
        line_ += '"';
        for (char c : text) {
            if (c == '"')
                line_ += '"';
            line_ += c;
        }
        line_ += '"';
    }
    std::string Text() const { return line_ + "\r\n"; }

private:
    std::string line_;
};

std::string Build(const QVRKxTranRecord& t)
{
    auto volume = [&t](int32_t value) { return Volume(value, t.decimals); };
    auto money = [&t](double value) { return Money(value, t.monetaryPrecision); };
    Line l;
    l.Field(std::to_string(t.saleNumber));
    l.Field(t.deliveryStart);
    l.Field(t.deliveryFinish);
    l.Field(t.customerID);
    l.Field(std::to_string(t.calibration));
    l.Field(t.productName);
    l.Field(UseAdditive(t.useAdditive));
    for (int i = 0; i < kStartPrompts; ++i)
        l.Field(t.deliveryPrompt[i]);
    for (int32_t value :
         {t.grossQty, t.netQty, t.startGrossTotal, t.endGrossTotal, t.startNetTotal, t.endNetTotal, t.auxQty})
        l.Field(volume(value));
    l.Field(t.meterNumber);
    l.Field(t.unitID);
    l.Field(Tenths(t.avgTemp));
    l.Field(volume(t.avgFlowRate));
    l.Field(volume(t.mass));
    for (double value : {t.pricePerUnit, t.subTotalPrice, t.taxPerUnit, t.totalTaxPerUnit, t.percentTax,
                         t.totalPercentTax, t.totalCombinedTax, t.totalPrice})
        l.Field(money(value));
    l.Field(Tenths(t.maxRawdP));
    l.Field(volume(t.maxdPFlowRate));
    l.Field(Tenths(t.maxCorrecteddP));
    l.Field(t.analogName);
    l.Field(Whole(t.analogLow));
    l.Field(Whole(t.analogHigh));
    l.Field(Whole(t.analogAverage));
    for (int p = 0; p < kSensorPorts; ++p) {
        l.Field(t.SDX[p].analogName);
        l.Field(Whole(t.SDX[p].analogLow));
        l.Field(Whole(t.SDX[p].analogHigh));
        l.Field(Whole(t.SDX[p].analogAverage));
    }
    l.Field(t.smartPumpState);
    for (int i = 0; i < kEndPrompts; ++i)
        l.Field(t.endDeliveryPrompt[i]);
    return l.Text();
}

bool Append(const std::string& line)
{
    std::lock_guard<std::mutex> lock(ExportFilesLock());
    DIR* folder = ::opendir(qv_path(ExportDirectory).c_str());
    if (!folder)
        return false;
    UniqueFd fd(::open(qv_path(ExportFileOfFormat(3).path).c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    // A line that is not written whole is a failed export too.
    bool ok = fd && ::lseek(fd.get(), 0, SEEK_END) >= 0 && write_all(fd.get(), line.data(), line.size());
    ok = fd.close() && ok;
    (void)::closedir(folder);
    return ok;
}

}  // namespace

void ExportTransactionInCSV()
{
    if (!Append(Build(CompTran)))
        message_log_add_warning_printf(__FILE__, __LINE__, __func__,
                                       "Problem occurred while exporting completed transaction data to CSV file");
}
