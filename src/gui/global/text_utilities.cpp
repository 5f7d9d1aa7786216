// Shaping texts for display: capitals for labels, values cut to a column,
// and the blank test; and the UTF-8 bytes the natives take. The number
// parsers and the escape marks are with the field reads and writes
// (field_operations.cpp).
#include "gui/global/lr_global.h"

#include "gui/global/global_support.h"

namespace Application {

namespace {

// Kit languages 3, 4 and 5 capitalise a-z and these letters only; every
// other character (à, â, ô, ñ, ß among them) stays as it is.
struct UpperPair {
    XChar lower;
    XChar upper;
};
constexpr UpperPair kAccentedCapitals[] = {
    {231, 199},  // ç Ç
    {245, 213},  // õ Õ
    {233, 201},  // é É
    {227, 195},  // ã Ã
    {237, 205},  // í Í
    {252, 220},  // ü Ü
    {246, 214},  // ö Ö
    {228, 196},  // ä Ä
    {243, 211},  // ó Ó
    {232, 200},  // è È
    {234, 202},  // ê Ê
    {250, 218},  // ú Ú
    {251, 219},  // û Û
};

bool capitalises_by_table(int32_t language) { return language == 3 || language == 4 || language == 5; }

}  // namespace

XString LRGlobal::ToUpper(const XString& stringToConvert)
{
    if (!capitalises_by_table(EwGetLanguage()))
        return EwStringToUpper(stringToConvert);
    XString out;
    out.reserve(stringToConvert.size());
    for (XChar c : stringToConvert) {
        if (c >= u'a' && c <= u'z') {
            out += EwStringToUpper(XString(1, c));
            continue;
        }
        for (const UpperPair& pair : kAccentedCapitals) {
            if (pair.lower == c) {
                c = pair.upper;
                break;
            }
        }
        out += c;
    }
    return out;
}

XString LRGlobal::GetTrucatedString(const XString& stringToConvert, int32_t maxLen, const XString& trailStr)
{
    XString out;
    int32_t counted = 0;
    bool stopPending = false;  // a full stop went by uncounted
    for (std::size_t i = 0; i < stringToConvert.size() && counted <= maxLen; ++i) {
        const XChar c = stringToConvert[i];
        if (c != u'.') {
            ++counted;
        } else if (!stopPending) {
            stopPending = true;
        } else {
            stopPending = false;
            ++counted;
        }
        if (counted > maxLen) {
            out += trailStr;
            break;
        }
        out += c;
    }
    return out;
}

bool LRGlobal::IsEmptyString(const XString& stringToCheck)
{
    for (XChar c : stringToCheck)
        if (c != u' ')
            return false;
    return true;
}

std::vector<char> Utf8Bytes(const XString& text)
{
    std::vector<char> buffer(3 * text.size() + 1, '\0');
    std::size_t at = 0;
    for (XChar c : text) {
        if (c == 0)
            break;
        if (c < 0x80) {
            buffer[at++] = char(c);
        } else if (c < 0x800) {
            buffer[at++] = char(0xC0 | (c >> 6));
            buffer[at++] = char(0x80 | (c & 0x3F));
        } else {
            buffer[at++] = char(0xE0 | (c >> 12));
            buffer[at++] = char(0x80 | ((c >> 6) & 0x3F));
            buffer[at++] = char(0x80 | (c & 0x3F));
        }
    }
    return buffer;
}

}  // namespace Application
