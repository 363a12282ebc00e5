// SPDX-License-Identifier: MIT
#include "ui/forms/screen_place.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace forms {

namespace {

// Start of a span moved just enough that the span fits the available one on this axis. For length
// 400 in 0 to 1920, a start of 1800 is clamped to 1920 - 400 = 1520. The early return for a length
// that does not fit also keeps the clamp's upper bound from falling below its lower one, which
// std::clamp does not allow.
int IntoRange(int start, int length, int availableStart, int availableLength) {
    if (length >= availableLength) {
        return availableStart;
    }
    return std::clamp(start, availableStart, availableStart + availableLength - length);
}

// screenAt() gives null for a point in a gap between screens or beyond them, hence the fallbacks.
// Without any screen the result is an empty rectangle, which both callers take as a reason to move
// nothing.
QRect AvailableAt(QPoint point, const QScreen* fallback) {
    if (const QScreen* screen = QGuiApplication::screenAt(point)) {
        return screen->availableGeometry();
    }
    if (fallback) {
        return fallback->availableGeometry();
    }
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        return primary->availableGeometry();
    }
    return {};
}

class ScreenKeeper final : public QObject {
public:
    ScreenKeeper(QWidget* window, std::optional<QRect> wanted)
        : QObject(window)
        , m_window(window)
        , m_wanted(wanted) {
        window->installEventFilter(this);
    }

protected:
    // Returns false on every path, so the window still handles its own show event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::Show) {
            return false;
        }
        const QRect frame = m_window->frameGeometry();
        const QRect client = m_window->geometry();
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        // The wanted rectangle is a client area, so the measured margins are added to compare
        // frame with frame.
        const QRect from = m_wanted ? m_wanted->marginsAdded(margins) : frame;
        const QRect available = AvailableAt(from.center(), m_window->screen());
        if (!available.isEmpty()) {
            const QPoint place = OnScreen(from, available);
            if (place != frame.topLeft()) {
                m_window->move(place); // move() places the frame of a top-level window
            }
        }
        // Only the first showing: a window the user has moved stays where it is.
        m_window->removeEventFilter(this);
        // Deletion is deferred because this object's own eventFilter() is still running.
        deleteLater();
        return false;
    }

private:
    QWidget* m_window;
    std::optional<QRect> m_wanted;
};

} // namespace

QPoint OnScreen(const QRect& frame, const QRect& available) {
    return {IntoRange(frame.x(), frame.width(), available.x(), available.width()),
            IntoRange(frame.y(), frame.height(), available.y(), available.height())};
}

QRect OnScreenClientArea(const QRect& clientArea) {
    const QMargins likely(kFrameSide, kFrameTitle, kFrameSide, kFrameSide);
    const QRect frame = clientArea.marginsAdded(likely);
    const QRect available = AvailableAt(frame.center(), nullptr);
    if (available.isEmpty()) {
        return clientArea;
    }
    // Back from the frame's corner to the client's: a client area at (0, 0) has its frame at (-8,
    // -32); moved to (0, 0), that puts the client at (8, 32).
    return QRect(OnScreen(frame, available) + QPoint(likely.left(), likely.top()),
                 clientArea.size());
}

void KeepOnScreen(QWidget* window, std::optional<QRect> wantedClientArea) {
    // The window owns the keeper as its parent, so a window that is never shown still frees it.
    new ScreenKeeper(window, wantedClientArea);
}

} // namespace forms
