// SPDX-License-Identifier: MIT
#include "ui/forms/schematic.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QSvgRenderer>

#include <algorithm>

#include "ui/forms/controls.h"

namespace forms {

namespace {

// The drawing is laid out on a 328 x 193 grid (the size of the picture at 96 dpi), y downwards.
constexpr double kGridWidth = 328;
constexpr double kGridHeight = 193;

constexpr double kRow = 148;    // the signal row: Vi, R1, A, R2, B, + input
constexpr double kTopRow = 40;  // the wire of C1
constexpr double kLoopRow = 80; // the wire from the output back to the - input
constexpr double kJunctionA = 118;
constexpr double kJunctionB = 206;
constexpr double kAmpLeft = 232;
constexpr double kAmpTip = 286;
constexpr double kMinusIn = 112;
constexpr double kOutRow = 130; // the output, at the tip of the triangle
constexpr double kOutNode = 300;

void Resistor(QPainter& p, double left, double right, double y) {
    p.drawRect(QRectF(left, y - 6, right - left, 12));
}

// Two plates across a horizontal wire (upright plates) or a vertical one (level plates).
void CapacitorAcrossHorizontal(QPainter& p, double x, double y) {
    p.drawLine(QPointF(x - 3, y - 11), QPointF(x - 3, y + 11));
    p.drawLine(QPointF(x + 3, y - 11), QPointF(x + 3, y + 11));
}

void CapacitorAcrossVertical(QPainter& p, double x, double y) {
    p.drawLine(QPointF(x - 11, y - 3), QPointF(x + 11, y - 3));
    p.drawLine(QPointF(x - 11, y + 3), QPointF(x + 11, y + 3));
}

void Dot(QPainter& p, double x, double y) {
    p.save();
    p.setBrush(p.pen().color());
    p.drawEllipse(QPointF(x, y), 2.6, 2.6);
    p.restore();
}

void Terminal(QPainter& p, double x, double y) {
    p.save();
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x, y), 3.5, 3.5);
    p.restore();
}

void Caption(QPainter& p, double x, double y, const QString& text) {
    // Centred on (x, y).
    p.drawText(QRectF(x - 20, y - 9, 40, 18), Qt::AlignCenter, text);
}

} // namespace

void PaintSchematic(QPainter& p, const QRectF& target) {
    const double scale = std::min(target.width() / kGridWidth, target.height() / kGridHeight);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(target.center());
    p.scale(scale, scale);
    p.translate(-kGridWidth / 2, -kGridHeight / 2);

    QPen pen(Qt::black, 1.6);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.setFont(SansSerifFont(kSmallPoints, Weight::Bold));

    // Vi, R1, junction A, R2, junction B, + input.
    p.drawLine(QPointF(20, kRow), QPointF(42, kRow));
    Resistor(p, 42, 88, kRow);
    p.drawLine(QPointF(88, kRow), QPointF(132, kRow));
    Resistor(p, 132, 178, kRow);
    p.drawLine(QPointF(178, kRow), QPointF(kAmpLeft, kRow));
    Terminal(p, 16, kRow);
    Dot(p, kJunctionA, kRow);
    Dot(p, kJunctionB, kRow);

    // C1 from A over the top to the output.
    p.drawLine(QPointF(kJunctionA, kRow), QPointF(kJunctionA, kTopRow));
    p.drawLine(QPointF(kJunctionA, kTopRow), QPointF(205, kTopRow));
    p.drawLine(QPointF(211, kTopRow), QPointF(kOutNode, kTopRow));
    CapacitorAcrossHorizontal(p, 208, kTopRow);
    p.drawLine(QPointF(kOutNode, kTopRow), QPointF(kOutNode, kOutRow));

    // The amplifier, its output to Vo and back to the - input.
    const QPolygonF triangle{QPointF(kAmpLeft, 92), QPointF(kAmpLeft, 168),
                             QPointF(kAmpTip, kOutRow)};
    p.drawPolygon(triangle);
    p.drawLine(QPointF(kAmpTip, kOutRow), QPointF(314, kOutRow));
    Terminal(p, 318, kOutRow);
    Dot(p, kOutNode, kOutRow);
    Dot(p, kOutNode, kLoopRow);
    p.drawLine(QPointF(kOutNode, kLoopRow), QPointF(220, kLoopRow));
    p.drawLine(QPointF(220, kLoopRow), QPointF(220, kMinusIn));
    p.drawLine(QPointF(220, kMinusIn), QPointF(kAmpLeft, kMinusIn));
    // The signs of the inputs.
    p.drawLine(QPointF(kAmpLeft + 5, kMinusIn), QPointF(kAmpLeft + 13, kMinusIn));
    p.drawLine(QPointF(kAmpLeft + 5, kRow), QPointF(kAmpLeft + 13, kRow));
    p.drawLine(QPointF(kAmpLeft + 9, kRow - 4), QPointF(kAmpLeft + 9, kRow + 4));

    // C2 from B to ground.
    p.drawLine(QPointF(kJunctionB, kRow), QPointF(kJunctionB, 164));
    CapacitorAcrossVertical(p, kJunctionB, 167);
    p.drawLine(QPointF(kJunctionB, 170), QPointF(kJunctionB, 178));
    p.drawLine(QPointF(kJunctionB - 10, 178), QPointF(kJunctionB + 10, 178));
    p.drawLine(QPointF(kJunctionB - 6, 182), QPointF(kJunctionB + 6, 182));
    p.drawLine(QPointF(kJunctionB - 2, 186), QPointF(kJunctionB + 2, 186));

    Caption(p, 16, kRow - 16, QStringLiteral("Vi"));
    Caption(p, 65, kRow - 18, QStringLiteral("R1"));
    Caption(p, 155, kRow - 18, QStringLiteral("R2"));
    Caption(p, 208, kTopRow - 20, QStringLiteral("C1"));
    Caption(p, kJunctionB - 24, 167, QStringLiteral("C2"));
    Caption(p, 316, kOutRow - 16, QStringLiteral("Vo"));
    Caption(p, kJunctionA - 10, kRow + 12, QStringLiteral("A"));
    Caption(p, kJunctionB + 8, kRow - 12, QStringLiteral("B"));
    p.restore();
}

SchematicView::SchematicView(QWidget* parent)
    : QLabel(parent) {
    setAccessibleName(QStringLiteral("Schema del filtro"));
    setAccessibleDescription(QStringLiteral(
        "Vi, R1, R2, amplificatore operazionale con uscita collegata all'ingresso invertente, "
        "C1 verso Vo, C2 verso massa"));
}

void SchematicView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    PaintSchematic(painter, QRectF(rect()).adjusted(2, 2, -2, -2));
}

QIcon ProgramIcon() {
    QIcon icon;
    QSvgRenderer renderer(QStringLiteral(":/resources/io.github.skfilter.SkFilter.svg"));
    if (!renderer.isValid())
        return icon;
    // Drawn at the sizes the desktop asks for, so no plugin is needed to read the drawing.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace forms
