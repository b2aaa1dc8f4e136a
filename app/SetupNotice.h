// SPDX-License-Identifier: MIT
#pragma once

#include "platform/wine/SetUpWatch.h"

#include <QWidget>
#include <filesystem>
#include <memory>

// The small window shown while Wine sets a new prefix up, which takes several seconds
// before the main window can appear: what is happening, where, and that it is busy.
class TSetupNotice : public QWidget {
public:
    explicit TSetupNotice(const std::filesystem::path& prefix);

protected:
    void closeEvent(QCloseEvent* event) override; // it goes when Wine is done, not before
};

// Shows the notice whenever Wine sets the prefix up during its lifetime, keeping it
// painted while Wine works, and removes it when Wine is done.
class ScopedSetupNotice {
public:
    ScopedSetupNotice();
    ~ScopedSetupNotice();
    ScopedSetupNotice(const ScopedSetupNotice&) = delete;
    ScopedSetupNotice& operator=(const ScopedSetupNotice&) = delete;

private:
    std::unique_ptr<TSetupNotice> notice_;
    platform::wine::ScopedSetUpWatcher watcher_;
};
