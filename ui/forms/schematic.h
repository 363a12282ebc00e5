// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QLabel>
#include <QRectF>

class QPainter;

namespace forms {

// Draws the filter into target, keeping its proportions: Vi through R1 to junction A,
// through R2 to the non-inverting input of the amplifier; C1 from A to the output Vo, C2
// from the non-inverting input to ground; the output tied back to the inverting input.
// Vector drawing, so it is sharp at every scale factor.
void PaintSchematic(QPainter& painter, const QRectF& target);

// The schematic of the main window (Image1): a picture control that draws the circuit on
// white over its whole area.
class SchematicView : public QLabel {
    Q_OBJECT
public:
    explicit SchematicView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The program's icon: the drawing of the filter's response in the program's resources.
QIcon ProgramIcon();

} // namespace forms
