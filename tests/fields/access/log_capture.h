// A link-time stand-in for the message log and the audit log that keeps the
// parameter and audit lines the field layer writes, so the tests can read
// them. It defines every function of the two log headers, so the real log
// objects are never linked into these tests.
#pragma once

#include <string>
#include <vector>

namespace logcapture {

// "%s, %s, %s" lines written as parameter messages, oldest first.
std::vector<std::string> ParamLines();
// Audit lines, as "name, old, new".
std::vector<std::string> AuditLines();

} // namespace logcapture
