// OpenPGP packets (RFC 4880), as far as the software keyring and a package's
// detached signature need them: the version 4 public keys of a binary
// keyring with their user ids, and one version 4 signature packet.
//
// Everything read here comes from files an operator copied in, so every
// length is checked against what is left before anything is taken, and a
// framing error rejects the whole input rather than guessing on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

using PgpFingerprint = std::array<uint8_t, 20>;

enum : uint8_t {
    PGP_PUBKEY_RSA = 1,
    PGP_PUBKEY_RSA_SIGN_ONLY = 3,
    PGP_HASH_SHA1 = 2,
    PGP_SIGNATURE_BINARY_DOCUMENT = 0x00,
};

// A version 4 public key or subkey. n and e are set for RSA keys only.
struct PgpPublicKey {
    PgpFingerprint fingerprint{};
    uint64_t keyId = 0;  // the low 64 bits of the fingerprint
    uint8_t algorithm = 0;
    std::vector<uint8_t> n;  // modulus, big-endian
    std::vector<uint8_t> e;  // public exponent, big-endian
};

// One key of the keyring: its primary key first, then its subkeys, and the
// user ids that belong to it.
struct PgpKeyBlock {
    std::vector<PgpPublicKey> keys;
    std::vector<std::string> userIds;
};

// A version 4 signature packet.
struct PgpSignature {
    uint8_t type = 0;
    uint8_t publicKeyAlgorithm = 0;
    uint8_t hashAlgorithm = 0;
    // The bytes from the version to the end of the hashed subpackets: what is
    // hashed after the signed data, before the trailer.
    std::vector<uint8_t> hashedPart;
    std::array<uint8_t, 2> left16{};  // the first two bytes of the digest
    std::vector<uint8_t> value;       // the RSA signature value s, big-endian
    std::optional<uint64_t> issuerKeyId;
    std::optional<PgpFingerprint> issuerFingerprint;
    // The signer's user id, taken from the hashed area only: an unhashed
    // subpacket is not covered by the signature.
    std::optional<std::string> signersUserId;
    // A hashed subpacket marked critical whose meaning we do not know: such a
    // signature must not be taken as valid.
    bool unknownCriticalSubpacket = false;
};

// A fingerprint as gpg writes it: forty upper-case hex digits.
std::string PgpFingerprintHex(const PgpFingerprint& fingerprint);

// Initialises libgcrypt once for the process; false when the library is
// older than the one we were built with.
bool GcryptReady();

// Parses a binary keyring (keys as gpg --export writes them). Keys of other
// versions are passed over with their user ids and subkeys; packets of other
// kinds are skipped. nullopt when the packet framing is broken.
std::optional<std::vector<PgpKeyBlock>> PgpParseKeyring(std::span<const uint8_t> data);

// Parses a detached signature: exactly one version 4 signature packet, with
// an RSA value when its algorithm is RSA. nullopt for anything else.
std::optional<PgpSignature> PgpParseSignature(std::span<const uint8_t> data);

// The key of the keyring that the signature names as its issuer (by
// fingerprint when it gives one, else by key id), and the block it belongs
// to; {nullptr, nullptr} when no key matches or the two issuer subpackets
// disagree.
struct PgpIssuer {
    const PgpKeyBlock* block = nullptr;
    const PgpPublicKey* key = nullptr;
};
PgpIssuer PgpFindIssuer(const std::vector<PgpKeyBlock>& keyring, const PgpSignature& signature);

// True when the signature's signer's user id names one of the block's user
// ids: the whole user id, or the mail address it holds (gpg writes the
// address alone), the address compared without regard to case.
bool PgpNamesUserId(const PgpKeyBlock& block, const PgpSignature& signature);

// What is hashed after the signed data: the hashed part, then the version 4
// trailer (0x04 0xFF and the hashed part's length, 4 bytes big-endian).
std::vector<uint8_t> PgpSignatureTrailer(const PgpSignature& signature);
