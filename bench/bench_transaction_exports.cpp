// One transaction exported into an export file that already holds 100, 1000
// or 5000 transactions (the upload has been failing for that long), per
// format, beside writing the same bytes:
//
// export_json_N_vs_append, export_csv_N_vs_append: the export of a filled
//   completed-transaction record (the object or line built, the folder
//   checked, the file opened, appended to and closed under the export lock)
//   beside an append of the same bytes to a file of its own (open, write,
//   close). Neither depends on the file's size: the goal is the same for
//   every N. The JSON library's number printing and allocations make most
//   of the JSON export's time.
// export_xml_N_vs_append: the XML export parses the whole document, adds the
//   element and saves the document again (to a new file, fsynced and
//   renamed), so it grows with the file; the baseline appends the element's
//   bytes alone. The goals follow the file's size: this is the price of a
//   file that stays one well-formed document, and why an upload that fails
//   for long makes every delivery's end slower with XML.
//
// The files live in a scratch root under /tmp (the export folder is on
// flash on the board); each measurement starts from a file made of N copies
// of the transaction, and the file grows by one transaction an iteration.
#include "bench/bench_ratio.h"
#include "bench/field_records_support.h"

#include "delivery/logs_exports/export_files.h"
#include "delivery/logs_exports/transaction_exports.h"
#include "delivery/logs_exports/transaction_record.h"
#include "foundation/util/string_helpers.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

struct Format {
    const char* name;
    uint8_t fileFormat;
    void (*exportOne)();
};
constexpr Format kFormats[] = {
    {"json", 1, ExportTransactionInJSON},
    {"xml", 2, ExportTransactionInXML},
    {"csv", 3, ExportTransactionInCSV},
};

void Text(char* member, std::size_t size, const char* text) { (void)strncpy0(member, text, size); }

// A delivery with every member filled, as a busy register records it.
void FillCompTran()
{
    QVRKxTranRecord& t = CompTran;
    t = {};
    t.saleNumber = 123456;
    t.calibration = 2;
    t.decimals = 2;
    t.monetaryPrecision = 3;
    t.uom = 1;
    t.rateUnit = 1;
    t.tempUnit = 0;
    t.useAdditive = 0;
    t.grossQty = 1234567;
    t.netQty = 1229876;
    t.startGrossTotal = 98765432;
    t.endGrossTotal = 99999999;
    t.startNetTotal = 87654321;
    t.endNetTotal = 88884197;
    t.auxQty = 4321;
    t.avgFlowRate = 34567;
    t.mass = 987654;
    t.maxdPFlowRate = 40000;
    t.avgTemp = 15.5;
    t.maxRawdP = 12.3;
    t.maxCorrecteddP = 11.1;
    t.pricePerUnit = 1.259;
    t.subTotalPrice = 15543.2;
    t.taxPerUnit = 0.12;
    t.totalTaxPerUnit = 0.2;
    t.percentTax = 5.0;
    t.totalPercentTax = 777.16;
    t.totalCombinedTax = 1024.5;
    t.totalPrice = 16567.7;
    Text(t.deliveryStart, sizeof t.deliveryStart, "06/15/24 10:00:00");
    Text(t.deliveryFinish, sizeof t.deliveryFinish, "06/15/24 10:12:34");
    Text(t.customerID, sizeof t.customerID, "CUSTOMER 0042");
    Text(t.productCode, sizeof t.productCode, "ULSD");
    Text(t.productName, sizeof t.productName, "Ultra Low Sulphur Diesel");
    Text(t.meterNumber, sizeof t.meterNumber, "M-100234");
    Text(t.unitID, sizeof t.unitID, "TRUCK 12");
    Text(t.monetaryUOM, sizeof t.monetaryUOM, "EUR");
    Text(t.smartPumpState, sizeof t.smartPumpState, "DONE");
    Text(t.analogName, sizeof t.analogName, "WATER LVL");
    t.analogHigh = 12;
    for (int i = 0; i < 6; ++i) {
        Text(t.promptName[i], sizeof t.promptName[i], ("Prompt " + std::to_string(i)).c_str());
        Text(t.deliveryPrompt[i], sizeof t.deliveryPrompt[i], ("Answer " + std::to_string(i)).c_str());
        Text(t.SDX[i].analogName, sizeof t.SDX[i].analogName, ("WATER " + std::to_string(i)).c_str());
    }
    for (int i = 0; i < 4; ++i) {
        Text(t.endPromptName[i], sizeof t.endPromptName[i], ("End prompt " + std::to_string(i)).c_str());
        Text(t.endDeliveryPrompt[i], sizeof t.endDeliveryPrompt[i], ("Reply " + std::to_string(i)).c_str());
    }
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// The bytes one export adds, and a file of n transactions.
struct Sample {
    std::string added;
    std::string fileOf(int n) const
    {
        std::string body;
        body.reserve(added.size() * static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            body += added;
        return head + body + tail;
    }
    std::string head, tail;
};

Sample SampleOf(const Format& format)
{
    const std::string path = qv_path(ExportFileOfFormat(format.fileFormat).path);
    (void)std::remove(path.c_str());
    format.exportOne();
    Sample sample;
    sample.added = Read(path);
    if (format.fileFormat == 2) {
        // The document around the elements stays; the element is what is added.
        const std::size_t from = sample.added.find("<KxTransaction>");
        const std::size_t to = sample.added.rfind("</KxTransaction>") + std::strlen("</KxTransaction>");
        sample.head = sample.added.substr(0, from);
        sample.tail = sample.added.substr(to);
        sample.added = sample.added.substr(from, to - from);
    }
    return sample;
}

// The records, the export folder and a scratch folder in the bench's root.
void StartRoot()
{
    QvBench::StartClearedRecords();
    qv_root_reload();
    static const bool made = [] {
        return std::system(("mkdir -p " + qv_path("/home/user/Export") + " " + qv_path("/tmp")).c_str()) == 0;
    }();
    (void)made;
}

// JSON: building and printing some seventy entries with the JSON library,
// the prompts' selections and the folder check, then the append; CSV the
// same without the library. XML: the whole document read and written again,
// so about ten appends' worth for each transaction the file holds.
std::string Goal(const Format& format, int n)
{
    switch (format.fileFormat) {
    case 1: return "<=20";
    case 3: return "<=10";
    default: return "<=" + std::to_string(10 * n);
    }
}

void BM_Export(benchmark::State& state, const Format& format, int n)
{
    StartRoot();
    FillCompTran();
    const Sample sample = SampleOf(format);
    const std::string path = qv_path(ExportFileOfFormat(format.fileFormat).path);
    Write(path, sample.fileOf(n));
    const std::string baseline = qv_path("/tmp/append.bin");
    (void)std::remove(baseline.c_str());
    QvBench::MeasureRatio(
        state, std::string("export_") + format.name + "_" + std::to_string(n) + "_vs_append", Goal(format, n),
        [&] { format.exportOne(); },
        [&] {
            const UniqueFd fd(::open(baseline.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
            if (!fd || !write_all(fd.get(), sample.added.data(), sample.added.size()))
                state.SkipWithError("the append failed");
        });
}

void Register()
{
    for (const Format& format : kFormats)
        for (int n : {100, 1000, 5000})
            benchmark::RegisterBenchmark((std::string("BM_Export/") + format.name + "/" + std::to_string(n)).c_str(),
                                         [&format, n](benchmark::State& state) { BM_Export(state, format, n); })
                ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv)
{
    Register();
    return QvBench::RunAndReport(argc, argv);
}
