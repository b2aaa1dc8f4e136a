// SPDX-License-Identifier: MIT
#include "platform/ui/qt/CheckListWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace platform::ui::qt {
namespace {

// Fixed row height in pixels, returned by the delegate's sizeHint for every row.
constexpr int kItemHeight = 13;

// The list toggles marks itself; the delegate never does, and rows are 13 pixels high.
class ItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::initStyleOption;
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Keeps the width the style computes and replaces only the height; together with
        // setUniformItemSizes in the widget's constructor, every row measures the same.
        return {QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight};
    }
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                     const QModelIndex&) override {
        // Returning false means the delegate consumes no mouse or key event. The stock toggle
        // therefore never runs, and CheckListWidget's own press and key handlers do all toggling.
        return false;
    }
};

class CheckListBoxPeer : public QtPeer<TCheckListBoxPeer, CheckListWidget> {
public:
    explicit CheckListBoxPeer(TCheckListBox& list)
        : QtPeer(list, new CheckListWidget(list, ParentWidgetOf(list))) {
        // Pushes every property of the control into the new widget once. The widget is parented to
        // the parent control's widget, or to none.
        ApplyAll();
    }

    int Count() const override { return Native().count(); }
    void Add(const std::string& text) override {
        auto* entry = new QListWidgetItem(ToQString(text), &Native());
        // Leaving out ItemIsEditable keeps rows from being renamed; ItemIsUserCheckable marks the
        // row as checkable.
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // An explicit check state is what makes Qt draw the indicator; a row that never gets one
        // shows no box.
        entry->setCheckState(Qt::Unchecked);
    }
    void Clear() override { Native().clear(); }
    bool Checked(int index) const override {
        return Native().item(index)->checkState() == Qt::Checked;
    }
    void SetChecked(int index, bool checked) override {
        Native().item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    int ItemIndex() const override {
        // Returns the first selected row scanning from 0. Under single selection there is at most
        // one, and -1 means none.
        for (int k = 0; k < Native().count(); ++k) {
            if (Native().item(k)->isSelected()) {
                return k;
            }
        }
        return -1;
    }
    void SetItemIndex(int index) override {
        // Any negative index deselects all; setCurrentRow under single selection also selects that
        // row.
        if (index < 0) {
            Native().clearSelection();
        } else {
            Native().setCurrentRow(index);
        }
    }
    std::string ItemText(int index) const override {
        return Native().item(index)->text().toStdString();
    }

protected:
    void Apply(TProperty what) override {
        if (what == TProperty::Color) {
            // Order matters: the Base call leaves auto-fill off and the Window call turns it on,
            // so swapping them would leave the space below the rows unfilled.
            ApplyBackground(Native(), Control().Color(), true);  // the rows
            ApplyBackground(Native(), Control().Color(), false); // and the space below
            return;
        }
        QtPeer::Apply(what);
    }
};

} // namespace

CheckListWidget::CheckListWidget(TCheckListBox& list, QWidget* parent)
    : ControlWidget<QListWidget>(list, parent), list_(list) {
    setItemDelegate(new ItemDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    // Rows stay in insertion order, so the indexes the peer passes to item() match the order of
    // Add calls.
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The widget takes no context menu itself; Qt hands that handling on to the parent widget.
    setContextMenuPolicy(Qt::NoContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QRect CheckListWidget::CheckRect(int index) {
    QListWidgetItem* entry = item(index);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // initStyleOption is protected in QStyledItemDelegate; the using-declaration in ItemDelegate
    // makes it callable here. Using the view's own delegate makes the hit area match the drawn
    // box.
    static_cast<ItemDelegate*>(itemDelegate())->initStyleOption(&option, indexFromItem(entry));
    option.rect = visualItemRect(entry);
    // The style gives the indicator's sub-rectangle inside the row's visual rect, in viewport
    // coordinates like mouse positions.
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

void CheckListWidget::ToggleAndRaise(QListWidgetItem* entry) {
    entry->setCheckState(entry->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    // The state flips before the control is told, so a ClickCheck handler reading Checked sees the
    // new value.
    Tell([this](TControl&) { list_.ClickCheck(); });
}

void CheckListWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore(); // a right click is the popup menu's, not a selection
        return;
    }
    QPoint at = event->position().toPoint();
    QListWidgetItem* entry = itemAt(at);
    // Only a press inside the indicator toggles; a press elsewhere on a row, or below the last
    // row, goes to QListWidget for normal selection.
    if (entry != nullptr && CheckRect(row(entry)).contains(at)) {
        setCurrentItem(entry);
        // The press has done all the work, so the matching release is dropped rather than reaching
        // QListWidget.
        swallowRelease_ = true;
        ToggleAndRaise(entry);
        return;
    }
    QListWidget::mousePressEvent(event);
}

void CheckListWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Drops exactly one release after a handled press or double click, then goes back to passing
    // releases on.
    if (swallowRelease_) {
        swallowRelease_ = false;
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, so a double
// click on the box toggles once (on the first press), not twice.
void CheckListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidgetItem* entry = itemAt(event->position().toPoint());
    // Right button or empty space: the event is dropped without selecting or notifying.
    if (event->button() != Qt::LeftButton || entry == nullptr) {
        return;
    }
    setCurrentItem(entry);
    // Swallows the release that ends the double click.
    swallowRelease_ = true;
    Tell([this](TControl&) { list_.DblClick(); });
}

void CheckListWidget::keyPressEvent(QKeyEvent* event) {
    // Space never reaches QListWidget: it toggles the current row only when that row is selected,
    // and otherwise does nothing.
    if (event->key() == Qt::Key_Space) {
        QListWidgetItem* entry = currentItem();
        if (entry != nullptr && entry->isSelected()) {
            ToggleAndRaise(entry);
        }
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace platform::ui::qt

namespace platform::ui::backend {

std::unique_ptr<TCheckListBoxPeer> NewCheckListBoxPeer(TCheckListBox& list) {
    // Factory the platform layer calls to get this backend's peer for a check list box.
    return std::make_unique<qt::CheckListBoxPeer>(list);
}

} // namespace platform::ui::backend
