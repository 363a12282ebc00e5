// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

#include <optional>

class QWidget;

namespace forms {

// Where a window frame of frame's size goes when it should start at frame.topLeft(): there
// when it lies inside available, else moved in just enough to lie inside; on an axis where
// the frame is larger than available it starts at available's start, so its top-left corner
// stays visible.
QPoint OnScreen(const QRect& frame, const QRect& available);

// A window frame's likely margins around its client area before the window is shown and
// the window manager has framed it: a title bar and thin borders.
inline constexpr int kFrameSide = 8;
inline constexpr int kFrameTitle = 32;

// The client area clientArea of a window that is not shown yet, moved in as OnScreen does
// onto the available area of the screen under its centre, with the likely frame around it.
QRect OnScreenClientArea(const QRect& clientArea);

// When the top-level window is first shown, moves it in just enough to lie on the available
// area of its screen (OnScreen, with the frame it really has). With wantedClientArea the
// window is placed from there, else from where the system put it. Under a window manager as
// without one.
void KeepOnScreen(QWidget* window, std::optional<QRect> wantedClientArea = std::nullopt);

} // namespace forms
