#include "tests/fields/access/log_capture.h"

#include <fstream>

#include "foundation/log/audit_log.h"
#include "foundation/log/message_log.h"
#include "platform/root_prefix.h"

namespace {

std::vector<std::string> LinesAfter(const std::string& file, const std::string& marker, size_t skip)
{
    std::vector<std::string> texts;
    std::ifstream in(qv_path(file));
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = marker.empty() ? 0 : line.find(marker);
        if (at != std::string::npos && line.size() >= at + marker.size() + skip)
            texts.push_back(line.substr(at + marker.size() + skip));
    }
    return texts;
}

}  // namespace

namespace logcapture {

void Start()
{
    message_log_startup();
    audit_log_startup();
}

std::vector<std::string> ParamLines()
{
    // "... - [PRMTR],  name, old, new": the tag, then one blank before the text.
    return LinesAfter("/root/Message_Log/Message_Log.log", "[PRMTR], ", 1);
}

std::vector<std::string> AuditLines()
{
    audit_log_shutdown();
    // "yy/mm/dd hh:mm:ss name, old, new": the date and time take 18 characters.
    auto lines = LinesAfter("/root/Audit_Log/Audit_Log.log", "", 18);
    audit_log_startup();
    return lines;
}

}  // namespace logcapture
