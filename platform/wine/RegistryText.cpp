// SPDX-License-Identifier: MIT
#include "platform/wine/RegistryText.h"

#include "platform/Codepage.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform::wine {
namespace {

constexpr std::string_view kRegistryHeader = "WINE REGISTRY Version 2";
constexpr std::string_view kExportHeader = "Windows Registry Editor Version 5.00";

// Whether the text's first line (without a CR) is the header; end is where that line ends.
bool StartsWithHeader(std::string_view text, std::string_view header, std::size_t& end) {
    end = text.find('\n');
    std::string_view first = text.substr(0, end);
    if (!first.empty() && first.back() == '\r') {
        first.remove_suffix(1);
    }
    return first == header;
}

std::u16string Folded(std::u16string text) {
    return FoldCase(std::move(text));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Up to maxDigits hex digits at pos; empty when there is none.
std::optional<std::uint32_t> ReadHex(std::string_view s, std::size_t& pos, int maxDigits) {
    std::uint32_t value = 0;
    int digits = 0;
    while (digits < maxDigits && pos < s.size() && HexDigit(s[pos]) >= 0) {
        value = value * 16 + static_cast<std::uint32_t>(HexDigit(s[pos++]));
        ++digits;
    }
    return digits > 0 ? std::optional<std::uint32_t>(value) : std::nullopt;
}

// One character of raw UTF-8 at pos, appended as UTF-16. As Wine reads it: a sequence
// takes only the continuation bytes that follow, so a stray byte never swallows a quote,
// a bracket or an escape after it, and a malformed sequence is left out.
void TakeRawChar(std::string_view s, std::size_t& pos, std::u16string& out) {
    auto lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80) {
        out += static_cast<char16_t>(lead);
        return;
    }
    const int extra = lead >= 0xC2 && lead <= 0xDF   ? 1
                      : lead >= 0xE0 && lead <= 0xEF ? 2
                      : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                     : 0;
    constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    char32_t cp = lead & (0x7Fu >> (extra + 1));
    for (int k = 0; k < extra; ++k) {
        if (pos >= s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80) {
            return;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[pos++]) & 0x3Fu);
    }
    if (extra == 0 || cp < kShortest[extra] || cp > 0x10FFFF) {
        return;
    }
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
}

// Reads an escaped text from pos up to the unescaped terminator, leaving pos after it.
std::optional<std::u16string> ParseEscaped(std::string_view s, std::size_t& pos, char terminator) {
    std::u16string out;
    while (pos < s.size()) {
        char c = s[pos];
        if (c == terminator) {
            ++pos;
            return out;
        }
        if (c == '\n') {
            return std::nullopt;
        }
        if (c != '\\') {
            TakeRawChar(s, pos, out);
            continue;
        }
        if (++pos >= s.size()) {
            return std::nullopt;
        }
        char e = s[pos];
        constexpr std::string_view kLetters = "abtnvfre";
        constexpr char16_t kControls[] = {u'\a', u'\b', u'\t', u'\n', u'\v', u'\f', u'\r', u'\x1b'};
        if (auto letter = kLetters.find(e); letter != std::string_view::npos) {
            out += kControls[letter];
            ++pos;
            continue;
        }
        if (e >= '0' && e <= '7') {
            unsigned value = 0;
            for (int n = 0; n < 3 && pos < s.size() && s[pos] >= '0' && s[pos] <= '7'; ++n) {
                value = value * 8 + static_cast<unsigned>(s[pos++] - '0');
            }
            out += static_cast<char16_t>(value);
            continue;
        }
        if (e == 'x') {
            ++pos;
            auto value = ReadHex(s, pos, 4);
            out += value ? static_cast<char16_t>(*value) : u'x';
            continue;
        }
        TakeRawChar(s, pos, out); // any other escaped character stands for itself
    }
    return std::nullopt;
}

void SkipSpaces(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\r')) {
        ++pos;
    }
}

// A text value's data: the characters and their closing zero.
std::vector<std::uint8_t> StringBytes(std::u16string_view text) {
    std::vector<std::uint8_t> bytes = Utf16Bytes(text);
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t SkipSpace(std::string_view s, std::size_t pos) {
    while (pos < s.size() && IsSpace(s[pos])) {
        ++pos;
    }
    return pos;
}

bool IsHexDigit(char c) {
    return HexDigit(c) >= 0;
}

constexpr std::size_t kNone = std::string_view::npos;

// A number as strtoul reads it in base 16 (spaces, a sign and "0x" allowed before the
// digits); returns where it ends, or start itself when there is no number.
std::size_t ReadWineHex(std::string_view s, std::size_t start, std::uint64_t& value) {
    std::size_t pos = SkipSpace(s, start);
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        negative = s[pos] == '-';
        ++pos;
    }
    if (pos + 2 < s.size() && s[pos] == '0' && (s[pos + 1] == 'x' || s[pos + 1] == 'X') &&
        IsHexDigit(s[pos + 2])) {
        pos += 2;
    }
    if (pos >= s.size() || !IsHexDigit(s[pos])) {
        value = 0;
        return start;
    }
    value = 0;
    bool overflow = false;
    for (; pos < s.size() && IsHexDigit(s[pos]); ++pos) {
        overflow = overflow || value > (UINT64_MAX >> 4);
        value = overflow ? UINT64_MAX : value * 16 + static_cast<unsigned>(HexDigit(s[pos]));
    }
    if (negative && !overflow) { // strtoul gives its largest value on overflow, sign or not
        value = 0 - value;
    }
    return pos;
}

// Wine's list of hex bytes: numbers of at most 0xff with spaces and a comma between them.
// Returns where the list ends, or kNone when a number is too large (a malformed value).
std::size_t ScanHexList(std::string_view s, std::size_t pos, std::vector<std::uint8_t>* bytes) {
    // Wine writes two digits and a comma each: read those at once, the rest as strtoul would.
    while (pos + 2 < s.size() && s[pos + 2] == ',' && IsHexDigit(s[pos]) &&
           IsHexDigit(s[pos + 1])) {
        if (bytes != nullptr) {
            bytes->push_back(
                static_cast<std::uint8_t>(HexDigit(s[pos]) * 16 + HexDigit(s[pos + 1])));
        }
        pos += 3;
    }
    while (pos < s.size() && IsHexDigit(s[pos])) {
        std::uint64_t value = 0;
        pos = ReadWineHex(s, pos, value);
        if (value > 0xff) {
            return kNone;
        }
        if (bytes != nullptr) {
            bytes->push_back(static_cast<std::uint8_t>(value));
        }
        pos = SkipSpace(s, pos);
        if (pos < s.size() && s[pos] == ',') {
            ++pos;
        }
        pos = SkipSpace(s, pos);
    }
    return pos;
}

// One line without its newline and the CR before it.
struct PhysicalLine {
    std::string_view Text;
    std::size_t End = 0;  // where the newline is (the text's size on the last line)
    std::size_t Next = 0; // where the next line starts
};

PhysicalLine LineAt(std::string_view text, std::size_t pos) {
    const void* newline = std::memchr(text.data() + pos, '\n', text.size() - pos);
    if (newline == nullptr) {
        return {text.substr(pos), text.size(), text.size()};
    }
    std::size_t end = static_cast<std::size_t>(static_cast<const char*>(newline) - text.data());
    std::size_t cut = end > pos && text[end - 1] == '\r' ? end - 1 : end;
    return {text.substr(pos, cut - pos), end, end + 1};
}

// Just after a value line's name, '=' and the spaces after it (the line starts at its '"'
// or '@'); kNone when the name is malformed, as Wine finds it.
std::size_t AfterValueName(std::string_view s) {
    std::size_t pos = 1;
    if (s[0] == '"') {
        // Every escape ends with the character after the backslash or with digits, so
        // the first '"' not escaped closes the name.
        while (pos < s.size() && s[pos] != '"') {
            if (s[pos] == '\\' && ++pos == s.size()) {
                return kNone;
            }
            ++pos;
        }
        if (pos == s.size()) {
            return kNone;
        }
        ++pos;
    }
    pos = SkipSpace(s, pos);
    if (pos == s.size() || s[pos] != '=') {
        return kNone;
    }
    return SkipSpace(s, pos + 1);
}

// Where a hex value's numbers start after "hex:" or "hex(N):"; kNone for other data.
std::size_t HexDataStart(std::string_view s, std::size_t pos, std::uint32_t* type = nullptr) {
    if (s.substr(pos, 4) == "hex:") {
        if (type != nullptr) {
            *type = RegBinary;
        }
        return pos + 4;
    }
    if (s.substr(pos, 4) != "hex(") {
        return kNone;
    }
    std::uint64_t number = 0;
    std::size_t end = ReadWineHex(s, pos + 4, number);
    if (s.substr(end, 2) != "):") {
        return kNone;
    }
    if (type != nullptr) {
        *type = static_cast<std::uint32_t>(number);
    }
    return end + 2;
}

// Whether a list of hex numbers from pos ends in the '\' that makes Wine read the next
// line into the value.
bool HexContinues(std::string_view s, std::size_t pos) {
    pos = ScanHexList(s, pos, nullptr);
    if (pos == kNone) {
        return false;
    }
    pos = SkipSpace(s, pos);
    return pos < s.size() && s[pos] == '\\';
}

// A line as Wine's reader takes it: the physical line, and with it, for a hex value whose
// numbers end in '\', the next line whatever it holds, and so on. Nothing else continues.
struct LogicalLine {
    std::string_view First; // the first physical line from its first non-space character
    std::size_t FirstEnd = 0;
    std::size_t Next = 0;
    // Hex data whose last line ends in '\' at the end of the text: Wine would read the next
    // line written there into it.
    bool OpenAtEnd = false;
};

LogicalLine ReadLogicalLine(std::string_view text, std::size_t pos) {
    PhysicalLine line = LineAt(text, pos);
    std::string_view first = line.Text.substr(SkipSpace(line.Text, 0));
    std::size_t next = line.Next;
    if (!first.empty() && (first[0] == '"' || first[0] == '@') &&
        first.find('\\') != std::string_view::npos) {
        std::size_t data = AfterValueName(first);
        std::size_t hex = data == kNone ? kNone : HexDataStart(first, data);
        bool continues = hex != kNone && HexContinues(first, hex);
        while (continues && next < text.size()) {
            PhysicalLine more = LineAt(text, next);
            next = more.Next;
            continues = HexContinues(more.Text, SkipSpace(more.Text, 0));
        }
        return {first, line.End, next, continues};
    }
    return {first, line.End, next, false};
}

// A hex value's bytes over its lines (span: from the value's first line to the line after
// its last); empty when Wine finds it malformed.
std::optional<std::vector<std::uint8_t>> ParseHexData(std::string_view span, std::size_t pos) {
    std::vector<std::uint8_t> bytes;
    PhysicalLine line = LineAt(span, 0);
    for (;;) {
        pos = ScanHexList(line.Text, pos, &bytes);
        if (pos == kNone) {
            return std::nullopt;
        }
        pos = SkipSpace(line.Text, pos);
        if (pos == line.Text.size()) {
            return bytes;
        }
        if (line.Text[pos] != '\\' || line.Next >= span.size()) {
            return std::nullopt;
        }
        line = LineAt(span, line.Next);
        pos = SkipSpace(line.Text, 0);
    }
}

// "(N):" after "str": the type number in hex.
std::optional<std::uint32_t> ParseTypeSuffix(std::string_view s, std::size_t& pos) {
    if (pos >= s.size() || s[pos] != '(') {
        return std::nullopt;
    }
    ++pos;
    auto type = ReadHex(s, pos, 8);
    if (!type || pos + 1 >= s.size() || s[pos] != ')' || s[pos + 1] != ':') {
        return std::nullopt;
    }
    pos += 2;
    return type;
}

// A value's data: span runs from the value's first line to the line after its last, and
// the data starts at dataAt in it.
std::optional<RegValue> ParseData(std::string_view span, std::size_t dataAt) {
    std::string_view d = LineAt(span, 0).Text;
    std::size_t pos = dataAt;
    SkipSpaces(d, pos);
    std::uint32_t type = RegSz;
    std::uint32_t hexType = RegBinary;
    if (std::size_t hex = HexDataStart(d, pos, &hexType); hex != kNone) {
        auto bytes = ParseHexData(span, hex);
        if (!bytes) {
            return std::nullopt;
        }
        return RegValue{hexType, std::move(*bytes)};
    }
    if (d.substr(pos, 4) == "str:") {
        pos += 4;
    } else if (d.substr(pos, 4) == "str(") {
        pos += 3;
        auto suffix = ParseTypeSuffix(d, pos);
        if (!suffix) {
            return std::nullopt;
        }
        type = *suffix;
    } else if (d.substr(pos, 6) == "dword:") {
        // Wine's loader takes strtoul's number and looks no further: "0000001g" is 1, no
        // digits at all is 0, and only the low 32 bits of a longer number are kept.
        std::uint64_t number = 0;
        ReadWineHex(d, pos + 6, number);
        auto value = static_cast<std::uint32_t>(number);
        return RegValue{RegDword,
                        {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                         static_cast<std::uint8_t>(value >> 16),
                         static_cast<std::uint8_t>(value >> 24)}};
    }
    if (pos >= d.size() || d[pos] != '"') {
        return std::nullopt;
    }
    ++pos;
    // What follows the closing quote is not looked at, as Wine's loader does not.
    auto text = ParseEscaped(d, pos, '"');
    if (!text) {
        return std::nullopt;
    }
    return RegValue{type, StringBytes(*text)};
}

struct ValueEntry {
    std::u16string FoldedName;
    std::size_t Begin = 0;  // the logical line, continuations included
    std::size_t Next = 0;   // where the line after it starts
    std::size_t DataAt = 0; // from Begin
};

struct Section {
    std::size_t KeyTextEnd = 0; // just after the closing bracket
    std::size_t HeaderEnd = 0;  // end of the header line, before its newline
    std::size_t TimeBegin = std::string_view::npos;
    std::size_t TimeEnd = 0;
    std::size_t ContentNext = 0; // after the last non-blank line
    bool OpenAtEnd = false;      // its last value would take in a line added after it
    std::vector<ValueEntry> Values;
};

// The sections of one key in a file (the first section of an export), found with one pass
// over the line starts: a fresh prefix's system.reg has thousands of keys, and one is
// wanted, so nothing of the others is decoded or kept.
struct ParsedKey {
    std::vector<Section> Sections;
};

// Compares a key line's raw text with the wanted key (folded ASCII) without decoding it;
// unsure about anything but plain ASCII with doubled backslashes.
enum class QuickMatch { Yes, No, Unsure };

QuickMatch QuickKeyMatch(std::string_view line, const std::string& wanted, std::size_t& at) {
    // The key ends at the first ']' after an even run of backslashes: an escape never
    // yields a raw ']' otherwise.
    std::size_t close = 1;
    for (;; ++close) {
        close = line.find(']', close);
        if (close == std::string_view::npos) {
            return QuickMatch::Unsure;
        }
        std::size_t run = 0;
        while (close - run > 1 && line[close - run - 1] == '\\') {
            ++run;
        }
        if (run % 2 == 0) {
            break;
        }
    }
    // Compared up to the first difference in plain ASCII: then no decoding can make the
    // two equal.
    std::size_t j = 0;
    for (std::size_t i = 1; i < close; ++i, ++j) {
        char c = line[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            return QuickMatch::Unsure;
        }
        if (c == '\\') {
            if (line[i + 1] != '\\') {
                return QuickMatch::Unsure;
            }
            ++i;
        }
        char folded = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        if (j >= wanted.size() || wanted[j] != folded) {
            at = close + 1;
            return QuickMatch::No;
        }
    }
    at = close + 1;
    return j == wanted.size() ? QuickMatch::Yes : QuickMatch::No;
}

// From pos, a line start inside a section not wanted, where the next key line starts as
// Wine reads the lines (the text's size when there is none). Only a line holding a '\'
// can draw the next one into it, so only there are the lines walked one by one.
std::size_t NextKeyLine(std::string_view text, std::size_t pos) {
    std::size_t known = pos; // a place where Wine starts a line too
    std::size_t search = pos;
    while (search < text.size()) {
        const void* hit = std::memchr(text.data() + search, '[', text.size() - search);
        if (hit == nullptr) {
            break;
        }
        std::size_t bracket = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        search = bracket + 1;
        std::size_t lineStart = bracket;
        while (lineStart > known && text[lineStart - 1] != '\n' && IsSpace(text[lineStart - 1])) {
            --lineStart;
        }
        if (lineStart == known) {
            return lineStart;
        }
        if (text[lineStart - 1] != '\n') {
            continue; // not the first thing on its line
        }
        std::size_t previous = text.rfind('\n', lineStart - 1 > 0 ? lineStart - 2 : 0);
        previous = previous == std::string_view::npos || previous < known ? known : previous + 1;
        if (std::memchr(text.data() + previous, '\\', lineStart - previous) == nullptr) {
            return lineStart;
        }
        std::size_t at = known;
        while (at < lineStart) {
            at = ReadLogicalLine(text, at).Next;
        }
        if (at == lineStart) {
            return lineStart;
        }
        known = at; // the key line was read into a value
        search = std::max(search, at);
    }
    return text.size();
}

// The key looked for, folded, and as plain ASCII when it is that (for QuickKeyMatch).
struct WantedKey {
    explicit WantedKey(std::u16string folded) : Folded(std::move(folded)) {
        for (std::size_t i = 0; Quick && i < Folded.size(); ++i) {
            Quick = Folded[i] < 0x80;
            Ascii += static_cast<char>(Folded[i]);
        }
    }
    std::u16string Folded;
    std::string Ascii;
    bool Quick = true;
};

// Whether a registry file's key line (from its '[') names the wanted key; empty when Wine
// would find the line malformed. at ends just after the closing bracket.
std::optional<bool> KeyLineMatch(std::string_view s, const WantedKey& wanted, std::size_t& at) {
    at = 1;
    QuickMatch match = wanted.Quick ? QuickKeyMatch(s, wanted.Ascii, at) : QuickMatch::Unsure;
    if (match != QuickMatch::Unsure) {
        return match == QuickMatch::Yes;
    }
    auto key = ParseEscaped(s, at, ']');
    if (!key) {
        return std::nullopt;
    }
    return Folded(*key) == wanted.Folded;
}

// wantedKey folded; null for an export, whose first section is the one wanted.
std::optional<ParsedKey> Parse(std::string_view text, bool exportFormat,
                               const std::u16string* wantedKey) {
    std::size_t firstEnd = 0;
    if (!StartsWithHeader(text, exportFormat ? kExportHeader : kRegistryHeader, firstEnd)) {
        return std::nullopt;
    }
    std::optional<WantedKey> want;
    if (wantedKey != nullptr) {
        want.emplace(*wantedKey);
    }
    ParsedKey file;
    bool inWanted = false;
    bool keysSeen = false;
    std::size_t pos = firstEnd == std::string_view::npos ? text.size() : firstEnd + 1;
    while (pos < text.size()) {
        LogicalLine line = ReadLogicalLine(text, pos);
        std::size_t lineBegin = pos;
        pos = line.Next;
        std::string_view s = line.First;
        if (s.empty()) {
            continue;
        }
        std::size_t indent = static_cast<std::size_t>(s.data() - text.data());
        if (s[0] == '[') {
            std::size_t at = 1;
            bool wanted = false;
            if (exportFormat) {
                std::size_t close = s.find(']');
                if (close == std::string_view::npos) {
                    return std::nullopt;
                }
                at = close + 1;
                wanted = !keysSeen;
            } else {
                auto match = KeyLineMatch(s, *want, at);
                if (!match) {
                    return std::nullopt;
                }
                wanted = *match;
            }
            if (exportFormat && keysSeen) {
                break; // an export is read from its first key
            }
            keysSeen = true;
            inWanted = wanted;
            if (wanted) {
                Section section;
                section.KeyTextEnd = indent + at;
                section.HeaderEnd = line.FirstEnd;
                section.ContentNext = line.Next;
                file.Sections.push_back(std::move(section));
            } else if (!exportFormat) {
                pos = NextKeyLine(text, pos);
            }
            continue;
        }
        if (!inWanted) {
            continue;
        }
        Section& section = file.Sections.back();
        section.ContentNext = line.Next;
        section.OpenAtEnd = line.OpenAtEnd;
        if (s.substr(0, 6) == "#time=") {
            section.TimeBegin = indent;
            section.TimeEnd = line.FirstEnd;
            continue;
        }
        if (s[0] != '"' && s[0] != '@') {
            continue; // comments and meta lines; Wine passes over what it does not know
        }
        std::size_t at = 1;
        std::u16string name;
        if (s[0] == '"') {
            auto parsed = ParseEscaped(s, at, '"');
            if (!parsed) {
                continue;
            }
            name = std::move(*parsed);
        }
        SkipSpaces(s, at);
        if (at >= s.size() || s[at] != '=') {
            continue;
        }
        section.Values.push_back({Folded(name), lineBegin, line.Next, indent + at + 1 - lineBegin});
    }
    return file;
}

std::string TimeLine(RegTime now) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "#time=%llx",
                  static_cast<unsigned long long>(now.FileTime));
    return buffer;
}

std::string EscapeKey(std::string_view keyPath) {
    std::string out;
    for (char c : EscapeRegString(Utf8ToUtf16(keyPath))) {
        if (c == '[' || c == ']') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

std::string NewSection(bool endsInNewline, std::string_view keyPath, RegTime now,
                       const std::string& valueLine) {
    std::string section = endsInNewline ? "\n" : "\n\n";
    section += "[" + EscapeKey(keyPath) + "] " + std::to_string(now.UnixSeconds) + "\n";
    section += TimeLine(now) + "\n";
    section += valueLine;
    return section;
}

// Where a new section goes: npos for the end, unless the text ends in hex data left open,
// which would read whatever is added after it; then before the first key, where nothing can.
std::size_t NewSectionPlace(std::string_view text) {
    std::size_t lastKey = text.rfind("\n[");
    if (lastKey == std::string_view::npos) {
        return std::string_view::npos;
    }
    bool open = false;
    for (std::size_t pos = lastKey + 1; pos < text.size();) {
        LogicalLine line = ReadLogicalLine(text, pos);
        open = line.OpenAtEnd;
        pos = line.Next;
    }
    if (!open) {
        return std::string_view::npos;
    }
    // The first line that Wine reads as a key's own line, not taken into a value before it.
    for (std::size_t pos = 0; pos < text.size();) {
        LogicalLine line = ReadLogicalLine(text, pos);
        if (!line.First.empty() && line.First[0] == '[') {
            return pos;
        }
        pos = line.Next;
    }
    return std::string_view::npos;
}

} // namespace

struct KeyInFile::Found {
    std::string KeyPath;
    std::u16string FoldedKey;
    std::size_t TextSize = 0;
    bool EndsInNewline = true;
    std::size_t NewSectionAt = std::string_view::npos; // npos: at the end

    Splice AddedSection(RegTime now, const std::string& valueLine) const {
        if (NewSectionAt == std::string_view::npos) {
            return {TextSize, TextSize, NewSection(EndsInNewline, KeyPath, now, valueLine)};
        }
        std::string section = "[" + EscapeKey(KeyPath) + "] " + std::to_string(now.UnixSeconds) +
                              "\n" + TimeLine(now) + "\n" + valueLine + "\n";
        return {NewSectionAt, NewSectionAt, section};
    }
    bool KeyExists = false;
    bool ValuesOnly = false; // found in parts of the text: no places to plan a change with
    std::vector<Section> Sections;
    // Every value of the key in file order, read once: a later one of a name wins.
    std::vector<std::pair<std::u16string, std::optional<RegValue>>> Values;
};

RegTime RegTime::Now() {
    using namespace std::chrono;
    auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    RegTime t;
    t.UnixSeconds = since / 1000000000;
    t.FileTime = static_cast<std::uint64_t>(since / 100) + 116444736000000000ULL;
    return t;
}

std::optional<bool> RegistryArchIsWin64(std::string_view text) {
    // The preamble alone: the key lines are checked by whoever reads them.
    std::size_t end = 0;
    if (!StartsWithHeader(text, kRegistryHeader, end)) {
        return std::nullopt;
    }
    while (end != std::string_view::npos) {
        std::size_t begin = end + 1;
        end = text.find('\n', begin);
        std::string_view line =
            text.substr(begin, end == std::string_view::npos ? end : end - begin);
        if (!line.empty() && line[0] == '[') {
            break;
        }
        if (line.substr(0, 11) == "#arch=win64") {
            return true;
        }
    }
    return false;
}

std::optional<KeyInFile> KeyInFile::Find(std::string_view text, std::string_view keyPath) {
    auto found = std::make_shared<Found>();
    found->KeyPath = std::string(keyPath);
    found->FoldedKey = Folded(Utf8ToUtf16(keyPath));
    auto parsed = Parse(text, false, &found->FoldedKey);
    if (!parsed) {
        return std::nullopt;
    }
    found->TextSize = text.size();
    found->EndsInNewline = text.empty() || text.back() == '\n';
    if (parsed->Sections.empty()) {
        found->NewSectionAt = NewSectionPlace(text);
    }
    found->Sections = std::move(parsed->Sections);
    found->KeyExists = !found->Sections.empty();
    for (const auto& section : found->Sections) {
        for (const auto& value : section.Values) {
            found->Values.emplace_back(
                value.FoldedName,
                ParseData(text.substr(value.Begin, value.Next - value.Begin), value.DataAt));
        }
    }
    KeyInFile key;
    key.found_ = std::move(found);
    return key;
}

std::optional<KeyInFile> KeyInFile::FindStreamed(std::string& buffer, const ReadMore& more,
                                                 std::string_view keyPath) {
    bool atEnd = false;
    auto readMore = [&] {
        atEnd = atEnd || !more(buffer);
        return !atEnd;
    };
    while (buffer.find('\n') == std::string::npos && readMore()) {
    }
    std::size_t firstEnd = 0;
    if (!StartsWithHeader(buffer, kRegistryHeader, firstEnd)) {
        return std::nullopt;
    }
    std::size_t pos = firstEnd == std::string::npos ? buffer.size() : firstEnd + 1;
    // The header and the key's sections, each whole from its key line to the next key line:
    // a text that reads the same for this key as the whole one.
    std::string sections = buffer.substr(0, pos);
    WantedKey wanted(Folded(Utf8ToUtf16(keyPath)));
    for (;;) {
        std::size_t key = NextKeyLine(buffer, pos);
        PhysicalLine line = key == buffer.size() ? PhysicalLine{{}, key, key} : LineAt(buffer, key);
        if (line.End == buffer.size() && !atEnd) {
            // The next key line is not held whole yet; what is passed goes first.
            buffer.erase(0, pos);
            pos = 0;
            readMore();
            continue;
        }
        if (key == buffer.size()) {
            break;
        }
        // A key line is one line: nothing continues after a '['.
        std::size_t at = 1;
        auto match = KeyLineMatch(line.Text.substr(SkipSpace(line.Text, 0)), wanted, at);
        if (!match) {
            return std::nullopt;
        }
        pos = line.Next;
        if (*match) {
            std::size_t end = 0;
            while ((end = NextKeyLine(buffer, pos)) == buffer.size() && readMore()) {
            }
            sections.append(buffer, key, end - key);
            pos = end;
        }
    }
    auto found = Find(sections, keyPath);
    if (!found) {
        return std::nullopt;
    }
    auto valuesOnly = std::make_shared<Found>(*found->found_);
    valuesOnly->ValuesOnly = true;
    valuesOnly->Sections.clear(); // places in the parts mean nothing in the whole text
    found->found_ = std::move(valuesOnly);
    return found;
}

bool KeyInFile::Exists() const {
    return found_->KeyExists;
}

ValueLookup KeyInFile::Lookup(std::string_view valueName) const {
    ValueLookup result;
    result.KeyFound = Exists();
    std::u16string name = Folded(Utf8ToUtf16(valueName));
    for (const auto& [folded, value] : found_->Values) {
        if (folded == name) {
            result.ValueFound = true;
            result.Value = value;
        }
    }
    return result;
}

std::vector<Splice> KeyInFile::KeyEdit(RegTime now) const {
    if (Exists()) {
        return {};
    }
    return {found_->AddedSection(now, "")};
}

std::optional<std::vector<Splice>> KeyInFile::StringValueEdit(std::string_view valueName,
                                                              std::u16string_view data,
                                                              RegTime now) const {
    std::u16string name = Folded(Utf8ToUtf16(valueName));
    std::string valueData = "\"" + EscapeRegString(data) + "\"";
    std::string valueLine =
        "\"" + EscapeRegString(Utf8ToUtf16(valueName)) + "\"=" + valueData + "\n";
    // Never write a line that would not read back as the same text.
    auto check = ParseData(valueData, 0);
    if (!check || check->Type != RegSz || check->Data != StringBytes(data)) {
        return std::nullopt;
    }

    // A later section of the same key overrides an earlier one: change the last that
    // holds the value, or else the last section of the key.
    const Section* target = nullptr;
    const ValueEntry* entry = nullptr;
    for (const auto& section : found_->Sections) {
        if (entry == nullptr) {
            target = &section;
        }
        for (const auto& value : section.Values) {
            if (value.FoldedName == name) {
                target = &section;
                entry = &value;
            }
        }
    }
    std::size_t size = found_->TextSize;
    if (target == nullptr) {
        return std::vector<Splice>{found_->AddedSection(now, valueLine)};
    }
    std::vector<Splice> splices;
    splices.push_back(
        {target->KeyTextEnd, target->HeaderEnd, " " + std::to_string(now.UnixSeconds)});
    if (target->TimeBegin != std::string_view::npos) {
        splices.push_back({target->TimeBegin, target->TimeEnd, TimeLine(now)});
    }
    if (entry != nullptr) {
        splices.push_back({entry->Begin, entry->Next, valueLine});
    } else {
        std::size_t at = target->ContentNext;
        if (target->OpenAtEnd && !target->Values.empty()) {
            // Added after hex data left open at the end, the line would be read into it:
            // it goes before the section's first value instead.
            at = target->Values.front().Begin;
        } else if (at == size && !found_->EndsInNewline) {
            valueLine.insert(0, "\n");
        }
        splices.push_back({at, at, valueLine});
    }
    std::sort(splices.begin(), splices.end(),
              [](const Splice& a, const Splice& b) { return a.Begin < b.Begin; });
    return splices;
}

void KeyInFile::Remember(std::string_view valueName, RegValue value) {
    auto found = std::make_shared<Found>(*found_);
    found->Values.emplace_back(Folded(Utf8ToUtf16(valueName)), std::move(value));
    found->KeyExists = true;
    found->Sections.clear(); // places in the old text mean nothing in the new one
    found_ = std::move(found);
}

bool KeyInFile::CanPlanEdits() const {
    return !found_->ValuesOnly && (!found_->Sections.empty() || !found_->KeyExists);
}

std::string ApplySplices(std::string_view text, const std::vector<Splice>& splices) {
    std::size_t grown = 0;
    for (const auto& splice : splices) {
        grown += splice.With.size();
    }
    std::string out;
    out.reserve(text.size() + grown);
    std::size_t at = 0;
    for (const auto& splice : splices) {
        out.append(text.substr(at, splice.Begin - at));
        out.append(splice.With);
        at = splice.End;
    }
    out.append(text.substr(at));
    return out;
}

ValueLookup FindValue(std::string_view text, std::string_view keyPath, std::string_view valueName) {
    auto key = KeyInFile::Find(text, keyPath);
    return key ? key->Lookup(valueName) : ValueLookup{};
}

ValueLookup FindExportedValue(std::string_view exportText, std::string_view valueName) {
    auto file = Parse(exportText, true, nullptr);
    if (!file || file->Sections.empty()) {
        return {};
    }
    ValueLookup result;
    result.KeyFound = true;
    std::u16string name = Folded(Utf8ToUtf16(valueName));
    for (const auto& value : file->Sections.front().Values) {
        if (value.FoldedName == name) {
            result.ValueFound = true;
            result.Value =
                ParseData(exportText.substr(value.Begin, value.Next - value.Begin), value.DataAt);
        }
    }
    return result;
}

std::optional<bool> HasKey(std::string_view text, std::string_view keyPath) {
    auto key = KeyInFile::Find(text, keyPath);
    if (!key) {
        return std::nullopt;
    }
    return key->Exists();
}

std::optional<std::string> WithKey(std::string_view text, std::string_view keyPath, RegTime now) {
    auto key = KeyInFile::Find(text, keyPath);
    if (!key) {
        return std::nullopt;
    }
    return ApplySplices(text, key->KeyEdit(now));
}

std::optional<std::string> WithStringValue(std::string_view text, std::string_view keyPath,
                                           std::string_view valueName, std::u16string_view data,
                                           RegTime now) {
    auto key = KeyInFile::Find(text, keyPath);
    if (!key) {
        return std::nullopt;
    }
    auto splices = key->StringValueEdit(valueName, data, now);
    if (!splices) {
        return std::nullopt;
    }
    return ApplySplices(text, *splices);
}

std::string EscapeRegString(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c == u'\\' || c == u'"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            // Four digits always: the reader takes up to four, so the next character can
            // never be taken for one.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%04x", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out;
}

std::optional<std::u16string> FindTextValue(std::string_view text, std::string_view keyPath,
                                            std::string_view valueName) {
    auto found = FindValue(text, keyPath, valueName);
    if (!found.Value || (found.Value->Type != RegSz && found.Value->Type != RegExpandSz)) {
        return std::nullopt;
    }
    std::u16string units = Utf16FromBytes(found.Value->Data);
    return units.substr(0, units.find(u'\0'));
}

} // namespace platform::wine
