// SPDX-License-Identifier: MIT
// skfilter tempo: the figures and the curves of the window "Risposta nel tempo" on the command
// line, run as the built program with no display and an Italian locale it must not follow.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "core/time_report.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/pinned_locale.h"
#include "tests/support/program_run.h"
#include "ui/analyses/time_window.h"

namespace {

using Run = ProgramRun;

// Puts the subcommand in front, so the tests pass only its options. Relative file names among the
// arguments end up in the folder: asTheWindow passes "gradino.csv" and reads it back from there.
Run RunProgram(const QStringList& arguments, const QString& folder) {
    return RunWithoutDisplay(QStringList{QStringLiteral("tempo")} + arguments, folder);
}

// A file that can't be opened gives an empty array, so a CSV that was never written shows up as a
// difference in the comparison. Opened without text mode, so line endings count too.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// C1, C2 in nF and R in kohm as typed; Avo 200000, fc 3 MHz, N 1000 as the window starts.
struct Texts {
    // Kept as text, not numbers, so that the window and the program each parse the very same
    // characters. The one r serves for both resistors.
    QString c1, c2, r;
};

// Avo, fc and N are left out: the program's defaults have to equal the values the window starts
// with, or asTheWindow fails.
QStringList Options(const Texts& texts) {
    return {"--c1", texts.c1, "--c2", texts.c2, "--r1", texts.r, "--r2", texts.r};
}

// The window the verification area opens for the same texts.
std::unique_ptr<TimeWindow> WindowOf(const Texts& texts) {
    // The fixture ends with this function while the caller goes on reading the window, so the
    // window has to outlive the main form. The caller owns it; a null result is caught by the
    // caller's QVERIFY.
    Form1Fixture f;
    f.setText(QStringLiteral("Text6"), texts.c1);
    f.setText(QStringLiteral("Text13"), texts.c2);
    f.setText(QStringLiteral("Text7"), texts.r);
    f.setText(QStringLiteral("Text8"), texts.r);
    return std::unique_ptr<TimeWindow>(f.form->openTimeResponse());
}

} // namespace

// Lets Texts be the type of a test data column. The macro specialises a Qt template, so it stands
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Texts)

class TestTimeCommand : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each data row, not once per test function; the texts typed into the
    // window use a decimal point.
    void init() { PinPointLocale(); }

    void asTheWindow_data() {
        QTest::addColumn<Texts>("texts");
        QTest::addColumn<bool>("overshoot");
        // With equal resistors zeta is about sqrt(C2 / C1): here sqrt(11.254 / 22.508) = 0.71,
        // below 1, so the step overshoots; in the next row sqrt(63.662 / 3.9789) = 4.0, so it
        // doesn't.
        QTest::addRow("example") << Texts{"225.08E-01", "112.54E-01", "10"} << true;
        QTest::addRow("zeta 4: no overshoot, no peak") << Texts{"3.9789", "63.662", "10"} << false;
    }
    // Every figure as the window has it, bit for bit; null where it has none; the curves as
    // the window exports them.
    void asTheWindow() {
        QFETCH(Texts, texts);
        QFETCH(bool, overshoot);
        const std::unique_ptr<TimeWindow> window = WindowOf(texts);
        QVERIFY(window);
        const TimeFigures& figures = window->figures();
        QTemporaryDir folder;
        const Run run = RunProgram(Options(texts) + QStringList{"--json", "--csv", "gradino.csv",
                                                                "--csv-ritardo", "ritardo.csv"},
                                   folder.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        // Output that isn't valid JSON becomes an empty object and fails at the size check, which
        // also catches a key added without a line in the table below.
        const QJsonObject json = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(json.size(), 16); // the fifteen figures and their units
        const std::pair<const char*, double> expected[] = {
            {"f0", figures.naturalHz},
            {"zeta", figures.damping},
            {"q", figures.quality},
            {"guadagno_dc", figures.dcGain},
            {"ft", figures.cutoffHz},
            {"picco_f", figures.peakHz},
            {"picco_db", figures.peakDb},
            {"valore_finale", figures.finalValue},
            {"sovraelongazione", figures.overshootPercent},
            {"t_picco", figures.peakSeconds},
            {"t_salita", figures.riseSeconds},
            {"t_assestamento_2", figures.settling2Seconds},
            {"t_assestamento_1", figures.settling1Seconds},
            {"ritardo_dc", figures.delayAtDcSeconds},
            {"fc_minima", figures.neededFcHz},
        };
        for (const auto& [key, value] : expected) {
            const QJsonValue read = json.value(QLatin1String(key));
            // NaN needs its own branch: it equals nothing, itself included, and JSON has no such
            // number. A missing key reads as undefined, not null, so it fails here.
            if (std::isnan(value))
                QVERIFY2(read.isNull(), key);
            else
                QVERIFY2(read.toDouble() == value, key);
        }
        // Checked against the row and not the window: an error shared by both would pass the loop
        // above.
        QCOMPARE(json.value(QLatin1String("t_picco")).isNull(), !overshoot);
        QCOMPARE(Contents(folder.filePath(QStringLiteral("gradino.csv"))),
                 QByteArray::fromStdString(StepCsv(window->stepSamples())));
        QCOMPARE(Contents(folder.filePath(QStringLiteral("ritardo.csv"))),
                 QByteArray::fromStdString(DelayCsv(window->delaySamples())));
    }

    void plainText() {
        QTemporaryDir folder;
        const Run run = RunProgram(Options({"3.9789", "63.662", "10"}), folder.path());
        QCOMPARE(run.exitCode, 0);
        const QString out = QString::fromUtf8(run.out);
        QVERIFY2(out.startsWith(QStringLiteral(
                     "Frequenza naturale f0 = 999.997 Hz\nSmorzamento \u03B6 = 3.99999\n")),
                 run.out);
        // The newlines at both ends pin the whole line. Without overshoot the peak has no time,
        // but the overshoot itself is still a figure, 0.
        QVERIFY(out.contains(QStringLiteral("\nTempo del picco = n.d.\n")));
        QVERIFY(out.contains(QStringLiteral("\nSovraelongazione = 0 %\n")));
        QCOMPARE(out.count(QLatin1Char('\n')), 15);
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addRow("C1 missing") << QStringList{"--c2", "1", "--r1", "1", "--r2", "1"} << 1
                                    << "skfilter tempo: Hai dimenticato di scrivere il valore di "
                                       "C1 in nF\n";
        QTest::addRow("Avo zero") << (Options({"1", "1", "1"}) + QStringList{"--avo", "0"}) << 1
                                  << QString::fromUtf8(
                                         "skfilter tempo: Avo non può essere zero!\n");
        QTest::addRow("CSV into a missing folder")
            << (Options({"1", "1", "1"}) + QStringList{"--csv", "manca/gradino.csv"}) << 1
            << QString::fromUtf8("skfilter tempo: Il file «manca/gradino.csv» non è stato "
                                 "scritto: la cartella non esiste.\n");
        // Exit code 2 is for a command line that can't be understood, 1 for values or files that
        // can't be used. Only the start of the message is compared, so the rest of this one is
        // left open.
        QTest::addRow("unknown option") << QStringList{"--pippo"} << 2 << "skfilter tempo: ";
    }
    void refusals() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const Run run = RunProgram(arguments, folder.path());
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
        // Holds for the missing folder too, where the values themselves are valid: no figures may
        // be printed before the CSV is known to be written.
        QCOMPARE(run.out, QByteArray());
    }
};

// The test needs a QApplication of its own because WindowOf builds real widgets in this process.
QTEST_MAIN(TestTimeCommand)
#include "tst_time_command.moc"
