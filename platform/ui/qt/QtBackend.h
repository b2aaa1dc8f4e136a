// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphics.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>
#include <string>

// The Qt backend's conversions and its way from a control to its widget and back, for the
// peers and for the tests that drive the window through Qt's own events.
namespace platform::ui::qt {

// System colours are looked up in the application's palette.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// "MS Sans Serif" is Wine's face where it is installed, else Liberation Sans at the same
// pixel size; bitmap faces are drawn without smoothing.
QFont ToQFont(const TFont& font);

inline QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The bitmap's pixels as an image, without copying them: valid while the bitmap is.
QImage ImageOf(const TBitmap& bitmap);

// The widget behind a control; null for a control whose peer has none.
QWidget* WidgetOf(const TControl& control);
// The control behind a widget of this backend; null for any other widget.
TControl* ControlOf(const QObject* widget);

// Moves a top-level window so that its frame is centred on the primary screen.
void CentreOnScreen(QWidget& window);

} // namespace platform::ui::qt
