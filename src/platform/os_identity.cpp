/*
 * The empty-root test picks the logical path, and qv_path() then turns it into a machine path.
 */
#include "platform/os_identity.h"

#include "platform/root_prefix.h"

namespace {
constexpr const char* kKernelImage = "/boot/zImage";
constexpr const char* kSandboxRelease = "/etc/os-release";
}  // namespace

std::string qv_os_identity_file() { return qv_path(qv_root().empty() ? kKernelImage : kSandboxRelease); }
