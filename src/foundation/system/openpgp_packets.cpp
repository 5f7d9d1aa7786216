// OpenPGP packet parsing for the software keyring and package signatures.
//
// A packet is a header (tag and body length, in the old or the new format)
// and a body. Keys and signatures always have a definite length; the partial
// and indeterminate lengths that only data packets may use are refused.
#include "foundation/system/openpgp_packets.h"

#include <gcrypt.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {

enum : uint8_t {
    TAG_SIGNATURE = 2,
    TAG_PUBLIC_KEY = 6,
    TAG_USER_ID = 13,
    TAG_PUBLIC_SUBKEY = 14,
};

enum : uint8_t {
    SUBPACKET_CREATION_TIME = 2,
    SUBPACKET_EXPIRATION_TIME = 3,
    SUBPACKET_EXPORTABLE = 4,
    SUBPACKET_TRUST = 5,
    SUBPACKET_REGEXP = 6,
    SUBPACKET_REVOCABLE = 7,
    SUBPACKET_KEY_EXPIRATION = 9,
    SUBPACKET_PREFERRED_SYMMETRIC = 11,
    SUBPACKET_REVOCATION_KEY = 12,
    SUBPACKET_ISSUER = 16,
    SUBPACKET_PREFERRED_HASH = 21,
    SUBPACKET_PREFERRED_COMPRESSION = 22,
    SUBPACKET_PRIMARY_USER_ID = 25,
    SUBPACKET_KEY_FLAGS = 27,
    SUBPACKET_SIGNERS_USER_ID = 28,
    SUBPACKET_FEATURES = 30,
    SUBPACKET_ISSUER_FINGERPRINT = 33,
};

// The critical subpackets whose meaning is known; gpg accepts the same set.
bool known_critical(uint8_t type)
{
    switch (type) {
    case SUBPACKET_CREATION_TIME:
    case SUBPACKET_EXPIRATION_TIME:
    case SUBPACKET_EXPORTABLE:
    case SUBPACKET_TRUST:
    case SUBPACKET_REGEXP:
    case SUBPACKET_REVOCABLE:
    case SUBPACKET_KEY_EXPIRATION:
    case SUBPACKET_PREFERRED_SYMMETRIC:
    case SUBPACKET_REVOCATION_KEY:
    case SUBPACKET_ISSUER:
    case SUBPACKET_PREFERRED_HASH:
    case SUBPACKET_PREFERRED_COMPRESSION:
    case SUBPACKET_PRIMARY_USER_ID:
    case SUBPACKET_KEY_FLAGS:
    case SUBPACKET_SIGNERS_USER_ID:
    case SUBPACKET_FEATURES:
    case SUBPACKET_ISSUER_FINGERPRINT: return true;
    default: return false;
    }
}

// Reads big-endian numbers and byte runs from a span, never past its end;
// once a read fails every later read fails too.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> data)
        : data_(data)
    { }

    bool ok() const { return ok_; }
    bool at_end() const { return pos_ == data_.size(); }
    size_t left() const { return data_.size() - pos_; }

    uint32_t number(size_t bytes)
    {
        uint32_t value = 0;
        for (uint8_t b : take(bytes))
            value = (value << 8) | b;
        return value;
    }

    std::span<const uint8_t> take(size_t bytes)
    {
        if (!ok_ || bytes > left()) {
            ok_ = false;
            return {};
        }
        const auto run = data_.subspan(pos_, bytes);
        pos_ += bytes;
        return run;
    }

    // A multiprecision integer: its length in bits, then the bytes.
    std::vector<uint8_t> mpi()
    {
        const uint32_t bits = number(2);
        const auto bytes = take((bits + 7) / 8);
        return {bytes.begin(), bytes.end()};
    }

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

struct Packet {
    uint8_t tag = 0;
    std::span<const uint8_t> body;
};

// The next packet of a packet sequence; nullopt (and the reader failed) when
// its header is broken or its body runs past the end.
std::optional<Packet> next_packet(Reader& in)
{
    const uint32_t ctb = in.number(1);
    if (!in.ok() || !(ctb & 0x80))
        return std::nullopt;
    Packet packet;
    uint32_t length = 0;
    if (ctb & 0x40) {
        packet.tag = ctb & 0x3F;
        const uint32_t first = in.number(1);
        if (first < 192)
            length = first;
        else if (first < 224)
            length = ((first - 192) << 8) + in.number(1) + 192;
        else if (first == 255)
            length = in.number(4);
        else
            return std::nullopt;  // a partial length
    } else {
        packet.tag = (ctb >> 2) & 0x0F;
        switch (ctb & 0x03) {
        case 0: length = in.number(1); break;
        case 1: length = in.number(2); break;
        case 2: length = in.number(4); break;
        default: return std::nullopt;  // an indeterminate length
        }
    }
    packet.body = in.take(length);
    if (!in.ok())
        return std::nullopt;
    return packet;
}

bool is_rsa(uint8_t algorithm) { return algorithm == PGP_PUBKEY_RSA || algorithm == PGP_PUBKEY_RSA_SIGN_ONLY; }

// A version 4 key packet's body; nullopt for other versions or a body too
// short for what its algorithm needs.
std::optional<PgpPublicKey> parse_key(std::span<const uint8_t> body)
{
    Reader in(body);
    if (in.number(1) != 4)
        return std::nullopt;
    (void)in.number(4);  // creation time
    PgpPublicKey key;
    key.algorithm = static_cast<uint8_t>(in.number(1));
    if (is_rsa(key.algorithm)) {
        key.n = in.mpi();
        key.e = in.mpi();
    }
    if (!in.ok() || body.size() > 0xFFFF)
        return std::nullopt;

    // The fingerprint is the SHA-1 of 0x99, the body's two-byte length and the body.
    const uint8_t head[3] = {0x99, static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())};
    std::vector<uint8_t> hashed(head, head + 3);
    hashed.insert(hashed.end(), body.begin(), body.end());
    if (!GcryptReady())
        return std::nullopt;
    gcry_md_hash_buffer(GCRY_MD_SHA1, key.fingerprint.data(), hashed.data(), hashed.size());
    for (size_t i = 12; i < 20; ++i)
        key.keyId = (key.keyId << 8) | key.fingerprint[i];
    return key;
}

// Reads the subpackets of one area into the signature.
bool parse_subpackets(std::span<const uint8_t> area, bool hashed, PgpSignature& signature)
{
    Reader in(area);
    while (in.ok() && !in.at_end()) {
        uint32_t length = in.number(1);
        if (length >= 192 && length < 255)
            length = ((length - 192) << 8) + in.number(1) + 192;
        else if (length == 255)
            length = in.number(4);
        if (length == 0)
            return false;
        const auto subpacket = in.take(length);
        if (!in.ok())
            return false;
        const uint8_t type = subpacket[0] & 0x7F;
        const bool critical = subpacket[0] & 0x80;
        const auto content = subpacket.subspan(1);
        if (hashed && critical && !known_critical(type))
            signature.unknownCriticalSubpacket = true;
        switch (type) {
        case SUBPACKET_ISSUER:
            if (content.size() == 8) {
                uint64_t id = 0;
                for (uint8_t b : content)
                    id = (id << 8) | b;
                signature.issuerKeyId = id;
            }
            break;
        case SUBPACKET_ISSUER_FINGERPRINT:
            if (content.size() == 21 && content[0] == 4) {
                PgpFingerprint fingerprint{};
                std::copy(content.begin() + 1, content.end(), fingerprint.begin());
                signature.issuerFingerprint = fingerprint;
            }
            break;
        case SUBPACKET_SIGNERS_USER_ID:
            if (hashed)
                signature.signersUserId = std::string(content.begin(), content.end());
            break;
        default: break;
        }
    }
    return in.ok();
}

// The mail address inside a user id ("Name <address>"), or the user id
// itself when it is an address; empty when it holds none.
std::string mail_address(const std::string& userId)
{
    const size_t open = userId.rfind('<');
    if (open != std::string::npos && userId.size() > open + 2 && userId.back() == '>')
        return userId.substr(open + 1, userId.size() - open - 2);
    if (userId.find('@') != std::string::npos && userId.find(' ') == std::string::npos)
        return userId;
    return {};
}

bool equal_ignoring_case(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

std::string PgpFingerprintHex(const PgpFingerprint& fingerprint)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : fingerprint) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

bool GcryptReady()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            ready = true;
            return;
        }
        if (!gcry_check_version(GCRYPT_VERSION))
            return;
        // Only public keys are handled here: no secure memory is needed.
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        ready = true;
    });
    return ready;
}

std::optional<std::vector<PgpKeyBlock>> PgpParseKeyring(std::span<const uint8_t> data)
{
    std::vector<PgpKeyBlock> keyring;
    // Set while the packets that follow belong to a key we keep; a key of
    // another version takes its user ids and subkeys with it.
    PgpKeyBlock* current = nullptr;
    Reader in(data);
    while (!in.at_end()) {
        const auto packet = next_packet(in);
        if (!packet)
            return std::nullopt;
        switch (packet->tag) {
        case TAG_PUBLIC_KEY:
            current = nullptr;
            if (auto key = parse_key(packet->body)) {
                keyring.emplace_back();
                current = &keyring.back();
                current->keys.push_back(std::move(*key));
            }
            break;
        case TAG_PUBLIC_SUBKEY:
            if (current)
                if (auto key = parse_key(packet->body))
                    current->keys.push_back(std::move(*key));
            break;
        case TAG_USER_ID:
            if (current)
                current->userIds.emplace_back(packet->body.begin(), packet->body.end());
            break;
        default: break;
        }
    }
    return keyring;
}

std::optional<PgpSignature> PgpParseSignature(std::span<const uint8_t> data)
{
    Reader outer(data);
    const auto packet = next_packet(outer);
    if (!packet || packet->tag != TAG_SIGNATURE || !outer.at_end())
        return std::nullopt;

    Reader in(packet->body);
    PgpSignature signature;
    if (in.number(1) != 4)
        return std::nullopt;
    signature.type = static_cast<uint8_t>(in.number(1));
    signature.publicKeyAlgorithm = static_cast<uint8_t>(in.number(1));
    signature.hashAlgorithm = static_cast<uint8_t>(in.number(1));
    const auto hashedArea = in.take(in.number(2));
    const auto unhashedArea = in.take(in.number(2));
    const auto left16 = in.take(2);
    if (!in.ok())
        return std::nullopt;
    std::copy(left16.begin(), left16.end(), signature.left16.begin());
    const size_t hashedSize = 6 + hashedArea.size();
    signature.hashedPart.assign(packet->body.begin(), packet->body.begin() + hashedSize);
    if (!parse_subpackets(hashedArea, true, signature) || !parse_subpackets(unhashedArea, false, signature))
        return std::nullopt;
    if (is_rsa(signature.publicKeyAlgorithm)) {
        signature.value = in.mpi();
        if (!in.ok() || !in.at_end() || signature.value.empty())
            return std::nullopt;
    }
    return signature;
}

PgpIssuer PgpFindIssuer(const std::vector<PgpKeyBlock>& keyring, const PgpSignature& signature)
{
    if (!signature.issuerFingerprint && !signature.issuerKeyId)
        return {};
    for (const PgpKeyBlock& block : keyring) {
        for (const PgpPublicKey& key : block.keys) {
            const bool named = signature.issuerFingerprint ? key.fingerprint == *signature.issuerFingerprint
                                                           : key.keyId == *signature.issuerKeyId;
            if (!named)
                continue;
            if (signature.issuerKeyId && key.keyId != *signature.issuerKeyId)
                return {};  // the two issuer subpackets name different keys
            return {&block, &key};
        }
    }
    return {};
}

bool PgpNamesUserId(const PgpKeyBlock& block, const PgpSignature& signature)
{
    if (!signature.signersUserId || signature.signersUserId->empty())
        return false;
    const std::string& named = *signature.signersUserId;
    for (const std::string& userId : block.userIds) {
        if (userId == named)
            return true;
        const std::string address = mail_address(userId);
        if (!address.empty() && equal_ignoring_case(address, named))
            return true;
    }
    return false;
}

std::vector<uint8_t> PgpSignatureTrailer(const PgpSignature& signature)
{
    std::vector<uint8_t> trailer = signature.hashedPart;
    const uint32_t size = static_cast<uint32_t>(signature.hashedPart.size());
    const uint8_t tail[6] = {0x04,
                             0xFF,
                             static_cast<uint8_t>(size >> 24),
                             static_cast<uint8_t>(size >> 16),
                             static_cast<uint8_t>(size >> 8),
                             static_cast<uint8_t>(size)};
    trailer.insert(trailer.end(), tail, tail + 6);
    return trailer;
}
