// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Controls.h"

#include <string>

namespace platform::ui {

class TCheckListBoxPeer;

// The platform's check list box: a click on an item's check box selects the item, toggles
// the mark and raises OnClickCheck; Space on the selected item does the same; a double
// click selects and raises OnDblClick without toggling; a click on the text only selects.
// Marks set by the program raise nothing.
class TCheckListBox : public TWinControl {
public:
    explicit TCheckListBox(TWinControl* parent = nullptr);

    int Count() const;
    void AddItem(const std::string& text);
    void Clear();
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    bool Selected(int index) const { return index == ItemIndex(); }
    // The selected item (the list selects one at most); -1 when none is.
    int ItemIndex() const;
    void SetItemIndex(int index);
    int SelectedIndex() const { return ItemIndex(); }
    std::string ItemText(int index) const;

    // What the user's check and double click do; the backend raises them.
    virtual void ClickCheck();
    virtual void DblClick();

    TNotifyEvent OnClickCheck;
    TNotifyEvent OnDblClick;

private:
    TCheckListBoxPeer& ListPeer() const;
};

} // namespace platform::ui
