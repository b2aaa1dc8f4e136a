// SPDX-License-Identifier: MIT
#include "platform/ui/qt/PixelScaling.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace platform::ui::qt {
namespace {

// Draws its widget into a picture of scale 1, and that enlarged.
class ScaleOneEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    void draw(QPainter* painter) override {
        qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        auto* widget = static_cast<QWidget*>(parent());
        // A widget that has had children since it was polished draws them through its source.
        if (scale == 1.0 || !widget->findChildren<QWidget*>().isEmpty()) {
            drawSource(painter);
            return;
        }
        QRect area = sourceBoundingRect(Qt::LogicalCoordinates).toAlignedRect();
        QImage canvas(area.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        // Rendered by hand: the effect's own source would fill in the background of a
        // transparent widget and hide what lies under it.
        widget->render(&canvas, -area.topLeft(), QRegion(), {});
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawImage(area, canvas);
        painter->restore();
    }
};

class EffectInstaller : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // Leaves only: an effect would otherwise render the children a second time. No
            // effect at all where no screen is scaled.
            if (qApp->devicePixelRatio() != 1.0 && widget->findChildren<QWidget*>().isEmpty() &&
                widget->graphicsEffect() == nullptr) {
                widget->setGraphicsEffect(new ScaleOneEffect(widget));
            }
        }
        return false;
    }
};

} // namespace

void PaintEveryWidgetAtScaleOne() {
    static EffectInstaller* installer = nullptr;
    if (installer == nullptr) {
        installer = new EffectInstaller(qApp);
        qApp->installEventFilter(installer);
    }
}

} // namespace platform::ui::qt
