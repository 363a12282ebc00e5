// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

namespace kit {

// The keys an analysis window answers itself, for its keyPressEvent; each returns false for a
// key it leaves to the window.

// Escape closes window.
bool EscapeCloses(QWidget* window, QKeyEvent* event);
// Return or Enter presses the push button of window that has the focus, or else runs run (the
// window's "Calcola"), once: a field passes the key on to its window.
bool ReturnRuns(QWidget* window, QKeyEvent* event, const std::function<void()>& run);

} // namespace kit
