// SPDX-License-Identifier: MIT
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Form.h"
#include "platform/ui/Services.h"
#include "platform/ui/win32/WindowPeer.h"

#include <commctrl.h>
#include <exception>
#include <vector>

// The message loop, the calls posted to it, and the keyboard's way between the controls.
namespace platform::ui::win32 {
namespace {

constexpr UINT kPostedCall = WM_APP + 1;
constexpr wchar_t kCallClass[] = L"VantorelCalls";

bool& LoopRunning() {
    static bool running = false;
    return running;
}

LRESULT CALLBACK CallWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPostedCall) {
        std::unique_ptr<std::function<void()>> call(
            reinterpret_cast<std::function<void()>*>(lParam));
        try {
            (*call)();
        } catch (...) {
            std::exception_ptr error = std::current_exception();
            Guard([&] { std::rethrow_exception(error); });
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A window that only takes the posted calls (never shown, never in the taskbar).
HWND CallWindow() {
    static HWND window = [] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = CallWindowProc;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = kCallClass;
        RegisterClassExW(&type);
        return CreateWindowExW(0, kCallClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }();
    return window;
}

// The windowed controls Tab reaches, in the order they were made, as the other platform
// walks them.
void CollectTabStops(const TWinControl& parent, std::vector<HWND>& stops) {
    for (TControl* child : parent.Controls()) {
        auto* windowed = dynamic_cast<TWinControl*>(child);
        if (windowed == nullptr) {
            continue;
        }
        HWND window = WindowOf(*windowed);
        if (window == nullptr || !IsWindowVisible(window) || !IsWindowEnabled(window)) {
            continue;
        }
        if (windowed->TabStop()) {
            stops.push_back(window);
        }
        CollectTabStops(*windowed, stops);
    }
}

// Tab and Shift+Tab between the controls of the window the key was pressed in.
bool MoveFocus(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) {
        return false;
    }
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    auto* form = dynamic_cast<TWinControl*>(ControlOf(root));
    if (form == nullptr) {
        return false;
    }
    std::vector<HWND> stops;
    CollectTabStops(*form, stops);
    if (stops.empty()) {
        return true;
    }
    bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    HWND focused = GetFocus();
    std::size_t at = stops.size();
    for (std::size_t k = 0; k < stops.size(); ++k) {
        if (stops[k] == focused || IsChild(stops[k], focused)) {
            at = k;
        }
    }
    std::size_t next = at == stops.size() ? (back ? stops.size() - 1 : 0)
                       : back             ? (at + stops.size() - 1) % stops.size()
                                          : (at + 1) % stops.size();
    SetFocus(stops[next]);
    if (GetWindowLongW(stops[next], GWL_STYLE) & ES_AUTOHSCROLL) {
        SendMessageW(stops[next], EM_SETSEL, 0, -1);
    }
    return true;
}

class ApplicationPeer : public TApplicationPeer {
public:
    void Initialize() override {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        CallWindow();
    }
    void SetDesktopFileName(const std::string&) override {} // a Linux desktop's notion
    int Run() override {
        LoopRunning() = true;
        MSG message{};
        int status = 0;
        for (;;) {
            BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got == 0) {
                status = static_cast<int>(message.wParam);
                break;
            }
            if (got == -1) {
                break;
            }
            if (MoveFocus(message)) {
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        LoopRunning() = false;
        return status;
    }
    // Ends the message loop only: no window is closed.
    void Terminate() override { PostQuitMessage(0); }
};

BOOL CALLBACK FindShownForm(HWND window, LPARAM shown) {
    if (IsWindowVisible(window) && dynamic_cast<TForm*>(ControlOf(window)) != nullptr) {
        *reinterpret_cast<bool*>(shown) = true;
        return FALSE;
    }
    return TRUE;
}

} // namespace

void WindowClosed() {
    if (!LoopRunning()) {
        return;
    }
    bool anyShown = false;
    EnumThreadWindows(GetCurrentThreadId(), FindShownForm, reinterpret_cast<LPARAM>(&anyShown));
    if (!anyShown) {
        PostQuitMessage(0);
    }
}

} // namespace platform::ui::win32

namespace platform::ui {

namespace backend {

std::unique_ptr<TApplicationPeer> NewApplicationPeer(int&, char**) {
    return std::make_unique<win32::ApplicationPeer>();
}

} // namespace backend

void PostCall(std::function<void()> call) {
    auto* posted = new std::function<void()>(std::move(call));
    if (!PostMessageW(win32::CallWindow(), win32::kPostedCall, 0,
                      reinterpret_cast<LPARAM>(posted))) {
        delete posted;
    }
}

// Paints, timers, posted calls and sent messages; the keyboard and the mouse wait.
void KeepPainting() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0,
                        PM_REMOVE | PM_QS_PAINT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam)); // for the loop that waits for it
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Windows always has a desktop to show windows on.
bool DisplayAvailable() {
    return GetSystemMetrics(SM_CXSCREEN) > 0;
}

} // namespace platform::ui
