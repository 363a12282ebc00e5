// SPDX-License-Identifier: MIT
// The analysis kit: the plot view's zoom, grid, cursor keys and menu; the picture path's files
// and messages; the background run's whole-or-nothing results, its indicator, and an owner that
// goes while its job runs.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "core/sweep_cache.h"
#include "files/whole_file.h"
#include "tests/support/double_compare.h"
#include "tests/support/pinned_locale.h"
#include "tests/support/popups.h"
#include "ui/kit/analysis_table.h"
#include "ui/kit/background_run.h"
#include "ui/kit/picture_path.h"
#include "ui/kit/plot_view.h"
#include "ui/main_window/form1.h"
#include "ui/plots/plot_form.h"
#include "ui/plots/plot_menu.h"
#include "ui/plots/plot_windows.h"

namespace {

// Drives the kit's widgets as a user would, with mouse, wheel and key events, and checks the
// state, text and pixels they answer with. The plot tests share a fixture whose view shows two
// straight curves, so that expected readouts can be worked out by hand; its save dialog answers
// from a string and its messages land in a list. The run tests start jobs that poll a cancel flag
// on another thread, and let the event loop turn to see what is delivered and how often. Each test
// builds its own objects, so nothing carries over from one to the next.
XyPlotModel Ramp() {
    XyPlotModel model;
    model.title = "Rampa";
    model.xAxis = {"t", "s", AxisScale::Linear};
    model.yAxis = {"Vo/Vi", "", AxisScale::Linear};
    XyCurve curve;
    curve.name = "rampa";
    // 101 samples: i = 100 gives x = 0.1 and y = 1, which the cursor reads as 100 ms and 1.
    for (int i = 0; i <= 100; ++i) {
        curve.x.push_back(i * 1e-3);
        curve.y.push_back(i * 0.01);
    }
    model.curves.push_back(curve);
    // The same curve object is changed and pushed again, so the second curve keeps the x samples
    // of the first and ends at y = 2.
    curve.name = "doppia";
    for (double& y : curve.y) {
        y *= 2;
    }
    model.curves.push_back(curve);
    return model;
}

// The callbacks given to the view and to source() hold the fixture's address, so it has to outlive
// every menu and source made from it.
struct ViewFixture {
    kit::PlotView view;
    QStringList messages;
    QString answer;
    QTemporaryDir folder;

    ViewFixture() {
        view.setObjectName(QStringLiteral("View"));
        // boxZoom computes its frame for this same 600 x 400, and the tests' pixel positions lie
        // inside it.
        view.resize(600, 400);
        view.setModel(Ramp());
        // The callback calls source() only when the entry is triggered, so a test can set answer
        // after the fixture is built.
        view.setMenuEntries(QStringLiteral("ViewMenu"), [this] {
            return std::vector<kit::MenuEntry>{
                {QStringLiteral("SaveImage"), QStringLiteral("Salva immagine\u2026"),
                 [this] { kit::SaveImage(source(), QStringLiteral("rampa")); }},
            };
        });
        view.show();
    }
    // The dialog callback ignores its request and returns answer as it is at that moment: a path
    // to write to, or an empty text for a cancelled dialog.
    kit::PictureSource source() {
        return {&view, [this](QWidget*, const SaveDialogRequest&) { return answer; },
                [this](const std::string& text) { messages << QString::fromStdString(text); },
                [this] { return view.picture(); }, [this] { return view.svg(); }};
    }
    // Finds an action by objectName, not by its text. Null when the menu has none, so callers test
    // the pointer before using it.
    QAction* entry(QMenu& menu, const char* name) {
        return menu.findChild<QAction*>(QString::fromLatin1(name));
    }
};

// delta is the vertical angle in eighths of a degree, 120 for one notch of a usual wheel.
// sendEvent returns after the widget has handled the event, so the new range can be read at once.
void Wheel(QWidget& widget, QPoint at, int delta) {
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

// A file that cannot be opened gives empty contents, which then fail the caller's checks on what
// the file holds.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A job that counts to total, looking at the cancel flag at each step, one millisecond a step.
std::optional<int> Count(kit::RunControl& control, int total) {
    // With total = 600 the sleeps alone take at least 600 ms, long enough for an indicator that
    // waits 200 ms to appear while the job still runs.
    for (int i = 0; i < total; ++i) {
        if (control.cancelled()) {
            return std::nullopt;
        }
        control.report(i, total);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return total;
}

} // namespace

class TestAnalysisKit : public QObject {
    Q_OBJECT

private slots:
    void init() { PinPointLocale(); }

    void wheelZoomAndBack_data() {
        QTest::addColumn<int>("delta");
        QTest::addRow("in") << 120;
        QTest::addRow("out, two notches") << -240;
    }
    void wheelZoomAndBack() {
        QFETCH(int, delta);
        ViewFixture f;
        const XyRange whole = f.view.range();
        QVERIFY(!f.view.zoomed());
        Wheel(f.view, QPoint(300, 200), delta);
        QVERIFY(f.view.zoomed());
        const double span = f.view.range().xHigh - f.view.range().xLow;
        // Zooming out has to go beyond the initial range, not stop at it.
        QVERIFY(delta > 0 ? span < whole.xHigh - whole.xLow : span > whole.xHigh - whole.xLow);
        // Made after the zoom, because the state of ResetZoom is checked as it stands when the
        // menu is made.
        const std::unique_ptr<QMenu> menu = f.view.makeMenu();
        QAction* reset = f.entry(*menu, "ResetZoom");
        QVERIFY(reset && reset->isEnabled());
        QCOMPARE(reset->text(), QStringLiteral("Zoom iniziale"));
        reset->trigger();
        QCOMPARE(f.view.range(), whole);
        // A fresh menu shows the state after the reset. The temporary menu lives to the end of the
        // expression, long enough for isEnabled().
        QVERIFY(!f.view.makeMenu()->findChild<QAction*>(QStringLiteral("ResetZoom"))->isEnabled());
    }

    void boxZoom() {
        ViewFixture f;
        // Taken before the drag: once the view has zoomed, the same pixels stand for other values.
        const XyFrame frame = FrameOf(f.view.model(), f.view.range(), 600, 400);
        // The drag starts 10 pixels inside the left edge of the plot and covers 100 x 100 pixels,
        // clearly more than a click.
        const QPoint from(static_cast<int>(frame.box.left) + 10, 60);
        const QPoint to(static_cast<int>(frame.box.left) + 110, 160);
        QTest::mousePress(&f.view, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&f.view, to);
        QTest::mouseRelease(&f.view, Qt::LeftButton, Qt::NoModifier, to);
        COMPARE_DOUBLE(f.view.range().xLow, frame.x.FromPixel(from.x()), 1e-12);
        COMPARE_DOUBLE(f.view.range().xHigh, frame.x.FromPixel(to.x()), 1e-12);
        // Pixel y grows downwards, so the upper corner of the drag, y = 60, gives the high end of
        // the range.
        COMPARE_DOUBLE(f.view.range().yHigh, frame.y.FromPixel(from.y()), 1e-12);
        // A click zooms nowhere.
        const XyRange zoomed = f.view.range();
        QTest::mouseClick(&f.view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
        QCOMPARE(f.view.range(), zoomed);
    }

    // The cursor by keys reads every curve; Home and End are the ends of the range shown.
    void cursorKeysReadEveryCurve() {
        ViewFixture f;
        QSignalSpy readouts(&f.view, &kit::PlotView::readoutChanged);
        QTest::keyClick(&f.view, Qt::Key_End);
        QCOMPARE(f.view.readoutText(), QStringLiteral("t = 100 ms ; rampa = 1 ; doppia = 2"));
        QTest::keyClick(&f.view, Qt::Key_Home);
        QCOMPARE(f.view.readoutText(), QStringLiteral("t = 0 s ; rampa = 0 ; doppia = 0"));
        QTest::keyClick(&f.view, Qt::Key_Right, Qt::ShiftModifier);
        QVERIFY(f.view.cursorX() > 0);
        // Three key presses, one signal each.
        QCOMPARE(readouts.size(), 3);
        QCOMPARE(f.view.toolTip(), f.view.readoutText());
    }

    // On screen the view keeps its plot without the cursor and paints only the cursor over it
    // as the cursor moves: what it shows is, pixel for pixel, the whole picture drawn afresh,
    // after moves by mouse and key, a zoom, the grid switched off and a new model.
    void screenIsThePictureDrawnAfresh() {
        ViewFixture f;
        const auto shows = [&f] {
            // grab() goes through the widget's own painting, while picture() draws the whole
            // afresh. The formats have to agree first, since QImage's comparison also tells images
            // of different formats apart.
            const QImage shown =
                f.view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            return shown == f.view.picture();
        };
        QVERIFY(shows());
        // A plain move with no button held, so that it places the cursor and does not drag a zoom
        // box.
        const auto moveTo = [&f](QPoint at) {
            QMouseEvent move(QEvent::MouseMove, at, f.view.mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&f.view, &move);
        };
        moveTo(QPoint(300, 200));
        // cursorX() is NaN while there is no cursor; without this check the comparison below could
        // pass with no cursor drawn.
        QVERIFY(std::isfinite(f.view.cursorX()));
        QVERIFY(shows());
        // A second place shows that the cursor left nothing behind at the first one.
        moveTo(QPoint(120, 150));
        QVERIFY(shows());
        QTest::keyClick(&f.view, Qt::Key_End);
        QVERIFY(shows());
        // The zoom, the grid and the model each change the plot under the cursor, so a kept plot
        // that was not redrawn would show up here.
        Wheel(f.view, QPoint(300, 200), 120);
        QVERIFY(f.view.zoomed());
        QVERIFY(shows());
        f.view.setGridVisible(false);
        QVERIFY(shows());
        XyPlotModel other = Ramp();
        other.curves.pop_back();
        f.view.setModel(other);
        // Puts the cursor on the new model, so that the last comparison covers it as well.
        QTest::keyClick(&f.view, Qt::Key_Home);
        QVERIFY(shows());
    }

    void gridSwitchesOff() {
        ViewFixture f;
        const QImage withGrid = f.view.picture();
        const std::unique_ptr<QMenu> menu = f.view.makeMenu();
        QAction* grid = f.entry(*menu, "Grid");
        QVERIFY(grid && grid->isCheckable() && grid->isChecked());
        QCOMPARE(grid->text(), QStringLiteral("Griglia"));
        grid->trigger();
        QVERIFY(!f.view.gridVisible());
        QVERIFY(f.view.picture() != withGrid);
        // Read from a new menu, so the check mark has to come from the view and not from the
        // action just triggered.
        QVERIFY(!f.view.makeMenu()->findChild<QAction*>(QStringLiteral("Grid"))->isChecked());
    }

    void menuByKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    // The window's entries, then the view's, in one menu that opens once.
    void menuByKeyboard() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ViewFixture f;
        QStringList texts;
        const std::unique_ptr<QMenu> menu = f.view.makeMenu();
        for (const QAction* action : menu->actions()) {
            texts << action->text();
        }
        // The empty text is the separator between the window's entries and the view's.
        QCOMPARE(texts, (QStringList{QString::fromUtf8("Salva immagine…"), QString(),
                                     QStringLiteral("Griglia"), QStringLiteral("Zoom iniziale")}));
        // A menu that opened twice for one key press would give its name twice and fail the
        // comparison.
        const QStringList menus = PopupsOpenedBy(
            [&] { QTest::keyClick(&f.view, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); });
        QCOMPARE(menus, QStringList{QStringLiteral("ViewMenu")});
        // The keys that open the menu must not place a cursor.
        QVERIFY(std::isnan(f.view.cursorX()));
    }

    void pictureFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addRow("PNG") << "rampa.png";
        QTest::addRow("SVG") << "rampa.svg";
        QTest::addRow("CSV") << "rampa.csv";
    }
    void pictureFiles() {
        QFETCH(QString, file);
        ViewFixture f;
        f.answer = f.folder.filePath(file);
        // CSV has its own export call; PNG and SVG go through the same menu entry and differ only
        // in the extension of the chosen path.
        if (file.endsWith(QLatin1String(".csv"))) {
            kit::ExportCsv(f.source(), QStringLiteral("Esporta dati"), file,
                           CurvesCsv(f.view.model()));
        } else {
            f.view.makeMenu()->findChild<QAction*>(QStringLiteral("SaveImage"))->trigger();
        }
        QCOMPARE(f.messages, QStringList());
        const QByteArray contents = Contents(f.answer);
        if (file.endsWith(QLatin1String(".png"))) {
            QImage image;
            QVERIFY(image.loadFromData(contents, "PNG"));
            // The picture is saved in device pixels: at a ratio of 2 the 600 x 400 view gives 1200
            // x 800.
            QCOMPARE(image.size(), f.view.size() * f.view.devicePixelRatioF());
        } else if (file.endsWith(QLatin1String(".svg"))) {
            // Captions have to stay text elements in the SVG and not become outlines.
            QVERIFY(contents.contains("<text"));
            QVERIFY(contents.contains(">Rampa</text>"));
            QVERIFY(contents.contains(">t [ms]</text>"));
        } else {
            // The data keep the base unit: the second sample is 0.001 s, though the plot's axis is
            // labelled in ms.
            QVERIFY(contents.startsWith("t [s],rampa,doppia\n0,0,0\n0.001,0.01,0.02\n"));
        }
    }

    void fileThatCannotBeWrittenSaysWhy() {
        ViewFixture f;
        // The folder manca is never created, so the write has to fail.
        f.answer = f.folder.filePath(QStringLiteral("manca/rampa.png"));
        kit::SaveImage(f.source(), QStringLiteral("rampa"));
        QCOMPARE(f.messages, QStringList{WriteFailureMessage(
                                 f.answer, QStringLiteral("la cartella non esiste"))});
        QVERIFY(!QFile::exists(f.answer));
        f.messages.clear();
        f.answer.clear(); // the dialog cancelled: nothing
        kit::SaveImage(f.source(), QStringLiteral("rampa"));
        QCOMPARE(f.messages, QStringList());
    }

    // A complete job hands its result once; the indicator shows after 0.2 s, with the progress,
    // and goes at the end.
    void runHandsTheWholeResult() {
        QWidget owner;
        QProgressBar bar(&owner);
        QPushButton cancel(&owner);
        // A child widget counts as visible only when its window is shown, so the checks on the bar
        // need this.
        owner.show();
        bar.hide();
        cancel.hide();
        kit::BackgroundRun run(&owner);
        run.setIndicator(&bar, &cancel);
        // A list and not a single value, so that a second delivery would be seen too.
        QList<std::optional<int>> results;
        run.start<int>(
            QStringLiteral("Counter"), [](kit::RunControl& control) { return Count(control, 600); },
            [&results](std::optional<int> result) { results << result; });
        // start() has to return while the job still runs; the result comes later, as the event
        // loop turns.
        QVERIFY(run.running());
        QVERIFY(!bar.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(bar.isVisible() && cancel.isVisible(), 5000);
        // The indicator is visible by now, so the run must be at least 200 ms old.
        QVERIFY(run.elapsedMs() >= 200);
        QTRY_VERIFY_WITH_TIMEOUT(bar.value() > 0, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!run.running(), 30000);
        QCOMPARE(results, (QList<std::optional<int>>{600}));
        QVERIFY(!bar.isVisible() && !cancel.isVisible());
    }

    // "Annulla": the run ends for the window at once, its result is nothing, once; what the job
    // would bring afterwards never comes.
    void cancelGivesNothing() {
        QWidget owner;
        QPushButton cancel(&owner);
        QProgressBar bar(&owner);
        kit::BackgroundRun run(&owner);
        run.setIndicator(&bar, &cancel);
        QSignalSpy finished(&run, &kit::BackgroundRun::finished);
        QList<std::optional<int>> results;
        std::atomic<bool> sawCancel{false};
        run.start<int>(
            QStringLiteral("Counter"),
            [&sawCancel](kit::RunControl& control) {
                while (!control.cancelled()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                sawCancel = true;
                return std::optional<int>(1); // too late to count
            },
            [&results](std::optional<int> result) { results << result; });
        QTest::mouseClick(&cancel, Qt::LeftButton);
        // The run counts as over while the job's thread may still be in its loop.
        QVERIFY(!run.running());
        // wait() sees only signals emitted from here on, so finished has to come after the click
        // has been handled and not during it.
        QVERIFY(finished.wait(1000));
        QCOMPARE(finished.front().front().toBool(), false);
        QCOMPARE(results, (QList<std::optional<int>>{std::nullopt}));
        // Waits until the job has really seen the flag, so that its late result could arrive in
        // the pause below. It also keeps sawCancel alive until the job has written to it.
        QTRY_VERIFY(sawCancel.load());
        QTest::qWait(50);
        QCOMPARE(results.size(), 1);
        QCOMPARE(finished.size(), 1);
    }

    // The owner goes while its job runs: nothing waits, nothing is delivered to it, and the job
    // is told to stop.
    void ownerThatGoesWaitsForNothing() {
        auto owner = std::make_unique<QWidget>();
        // The owner is the parent and deletes the run with itself.
        auto* run = new kit::BackgroundRun(owner.get());
        std::atomic<bool> stopped{false};
        bool delivered = false;
        run->start<int>(
            QStringLiteral("Slow"),
            [&stopped](kit::RunControl& control) {
                while (!control.cancelled()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                // The job goes on for 200 ms after it is told to stop; an owner that waited for it
                // would exceed the 100 ms allowed below.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                stopped = true;
                return std::optional<int>(1);
            },
            [&delivered](std::optional<int>) { delivered = true; });
        QElapsedTimer clock;
        clock.start();
        owner.reset();
        QVERIFY(clock.elapsed() < 100);
        // Still false, so the job was running when the owner had already gone.
        QVERIFY(!stopped.load());
        // The job writes to a local of this test, so the test must not return before it has done
        // so.
        QTRY_VERIFY(stopped.load());
        QTest::qWait(50);
        QVERIFY(!delivered);
    }

    // A quick job waited for on the GUI thread hands its result before waitFor returns, once.
    void waitForAQuickJob() {
        QObject owner;
        kit::BackgroundRun run(&owner);
        int deliveries = 0;
        run.start<int>(
            QStringLiteral("Quick"), [](kit::RunControl&) { return std::optional<int>(7); },
            [&deliveries](std::optional<int> result) { deliveries += result == 7 ? 1 : 100; });
        QVERIFY(run.waitFor(5000));
        QCOMPARE(deliveries, 1);
        QVERIFY(!run.running());
        // Lets the event loop turn, so that a second delivery still queued would be counted.
        QTest::qWait(50);
        QCOMPARE(deliveries, 1);
    }

    // Both menus list the analyses of the table that open their way, in its order, with its
    // texts: the plot windows' after a separator below their own entries.
    void waysInFollowTheTable() {
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        // Given the address of windows, and declared after it, so that it is destroyed first.
        Form1 main(state, sweeps, &windows);
        QStringList fromPlots;
        QStringList fromVerification;
        for (const kit::AnalysisRow& row : kit::Analyses()) {
            // Name and text joined as entries() joins an action's objectName and text, so one
            // comparison covers both and the order.
            const QString entry =
                QString::fromLatin1(row.name) + QLatin1Char('|') + QString::fromUtf8(row.text);
            if (kit::OpensFrom(row.ways, kit::WayIn::PlotWindow)) {
                fromPlots << entry;
            }
            if (kit::OpensFrom(row.ways, kit::WayIn::Verification)) {
                fromVerification << entry;
            }
        }
        // With an empty list the comparisons below could pass without comparing anything.
        QVERIFY(!fromPlots.isEmpty() && !fromVerification.isEmpty());
        const auto entries = [](const QMenu& menu) {
            QStringList list;
            for (const QAction* action : menu.actions()) {
                list << action->objectName() + QLatin1Char('|') + action->text();
            }
            return list;
        };
        QCOMPARE(entries(*main.makeVerificationMenu()), fromVerification);
        const std::unique_ptr<QMenu> plotMenu = MakePlotMenu(windows.form(3).menuContext());
        const QStringList shown = entries(*plotMenu);
        // Only the tail is compared, since the plot window's own entries come first. With 6
        // entries and 2 from the table, the last two are compared and the separator has to be at
        // index 3.
        QCOMPARE(shown.mid(shown.size() - fromPlots.size()), fromPlots);
        QVERIFY(plotMenu->actions()[shown.size() - fromPlots.size() - 1]->isSeparator());
    }
};

QTEST_MAIN(TestAnalysisKit)
#include "tst_analysis_kit.moc"
