// SPDX-License-Identifier: MIT
// skfilter bode: the Bode diagram's CSV on the command line, run as the built program with no
// display and an Italian locale it must not follow, against the engine the window calls.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include "core/bode.h"
#include "core/bode_report.h"
#include "core/window_commands.h"
#include "tests/support/program_run.h"

namespace {

// A file that cannot be opened reads as empty, so a missing output shows up as a failed comparison
// in the caller.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// These are the same texts as in ExampleCircuit; change both together, or the program and the
// engine work on different circuits.
const QStringList kExampleOptions{"--c1", "22.508", "--c2", "11.254", "--r1", "10", "--r2", "10"};

// The circuit that the verification reads from the example's texts (Avo and fc as the window
// starts).
Circuit ExampleCircuit() {
    AnalysisState state;
    // The command is given no option for the remaining values, so they have to equal the ones it
    // falls back on.
    const VerificationFields fields{"22.508", "10", "10", "200000", "3", "11.254", "1000", "1000"};
    // The texts go through the verification's own reader because the CSV is compared byte by byte:
    // a circuit typed in as 22.508e-9 could differ in the last bit from one converted from
    // "22.508". Messages are dropped.
    ReadVerificationInputs(state, fields, false, [](const std::string&) {});
    return CircuitOf(state);
}

} // namespace

// Needed for BodeGrid to be a column type and to be fetched; it has to stand outside any namespace
// and before the first use.
Q_DECLARE_METATYPE(BodeGrid)

class TestBodeCommand : public QObject {
    Q_OBJECT

private slots:
    void csvOfTheEngine_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<BodeGrid>("grid");
        QTest::addColumn<bool>("toFile");
        // No options at all, so this row pins the command's defaults: 1 Hz to 1 MHz in 1000
        // points.
        QTest::addRow("defaults, standard output")
            << QStringList{} << BodeGrid{1, 1e6, 1000} << false;
        QTest::addRow("whole range, into a file")
            << QStringList{"--da-hz", "1e-3", "--a-hz", "1e9", "--n", "250"}
            << BodeGrid{1e-3, 1e9, 250} << true;
        // Two is the smallest number of points accepted; refusals has the row for one.
        QTest::addRow("two points within a decade")
            << QStringList{"--da-hz", "123.5", "--a-hz", "987", "--n", "2"}
            << BodeGrid{123.5, 987, 2} << false;
    }
    // The very bytes of BodeCsv for the same circuit and grid, in the C locale.
    void csvOfTheEngine() {
        QFETCH(QStringList, options);
        QFETCH(BodeGrid, grid);
        QFETCH(bool, toFile);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("bode.csv"));
        QStringList arguments = QStringList{"bode"} + kExampleOptions + options;
        if (toFile)
            arguments << "--out" << path;
        const ProgramRun run = RunWithoutDisplay(arguments);
        // Checked before the exit code, so that a failing run shows its message in the test's log.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        const std::optional<BodeResult> result = AnalyseBode(ExampleCircuit(), grid, false);
        QVERIFY(result);
        const QByteArray expected = QByteArray::fromStdString(BodeCsv(*result));
        QCOMPARE(toFile ? Contents(path) : run.out, expected);
        // With --out the data goes to the file alone.
        if (toFile)
            QCOMPARE(run.out, QByteArray());
        // One line for each point and one more: 250 points give 251 line breaks, 2 points give 3.
        QVERIFY(!expected.contains(" ") && expected.count('\n') == grid.points + 1);
    }

    void pictures_data() {
        QTest::addColumn<QString>("file");
        // The suffix of the file name is all that tells the command which format to write.
        QTest::addRow("PNG") << "bode.png";
        QTest::addRow("SVG") << "bode.svg";
    }
    // The three plots stacked, drawn without a display; nothing on either output.
    void pictures() {
        QFETCH(QString, file);
        QTemporaryDir folder;
        const QString path = folder.filePath(file);
        const ProgramRun run =
            RunWithoutDisplay(QStringList{"bode"} + kExampleOptions + QStringList{"--out", path});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray());
        const QByteArray written = Contents(path);
        if (file.endsWith(QLatin1String(".png"))) {
            QVERIFY(written.startsWith("\x89PNG"));
            // 900 x 960 pixels, big-endian in the header chunk.
            QCOMPARE(written.mid(16, 8), QByteArray::fromHex("00000384000003c0"));
        } else {
            QVERIFY(written.contains("viewBox=\"0 0 900 960\""));
            // The markers' captions too; the example's peak is too small to be marked.
            for (const char* title : {"Modulo", "Fase reale", "Ritardo di gruppo", ">ft<", ">f0<"})
                QVERIFY2(written.contains(title), title);
            QVERIFY(!written.contains(">picco<"));
            // Captions are written as text elements, not as outlines, so they can be searched for
            // as above.
            QVERIFY(written.contains("<text"));
        }
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Builds the expected message with the engine's own function, so a change of wording there
        // needs no change here.
        const auto refusal = [](BodeField field, BodeReason reason) {
            return QString::fromStdString(BodeRefusalText({field, reason}));
        };
        // In these rows exit code 1 goes with a value or a file that could not be used, and 2 with
        // a command line that is wrong in itself.
        QTest::addRow("from below 1 mHz") << QStringList{"--da-hz", "0.0001"} << 1
                                          << refusal(BodeField::From, BodeReason::OutOfRange);
        // The comma is refused even under the Italian locale: numbers are read with a decimal
        // point.
        QTest::addRow("from with a comma") << QStringList{"--da-hz", "1,5"} << 1
                                           << refusal(BodeField::From, BodeReason::NotANumber);
        QTest::addRow("to below from") << QStringList{"--da-hz", "100", "--a-hz", "10"} << 1
                                       << refusal(BodeField::To, BodeReason::NotAbove);
        QTest::addRow("one point")
            << QStringList{"--n", "1"} << 1 << refusal(BodeField::Points, BodeReason::OutOfRange);
        // The example already has a --c2; the options of the row come after it, and the later,
        // empty value is the one that counts.
        QTest::addRow("a field the verification refuses")
            << QStringList{"--c2", ""} << 1 << QStringLiteral("C2");
        QTest::addRow("not a CSV file")
            << QStringList{"--out", "bode.txt"} << 2 << QStringLiteral("deve finire in .csv");
        // --da is the beginning of --da-hz, but shortened names are not accepted.
        QTest::addRow("unknown option")
            << QStringList{"--da", "1"} << 2 << QStringLiteral("opzione sconosciuta: --da");
        // The line itself is in order and the failure comes with the file, hence 1 and a message
        // that names the path.
        QTest::addRow("a folder that does not exist")
            << QStringList{"--out", "nessuna/cartella/bode.csv"} << 1
            << QStringLiteral("nessuna/cartella/bode.csv");
    }
    // One message on standard error, nothing on standard output.
    void refusals() {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const ProgramRun run = RunWithoutDisplay(QStringList{"bode"} + kExampleOptions + options);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.startsWith(QStringLiteral("skfilter bode: ")), qPrintable(run.err));
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.out, QByteArray());
    }
};

// The test needs no window system: the drawing is done in the program it starts.
QTEST_GUILESS_MAIN(TestBodeCommand)
#include "tst_bode_command.moc"
