// SPDX-License-Identifier: MIT
// The window "Diagramma di Bode": its two ways in (the verification area, with the fields
// checked as the verification checks them, and a plot window's menu), a refused field, zoom and
// its reset, the shared cursor and its keys, the curve switches and every export.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <memory>

#include "core/bode_report.h"
#include "tests/support/double_compare.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/pinned_locale.h"
#include "ui/analyses/bode_window.h"
#include "ui/kit/plot_view.h"
#include "ui/plots/plot_menu.h"

namespace {

// In ohms, farads and hertz, in the order R1, R2, C1, C2, Avo, Fc. These are the values the form's
// design gives too, so results from both ways in can be compared with it.
const Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};

// Every Bode window that is shown, deleted with the test's owner.
std::vector<BodeWindow*> ShownWindows() {
    std::vector<BodeWindow*> windows;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Hidden windows do not count, so one that is merely waiting to be deleted is not
        // reported. The pointers are borrowed.
        if (auto* window = qobject_cast<BodeWindow*>(top); window && window->isVisible())
            windows.push_back(window);
    }
    return windows;
}

// Looks the action up by its object name, not by the text the user sees, and gives null if there
// is none.
QAction* Entry(const QMenu& menu, const char* name) {
    return menu.findChild<QAction*>(QString::fromLatin1(name));
}

// An unreadable file gives an empty array, which then fails the caller's comparison.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A window of the example, wired to the test's messages and dialogs, with its first diagram.
struct WindowFixture {
    std::unique_ptr<BodeWindow> window;
    QStringList messages;
    QStringList dialogs;
    QString answer;
    QTemporaryDir folder;

    explicit WindowFixture(bool standardValues = false)
        : window(OpenBodeWindow(kExample, {1, 1e6, 400}, standardValues)) {
        // The unique_ptr owns the window. Were it also to delete itself on closing, it would be
        // deleted twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // Messages are collected, not shown, as a modal box would halt the test. This function and
        // the next one hold the fixture's address, so the fixture must stay where it was made.
        window->setMessageFunction(
            [this](const std::string& text) { messages << QString::fromStdString(text); });
        // Notes the name the window suggests and answers at once, so no dialog opens.
        window->setSaveFileDialog([this](QWidget*, const SaveDialogRequest& request) {
            dialogs << request.suggestedName;
            return answer;
        });
        // The tests use result() without a check, so the first diagram has to be there before the
        // constructor ends.
        window->waitForResult(30000);
    }
    // Gives null if the name is unknown or belongs to a widget of another type.
    template <typename T> T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // Triggers an entry of the magnitude plot's context menu. A failed check returns from this
    // function alone: the test is marked as failed but its next lines still run.
    void choose(const char* entry) const {
        // The menu is made afresh, so its entries show the state of the moment, and it has to live
        // until the action has been triggered.
        const std::unique_ptr<QMenu> menu = window->plot(BodeWindow::Magnitude)->makeMenu();
        QAction* action = Entry(*menu, entry);
        QVERIFY2(action && action->isEnabled(), entry);
        action->trigger();
    }
};

} // namespace

// Both types are columns in refusedField_data; the declarations must stand outside the unnamed
// namespace and before their use.
Q_DECLARE_METATYPE(BodeField)
Q_DECLARE_METATYPE(BodeReason)

class TestBodeWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so the locale is set anew
    // every time.
    void init() { PinPointLocale(); }
    void opensFromTheVerificationArea();
    void refusesAsTheVerification();
    void opensFromAPlotWindow_data();
    void opensFromAPlotWindow();
    void refusedField_data();
    void refusedField();
    void newRangeAndPoints();
    void zoomAndReset();
    void cursorKeysMoveEveryPlot();
    void switchesShowAndHideCurves();
    void exports_data();
    void exports();
    void longDiagramCancelledOrClosed();
};

// "Calcola" and "Inserisci" put the design into the fields: the diagram of that circuit over
// the sweep's six decades, with its preferred-value curves.
void TestBodeWindow::opensFromTheVerificationArea() {
    Form1Fixture f;
    f.click(QStringLiteral("Command1"));
    // The order matters: the design has to be computed before it can be put into the fields.
    f.click(QStringLiteral("Command7"));
    const std::unique_ptr<QMenu> menu = f.form->makeVerificationMenu();
    QAction* entry = Entry(*menu, "BodeDiagram");
    QVERIFY(entry);
    QCOMPARE(entry->text(), QString::fromUtf8("Diagramma di Bode…"));
    entry->trigger();
    QVERIFY(f.messages.empty());
    const std::vector<BodeWindow*> windows = ShownWindows();
    QCOMPARE(windows.size(), std::size_t{1});
    // A QPointer, because this window deletes itself when closed and the last check needs to see
    // the pointer turn null.
    QPointer<BodeWindow> window = windows.front();
    QCOMPARE(window->windowTitle(), QStringLiteral("Diagramma di Bode"));
    // The diagram may be finished before the wait begins, so a result that is already there is
    // accepted as well.
    QVERIFY(window->waitForResult(30000) || window->result());
    QVERIFY(window->result());
    const BodeResult& result = *window->result();
    QCOMPARE(result.grid, (BodeGrid{1, 1e6, kBodeDefaultPoints}));
    QCOMPARE(result.circuit.R1, 10000.0);
    QCOMPARE(result.circuit.Fc, 3e6);
    // A design with its capacitors is known here, so each preferred-value curve must exist and
    // have as many points as the main one.
    for (const std::optional<BodeCurve>& curve : result.standardCurves)
        QVERIFY(curve && curve->phaseDeg.size() == std::size_t{kBodeDefaultPoints});
    QVERIFY(window->findChild<QCheckBox*>(QStringLiteral("ShowE96"))->isEnabled());
    // The field shows plain digits, not 1e+06.
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("ToHz"))->text(),
             QStringLiteral("1000000"));
    window->close();
    // The deletion waits for the event loop, which QTRY_VERIFY keeps running until the pointer is
    // null.
    QTRY_VERIFY(!window);
}

// f is one of the fields "Calcola modulo e fase di Vo/Vi" checks: one message, no window.
void TestBodeWindow::refusesAsTheVerification() {
    Form1Fixture f;
    f.click(QStringLiteral("Command1"));
    f.click(QStringLiteral("Command7"));
    // Emptied after the design has been inserted, so that f is the one value missing.
    f.setText(QStringLiteral("Text14"), QString());
    const std::unique_ptr<QMenu> menu = f.form->makeVerificationMenu();
    Entry(*menu, "BodeDiagram")->trigger();
    QCOMPARE(f.messages.size(), std::size_t{1});
    // The blank at the end belongs to the message.
    QCOMPARE(QString::fromStdString(f.messages.front()),
             QStringLiteral("Hai dimenticato di scrivere il valore della frequenza f in Hz per "
                            "cui vuoi calcolare modulo e fase "));
    QVERIFY(ShownWindows().empty());
}

void TestBodeWindow::opensFromAPlotWindow_data() {
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<bool>("designed");
    QTest::addRow("the plot's circuit and range, the design's capacitors") << true << true;
    QTest::addRow("before a plot: the stored circuit, the window's decades") << false << false;
}

void TestBodeWindow::opensFromAPlotWindow() {
    QFETCH(bool, drawn);
    QFETCH(bool, designed);
    PlotMenuContext context;
    // Differs from kExample in every value, so the circuit in the result tells which source was
    // taken.
    const Circuit other{4700, 4700, 10e-9, 4.7e-9, 1e5, 1e6};
    // With a plot drawn, the stored circuit is the wrong one and the plot's must win; without a
    // plot, the stored one is right and the one in windowRange is the decoy.
    context.storedCircuit = drawn ? other : kExample;
    // Two decades from 1 Hz, hence the upper limit of 100 Hz expected below when no plot has been
    // drawn.
    context.windowRange = PlotRecord{other, 500, 2, false, 0, 0};
    if (drawn)
        context.plot = PlotRecord{kExample, 300, 3, true, 2, 5}; // 10 Hz to 10 kHz
    kit::AnalysisContext analysis = context;
    // Without the design's capacitors there is nothing to round to preferred values, so the curves
    // are absent and their switches disabled.
    if (designed)
        analysis.design = {true, kExample.C1, kExample.C2};
    QVERIFY(CanOpenBodeDiagram(analysis));
    // The test owns the window and does not close it, so it is deleted once, at the end of the
    // function.
    const std::unique_ptr<QWidget> opened(OpenBodeDiagram(analysis));
    auto* window = qobject_cast<BodeWindow*>(opened.get());
    QVERIFY(window);
    QVERIFY(window->waitForResult(30000) || window->result());
    const BodeResult& result = *window->result();
    QCOMPARE(result.circuit, kExample);
    QCOMPARE(result.grid.fromHz, drawn ? 10.0 : 1.0);
    QCOMPARE(result.grid.toHz, drawn ? 1e4 : 100.0);
    // Index 1 is the E24 curve, between E12 and E96, which is why ShowE24 is the switch checked
    // next.
    QCOMPARE(result.standardCurves[1].has_value(), designed);
    QCOMPARE(window->findChild<QCheckBox*>(QStringLiteral("ShowE24"))->isEnabled(), designed);
    // No circuit, no diagram.
    context.plot.reset();
    // With the plot gone only the stored circuit could be used, and an Avo of 0 rules it out.
    // windowRange still holds a complete circuit, which must not be taken instead.
    context.storedCircuit.Avo = 0;
    QVERIFY(!CanOpenBodeDiagram(context));
}

void TestBodeWindow::refusedField_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<BodeField>("refused");
    QTest::addColumn<BodeReason>("reason");
    // 0.0001 Hz is 0.1 mHz, a tenth of the lowest frequency allowed.
    QTest::addRow("from below 1 mHz") << "FromHz"
                                      << "0.0001" << BodeField::From << BodeReason::OutOfRange;
    QTest::addRow("from with a comma") << "FromHz"
                                       << "1,5" << BodeField::From << BodeReason::NotANumber;
    QTest::addRow("to empty") << "ToHz"
                              << "" << BodeField::To << BodeReason::Empty;
    // 0.5 Hz is within the permitted range but below the fixture's start of 1 Hz, so the reason is
    // NotAbove and not OutOfRange.
    QTest::addRow("to below from") << "ToHz"
                                   << "0.5" << BodeField::To << BodeReason::NotAbove;
    QTest::addRow("N above a million") << "Points"
                                       << "2000000" << BodeField::Points << BodeReason::OutOfRange;
}

// One message, the engine's words; the field gets the focus; the diagram shown stays.
void TestBodeWindow::refusedField() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(BodeField, refused);
    QFETCH(BodeReason, reason);
    WindowFixture f;
    // The window has to be on screen, as the focus is checked at the end.
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // A copy, since the window's own result would be replaced if a computation did start.
    const BodeResult before = *f.window->result();
    auto* edit = f.find<QLineEdit>(field.toLatin1().constData());
    edit->setText(text);
    QTest::mouseClick(f.find<QPushButton>("Calculate"), Qt::LeftButton);
    QCOMPARE(f.messages, QStringList{QString::fromStdString(BodeRefusalText({refused, reason}))});
    // The field is refused before any computation starts, so there is nothing to wait for.
    QVERIFY(!f.window->running());
    QCOMPARE(f.window->result()->grid, before.grid);
    QCOMPARE(QApplication::focusWidget(), edit);
}

// Return in a field computes the diagram of the new range and points.
void TestBodeWindow::newRangeAndPoints() {
    WindowFixture f;
    // 1e-3 Hz is the lowest frequency accepted; together with 1e9 Hz it gives twelve decades.
    f.find<QLineEdit>("FromHz")->setText(QStringLiteral("1e-3"));
    f.find<QLineEdit>("ToHz")->setText(QStringLiteral("1e9"));
    QLineEdit* points = f.find<QLineEdit>("Points");
    points->setText(QStringLiteral("120"));
    QTest::keyClick(points, Qt::Key_Return);
    // The result of the first diagram already exists, so the wait itself has to succeed here: that
    // shows that Return started a new computation.
    QVERIFY(f.window->waitForResult(30000));
    QCOMPARE(f.window->result()->grid, (BodeGrid{1e-3, 1e9, 120}));
    // The plot's curves must have been replaced as well, not just the stored result.
    QCOMPARE(f.window->plot(BodeWindow::Phase)->model().curves.front().x.size(), std::size_t{120});
    QVERIFY(f.messages.empty());
}

void TestBodeWindow::zoomAndReset() {
    WindowFixture f;
    kit::PlotView* plot = f.window->plot(BodeWindow::Magnitude);
    const XyRange whole = plot->range();
    QVERIFY(!plot->zoomed());
    const QPoint middle = plot->rect().center();
    // An angle delta of 120 is one notch of an ordinary wheel, so this turns it two notches
    // forward, with the pointer in the middle of the plot.
    QWheelEvent wheel(middle, plot->mapToGlobal(middle), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent returns after the event has been handled, so the zoom can be read at once.
    QApplication::sendEvent(plot, &wheel);
    QVERIFY(plot->zoomed());
    // On a logarithmic axis the width is the ratio of the ends, not their difference: 1 Hz to 1
    // MHz is 1e6, and zooming in must make it smaller.
    QVERIFY(plot->range().xHigh / plot->range().xLow < whole.xHigh / whole.xLow);
    // choose also checks that the entry is enabled, as it must be while the plot is zoomed.
    f.choose("ResetZoom");
    QVERIFY(!plot->zoomed());
    QCOMPARE(plot->range(), whole);
}

// The cursor of one plot is the cursor of all three, moved by Home, Right and End; each
// read-out shows the frequency and every curve.
void TestBodeWindow::cursorKeysMoveEveryPlot() {
    WindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    kit::PlotView* magnitude = f.window->plot(BodeWindow::Magnitude);
    kit::PlotView* delay = f.window->plot(BodeWindow::Delay);
    // Compared exactly on purpose: the plots must share one cursor value, not each work out its
    // own.
    const auto sameEverywhere = [&f](double x) {
        for (const BodeWindow::Plot which :
             {BodeWindow::Magnitude, BodeWindow::Phase, BodeWindow::Delay}) {
            if (f.window->plot(which)->cursorX() != x)
                return false;
        }
        return true;
    };
    magnitude->setFocus();
    QTest::keyClick(magnitude, Qt::Key_Home);
    // Home goes to the first point of the diagram, 1 Hz.
    QCOMPARE(magnitude->cursorX(), 1.0);
    QVERIFY(sameEverywhere(1.0));
    QTest::keyClick(magnitude, Qt::Key_Right);
    const double stepped = magnitude->cursorX();
    QVERIFY(stepped > 1.0);
    QVERIFY(sameEverywhere(stepped));
    // The keys now go to another plot, which shows that the sharing does not depend on the
    // magnitude plot leading.
    delay->setFocus();
    QTest::keyClick(delay, Qt::Key_End);
    // The last frequency is a computed value, so a tiny relative error is allowed for, unlike at
    // the start.
    COMPARE_DOUBLE(delay->cursorX(), 1e6, 1e-12);
    QVERIFY(sameEverywhere(delay->cursorX()));
    for (const char* name : {"MagnitudeReadout", "PhaseReadout", "DelayReadout"}) {
        const QString text = f.find<QLabel>(name)->text();
        QVERIFY2(text.startsWith(QStringLiteral("f = ")), qPrintable(text));
        QVERIFY2(text.contains(QString::fromUtf8(kIdealCurveName)), qPrintable(text));
    }
    QVERIFY(f.find<QLabel>("MagnitudeReadout")->text().contains(QStringLiteral(" dB")));
}

void TestBodeWindow::switchesShowAndHideCurves() {
    // true asks for the preferred-value curves too, which gives five curves to switch.
    WindowFixture f(true);
    // Reads the names afresh from the delay plot's model at each call, in the order in which the
    // curves are held.
    const auto names = [&f] {
        QStringList shown;
        for (const XyCurve& curve : f.window->plot(BodeWindow::Delay)->model().curves)
            shown << QString::fromStdString(curve.name);
        return shown;
    };
    QCOMPARE(names(), (QStringList{"con l'operazionale", "operazionale ideale", "C in E12",
                                   "C in E24", "C in E96"}));
    f.find<QCheckBox>("ShowIdeal")->setChecked(false);
    f.find<QCheckBox>("ShowE24")->setChecked(false);
    // The curves that remain keep their order.
    QCOMPARE(names(), (QStringList{"con l'operazionale", "C in E12", "C in E96"}));
    // The switches act on the other plots too: five curves less two leaves three.
    QCOMPARE(f.window->plot(BodeWindow::Magnitude)->model().curves.size(), std::size_t{3});
    // ft and f0: the example's peak, a millionth of a dB above the gain at 0 Hz, is none to
    // the eye and gets no marker, and its figures read "nessun picco".
    QCOMPARE(f.window->plot(BodeWindow::Magnitude)->model().markers.size(), std::size_t{2});
    QCOMPARE(f.find<QLabel>("FigureValue3")->text(), QStringLiteral("nessun picco"));
    QCOMPARE(f.find<QLabel>("FigureValue4")->text(), QStringLiteral("nessun picco"));
}

void TestBodeWindow::exports_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("file");
    // An empty file name marks the entry that opens no dialog and writes no file.
    QTest::addRow("Copia immagine") << "CopyImage"
                                    << "";
    QTest::addRow("Salva immagine, PNG") << "SaveImage"
                                         << "bode.png";
    QTest::addRow("Salva immagine, SVG") << "SaveImage"
                                         << "bode.svg";
    QTest::addRow("Esporta dati") << "ExportData"
                                  << "bode.csv";
}

// The three plots stacked, as the window shows them; the CSV of the diagram.
void TestBodeWindow::exports() {
    QFETCH(QString, entry);
    QFETCH(QString, file);
    WindowFixture f;
    // The plots get their final size once the window is shown, and the pictures are measured
    // against that size.
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const QSize plotSize = f.window->plot(BodeWindow::Magnitude)->size();
    f.answer = file.isEmpty() ? QString() : f.folder.filePath(file);
    // Otherwise a picture left on the clipboard by something else could pass for the copy.
    QApplication::clipboard()->clear();
    f.choose(entry.toLatin1().constData());
    QCOMPARE(f.messages, QStringList());
    const QByteArray written = file.isEmpty() ? QByteArray() : Contents(f.answer);
    if (entry == QLatin1String("CopyImage")) {
        const QImage image = QApplication::clipboard()->image();
        QCOMPARE(image.width(), plotSize.width());
        // Three plots of equal size one above the other: one plot's width, three times its height.
        QCOMPARE(image.height(), 3 * plotSize.height());
    } else if (file.endsWith(QLatin1String(".png"))) {
        // The window suggests a .png name; the SVG row uses the same entry, so the name that comes
        // back decides the format.
        QCOMPARE(f.dialogs, QStringList{"diagramma_bode.png"});
        const QImage image = QImage::fromData(written, "PNG");
        QCOMPARE(image.height(), 3 * plotSize.height());
    } else if (file.endsWith(QLatin1String(".svg"))) {
        QVERIFY(written.startsWith("<?xml"));
        QVERIFY(written.contains("<text") && written.contains("Ritardo di gruppo"));
    } else {
        QCOMPARE(f.dialogs, QStringList{"diagramma_bode.csv"});
        // The file has to hold exactly what the engine's report gives for the diagram on show.
        QCOMPARE(written, QByteArray::fromStdString(BodeCsv(*f.window->result())));
    }
}

// A million points with five curves takes a while: "Annulla" keeps the diagram shown, and a
// window closed while it runs goes at once.
void TestBodeWindow::longDiagramCancelledOrClosed() {
    WindowFixture f(true);
    const BodeGrid before = f.window->result()->grid;
    f.find<QLineEdit>("FromHz")->setText(QStringLiteral("0.001"));
    f.find<QLineEdit>("ToHz")->setText(QStringLiteral("1e9"));
    // A million is the most the field accepts, chosen so that the work is still going on when it
    // is cancelled.
    f.find<QLineEdit>("Points")->setText(QStringLiteral("1000000"));
    // Set up before the click, so that the signal cannot be missed.
    QSignalSpy finished(f.window.get(), &BodeWindow::computationFinished);
    f.find<QPushButton>("Calculate")->click();
    // The click returns while the computation is still running, so the window can go on taking
    // input.
    QVERIFY(f.window->running());
    f.find<QPushButton>("Cancel")->click();
    // Cancelling is not immediate: the event loop has to run until the signal arrives, and it must
    // arrive once.
    QTRY_COMPARE(finished.size(), 1);
    // The signal's argument is false for a computation that was not completed.
    QCOMPARE(finished.front().front().toBool(), false);
    QVERIFY(!f.window->running());
    QCOMPARE(f.window->result()->grid, before);

    // The fields still hold the million points, so this starts the same long computation again.
    f.find<QPushButton>("Calculate")->click();
    QVERIFY(f.window->running());
    // Destroys the window in the middle of the work. The fixture itself lives on, so its message
    // list can still be read afterwards.
    f.window.reset();
    QVERIFY(f.messages.empty());
}

// The windows, focus and clipboard used here need a full QApplication, which this macro makes.
QTEST_MAIN(TestBodeWindow)
#include "tst_bode_window.moc"
