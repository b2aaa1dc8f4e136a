#include "platform/ui/qt/Canvas.h"
#include "platform/ui/qt/ControlPeer.h"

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

class GraphicControlPeer : public QtPeer<TControlPeer, GraphicWidget> {
public:
    explicit GraphicControlPeer(TGraphicControl& control)
        : QtPeer(control, new GraphicWidget(control, ParentWidgetOf(control))) {
        ApplyAll();
    }

protected:
    void Apply(TProperty what) override {
        if (what == TProperty::Color) {
            Native().update(); // the control paints its own background
            return;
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
