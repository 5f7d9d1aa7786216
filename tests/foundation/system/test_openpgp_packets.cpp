// The OpenPGP packets of the keyring and of a package signature, read as gpg
// wrote them (a key and a detached signature made here with gpg in a
// sandbox root), cut short at every length, and built by hand for the
// subpacket rules.
#include "foundation/system/openpgp_packets.h"

#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const std::string kUserId = "Package Builder <builder@example.org>";

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A key made by gpg in the sandbox root, its keyring export and a detached
// SHA-1 signature naming the signer, as a package builder makes them. Each
// test has its own GnuPG home in its own root and its own agent, started
// here and waited for (gpg's own start of an agent gives up after a few
// seconds on a busy machine); gpg's complaints are kept for the failure.
class GpgMade : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = root.at("/test-gnupg");
        std::filesystem::create_directory(home);
        std::filesystem::permissions(home, std::filesystem::perms::owner_all);
        ASSERT_EQ(setenv("GNUPGHOME", home.c_str(), 1), 0);
        run("gpg-agent --homedir '" + home + "' --daemon 2>>'" + home + "/errors'");
        ASSERT_TRUE(within_deadline([&] { return agent_answers(); })) << "no gpg-agent in " << home;
        const std::string gpg = "gpg --homedir '" + home + "' --batch --no-autostart ";
        const std::string errors = " 2>>'" + home + "/errors'";
        run(gpg + "--passphrase '' --quick-gen-key '" + kUserId + "' rsa2048 sign never" + errors);
        keyring = bytes_of(run(gpg + "--export" + errors));
        fingerprint = run(gpg + "--with-colons --list-keys" + errors + " | awk -F: '$1 == \"fpr\" {print $10; exit}'");
        fingerprint.erase(fingerprint.find_last_not_of('\n') + 1);
        qvtest::write_file(home + "/message", "the signed members");
        signature = bytes_of(run(gpg + "--detach-sign --digest-algo SHA1 --sender builder@example.org -o - '" + home
                                 + "/message'" + errors));
        ASSERT_FALSE(keyring.empty() || fingerprint.empty() || signature.empty()) << gpg_errors();
    }
    void TearDown() override
    {
        (void)run("gpgconf --homedir '" + home + "' --kill gpg-agent");
        // The agent removes its socket as it ends: the root goes after it.
        EXPECT_TRUE(within_deadline([&] { return !std::filesystem::exists(home + "/S.gpg-agent"); }))
            << "the gpg-agent of " << home << " did not end";
        (void)unsetenv("GNUPGHOME");
    }

    bool agent_answers() const
    {
        int status = 0;
        const std::string out = qvtest::run_capture(
            "gpg-connect-agent --homedir '" + home + "' --no-autostart 'GETINFO pid' /bye 2>/dev/null", &status);
        return status == 0 && out.find("\nOK") != std::string::npos;
    }

    static bool within_deadline(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::string gpg_errors() const { return qvtest::read_file(home + "/errors"); }

    std::string run(const std::string& command) const
    {
        int status = 0;
        std::string out = qvtest::run_capture(command, &status);
        EXPECT_EQ(status, 0) << command << "\n" << gpg_errors();
        return out;
    }

    qvtest::SandboxRoot root;
    std::string home;
    Bytes keyring;
    Bytes signature;
    std::string fingerprint;
};

TEST_F(GpgMade, TheKeyringHoldsTheKeyWithGpgsFingerprintAndItsUserId)
{
    const auto parsed = PgpParseKeyring(keyring);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 1u);
    const PgpKeyBlock& block = parsed->front();
    ASSERT_EQ(block.keys.size(), 1u);
    const PgpPublicKey& key = block.keys.front();
    EXPECT_EQ(PgpFingerprintHex(key.fingerprint), fingerprint);
    EXPECT_EQ(key.keyId, std::stoull(fingerprint.substr(24), nullptr, 16));
    EXPECT_EQ(key.algorithm, PGP_PUBKEY_RSA);
    EXPECT_EQ(key.n.size(), 256u);
    EXPECT_EQ(key.e, (Bytes{0x01, 0x00, 0x01}));
    EXPECT_EQ(block.userIds, std::vector<std::string>{kUserId});
}

TEST_F(GpgMade, TheSignatureNamesItsKeyAndSigner)
{
    const auto keys = PgpParseKeyring(keyring);
    const auto parsed = PgpParseSignature(signature);
    ASSERT_TRUE(keys && parsed);
    EXPECT_EQ(parsed->type, PGP_SIGNATURE_BINARY_DOCUMENT);
    EXPECT_EQ(parsed->publicKeyAlgorithm, PGP_PUBKEY_RSA);
    EXPECT_EQ(parsed->hashAlgorithm, PGP_HASH_SHA1);
    EXPECT_EQ(parsed->signersUserId, "builder@example.org");
    EXPECT_FALSE(parsed->unknownCriticalSubpacket);
    ASSERT_TRUE(parsed->issuerFingerprint);
    EXPECT_EQ(PgpFingerprintHex(*parsed->issuerFingerprint), fingerprint);
    EXPECT_EQ(parsed->value.size(), 256u);
    const PgpIssuer issuer = PgpFindIssuer(*keys, *parsed);
    ASSERT_NE(issuer.key, nullptr);
    EXPECT_EQ(issuer.block, &keys->front());
    EXPECT_TRUE(PgpNamesUserId(*issuer.block, *parsed));
}

TEST_F(GpgMade, ASignatureCutShortAtAnyLengthIsRefused)
{
    ASSERT_TRUE(PgpParseSignature(signature));
    for (size_t length = 0; length < signature.size(); ++length)
        ASSERT_FALSE(PgpParseSignature(std::span(signature).first(length))) << "cut to " << length;
    Bytes longer = signature;
    longer.push_back(0);
    EXPECT_FALSE(PgpParseSignature(longer)) << "a byte after the packet";
}

TEST_F(GpgMade, AKeyringCutShortKeepsOnlyWholePackets)
{
    for (size_t length = 0; length < keyring.size(); ++length) {
        const auto parsed = PgpParseKeyring(std::span(keyring).first(length));
        if (!parsed)
            continue;
        // Cut at a packet boundary: what is there is the real key or nothing.
        for (const PgpKeyBlock& block : *parsed)
            for (const PgpPublicKey& key : block.keys)
                ASSERT_EQ(PgpFingerprintHex(key.fingerprint), fingerprint) << "cut to " << length;
    }
}

TEST_F(GpgMade, TheIssuerMustBeInTheKeyring)
{
    auto parsed = PgpParseSignature(signature);
    const auto keys = PgpParseKeyring(keyring);
    ASSERT_TRUE(parsed && keys);
    EXPECT_EQ(PgpFindIssuer({}, *parsed).key, nullptr);
    // A key id that disagrees with the fingerprint names no key.
    parsed->issuerKeyId = *parsed->issuerKeyId ^ 1;
    EXPECT_EQ(PgpFindIssuer(*keys, *parsed).key, nullptr);
    // With the key id alone, the key is found by it.
    parsed->issuerFingerprint.reset();
    parsed->issuerKeyId = keys->front().keys.front().keyId;
    EXPECT_NE(PgpFindIssuer(*keys, *parsed).key, nullptr);
    parsed->issuerKeyId.reset();
    EXPECT_EQ(PgpFindIssuer(*keys, *parsed).key, nullptr) << "no issuer at all";
}

// A version 4 RSA signature packet in the old format, built from its areas.
Bytes signature_packet(const Bytes& hashed, const Bytes& unhashed)
{
    Bytes body = {4, PGP_SIGNATURE_BINARY_DOCUMENT, PGP_PUBKEY_RSA, PGP_HASH_SHA1};
    body.push_back(uint8_t(hashed.size() >> 8));
    body.push_back(uint8_t(hashed.size()));
    body.insert(body.end(), hashed.begin(), hashed.end());
    body.push_back(uint8_t(unhashed.size() >> 8));
    body.push_back(uint8_t(unhashed.size()));
    body.insert(body.end(), unhashed.begin(), unhashed.end());
    body.insert(body.end(), {0xAB, 0xCD, 0x00, 0x09, 0x01, 0xFF});  // left 16 bits, a 9-bit value
    Bytes packet = {0x89, uint8_t(body.size() >> 8), uint8_t(body.size())};
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

Bytes subpacket(uint8_t type, const std::string& content)
{
    Bytes out = {uint8_t(content.size() + 1), type};
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

TEST(OpenPgpSubpackets, TheSignersUserIdCountsOnlyInTheHashedArea)
{
    const auto hashed = PgpParseSignature(signature_packet(subpacket(28, "builder@example.org"), {}));
    ASSERT_TRUE(hashed);
    EXPECT_EQ(hashed->signersUserId, "builder@example.org");
    EXPECT_EQ(hashed->left16, (std::array<uint8_t, 2>{0xAB, 0xCD}));
    EXPECT_EQ(hashed->value, (Bytes{0x01, 0xFF}));
    const auto unhashed = PgpParseSignature(signature_packet({}, subpacket(28, "builder@example.org")));
    ASSERT_TRUE(unhashed);
    EXPECT_FALSE(unhashed->signersUserId);
}

TEST(OpenPgpSubpackets, AnUnknownCriticalSubpacketInTheHashedAreaIsMarked)
{
    struct Case {
        Bytes hashed;
        Bytes unhashed;
        bool marked;
    };
    const Case cases[] = {
        {subpacket(0x80 | 100, "x"), {}, true},      // unknown, critical
        {subpacket(100, "x"), {}, false},            // unknown, not critical
        {subpacket(0x80 | 2, "abcd"), {}, false},    // creation time, critical
        {subpacket(0x80 | 28, "a@b.c"), {}, false},  // signer's user id, critical
        {{}, subpacket(0x80 | 100, "x"), false},     // unhashed: not signed, not binding
    };
    for (const Case& c : cases) {
        const auto parsed = PgpParseSignature(signature_packet(c.hashed, c.unhashed));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->unknownCriticalSubpacket, c.marked) << int(c.hashed.empty() ? c.unhashed[1] : c.hashed[1]);
    }
}

TEST(OpenPgpSubpackets, BrokenAreasAreRefused)
{
    EXPECT_FALSE(PgpParseSignature(signature_packet({0x00}, {})));              // a subpacket of length 0
    EXPECT_FALSE(PgpParseSignature(signature_packet({0x05, 0x02, 0x01}, {})));  // longer than its area
    EXPECT_FALSE(PgpParseSignature(signature_packet({}, {0xFF, 0x7F})));        // a five-byte length cut short
}

TEST(OpenPgpPackets, HeadersInBothFormatsAndNoPartialLengths)
{
    const Bytes old = signature_packet(subpacket(28, "a@b.c"), {});
    const Bytes body(old.begin() + 3, old.end());
    ASSERT_LT(body.size(), 192u);
    Bytes newFormat = {0xC2, uint8_t(body.size())};
    newFormat.insert(newFormat.end(), body.begin(), body.end());
    EXPECT_TRUE(PgpParseSignature(newFormat));

    Bytes partial = newFormat;
    partial[1] = 0xE0;  // a partial length: only data packets may use one
    EXPECT_FALSE(PgpParseSignature(partial));
    Bytes indeterminate = {0x8B};
    indeterminate.insert(indeterminate.end(), body.begin(), body.end());
    EXPECT_FALSE(PgpParseSignature(indeterminate));
    Bytes notPacket = old;
    notPacket[0] = 0x09;  // the first bit clear
    EXPECT_FALSE(PgpParseSignature(notPacket));
    Bytes otherTag = old;
    otherTag[0] = 0x99;  // a public key packet
    EXPECT_FALSE(PgpParseSignature(otherTag));
    Bytes version3 = old;
    version3[3] = 3;
    EXPECT_FALSE(PgpParseSignature(version3));
}

TEST(OpenPgpPackets, TheTrailerFollowsTheHashedPart)
{
    const auto parsed = PgpParseSignature(signature_packet(subpacket(2, "abcd"), {}));
    ASSERT_TRUE(parsed);
    const Bytes hashedPart = {4, 0, 1, 2, 0, 6, 5, 2, 'a', 'b', 'c', 'd'};
    EXPECT_EQ(parsed->hashedPart, hashedPart);
    Bytes trailer = hashedPart;
    trailer.insert(trailer.end(), {0x04, 0xFF, 0, 0, 0, 12});
    EXPECT_EQ(PgpSignatureTrailer(*parsed), trailer);
}

TEST(OpenPgpUserIds, TheSignerNamesAUserIdOfTheKeyOrItsAddress)
{
    struct Case {
        const char* userId;
        const char* signer;
        bool named;
    };
    const Case cases[] = {
        {"Package Builder <builder@example.org>", "builder@example.org", true},
        {"Package Builder <builder@example.org>", "Builder@Example.ORG", true},
        {"Package Builder <builder@example.org>", "Package Builder <builder@example.org>", true},
        {"Package Builder <builder@example.org>", "other@example.org", false},
        {"Package Builder <builder@example.org>", "builder@example", false},
        {"Package Builder <builder@example.org>", "Package Builder", false},
        {"Package Builder <builder@example.org>", "", false},
        {"builder@example.org", "builder@example.org", true},
        {"Package Builder", "Package Builder", true},
        {"Package Builder", "package builder", false},
    };
    for (const Case& c : cases) {
        PgpKeyBlock block;
        block.userIds = {"Another Key <another@example.org>", c.userId};
        PgpSignature signature;
        signature.signersUserId = c.signer;
        EXPECT_EQ(PgpNamesUserId(block, signature), c.named) << c.userId << " / " << c.signer;
    }
    PgpKeyBlock block;
    block.userIds = {kUserId};
    EXPECT_FALSE(PgpNamesUserId(block, PgpSignature{})) << "no signer's user id";
}

}  // namespace
