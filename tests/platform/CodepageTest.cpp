// SPDX-License-Identifier: MIT
#include "platform/Codepage.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(CodepageTest, EveryWindows1252ByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    EXPECT_EQ(Utf16ToAnsi(AnsiToUtf16(all)), all);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(CodepageTest, HighBytesMapToTheirUnicodeCharacters) {
    EXPECT_EQ(AnsiToUtf8("\x80\x9f\xe9"), "\u20ac\u0178\u00e9");
    EXPECT_EQ(Utf8ToAnsi("caf\u00e9 \u20ac"), "caf\xe9 \x80");
}

TEST(CodepageTest, CharactersOutsideTheCodePageBecomeQuestionMarksOrTheirLookAlikes) {
    // As Wine's "A" calls give them: a character beyond U+FFFF is two code units, two '?'.
    EXPECT_EQ(Utf8ToAnsi("\u0416\u4e2d\U0001F600!"), std::string(4, '?') + "!");
    // Best fit: look-alikes, including ones that mean something in a path.
    EXPECT_EQ(Utf8ToAnsi("\u0100b \u0142c \u0110"), "Ab lc \xd0");
    EXPECT_EQ(Utf8ToAnsi("a\uff3cb\uff0fc\uff1f"), "a\\b/c?");
    EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\uFFFDx"); // a lone surrogate
}

// Every malformed sequence is U+FFFD, ending where Wine's decoder ends it, so a name
// made of them can never read as "." or "..", or as any other name.
TEST(CodepageTest, MalformedUtf8IsReplacementCharactersAsWineReadsIt) {
    struct Case {
        const char* bytes;
        std::u16string text;
    } cases[] = {
        {"ov\xc0\xae", u"ov\uFFFD\uFFFD"},                 // overlong '.'
        {"\xc0\xae\xc0\xae", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // overlong ".."
        {"\xe0\x80\xae", u"\uFFFD\uFFFD"},                 // three-byte overlong
        {"\xf0\x80\x80\xae", u"\uFFFD\uFFFD\uFFFD"},       // four-byte overlong
        {"sur\xed\xa0\x80", u"sur\uFFFD\uFFFD"},           // an encoded surrogate
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD"},       // above U+10FFFF
        {"\xf5\x80", u"\uFFFD\uFFFD"},
        {"bad\xff", u"bad\uFFFD"},
        {"\xe2\x82"
         "x",
         u"\uFFFDx"},              // a missing tail byte
        {"a\xe2\x82", u"a\uFFFD"}, // cut short at the end
        {"\xf0"
         "a",
         u"\uFFFD"}, // ... which takes the rest
        {"\xc3\xa4\xe2\x82\xac\xf4\x8f\xbf\xbf", u"\u00e4\u20ac\U0010FFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.bytes), c.text) << c.bytes;
    }
    EXPECT_EQ(Utf8ToAnsi("\xc0\xae\xc0\xae"), "????");
}

// As many replacement characters as Wine's own decoder gives, so names match its.
TEST(CodepageTest, MalformedUtf8DecodesToReplacementCharacters) {
    struct Case {
        const char* utf8;
        std::u16string expected;
    };
    const Case cases[] = {
        {"\xc0\xae\xc0\xae", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // overlong "..": never a dot
        {"\xe0\x80\xaf", u"\uFFFD\uFFFD"},                 // overlong '/'
        {"\xf0\x82\x82\xac", u"\uFFFD\uFFFD\uFFFD"},       // overlong euro sign
        {"\xed\xa0\x80x", u"\uFFFD\uFFFDx"},               // an encoded surrogate
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD"},       // past U+10FFFF
        {"\xf7\xbf\xbf\xbf", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xc2\x80\xef\xbf\xbd\xf4\x8f\xbf\xbf", u"\u0080\uFFFD\U0010FFFF"}, // the edges
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.expected) << c.utf8;
    }
    EXPECT_EQ(Utf8ToAnsi("\xc0\xae\xc0\xae"), "????");
}

TEST(CodepageTest, EveryByteFrom0x80To0x9FIsItsWindows1252Character) {
    // Unassigned bytes keep the control point of their own number, as Windows maps them.
    const std::u16string expected = u"\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021"
                                    u"\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f"
                                    u"\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014"
                                    u"\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178";
    for (int b = 0x80; b < 0xA0; ++b) {
        std::string byte(1, static_cast<char>(b));
        std::u16string one(1, expected[static_cast<std::size_t>(b - 0x80)]);
        EXPECT_EQ(AnsiToUtf16(byte), one) << std::hex << b;
        EXPECT_EQ(Utf16ToAnsi(one), byte) << std::hex << b;
    }
}

TEST(CodepageTest, EveryLatin1LetterFoldsToItsCapital) {
    for (char16_t lower = 0xE0; lower <= 0xFE; ++lower) {
        if (lower == 0xF7) {
            continue; // the division sign has no case
        }
        char16_t upper = static_cast<char16_t>(lower - 0x20);
        EXPECT_EQ(FoldCase(std::u16string(1, lower)), std::u16string(1, upper)) << int(lower);
        EXPECT_EQ(FoldCase(std::u16string(1, upper)), std::u16string(1, upper)) << int(upper);
    }
    EXPECT_EQ(FoldCase(u"\u00ff"), u"\u0178"); // ÿ's capital lies outside Latin-1
    EXPECT_EQ(FoldCase(u"\u00f7\u00d7\u00df"), u"\u00f7\u00d7\u00df");
    EXPECT_EQ(FoldCase(u"starcraft.exe"), u"STARCRAFT.EXE");
}
