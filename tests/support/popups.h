// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

// The objectNames of the popup menus that open while open() runs, each closed as it comes: one
// name for a menu that opened once, two where a second one followed, none where nothing opened.
template <typename Open> QStringList PopupsOpenedBy(const Open& open) {
    QStringList popups;
    const auto closePopup = [&popups] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popups << popup->objectName();
            popup->close();
        }
    };
    QTimer::singleShot(0, closePopup);
    QTimer::singleShot(50, closePopup); // a second menu, if one came
    open();
    QTest::qWait(100);
    return popups;
}
