// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Dialogs.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the window asks of the desktop and of the user beyond its own widgets, in one place:
// each has the platform's own behaviour by default, and a test puts its own in place for a
// while with ScopedServices, so that nothing modal appears and nothing real opens.
namespace platform::ui {

struct Services {
    // The standard error box, given its finished text.
    std::function<void(const std::string& text)> ErrorBox;
    // The standard message dialog; returns the button chosen.
    std::function<TModalResult(const std::string& text, TMsgDlgType type,
                               const std::vector<TMsgDlgBtn>& buttons)>
        MessageDialog;
    // The desktop's "open" for a web or mail address.
    std::function<void(const std::string& target)> ShellOpen;
    // A failure a handler's work left behind without raising (a failed save), asked once
    // after every handler; none by default.
    std::function<std::optional<std::string>()> PendingFailure;
    // Called now and then during a long search, so that the window keeps painting.
    std::function<void()> SearchHeartbeat;

    static Services Defaults();
};

// Lets the window repaint while the program waits for something, without taking input: the
// default search heartbeat, and what the set-up notice does while Wine works. The backend's.
void KeepPainting();

// The services in use now.
const Services& CurrentServices();

// Puts services in place for its own lifetime, then restores the ones it replaced.
class ScopedServices {
public:
    explicit ScopedServices(Services services);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    Services previous_;
};

} // namespace platform::ui
