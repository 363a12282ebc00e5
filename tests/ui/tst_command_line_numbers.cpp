// SPDX-License-Identifier: MIT
// The command line's numbers and outputs for scripts: SI prefixes turned into the fields'
// units, standard output for --out -, six decades without a range, the real phase and the
// units of the JSON.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "core/figure_text.h"
#include "core/time_response.h"
#include "core/transfer_function.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/pinned_locale.h"
#include "tests/support/program_run.h"

namespace {

// The folder the program runs in, where relative names end up.
QString WorkingFolder() {
    // Created on the first call and shared by every run of this test program, then removed at
    // exit. Whatever one run leaves behind is still there for the next, which is what lets a test
    // look here afterwards for a file that should not exist.
    static const QTemporaryDir folder;
    return folder.path();
}

// Every run of the program in these tests goes through here, so they all share the one working
// folder. The result carries the exit code, standard output as raw bytes and standard error as
// text.
ProgramRun RunProgram(const QStringList& arguments) {
    return RunWithoutDisplay(arguments, WorkingFolder());
}

// QVERIFY returns from the function it stands in without a value, so it cannot be used in a helper
// that returns one. Output that is not a JSON object therefore ends the whole test program through
// qFatal, and callers compare the exit code first to get an ordinary failure.
QJsonObject JsonOf(const QByteArray& out) {
    const QJsonDocument document = QJsonDocument::fromJson(out);
    if (!document.isObject())
        qFatal("not a JSON object: %s", out.constData());
    return document.object();
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller has to
// rule out empty data itself.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Capacitors in nF and resistors in kohm, the units a number without a prefix has for these
// options. The --c1 pair has to stay first, because a row below drops it with mid(2) to give its
// own.
const QStringList kPlainCircuit{"--c1", "22", "--c2", "11", "--r1", "10", "--r2", "10"};

} // namespace

// Qt Test calls each slot once per row of the function with the same name plus _data. A failed
// check ends only its row, and the remaining rows still run.
class CommandLineNumbersTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

private slots:
    // Runs once before the other slots; if a check fails here, Qt Test runs none of them. The
    // locale comes first because a later test compares a window's tooltip with text that uses "."
    // for decimals.
    void initTestCase() {
        PinPointLocale();
        QVERIFY(m_folder.isValid());
    }

    // A prefixed number gives the output of the plain number in the option's unit.
    void prefixesGiveThePlainNumbersResults_data() {
        QTest::addColumn<QStringList>("prefixed");
        QTest::addColumn<QStringList>("plain");
        const QStringList verify{"verifica", "--json"};
        // The field is in nF, so 22n and 11nF have to become 22 and 11. The unit's letter after
        // the prefix is optional.
        QTest::newRow("n and nF") << verify + QStringList{"--c1", "22n", "--c2", "11nF",
                                                          "--r1", "10",  "--r2", "10"}
                                  << verify + kPlainCircuit;
        // 0.022 micro is 22 nano and 0.011 micro is 11 nano, so a factor of 1000 is applied to
        // reach nF.
        QTest::newRow("u, greek mu and p")
            << verify +
                   QStringList{"--c1", "0.022u", "--c2", "0.011\u03BCF", "--r1", "10", "--r2", "10"}
            << verify + QStringList{"--c1", "22", "--c2", "11", "--r1", "10", "--r2", "10"};
        QTest::newRow("k, kohm and ohm")
            << verify + QStringList{"--c1", "22", "--c2", "11", "--r1", "10k", "--r2", "10000ohm"}
            << verify + kPlainCircuit;
        // 0.01 mega is 10 kilo. The two resistors use different characters for the unit, the Greek
        // capital omega and the separate ohm sign, and both have to be read.
        QTest::newRow("k and omega, M for R")
            << verify + QStringList{"--c1", "22",          "--c2", "11",
                                    "--r1", "0.01M\u03A9", "--r2", "10k\u2126"}
            << verify + kPlainCircuit;
        // fc is in MHz, so here k divides by 1000: 800k becomes 0.8.
        QTest::newRow("M, MHz, k for fc") << verify + kPlainCircuit + QStringList{"--fc", "800k"}
                                          << verify + kPlainCircuit + QStringList{"--fc", "0.8"};
        // Avo has no unit, so k multiplies by 1000, while MHz leaves the 3 of fc as it is.
        QTest::newRow("MHz and k for Avo")
            << verify + kPlainCircuit + QStringList{"--fc", "3MHz", "--avo", "200k"}
            << verify + kPlainCircuit + QStringList{"--fc", "3", "--avo", "200000"};
        QTest::newRow("kHz and k for N")
            << verify + kPlainCircuit + QStringList{"--f", "1.5kHz", "--n", "2k"}
            << verify + kPlainCircuit + QStringList{"--f", "1500", "--n", "2000"};
        // A small m is milli for a frequency in Hz: 500m is 0.5.
        QTest::newRow("millihertz for f") << verify + kPlainCircuit + QStringList{"--f", "500m"}
                                          << verify + kPlainCircuit + QStringList{"--f", "0.5"};
        // The same k gives different numbers depending on the option: 2k is 2000 for ft, which is
        // in Hz, but 4.7k stays 4.7 for R, which is in kohm.
        QTest::newRow("design: k for ft and R, m for zeta")
            << QStringList{"progetto", "--json", "--zeta", "707m", "--ft", "2k", "--r", "4.7k"}
            << QStringList{"progetto", "--json", "--zeta", "0.707", "--ft", "2000", "--r", "4.7"};
        // Refused by the window's check after the conversion, with the same message.
        QTest::newRow("negative N as the window refuses it")
            << verify + kPlainCircuit + QStringList{"--n", "-2k"}
            << verify + kPlainCircuit + QStringList{"--n", "-2000"};
        QTest::newRow("risposta") << QStringList{"risposta", "--decadi", "2",   "--c1",
                                                 "22n",      "--c2",     "11n", "--r1",
                                                 "10k",      "--r2",     "10k"}
                                  << QStringList{"risposta", "--decadi", "2"} + kPlainCircuit;
        // The plain side gives no --fc, so the row passes only while leaving it out prints the
        // same as 3 MHz.
        QTest::newRow("tempo") << QStringList{"tempo", "--c1", "22n", "--c2", "11n", "--r1",
                                              "10k",   "--r2", "10k", "--fc", "3M"}
                               << QStringList{"tempo"} + kPlainCircuit;
        // Options that fill no field of the window, each in its own unit.
        QTest::newRow("bode: kHz, k for its range and points")
            << QStringList{"bode", "--da-hz", "10", "--a-hz", "100kHz", "--n", "1k"} + kPlainCircuit
            << QStringList{"bode", "--da-hz", "10", "--a-hz", "100000", "--n", "1000"} +
                   kPlainCircuit;
        // These options have units of their own: --ro is in ohm, not kohm, so 1k is 1000; --vos is
        // in mV, so 500uV is 0.5; --ib is in nA, so 65p is 0.065. --densita-a is given twice to
        // check that each occurrence is converted.
        QTest::newRow("rumore: the amplifier's figures and the band")
            << QStringList{"rumore", "--json", "--ro",        "1k",    "--ccm",       "3pF",
                           "--isc",  "25mA",   "--vos",       "500uV", "--ib",        "65p",
                           "--a-hz", "10k",    "--densita-a", "2kHz",  "--densita-a", "500m"} +
                   kPlainCircuit
            << QStringList{"rumore", "--json", "--ro",        "1000", "--ccm",       "3",
                           "--isc",  "25",     "--vos",       "0.5",  "--ib",        "0.065",
                           "--a-hz", "10000",  "--densita-a", "2000", "--densita-a", "0.5"} +
                   kPlainCircuit;
        QTest::newRow("tempo: the step and the swing in V")
            << QStringList{"tempo",           "--json", "--gradino", "500m",
                           "--alimentazione", "15V",    "--swing",   "1500mV"} +
                   kPlainCircuit
            << QStringList{"tempo",           "--json", "--gradino", "0.5",
                           "--alimentazione", "15",     "--swing",   "1.5"} +
                   kPlainCircuit;
        // The two sides are separate runs, so this row also needs the command to print the same
        // results whenever it gets the same arguments.
        QTest::newRow("tolleranza: runs, targets")
            << QStringList{"tolleranza", "--decadi",         "1",   "--n",
                           "100",        "--prove",          "2k",  "--ft-obiettivo",
                           "1kHz",       "--zeta-obiettivo", "707m"} +
                   kPlainCircuit
            << QStringList{"tolleranza", "--decadi",         "1",    "--n",
                           "100",        "--prove",          "2000", "--ft-obiettivo",
                           "1000",       "--zeta-obiettivo", "0.707"} +
                   kPlainCircuit;
    }
    void prefixesGiveThePlainNumbersResults() {
        QFETCH(QStringList, prefixed);
        QFETCH(QStringList, plain);
        const ProgramRun withPrefixes = RunProgram(prefixed);
        const ProgramRun withoutPrefixes = RunProgram(plain);
        // The codes are compared with each other and not with 0, because the row with a negative N
        // expects both sides to be refused.
        QCOMPARE(withPrefixes.exitCode, withoutPrefixes.exitCode);
        // A message that quoted the argument as typed would differ here, -2k against -2000.
        QCOMPARE(withPrefixes.err, QString(withoutPrefixes.err));
        QCOMPARE(withPrefixes.out, withoutPrefixes.out);
    }

    // The design's R is the field text as the window would hold it.
    void prefixedFieldTexts_data() {
        QTest::addColumn<QString>("r");
        QTest::addColumn<QString>("text");
        QTest::newRow("kilo") << "10k"
                              << "10";
        // The text is compared, not its value: kohm is already the field's unit, so the digits
        // pass through and the final zero stays. Going through a number would give 4.7.
        QTest::newRow("kohm keeps the digits") << "4.70kohm"
                                               << "4.70";
        QTest::newRow("mega") << "1.5M"
                              << "1500";
        // 470 ohm is 0.47 in a field that counts kohm.
        QTest::newRow("ohm") << "470\u03A9"
                             << "0.47";
        QTest::newRow("plain") << "10"
                               << "10";
    }
    void prefixedFieldTexts() {
        QFETCH(QString, r);
        QFETCH(QString, text);
        const ProgramRun run = RunProgram({"progetto", "--json", "--r", r});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(JsonOf(run.out).value("testo").toObject().value("R").toString(), text);
    }

    // Letters of another unit are a usage error that names the option, and nothing runs.
    void mismatchedUnitsAreUsageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("option");
        // mid(2) removes "--c1" and "22" from the plain circuit, so the option appears once, with
        // the wrong unit.
        QTest::newRow("kilo for a capacitor")
            << QStringList{"verifica", "--c1", "10k"} + kPlainCircuit.mid(2) << "--c1";
        QTest::newRow("farad for the crossover")
            << QStringList{"verifica", "--fc", "3nF"} + kPlainCircuit << "--fc";
        // Read as milli, 3m would be 0.003 Hz for a field in MHz. It has to be refused and not
        // taken for 3 MHz.
        QTest::newRow("milli is not mega")
            << QStringList{"tempo", "--fc", "3m"} + kPlainCircuit << "--fc";
        // Kilo is accepted only as a small k. The circuit is written out because --r1 is not at
        // the front of the plain one, where mid could drop it.
        QTest::newRow("capital K")
            << QStringList{"risposta", "--r1", "10K", "--decadi", "1", "--c1",
                           "1",        "--c2", "1",   "--r2",     "1"}
            << "--r1";
        // The damping takes a prefix, as 707m does above, but no unit.
        QTest::newRow("hertz for the damping")
            << QStringList{"progetto", "--zeta", "1Hz"} << "--zeta";
        QTest::newRow("nano for a frequency") << QStringList{"progetto", "--ft", "1n"} << "--ft";
        QTest::newRow("unit for N")
            << QStringList{"netlist", "--n", "1kHz"} + kPlainCircuit << "--n";
        QTest::newRow("farad for a band's end")
            << QStringList{"bode", "--a-hz", "10nF"} + kPlainCircuit << "--a-hz";
        QTest::newRow("milliohm is not megaohm")
            << QStringList{"rumore", "--ro", "1m"} + kPlainCircuit << "--ro";
        QTest::newRow("hertz for the step")
            << QStringList{"tempo", "--gradino", "1Hz"} + kPlainCircuit << "--gradino";
    }
    void mismatchedUnitsAreUsageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, option);
        const ProgramRun run = RunProgram(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        // The prefix is built from the row, for example "skfilter tempo: --fc: ", so the command's
        // name has to be the first argument of each row.
        QVERIFY2(
            run.err.startsWith(QStringLiteral("skfilter %1: %2: ").arg(arguments.first(), option)),
            qPrintable(run.err));
        QCOMPARE(run.err.count(QLatin1Char('\n')), 2); // the message and the pointer to --help
    }

    // --out - writes the bytes of the file to standard output.
    void outDashIsStandardOutput_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        // Each row has its own file name, since they all write into the same folder.
        QTest::newRow("risposta") << QStringList{"risposta", "--decadi", "3"} + kPlainCircuit
                                  << "r.csv";
        QTest::newRow("netlist") << QStringList{"netlist"} + kPlainCircuit << "n.cir";
        QTest::newRow("grafico, PNG")
            << QStringList{"grafico", "--decadi", "2"} + kPlainCircuit << "g.png";
        QTest::newRow("grafico, SVG")
            << QStringList{"grafico", "--formato", "svg"} + kPlainCircuit << "g.svg";
    }
    void outDashIsStandardOutput() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        const QString path = m_folder.filePath(file);
        const ProgramRun toFile = RunProgram(arguments + QStringList{"--out", path});
        QCOMPARE(toFile.exitCode, 0);
        const ProgramRun toOutput = RunProgram(arguments + QStringList{"--out", "-"});
        QCOMPARE(toOutput.exitCode, 0);
        // With the data on standard output, a successful run has to leave standard error empty.
        QVERIFY(toOutput.err.isEmpty());
        // Needed before the comparison: a missing file reads as empty and would equal an empty
        // output.
        QVERIFY(!toOutput.out.isEmpty());
        QCOMPARE(toOutput.out, Contents(path));
        // If "-" were taken as a relative name, the file would appear in the program's working
        // folder.
        QVERIFY(!QFile::exists(WorkingFolder() + QStringLiteral("/-")));
    }

    // Without a range the plot commands take the six decades of the sweep, as netlist does.
    void sixDecadesWithoutARange_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("risposta") << QStringList{"risposta", "--n", "60"};
        // The picture goes to standard output, so the comparison below covers its bytes.
        QTest::newRow("grafico") << QStringList{"grafico", "--out", "-", "--n", "60"};
        QTest::newRow("tolleranza")
            << QStringList{"tolleranza", "--json", "--prove", "20", "--n", "60"};
        QTest::newRow("netlist") << QStringList{"netlist", "--n", "600"};
    }
    void sixDecadesWithoutARange() {
        QFETCH(QStringList, arguments);
        const ProgramRun without = RunProgram(arguments + kPlainCircuit);
        const ProgramRun six = RunProgram(arguments + kPlainCircuit + QStringList{"--decadi", "6"});
        // The control: it shows that --decadi changes the output. Without it, a command that
        // ignored the option would pass the comparison with six.
        const ProgramRun three =
            RunProgram(arguments + kPlainCircuit + QStringList{"--decadi", "3"});
        QCOMPARE(without.exitCode, 0);
        QCOMPARE(without.err, six.err);
        QCOMPARE(without.out, six.out);
        QVERIFY(without.out != three.out);
    }

    // fase_reale is the real phase the time window and the phase's tooltip give at f: the
    // continuous phase of core/time_response, equal to fase modulo 180 degrees.
    void realPhaseBesideTheFoldedOne_data() {
        QTest::addColumn<QString>("f");
        QTest::addColumn<QString>("fc");
        QTest::newRow("pass band") << "100"
                                   << "3";
        // With R = 10 kohm twice, C1 = 22 nF and C2 = 11 nF, 1/(2 pi R sqrt(C1 C2)) is about 1023
        // Hz, so 1000 and 1030 lie on either side of it.
        QTest::newRow("just below the natural frequency") << "1000"
                                                          << "3";
        QTest::newRow("past the natural frequency, folded to +89") << "1030"
                                                                   << "3";
        // 0.5 MHz is 5e5 Hz, so f equals fc here; the row also passes a number written with an
        // exponent.
        QTest::newRow("near the amplifier's pole") << "5e5"
                                                   << "0.5";
        QTest::newRow("0 Hz") << "0"
                              << "3";
    }
    void realPhaseBesideTheFoldedOne() {
        QFETCH(QString, f);
        QFETCH(QString, fc);
        Form1Fixture window;
        // The same four values as the plain circuit given to the program below. If one side
        // changes, the other has to follow, or the two phases belong to different circuits.
        for (const auto& [name, text] :
             {std::pair{"Text6", "22"}, {"Text13", "11"}, {"Text7", "10"}, {"Text8", "10"}})
            window.setText(QLatin1String(name), QLatin1String(text));
        window.setText(QStringLiteral("Text12"), fc);
        window.setText(QStringLiteral("Text14"), f);
        // Clicked only after all six fields are filled, since the state and the tooltip are read
        // afterwards.
        window.click(QStringLiteral("Command6"));
        const ProgramRun run =
            RunProgram(QStringList{"verifica", "--json", "--f", f, "--fc", fc} + kPlainCircuit);
        QCOMPARE(run.exitCode, 0);
        const QJsonObject json = JsonOf(run.out);
        const double real = json.value("fase_reale").toDouble();
        const double folded = json.value("fase").toDouble();
        const double expected = RealPhaseDeg(CircuitOf(*window.state), f.toDouble());
        // QCOMPARE allows doubles to differ by about one part in 10^12, so the JSON has to carry
        // the phase at nearly full precision, not rounded for display.
        QCOMPARE(real, expected);
        // The expected tooltip is made from the program's number, which ties the JSON to what the
        // window shows.
        QCOMPARE(window.control<QLabel>(QStringLiteral("Label44"))->toolTip(),
                 QString::fromStdString(PhaseTooltip(real, ".")));
        // The difference in half turns has to be whole: a folded +89 beside a real -91 gives 180 /
        // 180 = 1.
        const double turns = (folded - real) / 180;
        QVERIFY2(std::fabs(turns - std::round(turns)) < 1e-9, qPrintable(QString::number(turns)));
        // The continuous phase only lags, by at most three quarter turns. A folded value such as
        // +89 would fail here.
        QVERIFY(real <= 0 && real >= -270);
    }

    // Every JSON says its units once, beside the keys it always had.
    void jsonSaysItsUnits_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("progetto") << QStringList{"progetto"} << QStringList{"C1", "C2", "R"};
        QTest::newRow("verifica") << QStringList{"verifica"} + kPlainCircuit
                                  << QStringList{"modulo", "fase", "fase_reale", "modulo_max"};
        QTest::newRow("tempo") << QStringList{"tempo"} + kPlainCircuit
                               << QStringList{"f0",
                                              "zeta",
                                              "q",
                                              "guadagno_dc",
                                              "ft",
                                              "picco_f",
                                              "picco_db",
                                              "sovraelongazione",
                                              "t_picco",
                                              "t_salita",
                                              "t_assestamento_2",
                                              "t_assestamento_1",
                                              "ritardo_dc",
                                              "fc_minima"};
        // Few runs and few points keep this quick; only the keys matter here.
        QTest::newRow("tolleranza")
            << QStringList{"tolleranza", "--prove", "10", "--n", "60"} + kPlainCircuit
            << QStringList{"f0", "zeta", "ft", "modulo_max", "sensibilita", "resa"};
    }
    void jsonSaysItsUnits() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, keys);
        const ProgramRun run = RunProgram(arguments + QStringList{"--json"});
        QCOMPARE(run.exitCode, 0);
        // Counted in the raw bytes, because a parsed object keeps a single entry even if the key
        // was written twice.
        QCOMPARE(run.out.count("\"unita\""), 1);
        const QJsonObject json = JsonOf(run.out);
        const QJsonObject units = json.value("unita").toObject();
        // Equal counts here and a unit for each expected key below mean that no unexpected key has
        // a unit.
        QCOMPARE(units.keys().size(), keys.size());
        for (const QString& key : keys) {
            // A key that is absent also reads as an empty string, so this catches both a missing
            // unit and a blank one.
            QVERIFY2(!units.value(key).toString().isEmpty(), qPrintable(key));
            // The value itself may stand at the top level or inside "figure"; a unit without a
            // value in either place fails.
            const bool top = json.contains(key) || json.value("figure").toObject().contains(key);
            QVERIFY2(top, qPrintable(key));
        }
    }
};

// Supplies main with the application object that the window fixture's widgets need. The class is
// defined in this source file, so the moc output is included after it.
QTEST_MAIN(CommandLineNumbersTest)
#include "tst_command_line_numbers.moc"
