// The field layer's log lines as the real logs wrote them: the tests start
// the message log and the audit log in their sandbox root and read the files
// back.
#pragma once

#include <string>
#include <vector>

namespace logcapture {

// Opens the message log and starts the audit service under the current root.
void Start();
// The texts of the parameter lines of the message log, oldest first.
std::vector<std::string> ParamLines();
// The texts of the audit lines ("name, old, new"), oldest first. The audit
// service writes on its own thread, so it is stopped (which writes what is
// queued) and started again around the read.
std::vector<std::string> AuditLines();

}  // namespace logcapture
