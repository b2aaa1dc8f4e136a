// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Control.h"

#include <QLabel>

namespace platform::ui {

// The platform's label: a caption, a font whose colour repaints only on a real change, and
// the press, click and pointer events the controls built on it rely on.
class TLabel : public QLabel {
public:
    explicit TLabel(QWidget* owner = nullptr);

    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor color);

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    TNotifyEvent OnClick;
    // Raised by the press, after the label has taken the mouse.
    std::function<void(QObject* sender, Qt::MouseButton button)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TColor fontColor_;
    TCursor cursor_ = crDefault;
    bool pressed_ = false;
};

} // namespace platform::ui
