// SPDX-License-Identifier: MIT
#include "platform/ui/Application.h"

#include "platform/ui/Backend.h"
#include "platform/ui/Services.h"

#include <cstdio>

namespace platform::ui {
namespace {

// Empty until SetApplicationTitle is called.
std::string& Title() {
    static std::string title;
    return title;
}

// The application constructed last; its destructor clears it only while it is still this one.
TApplication*& Current() {
    static TApplication* current = nullptr;
    return current;
}

// Showing the box can itself throw; the message then goes to the standard error stream instead.
void ReportHandlerError(const std::string& message) {
    try {
        ShowErrorBox(message);
    } catch (...) {
        std::fprintf(stderr, "Vantorel: %s\n", message.c_str());
    }
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : peer_(backend::NewApplicationPeer(argc, argv)) {
    Current() = this;
}

TApplication::~TApplication() {
    // An older application destroyed after a newer one was made leaves the newer one current.
    if (Current() == this) {
        Current() = nullptr;
    }
}

void TApplication::Initialize() {
    peer_->Initialize();
}

void TApplication::SetDesktopFileName(const std::string& name) {
    peer_->SetDesktopFileName(name);
}

int TApplication::Run() {
    return peer_->Run();
}

void TApplication::Terminate() {
    peer_->Terminate();
}

TApplication* Application() {
    return Current();
}

void SetApplicationTitle(const std::string& title) {
    Title() = title;
}

const std::string& ApplicationTitle() {
    return Title();
}

std::string ErrorBoxText(const std::string& message) {
    std::string text = message;
    // Bytes of UTF-8 beyond ASCII all sort after the full stop, as their characters do.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

void ShowErrorBox(const std::string& message) {
    CurrentServices().ErrorBox(ErrorBoxText(message));
}

void Guard(const std::function<void()>& handler) noexcept {
    try {
        // An exception's what() is shown; anything else thrown gets the generic text.
        handler();
    } catch (const std::exception& e) {
        ReportHandlerError(e.what());
    } catch (...) {
        ReportHandlerError("An unexpected error occurred");
    }
    try {
        // The pending failure is checked even when the handler threw, so two boxes may follow one
        // event.
        if (const auto& pending = CurrentServices().PendingFailure) {
            if (auto failure = pending()) {
                ReportHandlerError(*failure);
            }
        }
    } catch (...) {
        // Reached only when reporting itself failed; nothing may leave a noexcept function.
        std::fputs("Vantorel: a failure could not be reported\n", stderr);
    }
}

} // namespace platform::ui
