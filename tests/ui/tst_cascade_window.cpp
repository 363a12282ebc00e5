// SPDX-License-Identifier: MIT
// The window "Filtro di ordine superiore": opened from the design area of the main window (by
// the mouse and by the keyboard) with the design's ft and R, its fields refused as the main
// window refuses them, the table of stages as the order and the approximation change, stages
// moved along the chain, the E-series, every export, the tolerance analysis on the worker, and
// the cascade in the design file: saved and restored, and a design without one as before.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "core/cascade_export.h"
#include "core/cascade_response.h"
#include "core/messages.h"
#include "files/project_file.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/pinned_locale.h"
#include "tests/support/popups.h"
#include "ui/analyses/cascade_window.h"
#include "ui/kit/plot_view.h"

Q_DECLARE_METATYPE(Approximation)
Q_DECLARE_METATYPE(ESeries)

namespace {

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A window wired to the test's messages and save dialog.
struct WindowFixture {
    QPointer<CascadeWindow> window;
    QStringList messages;
    QStringList dialogs;
    QString answer;
    QTemporaryDir folder;

    explicit WindowFixture(const CascadeChoice& choice = {})
        : window(OpenCascadeWindow(choice, {})) {
        wire(window);
    }
    void wire(CascadeWindow* opened) {
        opened->setMessageFunction(
            [this](const std::string& text) { messages << QString::fromStdString(text); });
        opened->setSaveFileDialog([this](QWidget*, const SaveDialogRequest& request) {
            dialogs << request.title + QLatin1Char('|') + request.suggestedName;
            return answer;
        });
    }
    ~WindowFixture() { delete window.data(); }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    template <typename T> T* control(const char* name) const {
        auto* found = window->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QTableWidget* stages() const { return control<QTableWidget>("Stages"); }
    QString cell(int row, int column) const {
        const QTableWidgetItem* item = stages()->item(row, column);
        return item ? item->text() : QString();
    }
};

CascadeChoice ChoiceOf(Approximation approximation, int order) {
    CascadeChoice choice;
    choice.approximation = approximation;
    choice.order = order;
    return choice;
}

// The curve of the response plot named name, or null.
const XyCurve* CurveNamed(const kit::PlotView* plot, const std::string& name) {
    for (const XyCurve& curve : plot->model().curves) {
        if (curve.name == name)
            return &curve;
    }
    return nullptr;
}

} // namespace

class TestCascadeWindow : public QObject {
    Q_OBJECT

private slots:
    void init() { PinPointLocale(); }

    // The entry of the design area's menu takes ft and R of the design and the amplifier of the
    // verification; by the mouse on the frame, and from the keyboard in a design field.
    void opensFromTheDesignArea_data() {
        QTest::addColumn<int>("key"); // 0: the right button on the frame
        QTest::addColumn<int>("modifiers");
        QTest::newRow("right button") << 0 << 0;
        QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void opensFromTheDesignArea() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Form1Fixture f;
        f.setText("Text2", "2500");
        f.setText("Text4", "4.7");
        f.setText("Text11", "100000");
        f.setText("Text12", "10");
        f.form->show();
        QVERIFY(QTest::qWaitForWindowActive(f.form));
        QString menuName;
        // The menu's first entry, chosen with the keyboard.
        QTimer::singleShot(0, [&menuName] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup)
                return;
            menuName = popup->objectName();
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        });
        if (key == 0) {
            const QWidget* shape = f.control<QWidget>("Shape2");
            const QPoint at = shape->geometry().topLeft() + QPoint(4, 4);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.form->mapToGlobal(at));
            QApplication::sendEvent(f.form, &event);
        } else {
            f.box("Text2")->setFocus();
            QTest::keyClick(f.box("Text2"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
        QTRY_VERIFY(f.form->cascadeWindow() != nullptr);
        QCOMPARE(menuName, QStringLiteral("DesignMenu"));
        const CascadeWindow* window = f.form->cascadeWindow();
        QCOMPARE(window->choice().ftHz, 2500.0);
        QCOMPARE(window->choice().rKohm, 4.7);
        QCOMPARE(window->amplifier(), (CascadeAmplifier{100000, 10e6}));
        QCOMPARE(window->windowTitle(), QStringLiteral("Filtro di ordine superiore"));
        QVERIFY(f.messages.empty());
    }

    // The design menu holds the design entries first, then the design files'.
    void designMenuEntries() {
        Form1Fixture f;
        const std::unique_ptr<QMenu> menu = f.form->makeDesignMenu();
        QCOMPARE(menu->actions().first()->objectName(), QStringLiteral("HigherOrderDesign"));
        QCOMPARE(menu->actions().first()->text(),
                 QString::fromUtf8("Progetta un filtro di ordine superiore…"));
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("OpenProject")) ||
                menu->actions().contains(f.form->findChild<QAction*>("OpenProject")));
    }

    // Tab walks the fields in the order of the form, then the commands beside them.
    void tabOrderFollowsTheForm() {
        WindowFixture w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        const QStringList expected{"Approximation", "Order",    "Ripple", "Ft",      "R",
                                   "Avo",           "Fc",       "Series", "Compute", "Stages",
                                   "StageUp",       "StageDown"};
        w.control<QWidget>("Approximation")->setFocus();
        QStringList walked;
        // The ripple, disabled but for Chebyshev, is passed over.
        QStringList enabled = expected;
        enabled.removeOne("Ripple");
        for (qsizetype i = 0; i < enabled.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            walked << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(walked, enabled);
    }

    // The main window checks its fields before it opens the window, with its own messages.
    void mainWindowRefuses_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("ft empty") << "Text2"
                                  << "" << QString::fromStdString(messages::kFt.empty);
        QTest::newRow("R not a number") << "Text4"
                                        << "dieci" << QString::fromStdString(messages::kR.invalid);
        QTest::newRow("Avo zero") << "Text11"
                                  << "0" << QString::fromStdString(messages::kZeroAvo);
    }
    void mainWindowRefuses() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Form1Fixture f;
        f.setText(field, text);
        f.form->openHigherOrderDesign();
        QVERIFY(f.form->cascadeWindow() == nullptr);
        QCOMPARE(f.messages.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(f.messages.front()), message);
    }

    // A field the window cannot read is refused with one message that names it, and the
    // window keeps the filter it showed.
    void windowRefuses_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("ft invalid") << "Ft"
                                    << "1k" << QString::fromStdString(messages::kFt.invalid);
        QTest::newRow("R empty") << "R"
                                 << "" << QString::fromStdString(messages::kR.empty);
        QTest::newRow("fc zero") << "Fc"
                                 << "0" << QString::fromStdString(messages::kZeroFc);
        QTest::newRow("ripple out of range")
            << "Ripple"
            << "5"
            << QStringLiteral(
                   "Errore di inserimento dati per il ripple in dB: scrivi un numero da 0.01 a 3");
    }
    void windowRefuses() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        WindowFixture w(ChoiceOf(Approximation::Chebyshev, 5));
        const CascadeChoice before = w.window->choice();
        QLineEdit* box = w.control<QLineEdit>(field.toLatin1().constData());
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(w.messages, QStringList{message});
        QCOMPARE(w.window->choice(), before);
    }

    // One row for each element of the chain: the first-order section first for an odd
    // order, the stages by ascending Q; the cut-off's meaning beside ft.
    void stagesFollowOrderAndType_data() {
        QTest::addColumn<Approximation>("approximation");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("firstRow");
        QTest::addColumn<QString>("cutoffNote");
        QTest::newRow("Butterworth 4")
            << Approximation::Butterworth << 4 << 2 << "Stadio 1" << QString::fromUtf8("ft: −3 dB");
        QTest::newRow("Bessel 7") << Approximation::Bessel << 7 << 4 << "Sezione del primo ordine"
                                  << QString::fromUtf8("ft: −3 dB");
        QTest::newRow("Chebyshev 10") << Approximation::Chebyshev << 10 << 5 << "Stadio 1"
                                      << "ft: bordo della banda di ondulazione";
        QTest::newRow("Linkwitz-Riley 5 steps to 6")
            << Approximation::LinkwitzRiley << 5 << 3 << "Stadio 1"
            << QString::fromUtf8("ft: −6.02 dB");
    }
    void stagesFollowOrderAndType() {
        QFETCH(Approximation, approximation);
        QFETCH(int, order);
        QFETCH(int, rows);
        QFETCH(QString, firstRow);
        QFETCH(QString, cutoffNote);
        WindowFixture w(ChoiceOf(Approximation::Bessel, 3));
        QSignalSpy changed(w.window.data(), &CascadeWindow::choiceChanged);
        w.control<QSpinBox>("Order")->setValue(order);
        w.control<QComboBox>("Approximation")->setCurrentIndex(static_cast<int>(approximation));
        QVERIFY(w.messages.isEmpty());
        QVERIFY(changed.count() >= 1);
        QCOMPARE(w.stages()->rowCount(), rows);
        QCOMPARE(w.cell(0, 0), firstRow);
        QCOMPARE(w.control<QLabel>("CutoffNote")->text(), cutoffNote);
        QCOMPARE(w.control<QLineEdit>("Ripple")->isEnabled(),
                 approximation == Approximation::Chebyshev);
        const CascadeDesign& design = w.window->design();
        QCOMPARE(design.choice.approximation, approximation);
        for (std::size_t k = 1; k < design.stages.size(); ++k)
            QVERIFY(design.stages[k - 1].quality <= design.stages[k].quality);
        // The whole's curve is the core's response of the design.
        const CascadeCircuit circuit = CircuitOfCascade(design, 200000, 3e6, false);
        const XyCurve* exact = CurveNamed(w.window->responsePlot(), "Esatto");
        QVERIFY(exact);
        QCOMPARE(exact->y[400], EvaluateCascade(circuit, std::vector{exact->x[400]}).magnitude[0]);
    }

    // A stage moved along the chain: the table, the stage order of the filter and the outputs
    // of the elements follow; the first-order section stays first.
    void reordersStages_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("button") << false;
        QTest::newRow("mnemonic") << true;
    }
    void reordersStages() {
        QFETCH(bool, byKeyboard);
        WindowFixture w(ChoiceOf(Approximation::Butterworth, 7));
        w.window->show();
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        w.control<QCheckBox>("ShowOutputs")->setChecked(true);
        const QString lowest = w.cell(1, 1);
        const std::vector<double> firstOutput = CurveNamed(w.window->responsePlot(), "Stadio 1")->y;
        w.stages()->selectRow(1);
        if (byKeyboard)
            QTest::keyClick(w.stages(), Qt::Key_G, Qt::AltModifier);
        else
            QTest::mouseClick(w.control<QPushButton>("StageDown"), Qt::LeftButton);
        // A mnemonic clicks its button a moment later.
        QTRY_COMPARE(w.window->choice().stageOrder, (std::vector<int>{1, 0, 2}));
        QCOMPARE(w.cell(2, 1), lowest);
        QCOMPARE(w.stages()->currentRow(), 2);
        QVERIFY(CurveNamed(w.window->responsePlot(), "Stadio 1")->y != firstOutput);
        // The section cannot move, and neither can the last stage further down.
        QVERIFY(!w.window->moveStage(0, 1));
        QVERIFY(!w.window->moveStage(3, 1));
        // Back up: the ascending order again, kept as no order at all.
        QTest::mouseClick(w.control<QPushButton>("StageUp"), Qt::LeftButton);
        QCOMPARE(w.window->choice().stageOrder, std::vector<int>());
        QCOMPARE(w.cell(1, 1), lowest);
        // A change of the order resets the stage order; one of the series keeps it.
        w.window->moveStage(1, 1);
        w.control<QComboBox>("Series")->setCurrentIndex(2);
        QCOMPARE(w.window->choice().stageOrder, (std::vector<int>{1, 0, 2}));
        w.control<QSpinBox>("Order")->setValue(8);
        QCOMPARE(w.window->choice().stageOrder, std::vector<int>());
    }

    // The series gives the nearest values of the table and the dashed curve beside the exact one.
    void seriesValues_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<ESeries>("series");
        QTest::addColumn<QString>("curve");
        QTest::newRow("E12") << 0 << ESeries::E12 << "Serie E12";
        QTest::newRow("E96") << 2 << ESeries::E96 << "Serie E96";
    }
    void seriesValues() {
        QFETCH(int, index);
        QFETCH(ESeries, series);
        QFETCH(QString, curve);
        WindowFixture w(ChoiceOf(Approximation::Bessel, 6));
        w.control<QComboBox>("Series")->setCurrentIndex(index);
        QCOMPARE(w.window->choice().series, series);
        const CascadeStage& stage = w.window->design().stages.front();
        QCOMPARE(NearestStandardValue(stage.C1, series)->value, stage.C1Series->value);
        QVERIFY(!w.cell(0, 5).isEmpty() && w.cell(0, 5) != QStringLiteral("n.d."));
        const XyCurve* rounded = CurveNamed(w.window->responsePlot(), curve.toStdString());
        QVERIFY(rounded && rounded->dashed);
        const CascadeCircuit circuit = CircuitOfCascade(w.window->design(), 200000, 3e6, true);
        QCOMPARE(rounded->y[100],
                 EvaluateCascade(circuit, std::vector{rounded->x[100]}).magnitude[0]);
    }

    // Each export writes what the core makes of the design, whole, where the dialog says.
    void exports_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("netlist") << "ExportNetlist"
                                 << "Esporta netlist|filtro_ordine_superiore.cir";
        QTest::newRow("stages") << "ExportStages"
                                << "Esporta tabella degli stadi|stadi.csv";
        QTest::newRow("bill of materials")
            << "ExportBom"
            << "Esporta distinta dei materiali|distinta_materiali.csv";
    }
    void exports() {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        WindowFixture w(ChoiceOf(Approximation::Chebyshev, 5));
        w.answer = w.folder.filePath(QStringLiteral("out"));
        QTest::mouseClick(w.control<QPushButton>(button.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(w.dialogs, QStringList{dialog});
        const CascadeDesign& design = w.window->design();
        const std::string expected =
            button == "ExportNetlist"
                ? CascadeNetlist(CircuitOfCascade(design, 200000, 3e6, false), 1, 1e6, 100)
            : button == "ExportStages" ? CascadeStagesCsv(design)
                                       : CascadeBomCsv(design, 1, 5);
        QCOMPARE(Contents(w.answer), QByteArray::fromStdString(expected));
        // A cancelled dialog writes nothing; an unwritable place is said.
        w.answer.clear();
        QTest::mouseClick(w.control<QPushButton>(button.toLatin1().constData()), Qt::LeftButton);
        QVERIFY(w.messages.isEmpty());
        w.answer = w.folder.filePath(QStringLiteral("missing/out"));
        QTest::mouseClick(w.control<QPushButton>(button.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(w.messages.size(), 1);
    }

    // The tolerance analysis runs on the worker and shows its figures and envelope; "Annulla"
    // leaves nothing behind.
    void toleranceAnalysis_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("to the end") << false;
        QTest::newRow("cancelled") << true;
    }
    void toleranceAnalysis() {
        QFETCH(bool, cancel);
        WindowFixture w(ChoiceOf(Approximation::Butterworth, 10));
        QSignalSpy finished(w.window.data(), &CascadeWindow::toleranceFinished);
        QTest::mouseClick(w.control<QPushButton>("ToleranceAnalysis"), Qt::LeftButton);
        QVERIFY(w.window->toleranceRunning());
        if (cancel)
            w.window->cancelTolerance();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
        QCOMPARE(finished.at(0).at(0).toBool(), !cancel);
        QCOMPARE(w.window->tolerance().has_value(), !cancel);
        const auto* figures = w.control<QTableWidget>("ToleranceFigures");
        QCOMPARE(figures->item(0, 0) != nullptr, !cancel);
        QCOMPARE(w.window->responsePlot()->model().bands.size(), std::size_t(cancel ? 0 : 1));
        QVERIFY(w.control<QPushButton>("ToleranceAnalysis")->isEnabled());
    }

    // A design with a cascade is saved as version 2 and comes back with its window as saved;
    // a design without one stays version 1, and opening it closes the cascade's window.
    void designFileKeepsTheCascade() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("filtro.skf"));
        CascadeChoice saved;
        {
            Form1Fixture f;
            f.form->openHigherOrderDesign();
            CascadeWindow* window = f.form->cascadeWindow();
            QVERIFY(window);
            window->findChild<QComboBox*>("Approximation")->setCurrentIndex(1);
            window->findChild<QSpinBox*>("Order")->setValue(7);
            window->findChild<QComboBox*>("Series")->setCurrentIndex(0);
            QVERIFY(window->moveStage(2, 1));
            saved = window->choice();
            f.form->setSaveFileDialog([&path](QWidget*, const SaveDialogRequest&) { return path; });
            f.form->saveProjectAs();
            QVERIFY(!f.form->isDesignModified());
            // A change in the cascade's window is a change of the design.
            window->moveStage(2, -1);
            QVERIFY(f.form->isDesignModified());
        }
        QVERIFY(Contents(path).contains("\"versione\": 2"));
        Form1Fixture reopened;
        QVERIFY(reopened.form->openProject(path));
        QVERIFY(reopened.messages.empty());
        const CascadeWindow* window = reopened.form->cascadeWindow();
        QVERIFY(window);
        QCOMPARE(window->choice(), saved);
        QCOMPARE(window->findChild<QSpinBox*>("Order")->value(), 7);
        QCOMPARE(window->findChild<QComboBox*>("Series")->currentText(), QStringLiteral("E12"));
        QVERIFY(!reopened.form->isDesignModified());
    }

    void designWithoutCascadeAsBefore() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("semplice.skf"));
        Form1Fixture f;
        f.form->setSaveFileDialog([&path](QWidget*, const SaveDialogRequest&) { return path; });
        f.form->saveProjectAs();
        const QByteArray contents = Contents(path);
        QCOMPARE(contents, ProjectJson(f.form->project()));
        QVERIFY(contents.contains("\"versione\": 1"));
        QVERIFY(!contents.contains("ordine_superiore"));
        // With a cascade open, the file of version 1 takes it away.
        f.form->openHigherOrderDesign();
        QPointer<CascadeWindow> window = f.form->cascadeWindow();
        QVERIFY(window);
        QVERIFY(f.form->isDesignModified());
        QVERIFY(f.form->openProject(path));
        QVERIFY(f.form->cascadeWindow() == nullptr);
        QTRY_VERIFY(window.isNull());
        QVERIFY(!f.form->isDesignModified());
        QVERIFY(!f.form->project().cascade);
    }
};

QTEST_MAIN(TestCascadeWindow)
#include "tst_cascade_window.moc"
