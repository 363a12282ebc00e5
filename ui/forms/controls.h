// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "ui/forms/twips.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

// The standard controls of the windows, built from a name, a place and size in twips and a
// caption, so that the layout tables of the windows read as tables in the code.
namespace forms {

// Point sizes of the layouts (as laid out at 96 dpi).
inline constexpr double kSmallPoints = 8.25;  // 11 px, the usual size
inline constexpr double kMediumPoints = 9.75; // 13 px
inline constexpr double kLargePoints = 12;    // 16 px

enum class Weight { Regular, Bold };

// The sans-serif face that stands in for "MS Sans Serif": Liberation Sans (the metrics of
// Arial), falling back to DejaVu Sans and the system's sans serif. The size is set in pixels
// (pointSize at 96 dpi), so that captions measure the same on every screen and Qt's high-dpi
// scaling does the rest.
QFont SansSerifFont(double pointSize, Weight weight);

// The same face, narrowed (Liberation Sans Narrow), for a caption that would not fit its box
// in the regular face.
QFont NarrowSansSerifFont(double pointSize, Weight weight);

// Gives window the light colours of its style (text black on white, the standard button
// face) with background as its own, so that its captions keep the contrast of the layout
// under a dark application palette. Under the light default palette nothing changes.
void PinPalette(QWidget* window, const QColor& background);

// Gives a single-line caption label the narrow face when its text is wider than its
// box in the current face; leaves it alone otherwise.
void FitCaption(QLabel* label);

// Names, units and explanations: transparent (the window's background shows through), no
// border, left-aligned, 8.25 pt bold. The accessible name is the caption.
QLabel* MakeCaptionLabel(QWidget* parent, const QString& name, const TwipsRect& rect,
                         const QString& caption);

// A result box: its single-line border is black whatever colour its text is given.
class OutputLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void initStyleOption(QStyleOptionFrame* option) const override;
};

// A result: white, single-line black border, right-aligned 2 pixels off the border, 8.25 pt
// bold, black text, empty at start.
QLabel* MakeOutputLabel(QWidget* parent, const QString& name, const TwipsRect& rect);

// An input field: right-aligned, 8.25 pt bold, black text on white, holding text; it takes a
// typed or pasted text of any length whole.
QLineEdit* MakeTextBox(QWidget* parent, const QString& name, const TwipsRect& rect,
                       const QString& text);

// The colour of a control's text: its foreground role, Text for a text box, WindowText for a
// label.
void SetTextColour(QWidget* widget, const QColor& colour);
QColor TextColour(const QWidget* widget);

// A push button whose caption wraps at blanks onto as many lines as its box needs, centred.
// Return and Enter press it when it has the focus, as Space does.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

QPushButton* MakeButton(QWidget* parent, const QString& name, const TwipsRect& rect,
                        const QString& caption);

// An option button with a transparent background; grouping is the window's business.
QRadioButton* MakeOptionButton(QWidget* parent, const QString& name, const TwipsRect& rect,
                               const QString& caption);

// A drop-down list that allows only a choice from items; nothing is chosen at start, so its
// text is empty until the user picks an item.
QComboBox* MakeDropDownList(QWidget* parent, const QString& name, const TwipsRect& rect,
                            const QStringList& items);

// A frame: a rectangle with a 2-pixel border in one colour and no fill. It lets mouse events
// through to whatever lies under it.
class Shape : public QWidget {
    Q_OBJECT
public:
    explicit Shape(QWidget* parent = nullptr);

    QColor borderColour() const { return m_borderColour; }
    void setBorderColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_borderColour = Qt::black;
};

// A frame placed below its sibling controls.
Shape* MakeShape(QWidget* parent, const QString& name, const TwipsRect& rect,
                 const QColor& borderColour);

} // namespace forms
