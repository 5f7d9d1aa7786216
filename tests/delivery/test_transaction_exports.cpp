// The transaction export files, read back by real parsers: jq over the JSON
// objects back to back (every "Field" entry in order, the key repeating),
// xmllint over the XML document (a prompt's name made an element name, an
// ISO-8859-1 text kept, a file that does not parse moved aside), Python's csv
// reader over the CSV lines (69 fields, CR LF, quotes doubled); the value
// texts by decimals and precision; and a missing export folder.
#include "delivery/transaction_exports.h"
#include "delivery/transaction_record.h"

#include "fields/field_numbers.h"
#include "tests/delivery/register_files_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Paths as the register knows them; at() gives the outside programs the matching path in the
// sandbox.
const std::string kJson = "/home/user/Export/KxTransaction.json";
const std::string kXml = "/home/user/Export/KxTransaction.xml";
const std::string kCsv = "/home/user/Export/KxTransaction.csv";

// N is taken from the member, so a text too long is cut to N - 1 characters and still ends in a
// null.
template <std::size_t N>
void Put(char (&member)[N], const std::string& text)
{
    std::snprintf(member, N, "%s", text.c_str());
}

// Fills CompTran, the record the exporters read, afresh before each test. A test changes only what
// it is about, such as the sale number between two exports, and the expected texts below all
// follow from these values.
class TransactionExports : public qvtest::RegisterFilesTest {
protected:
    void SetUp() override
    {
        RegisterFilesTest::SetUp();
        QVRKxTranRecord& t = CompTran;
        // What is not set below stays zero or empty, and the tests count on it: an SDX input
        // without a name shows in the JSON as the label " LOW".
        t = {};
        t.saleNumber = 42;
        t.calibration = 0;
        // Places the decimal point in the whole-number quantities: 12345 becomes 123.45, and 12345
        // again once the CSV test sets this to 0.
        t.decimals = 2;
        // Decimals of prices and taxes: 1.2344 is expected as 1.234 and 5 as 5.000.
        t.monetaryPrecision = 3;
        t.uom = 0;  // gallons
        t.auxUOM = 1;
        t.rateUnit = 1;
        t.massUOM = 1;
        t.analogUOM = 0;
        t.useAdditive = 1;
        t.grossQty = 12345;
        t.netQty = 12001;
        t.startGrossTotal = 100000;
        t.endGrossTotal = 112345;
        t.startNetTotal = 90000;
        t.endNetTotal = 102001;
        // Negative and less than one unit, so the sign and the leading zero both have to survive:
        // -0.05.
        t.auxQty = -5;
        t.avgFlowRate = 2500;
        t.mass = 4400;
        t.maxdPFlowRate = 3000;
        // Exact in binary and halfway between two one-decimal texts; the CSV test expects the even
        // one, 15.2.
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
        // Analog values are expected as whole numbers, rounded and not cut off: 1.4 gives 1 and
        // 7.6 gives 8.
        t.analogLow = 1.4;
        t.analogHigh = 7.6;
        t.analogAverage = 3.5;
        Put(t.analogName, "WATER LVL");
        // The third input, with the two before it left unnamed, shows that an input keeps its
        // place.
        Put(t.SDX[2].analogName, "SUMP");
        t.SDX[2].analogUOM = 1;
        t.SDX[2].analogHigh = 20;
        Put(t.deliveryStart, "06/15/24 10:00:00");
        Put(t.deliveryFinish, "06/15/24 10:12:34");
        Put(t.customerID, "ACME \"Fuels\"");
        Put(t.promptName[0], "Driver Name");
        // One ISO-8859-1 byte, which is not valid UTF-8 on its own.
        Put(t.deliveryPrompt[0], "Jos\xE9");
        // A value without a name: JSON and CSV keep it, while XML has no element name to give it.
        Put(t.promptName[1], "");
        Put(t.deliveryPrompt[1], "no name");
        // As an element name this becomes _nd___order_: the leading digit, the colon, the space
        // and both angle brackets each turn into an underscore.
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
    // A failing command marks the test as failed but does not end it; the output is still
    // returned.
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
        // The expression stands in single quotes for the shell, so it must not contain one itself.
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
    // Equal first and last positions mean at most one seam, but they are also equal when there is
    // none, hence the second check.
    EXPECT_EQ(text.find("}{"), text.rfind("}{")) << "two objects, back to back";
    EXPECT_NE(text.find("}{"), std::string::npos);
    // An ordinary parse would keep only the last of the repeated "Field" keys. The stream gives
    // each leaf as a pair of path and value; the length test drops the closing events, which carry
    // a path alone.
    const std::string ids = Run("jq -c --stream 'select(length == 2 and .[0][0] == \"Field\" and (.[0][1] == \"KxID\" "
                                "or .[0][1] == \"USE ADDITIVE\")) | if .[0][1] == \"KxID\" then .[1] else \"UA\" end' "
                                + at(kJson) + " | tr '\\n' ' '");
    // Unused places are listed too: six 420 entries though only three prompts are filled, and one
    // 364 365 345 group for each of six SDX inputs.
    const std::string one = "89 90 106 420 420 420 420 420 420 0 11 \"UA\" 2 3 100 17 101 18 71 22 36 24 126 287 61 95 "
                            "62 65 63 66 96 97 109 110 133 352 353 322 364 365 345 364 365 345 364 365 345 364 365 345 "
                            "364 365 345 364 365 345 422 422 422 422 ";
    EXPECT_EQ(ids, one + one);
    const std::string sales = Run("jq -c '.KxTransaction' " + at(kJson) + " | tr '\\n' ' '");
    EXPECT_EQ(sales, "42 43 ");
    // Some entries whole: KxID, Label, Value and Unit.
    const std::string entries =
        Run("jq -c --stream 'select(length == 2 and .[0][0] == \"Field\") | .[1]' " + at(kJson) + " | tr '\\n' '|'");
    // "NO" directly before 2 ties the use-additive value to its place ahead of the gross delivery.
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

TEST_F(TransactionExports, XmlIsADocumentWithValidNamesAndItsTexts)
{
    ExportTransactionInXML();
    CompTran.saleNumber = 43;
    ExportTransactionInXML();
    Run("xmllint --noout " + at(kXml));
    const std::string text = read(kXml);
    // A search from the end limited to position 0 matches only at the very start of the file.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0), 0U) << text.substr(0, 60);
    EXPECT_NE(text.find("<Driver_Name>Jos\xE9</Driver_Name>"), std::string::npos) << "an ISO-8859-1 byte stays one";
    EXPECT_EQ(XPath("count(/CompTran/KxTransaction)"), "2");
    // xmllint prints UTF-8, so the single byte in the file comes back as two.
    EXPECT_EQ(XPath("string(/CompTran/KxTransaction[1]/Driver_Name)"), "Jos\xC3\xA9");
    EXPECT_EQ(XPath("string(/CompTran/KxTransaction[2]/_nd___order_)"), "a&b");
    EXPECT_EQ(XPath("string(/CompTran/KxTransaction[2]/saleNumber)"), "43");
    EXPECT_EQ(XPath("string(/CompTran/KxTransaction[1]/grossDelivery)"), "123.45");
    EXPECT_EQ(XPath("string(/CompTran/KxTransaction[1]/productNumber)"), "0");
    EXPECT_EQ(XPath("count(/CompTran/KxTransaction[1]/*)"), "62")
        << "2 named start prompts and 1 end prompt among the children";
    // One for the register's own analog input and six for the SDX inputs, named or not.
    EXPECT_EQ(XPath("count(/CompTran/KxTransaction[1]/waterHigh)"), "7");
}

TEST_F(TransactionExports, XmlFileThatDoesNotParseIsMovedAside)
{
    // Well formed up to where it stops, with two elements left open, like a file cut short.
    const std::string broken = "<?xml version=\"1.0\"?><CompTran><KxTransaction><saleNumber>41</saleNumber>";
    write(kXml, broken);
    ExportTransactionInXML();
    EXPECT_EQ(read(kXml + ".unreadable.1"), broken);
    EXPECT_EQ(XPath("count(/CompTran/KxTransaction)"), "1");
    // The new document holds only the sale just exported; 41 is not carried over.
    EXPECT_EQ(XPath("string(//saleNumber)"), "42");
    EXPECT_EQ(log_lines("could not be read; it is kept as '/home/user/Export/KxTransaction.xml.unreadable.1'").size(),
              1U);
    write(kXml, "not xml at all");
    ExportTransactionInXML();
    // The next free number is used, so the first file set aside is not overwritten.
    EXPECT_EQ(read(kXml + ".unreadable.2"), "not xml at all");
    // Setting a file aside does not count as a failed export.
    EXPECT_TRUE(log_lines("Problem occurred while exporting").empty());
}

TEST_F(TransactionExports, CsvLinesOf69QuotedFields)
{
    ExportTransactionInCSV();
    // Only the scaled quantities change in the second line; temperature and price keep their
    // decimals.
    CompTran.decimals = 0;
    CompTran.saleNumber = 43;
    ExportTransactionInCSV();
    // Equal counts of CR LF and of LF show that no line ends in a bare LF. The analog inputs take
    // four columns each from 36 on, so the third SDX input has its name at 36 + 3 * 4 = 48 and its
    // high at 50.
    const std::string check = "import csv, sys\n"
                              "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='latin-1')))\n"
                              "raw = open(sys.argv[1], 'rb').read()\n"
                              "print(len(rows), [len(r) for r in rows], raw.count(b'\\r\\n'), raw.count(b'\\n'))\n"
                              "for r in rows: print('|'.join([r[0], r[3], r[4], r[6], r[7], r[8], r[9], r[13], "
                              "r[19], r[22], r[25], r[29], r[33], r[36], r[37], r[48], r[50], r[64], r[65]]))\n";
    write("/check.py", check);
    // The encoding is set so that the output does not depend on the locale of the test run.
    const std::string out = Run("PYTHONIOENCODING=utf-8 /usr/bin/python3 " + at("/check.py") + " " + at(kCsv));
    EXPECT_EQ(
        out,
        "2 [69, 69] 2 2\n"
        "42|ACME \"Fuels\"|0|NO|Jos\xC3\xA9|no name|a&b|123.45|-0.05|15.2|1.234|5.000|12.3|WATER "
        "LVL|1|SUMP|20|DONE|YES\n"
        "43|ACME \"Fuels\"|0|NO|Jos\xC3\xA9|no name|a&b|12345|-5|15.2|1.234|5.000|12.3|WATER LVL|1|SUMP|20|DONE|YES\n");
    // The reader has already undone the doubling, so only the raw file can show it.
    EXPECT_NE(read(kCsv).find("\"ACME \"\"Fuels\"\"\""), std::string::npos) << "the quote doubled";
}

TEST_F(TransactionExports, MissingExportFolderOnlyWarns)
{
    // Ends the test if the folder is still there, as the checks below would then mean nothing.
    ASSERT_EQ(qvtest::run_capture("rm -rf " + at("/home/user/Export") + " && echo ok"), "ok\n");
    ExportTransactionInJSON();
    ExportTransactionInXML();
    ExportTransactionInCSV();
    // The exporters must not create the folder themselves.
    EXPECT_FALSE(exists("/home/user/Export"));
    EXPECT_EQ(log_lines("Problem occurred while exporting completed transaction data to JSON file.").size(), 1U);
    EXPECT_EQ(log_lines("Problem occurred while exporting completed transaction data to XML file.").size(), 1U);
    EXPECT_EQ(log_lines("Problem occurred while exporting completed transaction data to CSV file").size(), 1U);
}

}  // namespace
