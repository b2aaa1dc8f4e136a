// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Control.h"

#include <QListWidget>

namespace platform::ui {

// The platform's check list box: a click on an item's check box selects the item, toggles
// the mark and raises OnClickCheck; Space on the selected item does the same; a double
// click selects and raises OnDblClick without toggling; a click on the text only selects.
// Marks set by the program raise nothing.
class TCheckListBox : public QListWidget {
public:
    explicit TCheckListBox(QWidget* owner = nullptr);

    int Count() const { return count(); }
    void AddItem(const QString& text);
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    bool Selected(int index) const;
    // The selected item (the list selects one at most); -1 when none is.
    int SelectedIndex() const;
    QString ItemText(int index) const;
    // The check box of an item, in the list's own coordinates: the list's hit test, and
    // where tests click.
    QRect CheckRect(int index);

    TNotifyEvent OnClickCheck;
    TNotifyEvent OnDblClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ToggleAndRaise(QListWidgetItem* item);
    bool swallowRelease_ = false;
};

} // namespace platform::ui
