// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>

namespace testing_support {

// A prefix set up by the real Wine, made once per test program and shared (setting one up
// takes seconds). Empty when wine is not installed.
const std::optional<std::filesystem::path>& RealWinePrefix();

// Points WINEPREFIX and WINE at the real prefix and the real wine for one test.
class UseRealWine {
public:
    UseRealWine();
    ~UseRealWine();
    UseRealWine(const UseRealWine&) = delete;
    UseRealWine& operator=(const UseRealWine&) = delete;
    bool Available() const { return available_; }

private:
    bool available_ = false;
};

} // namespace testing_support
