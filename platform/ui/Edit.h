#pragma once

#include "platform/ui/Control.h"

#include <QLineEdit>

// The platform's single-line edit box, with the same font colour rule as the label.
class TEdit : public QLineEdit {
public:
    explicit TEdit(QWidget* owner = nullptr);

    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor color);

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

private:
    TColor fontColor_;
    TCursor cursor_ = crIBeam;
};
