// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/CheckListBox.h"
#include "platform/ui/qt/ControlPeer.h"

#include <QListWidget>

namespace platform::ui::qt {

// The check list box on Qt: a stock QListWidget toggles on release, does not select on a
// click in the check box and toggles on a double click; this one behaves as the platform's.
class CheckListWidget : public ControlWidget<QListWidget> {
public:
    CheckListWidget(TCheckListBox& list, QWidget* parent);

    // The check box of an item, in the viewport's coordinates: the list's hit test, and
    // where tests click.
    QRect CheckRect(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ToggleAndRaise(QListWidgetItem* item);

    TCheckListBox& list_;
    bool swallowRelease_ = false;
};

} // namespace platform::ui::qt
