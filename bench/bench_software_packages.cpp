// The signature check of a Debian package beside sha1sum of the same bytes
// (deb_check_vs_sha1sum).
//
// The check reads the package's member headers to see that it holds exactly
// the four members in their order, takes each member out with ar, one shell
// step each, reads the three signed ones straight into one message buffer
// and the signature member beside it, hashes the message with SHA-1 and
// makes one RSA verification. The baseline is the cheapest honest look at
// the same bytes from the register: one shell step that runs sha1sum over
// the package file, through the same command runner. Both run in the same
// loop, so the ratio says what the check costs beyond reading and hashing
// the package once: the extra processes, the copies into the work folder
// and the RSA operation. The package is one of a realistic size for the
// register's own software (4 MiB of data that does not compress), signed
// with an RSA-3072 key.
//
// Where the time goes: the four ar steps are the register's command set for
// taking a package apart, each a shell and an ar process, eight processes
// against the baseline's two (a shell and sha1sum), and the 4 MiB data
// member is written to the work folder by ar and read back once. The rest,
// the header walk, the hash and the RSA operation, is a few milliseconds
// (the program's own CPU time, 11 to 14 ms an iteration with both sides,
// is mostly the reads). The ratio measured 4.3 to 4.6 in Release on a
// loaded machine (load average 16 to 20 on eight cores), where a fifth
// shell step (an "ar t" listing) and a second copy of the message had
// measured 6.0 to 8.0 beside it.
//
// The program makes a sandbox root, a key and the package with gpg, ar and
// tar; a check that does not find the package valid ends the benchmark with
// an error, and the program then exits with status 1.
#include "foundation/system/package_signature.h"
#include "foundation/system/shell_command.h"

#include "bench/bench_ratio.h"
#include "bench/board_bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kPackage = "kd7000_bench.deb";

bool run(const std::string& command)
{
    if (std::system(command.c_str()) == 0)
        return true;
    std::fprintf(stderr, "bench_software_packages: failed: %s\n", command.c_str());
    return false;
}

// The builder's key (in the root), its keyring in /root/keys, and a signed
// package in the import folder.
bool MakeSignedPackage()
{
    const std::string root = QvBench::SandboxRoot();
    const std::string home = root + "/bench-gnupg";
    const std::string work = root + "/bench-package";
    const std::string gpg = "gpg --homedir " + home + " --batch ";
    return run("mkdir -m 700 " + home + " && mkdir -p " + work + "/control " + work + "/data/usr/share/kd7000")
        && run(gpg
               + "--passphrase '' --quick-gen-key 'Package Builder <builder@example.org>' rsa3072 sign never "
                 "2>/dev/null")
        && run(gpg + "--export > " + root + "/root/keys/software.pgp")
        && run("cd " + work + " && printf '2.0\\n' > debian-binary"
               + " && printf 'Package: kd7000\\nVersion: 1.20.00\\nArchitecture: all\\n' > control/control"
               + " && head -c 4194304 /dev/urandom > data/usr/share/kd7000/payload"
               + " && tar -czf control.tar.gz -C control ./control && tar -cJf data.tar.xz -C data ./usr")
        && run("cd " + work + " && cat debian-binary control.tar.gz data.tar.xz | " + gpg
               + "--detach-sign --digest-algo SHA1 --sender builder@example.org -o _gpgbuilder 2>/dev/null")
        && run("cd " + work + " && ar qc " + root + "/home/user/Import/" + kPackage
               + " debian-binary control.tar.gz data.tar.xz _gpgbuilder");
}

void BM_DebCheckBesideSha1sum(benchmark::State& state)
{
    const std::string sha1sum = std::string("sha1sum /home/user/Import/") + kPackage + " > /dev/null && echo Done";
    QvBench::MeasureRatio(
        state, "deb_check_vs_sha1sum", "<=6",
        [&] {
            if (GPGVerifyDebPackage(kPackage, "/root/keys/software.pgp") != 0)
                state.SkipWithError("the package was not found valid");
        },
        [&] {
            if (ExecSysCommand(sha1sum.c_str(), "Done", nullptr, 0) != 0)
                state.SkipWithError("sha1sum failed");
        });
}
BENCHMARK(BM_DebCheckBesideSha1sum)->Unit(benchmark::kMillisecond)->MinTime(QvBench::MinTime(2.0));

}  // namespace

int main(int argc, char** argv)
{
    int rc = 1;
    if (QvBench::MakeSandboxRoot(argv[0]) && MakeSignedPackage())
        rc = QvBench::RunAndReport(argc, argv);
    (void)std::system(("gpgconf --homedir " + QvBench::SandboxRoot() + "/bench-gnupg --kill gpg-agent").c_str());
    QvBench::RemoveSandboxRoot();
    return rc;
}
