// SPDX-License-Identifier: MIT
#include "ui/kit/window_frame.h"

#include <QBoxLayout>
#include <QColor>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QWidget>

#include "ui/forms/controls.h"
#include "ui/forms/screen_place.h"

namespace kit {

namespace {

// Gives the analysis windows their common shell: the look, the field captions, the command row,
// the sizing and the showing. The functions keep no state between calls and work on widgets passed
// in by the caller; the labels, buttons and bar they create belong to the given parent through
// Qt's object tree. ShowNewWindowInFront goes through ShowNewWindow, so both ways of opening set
// delete-on-close and correct the position before the window appears.
const QColor kWindowGrey(224, 224, 224);

} // namespace

void DressWindow(QWidget* window, const QString& objectName, const QString& title) {
    window->setObjectName(objectName);
    window->setWindowTitle(title);
    forms::PinPalette(window, kWindowGrey);
    window->setAutoFillBackground(true);
    window->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Bold));
}

QLabel* FieldCaption(QWidget* parent, const QString& text, QWidget* field) {
    auto* label = new QLabel(text, parent);
    // The name is copied from the field now, so the field must be named first: "Text1" gives
    // "CaptionText1".
    label->setObjectName(QStringLiteral("Caption") + field->objectName());
    label->setBuddy(field);
    return label;
}

RunButtons AddRunButtons(QWidget* parent, QBoxLayout& row) {
    RunButtons buttons;
    buttons.calculate = new QPushButton(QStringLiteral("&Calcola"), parent);
    buttons.calculate->setObjectName(QStringLiteral("Calculate"));
    row.addWidget(buttons.calculate);
    buttons.progress = new QProgressBar(parent);
    buttons.progress->setObjectName(QStringLiteral("Progress"));
    buttons.progress->hide();
    row.addWidget(buttons.progress, 1);
    buttons.cancel = new QPushButton(QStringLiteral("A&nnulla"), parent);
    buttons.cancel->setObjectName(QStringLiteral("Cancel"));
    buttons.cancel->hide();
    row.addWidget(buttons.cancel);
    return buttons;
}

void ResizeWithinScreen(QWidget* window, QSize room) {
    QSize size = window->sizeHint().expandedTo(room);
    if (const QScreen* screen = window->screen()) {
        // The minimum is applied last and so wins over the screen: with 600 pixels available, a
        // wanted height of 800 and a minimum hint of 650 end at 650.
        size = size.boundedTo(screen->availableSize()).expandedTo(window->minimumSizeHint());
    }
    window->resize(size);
}

void ShowNewWindow(QWidget* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    forms::KeepOnScreen(window);
    window->show();
}

void ShowNewWindowInFront(QWidget* window) {
    ShowNewWindow(window);
    window->raise();
    window->activateWindow();
}

} // namespace kit
