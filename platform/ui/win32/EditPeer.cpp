// SPDX-License-Identifier: MIT
#include "platform/ui/Edit.h"
#include "platform/ui/win32/WindowPeer.h"

// The edit box on the platform's EDIT control. Its length limit (EM_LIMITTEXT) holds what
// the user types or pastes and leaves text the program sets whole, as the interface wants;
// it is set again before every input, since the control's MaxLength tells nobody of a change.
namespace platform::ui::win32 {
namespace {

class EditPeer : public Peer<TEditPeer> {
public:
    explicit EditPeer(TEdit& edit) : Peer(edit), edit_(edit) {
        Create(L"EDIT", ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE);
        ApplyAll();
    }

    std::string Text() const override {
        int length = GetWindowTextLengthW(Handle());
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        int got = GetWindowTextW(Handle(), text.data(), length + 1);
        text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
        return Narrow(text);
    }
    void SetText(const std::string& text) override {
        SetWindowTextW(Handle(), Widen(text).c_str());
    }

    bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, ToColorRef(Control().FontColor()));
            SetBkColor(dc, ToColorRef(Control().Color()));
            result = reinterpret_cast<LRESULT>(BackgroundBrush());
            return true;
        }
        return Peer::Reflected(message, wParam, lParam, result);
    }

protected:
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_CHAR:
        case WM_UNICHAR:
        case WM_IME_CHAR:
        case WM_IME_COMPOSITION:
        case WM_PASTE: {
            // Characters, as the other platform counts them (UTF-16 units); 0 lifts the limit.
            int limit = Linked() ? edit_.MaxLength() : 0;
            SendMessageW(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(limit > 0 ? limit : 0), 0);
            return Default(message, wParam, lParam);
        }
        default:
            return Default(message, wParam, lParam);
        }
    }

private:
    TEdit& edit_;
};

} // namespace
} // namespace platform::ui::win32

namespace platform::ui::backend {

std::unique_ptr<TEditPeer> NewEditPeer(TEdit& edit) {
    return std::make_unique<win32::EditPeer>(edit);
}

} // namespace platform::ui::backend
