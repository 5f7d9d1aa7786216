// The XML transaction export (delivery/logs_exports/transaction_exports.h).
//
// The file is one document in ISO-8859-1 with the root "CompTran"; each
// transaction appends one "KxTransaction" element holding text-only children.
// The document is parsed, extended through a tree writer and saved again
// whole, to a new file that then replaces the old one, so a power cut leaves
// either the old or the new document.
//
// The register's texts are ISO-8859-1; names and contents are converted to
// the library's UTF-8 on the way in. An element name is made a valid XML name
// first (a character that may not stand in a name, or not at its start,
// becomes '_'), since prompt names are the operator's free text. A file that
// does not parse is moved aside with a warning and a new document is begun:
// its transactions stay for someone to recover.
#include "delivery/logs_exports/export_files.h"
#include "delivery/logs_exports/export_values.h"
#include "delivery/logs_exports/transaction_exports.h"
#include "delivery/logs_exports/transaction_record.h"

#include "foundation/log/message_log.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlwriter.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace exportvalues;

namespace {

constexpr const char* kEncoding = "ISO-8859-1";
constexpr int kSensorPorts = 6;
constexpr int kStartPrompts = 6;
constexpr int kEndPrompts = 4;
constexpr int kMostAsideFiles = 1000;

bool NameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6)
        || (c >= 0xD8 && c <= 0xF6) || c >= 0xF8;
}

bool NameChar(unsigned char c) { return NameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7; }

// An ISO-8859-1 text as a valid element name.
std::string ElementName(const char* text)
{
    std::string name = text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (i == 0 ? !NameStart(c) : !NameChar(c))
            name[i] = '_';
    }
    return name;
}

// An ISO-8859-1 text for element content: control characters XML cannot
// carry become blanks.
std::string Content(const std::string& text)
{
    std::string content = text;
    for (char& c : content) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\t' && c != '\n' && c != '\r')
            c = ' ';
    }
    return content;
}

struct XmlFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlText = std::unique_ptr<xmlChar, XmlFree>;

class Writer {
public:
    explicit Writer(xmlTextWriterPtr writer)
        : writer_(writer)
    { }
    bool ok() const { return ok_; }
    void Check(bool done) { ok_ = ok_ && done; }

    // One text-only child element; the name and the content are ISO-8859-1.
    void Element(const std::string& name, const std::string& content)
    {
        if (!ok_)
            return;
        const XmlText utf8Name(ConvertXMLText(ElementName(name.c_str()).c_str(), kEncoding));
        const XmlText utf8Content(ConvertXMLText(Content(content).c_str(), kEncoding));
        Check(utf8Name != nullptr);
        if (!ok_)
            return;
        const xmlChar* text = utf8Content ? utf8Content.get() : BAD_CAST "";
        Check(xmlTextWriterWriteElement(writer_, utf8Name.get(), text) >= 0);
    }

private:
    xmlTextWriterPtr writer_;
    bool ok_ = true;
};

void Build(Writer& w, const QVRKxTranRecord& t)
{
    auto volume = [&t](int32_t value) { return Volume(value, t.decimals); };
    auto money = [&t](double value) { return Money(value, t.monetaryPrecision); };
    w.Element("saleNumber", std::to_string(t.saleNumber));
    w.Element("beginDelivery", t.deliveryStart);
    w.Element("endDelivery", t.deliveryFinish);
    w.Element("customerID", t.customerID);
    for (int i = 0; i < kStartPrompts; ++i)
        if (t.promptName[i][0] != '\0')
            w.Element(t.promptName[i], t.deliveryPrompt[i]);
    w.Element("productNumber", std::to_string(t.calibration));
    w.Element("productName", t.productName);
    w.Element("useAdditive", UseAdditive(t.useAdditive));
    w.Element("grossDelivery", volume(t.grossQty));
    w.Element("netDelivery", volume(t.netQty));
    w.Element("grossStart", volume(t.startGrossTotal));
    w.Element("grossEnd", volume(t.endGrossTotal));
    w.Element("netStart", volume(t.startNetTotal));
    w.Element("netEnd", volume(t.endNetTotal));
    w.Element("auxQty", volume(t.auxQty));
    w.Element("meterNumber", t.meterNumber);
    w.Element("unitID", t.unitID);
    w.Element("averageTemperature", Tenths(t.avgTemp));
    w.Element("averageFlowRate", volume(t.avgFlowRate));
    w.Element("mass", volume(t.mass));
    w.Element("pricePerUnit", money(t.pricePerUnit));
    w.Element("subtotalPrice", money(t.subTotalPrice));
    w.Element("taxPerUnit", money(t.taxPerUnit));
    w.Element("totalTaxPerUnit", money(t.totalTaxPerUnit));
    w.Element("percentTax", money(t.percentTax));
    w.Element("totalPercentTax", money(t.totalPercentTax));
    w.Element("totalCombinedTax", money(t.totalCombinedTax));
    w.Element("totalPrice", money(t.totalPrice));
    w.Element("maxDeliverydP", Tenths(t.maxRawdP));
    w.Element("maxDeliverydPFlowRate", volume(t.maxdPFlowRate));
    w.Element("maxDeliveryCorrecteddP", Tenths(t.maxCorrecteddP));
    w.Element("analogInputName", t.analogName);
    w.Element("waterLow", Whole(t.analogLow));
    w.Element("waterHigh", Whole(t.analogHigh));
    w.Element("waterAverage", Whole(t.analogAverage));
    for (int p = 0; p < kSensorPorts; ++p) {
        w.Element("analogInputName", t.SDX[p].analogName);
        w.Element("waterLow", Whole(t.SDX[p].analogLow));
        w.Element("waterHigh", Whole(t.SDX[p].analogHigh));
        w.Element("waterAverage", Whole(t.SDX[p].analogAverage));
    }
    w.Element("smartPumpState", t.smartPumpState);
    for (int i = 0; i < kEndPrompts; ++i)
        if (t.endPromptName[i][0] != '\0')
            w.Element(t.endPromptName[i], t.endDeliveryPrompt[i]);
}

bool Exists(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0;
}

// Moves a file that does not parse out of the way, under the first free
// name "KxTransaction.xml.unreadable.N".
void MoveAsideUnreadable(const std::string& path, const char* logical)
{
    for (int n = 1; n <= kMostAsideFiles; ++n) {
        const std::string aside = std::string(logical) + ".unreadable." + std::to_string(n);
        if (Exists(qv_path(aside)))
            continue;
        if (::rename(path.c_str(), qv_path(aside).c_str()) == 0) {
            message_log_add_warning_printf(__FILE__, __LINE__, __func__,
                                           "'%s' could not be read; it is kept as '%s' and a new file is begun.",
                                           logical, aside.c_str());
            return;
        }
        break;
    }
    message_log_add_warning_printf(__FILE__, __LINE__, __func__, "'%s' could not be read nor moved aside.", logical);
}

// Saves the document next to the file and puts it in the file's place.
bool Save(xmlDocPtr doc, const std::string& path)
{
    const std::string fresh = path + ".new";
    if (xmlSaveFormatFileEnc(fresh.c_str(), doc, kEncoding, 0) < 0)
        return false;
    {
        const UniqueFd fd(::open(fresh.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd || ::fsync(fd.get()) != 0)
            return false;
    }
    return ::rename(fresh.c_str(), path.c_str()) == 0;
}

bool Export(const QVRKxTranRecord& t)
{
    const char* logical = ExportFileOfFormat(2).path;
    const std::string path = qv_path(logical);
    std::lock_guard<std::mutex> lock(ExportFilesLock());
    xmlDocPtr doc = Exists(path) ? xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET) : nullptr;
    xmlNodePtr root = nullptr;
    bool fresh = doc == nullptr;
    bool ok = true;
    if (doc) {
        root = xmlDocGetRootElement(doc);
        ok = root != nullptr;
    } else {
        if (Exists(path))
            MoveAsideUnreadable(path, logical);
        doc = xmlNewDoc(BAD_CAST "1.0");
        root = doc ? xmlNewDocNode(doc, nullptr, BAD_CAST "CompTran", nullptr) : nullptr;
        if (root)
            (void)xmlDocSetRootElement(doc, root);
        ok = root != nullptr;
    }
    xmlTextWriterPtr writer = ok ? xmlNewTextWriterTree(doc, root, 0) : nullptr;
    ok = ok && writer != nullptr;
    if (ok) {
        Writer w(writer);
        if (fresh)
            w.Check(xmlTextWriterStartDocument(writer, nullptr, kEncoding, nullptr) >= 0);
        w.Check(xmlTextWriterStartElement(writer, BAD_CAST "KxTransaction") >= 0);
        Build(w, t);
        w.Check(xmlTextWriterEndElement(writer) >= 0);
        w.Check(xmlTextWriterEndDocument(writer) >= 0);
        ok = w.ok();
    }
    if (writer)
        xmlFreeTextWriter(writer);
    ok = ok && Save(doc, path);
    if (doc)
        xmlFreeDoc(doc);
    return ok;
}

}  // namespace

xmlChar* ConvertXMLText(const char* text, const char* encoding)
{
    if (!text || !*text || !encoding)
        return nullptr;
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding);
    if (!handler)
        return nullptr;
    const int size = static_cast<int>(std::strlen(text));
    // Twice the input and the terminator: ISO-8859-1 takes at most two bytes
    // a character in UTF-8.
    int outSize = size * 2;
    auto* out = static_cast<xmlChar*>(xmlMalloc(static_cast<std::size_t>(outSize) + 1));
    if (!out)
        return nullptr;
    if (handler->input) {
        int consumed = size;
        const int rc = handler->input(out, &outSize, reinterpret_cast<const unsigned char*>(text), &consumed);
        if (rc < 0 || consumed != size) {
            xmlFree(out);
            return nullptr;
        }
        out[outSize] = '\0';
    } else {
        std::memcpy(out, text, static_cast<std::size_t>(size) + 1);
    }
    return out;
}

void DiscardXMLErrorText(void*, const char*, ...) { }

void ExportTransactionInXML()
{
    xmlSetGenericErrorFunc(nullptr, DiscardXMLErrorText);
    const bool ok = Export(CompTran);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    if (!ok)
        message_log_add_warning_printf(__FILE__, __LINE__, __func__,
                                       "Problem occurred while exporting completed transaction data to XML file.");
}
