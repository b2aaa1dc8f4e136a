// SPDX-License-Identifier: MIT
#pragma once

#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <filesystem>

// What the search's tests on each platform share: a fresh machine and a way to put a
// program file anywhere on it.
namespace testing_support {

inline void Touch(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, "MZ");
}

class GameLocatorTest : public ::testing::Test {
protected:
    std::filesystem::path C() const { return prefix.DriveC(); }
    TempPrefix prefix;
};

} // namespace testing_support
