// SPDX-License-Identifier: MIT
#include "ui/main_window/last_window.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Watches every window's Hide event, and looks once the event has been handled whether any
// window that counts is still shown.
class LastWindowWatch : public QObject {
public:
    explicit LastWindowWatch(QApplication& application)
        : QObject(&application) {
        application.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && !m_checkPending && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            m_checkPending = true;
            QTimer::singleShot(0, this, &LastWindowWatch::quitWhenNoneShown);
        }
        return false;
    }

private:
    // The windows that count are those Qt counts for its own rule: shown, not secondary to
    // another (a message box, a menu, a tooltip), and not told to let the program end without
    // them (Qt::WA_QuitOnClose cleared).
    static bool AnyWindowShown() {
        for (const QWidget* widget : QApplication::topLevelWidgets()) {
            const QWindow* window = widget->windowHandle();
            if (widget->isVisible() && widget->testAttribute(Qt::WA_QuitOnClose) &&
                widget->windowType() != Qt::Popup && widget->windowType() != Qt::ToolTip &&
                !(window && window->transientParent()))
                return true;
        }
        return false;
    }

    void quitWhenNoneShown() {
        m_checkPending = false;
        if (QGuiApplication::quitOnLastWindowClosed() && !AnyWindowShown())
            QCoreApplication::quit();
    }

    bool m_checkPending = false;
};

} // namespace

void QuitWhenNoWindowIsShown(QApplication& application) {
    new LastWindowWatch(application);
}
