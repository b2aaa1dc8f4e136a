// Draws the program icon: a red check mark in front of a white sheet ruled with lines,
// 32 x 32 in at most 256 colours, saved as PNG.
//   make_icon OUTPUT.png
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT.png\n");
        return 2;
    }
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(96, 96, 96));
    painter.setBrush(Qt::white);
    painter.drawRect(5, 2, 21, 27);
    painter.setPen(QColor(110, 150, 210));
    for (int y = 8; y <= 26; y += 4) {
        painter.drawLine(8, y, 23, y);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath check;
    check.moveTo(6, 17);
    check.lineTo(13, 25);
    check.lineTo(29, 6);
    painter.setPen(QPen(QColor(210, 20, 20), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
    painter.end();
    QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    return indexed.save(argv[1], "PNG") ? 0 : 1;
}
