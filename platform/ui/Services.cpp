// SPDX-License-Identifier: MIT
#include "platform/ui/Services.h"

#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"

#include <utility>

namespace platform::ui {
namespace {

// The table starts as Defaults, in which PendingFailure stays empty. CurrentServices hands out a
// reference to it.
Services current = Services::Defaults();

} // namespace

Services Services::Defaults() {
    Services services;
    services.ErrorBox = ShowPlatformErrorBox;
    services.MessageDialog = PlatformMessageDlg;
    services.ShellOpen = PlatformShellOpen;
    services.SearchHeartbeat = KeepPainting;
    return services;
}

const Services& CurrentServices() {
    return current;
}

// std::exchange installs the new set and keeps the old one. Nested scopes therefore restore in
// reverse order of creation.
ScopedServices::ScopedServices(Services services) : previous_(std::exchange(current, services)) {}

ScopedServices::~ScopedServices() {
    current = std::move(previous_);
}

} // namespace platform::ui
