// SPDX-License-Identifier: MIT
#include "platform/ui/Edit.h"
#include "platform/ui/qt/ControlPeer.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <algorithm>

namespace platform::ui::qt {
namespace {

// QLineEdit's own maxLength would cut text the program sets too; this one limits only what
// the user types, pastes, drops or commits through an input method.
class EditWidget : public ControlWidget<QLineEdit> {
public:
    EditWidget(TEdit& edit, QWidget* parent) : ControlWidget<QLineEdit>(edit, parent), edit_(edit) {
        setContextMenuPolicy(Qt::NoContextMenu);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int MaxLength() const { return LinkedControl() != nullptr ? edit_.MaxLength() : 0; }
    // How much of `text` the user may put in place of the selection.
    QString Fitting(const QString& text) const;
    // Puts the fitting part in place of the selection; a text with no room at all leaves
    // the box as it was.
    void InsertTyped(const QString& text);

    TEdit& edit_;
};

QString EditWidget::Fitting(const QString& text) const {
    if (MaxLength() <= 0) {
        return text;
    }
    qsizetype kept = this->text().size() - selectedText().size();
    qsizetype room = MaxLength() - kept;
    return room > 0 ? text.left(room) : QString();
}

void EditWidget::InsertTyped(const QString& text) {
    QString fitting = Fitting(text);
    if (!fitting.isEmpty() || text.isEmpty()) {
        insert(fitting);
    }
}

void EditWidget::keyPressEvent(QKeyEvent* event) {
    if (MaxLength() > 0 && !isReadOnly()) {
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

void EditWidget::inputMethodEvent(QInputMethodEvent* event) {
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

void EditWidget::mouseReleaseEvent(QMouseEvent* event) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (MaxLength() > 0 && !isReadOnly() && event->button() == Qt::MiddleButton &&
        clipboard->supportsSelection()) {
        // X11's middle-button paste of the primary selection.
        deselect();
        InsertTyped(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void EditWidget::dropEvent(QDropEvent* event) {
    const QMimeData* dropped = event->mimeData();
    // A move inside the box keeps its length; only text from elsewhere can grow it.
    if (MaxLength() <= 0 || event->source() == this || dropped == nullptr || !dropped->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    qsizetype room = std::max<qsizetype>(0, MaxLength() - text().size());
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

class EditPeer : public QtPeer<TEditPeer, EditWidget> {
public:
    explicit EditPeer(TEdit& edit) : QtPeer(edit, new EditWidget(edit, ParentWidgetOf(edit))) {
        ApplyAll();
    }

    std::string Text() const override { return Native().text().toStdString(); }
    void SetText(const std::string& text) override { Native().setText(ToQString(text)); }

protected:
    void Apply(TProperty what) override {
        if (what == TProperty::Color) {
            ApplyBackground(Native(), Control().Color(), true); // the field's colour
            return;
        }
        QtPeer::Apply(what);
    }
};

} // namespace
} // namespace platform::ui::qt

namespace platform::ui::backend {

std::unique_ptr<TEditPeer> NewEditPeer(TEdit& edit) {
    return std::make_unique<qt::EditPeer>(edit);
}

} // namespace platform::ui::backend
