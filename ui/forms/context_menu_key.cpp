// SPDX-License-Identifier: MIT
#include "ui/forms/context_menu_key.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace forms {

bool AsksForContextMenu(const QKeyEvent& event) {
    // The keypad flag is no modifier a user chose.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    // The modifiers must match exactly, so Ctrl+Shift+F10 or Shift+Menu does not count and stays
    // with the widget's other keys.
    return (event.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

bool OpenContextMenuByKey(QWidget& widget, QKeyEvent& event, QPoint pos) {
    if (!AsksForContextMenu(event)) {
        return false;
    }
    event.accept();
    // sendEvent delivers at once and returns after the handler has run, so the request can live on
    // the stack.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, pos, widget.mapToGlobal(pos));
    QCoreApplication::sendEvent(&widget, &request);
    return true;
}

} // namespace forms
