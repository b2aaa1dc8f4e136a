// SPDX-License-Identifier: MIT
// The system.reg grammar read and edited from fixture strings, without files.
#include "platform/wine/RegistryText.h"
#include "platform/Codepage.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform::wine;

// Header text that every fixture is placed after. The "other header" case below shows that a text
// starting with REGEDIT4 instead is not read as a registry at all.
const std::string kHead = testing_support::SystemRegText("");
// The key as callers name it, with single backslashes. In the file's section lines each backslash
// is doubled, as Section spells it.
constexpr const char* kKey = "Software\\Battle.net\\Configuration";
// Edit time handed to every writer. The expected texts show the first field written in decimal on
// the section line (1800000000). They show the second written in lower-case hex on the #time line
// (1dc0000000000000).
const RegTime kNow{1800000000, 0x1DC0000000000000ULL};

// Expected data of a string value: the UTF-16 bytes from platform::Utf16Bytes plus a two-byte
// terminator. For the multi-string case the four code units a, 0, b, 0 get that terminator after
// them, so the data ends in two empty code units.
std::vector<std::uint8_t> Text(std::u16string_view text) {
    auto bytes = platform::Utf16Bytes(text);
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// A section for kKey with an older time and its own #time line, followed by the given value lines.
// The edit cases check that both times are replaced by kNow's.
std::string Section(const std::string& lines) {
    return "[Software\\\\Battle.net\\\\Configuration] 1700000000\n#time=1d9f3c2a0000000\n" + lines;
}

// One read case: a label for failure messages, the text that follows kHead, and the type and raw
// bytes the value must read as.
struct ReadCase {
    const char* name;
    std::string file;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
};

TEST(RegistryTextTest, EachValueFormReadsAsWineStoresIt) {
    // The dword rows follow strtoul and then keep the low 32 bits, little-endian. 0000012a gives
    // 2a 01 00 00. 123456789 keeps 0x23456789, so 89 67 45 23. -1 wraps to all ff. Input that
    // overflows 64 bits also gives all ff. In the escapes row, \x263a takes four hex digits as one
    // code unit, \101 is octal for 'A', and \e is 0x1b.
    const ReadCase cases[] = {
        {"plain string", Section("\"v\"=\"203.0.113.5;x.example\"\n"), RegSz,
         Text(u"203.0.113.5;x.example")},
        {"str: prefix", Section("\"v\"=str:\"abc\"\n"), RegSz, Text(u"abc")},
        {"expandable", Section("\"v\"=str(2):\"%PATH%\"\n"), RegExpandSz, Text(u"%PATH%")},
        {"multi string", Section("\"v\"=str(7):\"a\\0b\\0\"\n"), RegMultiSz,
         Text(std::u16string(u"a\0b\0", 4))},
        {"dword", Section("\"v\"=dword:0000012a\n"), RegDword, {0x2a, 0x01, 0, 0}},
        {"binary", Section("\"v\"=hex:01,02,ff\n"), RegBinary, {1, 2, 0xff}},
        {"typed hex", Section("\"v\"=hex(4):2a,00,00,00\n"), RegDword, {0x2a, 0, 0, 0}},
        {"escapes", Section("\"v\"=\"q\\\"b\\\\t\\tn\\nx\\x263a\\101\\e\"\n"), RegSz,
         Text(u"q\"b\\t\tn\nx\u263a"
              u"A\x1b")},
        {"raw UTF-8", Section("\"v\"=\"h\xc3\xa9te\"\n"), RegSz, Text(u"h\u00e9te")},
        {"continued hex", Section("\"v\"=hex:01,02,\\\n  03,\\\n  04\n"), RegBinary, {1, 2, 3, 4}},
        {"CRLF lines", Section("\"v\"=\"crlf\"\r\n\"w\"=\"x\"\r\n"), RegSz, Text(u"crlf")},
        {"spaces round =", Section("\"v\" = \"sp\"\n"), RegSz, Text(u"sp")},
        // Wine's loader looks no further than the data it takes (checked with Wine 8).
        {"text after the closing quote", Section("\"v\"=\"x\" junk \"y\"\n"), RegSz, Text(u"x")},
        {"expandable with a tail", Section("\"v\"=str(2):\"y\"tail\n"), RegExpandSz, Text(u"y")},
        {"dword up to a stray letter", Section("\"v\"=dword:0000001g\n"), RegDword, {1, 0, 0, 0}},
        {"dword of nine digits",
         Section("\"v\"=dword:123456789\n"),
         RegDword,
         {0x89, 0x67, 0x45, 0x23}},
        {"dword as strtoul reads it", Section("\"v\"=dword: 0x1f\n"), RegDword, {0x1f, 0, 0, 0}},
        {"negative dword", Section("\"v\"=dword:-1\n"), RegDword, {0xff, 0xff, 0xff, 0xff}},
        {"dword without digits", Section("\"v\"=dword:zz\n"), RegDword, {0, 0, 0, 0}},
        {"dword beyond 64 bits",
         Section("\"v\"=dword:-fffffffffffffffff\n"),
         RegDword,
         {0xff, 0xff, 0xff, 0xff}},
    };
    // The three checks run in order so a failure shows which stage stopped: key, value, or
    // decoding. Because ASSERT_TRUE returns from the whole test, a case that fails there hides the
    // cases after it.
    for (const auto& c : cases) {
        auto found = FindValue(kHead + c.file, kKey, "v");
        EXPECT_TRUE(found.KeyFound) << c.name;
        ASSERT_TRUE(found.ValueFound) << c.name;
        ASSERT_TRUE(found.Value) << c.name;
        EXPECT_EQ(found.Value->Type, c.type) << c.name;
        EXPECT_EQ(found.Value->Data, c.data) << c.name;
    }
}

// Both the section line and the value name are spelt in other cases than the lookup. The empty
// name finds the default value, which the file writes as @.
TEST(RegistryTextTest, KeysAndNamesMatchWithoutRegardToCaseAndTheDefaultValueIsAt) {
    std::string file = kHead + "[SOFTWARE\\\\battle.NET\\\\Configuration] 1\n"
                               "@=\"default\"\n\"SERVER list\"=\"x\"\n";
    auto value = FindValue(file, kKey, "Server List");
    ASSERT_TRUE(value.Value);
    EXPECT_EQ(value.Value->Data, Text(u"x"));
    auto byDefault = FindValue(file, kKey, "");
    ASSERT_TRUE(byDefault.Value);
    EXPECT_EQ(byDefault.Value->Data, Text(u"default"));
    // HasKey yields an optional answer, empty when the text is no registry (see the next test), so
    // it is compared with true rather than tested directly.
    EXPECT_EQ(HasKey(file, "software\\BATTLE.net\\configuration"), true);
    EXPECT_EQ(HasKey(file, "Software\\Battle.net"), false); // a parent has no section
    // A key line spelt with escapes names the same key.
    EXPECT_TRUE(FindValue(kHead + "[Software\\\\Battle.net\\\\Configur\\x61tion] 1\n\"v\"=\"x\"\n",
                          kKey, "v")
                    .ValueFound);
}

// Each case separates four outcomes: whether the text is a registry, whether the key is found,
// whether the value is found, and whether its data could be decoded. A value found but unreadable,
// such as an unterminated string, is neither missing nor present.
TEST(RegistryTextTest, WhatCannotBeReadIsToldApart) {
    struct Case {
        const char* name;
        std::string file;
        bool isRegistry, keyFound, valueFound, readable;
    } cases[] = {
        {"no key", kHead + "[Software\\\\Other] 1\n\"v\"=\"x\"\n", true, false, false, false},
        {"no value", kHead + Section("\"w\"=\"x\"\n"), true, true, false, false},
        {"value cut short", kHead + Section("\"v\"=\"unterminated\n"), true, true, true, false},
        {"bad string form", kHead + Section("\"v\"=str(2:\"x\"\n"), true, true, true, false},
        {"file cut inside a key line", kHead + "[Software\\\\Battle.net\\\\Conf", false, false,
         false, false},
        {"other header", "REGEDIT4\n" + Section("\"v\"=\"x\"\n"), false, false, false, false},
    };
    for (const auto& c : cases) {
        // A text cut inside a key line counts as no registry at all, like a foreign header, rather
        // than as a registry without the key.
        EXPECT_EQ(HasKey(c.file, kKey).has_value(), c.isRegistry) << c.name;
        auto found = FindValue(c.file, kKey, "v");
        EXPECT_EQ(found.KeyFound, c.keyFound) << c.name;
        EXPECT_EQ(found.ValueFound, c.valueFound) << c.name;
        EXPECT_EQ(found.Value.has_value(), c.readable) << c.name;
    }
}

// The #arch line is honoured only in the header part. Once a key line such as "[A] 1" has been
// read, a later #arch line is ignored and the answer is false.
TEST(RegistryTextTest, TheArchitectureLineCountsOnlyBeforeTheFirstKey) {
    EXPECT_EQ(RegistryArchIsWin64(kHead + "#arch=win64\n"), true);
    EXPECT_EQ(RegistryArchIsWin64(kHead + "#arch=win32\n"), false);
    EXPECT_EQ(RegistryArchIsWin64(kHead + "[A] 1\n#arch=win64\n"), false);
    // A bare header with CRLF line ends, without kHead, is enough for the #arch line to count.
    EXPECT_EQ(RegistryArchIsWin64("WINE REGISTRY Version 2\r\n#arch=win64\r\n"), true);
    EXPECT_FALSE(RegistryArchIsWin64("WINE REGISTRY Version 1\n"));
}

// Wine loads the sections of one key one after the other into the same key, so a value a
// later section names again overrides the earlier one: that is the value to change.
TEST(RegistryTextTest, AKeyInTwoSectionsIsReadAndChangedWhereWineTakesItFrom) {
    // Both sections name "v", and only the first names "a". Neither section has a #time line.
    std::string first =
        "[Software\\\\Battle.net\\\\Configuration] 1\n\"v\"=\"first\"\n\"a\"=\"1\"\n";
    std::string second = "\n[software\\\\battle.net\\\\configuration] 2\n\"v\"=\"second\"\n";
    std::string file = kHead + first + second;
    EXPECT_EQ(FindValue(file, kKey, "v").Value->Data, Text(u"second"));
    EXPECT_EQ(FindValue(file, kKey, "a").Value->Data, Text(u"1"));

    // Only the later section is touched. Its time becomes kNow, and no #time line is added because
    // it had none, while the earlier "v"="first" stays in the text.
    auto changed = WithStringValue(file, kKey, "v", u"new", kNow);
    ASSERT_TRUE(changed);
    EXPECT_EQ(*changed,
              kHead + first +
                  "\n[software\\\\battle.net\\\\configuration] 1800000000\n\"v\"=\"new\"\n");
    EXPECT_EQ(FindValue(*changed, kKey, "v").Value->Data, Text(u"new"));

    // A value only the first section holds is changed there, and the second left alone.
    auto other = WithStringValue(file, kKey, "a", u"2", kNow);
    ASSERT_TRUE(other);
    // Here the first section takes the new time and the changed line, and the second section is
    // appended back unchanged.
    EXPECT_EQ(*other, kHead +
                          "[Software\\\\Battle.net\\\\Configuration] 1800000000\n\"v\"=\"first\"\n"
                          "\"a\"=\"2\"\n" +
                          second);
}

TEST(RegistryTextTest, AnEditChangesOnlyTheValuesLineAndTheKeysTimes) {
    // A section for another key placed before the edited one. Every case also checks that its "v"
    // still reads "keep".
    std::string around = kHead + "[Software\\\\A] 5\n\"v\"=\"keep\"\n\n";
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"replaced", around + Section("\"x\"=\"1\"\n\"v\"=\"old\"\n\"y\"=\"2\"\n"),
         around + "[Software\\\\Battle.net\\\\Configuration] 1800000000\n#time=1dc0000000000000\n"
                  "\"x\"=\"1\"\n\"v\"=\"n\\\"e\\\\w\\x00e9\"\n\"y\"=\"2\"\n"},
        {"continued value replaced whole", around + Section("\"v\"=hex:01,\\\n  02\n\"y\"=\"2\"\n"),
         around + "[Software\\\\Battle.net\\\\Configuration] 1800000000\n#time=1dc0000000000000\n"
                  "\"v\"=\"n\\\"e\\\\w\\x00e9\"\n\"y\"=\"2\"\n"},
        {"added after the last line", around + Section("\"x\"=\"1\"\n\n"),
         around + "[Software\\\\Battle.net\\\\Configuration] 1800000000\n#time=1dc0000000000000\n"
                  "\"x\"=\"1\"\n\"v\"=\"n\\\"e\\\\w\\x00e9\"\n\n"},
        {"added to the file's last key", around + Section("\"x\"=\"1\"\n"),
         around + "[Software\\\\Battle.net\\\\Configuration] 1800000000\n#time=1dc0000000000000\n"
                  "\"x\"=\"1\"\n\"v\"=\"n\\\"e\\\\w\\x00e9\"\n"},
        {"added to the last key of a file without its last newline",
         around + Section("\"x\"=\"1\""),
         around + "[Software\\\\Battle.net\\\\Configuration] 1800000000\n#time=1dc0000000000000\n"
                  "\"x\"=\"1\"\n\"v\"=\"n\\\"e\\\\w\\x00e9\"\n"},
        {"CRLF file keeps its other lines", around + Section("\"v\"=\"old\"\r\n\"y\"=\"2\"\r\n"),
         around + "[Software\\\\Battle.net\\\\Configuration] 1800000000\n#time=1dc0000000000000\n"
                  "\"v\"=\"n\\\"e\\\\w\\x00e9\"\n\"y\"=\"2\"\r\n"},
        {"new section", around,
         around + "\n[Software\\\\Battle.net\\\\Configuration] 1800000000\n#time=1dc0000000000000\n"
                  "\"v\"=\"n\\\"e\\\\w\\x00e9\"\n"},
    };
    for (const auto& c : cases) {
        auto changed = WithStringValue(c.before, kKey, "v", u"n\"e\\w\u00e9", kNow);
        ASSERT_TRUE(changed) << c.name;
        EXPECT_EQ(*changed, c.after) << c.name;
        EXPECT_EQ(FindValue(*changed, kKey, "v").Value->Data, Text(u"n\"e\\w\u00e9")) << c.name;
        EXPECT_EQ(FindValue(*changed, "Software\\A", "v").Value->Data, Text(u"keep")) << c.name;
    }
    // A text cut inside a key line is no registry, so no edited text is produced.
    EXPECT_FALSE(WithStringValue(kHead + "[Software\\\\Cut", kKey, "v", u"x", kNow));
}

TEST(RegistryTextTest, AKeyIsAddedOnlyWhenMissing) {
    std::string file = kHead + "[Software\\\\A] 5\n";
    // The key is missing, so a section is appended after a newline. It carries kNow's time and a
    // #time line and holds no values.
    auto added = WithKey(file, kKey, kNow);
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, file + "\n[Software\\\\Battle.net\\\\Configuration] 1800000000\n"
                             "#time=1dc0000000000000\n");
    // A section already exists under another spelling, so the text comes back unchanged instead of
    // gaining a second section.
    EXPECT_EQ(WithKey(*added, "SOFTWARE\\battle.net\\CONFIGURATION", kNow), *added);
}

TEST(RegistryTextTest, AnExportIsReadFromItsFirstKey) {
    std::string exported = "Windows Registry Editor Version 5.00\r\n\r\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Battle.net\\Configuration]\r\n"
                           "\"Server List\"=\"a;b\"\r\n\r\n[HKEY_LOCAL_MACHINE\\Other]\r\n"
                           "\"Server List\"=\"other\"\r\n";
    // Only the first key in the export is searched, so the "other" value under the second key is
    // never reached. The name is matched without regard to case.
    auto found = FindExportedValue(exported, "server list");
    ASSERT_TRUE(found.Value);
    EXPECT_EQ(found.Value->Data, Text(u"a;b"));
    EXPECT_FALSE(FindExportedValue(exported, "Missing").ValueFound);
}

// Raw bytes that are no UTF-8 (a file edited in Latin-1) are left out, as Wine reads them; a
// stray byte never takes the quote, bracket or backslash after it along.
TEST(RegistryTextTest, StrayBytesInNamesAreLeftOutAsWineReadsThem) {
    struct Case {
        const char* name;
        std::string file;
        const char* key;
        const char* value;
    };
    // The expected names show the bytes that are dropped. Latin-1 é leaves "Caf". A lone
    // continuation byte or a cut sequence vanishes from the key. The overlong pair \xc0\xae
    // vanishes, leaving "ab". The backslash, bracket or quote after each of these is still read as
    // syntax.
    const Case cases[] = {
        {"Latin-1 letter before the closing quote", Section("\"Caf\xe9\"=\"x\"\n"), kKey, "Caf"},
        {"continuation byte before an escaped backslash",
         "[Soft\x96ware\\\\Battle.net\\\\Configuration] 0\n\"v\"=\"x\"\n", kKey, "v"},
        {"cut sequence before the closing bracket",
         "[Software\\\\Battle.net\\\\Configuration\xe2\x82] 0\n\"v\"=\"x\"\n", kKey, "v"},
        {"overlong form",
         Section("\"a\xc0\xae"
                 "b\"=\"x\"\n"),
         kKey, "ab"},
    };
    for (const auto& c : cases) {
        auto found = FindValue(kHead + c.file, c.key, c.value);
        ASSERT_TRUE(found.Value) << c.name;
        EXPECT_EQ(found.Value->Data, Text(u"x")) << c.name;
        // The writer changes that line instead of adding a second one.
        std::string file = kHead + c.file;
        auto written = WithStringValue(file, c.key, c.value, u"y", kNow);
        ASSERT_TRUE(written) << c.name;
        // An equal count of newlines before and after the write shows that the existing line was
        // replaced rather than a new line added.
        EXPECT_EQ(std::count(written->begin(), written->end(), '\n'),
                  std::count(file.begin(), file.end(), '\n'))
            << c.name;
        EXPECT_EQ(FindTextValue(*written, c.key, c.value), u"y") << c.name;
    }
}

// Wine reads the next line into a value only after hex data ending in '\'; any other line
// ending in '\' is read alone, and a line taken into hex data is lost whatever it held.
TEST(RegistryTextTest, OnlyHexDataContinuesOnTheNextLineAsWineReadsIt) {
    struct Case {
        const char* name;
        std::string lines;
        const char* value;
        bool found;
        std::optional<std::vector<std::uint8_t>> data; // empty: there, but unreadable
    } cases[] = {
        {"malformed name ending in \\", "\"Bad=hex:01,\\\n\"v\"=\"kept\"\n", "v", true,
         Text(u"kept")},
        {"string ending in \\", "\"s\"=\"abc\\\n\"v\"=\"kept\"\n", "v", true, Text(u"kept")},
        {"dword ending in \\", "\"d\"=dword:1\\\n\"v\"=\"kept\"\n", "v", true, Text(u"kept")},
        {"hex swallows a value line", "\"b\"=hex:01,\\\n\"v\"=\"lost\"\n", "v", false, {}},
        {"and is then unreadable", "\"b\"=hex:01,\\\n\"v\"=\"lost\"\n", "b", true, std::nullopt},
        {"text after the \\ is ignored", "\"b\"=hex:01,\\ junk\n  02\n", "b", true,
         std::vector<std::uint8_t>{1, 2}},
        {"typed hex continues", "\"b\"=hex(3):0a,\\\n 0b,\\\r\n\t0c\n", "b", true,
         std::vector<std::uint8_t>{10, 11, 12}},
        {"hex at the end of the file", "\"b\"=hex:01,\\\n", "b", true, std::nullopt},
        {"a byte over ff is malformed", "\"b\"=hex:100\n", "b", true, std::nullopt},
        {"indented lines count", "  \"v\"=\"sp\"\n", "v", true, Text(u"sp")},
    };
    for (const auto& c : cases) {
        auto found = FindValue(kHead + Section(c.lines), kKey, c.value);
        EXPECT_EQ(found.ValueFound, c.found) << c.name;
        // Readability is compared only for values expected to be present; for an absent value the
        // data field is not checked.
        if (c.found) {
            EXPECT_EQ(found.Value.has_value(), c.data.has_value()) << c.name;
            if (found.Value && c.data) {
                EXPECT_EQ(found.Value->Data, *c.data) << c.name;
            }
        }
    }
    // A key line swallowed by hex data is no key line.
    auto swallowed = FindValue(
        kHead + "[Software\\\\A] 1\n\"b\"=hex:01,\\\n" + Section("\"v\"=\"x\"\n"), kKey, "v");
    EXPECT_FALSE(swallowed.KeyFound);
}

// The value written after a malformed last line must read back, in our reader as in Wine's.
TEST(RegistryTextTest, AValueAddedAfterAMalformedLastLineReadsBack) {
    // The only value line is malformed and ends in a backslash, which Wine does not continue. The
    // added "Server List" must still be placed where both readers see it.
    std::string file = kHead + Section("\"Bad=hex:01,\\\n");
    auto changed = WithStringValue(file, kKey, "Server List", u"203.0.113.9", kNow);
    ASSERT_TRUE(changed);
    auto found = FindValue(*changed, kKey, "Server List");
    ASSERT_TRUE(found.Value);
    EXPECT_EQ(found.Value->Data, Text(u"203.0.113.9"));
}

// Hex data left open at the very end of the file would read a line added after it into
// itself: the value would be lost and the other changed. Added elsewhere, neither happens.
TEST(RegistryTextTest, NothingIsAddedWhereOpenHexDataAtTheEndWouldTakeItIn) {
    // Hex data whose last line ends in a backslash, left without a newline.
    const std::string openEnd = "\"Bin\"=hex:01,\\";
    struct Case {
        const char* name;
        std::string file;
        const char* otherKey;
    } cases[] = {
        {"in the key, no newline", kHead + Section(openEnd), kKey},
        {"in the key, a newline", kHead + Section(openEnd + "\n"), kKey},
        {"in another key after it",
         kHead + "[Software\\\\Other] 1700000000\n\"v\"=\"1\"\n\n[Software\\\\Last] 1700000000\n" +
             openEnd + "\n",
         "Software\\Last"},
        {"and a stray value before the first key takes that key's line in",
         kHead + "\"stray\"=hex:01,\\\n[Software\\\\First] 1700000000\n\n" +
             "[Software\\\\Last] 1700000000\n" + openEnd + "\n",
         "Software\\Last"},
    };
    // Each case notes first whether "Bin" is found and readable under its own key. After the
    // write, "Server List" must read back and Bin's state must match. So the new text went
    // somewhere the open hex data could not take it in.
    for (const auto& c : cases) {
        auto before = FindValue(c.file, c.otherKey, "Bin");
        auto changed = WithStringValue(c.file, kKey, "Server List", u"203.0.113.9", kNow);
        ASSERT_TRUE(changed) << c.name;
        EXPECT_EQ(FindTextValue(*changed, kKey, "Server List"), u"203.0.113.9") << c.name;
        auto after = FindValue(*changed, c.otherKey, "Bin");
        EXPECT_EQ(after.ValueFound, before.ValueFound) << c.name;
        EXPECT_EQ(after.Value.has_value(), before.Value.has_value()) << c.name;
    }
}

// A key added past the last section, whose hex data a "[Fake]" line was read into and whose
// last value is left open: the new section must neither be read into that data nor be
// taken for a section of the key the swallowed line names.
TEST(RegistryTextTest, AKeyAddedPastOpenHexDataAfterASwallowedKeyLineReadsBack) {
    // In "Software\\Last", the open hex of "a" takes in the "[Fake] 1" line. The value "b" is then
    // left open at the end of the file.
    const std::string file = kHead + "[Software\\\\Other] 1\n\"v\"=\"1\"\n\n" +
                             "[Software\\\\Last] 1\n\"a\"=hex:01,\\\n[Fake] 1\n\"b\"=hex:02,\\\n";
    ASSERT_EQ(HasKey(file, "Fake"), false);
    // Both hex values are malformed as Wine reads them, and must stay so.
    auto unchanged = [](const std::string& text) {
        for (const char* name : {"a", "b"}) {
            auto value = FindValue(text, "Software\\Last", name);
            EXPECT_TRUE(value.ValueFound) << name;
            EXPECT_FALSE(value.Value.has_value()) << name;
        }
        EXPECT_EQ(HasKey(text, "Fake"), false);
        EXPECT_EQ(FindTextValue(text, "Software\\Other", "v"), u"1");
    };
    unchanged(file);
    auto added = WithKey(file, kKey, kNow);
    ASSERT_TRUE(added);
    EXPECT_EQ(HasKey(*added, kKey), true);
    unchanged(*added);
    auto written = WithStringValue(*added, kKey, "Server List", u"203.0.113.9", kNow);
    ASSERT_TRUE(written);
    EXPECT_EQ(FindTextValue(*written, kKey, "Server List"), u"203.0.113.9");
    unchanged(*written);
    // The same write without a prior WithKey, so that the section for kKey is added and filled in
    // one step.
    auto changed = WithStringValue(file, kKey, "Server List", u"203.0.113.9", kNow);
    ASSERT_TRUE(changed);
    EXPECT_EQ(FindTextValue(*changed, kKey, "Server List"), u"203.0.113.9");
    unchanged(*changed);
}

} // namespace

namespace {

// The text handed over a part at a time; a part grows with what the reader still holds, as
// the file's reader gives it.
std::optional<KeyInFile> FindInParts(const std::string& text, std::size_t part,
                                     std::string_view key) {
    // The text the streamed reader holds between calls. It is handed to the feeder for more text
    // to be appended.
    std::string buffer;
    std::size_t given = 0;
    return KeyInFile::FindStreamed(
        buffer,
        [&](std::string& into) {
            // Once every byte has been given, the feeder reports the end of the text by returning
            // false.
            if (given == text.size()) {
                return false;
            }
            // Appends the larger of part and what is already held, capped by what is left. With
            // part 3 and nothing held, 3 bytes go in. If the reader still holds 3, another 3
            // follow. Near the end, 6 held with 4 left appends 4.
            std::size_t n = std::min(std::max(part, into.size()), text.size() - given);
            into.append(text, given, n);
            given += n;
            return true;
        },
        key);
}

} // namespace

// Read a part at a time, whatever the parts, a key reads as it does from the whole text:
// the lines that hex data takes in, the key in two sections, malformed key lines before and
// after it, a last line without its newline.
TEST(RegistryTextTest, ReadInPartsAKeyReadsAsFromTheWholeText) {
    const std::string other = "[Software\\\\Other] 1700000000\n\"o\"=\"1\"\n\n";
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"one section", kHead + other + Section("\"Server List\"=\"a;b\"\n\"v\"=dword:7\n")},
        {"two sections, the later wins",
         kHead + Section("\"v\"=\"first\"\n") + "\n" + other + Section("\"v\"=\"second\"\n")},
        {"a key line taken into hex data",
         kHead + "[Software\\\\A] 1\n\"b\"=hex:01,\\\n" + Section("\"v\"=\"x\"\n") + other},
        {"hex data over several lines in the key",
         kHead + Section("\"b\"=hex(3):0a,\\\n 0b,\\\r\n\t0c\n\"v\"=\"after\"\n") + other},
        {"a malformed key line after it", kHead + Section("\"v\"=\"x\"\n") + "[Bad\\\n"},
        {"a malformed key line before it", kHead + "[Bad\\\n" + Section("\"v\"=\"x\"\n")},
        {"no newline at the end", kHead + other + Section("\"v\"=\"last\"")},
        {"the key missing", kHead + other},
        {"indented key lines and CRLF",
         kHead + "  [Software\\\\X] 1\r\n\"x\"=\"1\"\r\n\r\n  " + Section("\"v\"=\"crlf\"\r\n")},
        {"only the header", "WINE REGISTRY Version 2"},
        {"no registry", "REGEDIT4\n" + Section("\"v\"=\"x\"\n")},
    };
    for (const auto& c : cases) {
        // The reading from the whole text is the reference for every part size.
        auto whole = KeyInFile::Find(c.file, kKey);
        // Part size 1 splits the text between every two bytes. Larger sizes split it at other
        // places.
        for (std::size_t part : {1UL, 2UL, 3UL, 16UL, 4096UL}) {
            SCOPED_TRACE(std::string(c.name) + ", parts of " + std::to_string(part));
            auto parts = FindInParts(c.file, part, kKey);
            ASSERT_EQ(parts.has_value(), whole.has_value());
            // When the whole text gives no result, matching emptiness is all there is to compare.
            if (!whole) {
                continue;
            }
            EXPECT_EQ(parts->Exists(), whole->Exists());
            // The names cover values in the key, one taken into hex data, one from another key,
            // and one absent everywhere.
            for (const char* name : {"Server List", "v", "b", "o", "not there"}) {
                auto a = parts->Lookup(name);
                auto b = whole->Lookup(name);
                EXPECT_EQ(a.KeyFound, b.KeyFound) << name;
                EXPECT_EQ(a.ValueFound, b.ValueFound) << name;
                ASSERT_EQ(a.Value.has_value(), b.Value.has_value()) << name;
                if (a.Value) {
                    EXPECT_EQ(a.Value->Type, b.Value->Type) << name;
                    EXPECT_EQ(a.Value->Data, b.Value->Data) << name;
                }
            }
            // Found in parts, nothing is planned from it: the places are the whole text's.
            EXPECT_FALSE(parts->CanPlanEdits());
        }
    }
}
