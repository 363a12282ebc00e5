// SPDX-License-Identifier: MIT
// Windows on a screen smaller than the program's layout wants, without a window manager: the
// test platform is a virtual screen of 800 × 640 pixels that draws window frames
// (small_screen.json). The main window's place would put it beyond the right and the bottom
// edge; the plot windows are wider than the screen.

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QtTest>

#include "core/analysis_state.h"
#include "core/sweep_cache.h"
#include "ui/analyses/tolerance_window.h"
#include "ui/forms/screen_place.h"
#include "ui/main_window/form1.h"
#include "ui/plots/plot_form.h"
#include "ui/plots/plot_windows.h"

class ScreenPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void onScreen_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("place");
        // On an available area of 800 x 600 from (0, 20), below a panel of 20 pixels.
        QTest::newRow("fits") << QRect(10, 30, 300, 200) << QPoint(10, 30);
        QTest::newRow("beyond the right edge") << QRect(600, 30, 300, 200) << QPoint(500, 30);
        QTest::newRow("beyond the bottom edge") << QRect(10, 500, 300, 200) << QPoint(10, 420);
        QTest::newRow("above the top, left of the left edge")
            << QRect(-50, 0, 300, 200) << QPoint(0, 20);
        QTest::newRow("exactly the screen") << QRect(0, 20, 800, 600) << QPoint(0, 20);
        QTest::newRow("wider than the screen") << QRect(300, 30, 1000, 200) << QPoint(0, 30);
        QTest::newRow("larger than the screen") << QRect(300, 300, 1000, 700) << QPoint(0, 20);
    }
    void onScreen() {
        QFETCH(QRect, frame);
        QFETCH(QPoint, place);
        QCOMPARE(forms::OnScreen(frame, QRect(0, 20, 800, 600)), place);
    }

    // The main window moves in just enough: its frame touches the right and the bottom edge.
    void mainWindowMovesInJustEnough() {
        AnalysisState state;
        SweepCache sweeps;
        Form1 form(state, sweeps, nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect available = form.screen()->availableGeometry();
        const QRect frame = form.frameGeometry();
        QVERIFY2(frame != form.geometry(), "the test platform draws frames");
        QVERIFY(available.contains(frame));
        QCOMPARE(frame.right(), available.right());
        QCOMPARE(frame.bottom(), available.bottom());
        QCOMPARE(form.size(), QSize(734, 595));
    }

    // A plot window wider than the screen keeps its left edge on it; on the screen's height
    // it lies within where it fits (Form5 is taller than the screen, the others are not),
    // else its top stays on the screen.
    void plotWindowsKeepTheirTopLeftCorner() {
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        for (int decades = 1; decades <= 6; ++decades) {
            PlotForm& window = windows.form(decades);
            window.Show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QRect available = window.screen()->availableGeometry();
            const QRect frame = window.frameGeometry();
            const QByteArray name = window.objectName().toLatin1();
            QVERIFY2(frame.width() > available.width(), name);
            QVERIFY2(frame.left() == available.left(), name);
            if (frame.height() <= available.height())
                QVERIFY2(frame.top() >= available.top() && frame.bottom() <= available.bottom(),
                         name);
            else
                QVERIFY2(frame.top() == available.top(), name);
        }
    }

    // The tolerance analysis, larger than the screen at its smallest, keeps its top-left corner
    // on the screen.
    void toleranceWindowKeepsItsTopLeftCorner() {
        PlotRecord record;
        record.circuit = {10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
        record.SampleCount = 100;
        record.DecadeCount = 3;
        std::vector<std::string> messages;
        const QPointer<ToleranceWindow> window = OpenToleranceWindow(
            record, [&messages](const std::string& text) { messages.push_back(text); });
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect available = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        QVERIFY(frame.width() > available.width());
        QCOMPARE(frame.topLeft(), available.topLeft());
        QVERIFY(messages.empty());
        QTRY_VERIFY_WITH_TIMEOUT(!window->running(), 30000);
        delete window.data();
    }
};

QTEST_MAIN(ScreenPlacementTest)
#include "tst_screen_placement.moc"
