// SPDX-License-Identifier: MIT
// The window "Analisi del rumore": opened from the verification area and from a plot window
// with the amplifier of "Amplificatore operazionale", what it shows against the noise engine,
// the curves switched off, a refused field, and the exports of its context menu.

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "core/noise.h"
#include "core/noise_report.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/pinned_locale.h"
#include "ui/analyses/noise_window.h"
#include "ui/kit/amplifier_choice.h"
#include "ui/kit/analysis_table.h"
#include "ui/kit/plot_view.h"
#include "ui/plots/plot_form.h"
#include "ui/plots/plot_menu.h"
#include "ui/plots/plot_windows.h"

namespace {

const Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
// The same as the verification converts its fields: kohm, nF and MHz times their factors.
const Circuit kVerified{10 * 1000.0, 10 * 1000.0, 22.508 * 1e-9, 11.254 * 1e-9, 200000, 3 * 1e6};

PlotRecord ExampleRecord() {
    PlotRecord record;
    record.circuit = kExample;
    record.SampleCount = 1000;
    record.DecadeCount = 6;
    return record;
}

// A part with every noise figure: en and in with their 1/f corners.
OpAmpModel NoisyAmplifier() {
    OpAmpModel model;
    model.VoltageNoise = 10e-9;
    model.VoltageNoiseCorner = 100;
    model.CurrentNoise = 1e-12;
    model.CurrentNoiseCorner = 50;
    return model;
}

std::vector<NoiseWindow*> OpenWindows() {
    std::vector<NoiseWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<NoiseWindow*>(widget)) {
            windows.push_back(window);
        }
    }
    return windows;
}

bool WaitForResult(NoiseWindow& window) {
    if (!window.running()) {
        return window.result() != nullptr;
    }
    QSignalSpy finished(&window, &NoiseWindow::analysisFinished);
    return finished.wait(30000) && finished.first().first().toBool();
}

void FillVerificationFields(Form1Fixture& main) {
    const std::pair<const char*, const char*> texts[] = {
        {"Text6", "22.508"}, {"Text7", "10"},      {"Text8", "10"},   {"Text11", "200000"},
        {"Text12", "3"},     {"Text13", "11.254"}, {"Text15", "1000"}};
    for (const auto& [name, text] : texts) {
        main.setText(name, text);
    }
}

// A window of its own with its messages and save dialog answered by the test.
struct WindowFixture {
    std::unique_ptr<NoiseWindow> window;
    QStringList messages;
    QString nextPath;

    explicit WindowFixture(const OpAmpModel& model = NoisyAmplifier()) {
        window = std::make_unique<NoiseWindow>(ExampleRecord(), model);
        window->setMessageFunction(
            [this](const std::string& text) { messages << QString::fromStdString(text); });
        window->setSaveFileDialog([this](QWidget*, const SaveDialogRequest&) { return nextPath; });
        window->resize(1150, 640);
        window->show();
    }
    template <typename T> T* control(const char* name) const {
        auto* found = window->findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no control %s", name);
        }
        return found;
    }
    bool run() const { return window->calculate() && WaitForResult(*window); }
};

QStringList CurveNames(const kit::PlotView& plot) {
    QStringList names;
    for (const XyCurve& curve : plot.model().curves) {
        names << QString::fromStdString(curve.name);
    }
    return names;
}

} // namespace

class TestNoiseWindow : public QObject {
    Q_OBJECT

private slots:
    void init() {
        PinPointLocale();
        kit::RunAmplifier() = {};
    }
    void cleanup() {
        for (NoiseWindow* window : OpenWindows()) {
            delete window;
        }
        kit::RunAmplifier() = {};
    }

    // From the verification area: its circuit over six decades, with the run's amplifier, and
    // at once the default band's results, as the engine gives them.
    void opensFromTheVerificationArea() {
        Form1Fixture main;
        FillVerificationFields(main);
        kit::RunAmplifier().model = NoisyAmplifier();
        const std::unique_ptr<QMenu> menu = main.form->makeVerificationMenu();
        QAction* entry = menu->findChild<QAction*>("NoiseAnalysis");
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Analisi del rumore\u2026"));
        entry->trigger();
        QVERIFY(main.messages.empty());
        const std::vector<NoiseWindow*> windows = OpenWindows();
        QCOMPARE(windows.size(), std::size_t{1});
        NoiseWindow& window = *windows.front();
        QCOMPARE(window.windowTitle(), QStringLiteral("Analisi del rumore"));
        QCOMPARE(window.record().circuit, kVerified);
        QCOMPARE(window.model(), NoisyAmplifier());
        QVERIFY(WaitForResult(window));
        const NoiseSettings band = DefaultNoiseSettings(kVerified);
        const NoiseResult expected = AnalyseNoise(kVerified, NoisyAmplifier(), band);
        QVERIFY(window.result()->Settings.ToHz == band.ToHz); // the default, every digit
        QCOMPARE(window.result()->Rms.Total, expected.Rms.Total);
        QCOMPARE(window.result()->InputReferred, expected.InputReferred);
        // The table: a row per source, the rms in volts with its prefix, the share in per cent.
        auto* table = window.findChild<QTableWidget*>("NoiseTable");
        QCOMPARE(table->rowCount(), static_cast<int>(NoiseSourceRows().size()));
        QVERIFY(table->item(4, 0)->text().endsWith(QStringLiteral("V")));
        QCOMPARE(table->item(4, 1)->text(), QStringLiteral("100"));
        QCOMPARE(window.findChild<QLineEdit*>("Temperature")->text(), QStringLiteral("25"));
        QVERIFY(window.findChild<QLabel*>("BandNote")->text().contains("non \u00E8 filtrato"));
    }

    // From a plot window: the circuit and range of its plot.
    void opensFromAPlotWindow() {
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        Form1 main(state, sweeps, &windows);
        std::vector<std::string> messages;
        main.setMessageFunction([&messages](const std::string& text) { messages.push_back(text); });
        for (const auto& [name, text] :
             {std::pair{"Text6", "22.508"}, std::pair{"Text7", "10"}, std::pair{"Text8", "10"},
              std::pair{"Text13", "11.254"}, std::pair{"Text15", "500"}}) {
            main.findChild<QLineEdit*>(QString::fromLatin1(name))
                ->setText(QString::fromLatin1(text));
        }
        main.findChild<QRadioButton*>("Option3")->setChecked(true);
        QTest::mouseClick(main.findChild<QPushButton*>("Command5"), Qt::LeftButton);
        QVERIFY(messages.empty());
        PlotForm& plot = windows.form(3);
        const std::unique_ptr<QMenu> menu = MakePlotMenu(plot.menuContext());
        QAction* open = menu->findChild<QAction*>("NoiseAnalysis");
        QVERIFY(open && open->isEnabled());
        QVERIFY(!menu->findChild<QAction*>("OpAmpWindow"));
        open->trigger();
        const std::vector<NoiseWindow*> opened = OpenWindows();
        QCOMPARE(opened.size(), std::size_t{1});
        QCOMPARE(opened.front()->record(), *plot.menuContext().plot);
        QCOMPARE(opened.front()->model(), OpAmpModel{});
        QVERIFY(WaitForResult(*opened.front()));
        // The densities reach over the plot's three decades.
        QCOMPARE(opened.front()->densities().front().FrequencyHz, 1.0);
        QVERIFY(opened.front()->densities().back().FrequencyHz >= 1000);
    }

    // Without the amplifier's noise figures there is no en or in curve, and their boxes are
    // off; the others switch their curves.
    void curvesSwitchAndMissingSourcesHaveNone_data() {
        QTest::addColumn<bool>("noisy");
        QTest::addColumn<QStringList>("curves");
        QTest::newRow("resistors alone") << false << QStringList{"R1", "R2", "totale"};
        QTest::newRow("every source") << true << QStringList{"R1", "R2", "en", "in", "totale"};
    }
    void curvesSwitchAndMissingSourcesHaveNone() {
        QFETCH(bool, noisy);
        QFETCH(QStringList, curves);
        WindowFixture f(noisy ? NoisyAmplifier() : OpAmpModel{});
        QVERIFY(f.run());
        QCOMPARE(CurveNames(*f.window->plot()), curves);
        QCOMPARE(f.control<QCheckBox>("ShowEn")->isEnabled(), noisy);
        QCOMPARE(f.window->result()->Rms.VoltageNoise > 0, noisy);
        f.control<QCheckBox>("ShowTotal")->setChecked(false);
        f.control<QCheckBox>("ShowR1")->setChecked(false);
        curves.removeAll("totale");
        curves.removeAll("R1");
        QCOMPARE(CurveNames(*f.window->plot()), curves);
        QCOMPARE(f.messages, QStringList());
    }

    // A bad field is named in one message and nothing runs: the results stay those before.
    void refusedFieldRunsNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("from not a number") << "FromHz"
                                           << "uno"
                                           << "Inizio della banda";
        QTest::newRow("negative from") << "FromHz"
                                       << "-1"
                                       << "Inizio della banda";
        QTest::newRow("comma decimals") << "ToHz"
                                        << "0,5"
                                        << "Fine della banda";
        QTest::newRow("to equal to from") << "ToHz"
                                          << "1"
                                          << "Fine della banda";
        QTest::newRow("below absolute zero") << "Temperature"
                                             << "-300"
                                             << "Temperatura";
        QTest::newRow("temperature empty") << "Temperature"
                                           << ""
                                           << "Temperatura";
    }
    void refusedFieldRunsNothing() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, named);
        WindowFixture f;
        QVERIFY(f.run());
        const NoiseResult before = *f.window->result();
        f.control<QLineEdit>(field.toLatin1().constData())->setText(text);
        QTest::keyClick(f.control<QLineEdit>(field.toLatin1().constData()), Qt::Key_Return);
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(f.messages[0].contains(named), qPrintable(f.messages[0]));
        QVERIFY(!f.window->running());
        QCOMPARE(f.window->result()->Rms.Total, before.Rms.Total);
    }

    // A band of the user's: the rms over it alone, and a higher temperature gives the resistors
    // more noise; an empty end of the band is the default's.
    void bandAndTemperatureOfTheFields() {
        WindowFixture f;
        f.control<QLineEdit>("FromHz")->setText("0");
        f.control<QLineEdit>("ToHz")->setText("2.5e4");
        f.control<QLineEdit>("Temperature")->setText("85");
        QVERIFY(f.run());
        const NoiseSettings settings{85, 0, 2.5e4};
        const NoiseResult expected = AnalyseNoise(kExample, NoisyAmplifier(), settings);
        QCOMPARE(f.window->result()->Rms.R1, expected.Rms.R1);
        QCOMPARE(f.window->result()->Rms.Total, expected.Rms.Total);
        QVERIFY(expected.Rms.R1 > AnalyseNoise(kExample, NoisyAmplifier(), {25, 0, 2.5e4}).Rms.R1);
        f.control<QLineEdit>("FromHz")->setText("");
        QVERIFY(f.run());
        QCOMPARE(f.window->result()->Settings.FromHz, DefaultNoiseSettings(kExample).FromHz);
        QCOMPARE(f.messages, QStringList());
    }

    // In a comma locale the fields still show and read a point, as every field of the program;
    // the results follow the locale.
    void fieldsReadAPointInACommaLocale() {
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        WindowFixture f;
        QVERIFY(f.run());
        QCOMPARE(f.control<QLineEdit>("ToHz")->text(),
                 QString::number(DefaultNoiseSettings(kExample).ToHz, 'g', 6));
        QVERIFY(f.control<QLineEdit>("ToHz")->text().contains('.'));
        QVERIFY(f.window->result()->Settings.ToHz == DefaultNoiseSettings(kExample).ToHz);
        QVERIFY(f.control<QLabel>("InputReferred")->text().contains(','));
        QCOMPARE(f.messages, QStringList());
    }

    // The context menu: the picture as PNG and SVG, the densities as CSV, each file whole.
    void exportsWriteWholeFiles_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("file");
        QTest::newRow("PNG") << "SaveImage"
                             << "rumore.png";
        QTest::newRow("SVG") << "SaveImage"
                             << "rumore.svg";
        QTest::newRow("CSV") << "ExportData"
                             << "rumore.csv";
    }
    void exportsWriteWholeFiles() {
        QFETCH(QString, entry);
        QFETCH(QString, file);
        WindowFixture f;
        QVERIFY(f.run());
        QTemporaryDir folder;
        f.nextPath = folder.filePath(file);
        const std::unique_ptr<QMenu> menu = f.window->plot()->makeMenu();
        QCOMPARE(menu->objectName(), QStringLiteral("NoiseMenu"));
        menu->findChild<QAction*>(entry)->trigger();
        QCOMPARE(f.messages, QStringList());
        QFile written(f.nextPath);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray contents = written.readAll();
        if (file.endsWith(".png")) {
            QImage image;
            QVERIFY(image.loadFromData(contents, "PNG"));
            QCOMPARE(image.size(),
                     f.window->plot()->size() * f.window->plot()->devicePixelRatioF());
        } else if (file.endsWith(".svg")) {
            QVERIFY(contents.contains("<text"));
            QVERIFY(contents.contains("Hz"));
        } else {
            QCOMPARE(contents, QByteArray::fromStdString(NoiseDensityCsv(f.window->densities())));
            QCOMPARE(contents.count('\n'), 1 + static_cast<int>(f.window->densities().size()));
        }
    }

    // A circuit without figures gets the message and no window.
    void circuitWithoutFiguresOpensNothing() {
        PlotRecord record = ExampleRecord();
        record.circuit.C2 = 0;
        QStringList messages;
        QVERIFY(!OpenNoiseWindow(record, {}, [&messages](const std::string& text) {
            messages << QString::fromStdString(text);
        }));
        QCOMPARE(messages, QStringList{QString::fromUtf8(kNoiseNeedsPositiveValues)});
        QVERIFY(OpenWindows().empty());
    }
};

QTEST_MAIN(TestNoiseWindow)
#include "tst_noise_window.moc"
