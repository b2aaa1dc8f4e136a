// SPDX-License-Identifier: MIT
#include "platform/ui/Edit.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <algorithm>

namespace platform::ui {

TEdit::TEdit(QWidget* owner)
    : QLineEdit(owner), fontColor_(FromQColor(palette().color(QPalette::Text))) {}

void TEdit::SetFontColor(TColor color) {
    platform::ui::SetTextColor(*this, fontColor_, color);
}

void TEdit::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    platform::ui::SetCursorShape(*this, cursor);
}

QString TEdit::Fitting(const QString& text) const {
    if (maxLength_ <= 0) {
        return text;
    }
    qsizetype kept = this->text().size() - selectedText().size();
    qsizetype room = maxLength_ - kept;
    return room > 0 ? text.left(room) : QString();
}

void TEdit::InsertTyped(const QString& text) {
    QString fitting = Fitting(text);
    if (!fitting.isEmpty() || text.isEmpty()) {
        insert(fitting);
    }
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    if (maxLength_ > 0 && !isReadOnly()) {
        if (event->matches(QKeySequence::Paste)) {
            InsertTyped(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
            event->accept();
            return;
        }
        QString typed = event->text();
        bool inserts = !typed.isEmpty() && typed.front().isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        if (inserts && Fitting(typed).size() < typed.size()) {
            InsertTyped(typed);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
    QString committed = event->commitString();
    QString fitting = Fitting(committed);
    if (fitting.size() == committed.size()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(fitting, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&cut);
    event->accept();
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (maxLength_ > 0 && !isReadOnly() && event->button() == Qt::MiddleButton &&
        clipboard->supportsSelection()) {
        // X11's middle-button paste of the primary selection.
        deselect();
        InsertTyped(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::dropEvent(QDropEvent* event) {
    const QMimeData* dropped = event->mimeData();
    // A move inside the box keeps its length; only text from elsewhere can grow it.
    if (maxLength_ <= 0 || event->source() == this || dropped == nullptr || !dropped->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    qsizetype room = std::max<qsizetype>(0, maxLength_ - text().size());
    if (dropped->text().size() <= room) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData cut;
    cut.setText(dropped->text().left(room));
    QDropEvent shorter(event->position(), event->possibleActions(), &cut, event->buttons(),
                       event->modifiers(), event->type());
    QLineEdit::dropEvent(&shorter);
    event->setDropAction(shorter.dropAction());
    event->setAccepted(shorter.isAccepted());
}

} // namespace platform::ui
