// SPDX-License-Identifier: MIT
#pragma once

#include "support/WindowDriver.h"

#include <gtest/gtest.h>

// Waits, taking events, for what the window does in its own time, then checks it where gtest
// sees the result (QTest's QTRY_* report a timeout to QTest only: the test would pass).
#define EXPECT_EVENTUALLY_EQ(actual, expected)                                                     \
    do {                                                                                           \
        (void)testing_support::WaitUntil([&] { return (actual) == (expected); });                  \
        EXPECT_EQ(actual, expected);                                                               \
    } while (0)

#define EXPECT_EVENTUALLY_TRUE(condition)                                                          \
    EXPECT_TRUE(testing_support::WaitUntil([&] { return static_cast<bool>(condition); }))          \
        << #condition
