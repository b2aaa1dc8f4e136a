// SPDX-License-Identifier: MIT
#include "platform/ui/Menus.h"
#include "platform/ui/win32/WindowPeer.h"

#include <memory>
#include <vector>

namespace platform::ui::win32 {
namespace {

class PopupMenuPeer : public TPopupMenuPeer {
public:
    explicit PopupMenuPeer(TPopupMenu& menu) : owner_(menu.Owner()), menu_(CreatePopupMenu()) {}
    ~PopupMenuPeer() override {
        *alive_ = false;
        if (menu_ != nullptr) {
            DestroyMenu(menu_);
        }
    }

    void ItemAdded(TMenuItem& item) override {
        if (item.IsLine()) {
            AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
            items_.push_back(nullptr);
            return;
        }
        items_.push_back(&item);
        AppendMenuW(menu_, MF_STRING, items_.size(), Widen(item.Caption()).c_str());
    }

    // The platform's menu runs a loop of its own until it closes: it is shown once the
    // current message is done, so that the call returns at once.
    void Popup(int x, int y) override {
        PostCall([this, alive = alive_, x, y] {
            if (*alive) {
                Track(x, y);
            }
        });
    }

private:
    void Track(int x, int y) {
        HWND window = owner_ != nullptr ? WindowOf(*owner_) : nullptr;
        if (window != nullptr) {
            window = GetAncestor(window, GA_ROOT);
            // Without it the menu would not close when the user clicks elsewhere.
            SetForegroundWindow(window);
        }
        UINT chosen = static_cast<UINT>(
            TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, x,
                           y, 0, window, nullptr));
        if (window != nullptr) {
            PostMessageW(window, WM_NULL, 0, 0);
        }
        if (chosen >= 1 && chosen <= items_.size() && items_[chosen - 1] != nullptr) {
            TMenuItem* item = items_[chosen - 1];
            Guard([item] { item->Click(); });
        }
    }

    TControl* owner_;
    HMENU menu_;
    std::vector<TMenuItem*> items_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace
} // namespace platform::ui::win32

namespace platform::ui::backend {

std::unique_ptr<TPopupMenuPeer> NewPopupMenuPeer(TPopupMenu& menu) {
    return std::make_unique<win32::PopupMenuPeer>(menu);
}

} // namespace platform::ui::backend
