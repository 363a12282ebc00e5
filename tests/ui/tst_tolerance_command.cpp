// SPDX-License-Identifier: MIT
// skfilter tolleranza as the built program with no display: the JSON is the engine's analysis
// of the window's grid, the runs CSV is written, refused values and usage errors end with their
// statuses and a message, and the text names every figure.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sched.h>
#include <sys/types.h>

#include "core/tolerance.h"
#include "core/tolerance_report.h"
#include "plot/tolerance_plot.h"
#include "tests/support/program_run.h"

namespace {

using Run = ProgramRun;

Run RunProgram(const QStringList& arguments) {
    return RunWithoutDisplay(QStringList{"tolleranza"} + arguments);
}

const QStringList kCircuit = {"--c1", "22.508", "--c2", "11.254", "--r1", "10", "--r2", "10"};

} // namespace

class TestToleranceCommand : public QObject {
    Q_OBJECT

private slots:
    void jsonIsTheEnginesAnalysis();
    void runsCsvIsWritten();
    void refusals_data();
    void refusals();
    void textNamesEveryFigure();
    void tooLargeARequestIsRefusedAtOnce();
    void interruptionEndsTheRunAndWritesNothing();
};

void TestToleranceCommand::jsonIsTheEnginesAnalysis() {
    const Run run =
        RunProgram(kCircuit + QStringList{"--da", "2", "--a", "4", "--n", "300", "--tol-avo", "10",
                                          "--distribuzione", "gaussiana", "--prove", "700",
                                          "--seme", "9", "--ft-tol", "3", "--json"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(root.value("prove").toInt(), 700);
    QCOMPARE(root.value("seme").toInt(), 9);

    // The same analysis in the process: the window's custom range 100 Hz to 10 kHz, N 300.
    PlotRecord record;
    record.circuit = {10 * 1000.0, 10 * 1000.0, 22.508 * 1e-9, 11.254 * 1e-9, 200000, 3 * 1e6};
    record.SampleCount = 300;
    record.DecadeCount = 2;
    record.CustomRange = true;
    record.LowDecade = 3;
    record.HighDecade = 5;
    ToleranceSettings settings;
    settings.tolerancePercent[4] = 10;
    settings.distribution = ToleranceDistribution::Gaussian;
    settings.runs = 700;
    settings.seed = 9;
    settings.ftTolerancePercent = 3;
    const std::optional<ToleranceResult> result =
        AnalyseTolerance(record.circuit, settings, ToleranceGridOf(record));
    QVERIFY(result);
    QJsonObject figures = root;
    QVERIFY(figures.contains("unita")); // the command line's units beside the engine's keys
    figures.remove("unita");
    QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(ToleranceJson(*result))).object(),
             figures);
    QCOMPARE(root.value("figure").toObject().value("modulo_max").toObject().value("max").toDouble(),
             result->statistics[3].maximum);
    QCOMPARE(root.value("resa").toObject().value("ic95").toArray().size(), 2);

    // What it was computed from, as given or as the defaults and the nominal circuit make it.
    const QJsonObject given = root.value("impostazioni").toObject();
    const QJsonObject tolerances = given.value("tolleranze").toObject();
    QCOMPARE(tolerances.keys(), (QStringList{"Avo", "C1", "C2", "R1", "R2", "fc"}));
    QCOMPARE(tolerances.value("Avo").toDouble(), 10.0);
    QCOMPARE(tolerances.value("C1").toDouble(), 5.0);
    QCOMPARE(given.value("distribuzione").toString(), QStringLiteral("gaussiana"));
    QCOMPARE(given.value("prove").toInt(), 700);
    QCOMPARE(given.value("seme").toInt(), 9);
    QCOMPARE(given.value("ft_obiettivo").toDouble(), result->nominalFigures.values[2]);
    QCOMPARE(given.value("ft_tol").toDouble(), 3.0);
    QCOMPARE(given.value("zeta_obiettivo").toDouble(), result->nominalFigures.values[1]);
    QCOMPARE(given.value("zeta_tol").toDouble(), 10.0);
    const QJsonObject grid = given.value("griglia").toObject();
    QCOMPARE(grid.value("da_hz").toDouble(), 100.0);
    QCOMPARE(grid.value("a_hz").toDouble(), 10000.0);
    QCOMPARE(grid.value("campioni").toInt(), 301);
}

void TestToleranceCommand::runsCsvIsWritten() {
    QTemporaryDir folder;
    const QString path = folder.filePath("prove.csv");
    const Run run =
        RunProgram(kCircuit + QStringList{"--decadi", "3", "--prove", "40", "--csv-prove", path});
    QCOMPARE(run.exitCode, 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 41);
    QVERIFY(lines[0].startsWith("prova,R1 [ohm],R2 [ohm],C1 [F],C2 [F],Avo,fc [Hz]"));
    QVERIFY(lines[40].startsWith("39,"));
    QVERIFY(!run.out.isEmpty()); // the text goes to standard output all the same

    const Run refused =
        RunProgram(kCircuit + QStringList{"--decadi", "3", "--prove", "5", "--csv-prove",
                                          folder.filePath("missing/prove.csv")});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY(refused.err.contains("missing/prove.csv"));
}

void TestToleranceCommand::refusals_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QStringList grid = {"--decadi", "3"};
    QTest::newRow("tolerance above 30")
        << (kCircuit + grid + QStringList{"--tol-c1", "40"}) << 1 << "--tol-c1";
    QTest::newRow("tolerance not a number")
        << (kCircuit + grid + QStringList{"--tol-r2", "uno"}) << 1 << "--tol-r2";
    QTest::newRow("no runs") << (kCircuit + grid + QStringList{"--prove", "0"}) << 1 << "--prove";
    QTest::newRow("negative seed")
        << (kCircuit + grid + QStringList{"--seme", "-1"}) << 1 << "--seme";
    QTest::newRow("zero target ft")
        << (kCircuit + grid + QStringList{"--ft-obiettivo", "0"}) << 1 << "--ft-obiettivo";
    // A number is its whole text, for these options as for the window's fields.
    QTest::newRow("runs with a blank before")
        << (kCircuit + grid + QStringList{"--prove", " 5"}) << 1 << "--prove: Numero di prove";
    QTest::newRow("N with a blank before, as ever")
        << (kCircuit + grid + QStringList{"--n", " 5"}) << 1 << "numero di campioni N";
    QTest::newRow("tolerance with a blank after")
        << (kCircuit + grid + QStringList{"--tol-c1", "5 "}) << 1 << "--tol-c1: Tolleranza di C1";
    QTest::newRow("seed with a plus")
        << (kCircuit + grid + QStringList{"--seme", "+3"}) << 1 << "--seme: Seme non valido";
    QTest::newRow("yield tolerance with a blank")
        << (kCircuit + grid + QStringList{"--zeta-tol", " 1"}) << 1 << "--zeta-tol";
    QTest::newRow("unknown spread")
        << (kCircuit + grid + QStringList{"--distribuzione", "piatta"}) << 2 << "--distribuzione";
    QTest::newRow("the window's field check: C1 missing")
        << (QStringList{"--c2", "11.254", "--r1", "10", "--r2", "10"} + grid) << 1 << "C1";
    QTest::newRow("negative C2")
        << (QStringList{"--c1", "22.508", "--c2", "-11", "--r1", "10", "--r2", "10"} + grid) << 1
        << "maggiori di zero";
}

void TestToleranceCommand::refusals() {
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, message);
    const Run run = RunProgram(options);
    QCOMPARE(run.exitCode, status);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void TestToleranceCommand::textNamesEveryFigure() {
    const Run run = RunProgram(kCircuit + QStringList{"--decadi", "3", "--prove", "100"});
    QCOMPARE(run.exitCode, 0);
    const QString text = QString::fromUtf8(run.out);
    QVERIFY(text.startsWith("Analisi di tolleranza: 100 prove, seme 1"));
    for (const char* row : {"\nf0 [Hz]", "\n\u03B6", "\nft [Hz]", "\n|Vo/Vi| max", "\nResa: "}) {
        QVERIFY2(text.contains(QString::fromUtf8(row)), row);
    }
    QVERIFY(!text.contains("999,99")); // the C locale, whatever the user's
}

// Runs times the grid's N + 2 frequencies above 2 * 10^9 are refused before any run, with the
// limit in the message; the largest allowed request is not refused.
void TestToleranceCommand::tooLargeARequestIsRefusedAtOnce() {
    const Run run = RunProgram(
        kCircuit + QStringList{"--decadi", "3", "--n", "1999", "--prove", "1000000", "--json"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains("2001000000 valutazioni"), qPrintable(run.err));
    QVERIFY2(run.err.contains("oltre il limite di 2000000000"), qPrintable(run.err));

    const Run huge =
        RunProgram(kCircuit + QStringList{"--decadi", "6", "--n", "1000000", "--prove", "1000000"});
    QCOMPARE(huge.exitCode, 1);
    QVERIFY2(huge.err.contains("oltre il limite"), qPrintable(huge.err));
}

// Ctrl+C during a long run ends the program with 130 and leaves no file, not even a temporary
// one, and nothing on standard output.
void TestToleranceCommand::interruptionEndsTheRunAndWritesNothing() {
    QTemporaryDir folder;
    QProcess process;
    process.setWorkingDirectory(folder.path());
    // 2 * 10^9 evaluations, the largest request served, on one core: seconds of work on any
    // machine (on all cores of a fast one the run could end before the signal comes).
    process.setChildProcessModifier([] {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0)
            return;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                ::sched_setaffinity(0, sizeof one, &one);
                return;
            }
        }
    });
    process.start(QStringLiteral(SKFILTER_BINARY),
                  QStringList{"tolleranza"} + kCircuit +
                      QStringList{"--decadi", "3", "--n", "1998", "--prove", "1000000",
                                  "--csv-prove", "prove.csv"});
    QVERIFY(process.waitForStarted());
    QTest::qWait(500);
    QCOMPARE(process.state(), QProcess::Running);
    QCOMPARE(::kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 130);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

QTEST_GUILESS_MAIN(TestToleranceCommand)
#include "tst_tolerance_command.moc"
