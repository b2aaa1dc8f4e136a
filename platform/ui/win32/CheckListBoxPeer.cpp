// SPDX-License-Identifier: MIT
#include "platform/ui/CheckListBox.h"
#include "platform/ui/win32/WindowPeer.h"

#include <windowsx.h>

// The check list box on an owner-drawn list: the list draws a check box before each row's
// text and keeps the mark in the row's data. A click on the box selects the row, toggles
// the mark and raises OnClickCheck; a click on the text only selects; a double click selects
// and raises OnDblClick; Space toggles the selected row.
namespace platform::ui::win32 {
namespace {

// Rows 13 pixels high; in each, a 12-pixel box four pixels in, the text from 22 pixels and
// the selection from 19, as on the other platform.
constexpr int kItemHeight = 13;
constexpr int kCheckLeft = 4;
constexpr int kCheckSize = 12;
constexpr int kHighlightLeft = 19;
constexpr int kTextLeft = 22;

class CheckListBoxPeer : public Peer<TCheckListBoxPeer> {
public:
    explicit CheckListBoxPeer(TCheckListBox& list) : Peer(list), list_(list) {
        Create(L"LISTBOX",
               LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL,
               0);
        SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, kItemHeight);
        ApplyAll();
    }

    int Count() const override {
        return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0));
    }
    void Add(const std::string& text) override {
        std::wstring shown = Widen(text);
        auto at = SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        if (at >= 0) {
            SendMessageW(Handle(), LB_SETITEMDATA, static_cast<WPARAM>(at), 0);
        }
    }
    void Clear() override { SendMessageW(Handle(), LB_RESETCONTENT, 0, 0); }
    bool Checked(int index) const override {
        LRESULT data = SendMessageW(Handle(), LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
        return data != LB_ERR && data != 0;
    }
    void SetChecked(int index, bool checked) override {
        SendMessageW(Handle(), LB_SETITEMDATA, static_cast<WPARAM>(index), checked ? 1 : 0);
        RedrawItem(index);
    }
    int ItemIndex() const override {
        LRESULT index = SendMessageW(Handle(), LB_GETCURSEL, 0, 0);
        return index == LB_ERR ? -1 : static_cast<int>(index);
    }
    void SetItemIndex(int index) override {
        SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    std::string ItemText(int index) const override {
        LRESULT length = SendMessageW(Handle(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
        if (length == LB_ERR || length <= 0) {
            return {};
        }
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(Handle(), LB_GETTEXT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        return Narrow(text);
    }

    // The check box of a row, in the list's client coordinates.
    RECT CheckRect(int index) const {
        RECT row{};
        SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&row));
        return CheckRect(row);
    }

    bool Reflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        switch (message) {
        case WM_DRAWITEM:
            DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            result = TRUE;
            return true;
        case WM_CTLCOLORLISTBOX:
            SetBkColor(reinterpret_cast<HDC>(wParam), ToColorRef(Control().Color()));
            result = reinterpret_cast<LRESULT>(BackgroundBrush()); // the space below the rows
            return true;
        default:
            return Peer::Reflected(message, wParam, lParam, result);
        }
    }

protected:
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_LBUTTONDOWN: {
            int index = RowAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (index >= 0 && InCheckBox(index, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) {
                SetFocus(Handle());
                SetItemIndex(index);
                ToggleAndRaise(index);
                return 0;
            }
            return Default(message, wParam, lParam);
        }
        case WM_LBUTTONDBLCLK: {
            int index = RowAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (index >= 0) {
                SetItemIndex(index);
                Tell([this](TControl&) { list_.DblClick(); });
            }
            return 0;
        }
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            // A right click is the popup menu's, not a selection.
            return DefWindowProcW(Handle(), message, wParam, lParam);
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) {
                int index = ItemIndex();
                if (index >= 0) {
                    ToggleAndRaise(index);
                }
                return 0;
            }
            return Default(message, wParam, lParam);
        case WM_CHAR:
            if (wParam == L' ') {
                return 0; // not the start of a search by the rows' first letters
            }
            return Default(message, wParam, lParam);
        default:
            return Default(message, wParam, lParam);
        }
    }

    void Apply(TProperty what) override {
        if (what == TProperty::Color) {
            InvalidateRect(Handle(), nullptr, TRUE);
            return;
        }
        Peer::Apply(what);
    }

private:
    int RowAt(int x, int y) const {
        RECT client{};
        GetClientRect(Handle(), &client);
        if (x < 0 || y < 0 || x >= client.right || y >= client.bottom) {
            return -1;
        }
        LRESULT hit = SendMessageW(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
        if (HIWORD(hit) != 0) {
            return -1; // below the last row
        }
        return static_cast<int>(LOWORD(hit));
    }

    bool InCheckBox(int index, int x, int y) const {
        RECT box = CheckRect(index);
        return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
    }

    static RECT CheckRect(const RECT& row) {
        int top = row.top + 1;
        return {row.left + kCheckLeft, top, row.left + kCheckLeft + kCheckSize, top + kCheckSize};
    }

    void RedrawItem(int index) {
        RECT row{};
        if (SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(&row)) != LB_ERR) {
            InvalidateRect(Handle(), &row, TRUE);
        }
    }

    void ToggleAndRaise(int index) {
        SetChecked(index, !Checked(index));
        Tell([this](TControl&) { list_.ClickCheck(); });
    }

    // The box as the other platform's list draws it, so that both windows look alike: a
    // one-pixel frame and the tick in the text colour, the field in the list's colour.
    void DrawCheck(HDC dc, const RECT& box, bool checked) {
        COLORREF ink = ToColorRef(Control().FontColor());
        HBRUSH frame = CreateSolidBrush(ink);
        FrameRect(dc, &box, frame);
        DeleteObject(frame);
        if (!checked) {
            return;
        }
        // Each column of the tick: its first row in the box, three rows long (the first two).
        constexpr int kTickTop[] = {5, 5, 6, 7, 6, 5, 4, 3};
        for (int column = 0; column < 8; ++column) {
            int length = column == 0 ? 2 : 3;
            for (int k = 0; k < length; ++k) {
                SetPixel(dc, box.left + 2 + column, box.top + kTickTop[column] + k, ink);
            }
        }
    }

    void DrawItem(const DRAWITEMSTRUCT& item) {
        if (item.itemID == static_cast<UINT>(-1)) {
            return;
        }
        HDC dc = item.hDC;
        int index = static_cast<int>(item.itemID);
        bool selected = (item.itemState & ODS_SELECTED) != 0;
        HBRUSH back = CreateSolidBrush(ToColorRef(Control().Color()));
        FillRect(dc, &item.rcItem, back);
        DeleteObject(back);
        DrawCheck(dc, CheckRect(item.rcItem), Checked(index));

        // The selection covers the text's part of the row, to its right end.
        RECT mark = item.rcItem;
        mark.left += kHighlightLeft;
        if (selected) {
            FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        std::wstring shown = Widen(ItemText(index));
        HGDIOBJ oldFont = SelectObject(dc, FontHandle(Control().Font()));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                  : ToColorRef(Control().FontColor()));
        RECT text = item.rcItem;
        text.left += kTextLeft;
        DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
        if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
            DrawFocusRect(dc, &mark);
        }
        SelectObject(dc, oldFont);
    }

    TCheckListBox& list_;
};

} // namespace

TRect CheckBoxRect(const TCheckListBox& list, int index) {
    auto* peer = dynamic_cast<const CheckListBoxPeer*>(list.Peer());
    if (peer == nullptr) {
        return {};
    }
    RECT box = peer->CheckRect(index);
    return {box.left, box.top, box.right, box.bottom};
}

} // namespace platform::ui::win32

namespace platform::ui::backend {

std::unique_ptr<TCheckListBoxPeer> NewCheckListBoxPeer(TCheckListBox& list) {
    return std::make_unique<win32::CheckListBoxPeer>(list);
}

} // namespace platform::ui::backend
