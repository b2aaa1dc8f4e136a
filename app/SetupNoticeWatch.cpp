// SPDX-License-Identifier: MIT
#include "app/SetupNotice.h"

#include "platform/ui/Services.h"
#include "platform/wine/SetUpWatch.h"

using namespace platform::ui;

// Notice is declared before Watcher, so it exists before the watcher starts and is destroyed after
// the watcher's callbacks end. The first callback makes and shows the notice for a prefix, the
// second keeps painting, and the third removes the notice.
struct ScopedSetupNotice::Watch {
    std::unique_ptr<TSetupNotice> Notice;
    platform::wine::ScopedSetUpWatcher Watcher{
        platform::wine::SetUpWatcher{[this](const std::filesystem::path& prefix) {
                                         Notice = std::make_unique<TSetupNotice>(prefix);
                                         Notice->Show();
                                         KeepPainting();
                                     },
                                     KeepPainting, [this] { Notice.reset(); }}};
};

// Making the Watch starts watching for the whole life of this object.
ScopedSetupNotice::ScopedSetupNotice() : watch_(std::make_unique<Watch>()) {}

ScopedSetupNotice::~ScopedSetupNotice() = default;
