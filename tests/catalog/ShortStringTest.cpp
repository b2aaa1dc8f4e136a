// SPDX-License-Identifier: MIT
#include "catalog/ShortString.h"

#include <gtest/gtest.h>

#include <string>

// A TShortString<20> given 25 characters keeps the first 20 and a TShortString<80> given 81 keeps
// 80, with Length set to the capacity and nothing thrown.
TEST(ShortStringTest, LongerTextIsCutToCapacityWithoutError) {
    TShortString<20> name;
    name = "abcdefghijklmnopqrstuvwxy"; // 25 characters
    EXPECT_EQ(name.Length, 20);
    EXPECT_EQ(name.str(), "abcdefghijklmnopqrst");

    TShortString<80> path;
    path = std::string(81, 'p');
    EXPECT_EQ(path.Length, 80);
    EXPECT_EQ(path.str(), std::string(80, 'p'));
}

// After "GamePulse-Longer" (16 bytes) comes "GX": Length drops to 2 and only the first two bytes
// are rewritten, so bytes 2 to 15 still hold "mePulse-Longer".
TEST(ShortStringTest, AssignmentLeavesBytesAfterTheTextAsTheyWere) {
    TShortString<20> name;
    name = "GamePulse-Longer";
    name = "GX";
    EXPECT_EQ(name.str(), "GX");
    EXPECT_EQ(std::string(name.Chars + 2, 14), "mePulse-Longer");
}

// Only the first Length bytes are compared, so a different byte at index 5 beyond a length of 2
// does not matter, while case, a trailing space or an empty text do.
TEST(ShortStringTest, EqualityIsByteForByte) {
    TShortString<20> name;
    name = "GX";
    EXPECT_TRUE(name == "GX");
    EXPECT_FALSE(name == "gx");
    EXPECT_FALSE(name == "GX ");
    EXPECT_FALSE(name == "");
    TShortString<20> other;
    other = "GX";
    other.Chars[5] = 'z'; // bytes past the text do not count
    EXPECT_TRUE(name == other);
}

// A Length byte of 255 on a capacity of 20 is clamped by size() and str() to 20, so reading never
// runs past Chars.
TEST(ShortStringTest, LengthByteBeyondCapacityReadsAsCapacity) {
    TShortString<20> name;
    name = "12345678901234567890";
    name.Length = 255;
    EXPECT_EQ(name.size(), 20u);
    EXPECT_EQ(name.str(), "12345678901234567890");
}
