// SPDX-License-Identifier: MIT
#include "platform/ui/qt/QtBackend.h"

#include "platform/ui/qt/ControlPeer.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

namespace platform::ui::qt {

QColor ToQColor(TColor color) {
    // System colours map to palette roles, so they follow the desktop theme: clWindow to Base,
    // clWindowText to WindowText, and any other system colour to Window.
    if (IsSystemColor(color) && color != clNone) {
        QPalette palette = QApplication::palette();
        switch (color) {
        case clWindow:
            return palette.color(QPalette::Base);
        case clWindowText:
            return palette.color(QPalette::WindowText);
        default:
            return palette.color(QPalette::Window);
        }
    }
    // Plain colours are split into channels; alpha is not carried.
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

TColor FromQColor(const QColor& color) {
    // Drops the alpha channel.
    return RGBColor(color.red(), color.green(), color.blue());
}

QFont ToQFont(const TFont& font) {
    // Resolved once per process: a font file at a fixed path is loaded and its first family used,
    // else a fixed fallback family. This covers a failed load (negative id) and a file with no
    // families.
    static const QString formFace = [] {
        int id = QFontDatabase::addApplicationFont("/usr/share/wine/fonts/ms_sans_serif.ttf");
        QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? QString("Liberation Sans") : families.front();
    }();
    // Only this one face name is redirected; any other name goes to Qt unchanged.
    QFont qfont(font.Name() == "MS Sans Serif" ? formFace : ToQString(font.Name()));
    // The control's Height is taken as pixels, not points, so text size does not follow screen DPI
    // settings.
    qfont.setPixelSize(font.Height());
    // No antialiasing keeps glyph edges hard, like bitmap fonts.
    qfont.setStyleStrategy(QFont::NoAntialias);
    if (font.Bold()) {
        qfont.setBold(true);
    }
    if (font.Underline()) {
        qfont.setUnderline(true);
    }
    return qfont;
}

QImage ImageOf(const TBitmap& bitmap) {
    if (bitmap.Empty()) {
        return {};
    }
    // Row y is read at ScanLine(0) plus y times BytesPerLine, so the bitmap's rows must lie one
    // after another at that stride.
    switch (bitmap.PixelFormat()) {
    case TPixelFormat::pf8bit: {
        QImage image(bitmap.ScanLine(0), bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine(),
                     QImage::Format_Indexed8);
        image.setColorTable(QList<QRgb>(bitmap.Palette().begin(), bitmap.Palette().end()));
        return image;
    }
    case TPixelFormat::pf24bit:
        return QImage(bitmap.ScanLine(0), bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine(),
                      QImage::Format_RGB888);
    case TPixelFormat::pf32bit:
        // ARGB32 is the same layout ReadPngBitmap converts into, so a loaded PNG maps back without
        // conversion.
        return QImage(bitmap.ScanLine(0), bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine(),
                      QImage::Format_ARGB32);
    }
    // A pixel format without a case gives a null image, as an empty bitmap does.
    return {};
}

QWidget* WidgetOf(const TControl& control) {
    // Null when the control has no peer yet or its peer is not a peer of this backend.
    auto* peer = dynamic_cast<QtControlPeer*>(control.Peer());
    return peer != nullptr ? peer->Widget() : nullptr;
}

TControl* ControlOf(const QObject* widget) {
    // Null for a widget that is not a ControlLink, or one unlinked because its control is gone.
    auto* link = dynamic_cast<const ControlLink*>(widget);
    return link != nullptr ? link->LinkedControl() : nullptr;
}

QWidget* ParentWidgetOf(const TControl& control) {
    return control.Parent() != nullptr ? WidgetOf(*control.Parent()) : nullptr;
}

void ApplyCursor(QWidget& widget, TCursor cursor) {
    switch (cursor) {
    case crHandPoint:
        widget.setCursor(Qt::PointingHandCursor);
        break;
    case crIBeam:
        widget.setCursor(Qt::IBeamCursor);
        break;
    case crArrow:
        widget.setCursor(Qt::ArrowCursor);
        break;
    case crHourGlass:
        widget.setCursor(Qt::WaitCursor);
        break;
    default:
        // Any cursor without a case falls back to the cursor inherited from the parent widget.
        widget.unsetCursor();
        break;
    }
}

void ApplyTextColor(QWidget& widget, TColor color) {
    QPalette palette = widget.palette();
    QColor shown = ToQColor(color);
    // Setting all three colour groups keeps disabled or inactive text in the control's colour
    // instead of the style's grey. WindowText covers labels and Text covers fields.
    for (auto role : {QPalette::WindowText, QPalette::Text}) {
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, role, shown);
        }
    }
    widget.setPalette(palette);
}

void ApplyBackground(QWidget& widget, TColor color, bool base) {
    // clNone turns off filling and leaves the palette alone, so what lies behind shows through.
    if (color == clNone) {
        widget.setAutoFillBackground(false);
        return;
    }
    QPalette palette = widget.palette();
    palette.setColor(base ? QPalette::Base : QPalette::Window, ToQColor(color));
    widget.setPalette(palette);
    // A Base colour is painted by the widget itself, so Qt's fill stays off; a Window colour needs
    // Qt's fill. For example, CheckListBoxPeer sets Base and then Window, ending with fill on.
    widget.setAutoFillBackground(!base);
}

void ApplyShared(QWidget& widget, const TControl& control, TProperty what) {
    switch (what) {
    case TProperty::Name:
        widget.setObjectName(ToQString(control.Name()));
        break;
    case TProperty::Bounds:
        // Position is relative to the parent widget, or the screen for a top-level window.
        widget.setGeometry(control.Left(), control.Top(), control.Width(), control.Height());
        break;
    case TProperty::Visible:
        widget.setVisible(control.Visible());
        break;
    case TProperty::Enabled:
        widget.setEnabled(control.Enabled());
        break;
    case TProperty::Font:
        // A font change also resets the text colour, because both come from the control's font.
        widget.setFont(ToQFont(control.Font()));
        ApplyTextColor(widget, control.FontColor());
        widget.update();
        break;
    case TProperty::Color:
        ApplyBackground(widget, control.Color(), false);
        widget.update();
        break;
    case TProperty::Cursor:
        ApplyCursor(widget, control.Cursor());
        break;
    case TProperty::AccessibleName:
        widget.setAccessibleName(ToQString(control.AccessibleName()));
        break;
    case TProperty::TabStop:
        // Only windowed controls have a tab stop; StrongFocus takes focus by both Tab and click.
        if (auto* windowed = dynamic_cast<const TWinControl*>(&control)) {
            widget.setFocusPolicy(windowed->TabStop() ? Qt::StrongFocus : Qt::NoFocus);
        }
        break;
    case TProperty::Caption:
        widget.update();
        break;
    case TProperty::Border:
    // Nothing shared to do here; a peer that needs these overrides Apply.
    case TProperty::Icon:
    case TProperty::Style:
        break;
    }
}

void ApplyAll(QWidget& widget, const TControl& control,
              const std::function<void(TProperty)>& apply) {
    // Visible is left out of the loop and settled below, once the other properties are in place.
    for (TProperty what :
         {TProperty::Name, TProperty::Font, TProperty::Color, TProperty::Cursor,
          TProperty::AccessibleName, TProperty::TabStop, TProperty::Enabled, TProperty::Caption,
          TProperty::Border, TProperty::Icon, TProperty::Style, TProperty::Bounds}) {
        apply(what);
    }
    // A control with a parent shows with it; a window waits to be shown. Qt polishes a
    // widget that is shown explicitly, so only a widget joining a window already on the
    // screen is: polished before its children come, it would be taken for a leaf.
    if (QWidget* parent = widget.parentWidget()) {
        // A hidden control is hidden explicitly. A visible one is shown only if its parent is
        // already on screen; otherwise it appears when the parent is shown.
        if (!control.Visible()) {
            widget.setVisible(false);
        } else if (parent->isVisible()) {
            widget.setVisible(true);
        }
    }
}

void CentreOnScreen(QWidget& window) {
    // Without a primary screen the window stays where it is.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        // The frame geometry includes the title bar, and the available geometry leaves out panels,
        // so the whole window is centred in the usable area.
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

} // namespace platform::ui::qt
