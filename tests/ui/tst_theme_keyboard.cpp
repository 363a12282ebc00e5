// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cmath>

#include "tests/support/form1_fixture.h"
#include "tests/support/popups.h"
#include "ui/forms/picture_box.h"
#include "ui/plots/plot_form.h"
#include "ui/plots/plot_windows.h"

namespace {

// WCAG 2 relative luminance and contrast ratio of two colours.
double Luminance(const QColor& colour) {
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What shows behind a caption: the first of it and its parents that paints a background.
QColor BackgroundBehind(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* box = qobject_cast<const forms::PictureBox*>(w))
            return box->background();
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return {};
}

QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(238, 238, 238));
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
    dark.setColor(QPalette::Text, QColor(238, 238, 238));
    dark.setColor(QPalette::Button, QColor(60, 60, 60));
    dark.setColor(QPalette::ButtonText, QColor(238, 238, 238));
    dark.setColor(QPalette::Light, QColor(90, 90, 90));
    dark.setColor(QPalette::Midlight, QColor(75, 75, 75));
    dark.setColor(QPalette::Mid, QColor(45, 45, 45));
    dark.setColor(QPalette::Dark, QColor(30, 30, 30));
    dark.setColor(QPalette::Shadow, Qt::black);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    return dark;
}

} // namespace

// The windows under a dark colour scheme, and the keyboard of the main window.
class ThemeKeyboardTest : public QObject {
    Q_OBJECT

    struct Colours {
        QColor text;
        QColor background;
    };

    // Every caption, button, option, text box and list of window by its name, with its text
    // colour and the colour behind the text.
    static QMap<QString, Colours> ColoursOf(const QWidget* window) {
        QMap<QString, Colours> colours;
        for (const QWidget* control : window->findChildren<QWidget*>()) {
            Colours pair;
            if (qobject_cast<const QPushButton*>(control) ||
                qobject_cast<const QComboBox*>(control)) {
                pair = {control->palette().color(QPalette::ButtonText),
                        control->palette().color(QPalette::Button)};
            } else if (qobject_cast<const QLineEdit*>(control)) {
                pair = {control->palette().color(QPalette::Text),
                        control->palette().color(QPalette::Base)};
            } else if (qobject_cast<const QLabel*>(control) ||
                       qobject_cast<const QRadioButton*>(control)) {
                pair = {control->palette().color(control->foregroundRole()),
                        BackgroundBehind(control)};
            } else {
                continue;
            }
            colours.insert(control->objectName(), pair);
        }
        return colours;
    }

    // The window of the row: 0 for Form1, else the decades of the plot window.
    static QMap<QString, Colours> ColoursOfWindow(int window) {
        Form1Fixture main;
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows plotWindows(state, sweeps);
        return ColoursOf(window == 0 ? static_cast<QWidget*>(main.form.data())
                                     : &plotWindows.form(window));
    }

private slots:
    void cleanup() {
        QApplication::setPalette(QPalette());
        QLocale::setDefault(QLocale::c());
    }

    void darkPalette_data() {
        QTest::addColumn<int>("window"); // 0 for Form1, else the decades of the plot window
        QTest::newRow("Form1") << 0;
        for (int decades = 1; decades <= 6; ++decades)
            QTest::newRow(qPrintable(QStringLiteral("Form%1").arg(decades + 1))) << decades;
    }
    void darkPalette() {
        QFETCH(int, window);
        const QMap<QString, Colours> light = ColoursOfWindow(window);
        QApplication::setPalette(DarkPalette());
        const QMap<QString, Colours> dark = ColoursOfWindow(window);
        QVERIFY(dark.size() > 10);
        QCOMPARE(dark.keys(), light.keys());
        for (auto it = dark.cbegin(); it != dark.cend(); ++it) {
            const QString& name = it.key();
            const Colours& shown = it.value();
            const double ratio = ContrastRatio(shown.text, shown.background);
            const QString what = QStringLiteral("%1: %2 on %3, %4 : 1")
                                     .arg(name, shown.text.name(), shown.background.name())
                                     .arg(ratio, 0, 'f', 2);
            // The colours of the layout, whatever the palette.
            QVERIFY2(shown.text == light[name].text, qPrintable(what));
            QVERIFY2(shown.background == light[name].background, qPrintable(what));
            // The phase captions are red like the phase curve, by the layout: red on the
            // window's grey (3.0 : 1) and on white (4.0 : 1) under any palette.
            if (shown.text == QColor(255, 0, 0))
                QVERIFY2(ratio >= 3, qPrintable(what));
            else
                QVERIFY2(ratio >= 4.5, qPrintable(what));
        }
    }

    // Under the light default palette the forms keep the colours of their layout.
    void defaultPaletteUnchanged() {
        Form1Fixture main;
        const QPalette standard = QApplication::palette();
        QCOMPARE(main.form->palette().color(QPalette::Window), QColor(128, 255, 255));
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText,
                                               QPalette::Button, QPalette::Base, QPalette::Text})
            QCOMPARE(main.form->palette().color(role), standard.color(role));
    }

    void focusStartsInZ() {
        Form1Fixture main;
        main.form->show();
        QVERIFY(QTest::qWaitForWindowActive(main.form));
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text1"));
    }

    void returnPressesTheFocusedButton_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
    void returnPressesTheFocusedButton() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QLocale::setDefault(EnglishLocale());
        Form1Fixture main;
        main.setText("Text2", "20000");
        main.form->show();
        QVERIFY(QTest::qWaitForWindowActive(main.form));
        auto* command4 = main.control<QPushButton>("Command4");
        command4->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), command4);
        QTest::keyClick(command4, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(main.caption("Label28"), QStringLiteral("27.0E-01"));
        QCOMPARE(main.text("Text4"), QStringLiteral("27.0E-01"));
        QVERIFY(main.messages.empty());
    }

    // Return with a modifier is not a press; nothing is suggested.
    void controlReturnLeavesTheButton() {
        Form1Fixture main;
        main.form->show();
        QVERIFY(QTest::qWaitForWindowActive(main.form));
        auto* command4 = main.control<QPushButton>("Command4");
        command4->setFocus(Qt::TabFocusReason);
        QTest::keyClick(command4, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(main.caption("Label28"), QString());
        QCOMPARE(main.text("Text4"), QStringLiteral("10"));
    }

    // A button that has the keyboard focus shows it plainly: a frame of its own text colour
    // on the button face. Without the focus it looks as before the focus came.
    void keyboardFocusOnAButtonShows() {
        Form1Fixture main;
        main.form->show();
        QVERIFY(QTest::qWaitForWindowActive(main.form));
        auto* command4 = main.control<QPushButton>("Command4");
        const QImage before = command4->grab().toImage();
        // Tab from the box before it in the chain.
        QWidget* previous = command4->previousInFocusChain();
        previous->setFocus(Qt::TabFocusReason);
        QTest::keyClick(previous, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), command4);
        const QImage focused = command4->grab().toImage();
        main.control<QLineEdit>("Text1")->setFocus(Qt::MouseFocusReason);
        QCOMPARE(command4->grab().toImage(), before);

        // On the face, inside the two pixels of the bevel: pixels that stand out from what
        // was there as plainly as text does.
        int marked = 0;
        for (int y = 2; y < focused.height() - 2; ++y)
            for (int x = 2; x < focused.width() - 2; ++x)
                if (ContrastRatio(focused.pixelColor(x, y), before.pixelColor(x, y)) >= 4.5)
                    ++marked;
        // A dotted frame: about half of the pixels around the button's inside.
        QVERIFY2(marked >= (command4->width() + command4->height()) / 2,
                 qPrintable(QString::number(marked)));
    }

    // The plot box: Tab reaches it, the focus shows on its border and not in the picture,
    // and the Menu key or Shift+F10 opens its context menu, once.
    void plotBoxByKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void plotBoxByKeyboard() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        PlotForm& window = windows.form(3);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        forms::PictureBox* box = window.plotBox();
        const QImage unfocused = box->grab().toImage();
        QVERIFY(QApplication::focusWidget() != box);
        for (int tabs = 0; tabs < 10 && QApplication::focusWidget() != box; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box);
        const QImage focused = box->grab().toImage();
        QVERIFY(focused != unfocused);
        const QRect inner = box->contentsRect();
        QCOMPARE(focused.copy(inner), unfocused.copy(inner));

        const QStringList menus = PopupsOpenedBy(
            [&] { QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); });
        QCOMPARE(menus, QStringList{QStringLiteral("PlotMenu")});
        QCOMPARE(menus.size(), 1);
    }
};

QTEST_MAIN(ThemeKeyboardTest)
#include "tst_theme_keyboard.moc"
