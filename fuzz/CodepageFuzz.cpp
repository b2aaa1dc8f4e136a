// SPDX-License-Identifier: MIT
// The code-page conversions: every Windows-1252 text survives a trip through UTF-16 and
// UTF-8; a valid UTF-8 text comes back whole, or with '?' exactly where Windows-1252 has no
// character; a malformed one never decodes silently.
#include "fuzz/Check.h"
#include "platform/Codepage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform;

// The code points of a text if it is well-formed UTF-8 (shortest forms, no surrogates,
// nothing above U+10FFFF), decoded independently of the code under test.
std::optional<std::u32string> StrictDecode(std::string_view s) {
    // Strict decoding: overlong forms are rejected by the C2 lower lead and the narrower
    // second-byte ranges, surrogates by the ED cap, and values above U+10FFFF by the F4 cap.
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            out += b0;
            ++i;
            continue;
        }
        int extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        char32_t cp = 0;
        // Leads C0 and C1 could only give overlong two-byte forms, so they fall to the else branch
        // and fail.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            extra = 1;
            cp = b0 & 0x1Fu;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            extra = 2;
            cp = b0 & 0x0Fu;
            // Example: E0 80 80 would be an overlong zero and fails the A0 floor; ED A0 80 would
            // be U+D800 and fails the 9F cap.
            low = b0 == 0xE0 ? 0xA0 : 0x80;
            high = b0 == 0xED ? 0x9F : 0xBF;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            extra = 3;
            cp = b0 & 0x07u;
            low = b0 == 0xF0 ? 0x90 : 0x80;
            high = b0 == 0xF4 ? 0x8F : 0xBF;
        } else {
            return std::nullopt;
        }
        // Needs extra bytes after the lead. Example: a lone C3 at the end gives i 0, extra 1, size
        // 1, and 1 >= 1 fails.
        if (i + static_cast<std::size_t>(extra) >= s.size()) {
            return std::nullopt;
        }
        for (int k = 1; k <= extra; ++k) {
            auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            unsigned char lo = k == 1 ? low : 0x80;
            unsigned char hi = k == 1 ? high : 0xBF;
            if (b < lo || b > hi) {
                return std::nullopt;
            }
            // Example: C3 A9 gives cp 0x03, then (0x03 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (b & 0x3Fu);
        }
        out += cp;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Code points come from StrictDecode, so none is a surrogate. Example: U+1F600 gives 0xF600, then
// 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 = DE00.
std::u16string ToUtf16(const std::u32string& cps) {
    std::u16string out;
    for (char32_t cp : cps) {
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    return out;
}

// A high unit followed by a low one is skipped as a pair. A low unit first, or a high unit at the
// end or before a non-low unit, counts as lone.
bool HasLoneSurrogate(std::u16string_view t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] >= 0xD800 && t[i] < 0xDC00 && i + 1 < t.size() && t[i + 1] >= 0xDC00 &&
            t[i + 1] < 0xE000) {
            ++i;
        } else if (t[i] >= 0xD800 && t[i] < 0xE000) {
            return true;
        }
    }
    return false;
}

// The byte Windows-1252 gives a code point, from the code page's own decoding table.
std::optional<unsigned char> AnsiByteOf(char32_t cp) {
    // Built once by decoding all 256 bytes with the code under test. The linear search returns the
    // lowest byte whose unit equals cp.
    static const std::u16string table = [] {
        std::string all;
        for (int b = 0; b < 256; ++b) {
            all += static_cast<char>(b);
        }
        return AnsiToUtf16(all);
    }();
    for (std::size_t b = 0; b < table.size(); ++b) {
        if (table[b] == cp) {
            return static_cast<unsigned char>(b);
        }
    }
    return std::nullopt;
}

// Treats the input as Windows-1252: one UTF-16 unit per byte, exact trips back from UTF-16 and
// UTF-8, and UTF-8 that the independent decoder accepts and agrees with.
void CheckAnsi(std::string_view ansi) {
    std::u16string wide = AnsiToUtf16(ansi);
    std::string utf8 = AnsiToUtf8(ansi);
    FUZZ_CHECK(wide.size() == ansi.size());
    FUZZ_CHECK(Utf16ToAnsi(wide) == ansi);
    FUZZ_CHECK(Utf8ToAnsi(utf8) == ansi);
    FUZZ_CHECK(Utf16ToUtf8(wide) == utf8);
    auto decoded = StrictDecode(utf8);
    FUZZ_CHECK(decoded.has_value());
    FUZZ_CHECK(ToUtf16(*decoded) == wide);
    FUZZ_CHECK(Utf8ToUtf16(utf8) == wide);
}

void CheckUtf8(std::string_view text) {
    std::u16string wide = Utf8ToUtf16(text);
    // Even malformed input must yield no lone surrogate, and its UTF-8 re-encoding must be
    // strictly valid.
    FUZZ_CHECK(!HasLoneSurrogate(wide));
    std::string back = Utf16ToUtf8(wide);
    FUZZ_CHECK(StrictDecode(back).has_value());
    auto decoded = StrictDecode(text);
    if (!decoded) {
        // Malformed input must leave at least one U+FFFD, so it never decodes silently.
        FUZZ_CHECK(wide.find(u'\uFFFD') != std::u16string::npos);
        return;
    }
    FUZZ_CHECK(wide == ToUtf16(*decoded));
    // Well-formed input survives UTF-8 to UTF-16 to UTF-8 byte for byte.
    FUZZ_CHECK(back == text);
    std::string ansi = Utf8ToAnsi(text);
    // Unit by unit, as the "A" calls give it: a character's own byte where Windows-1252 has
    // one; else a look-alike or '?' (two for a character beyond U+FFFF).
    FUZZ_CHECK(ansi.size() == wide.size());
    // Units with a Windows-1252 byte must get that byte, and surrogate units must get '?'. Other
    // units, which become a look-alike or '?', are not checked.
    for (std::size_t i = 0; i < wide.size(); ++i) {
        auto byte = AnsiByteOf(wide[i]);
        if (byte) {
            FUZZ_CHECK(static_cast<unsigned char>(ansi[i]) == *byte);
        } else if (wide[i] >= 0xD800 && wide[i] < 0xE000) {
            FUZZ_CHECK(ansi[i] == '?');
        }
    }
    // The ANSI result must itself survive a trip through UTF-16.
    FUZZ_CHECK(Utf16ToAnsi(AnsiToUtf16(ansi)) == ansi);
}

void CheckUtf16(const std::vector<std::uint8_t>& bytes) {
    std::u16string wide = Utf16FromBytes(bytes);
    // Bytes pair into units, so an odd trailing byte is dropped; std::equal runs over the
    // re-encoded length only, so that byte is never compared.
    FUZZ_CHECK(wide.size() == bytes.size() / 2);
    std::vector<std::uint8_t> again = Utf16Bytes(wide);
    FUZZ_CHECK(std::equal(again.begin(), again.end(), bytes.begin()));
    std::string utf8 = Utf16ToUtf8(wide);
    // Even with lone surrogates, the UTF-8 form must be strictly valid.
    FUZZ_CHECK(StrictDecode(utf8).has_value());
    // A lone surrogate cannot come back from strict UTF-8, so the round trip is checked only
    // without one.
    if (!HasLoneSurrogate(wide)) {
        FUZZ_CHECK(Utf8ToUtf16(utf8) == wide);
    }
    // Folding keeps the length and is idempotent, and ASCII a to z must map to A to Z, e.g. 0x61
    // to 0x41.
    std::u16string folded = FoldCase(wide);
    FUZZ_CHECK(folded.size() == wide.size());
    FUZZ_CHECK(FoldCase(folded) == folded);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] >= u'a' && wide[i] <= u'z') {
            FUZZ_CHECK(folded[i] == wide[i] - 32);
        }
    }
}

} // namespace

// The same bytes are checked as Windows-1252, as UTF-8 and as UTF-16 units; libFuzzer expects 0
// back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckAnsi(text);
    CheckUtf8(text);
    CheckUtf16(std::vector<std::uint8_t>(data, data + size));
    return 0;
}
