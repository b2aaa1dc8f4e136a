// SPDX-License-Identifier: MIT
// Draws the program icon: a red check mark in front of a white sheet ruled with lines.
//   make_icon OUTPUT_DIR
// writes into OUTPUT_DIR:
//   vantorel.png      32 x 32 in at most 256 colours, drawn on the pixel grid: the window's icon
//   vantorel-64.png   64 x 64 and
//   vantorel-128.png  128 x 128, the same drawing smoothed, for desktop menus and stores
//   vantorel.svg      the same drawing as a vector picture, for any other size
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>

namespace {

const QColor kBorder(96, 96, 96);
const QColor kRule(110, 150, 210);
const QColor kCheck(210, 20, 20);

// The drawing on a 32-unit square. A 1-unit stroke is centred half a unit into the pixel it
// fills, so that the smoothed sizes line up with the pixel-grid one.
constexpr double kSheetLeft = 5.5, kSheetTop = 2.5, kSheetWidth = 21, kSheetHeight = 27;
constexpr double kRuleLeft = 8, kRuleRight = 24;
constexpr int kFirstRule = 8, kLastRule = 26, kRuleStep = 4;
constexpr double kCheckWidth = 4;
constexpr QPointF kCheckPoints[] = {{6, 17}, {13, 25}, {29, 6}};

QPainterPath CheckPath() {
    QPainterPath check;
    check.moveTo(kCheckPoints[0]);
    check.lineTo(kCheckPoints[1]);
    check.lineTo(kCheckPoints[2]);
    return check;
}

// The window's icon: the sheet on whole pixels, unsmoothed, so it stays crisp at 32 pixels.
QImage DrawPixelIcon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(kBorder);
    painter.setBrush(Qt::white);
    painter.drawRect(5, 2, 21, 27);
    painter.setPen(kRule);
    for (int y = kFirstRule; y <= kLastRule; y += kRuleStep) {
        painter.drawLine(8, y, 23, y);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kCheck, kCheckWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(CheckPath());
    painter.end();
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

QImage DrawSmoothIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(QPen(kBorder, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(kSheetLeft, kSheetTop, kSheetWidth, kSheetHeight));
    painter.setPen(QPen(kRule, 1, Qt::SolidLine, Qt::FlatCap));
    for (int y = kFirstRule; y <= kLastRule; y += kRuleStep) {
        painter.drawLine(QPointF(kRuleLeft, y + 0.5), QPointF(kRuleRight, y + 0.5));
    }
    painter.setPen(QPen(kCheck, kCheckWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(CheckPath());
    painter.end();
    return image;
}

QString Number(double value) {
    return QString::number(value, 'g', 6);
}

QByteArray SvgIcon() {
    QString svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" "
           "viewBox=\"0 0 32 32\">\n";
    svg += QString("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"#ffffff\" "
                   "stroke=\"%5\" stroke-width=\"1\"/>\n")
               .arg(Number(kSheetLeft), Number(kSheetTop), Number(kSheetWidth),
                    Number(kSheetHeight), kBorder.name());
    svg += QString("  <g stroke=\"%1\" stroke-width=\"1\">\n").arg(kRule.name());
    for (int y = kFirstRule; y <= kLastRule; y += kRuleStep) {
        svg += QString("    <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\"/>\n")
                   .arg(Number(kRuleLeft), Number(y + 0.5), Number(kRuleRight));
    }
    svg += "  </g>\n";
    QString points;
    for (const QPointF& point : kCheckPoints) {
        points += QString("%1%2,%3").arg(points.isEmpty() ? "" : " ", Number(point.x()),
                                         Number(point.y()));
    }
    svg += QString("  <polyline points=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\" "
                   "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n")
               .arg(points, kCheck.name(), Number(kCheckWidth));
    svg += "</svg>\n";
    return svg.toUtf8();
}

bool Save(const QImage& image, const QString& path) {
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT_DIR\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = Save(DrawPixelIcon(), out.filePath("vantorel.png"));
    for (int size : {64, 128}) {
        ok = Save(DrawSmoothIcon(size), out.filePath(QString("vantorel-%1.png").arg(size))) && ok;
    }
    QFile svg(out.filePath("vantorel.svg"));
    if (!svg.open(QIODevice::WriteOnly) || svg.write(SvgIcon()) < 0 || !svg.flush()) {
        std::fprintf(stderr, "make_icon: cannot write %s: %s\n", qPrintable(svg.fileName()),
                     qPrintable(svg.errorString()));
        ok = false;
    }
    return ok ? 0 : 1;
}
