// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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

// A change to a text: [Begin, End) of the old text replaced by With.
struct Splice {
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::string With;
};

// The old text with the splices (ordered, not overlapping) applied.
std::string ApplySplices(std::string_view text, const std::vector<Splice>& splices);

// One key of a registry file as found in one reading of it: its values, read once, and the
// places of its sections, so that a change is planned without reading the text again.
class KeyInFile {
public:
    // Empty when the text is no registry file Wine would load.
    static std::optional<KeyInFile> Find(std::string_view text, std::string_view keyPath);

    // Appends the next part of a text to the buffer; false at the end of the text.
    using ReadMore = std::function<bool(std::string& buffer)>;
    // As Find, over a text read a part at a time and never held whole. What it finds answers
    // lookups only: a change is planned from a Find over the whole text. The buffer holds
    // the text's start, if any was read already; what is passed is dropped from it.
    static std::optional<KeyInFile> FindStreamed(std::string& buffer, const ReadMore& more,
                                                 std::string_view keyPath);

    bool Exists() const;
    ValueLookup Lookup(std::string_view valueName) const;

    // The splices of the text it was found in that add the key's section (none when the
    // key is there).
    std::vector<Splice> KeyEdit(RegTime now) const;
    // The splices that set the value to a REG_SZ of the given characters, changing only the
    // key's time lines and the value's own line (or adding a line, or a section for the
    // key). Empty when the text cannot be written so that it reads back the same.
    std::optional<std::vector<Splice>> StringValueEdit(std::string_view valueName,
                                                       std::u16string_view data, RegTime now) const;

    // After an edit has been stored: the value as the file now holds it. The places of the
    // old text are gone with it, so the next edit needs a fresh Find, as after FindStreamed.
    void Remember(std::string_view valueName, RegValue value);
    bool CanPlanEdits() const;

private:
    struct Found;
    std::shared_ptr<const Found> found_;
};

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
