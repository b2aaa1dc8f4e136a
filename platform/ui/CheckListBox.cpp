// SPDX-License-Identifier: MIT
#include "platform/ui/CheckListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace platform::ui {

namespace {

constexpr int kItemHeight = 13;

// The list toggles marks itself; the delegate never does, and rows are 13 pixels high.
class ItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::initStyleOption;
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight};
    }
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                     const QModelIndex&) override {
        return false;
    }
};

} // namespace

TCheckListBox::TCheckListBox(QWidget* owner) : QListWidget(owner) {
    setItemDelegate(new ItemDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::NoContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TCheckListBox::AddItem(const QString& text) {
    auto* entry = new QListWidgetItem(text, this);
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    entry->setCheckState(Qt::Unchecked);
}

bool TCheckListBox::Checked(int index) const {
    return item(index)->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool checked) {
    item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool TCheckListBox::Selected(int index) const {
    return item(index)->isSelected();
}

int TCheckListBox::SelectedIndex() const {
    for (int k = 0; k < count(); ++k) {
        if (Selected(k)) {
            return k;
        }
    }
    return -1;
}

QString TCheckListBox::ItemText(int index) const {
    return item(index)->text();
}

QRect TCheckListBox::CheckRect(int index) {
    QListWidgetItem* entry = item(index);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    static_cast<ItemDelegate*>(itemDelegate())->initStyleOption(&option, indexFromItem(entry));
    option.rect = visualItemRect(entry);
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

void TCheckListBox::ToggleAndRaise(QListWidgetItem* entry) {
    entry->setCheckState(entry->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    if (OnClickCheck) {
        OnClickCheck(this);
    }
}

void TCheckListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore(); // a right click is the popup menu's, not a selection
        return;
    }
    QPoint at = event->position().toPoint();
    QListWidgetItem* entry = itemAt(at);
    if (entry != nullptr && CheckRect(row(entry)).contains(at)) {
        setCurrentItem(entry);
        swallowRelease_ = true;
        ToggleAndRaise(entry);
        return;
    }
    QListWidget::mousePressEvent(event);
}

void TCheckListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (swallowRelease_) {
        swallowRelease_ = false;
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void TCheckListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidgetItem* entry = itemAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || entry == nullptr) {
        return;
    }
    setCurrentItem(entry);
    swallowRelease_ = true;
    if (OnDblClick) {
        OnDblClick(this);
    }
}

void TCheckListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        QListWidgetItem* entry = currentItem();
        if (entry != nullptr && entry->isSelected()) {
            ToggleAndRaise(entry);
        }
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace platform::ui
