// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Control.h"

#include <QLineEdit>

namespace platform::ui {

// The platform's single-line edit box, with the same font colour rule as the label.
//
// Its length limit holds what the user types, pastes or drops, as the platform's edit box
// does; text the program sets is kept whole. (QLineEdit's own maxLength would cut that too.)
class TEdit : public QLineEdit {
public:
    explicit TEdit(QWidget* owner = nullptr);

    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor color);

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    // 0: no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length) { maxLength_ = length; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // How much of `text` the user may put in place of the selection.
    QString Fitting(const QString& text) const;
    // Puts the fitting part in place of the selection; a text with no room at all leaves
    // the box as it was.
    void InsertTyped(const QString& text);

    TColor fontColor_;
    TCursor cursor_ = crIBeam;
    int maxLength_ = 0;
};

} // namespace platform::ui
