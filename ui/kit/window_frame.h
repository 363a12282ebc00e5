// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>

class QBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QString;
class QWidget;

namespace kit {

// What every analysis window shares around its contents: its look, the captions of its fields
// and how it opens.

// The look of an analysis window: its objectName and title, the grey background pinned against
// the system's theme and the small bold sans-serif font of the program's windows.
void DressWindow(QWidget* window, const QString& objectName, const QString& title);

// A caption in front of the field it names: the field's name with "Caption" before it, and the
// field as its buddy, so that its mnemonic moves the focus there.
QLabel* FieldCaption(QWidget* parent, const QString& text, QWidget* field);

// The command row of a window that computes behind a progress bar, added to row with parent as
// their parent: "&Calcola" (Calculate), then the bar (Progress, stretched) and "A&nnulla"
// (Cancel), both hidden until a run shows them.
struct RunButtons {
    QPushButton* calculate = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* cancel = nullptr;
};
RunButtons AddRunButtons(QWidget* parent, QBoxLayout& row);

// Sizes window to its size hint widened to room (logical pixels), within the screen's available
// area but never below its minimum size hint.
void ResizeWithinScreen(QWidget* window, QSize room);

// Shows a new window, deleted when closed, moved in onto the screen where it lies partly off
// it; InFront raises and activates it as well.
void ShowNewWindow(QWidget* window);
void ShowNewWindowInFront(QWidget* window);

} // namespace kit
