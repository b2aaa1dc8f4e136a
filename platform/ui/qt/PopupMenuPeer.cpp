// SPDX-License-Identifier: MIT
#include "platform/ui/Menus.h"
#include "platform/ui/qt/ControlPeer.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace platform::ui::qt {
namespace {

class PopupMenuPeer : public TPopupMenuPeer {
public:
    explicit PopupMenuPeer(TPopupMenu& menu) {
        // With the owner's widget as Qt parent, the menu is destroyed with that widget if it goes
        // first.
        QWidget* parent = menu.Owner() != nullptr ? WidgetOf(*menu.Owner()) : nullptr;
        menu_ = new QMenu(parent);
        menu_->setObjectName(ToQString(menu.Name()));
        menu_->setFont(ToQFont(TFont())); // the window's font, not the desktop's
    }
    // menu_ is a QPointer, so it is null if the parent already deleted the menu, and deleting null
    // does nothing.
    ~PopupMenuPeer() override { delete menu_.data(); }

    void ItemAdded(TMenuItem& item) override {
        if (item.IsLine()) {
            menu_->addSeparator();
            return;
        }
        QAction* action = menu_->addAction(ToQString(item.Caption()));
        // The action is the connection's context, so the connection ends with the action; the
        // click runs under the guard.
        QObject::connect(action, &QAction::triggered, action,
                         [&item] { Guard([&item] { item.Click(); }); });
    }

    // popup returns at once, and a choice arrives later through the action's triggered signal.
    void Popup(int x, int y) override { menu_->popup(QPoint(x, y)); }

private:
    QPointer<QMenu> menu_;
};

} // namespace
} // namespace platform::ui::qt

namespace platform::ui::backend {

std::unique_ptr<TPopupMenuPeer> NewPopupMenuPeer(TPopupMenu& menu) {
    return std::make_unique<qt::PopupMenuPeer>(menu);
}

} // namespace platform::ui::backend
