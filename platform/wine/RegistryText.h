#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Wine's registry files as text: finding a value and changing one, as pure functions of
// the file's content. Key paths and value names are UTF-8 with single backslashes;
// comparisons ignore letter case, as the registry does.
namespace platform::wine {

enum RegType : std::uint32_t {
    RegNone = 0,
    RegSz = 1,
    RegExpandSz = 2,
    RegBinary = 3,
    RegDword = 4,
    RegMultiSz = 7,
};

// A value as the registry holds it: strings as UTF-16LE bytes with their closing zero.
struct RegValue {
    std::uint32_t Type = RegNone;
    std::vector<std::uint8_t> Data;
};

struct ValueLookup {
    bool KeyFound = false;
    bool ValueFound = false;
    // Empty when the value's line is there but its data cannot be read.
    std::optional<RegValue> Value;
};

// A change time in both forms the file keeps it.
struct RegTime {
    std::int64_t UnixSeconds = 0;
    std::uint64_t FileTime = 0; // 100 ns ticks since 1601
    static RegTime Now();
};

// Empty when the text is no registry file Wine would load ("WINE REGISTRY Version 2"
// first, every key line whole); otherwise whether it says "#arch=win64" before its first
// key (a file without the line is a 32-bit one).
std::optional<bool> RegistryArchIsWin64(std::string_view text);

ValueLookup FindValue(std::string_view text, std::string_view keyPath, std::string_view valueName);

// Whether the text has a section for the key; empty when the text is no registry file.
std::optional<bool> HasKey(std::string_view text, std::string_view keyPath);

// The text with the key present: the text itself when it has the key, otherwise with a
// section for it appended. Empty when the text is no registry file.
std::optional<std::string> WithKey(std::string_view text, std::string_view keyPath, RegTime now);

// The text with the value set to a REG_SZ of the given characters, changing only the key's
// time lines and the value's own line (or adding a line, or a section for the key).
// Empty when the text is no registry file.
std::optional<std::string> WithStringValue(std::string_view text, std::string_view keyPath,
                                           std::string_view valueName, std::u16string_view data,
                                           RegTime now);

// Looks a value up in the first key of a "Windows Registry Editor Version 5.00" export
// (already turned from UTF-16 into UTF-8).
ValueLookup FindExportedValue(std::string_view exportText, std::string_view valueName);

// A REG_SZ or REG_EXPAND_SZ value's characters up to the first zero; empty when the value
// is missing or of another type.
std::optional<std::u16string> FindTextValue(std::string_view text, std::string_view keyPath,
                                            std::string_view valueName);

// How a text is written between quotes in a registry file.
std::string EscapeRegString(std::u16string_view text);

} // namespace platform::wine
