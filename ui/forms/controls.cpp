// SPDX-License-Identifier: MIT
#include "ui/forms/controls.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStylePainter>

#include <cmath>
#include <limits>

namespace forms {

namespace {

// A point is 1/72 inch, so at 96 dpi 8.25 pt gives 11 px, 9.75 pt gives 13 and 12 pt gives 16.
// Other sizes go to the nearest pixel instead of being cut down.
int PixelSize(double pointSize) {
    return static_cast<int>(std::lround(pointSize * 96.0 / 72.0));
}

QFont FontOf(const QStringList& families, double pointSize, Weight weight) {
    QFont font;
    // The families are tried in order; the style hint guides the choice when none of them is
    // installed.
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(PixelSize(pointSize));
    font.setWeight(weight == Weight::Bold ? QFont::Bold : QFont::Normal);
    return font;
}

// Every control starts in 8.25 pt bold; the windows change the font where their layout says.
void Place(QWidget* control, const QString& name, const TwipsRect& rect) {
    control->setObjectName(name);
    control->setGeometry(ToPixels(rect));
    control->setFont(SansSerifFont(kSmallPoints, Weight::Bold));
}

} // namespace

QFont SansSerifFont(double pointSize, Weight weight) {
    return FontOf({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                   QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")},
                  pointSize, weight);
}

QFont NarrowSansSerifFont(double pointSize, Weight weight) {
    return FontOf({QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow"),
                   QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Sans Serif")},
                  pointSize, weight);
}

void PinPalette(QWidget* window, const QColor& background) {
    // The style's standard palette does not depend on the application's palette, so a dark one
    // cannot leak in here.
    const QPalette light = window->style()->standardPalette();
    QPalette palette = window->palette();
    // All three groups are written; otherwise the colours would change when the window loses focus
    // or a control is disabled.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            // NoRole lies inside the range of the loop but stands for no colour, so it is passed
            // over.
            if (colourRole != QPalette::NoRole)
                palette.setColor(group, colourRole, light.color(group, colourRole));
        }
        // This has to follow the inner loop, which also writes the Window role and would overwrite
        // the background.
        palette.setColor(group, QPalette::Window, background);
    }
    window->setPalette(palette);
}

void FitCaption(QLabel* label) {
    // A wrapping label breaks its text into lines, so the width of the whole text says nothing
    // about the fit.
    if (label->wordWrap())
        return;
    // The margin is taken off on both sides. A text exactly as wide as the remaining space still
    // fits and keeps its face.
    const int available = label->contentsRect().width() - 2 * label->margin();
    if (QFontMetrics(label->font()).horizontalAdvance(label->text()) <= available)
        return;
    const QFont current = label->font();
    QFont narrow = NarrowSansSerifFont(kSmallPoints, Weight::Regular);
    // Only the face is to change, so the size and weight given to the helper above are replaced by
    // the label's own. pixelSize() is usable because the fonts here are set in pixels; for a font
    // set in points it would be -1.
    narrow.setPixelSize(current.pixelSize());
    narrow.setWeight(current.weight());
    label->setFont(narrow);
}

// As with the other Make functions, the parent owns the returned control. Place sets the font, so
// a caller that wants another one sets it afterwards.
QLabel* MakeCaptionLabel(QWidget* parent, const QString& name, const TwipsRect& rect,
                         const QString& caption) {
    auto* label = new QLabel(caption, parent);
    Place(label, name, rect);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAutoFillBackground(false);
    // Blanks around the caption stay on the screen but are kept out of the accessible name.
    label->setAccessibleName(caption.trimmed());
    return label;
}

void OutputLabel::initStyleOption(QStyleOptionFrame* option) const {
    // The base call fills in the option's palette, so the black must come after it. Only the
    // option's copy changes; the label's own palette, and with it a colour from SetTextColour,
    // still applies to the text.
    QLabel::initStyleOption(option);
    // A plain box frame is drawn in the foreground colour, which is the text's.
    option->palette.setColor(foregroundRole(), Qt::black);
}

QLabel* MakeOutputLabel(QWidget* parent, const QString& name, const TwipsRect& rect) {
    auto* label = new OutputLabel(parent);
    Place(label, name, rect);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::Box);
    label->setFrameShadow(QFrame::Plain);
    label->setLineWidth(1);
    label->setIndent(2); // off the border on the aligned side

    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    // A label does not fill its background by itself, so without this the white set above would
    // not show.
    label->setAutoFillBackground(true);
    return label;
}

QLineEdit* MakeTextBox(QWidget* parent, const QString& name, const TwipsRect& rect,
                       const QString& text) {
    auto* box = new QLineEdit(text, parent);
    // QLineEdit would silently cut a text beyond 32767 characters, so that the check and the
    // reading of the field saw another number than the one pasted; it holds any length.
    box->setMaxLength(std::numeric_limits<int>::max());
    Place(box, name, rect);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setTextMargins(0, 0, 0, 0);
    QPalette palette = box->palette();
    // A line edit paints its field with Base and Text, where a label uses Window and WindowText.
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    box->setPalette(palette);
    return box;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // Setting the role without naming a group writes it for the active, inactive and disabled
    // states alike, so TextColour reads the same colour back in each of them.
    palette.setColor(widget->foregroundRole(), colour);
    widget->setPalette(palette);
}

QColor TextColour(const QWidget* widget) {
    return widget->palette().color(widget->foregroundRole());
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const TwipsRect& rect,
                        const QString& caption) {
    auto* button = new CommandButton(caption, parent);
    Place(button, name, rect);
    button->setAccessibleName(caption);
    // In a dialog an auto-default button could be pressed by Enter while another control has the
    // focus. Here Enter works through keyPressEvent, on the focused button.
    button->setAutoDefault(false);
    return button;
}

QRadioButton* MakeOptionButton(QWidget* parent, const QString& name, const TwipsRect& rect,
                               const QString& caption) {
    auto* option = new QRadioButton(caption, parent);
    Place(option, name, rect);
    option->setAutoFillBackground(false);
    option->setAccessibleName(caption);
    return option;
}

QComboBox* MakeDropDownList(QWidget* parent, const QString& name, const TwipsRect& rect,
                            const QStringList& items) {
    auto* list = new QComboBox(parent);
    Place(list, name, rect);
    list->setEditable(false);
    list->addItems(items);
    // Adding items to an empty list selects the first one, so the choice is cleared after
    // addItems, not before.
    list->setCurrentIndex(-1);
    return list;
}

// The style draws the button without its text, then the caption is drawn separately with word
// wrap. The caption must be saved before the option's text is cleared.
void CommandButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // While the button is held down the caption moves by the style's own shift, as the style's
    // text would.
    if (isDown())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(),
                         caption, QPalette::ButtonText);
    // Focus that came from the keyboard: a dotted frame in the text colour inside the bevel,
    // plain on the light button face whatever the window's colour. A button that has no
    // focus, or got it from a click, looks as the style draws it.
    if ((option.state & QStyle::State_HasFocus) &&
        (option.state & QStyle::State_KeyboardFocusChange)) {
        painter.setPen(QPen(option.palette.color(QPalette::ButtonText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // drawRect with a 1-pixel pen reaches one pixel further right and down than the rectangle,
        // hence 4 there against 3. On a button 100 wide the frame runs from x = 3 to 96, leaving 3
        // pixels on each side.
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const auto key = event->key();
    // Enter on the number pad carries the keypad flag, so it is masked out before the test for
    // modifiers.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Holding the key down clicks once. The repeats are still accepted, so they do not travel
        // on to the parent.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

Shape::Shape(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // No background is painted for the widget, so what lies under the frame shows through its
    // middle.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void Shape::setBorderColour(const QColor& colour) {
    m_borderColour = colour;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A 2-pixel border inside the rectangle: fill the four edges instead of stroking, so no
    // antialiasing or pen alignment blurs it at any scale factor.
    constexpr int kBorder = 2;
    const QRect r = rect();
    painter.fillRect(QRect(r.left(), r.top(), r.width(), kBorder), m_borderColour);
    // bottom() is the last row inside the rectangle, so the strip starts at bottom - 1: for a
    // height of 50 it fills rows 48 and 49. The right edge is worked out the same way.
    painter.fillRect(QRect(r.left(), r.bottom() - kBorder + 1, r.width(), kBorder), m_borderColour);
    painter.fillRect(QRect(r.left(), r.top(), kBorder, r.height()), m_borderColour);
    painter.fillRect(QRect(r.right() - kBorder + 1, r.top(), kBorder, r.height()), m_borderColour);
}

Shape* MakeShape(QWidget* parent, const QString& name, const TwipsRect& rect,
                 const QColor& borderColour) {
    auto* shape = new Shape(parent);
    shape->setObjectName(name);
    shape->setGeometry(ToPixels(rect));
    shape->setBorderColour(borderColour);
    // This puts the frame under the siblings that exist now; those created later are stacked above
    // it anyway.
    shape->lower();
    return shape;
}

} // namespace forms
