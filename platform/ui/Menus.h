// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class TControl;
class TPopupMenuPeer;

// A menu entry; the caption "-" makes a separator line, "&" marks the access key.
class TMenuItem : public TObject {
public:
    explicit TMenuItem(std::string caption) : caption_(std::move(caption)) {}

    const std::string& Caption() const { return caption_; }
    bool IsLine() const { return caption_ == "-"; }

    // What choosing the entry does, whether the user chose it or a program: raises OnClick.
    virtual void Click();

    TNotifyEvent OnClick;

private:
    std::string caption_;
};

// A menu that pops up at the pointer, in the window's font. It holds its items.
class TPopupMenu : public TObject {
public:
    // The owner's window is the menu's parent on the desktop.
    explicit TPopupMenu(TControl* owner);
    ~TPopupMenu() override;

    TControl* Owner() const { return owner_; }
    // Adds an entry at the end; the menu keeps it.
    TMenuItem* Add(const std::string& caption);
    const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }

    // Shows the menu at a screen position and returns at once.
    void Popup(int x, int y);

private:
    TControl* owner_;
    std::vector<std::unique_ptr<TMenuItem>> items_;
    std::unique_ptr<TPopupMenuPeer> peer_;
};

} // namespace platform::ui
