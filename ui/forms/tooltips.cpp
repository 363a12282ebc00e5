// SPDX-License-Identifier: MIT
#include "ui/forms/tooltips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QScreen>
#include <QStringList>
#include <QToolTip>
#include <QWidget>

namespace forms {

namespace {

// One line broken into pieces that each end where the line may break.
QStringList Pieces(const QString& line, bool atPunctuationOnly) {
    QStringList pieces;
    qsizetype start = 0;
    // Starts at 1 so that line[i - 1] exists; a blank in first place is therefore never a break.
    for (qsizetype i = 1; i < line.size(); ++i) {
        const bool blank = line[i] == QLatin1Char(' ');
        const bool afterPunctuation =
            line[i - 1] == QLatin1Char(',') || line[i - 1] == QLatin1Char(':');
        // The blank at a break is dropped, and Fill puts one back when it joins two pieces. With
        // atPunctuationOnly, "R1: 10 k, 5 %" gives "R1:", "10 k," and "5 %".
        if (blank && (afterPunctuation || !atPunctuationOnly)) {
            pieces << line.mid(start, i - start);
            start = i + 1;
        }
    }
    // The rest is added even when empty, so the list holds at least one piece.
    pieces << line.mid(start);
    return pieces;
}

// Joins pieces with blanks into lines no wider than width; a piece wider than width is a
// line of its own.
QStringList Fill(const QStringList& pieces, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString current;
    for (const QString& piece : pieces) {
        const QString longer = current.isEmpty() ? piece : current + QLatin1Char(' ') + piece;
        // An empty current takes the piece unmeasured; otherwise a first piece that is too wide
        // would leave an empty line before it.
        if (current.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            current = longer;
        } else {
            lines << current;
            current = piece;
        }
    }
    lines << current;
    return lines;
}

// Works in two passes: the line is first filled from pieces ending at punctuation, then only the
// parts still too wide are broken again at any blank.
QString WrapLine(const QString& line, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(line) <= width) {
        return line;
    }
    QStringList lines;
    for (const QString& part : Fill(Pieces(line, true), metrics, width)) {
        lines << (metrics.horizontalAdvance(part) <= width
                      ? QStringList{part}
                      : Fill(Pieces(part, false), metrics, width));
    }
    return lines.join(QLatin1Char('\n'));
}

// The label Qt shows a tooltip in.
QWidget* ShownToolTip() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace

// Line breaks already in the text are kept, since each line is wrapped on its own.
QString WrapLines(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line = WrapLine(line, metrics, width);
    }
    return lines.join(QLatin1Char('\n'));
}

// The window owns this filter as its parent; the controls are only pointed to, and eventFilter()
// reads the whole list for each tip it places.
ClearToolTips::ClearToolTips(QWidget* window, std::vector<QWidget*> controls)
    : QObject(window)
    , m_window(window)
    , m_controls(std::move(controls)) {
    for (QWidget* control : m_controls) {
        control->installEventFilter(this);
    }
}

// Returning true for a tooltip event keeps the control from handling it too, which would show the
// unwrapped text.
bool ClearToolTips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return false;
    }
    auto* control = static_cast<QWidget*>(watched);
    const auto* help = static_cast<QHelpEvent*>(event);
    if (control->toolTip().isEmpty()) {
        // A tip still showing from another control would otherwise stay up over one that has none.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The tip's frame and margins take a few pixels on each side of the text.
    constexpr int kTipMargins = 12;
    const QString text = WrapLines(control->toolTip(), QFontMetrics(QToolTip::font()),
                                   m_window->width() - kTipMargins);
    // Shown at the mouse position first, because the label's size, needed for placing it below,
    // comes from the label itself.
    QToolTip::showText(help->globalPos(), text, control);
    QWidget* tip = ShownToolTip();
    const QScreen* screen = control->screen();
    if (!tip || !screen) {
        return true;
    }
    // Becomes the bounding rectangle of all the controls in global coordinates; uniting with the
    // initial null rectangle just gives the first control's.
    QRect clear;
    for (const QWidget* other : m_controls) {
        clear |= QRect(other->mapToGlobal(QPoint(0, 0)), other->size());
    }
    const QRect available = screen->availableGeometry();
    constexpr int kGap = 2;
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: controls from 100 with
    // height 20 end at row 119, and the tip starts at 122.
    QPoint place(clear.left(), clear.bottom() + 1 + kGap);
    // Goes above only if it overruns the screen below and fits above; with room on neither side it
    // stays below.
    if (place.y() + tip->height() > available.bottom() + 1 &&
        clear.top() - kGap - tip->height() >= available.top()) {
        place.setY(clear.top() - kGap - tip->height());
    }
    // The left edge is applied last, so a tip wider than the screen starts there and overruns on
    // the right.
    place.setX(
        std::max(available.left(), std::min(place.x(), available.right() + 1 - tip->width())));
    tip->move(place);
    return true;
}

} // namespace forms
