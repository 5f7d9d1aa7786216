// The transaction export files, read back by real parsers: jq over the JSON
// objects back to back (every "Field" entry in order, the key repeating),
// xmllint over the XML document (a prompt's name made an element name, an
// ISO-8859-1 text kept, a file that does not parse moved aside), Python's csv
// reader over the CSV lines (all 69 fields, CR LF, quotes doubled); the value
// texts by decimals and precision; and a missing export folder.
#include "delivery/logs_exports/transaction_exports.h"
#include "delivery/logs_exports/transaction_record.h"

#include "fields/field_numbers.h"
#include "tests/delivery/logs_exports/register_files_fixture.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Fills one completed-transaction record in the global CompTran, runs the JSON, XML and CSV
// exporters on it and checks the files they leave under the test's root. The exporters take no
// arguments, so a test changes CompTran between two calls to get two transactions that can be told
// apart, mostly by sale number 42 and then 43. Each format is read back by a separate program, and
// raw bytes are compared only where a parser would hide the detail, such as an encoding or a
// doubled quote. The last test takes the export folder away, after which the exporters may only
// write log lines.
const std::string kJson = "/home/user/Export/KxTransaction.json";
const std::string kXml = "/home/user/Export/KxTransaction.xml";
const std::string kCsv = "/home/user/Export/KxTransaction.csv";

// Copies text into a fixed-size char array of the record. N is deduced from the array itself, so a
// bare pointer does not compile. Text longer than N - 1 characters is cut and still ends in a NUL.
// Passing the text through "%s" keeps a percent sign in it from being taken as a format.
template <std::size_t N>
void Put(char (&member)[N], const std::string& text)
{
    std::snprintf(member, N, "%s", text.c_str());
}

// Gives each test the same filled record, plus helpers that run a shell command or an XPath query
// on the exported files. The expected texts in the tests are worked out from the values in SetUp,
// so changing one here means changing them there.
class TransactionExports : public qvtest::RegisterFilesTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, so that its own set-up is done before the record is
        // filled.
        RegisterFilesTest::SetUp();
        QVRKxTranRecord& t = CompTran;
        // CompTran is global and outlives a test, so it is cleared first. Members not set below
        // stay zero or empty, and the tests count on that: the product number reads "0" and start
        // prompts 3 to 5 have no name.
        t = {};
        t.saleNumber = 42;
        t.calibration = 0;
        // Quantities are stored as whole numbers and this says how many digits follow the point:
        // 12345 is written as 123.45. Money has its own precision, so 1.2344 is written as 1.234.
        t.decimals = 2;
        t.monetaryPrecision = 3;
        t.uom = 0;  // gallons
        t.auxUOM = 1;
        t.rateUnit = 1;
        t.massUOM = 1;
        t.analogUOM = 0;
        // The value 1 is written as "NO" in the JSON and CSV files.
        t.useAdditive = 1;
        t.grossQty = 12345;
        t.netQty = 12001;
        t.startGrossTotal = 100000;
        t.endGrossTotal = 112345;
        t.startNetTotal = 90000;
        t.endNetTotal = 102001;
        // A negative amount smaller than one unit: its whole part is 0, so the sign has to survive
        // on its own to give "-0.05".
        t.auxQty = -5;
        t.avgFlowRate = 2500;
        t.mass = 4400;
        t.maxdPFlowRate = 3000;
        // Exactly halfway between two one-decimal texts, and 15.25 has no binary rounding error;
        // the CSV test expects the even digit, "15.2".
        t.avgTemp = 15.25;
        t.maxRawdP = 12.34;
        t.maxCorrecteddP = 11.06;
        t.pricePerUnit = 1.2344;
        t.subTotalPrice = 152.4;
        t.taxPerUnit = 0.1;
        t.totalTaxPerUnit = 0.2;
        t.percentTax = 5;
        t.totalPercentTax = 7.62;
        t.totalCombinedTax = 9.99;
        t.totalPrice = 162.39;
        // Analog values are written without decimals: 1.4 becomes "1" and 7.6 becomes "8".
        t.analogLow = 1.4;
        t.analogHigh = 7.6;
        t.analogAverage = 3.5;
        Put(t.analogName, "WATER LVL");
        // The only SDX port given a name here. The others keep an empty one, so their JSON labels
        // start with a space, as in " LOW".
        Put(t.SDX[2].analogName, "SUMP");
        t.SDX[2].analogUOM = 1;
        t.SDX[2].analogHigh = 20;
        Put(t.deliveryStart, "06/15/24 10:00:00");
        Put(t.deliveryFinish, "06/15/24 10:12:34");
        Put(t.customerID, "ACME \"Fuels\"");
        Put(t.promptName[0], "Driver Name");
        // One ISO-8859-1 byte, E9, which is not valid UTF-8 by itself. It shows whether an
        // exporter keeps the byte or converts it.
        Put(t.deliveryPrompt[0], "Jos\xE9");
        // A value whose prompt has no name: JSON writes it with an empty label, CSV writes the
        // value, and XML has no element for it.
        Put(t.promptName[1], "");
        Put(t.deliveryPrompt[1], "no name");
        // Not usable as an XML element name as it stands: it starts with a digit and holds a
        // colon, a space and angle brackets.
        Put(t.promptName[2], "2nd: <order>");
        Put(t.deliveryPrompt[2], "a&b");
        Put(t.endPromptName[0], "Signed");
        Put(t.endDeliveryPrompt[0], "YES");
        Put(t.productName, "Diesel");
        Put(t.productCode, "DSL");
        Put(t.meterNumber, "M-7");
        Put(t.unitID, "TRUCK 12");
        Put(t.monetaryUOM, "USD");
        Put(t.smartPumpState, "DONE");
        Put(t.transactionType, "REGULAR");
    }
    // Runs a shell command and returns what it printed. A non-zero status is reported with the
    // output but does not end the test, so the caller's own comparison still runs.
    std::string Run(const std::string& command) const
    {
        int status = 0;
        const std::string out = qvtest::run_capture(command, &status);
        EXPECT_EQ(status, 0) << command << "\n" << out;
        return out;
    }
    // An XPath expression's value over the XML file, as xmllint prints it.
    std::string XPath(const std::string& expression) const
    {
        // The expression stands between single quotes for the shell, so it must not contain a
        // single quote itself.
        std::string value = Run("xmllint --xpath '" + expression + "' " + at(kXml));
        if (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    }
};

// The KxID of every "Field" entry of each object, in order, from jq's event
// stream (the use-additive entry has none and shows as its key).
TEST_F(TransactionExports, JsonObjectsBackToBackWithEveryFieldInOrder)
{
    ExportTransactionInJSON();
    CompTran.saleNumber = 43;
    ExportTransactionInJSON();
    const std::string text = read(kJson);
    // Equal first and last positions mean at most one "}{". Both would also be equal if there were
    // none, which the next check rules out.
    EXPECT_EQ(text.find("}{"), text.rfind("}{")) << "two objects, back to back";
    EXPECT_NE(text.find("}{"), std::string::npos);
    // A plain jq filter would keep only the last of the repeated "Field" keys. With --stream each
    // leaf arrives as a pair of path and value, while closing events have length 1 and are dropped
    // by the length test. The path's second element is the key inside "Field".
    const std::string ids = Run("jq -c --stream 'select(length == 2 and .[0][0] == \"Field\" and (.[0][1] == \"KxID\" "
                                "or .[0][1] == \"USE ADDITIVE\")) | if .[0][1] == \"KxID\" then .[1] else \"UA\" end' "
                                + at(kJson) + " | tr '\\n' ' '");
    // Six times 420 for the start prompts, the unnamed ones included, then the single values, then
    // 364 365 345 once for each of the six SDX ports, and four times 422 for the end prompts.
    const std::string one = "89 90 106 420 420 420 420 420 420 0 11 \"UA\" 2 3 100 17 101 18 71 22 36 24 126 287 61 95 "
                            "62 65 63 66 96 97 109 110 133 352 353 322 364 365 345 364 365 345 364 365 345 364 365 345 "
                            "364 365 345 364 365 345 422 422 422 422 ";
    EXPECT_EQ(ids, one + one);
    const std::string sales = Run("jq -c '.KxTransaction' " + at(kJson) + " | tr '\\n' ' '");
    EXPECT_EQ(sales, "42 43 ");
    // Some entries whole: KxID, Label, Value and Unit.
    const std::string entries =
        Run("jq -c --stream 'select(length == 2 and .[0][0] == \"Field\") | .[1]' " + at(kJson) + " | tr '\\n' '|'");
    // The leaves are joined by bars in file order, so a fragment such as KxID, label, value and
    // unit matches only when those leaves follow each other directly. The fragment starting with
    // "NO" also pins the additive entry right before the gross delivery.
    for (const std::string& wanted :
         {std::string("89|\"START DATE:TIME\"|\"06/15/24 10:00:00\"|\"\"|"),
          std::string("420|\"Driver Name\"|\"Jos"),  // the ISO-8859-1 byte is the reader's to read
          std::string("420|\"\"|\"no name\"|\"\"|"), std::string("0|\"PRODUCT #\"|\"0\"|\"\"|"),
          std::string("\"NO\"|2|\"GROSS DELIVERY\"|\"123.45\"|\"GALLONS\"|"),
          std::string("71|\"AUX QUANTITY\"|\"-0.05\"|\"LITRES\"|"),
          std::string("126|\"AVERAGE FLOW RATE\"|\"25.00\"|\"GAL/MIN\"|"),
          std::string("287|\"WEIGHT (REF.)\"|\"44.00\"|\"KGS\"|"),
          std::string("61|\"PRICE/GALLON\"|\"1.234\"|\"USD\"|"), std::string("63|\"% TAX\"|\"5.000\"|\"USD\"|"),
          std::string("66|\"TOTAL % TAX\"|\"7.620\"|\"USD\"|"),
          std::string("109|\"MAX DP / DELIVERY\"|\"12.3\"|\"PSI\"|"),
          std::string("352|\"WATER LVL LOW\"|\"1\"|\"ppm\"|"), std::string("353|\"WATER LVL HIGH\"|\"8\"|\"ppm\"|"),
          std::string("364|\" LOW\"|\"0\"|\"ppm\"|"), std::string("365|\"SUMP HIGH\"|\"20\"|\"%%\"|"),
          std::string("422|\"Signed\"|\"YES\"|\"\"|")})
        EXPECT_NE(entries.find(wanted), std::string::npos) << wanted << "\nin " << entries;
}

// The second export has to add a transaction inside the existing root element; a second root would
// make the file fail to parse.
TEST_F(TransactionExports, XmlIsADocumentWithValidNamesAndItsTexts)
{
    ExportTransactionInXML();
    CompTran.saleNumber = 43;
    ExportTransactionInXML();
    Run("xmllint --noout " + at(kXml));
    const std::string text = read(kXml);
    // Searching backwards from position 0 can match only at the start, so this tests that the file
    // begins with the declaration.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0), 0U) << text.substr(0, 60);
    EXPECT_NE(text.find("<Driver_Name>Jos\xE9</Driver_Name>"), std::string::npos) << "an ISO-8859-1 byte stays one";
    EXPECT_EQ(XPath("count(/CompTran/KxTransaction)"), "2");
    // xmllint prints UTF-8, so the file's single byte E9 comes back as the two bytes C3 A9.
    EXPECT_EQ(XPath("string(/CompTran/KxTransaction[1]/Driver_Name)"), "Jos\xC3\xA9");
    // Each character that is not allowed becomes an underscore: the leading 2, then the colon,
    // space and "<" as three in a row, and the final ">". The "&" in the value comes back whole,
    // so it was escaped in the file.
    EXPECT_EQ(XPath("string(/CompTran/KxTransaction[2]/_nd___order_)"), "a&b");
    EXPECT_EQ(XPath("string(/CompTran/KxTransaction[2]/saleNumber)"), "43");
    EXPECT_EQ(XPath("string(/CompTran/KxTransaction[1]/grossDelivery)"), "123.45");
    EXPECT_EQ(XPath("string(/CompTran/KxTransaction[1]/productNumber)"), "0");
    EXPECT_EQ(XPath("count(/CompTran/KxTransaction[1]/*)"), "62")
        << "2 named start prompts and 1 end prompt among the children";
    // One for the record's own analog input and one for each of the six SDX ports.
    EXPECT_EQ(XPath("count(/CompTran/KxTransaction[1]/waterHigh)"), "7");
}

TEST_F(TransactionExports, XmlFileThatDoesNotParseIsMovedAside)
{
    // Starts as a proper export but leaves two elements open. Its sale number 41 differs from the
    // record's 42, so the old content can be told from the new.
    const std::string broken = "<?xml version=\"1.0\"?><CompTran><KxTransaction><saleNumber>41</saleNumber>";
    write(kXml, broken);
    ExportTransactionInXML();
    EXPECT_EQ(read(kXml + ".unreadable.1"), broken);
    EXPECT_EQ(XPath("count(/CompTran/KxTransaction)"), "1");
    // Takes the first sale number in the document, so 42 shows that nothing of the broken file was
    // carried over.
    EXPECT_EQ(XPath("string(//saleNumber)"), "42");
    EXPECT_EQ(log_lines("could not be read; it is kept as '/home/user/Export/KxTransaction.xml.unreadable.1'").size(),
              1U);
    write(kXml, "not xml at all");
    ExportTransactionInXML();
    // The second bad file gets the next number, so the one kept earlier is not overwritten.
    EXPECT_EQ(read(kXml + ".unreadable.2"), "not xml at all");
    // Moving a bad file aside is not a failed export, so the failure message must not appear.
    EXPECT_TRUE(log_lines("Problem occurred while exporting").empty());
}

// Every one of the 69 fields against the line's definition, in a line where
// every field differs from every other, so a field out of place shows; the
// second line has 0 decimals and a money precision of 2.
TEST_F(TransactionExports, CsvLinesOf69QuotedFields)
{
    QVRKxTranRecord& t = CompTran;
    // Fills the prompts that SetUp leaves empty. Otherwise several fields would hold the same text
    // and a swap between them would go unseen.
    Put(t.deliveryPrompt[3], "LOAD 4");
    Put(t.deliveryPrompt[4], "LOAD 5");
    Put(t.deliveryPrompt[5], "");  // a value only, also when empty
    t.analogAverage = 3.25;
    for (int p = 0; p < 6; ++p) {
        Put(t.SDX[p].analogName, "PORT" + std::to_string(p));
        // Each port gets its own range of ten. Port 0 has base 20, so 21.25, 24.75 and 23 are
        // written as 21, 25 and 23; port 5 has base 70 and gives 71, 75 and 73.
        const double base = 10.0 * (p + 2);
        t.SDX[p].analogLow = base + 1.25;
        t.SDX[p].analogHigh = base + 4.75;
        t.SDX[p].analogAverage = base + 3;
    }
    Put(t.endDeliveryPrompt[1], "END 2");
    Put(t.endDeliveryPrompt[2], "END 3");
    Put(t.endDeliveryPrompt[3], "END 4");
    ExportTransactionInCSV();
    t.saleNumber = 43;
    // With 0 decimals the stored number is written as it is, 12345 instead of 123.45. Temperature,
    // pressures and analog values do not follow this setting, so their rows below have no second
    // text.
    t.decimals = 0;
    t.monetaryPrecision = 2;
    ExportTransactionInCSV();

    // One row for each CSV field, in file order. The content column only names the field in a
    // failure message; a null second text means both lines hold the same.
    const struct {
        int field;
        const char* content;
        const char* first;
        const char* second;  // when it differs from the first line's
    } line[] = {
        {1, "sale number", "42", "43"},
        {2, "deliveryStart", "06/15/24 10:00:00", nullptr},
        {3, "deliveryFinish", "06/15/24 10:12:34", nullptr},
        {4, "customerID", "ACME \"Fuels\"", nullptr},
        {5, "product number", "0", nullptr},
        {6, "productName", "Diesel", nullptr},
        {7, "UseAdditiveText[useAdditive]", "NO", nullptr},
        {8, "deliveryPrompt[0]", "Jos\xC3\xA9", nullptr},
        {9, "deliveryPrompt[1]", "no name", nullptr},
        {10, "deliveryPrompt[2]", "a&b", nullptr},
        {11, "deliveryPrompt[3]", "LOAD 4", nullptr},
        {12, "deliveryPrompt[4]", "LOAD 5", nullptr},
        {13, "deliveryPrompt[5]", "", nullptr},
        {14, "grossQty", "123.45", "12345"},
        {15, "netQty", "120.01", "12001"},
        {16, "startGrossTotal", "1000.00", "100000"},
        {17, "endGrossTotal", "1123.45", "112345"},
        {18, "startNetTotal", "900.00", "90000"},
        {19, "endNetTotal", "1020.01", "102001"},
        {20, "auxQty", "-0.05", "-5"},
        {21, "meterNumber", "M-7", nullptr},
        {22, "unitID", "TRUCK 12", nullptr},
        {23, "avgTemp", "15.2", nullptr},
        {24, "avgFlowRate", "25.00", "2500"},
        {25, "mass", "44.00", "4400"},
        {26, "pricePerUnit", "1.234", "1.23"},
        {27, "subTotalPrice", "152.400", "152.40"},
        {28, "taxPerUnit", "0.100", "0.10"},
        {29, "totalTaxPerUnit", "0.200", "0.20"},
        {30, "percentTax", "5.000", "5.00"},
        {31, "totalPercentTax", "7.620", "7.62"},
        {32, "totalCombinedTax", "9.990", "9.99"},
        {33, "totalPrice", "162.390", "162.39"},
        {34, "maxRawdP", "12.3", nullptr},
        {35, "maxdPFlowRate", "30.00", "3000"},
        {36, "maxCorrecteddP", "11.1", nullptr},
        {37, "analogName", "WATER LVL", nullptr},
        {38, "analogLow", "1", nullptr},
        {39, "analogHigh", "8", nullptr},
        {40, "analogAverage", "3", nullptr},
        {41, "SDX[0].analogName", "PORT0", nullptr},
        {42, "SDX[0].analogLow", "21", nullptr},
        {43, "SDX[0].analogHigh", "25", nullptr},
        {44, "SDX[0].analogAverage", "23", nullptr},
        {45, "SDX[1].analogName", "PORT1", nullptr},
        {46, "SDX[1].analogLow", "31", nullptr},
        {47, "SDX[1].analogHigh", "35", nullptr},
        {48, "SDX[1].analogAverage", "33", nullptr},
        {49, "SDX[2].analogName", "PORT2", nullptr},
        {50, "SDX[2].analogLow", "41", nullptr},
        {51, "SDX[2].analogHigh", "45", nullptr},
        {52, "SDX[2].analogAverage", "43", nullptr},
        {53, "SDX[3].analogName", "PORT3", nullptr},
        {54, "SDX[3].analogLow", "51", nullptr},
        {55, "SDX[3].analogHigh", "55", nullptr},
        {56, "SDX[3].analogAverage", "53", nullptr},
        {57, "SDX[4].analogName", "PORT4", nullptr},
        {58, "SDX[4].analogLow", "61", nullptr},
        {59, "SDX[4].analogHigh", "65", nullptr},
        {60, "SDX[4].analogAverage", "63", nullptr},
        {61, "SDX[5].analogName", "PORT5", nullptr},
        {62, "SDX[5].analogLow", "71", nullptr},
        {63, "SDX[5].analogHigh", "75", nullptr},
        {64, "SDX[5].analogAverage", "73", nullptr},
        {65, "smartPumpState", "DONE", nullptr},
        {66, "endDeliveryPrompt[0]", "YES", nullptr},
        {67, "endDeliveryPrompt[1]", "END 2", nullptr},
        {68, "endDeliveryPrompt[2]", "END 3", nullptr},
        {69, "endDeliveryPrompt[3]", "END 4", nullptr},
    };
    static_assert(std::size(line) == 69);
    std::vector<std::string> expected[2];
    for (int i = 0; i < 69; ++i) {
        // Guards the table itself: a row left out, doubled or out of order stops the test before
        // any field is compared.
        ASSERT_EQ(line[i].field, i + 1);
        expected[0].emplace_back(line[i].first);
        expected[1].emplace_back(line[i].second != nullptr ? line[i].second : line[i].first);
    }
    // Every field of the first line differs from every other.
    std::vector<std::string> sorted = expected[0];
    // A copy is sorted so that equal texts become neighbours for the next check, while the
    // expected order stays untouched.
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());

    // Python's csv reader: the line count, the CR LF and LF counts, then each
    // line's field count and its fields, one per output line.
    const std::string check = "import csv, sys\n"
                              "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='latin-1')))\n"
                              "raw = open(sys.argv[1], 'rb').read()\n"
                              "print(len(rows), raw.count(b'\\r\\n'), raw.count(b'\\n'))\n"
                              "for r in rows:\n"
                              "    print(len(r))\n"
                              "    for f in r: print(f)\n";
    // The file is opened with newline='' so that Python does not translate line ends before the
    // csv reader sees them. Counting CR LF and LF in the raw bytes shows whether any LF stands
    // without its CR.
    write("/check.py", check);
    // The script reads the file as Latin-1 and prints UTF-8, whatever the locale, so byte E9
    // arrives as C3 A9, the text the table expects.
    std::istringstream out(Run("PYTHONIOENCODING=utf-8 /usr/bin/python3 " + at("/check.py") + " " + at(kCsv)));
    std::string counts;
    std::getline(out, counts);
    ASSERT_EQ(counts, "2 2 2") << "two lines, each ended by CR LF";
    for (int row = 0; row < 2; ++row) {
        std::string fields;
        std::getline(out, fields);
        // Stops at a wrong count, because the fields are read one per output line and every later
        // comparison would be shifted.
        ASSERT_EQ(fields, "69") << "line " << row + 1;
        for (int i = 0; i < 69; ++i) {
            std::string value;
            std::getline(out, value);
            EXPECT_EQ(value, expected[row][i])
                << "line " << row + 1 << ", field " << line[i].field << " (" << line[i].content << ")";
        }
    }
    // The csv reader turns doubled quotes back into single ones, so the doubling is looked for in
    // the raw file.
    EXPECT_NE(read(kCsv).find("\"ACME \"\"Fuels\"\"\""), std::string::npos) << "the quote doubled";
}

TEST_F(TransactionExports, MissingExportFolderOnlyWarns)
{
    // The echoed "ok" proves that the removal worked; without it the test could run with the
    // folder still there.
    ASSERT_EQ(qvtest::run_capture("rm -rf " + at("/home/user/Export") + " && echo ok"), "ok\n");
    ExportTransactionInJSON();
    ExportTransactionInXML();
    ExportTransactionInCSV();
    // No exporter may create the folder again. Each of the three must leave exactly one warning,
    // so a failure in one does not keep the next from running.
    EXPECT_FALSE(exists("/home/user/Export"));
    EXPECT_EQ(log_lines("Problem occurred while exporting completed transaction data to JSON file.").size(), 1U);
    EXPECT_EQ(log_lines("Problem occurred while exporting completed transaction data to XML file.").size(), 1U);
    EXPECT_EQ(log_lines("Problem occurred while exporting completed transaction data to CSV file").size(), 1U);
}

}  // namespace
