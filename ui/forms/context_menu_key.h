// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>

class QKeyEvent;
class QWidget;

namespace forms {

// The keys that ask for the context menu of the widget that has the focus: the Menu key, and
// Shift+F10.
bool AsksForContextMenu(const QKeyEvent& event);

// When event is one of those keys, accepts it and sends widget a keyboard context menu event at
// pos (in widget's coordinates), and returns true; otherwise leaves the event alone and returns
// false. For a widget's keyPressEvent, before its own keys.
bool OpenContextMenuByKey(QWidget& widget, QKeyEvent& event, QPoint pos);

} // namespace forms
