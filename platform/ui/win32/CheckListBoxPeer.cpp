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

// The row height equals the box size, so CheckRect puts the box flush with the row's top and
// bottom.
constexpr int kItemHeight = 13;
constexpr int kCheckLeft = 1;
constexpr int kCheckSize = 13;
constexpr int kTextGap = 4;

class CheckListBoxPeer : public Peer<TCheckListBoxPeer> {
public:
    // The list is owner-drawn with its strings kept, so DrawItem paints each row while LB_GETTEXT
    // still returns its text.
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
        // Without LBS_SORT the new row lands at the end. Its mark starts at 0, unchecked; a failed
        // add leaves no row to mark.
        auto at = SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        if (at >= 0) {
            SendMessageW(Handle(), LB_SETITEMDATA, static_cast<WPARAM>(at), 0);
        }
    }
    void Clear() override { SendMessageW(Handle(), LB_RESETCONTENT, 0, 0); }
    bool Checked(int index) const override {
        LRESULT data = SendMessageW(Handle(), LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
        // A bad index returns LB_ERR and reads as unchecked.
        return data != LB_ERR && data != 0;
    }
    void SetChecked(int index, bool checked) override {
        // For a bad index the data is not set, and RedrawItem finds no row rectangle and does
        // nothing.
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
        // One extra character holds LB_GETTEXT's terminating null, cut off again before narrowing.
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(Handle(), LB_GETTEXT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        return Narrow(text);
    }

    // Owner-draw and list-colour messages are handled here and answered with result; every other
    // message goes to the shared peer code.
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
            // A press on the box focuses, selects, and toggles. Returning 0 keeps the list's own
            // click handling from running; a press anywhere else gets the normal selection.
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
            // A double click selects and raises OnDblClick but never toggles, even on the box. It
            // is swallowed even below the last row.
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
            // Space toggles the selected row and is swallowed; with no row selected it does
            // nothing.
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
            // The whole list is erased and redrawn, because the colour fills both the rows and the
            // space below them.
            InvalidateRect(Handle(), nullptr, TRUE);
            return;
        }
        Peer::Apply(what);
    }

private:
    int RowAt(int x, int y) const {
        RECT client{};
        GetClientRect(Handle(), &client);
        // A point outside the client area counts as no row, whatever the list would report for it.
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
        RECT row{};
        SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&row));
        RECT box = CheckRect(row);
        return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
    }

    static RECT CheckRect(const RECT& row) {
        // The box is centred vertically: a row of 13 with a box of 13 puts it at the row's top,
        // and a row of 17 would put it 2 lower.
        int top = row.top + (row.bottom - row.top - kCheckSize) / 2;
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
        // The mark is changed before OnClickCheck is raised, so the handler reads the new state.
        SetChecked(index, !Checked(index));
        Tell([this](TControl&) { list_.ClickCheck(); });
    }

    // The box as the platform's classic check box: a sunken frame around the field in the
    // list's own colours, the mark in the text colour.
    void DrawCheck(HDC dc, const RECT& box, bool checked) {
        RECT frame = box;
        // BF_ADJUST shrinks the rectangle by the edge's width, so the fill covers only the field
        // inside the frame; a 13 by 13 box leaves a 9 by 9 field.
        DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        HBRUSH field = CreateSolidBrush(ToColorRef(Control().Color()));
        FillRect(dc, &frame, field);
        DeleteObject(field);
        if (!checked) {
            return;
        }
        // The mark: a tick three pixels thick, seven wide, in the field's middle.
        COLORREF ink = ToColorRef(Control().FontColor());
        int left = frame.left + 1;
        int top = frame.top + 2;
        // For each of the seven columns, y is the top of a three-pixel run. With top = frame.top +
        // 2, the runs start at top+2, top+3, top+4, then top+3, top+2, top+1 and top, a dip and a
        // rise, within the 9 by 9 field.
        for (int step = 0; step < 7; ++step) {
            int y = step < 3 ? top + 2 + step : top + 4 - (step - 2) + 2 - 2;
            y = step < 3 ? top + 2 + step : top + 4 - (step - 2);
            for (int k = 0; k < 3; ++k) {
                SetPixel(dc, left + step, y + k, ink);
            }
        }
    }

    void DrawItem(const DRAWITEMSTRUCT& item) {
        // An item ID of -1 comes for an empty list, where there is no row to paint.
        if (item.itemID == static_cast<UINT>(-1)) {
            return;
        }
        HDC dc = item.hDC;
        int index = static_cast<int>(item.itemID);
        bool selected = (item.itemState & ODS_SELECTED) != 0;
        // The whole row takes the list's colour, and only the text gets the highlight below, so
        // the box is never highlighted.
        HBRUSH back = CreateSolidBrush(ToColorRef(Control().Color()));
        FillRect(dc, &item.rcItem, back);
        DeleteObject(back);
        DrawCheck(dc, CheckRect(item.rcItem), Checked(index));

        RECT text = item.rcItem;
        // The text starts 1 + 13 + 4 - 2 = 16 pixels past the row's left edge.
        text.left += kCheckLeft + kCheckSize + kTextGap - 2;
        std::wstring shown = Widen(ItemText(index));
        SIZE extent{};
        HGDIOBJ oldFont = SelectObject(dc, FontHandle(Control().Font()));
        GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
        // The highlight spans the text plus 4 pixels, cut at the row's right: text 50 wide marks
        // 54 pixels, and the text starts 2 pixels in.
        RECT mark{text.left, text.top, std::min<LONG>(text.left + extent.cx + 4, text.right),
                  text.bottom};
        if (selected) {
            FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                  : ToColorRef(Control().FontColor()));
        RECT inner = mark;
        inner.left += 2;
        inner.right = text.right;
        DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &inner,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
        if ((item.itemState & ODS_FOCUS) != 0) {
            // The focus rectangle surrounds only the highlighted text, not the whole row.
            DrawFocusRect(dc, &mark);
        }
        SelectObject(dc, oldFont);
    }

    // Kept so that OnClickCheck and OnDblClick are raised on the list itself through Tell.
    TCheckListBox& list_;
};

} // namespace
} // namespace platform::ui::win32

namespace platform::ui::backend {

// Each list gets its own peer, which creates its window at once.
std::unique_ptr<TCheckListBoxPeer> NewCheckListBoxPeer(TCheckListBox& list) {
    return std::make_unique<win32::CheckListBoxPeer>(list);
}

} // namespace platform::ui::backend
