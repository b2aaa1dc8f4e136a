// SPDX-License-Identifier: MIT
#include "platform/ui/qt/Canvas.h"
#include "platform/ui/qt/ControlPeer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

// A control without a window on the platform gets a light widget here, so that Qt routes
// the pointer to it; it paints through the control's Paint.
namespace platform::ui::qt {
namespace {

TMouseButton ButtonOf(Qt::MouseButton button) {
    return button == Qt::RightButton    ? TMouseButton::mbRight
           : button == Qt::MiddleButton ? TMouseButton::mbMiddle
                                        : TMouseButton::mbLeft;
}

class GraphicWidget : public ControlWidget<QWidget> {
public:
    GraphicWidget(TGraphicControl& control, QWidget* parent)
        : ControlWidget<QWidget>(control, parent), graphic_(control) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (LinkedControl() == nullptr) {
            return;
        }
        QPainter painter(this);
        QtCanvas canvas(painter);
        Guard([&] { graphic_.Paint(canvas); });
    }
    void mousePressEvent(QMouseEvent* event) override {
        QPoint at = event->position().toPoint();
        Tell([&](TControl& c) { c.MouseDown(ButtonOf(event->button()), at.x(), at.y()); });
        event->ignore();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QPoint at = event->position().toPoint();
        Tell([&](TControl& c) { c.MouseUp(ButtonOf(event->button()), at.x(), at.y()); });
        event->ignore();
    }

private:
    TGraphicControl& graphic_;
};

// What a screen reader learns of a control without a window: static text, named by its
// accessible name or else by its caption, as a label reads.
class GraphicAccessible : public QAccessibleWidget {
public:
    explicit GraphicAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        QString shown = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && shown.isEmpty()) {
            if (TControl* control = ControlOf(widget())) {
                shown = ToQString(control->Caption());
            }
        }
        return shown;
    }
};

QAccessibleInterface* GraphicAccessibleFactory(const QString&, QObject* object) {
    if (dynamic_cast<GraphicWidget*>(object) != nullptr) {
        return new GraphicAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

class GraphicControlPeer : public QtPeer<TControlPeer, GraphicWidget> {
public:
    explicit GraphicControlPeer(TGraphicControl& control)
        : QtPeer(control, new GraphicWidget(control, ParentWidgetOf(control))) {
        static const bool registered = [] {
            QAccessible::installFactory(GraphicAccessibleFactory);
            return true;
        }();
        (void)registered;
        ApplyAll();
    }

protected:
    void Apply(TProperty what) override {
        if (what == TProperty::Color) {
            Native().update(); // the control paints its own background
            return;
        }
        if (what == TProperty::Caption && QAccessible::isActive()) {
            QAccessibleEvent renamed(&Native(), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
        }
        QtPeer::Apply(what);
    }
};

} // namespace

} // namespace platform::ui::qt

namespace platform::ui::backend {

std::unique_ptr<TControlPeer> NewGraphicControlPeer(TGraphicControl& control) {
    return std::make_unique<qt::GraphicControlPeer>(control);
}

} // namespace platform::ui::backend
