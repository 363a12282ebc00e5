// SPDX-License-Identifier: MIT
#include "ui/kit/window_keys.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace kit {

// Answers Escape and Return or Enter for a window: true means the key was used, false that nothing
// was done and the caller still has to pass the event on.
bool EscapeCloses(QWidget* window, QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        return false;
    }
    window->close();
    return true;
}

bool ReturnRuns(QWidget* window, QKeyEvent* event, const std::function<void()>& run) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        return false;
    }
    event->accept();
    if (auto* button = qobject_cast<QPushButton*>(window->focusWidget())) {
        button->click();
    } else {
        run();
    }
    return true;
}

} // namespace kit
