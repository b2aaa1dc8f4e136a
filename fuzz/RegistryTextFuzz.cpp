// SPDX-License-Identifier: MIT
// The system.reg reader and editor. An input is a registry text, optionally followed by a
// zero byte and a trailer that says what to write: a mode byte, then the key path, the
// value name and the data (UTF-8), separated by 0x01 bytes. For a text that reads as a
// registry file, the value written reads back as written, every other value reads as it
// did, and writing the same again changes nothing.
#include "fuzz/Check.h"
#include "platform/Codepage.h"
#include "platform/wine/RegistryText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace platform;
using namespace platform::wine;

// Names are UTF-8 here, so a name with a lone surrogate in it (Wine reads "\xd800") cannot
// be asked for: such keys and names are left out of the queries.
struct KeyInText {
    std::optional<std::string> Path;
    std::vector<std::string> Names;
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
        return (c | 0x20) - 'a' + 10;
    }
    return -1;
}

// Raw bytes of a name as Wine's server reads them: a UTF-8 sequence takes only the
// continuation bytes that follow it; a malformed one is left out.
void AppendRaw(std::string_view line, std::size_t& pos, std::u16string& units) {
    const auto lead = static_cast<unsigned char>(line[pos++]);
    int extra = 0;
    if (lead < 0x80) {
        units += lead;
        return;
    }
    if (lead >= 0xC2 && lead < 0xE0) {
        extra = 1;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        extra = 2;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        extra = 3;
    } else {
        return;
    }
    std::uint32_t cp = lead & (extra == 1 ? 0x1Fu : extra == 2 ? 0x0Fu : 0x07u);
    for (int k = 0; k < extra; ++k) {
        if (pos >= line.size() || (static_cast<unsigned char>(line[pos]) ^ 0x80) >= 0x40) {
            return;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(line[pos++]) ^ 0x80u);
    }
    const std::uint32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10FFFF) {
        return;
    }
    if (cp >= 0x10000) {
        units += static_cast<char16_t>(0xD800 | ((cp - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 | ((cp - 0x10000) & 0x3FF));
    } else {
        units += static_cast<char16_t>(cp);
    }
}

// A name between quotes or brackets, unescaped as Wine reads it (written here anew, so that
// a fault in the reader does not hide itself). The result is UTF-8 for the lookups.
std::optional<std::string> ReadName(std::string_view line, std::size_t pos, char terminator) {
    std::u16string units;
    while (pos < line.size() && line[pos] != terminator) {
        if (line[pos] != '\\' || pos + 1 >= line.size()) {
            AppendRaw(line, pos, units);
            continue;
        }
        char e = line[++pos];
        constexpr std::string_view kLetters = "abtnvfre";
        constexpr char16_t kControls[] = {u'\a', u'\b', u'\t', u'\n', u'\v', u'\f', u'\r', u'\x1b'};
        if (auto letter = kLetters.find(e); letter != std::string_view::npos) {
            units += kControls[letter];
            ++pos;
        } else if (e >= '0' && e <= '7') {
            unsigned value = 0;
            for (int n = 0; n < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7';
                 ++n) {
                value = value * 8 + static_cast<unsigned>(line[pos++] - '0');
            }
            units += static_cast<char16_t>(value);
        } else if (e == 'x') {
            ++pos;
            unsigned value = 0;
            int digits = 0;
            while (digits < 4 && pos < line.size() && HexValue(line[pos]) >= 0) {
                value = value * 16 + static_cast<unsigned>(HexValue(line[pos++]));
                ++digits;
            }
            units += digits > 0 ? static_cast<char16_t>(value) : u'x';
        } else {
            AppendRaw(line, pos, units);
        }
    }
    std::string utf8 = Utf16ToUtf8(units);
    if (Utf8ToUtf16(utf8) != units) {
        return std::nullopt;
    }
    return utf8;
}

// The keys and value names of the text, as a reader of its lines would see them.
std::vector<KeyInText> KeysOf(std::string_view text) {
    std::vector<KeyInText> keys;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? end : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        if (line.empty()) {
            continue;
        }
        if (line[0] == '[') {
            keys.push_back({ReadName(line, 1, ']'), {}});
        } else if (!keys.empty() && line[0] == '"') {
            if (auto name = ReadName(line, 1, '"')) {
                keys.back().Names.push_back(std::move(*name));
            }
        } else if (!keys.empty() && line[0] == '@') {
            keys.back().Names.emplace_back();
        }
    }
    return keys;
}

bool SameName(std::string_view a, std::string_view b) {
    return FoldCase(Utf8ToUtf16(a)) == FoldCase(Utf8ToUtf16(b));
}

bool SameLookup(const ValueLookup& a, const ValueLookup& b) {
    if (a.KeyFound != b.KeyFound || a.ValueFound != b.ValueFound ||
        a.Value.has_value() != b.Value.has_value()) {
        return false;
    }
    return !a.Value || (a.Value->Type == b.Value->Type && a.Value->Data == b.Value->Data);
}

std::vector<std::string_view> SplitTrailer(std::string_view trailer) {
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    while (parts.size() < 2) {
        std::size_t cut = trailer.find('\x01', pos);
        if (cut == std::string_view::npos) {
            break;
        }
        parts.push_back(trailer.substr(pos, cut - pos));
        pos = cut + 1;
    }
    parts.push_back(trailer.substr(pos));
    while (parts.size() < 3) {
        parts.emplace_back();
    }
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t zero = input.rfind('\0');
    std::string_view text = input.substr(0, zero);
    // Without a trailer: the first value of the first key, or "Server List" there.
    std::uint8_t mode = 0x03;
    std::vector<std::string_view> parts = {"", "Server List", "203.0.113.7;\"quoted\"\\x"};
    if (zero != std::string_view::npos && zero + 1 < input.size()) {
        mode = static_cast<std::uint8_t>(input[zero + 1]);
        parts = SplitTrailer(input.substr(zero + 2));
    }

    std::vector<KeyInText> keys = KeysOf(text);
    std::string keyPath(parts[0]);
    std::string valueName(parts[1]);
    if ((mode & 0x01) != 0 && !keys.empty() && keys[(mode >> 2) % keys.size()].Path) {
        const KeyInText& key = keys[(mode >> 2) % keys.size()];
        keyPath = *key.Path;
        if ((mode & 0x02) != 0 && !key.Names.empty()) {
            valueName = key.Names[(mode >> 5) % key.Names.size()];
        }
    }
    std::u16string value = (mode & 0x80) != 0 ? AnsiToUtf16(parts[2]) : Utf8ToUtf16(parts[2]);
    const RegTime now{1700000000, 133444736000000000ULL};

    // Read a part at a time, the key reads as from the whole text.
    auto whole = KeyInFile::Find(text, keyPath);
    std::vector<std::string> askedNames = {valueName, "\x01not there"};
    for (const auto& key : keys) {
        if (key.Path && SameName(*key.Path, keyPath)) {
            askedNames.insert(askedNames.end(), key.Names.begin(), key.Names.end());
        }
    }
    for (std::size_t part : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        std::string buffer;
        std::size_t given = 0;
        auto streamed = KeyInFile::FindStreamed(
            buffer,
            [&](std::string& into) {
                if (given == text.size()) {
                    return false;
                }
                std::size_t n = std::min(std::max(part, into.size()), text.size() - given);
                into.append(text.substr(given, n));
                given += n;
                return true;
            },
            keyPath);
        FUZZ_CHECK(streamed.has_value() == whole.has_value());
        if (!whole) {
            continue;
        }
        FUZZ_CHECK(streamed->Exists() == whole->Exists());
        for (std::size_t i = 0; i < askedNames.size() && i < 50; ++i) {
            FUZZ_CHECK(SameLookup(streamed->Lookup(askedNames[i]), whole->Lookup(askedNames[i])));
        }
    }

    std::optional<bool> win64 = RegistryArchIsWin64(text);
    std::optional<bool> hadKey = HasKey(text, keyPath);
    std::optional<std::string> written = WithStringValue(text, keyPath, valueName, value, now);
    FUZZ_CHECK(written.has_value() == hadKey.has_value());
    if (!written) {
        FUZZ_CHECK(!WithKey(text, keyPath, now).has_value());
        return 0;
    }
    FUZZ_CHECK(win64.has_value());
    FUZZ_CHECK(RegistryArchIsWin64(*written) == win64);
    FUZZ_CHECK(HasKey(*written, keyPath) == true);

    ValueLookup back = FindValue(*written, keyPath, valueName);
    std::vector<std::uint8_t> expected = Utf16Bytes(value);
    expected.insert(expected.end(), {0, 0});
    FUZZ_CHECK(back.KeyFound && back.ValueFound && back.Value.has_value());
    FUZZ_CHECK(back.Value->Type == RegSz);
    FUZZ_CHECK(back.Value->Data == expected);
    std::u16string upToZero = value.substr(0, value.find(u'\0'));
    FUZZ_CHECK(FindTextValue(*written, keyPath, valueName) == upToZero);

    // Every other value of the text reads as before, and so does one that is not there.
    std::size_t queries = 0;
    for (const auto& key : keys) {
        if (!key.Path) {
            continue;
        }
        std::vector<std::string> names = key.Names;
        names.emplace_back("\x01not there");
        for (const auto& name : names) {
            if (++queries > 200) {
                break;
            }
            if (SameName(*key.Path, keyPath) && SameName(name, valueName)) {
                continue;
            }
            ValueLookup before = FindValue(text, *key.Path, name);
            ValueLookup after = FindValue(*written, *key.Path, name);
            if (SameName(*key.Path, keyPath)) {
                // The written key is there now, whatever a line that looked like it was.
                before.KeyFound = after.KeyFound;
            }
            if (!SameLookup(before, after)) {
                std::fprintf(stderr, "written [%s] \"%s\", changed [%s] \"%s\"\n", keyPath.c_str(),
                             valueName.c_str(), key.Path->c_str(), name.c_str());
                FUZZ_FAIL("another value reads differently after the write");
            }
        }
    }

    FUZZ_CHECK(WithStringValue(*written, keyPath, valueName, value, now) == written);
    FUZZ_CHECK(WithKey(*written, keyPath, now) == written);
    std::optional<std::string> withKey = WithKey(text, keyPath, now);
    FUZZ_CHECK(withKey.has_value());
    FUZZ_CHECK(HasKey(*withKey, keyPath) == true);
    FUZZ_CHECK(*hadKey == (*withKey == text));
    return 0;
}
