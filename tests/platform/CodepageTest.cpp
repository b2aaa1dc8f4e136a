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

TEST(CodepageTest, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToAnsi("\u0416\u4e2d\U0001F600!"), "?"
                                                     "?"
                                                     "?!");
    EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\uFFFDx"); // a lone surrogate
    EXPECT_EQ(Utf8ToUtf16("\xff\xc3"), u"\uFFFD\uFFFD");
}
