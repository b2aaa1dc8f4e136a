#include "platform/wine/RegistryText.h"

#include "platform/Codepage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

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

bool OnlySpacesFrom(std::string_view s, std::size_t pos) {
    SkipSpaces(s, pos);
    return pos == s.size();
}

// A text value's data: the characters and their closing zero.
std::vector<std::uint8_t> StringBytes(std::u16string_view text) {
    std::vector<std::uint8_t> bytes = Utf16Bytes(text);
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view s) {
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
    while (pos < s.size()) {
        char c = s[pos];
        if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\\') {
            ++pos;
            continue;
        }
        int high = HexDigit(c);
        int low = pos + 1 < s.size() ? HexDigit(s[pos + 1]) : -1;
        if (high < 0) {
            return std::nullopt;
        }
        if (low < 0) {
            bytes.push_back(static_cast<std::uint8_t>(high));
            ++pos;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
            pos += 2;
        }
    }
    return bytes;
}

// "(N):" after "str" or "hex": the type number in hex.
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

std::optional<RegValue> ParseData(std::string_view d) {
    std::size_t pos = 0;
    SkipSpaces(d, pos);
    std::uint32_t type = RegSz;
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
        pos += 6;
        auto dword = ReadHex(d, pos, 8);
        if (!dword || !OnlySpacesFrom(d, pos)) {
            return std::nullopt;
        }
        std::uint32_t value = *dword;
        return RegValue{RegDword,
                        {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                         static_cast<std::uint8_t>(value >> 16),
                         static_cast<std::uint8_t>(value >> 24)}};
    } else if (d.substr(pos, 4) == "hex:" || d.substr(pos, 4) == "hex(") {
        pos += 3;
        std::uint32_t hexType = RegBinary;
        if (d[pos] == ':') {
            ++pos;
        } else {
            auto suffix = ParseTypeSuffix(d, pos);
            if (!suffix) {
                return std::nullopt;
            }
            hexType = *suffix;
        }
        auto bytes = ParseHexBytes(d.substr(pos));
        if (!bytes) {
            return std::nullopt;
        }
        return RegValue{hexType, std::move(*bytes)};
    }
    if (pos >= d.size() || d[pos] != '"') {
        return std::nullopt;
    }
    ++pos;
    auto text = ParseEscaped(d, pos, '"');
    if (!text || !OnlySpacesFrom(d, pos)) {
        return std::nullopt;
    }
    return RegValue{type, StringBytes(*text)};
}

struct ValueEntry {
    std::u16string FoldedName;
    std::size_t Begin = 0; // the logical line, continuations included
    std::size_t Next = 0;  // where the line after it starts
    std::string_view Data;
};

struct Section {
    std::u16string FoldedKey;
    std::size_t KeyTextEnd = 0; // just after the closing bracket
    std::size_t HeaderEnd = 0;  // end of the header line, before its newline
    std::size_t TimeBegin = std::string_view::npos;
    std::size_t TimeEnd = 0;
    std::size_t ContentNext = 0; // after the last non-blank line
    std::vector<ValueEntry> Values;
};

struct ParsedFile {
    bool Win64 = false;
    std::vector<Section> Sections;
};

// The physical line from pos, and with it the continuation lines of a value ending in '\'.
struct LogicalLine {
    std::string_view Text;
    std::size_t Next = 0;
};

LogicalLine ReadLogicalLine(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    for (;;) {
        std::size_t newline = text.find('\n', end);
        std::size_t lineEnd = newline == std::string_view::npos ? text.size() : newline;
        std::size_t last = lineEnd;
        while (last > end && (text[last - 1] == '\r' || text[last - 1] == ' ')) {
            --last;
        }
        bool continues = last > end && text[last - 1] == '\\' &&
                         (text[pos] == '"' || text[pos] == '@') &&
                         newline != std::string_view::npos;
        if (!continues) {
            std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
            return {text.substr(pos, lineEnd - pos), next};
        }
        end = newline + 1;
    }
}

// Compares a key line's raw text with the wanted key (folded ASCII) without decoding it;
// unsure about anything but plain ASCII with doubled backslashes.
enum class QuickMatch { Yes, No, Unsure };

QuickMatch QuickKeyMatch(std::string_view line, const std::string& wanted, std::size_t& at) {
    std::size_t j = 0;
    bool same = true;
    for (std::size_t i = 1; i < line.size();) {
        char c = line[i];
        if (c == ']') {
            at = i + 1;
            return same && j == wanted.size() ? QuickMatch::Yes : QuickMatch::No;
        }
        if (static_cast<unsigned char>(c) >= 0x80) {
            return QuickMatch::Unsure;
        }
        if (c == '\\') {
            if (i + 1 >= line.size() || line[i + 1] != '\\') {
                return QuickMatch::Unsure;
            }
            ++i;
        }
        ++i;
        char folded = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        same = same && j < wanted.size() && wanted[j] == folded;
        ++j;
    }
    return QuickMatch::Unsure;
}

// Values are gathered only for the sections of wantedKey (folded), when one is given: a
// fresh prefix's system.reg has thousands of keys, and one is wanted.
std::optional<ParsedFile> Parse(std::string_view text, bool exportFormat,
                                const std::u16string* wantedKey = nullptr) {
    std::size_t firstEnd = 0;
    if (!StartsWithHeader(text, exportFormat ? kExportHeader : kRegistryHeader, firstEnd)) {
        return std::nullopt;
    }
    std::string wantedAscii;
    bool quick = wantedKey != nullptr;
    for (std::size_t i = 0; quick && i < wantedKey->size(); ++i) {
        quick = (*wantedKey)[i] < 0x80;
        wantedAscii += static_cast<char>((*wantedKey)[i]);
    }
    ParsedFile file;
    std::size_t pos = firstEnd == std::string_view::npos ? text.size() : firstEnd + 1;
    while (pos < text.size()) {
        LogicalLine line = ReadLogicalLine(text, pos);
        std::string_view s = line.Text;
        std::size_t lineBegin = pos;
        pos = line.Next;
        if (s.empty() || OnlySpacesFrom(s, 0)) {
            continue;
        }
        if (s[0] == '[') {
            std::size_t at = 1;
            Section section;
            QuickMatch match = quick ? QuickKeyMatch(s, wantedAscii, at) : QuickMatch::Unsure;
            if (match != QuickMatch::Unsure) {
                // An unwanted key is never compared again: any name but the wanted one will do.
                section.FoldedKey =
                    match == QuickMatch::Yes ? *wantedKey : std::u16string(1, u'\0');
            } else if (exportFormat) {
                std::size_t close = s.find(']');
                if (close == std::string_view::npos) {
                    return std::nullopt;
                }
                section.FoldedKey = Folded(Utf8ToUtf16(s.substr(1, close - 1)));
                at = close + 1;
            } else {
                auto key = ParseEscaped(s, at, ']');
                if (!key) {
                    return std::nullopt;
                }
                section.FoldedKey = Folded(*key);
            }
            section.KeyTextEnd = lineBegin + at;
            section.HeaderEnd = lineBegin + s.size();
            section.ContentNext = line.Next;
            bool unwanted = wantedKey != nullptr && section.FoldedKey != *wantedKey;
            file.Sections.push_back(std::move(section));
            if (unwanted && line.Next > 0) {
                // Nothing of an unwanted key is needed: on to the next key line. A raw
                // newline never stands inside a value, so "\n[" only starts a key line.
                std::size_t next = text.find("\n[", line.Next - 1);
                pos = next == std::string_view::npos ? text.size() : next + 1;
            }
            continue;
        }
        if (file.Sections.empty()) {
            if (s.substr(0, 11) == "#arch=win64") {
                file.Win64 = true;
            }
            continue;
        }
        Section& section = file.Sections.back();
        section.ContentNext = line.Next;
        if (wantedKey != nullptr && section.FoldedKey != *wantedKey) {
            continue;
        }
        if (s.substr(0, 6) == "#time=") {
            section.TimeBegin = lineBegin;
            section.TimeEnd = lineBegin + s.size();
            continue;
        }
        if (s[0] != '"' && s[0] != '@') {
            continue; // comments and meta lines; Wine passes over what it does not know
        }
        std::size_t at = 0;
        std::u16string name;
        if (s[0] == '@') {
            at = 1;
        } else {
            at = 1;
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
        section.Values.push_back({Folded(name), lineBegin, line.Next, s.substr(at + 1)});
    }
    return file;
}

bool HasSection(const ParsedFile& file, const std::u16string& key) {
    return std::any_of(file.Sections.begin(), file.Sections.end(),
                       [&key](const Section& section) { return section.FoldedKey == key; });
}

ValueLookup Lookup(const ParsedFile& file, const std::u16string& key, const std::u16string& name,
                   bool firstSectionOnly) {
    ValueLookup result;
    for (const auto& section : file.Sections) {
        if (firstSectionOnly || section.FoldedKey == key) {
            result.KeyFound = true;
            for (const auto& value : section.Values) {
                if (value.FoldedName == name) {
                    result.ValueFound = true;
                    result.Value = ParseData(value.Data);
                }
            }
        }
        if (firstSectionOnly) {
            break;
        }
    }
    return result;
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

std::string NewSection(std::string_view text, std::string_view keyPath, RegTime now,
                       const std::string& valueLine) {
    std::string section = (!text.empty() && text.back() != '\n') ? "\n\n" : "\n";
    section += "[" + EscapeKey(keyPath) + "] " + std::to_string(now.UnixSeconds) + "\n";
    section += TimeLine(now) + "\n";
    section += valueLine;
    return section;
}

struct Splice {
    std::size_t Begin;
    std::size_t End;
    std::string With;
};

std::string Apply(std::string_view text, std::vector<Splice> splices) {
    std::sort(splices.begin(), splices.end(),
              [](const Splice& a, const Splice& b) { return a.Begin < b.Begin; });
    std::string out;
    out.reserve(text.size() + 256);
    std::size_t at = 0;
    for (const auto& splice : splices) {
        out.append(text.substr(at, splice.Begin - at));
        out.append(splice.With);
        at = splice.End;
    }
    out.append(text.substr(at));
    return out;
}

} // namespace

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

ValueLookup FindValue(std::string_view text, std::string_view keyPath, std::string_view valueName) {
    std::u16string key = Folded(Utf8ToUtf16(keyPath));
    auto file = Parse(text, false, &key);
    if (!file) {
        return {};
    }
    return Lookup(*file, key, Folded(Utf8ToUtf16(valueName)), false);
}

ValueLookup FindExportedValue(std::string_view exportText, std::string_view valueName) {
    auto file = Parse(exportText, true);
    if (!file || file->Sections.empty()) {
        return {};
    }
    return Lookup(*file, {}, Folded(Utf8ToUtf16(valueName)), true);
}

std::optional<bool> HasKey(std::string_view text, std::string_view keyPath) {
    std::u16string key = Folded(Utf8ToUtf16(keyPath));
    auto file = Parse(text, false, &key);
    if (!file) {
        return std::nullopt;
    }
    return HasSection(*file, key);
}

std::optional<std::string> WithKey(std::string_view text, std::string_view keyPath, RegTime now) {
    std::u16string key = Folded(Utf8ToUtf16(keyPath));
    auto file = Parse(text, false, &key);
    if (!file) {
        return std::nullopt;
    }
    if (HasSection(*file, key)) {
        return std::string(text);
    }
    return std::string(text) + NewSection(text, keyPath, now, "");
}

std::optional<std::string> WithStringValue(std::string_view text, std::string_view keyPath,
                                           std::string_view valueName, std::u16string_view data,
                                           RegTime now) {
    std::u16string key = Folded(Utf8ToUtf16(keyPath));
    auto file = Parse(text, false, &key);
    if (!file) {
        return std::nullopt;
    }
    std::u16string name = Folded(Utf8ToUtf16(valueName));
    std::string valueData = "\"" + EscapeRegString(data) + "\"";
    std::string valueLine =
        "\"" + EscapeRegString(Utf8ToUtf16(valueName)) + "\"=" + valueData + "\n";
    // Never write a line that would not read back as the same text.
    auto check = ParseData(valueData);
    if (!check || check->Type != RegSz || check->Data != StringBytes(data)) {
        return std::nullopt;
    }

    // A later section of the same key overrides an earlier one: change the last that
    // holds the value, or else the last section of the key.
    const Section* target = nullptr;
    const ValueEntry* entry = nullptr;
    for (const auto& section : file->Sections) {
        if (section.FoldedKey != key) {
            continue;
        }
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
    if (target == nullptr) {
        return std::string(text) + NewSection(text, keyPath, now, valueLine);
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
        std::string line = valueLine;
        std::size_t at = target->ContentNext;
        if (at == text.size() && !text.empty() && text.back() != '\n') {
            line = "\n" + line;
        }
        splices.push_back({at, at, line});
    }
    return Apply(text, std::move(splices));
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
