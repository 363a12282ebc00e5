// SPDX-License-Identifier: MIT
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

#include "plot/tolerance_plot.h"
#include "tests/support/popups.h"
#include "ui/analyses/tolerance_window.h"
#include "ui/kit/plot_view.h"

// The tolerance window's plot on the kit's view: its menu holds the window's entries and the
// view's, zoom and "Zoom iniziale" give back the very picture, the grid (the plot's ticks)
// switches off, and the cursor keys stay on the data shown. The histograms' menu and exports.

namespace {

PlotRecord Record() {
    PlotRecord record;
    record.circuit = {10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
    record.SampleCount = 100;
    record.DecadeCount = 4;
    return record;
}

struct Fixture {
    std::unique_ptr<ToleranceWindow> window = std::make_unique<ToleranceWindow>(Record());
    std::vector<std::string> messages;
    QString nextPath;
    kit::PlotView* view = nullptr;

    Fixture() {
        window->setMessageFunction([this](const std::string& text) { messages.push_back(text); });
        window->setSaveFileDialog([this](QWidget*, const SaveDialogRequest&) { return nextPath; });
        window->resize(1200, 800);
        window->show();
        view = window->findChild<kit::PlotView*>(QStringLiteral("TolerancePlot"));
    }
    bool analyse() {
        window->findChild<QLineEdit*>(QStringLiteral("Runs"))->setText(QStringLiteral("50"));
        QSignalSpy finished(window.get(), &ToleranceWindow::analysisFinished);
        return window->calculate() && finished.wait(60000) && finished.first().first().toBool();
    }
    QString frequency() const {
        return window->findChild<QLabel*>(QStringLiteral("ReadoutFrequency"))->text();
    }
};

QStringList Texts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        texts << action->text();
    }
    return texts;
}

void Trigger(kit::PlotView& view, const char* name) {
    const std::unique_ptr<QMenu> menu = view.makeMenu();
    QAction* action = menu->findChild<QAction*>(QString::fromLatin1(name));
    QVERIFY(action != nullptr);
    QVERIFY(action->isEnabled());
    action->trigger();
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TolerancePlotViewTest : public QObject {
    Q_OBJECT

private slots:
    void menuHoldsTheWindowsAndTheViewsEntries();
    void zoomAndBackGiveTheSamePicture_data();
    void zoomAndBackGiveTheSamePicture();
    void gridIsTheTicks();
    void cursorKeysStayOnTheDataShown_data();
    void cursorKeysStayOnTheDataShown();
    void histogramMenu_data();
    void histogramMenu();
    void screenIsThePictureDrawnAfresh();
};

void TolerancePlotViewTest::menuHoldsTheWindowsAndTheViewsEntries() {
    Fixture fixture;
    QVERIFY(fixture.view != nullptr);
    QVERIFY(fixture.analyse());
    const std::unique_ptr<QMenu> menu = fixture.view->makeMenu();
    QCOMPARE(menu->objectName(), QStringLiteral("ToleranceMenu"));
    QCOMPARE(Texts(*menu),
             (QStringList{"Copia immagine", "Salva immagine\u2026", "Esporta inviluppo\u2026",
                          "Esporta prove\u2026", "", "Griglia", "Zoom iniziale"}));
    QVERIFY(menu->findChild<QAction*>("Grid")->isChecked());
    // At the whole plot there is nothing to go back to.
    QVERIFY(!menu->findChild<QAction*>("ResetZoom")->isEnabled());
}

// Each way of zooming moves the curves and captions, and "Zoom iniziale" gives back the picture
// of the whole plot bit for bit, so that the saved PNG is again the one of an unzoomed window.
void TolerancePlotViewTest::zoomAndBackGiveTheSamePicture_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("wheel") << "wheel";
    QTest::newRow("box dragged") << "box";
    QTest::newRow("+ key") << "plus";
}

void TolerancePlotViewTest::zoomAndBackGiveTheSamePicture() {
    QFETCH(QString, how);
    Fixture fixture;
    QVERIFY(fixture.analyse());
    kit::PlotView& view = *fixture.view;
    const QImage whole = view.picture();
    const QPoint middle = view.rect().center();
    if (how == "wheel") {
        QWheelEvent wheel(middle, view.mapToGlobal(middle), {}, {0, 120}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &wheel);
    } else if (how == "box") {
        QTest::mousePress(&view, Qt::LeftButton, {}, middle - QPoint(100, 60));
        QTest::mouseMove(&view, middle + QPoint(80, 50));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, middle + QPoint(80, 50));
    } else {
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Plus);
    }
    QVERIFY(view.zoomed());
    const XyRange range = view.range();
    QVERIFY(range.xLow > 0 && range.xHigh < 110 && range.yLow > 0 && range.yHigh < 110);
    QVERIFY(view.picture() != whole);
    Trigger(view, "ResetZoom");
    QVERIFY(!view.zoomed());
    // The mouse left the cursor where it went; without it the picture is the whole plot's.
    view.setCursorX(std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(view.picture(), whole);
}

// The plot windows' ticks are this plot's grid: switched off, only the plot box changes.
void TolerancePlotViewTest::gridIsTheTicks() {
    Fixture fixture;
    QVERIFY(fixture.analyse());
    kit::PlotView& view = *fixture.view;
    const QImage with = view.picture();
    Trigger(view, "Grid");
    QVERIFY(!view.gridVisible());
    const QImage without = view.picture();
    QVERIFY(without != with);
    // Below the box, the frequency strip and the legend stay as they were.
    const qreal ratio = view.devicePixelRatioF();
    const QRect below(QPoint(0, view.height() - 40) * ratio, QSize(view.width(), 40) * ratio);
    QCOMPARE(without.copy(below), with.copy(below));
    Trigger(view, "Grid");
    QCOMPARE(view.picture(), with);
}

// The keys move the read-out a hundredth of the range shown (0 .. 110 for the whole plot), and
// Home and End go to the ends of the data (0 .. 100) within it.
void TolerancePlotViewTest::cursorKeysStayOnTheDataShown_data() {
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("cursor");
    QTest::addColumn<QString>("frequency");
    QTest::newRow("whole, End") << 0.0 << 110.0 << int(Qt::Key_End) << 100.0 << "10000.00";
    QTest::newRow("whole, Home") << 0.0 << 110.0 << int(Qt::Key_Home) << 0.0 << "1.00";
    QTest::newRow("whole, Left from none") << 0.0 << 110.0 << int(Qt::Key_Left) << 49.0 << "91.20";
    QTest::newRow("zoomed, End") << 20.0 << 60.0 << int(Qt::Key_End) << 60.0 << "251.19";
    QTest::newRow("zoomed, Home") << 20.0 << 60.0 << int(Qt::Key_Home) << 20.0 << "6.31";
    QTest::newRow("zoomed past the data, End")
        << 90.0 << 110.0 << int(Qt::Key_End) << 100.0 << "10000.00";
}

void TolerancePlotViewTest::cursorKeysStayOnTheDataShown() {
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, key);
    QFETCH(double, cursor);
    QFETCH(QString, frequency);
    Fixture fixture;
    QVERIFY(fixture.analyse());
    fixture.view->setRange({low, high, 0, 110});
    fixture.view->setFocus();
    QTest::keyClick(fixture.view, Qt::Key(key));
    QCOMPARE(fixture.view->cursorX(), cursor);
    QCOMPARE(fixture.frequency(), frequency);
}

// Each histogram has the kit's menu, by key as well, and after a result its picture (the pixels it
// shows) and its bins as CSV.
void TolerancePlotViewTest::histogramMenu_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("figure");
    QTest::addColumn<QString>("header");
    QTest::newRow("ft") << "FtHistogram" << 2 << "ft da [Hz],ft a [Hz],prove";
    QTest::newRow("zeta") << "ZetaHistogram" << 1 << "\u03B6 da,\u03B6 a,prove";
}

void TolerancePlotViewTest::histogramMenu() {
    QFETCH(QString, name);
    QFETCH(int, figure);
    QFETCH(QString, header);
    Fixture fixture;
    fixture.window->findChild<QTabWidget*>("ResultTabs")->setCurrentIndex(4);
    auto* histogram = fixture.window->findChild<QWidget*>(name);
    QVERIFY(histogram != nullptr && histogram->isVisible());
    histogram->setFocus();
    const QStringList menus =
        PopupsOpenedBy([&] { QTest::keyClick(histogram, Qt::Key_F10, Qt::ShiftModifier); });
    QCOMPARE(menus, QStringList{name + "Menu"});

    QVERIFY(fixture.analyse());
    QTemporaryDir folder;
    fixture.nextPath = folder.filePath("histogram.png");
    const auto trigger = [&](const char* entry) {
        QTimer::singleShot(0, [entry] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menu->findChild<QAction*>(QString::fromLatin1(entry))->trigger();
                menu->close();
            }
        });
        QTest::keyClick(histogram, Qt::Key_Menu);
    };
    trigger("SaveImage");
    QImage png;
    QVERIFY(png.load(fixture.nextPath));
    histogram->clearFocus();
    QImage shown = histogram->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(1);
    QCOMPARE(png.convertToFormat(QImage::Format_RGB32), shown);

    fixture.nextPath = folder.filePath("histogram.csv");
    trigger("ExportData");
    const QList<QByteArray> lines = Read(fixture.nextPath).trimmed().split('\n');
    QCOMPARE(QString::fromUtf8(lines.front()), header);
    QCOMPARE(lines.size(), 1 + 40);
    const std::vector<double>& values =
        fixture.window->result()->runFigures[static_cast<std::size_t>(figure)];
    long long counted = 0;
    for (qsizetype row = 1; row < lines.size(); ++row) {
        counted += lines[row].split(',').at(2).toLongLong();
    }
    QCOMPARE(counted, 50LL);
    QCOMPARE(lines[1].split(',').at(0).toDouble(), *std::min_element(values.begin(), values.end()));
    QCOMPARE(lines.back().split(',').at(1).toDouble(),
             *std::max_element(values.begin(), values.end()));
    QVERIFY(fixture.messages.empty());
}

// On screen the view keeps the plot without its cursor and paints the cursor over it as it
// moves: what it shows is the picture drawn afresh, pixel for pixel, before and after a result,
// with the cursor moved by key and after a zoom.
void TolerancePlotViewTest::screenIsThePictureDrawnAfresh() {
    Fixture fixture;
    kit::PlotView& view = *fixture.view;
    const auto shows = [&view] {
        return view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
               view.picture();
    };
    QVERIFY(shows());
    QVERIFY(fixture.analyse());
    QVERIFY(shows());
    // The keys go to the view without its focus, whose frame the picture leaves out.
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QVERIFY(std::isfinite(view.cursorX()));
    QVERIFY(shows());
    QTest::keyClick(&view, Qt::Key_End);
    QVERIFY(shows());
    view.setRange({20, 60, 0, 110});
    QVERIFY(shows());
}

QTEST_MAIN(TolerancePlotViewTest)
#include "tst_tolerance_plot_view.moc"
