// SPDX-License-Identifier: MIT
#include "platform/ui/Menus.h"
#include "platform/ui/win32/WindowPeer.h"

#include <cwctype>
#include <memory>
#include <set>
#include <vector>

// The popup menu on the platform's own menu, its entries drawn by the backend so that they are
// in the window's font, as the interface has it, rather than in the desktop's menu font. Each
// entry keeps its text on the platform too, for whoever reads the menu.
namespace platform::ui::win32 {
namespace {

// Rows as the other platform's menu has them: 19 pixels high, the text from 19 pixels in.
constexpr int kItemHeight = 19;
constexpr int kTextLeft = 19;
constexpr int kTextRight = 21;

struct MenuEntry {
    std::wstring text; // with its "&" before the access key
};

// The entries of every menu of the backend: what a window's WM_MEASUREITEM and WM_DRAWITEM for
// a menu are checked against.
std::set<const MenuEntry*>& Entries() {
    static std::set<const MenuEntry*> entries;
    return entries;
}

const MenuEntry* EntryOf(ULONG_PTR data) {
    auto* entry = reinterpret_cast<const MenuEntry*>(data);
    return Entries().count(entry) != 0 ? entry : nullptr;
}

SIZE TextSize(const std::wstring& text) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, FontHandle(TFont()));
    RECT box{0, 0, 0, 0};
    DrawTextW(screen, text.c_str(), static_cast<int>(text.size()), &box,
              DT_SINGLELINE | DT_CALCRECT);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return {box.right - box.left, box.bottom - box.top};
}

void DrawEntry(const DRAWITEMSTRUCT& item, const MenuEntry& entry) {
    HDC dc = item.hDC;
    bool selected = (item.itemState & ODS_SELECTED) != 0;
    bool grayed = (item.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    HGDIOBJ oldFont = SelectObject(dc, FontHandle(TFont()));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, GetSysColor(grayed     ? COLOR_GRAYTEXT
                                                     : selected ? COLOR_HIGHLIGHTTEXT
                                                                : COLOR_MENUTEXT));
    RECT text = item.rcItem;
    text.left += kTextLeft;
    // The access keys are underlined once the keyboard is in use, as in the platform's menus.
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    if ((item.itemState & ODS_NOACCEL) != 0) {
        flags |= DT_HIDEPREFIX;
    }
    DrawTextW(dc, entry.text.c_str(), static_cast<int>(entry.text.size()), &text, flags);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

// The entry whose access key was typed, for a menu whose entries the platform cannot read.
LRESULT AccessKey(wchar_t typed, HMENU menu) {
    std::wint_t wanted = std::towupper(static_cast<std::wint_t>(typed));
    int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) {
            continue;
        }
        const MenuEntry* entry = EntryOf(info.dwItemData);
        if (entry == nullptr) {
            continue;
        }
        std::size_t at = entry->text.find(L'&');
        if (at != std::wstring::npos && at + 1 < entry->text.size()) {
            if (std::towupper(static_cast<std::wint_t>(entry->text[at + 1])) == wanted) {
                return MAKELRESULT(position, MNC_EXECUTE);
            }
        }
    }
    return MAKELRESULT(0, MNC_IGNORE);
}

class PopupMenuPeer : public TPopupMenuPeer {
public:
    explicit PopupMenuPeer(TPopupMenu& menu) : owner_(menu.Owner()), menu_(CreatePopupMenu()) {}
    ~PopupMenuPeer() override {
        *alive_ = false;
        if (menu_ != nullptr) {
            DestroyMenu(menu_);
        }
        for (const auto& entry : entries_) {
            Entries().erase(entry.get());
        }
    }

    void ItemAdded(TMenuItem& item) override {
        if (item.IsLine()) {
            AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
            items_.push_back(nullptr);
            return;
        }
        items_.push_back(&item);
        entries_.push_back(std::make_unique<MenuEntry>(MenuEntry{Widen(item.Caption())}));
        Entries().insert(entries_.back().get());
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_DATA;
        info.fType = MFT_OWNERDRAW;
        info.wID = static_cast<UINT>(items_.size());
        info.dwTypeData = entries_.back()->text.data();
        info.dwItemData = reinterpret_cast<ULONG_PTR>(entries_.back().get());
        InsertMenuItemW(menu_, static_cast<UINT>(GetMenuItemCount(menu_)), TRUE, &info);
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
    std::vector<std::unique_ptr<MenuEntry>> entries_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace

bool MenuMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        const MenuEntry* entry = EntryOf(measure->itemData);
        if (measure->CtlType != ODT_MENU || entry == nullptr) {
            return false;
        }
        SIZE text = TextSize(entry->text);
        measure->itemWidth = static_cast<UINT>(kTextLeft + text.cx + kTextRight);
        measure->itemHeight = kItemHeight;
        result = TRUE;
        return true;
    }
    case WM_DRAWITEM: {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        const MenuEntry* entry = EntryOf(draw->itemData);
        if (draw->CtlType != ODT_MENU || entry == nullptr) {
            return false;
        }
        DrawEntry(*draw, *entry);
        result = TRUE;
        return true;
    }
    case WM_MENUCHAR:
        result = AccessKey(static_cast<wchar_t>(LOWORD(wParam)), reinterpret_cast<HMENU>(lParam));
        return true;
    default:
        return false;
    }
}

} // namespace platform::ui::win32

namespace platform::ui::backend {

std::unique_ptr<TPopupMenuPeer> NewPopupMenuPeer(TPopupMenu& menu) {
    return std::make_unique<win32::PopupMenuPeer>(menu);
}

} // namespace platform::ui::backend
