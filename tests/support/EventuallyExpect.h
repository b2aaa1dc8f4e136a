// SPDX-License-Identifier: MIT
#pragma once

#include <QTest>
#include <gtest/gtest.h>

// Waits, taking events, for what the window does in its own time. QTest's QTRY_* report a
// timeout to QTest, which gtest never hears of: the test would end quietly and pass.
#define EXPECT_EVENTUALLY_EQ(actual, expected)                                                     \
    do {                                                                                           \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); });                             \
        EXPECT_EQ(actual, expected);                                                               \
    } while (0)

#define EXPECT_EVENTUALLY_TRUE(condition)                                                          \
    EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); })) << #condition
