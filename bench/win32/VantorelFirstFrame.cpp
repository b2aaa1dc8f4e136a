// SPDX-License-Identifier: MIT
// Vantorel's own start on Windows, as its main runs it, up to the window's first painted
// frame.
#include "app/Startup.h"
#include "platform/ui/Application.h"
#include "platform/ui/win32/Win32Backend.h"

namespace {

WNDPROC formProc = nullptr;

// Ends the message loop once the form and its children have painted.
LRESULT CALLBACK QuitAfterFirstPaint(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CallWindowProcW(formProc, window, message, wParam, lParam);
    if (message == WM_PAINT) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(formProc));
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        PostQuitMessage(0);
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    platform::ui::TApplication application(argc, argv);
    PrepareApplication();
    platform::ui::ScopedServices services(ProgramServices());
    auto form = OpenMainForm();
    HWND window = platform::ui::win32::WindowOf(*form);
    formProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(QuitAfterFirstPaint)));
    return application.Run();
}
