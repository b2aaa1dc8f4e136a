// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"

#include <filesystem>
#include <memory>

// The small window shown while Wine sets a new prefix up, which takes several seconds
// before the main window can appear: what is happening, where, and that it is busy. It goes
// when Wine is done, not before: its close box is refused.
class TSetupNotice : public platform::ui::TForm {
public:
    explicit TSetupNotice(const std::filesystem::path& prefix);

    platform::ui::TLabel* SetupText;
    platform::ui::TProgressBar* Busy;
};

// Shows the notice whenever Wine sets the prefix up during its lifetime, keeping it
// painted while Wine works, and removes it when Wine is done. On Windows the machine is
// always there, and it does nothing (SetupNoticeWatch.cpp, win32/SetupNoticeWatch.cpp).
class ScopedSetupNotice {
public:
    ScopedSetupNotice();
    ~ScopedSetupNotice();
    ScopedSetupNotice(const ScopedSetupNotice&) = delete;
    ScopedSetupNotice& operator=(const ScopedSetupNotice&) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};
