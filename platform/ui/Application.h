// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>

// The application object's share of the platform: its title, its look, its message loop,
// the standard error box, and the one guard every event handler runs through.
namespace platform::ui {

class TApplicationPeer;

// The program's one application object: made first, before any window, and kept until the
// last window is gone.
class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The Windows look on every desktop: the window's font, the Windows style with the
    // Windows button order, and on a scaled screen the pixels of scale 1, enlarged.
    void Initialize();
    // The desktop entry the program's windows belong to.
    void SetDesktopFileName(const std::string& name);
    // Runs the message loop until Terminate; returns the exit status.
    int Run();
    // Ends the message loop without closing any window.
    void Terminate();

private:
    std::unique_ptr<TApplicationPeer> peer_;
};

// The application object made last, or null.
TApplication* Application();

void SetApplicationTitle(const std::string& title);
const std::string& ApplicationTitle();

// Whether a window can be shown at all: a display for the backend to use.
bool DisplayAvailable();

// The standard error box: the application's title, an error icon, OK, and the text with a
// full stop appended when its last character sorts after the full stop.
void ShowErrorBox(const std::string& message);
std::string ErrorBoxText(const std::string& message);

// The platform's own error box with the finished text; ShowErrorBox goes through the
// services, whose default this is.
void ShowPlatformErrorBox(const std::string& text);

// Runs an event handler: an error ends it and is shown in the standard error box, and so is
// a failure the handler left behind (the services' PendingFailure); nothing escapes into
// the platform's message loop.
void Guard(const std::function<void()>& handler) noexcept;

// Runs the call from the message loop once the current event is done.
void PostCall(std::function<void()> call);

} // namespace platform::ui
