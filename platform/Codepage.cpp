/*
 * Converts text between Windows-1252 bytes, UTF-16 and UTF-8, folds letter case, and packs UTF-16
 * as little-endian bytes. Windows-1252 bytes map one-to-one onto UTF-16 units: bytes 0x80 to 0x9F
 * go through the kHighControls table and all other bytes pass unchanged. The way back searches
 * that table and gives '?' for anything no byte holds. UTF-8 and UTF-16 meet through whole code
 * points written by AppendUtf8 and AppendUtf16, and the ANSI and UTF-8 pair goes by way of UTF-16.
 * Malformed input is never an error: it becomes U+FFFD or '?'.
 */
#include "platform/Codepage.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// 0x80 to 0x9F; the five unassigned bytes map to the control point of the same number,
// as Windows and Wine map them, so every byte survives a round trip.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t AnsiToUnit(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        // Example: byte 0x80 reads kHighControls[0], U+20AC; byte 0x9F reads index 31.
        return kHighControls[byte - 0x80u];
    }
    return byte;
}

char UnitToAnsi(char16_t unit) {
    // Code units 0x80 to 0x9F fall through to the table search, so only the five listed there come
    // back as bytes; U+0080, for one, becomes '?'.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        return static_cast<char>(unit);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == unit) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Example: U+20AC is below 0x10000 and gives E2 82 AC.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // Example: U+1F600 less 0x10000 is 0xF600, which gives the units 0xD83D and 0xDE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

} // namespace

std::u16string AnsiToUtf16(std::string_view ansi) {
    std::u16string out;
    out.reserve(ansi.size());
    for (char c : ansi) {
        out += AnsiToUnit(static_cast<unsigned char>(c));
    }
    return out;
}

std::string Utf16ToAnsi(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        // A high surrogate followed by a low one is a character above U+FFFF, which no byte holds.
        // An unpaired surrogate goes on to UnitToAnsi and also becomes '?'.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            ++i; // one character outside the code page, one '?'
            out += '?';
            continue;
        }
        out += UnitToAnsi(unit);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // This is the inverse of AppendUtf16: 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            // An unpaired surrogate has no UTF-8 form, so it becomes U+FFFD.
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07u;
        } else {
            // A tail byte (0x80 to 0xBF) or a byte from 0xF8 to 0xFF in lead position gives one
            // U+FFFD per byte.
            out += u'\uFFFD';
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + static_cast<std::size_t>(k) >= text.size()) {
                ok = false;
                break;
            }
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3Fu);
        }
        // A longer form than needed, a surrogate or a value past Unicode's end is malformed:
        // "C0 AE" taken for '.' would let a name spell "..".
        constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
        // For example, ED A0 80 decodes to 0xD800 and F4 90 80 80 decodes to 0x110000, and both
        // are rejected.
        if (ok && (cp < kShortest[extra] || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF)) {
            ok = false;
        }
        // On failure only the lead byte is consumed, so the byte after it is decoded afresh as a
        // lead.
        if (!ok) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        AppendUtf16(out, cp);
    }
    return out;
}

namespace {

char16_t FoldUnit(char16_t c) {
    if (c >= u'a' && c <= u'z') {
        return static_cast<char16_t>(c - 32);
    }
    // Latin-1 lower case sits 32 above upper case, as 0xE9 does above 0xC9; 0xF7 is the division
    // sign, and 0xFF has its upper case at U+0178.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
        return static_cast<char16_t>(c - 32);
    }
    if (c == 0xFF) {
        return 0x178;
    }
    // Latin Extended-A pairs upper/lower case as even/odd neighbours in most of its range.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
        c != 0x17F) {
        // In these two runs upper case is odd and lower case even, and elsewhere the reverse:
        // 0x101 folds to 0x100, and 0x13A folds to 0x139.
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper ? (c % 2 == 0) : (c % 2 == 1)) {
            return static_cast<char16_t>(c - 1);
        }
    }
    return c;
}

} // namespace

std::u16string FoldCase(std::u16string text) {
    for (auto& c : text) {
        // Folding works unit by unit, so the length is kept and surrogates pass through unchanged.
        c = FoldUnit(c);
    }
    return text;
}

std::vector<std::uint8_t> Utf16Bytes(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        // The low byte comes first: U+20AC gives AC 20.
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
}

std::u16string Utf16FromBytes(const std::vector<std::uint8_t>& bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // The bound leaves an odd last byte unread.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    }
    return text;
}

std::string AnsiToUtf8(std::string_view ansi) {
    return Utf16ToUtf8(AnsiToUtf16(ansi));
}

std::string Utf8ToAnsi(std::string_view utf8) {
    // Malformed UTF-8 becomes U+FFFD, which is not in the table and so reaches the output as '?'.
    return Utf16ToAnsi(Utf8ToUtf16(utf8));
}

} // namespace platform
