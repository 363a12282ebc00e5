// SPDX-License-Identifier: MIT
// The amplifier on the command line, run as the built program with no display: the catalogue
// part and the figure options on every circuit (and nothing of them changing nothing), rumore
// against the noise analysis, amplificatori with the user's library, the limits of tempo and
// progetto --compensa.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "core/circuit_figures.h"
#include "core/compensated_design.h"
#include "core/noise.h"
#include "core/opamp_catalogue.h"
#include "core/opamp_limits.h"
#include "core/time_response.h"
#include "core/window_commands.h"
#include "tests/support/double_compare.h"
#include "tests/support/program_run.h"

namespace {

// The program's worked example, as typed into the verification fields.
const QStringList kExample = {"--c1", "22.508", "--c2", "11.254", "--r1", "10", "--r2", "10"};

// The circuit the verification fields give for the example with Avo and fc (MHz) as typed.
Circuit ExampleCircuit(const std::string& avo = "200000", const std::string& fc = "3") {
    AnalysisState state;
    // The braces follow the reader's own field order, in which Avo and fc come fourth and fifth
    // and C2 only after them, so a value moved here lands in another field. The callback drops
    // whatever text it is handed.
    ReadVerificationInputs(state, {"22.508", "10", "10", avo, fc, "11.254", "1000", "1000"}, false,
                           [](const std::string&) {});
    return CircuitOf(state);
}

// Output that does not parse gives a null document and so an empty object. Its missing numbers
// then read as 0 and its missing objects as empty, so a broken run shows up as a failed comparison
// instead of a crash.
QJsonObject ObjectOf(const QByteArray& out) {
    return QJsonDocument::fromJson(out).object();
}

// The tolerance scales with expected: 20000 at 1e-9 allows a difference of 2e-5. An expected value
// of 0 leaves no room, so actual must then be exactly 0, and a NaN on either side gives false.
bool Near(double actual, double expected, double relative = 1e-12) {
    return std::abs(actual - expected) <= relative * std::abs(expected);
}

} // namespace

// QtTest calls the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name then runs once per row, fetching the columns by name, so the names and types in
// addColumn and QFETCH must agree. The tests share only m_data, and init clears the one library
// file in it that they write.
class TestAmplifierCommands : public QObject {
    Q_OBJECT

    QTemporaryDir m_data; // the user's data folder of every run

private slots:
    // Runs once, before the first test. The variable must be set before any run of the program, so
    // that its user library is looked up under the temporary folder and not in the real home. A
    // failure here makes QtTest skip the tests.
    void initTestCase() {
        QVERIFY(m_data.isValid());
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    }
    // QtTest calls this before every test and every data row. The catalogue test ends with a
    // broken list on disk, which later runs would otherwise find. Removing a file that does not
    // exist merely returns false, which is ignored.
    void init() { QFile::remove(m_data.filePath("skfilter/amplificatori.json")); }

    // Lines the program refuses, and what it says.
    void refusedLines_data() {
        // The message column holds a fragment that must occur somewhere in the error output, not
        // the whole of it. In these rows exit code 2 goes with an unknown part, a zero --gradino
        // and a zero --densita-a; the other refusals give 1.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown part")
            << (QStringList{"verifica", "--amplificatore", "XYZ"} + kExample) << 2
            << "amplificatore sconosciuto: XYZ (l'elenco: skfilter amplificatori)";
        // The catalogue holds TL072, so this row fails as soon as the lookup starts to ignore
        // case.
        QTest::newRow("part names are exact")
            << (QStringList{"netlist", "--amplificatore", "tl072"} + kExample) << 2
            << "amplificatore sconosciuto: tl072";
        QTest::newRow("negative ro")
            << (QStringList{"risposta", "--decadi", "3", "--ro", "-1"} + kExample) << 1
            << "Resistenza d'uscita ro non valida";
        // Options take a decimal point whatever the language of the messages; "2,5" must be
        // refused, not cut short to 2.
        QTest::newRow("Ccm with a comma") << (QStringList{"verifica", "--ccm", "2,5"} + kExample)
                                          << 1 << "Capacit\u00E0 d'ingresso Ccm non valida";
        QTest::newRow("swing beyond the supply")
            << (QStringList{"tempo", "--alimentazione", "5", "--swing", "6"} + kExample) << 1
            << "minore dell'alimentazione";
        QTest::newRow("zero slew rate")
            << (QStringList{"tempo", "--slew", "0"} + kExample) << 1 << "Slew rate non valido";
        QTest::newRow("step of 0 V") << (QStringList{"tempo", "--gradino", "0"} + kExample) << 2
                                     << "--gradino vuole un'altezza in V diversa da zero";
        QTest::newRow("noise temperature a word")
            << (QStringList{"rumore", "--temperatura", "caldo"} + kExample) << 1
            << "Temperatura non valida";
        // Each end is a valid frequency by itself; only their order is wrong, and the message
        // blames the end of the band.
        QTest::newRow("noise band upside down")
            << (QStringList{"rumore", "--da-hz", "100", "--a-hz", "10"} + kExample) << 1
            << "Fine della banda non valida";
        QTest::newRow("density at 0 Hz")
            << (QStringList{"rumore", "--densita-a", "0"} + kExample) << 2
            << "--densita-a vuole una frequenza in Hz maggiore di 0: 0";
        // This row leaves out kExample, since that would supply C1; the fragment only asks that
        // the error names the missing capacitor.
        QTest::newRow("noise of a circuit without C1")
            << QStringList{"rumore", "--c2", "11.254", "--r1", "10", "--r2", "10"} << 1 << "C1";
        // The asked cut-off of 5 MHz is five times the amplifier's fc of 1 MHz, so the search for
        // capacitors has to end without a pair and say so.
        QTest::newRow("no compensated pair")
            << QStringList{"progetto", "--compensa", "--ft", "5e6", "--r", "1", "--fc", "1"} << 1
            << "nessuna coppia di C1 e C2";
        QTest::newRow("compensating for no amplifier")
            << QStringList{"progetto", "--compensa", "--avo", "0"} << 1
            << "per --compensa Avo e fc devono essere numeri maggiori di zero";
    }
    // Standard output must stay empty on a refusal, so that a script reading it never takes a
    // partial result for a real one. The error text is printed when the fragment is not found.
    void refusedLines() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const ProgramRun run = RunWithoutDisplay(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    // Lines that must give exactly what another line gives: nothing of the amplifier set is
    // today's output, a figure that leaves the transfer alone changes nothing, a part is its
    // figures typed out, and --avo/--fc win over the part's.
    void sameOutputs_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("same");
        // The base lines are named once because each serves both as the start of the varied line
        // and as the expected one; a row then shows just the options that should make no
        // difference.
        const QStringList verification = QStringList{"verifica", "--json"} + kExample;
        const QStringList response =
            QStringList{"risposta", "--decadi", "4", "--n", "400"} + kExample;
        const QStringList netlist = QStringList{"netlist"} + kExample;
        QTest::newRow("verifica, ro 0")
            << (verification + QStringList{"--ro", "0"}) << verification;
        // Slew rate, voltage noise and offset do not enter the transfer function, so verifica has
        // to print the same bytes with them as without.
        QTest::newRow("verifica, slew and noise only")
            << (verification + QStringList{"--slew", "1", "--en", "4", "--vos", "-2"})
            << verification;
        QTest::newRow("risposta, Ccm 0") << (response + QStringList{"--ccm", "0"}) << response;
        QTest::newRow("netlist, supply and Ib only")
            << (netlist + QStringList{"--alimentazione", "15", "--ib", "3"}) << netlist;
        QTest::newRow("tempo, nothing of the amplifier")
            << (QStringList{"tempo", "--json"} + kExample)
            << (QStringList{"tempo", "--json"} + kExample);
        // --fc is in MHz while the catalogue keeps Hz: the part's 5.25e6 is typed here as 5.25.
        // These figures repeat the catalogue's, so a change to the part there must be made here
        // too.
        QTest::newRow("a part without ro and Ccm: its Avo and fc")
            << (verification + QStringList{"--amplificatore", "TL072"})
            << (verification + QStringList{"--avo", "200000", "--fc", "5.25"});
        QTest::newRow("a part with ro and Ccm: its figures")
            << (response + QStringList{"--amplificatore", "TL072H"})
            << (response +
                QStringList{"--avo", "1e6", "--fc", "5.25", "--ro", "125", "--ccm", "1"});
        // With Avo and fc both overridden nothing of LM358 may be left in the netlist. That holds
        // only while the catalogue gives this part no ro or Ccm, as either would add an element.
        QTest::newRow("--avo and --fc over the part's")
            << (netlist + QStringList{"--amplificatore", "LM358", "--avo", "5e4", "--fc", "2"})
            << (netlist + QStringList{"--avo", "5e4", "--fc", "2"});
        // An explicit 0 counts as a given figure: it cancels the part's 125 ohm and 1 pF instead
        // of being taken for an absent option, while Avo and fc still come from the part.
        QTest::newRow("a figure option over the part's")
            << (response + QStringList{"--amplificatore", "TL072H", "--ro", "0", "--ccm", "0"})
            << (response + QStringList{"--avo", "1e6", "--fc", "5.25"});
        QTest::newRow("bode: a part's Avo and fc")
            << (QStringList{"bode", "--n", "50", "--amplificatore", "TL072"} + kExample)
            << (QStringList{"bode", "--n", "50", "--avo", "200000", "--fc", "5.25"} + kExample);
        QTest::newRow("cascata: a part's Avo and fc")
            << QStringList{"cascata", "--tipo", "bessel",          "--ordine",
                           "5",       "--json", "--amplificatore", "NE5532"}
            << QStringList{"cascata", "--tipo", "bessel", "--ordine", "5",
                           "--json",  "--avo",  "50000",  "--fc",     "10"};
        // With infinite Avo and fc there is nothing to compensate, so the design must fall back to
        // the plain one in every printed digit.
        QTest::newRow("compensating an ideal amplifier is Calcola")
            << QStringList{"progetto", "--compensa", "--avo", "inf", "--fc", "inf", "--json"}
            << QStringList{"progetto", "--json"};
    }
    // Both exit codes are checked before the texts, since two runs failing in the same way would
    // also compare equal. Standard error is compared too, so a warning printed by only one of the
    // lines fails the row.
    void sameOutputs() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, same);
        const ProgramRun run = RunWithoutDisplay(arguments);
        const ProgramRun expected = RunWithoutDisplay(same);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(expected.exitCode, 0);
        QCOMPARE(run.err, expected.err);
        QCOMPARE(run.out, expected.out);
    }

    // risposta with ro or Ccm: in every row the modulus and folded phase of the fuller model,
    // and the real phase unwrapped from that folded phase as verifica unwraps it.
    void fullerModelRealPhase_data() {
        QTest::addColumn<double>("avo");
        QTest::addColumn<double>("fc");  // MHz
        QTest::addColumn<double>("ro");  // ohm, 0 for none
        QTest::addColumn<double>("ccm"); // pF, 0 for none
        QTest::newRow("the example, ro and Ccm") << 2e5 << 3.0 << 50.0 << 5.0;
        QTest::newRow("a slow amplifier, Ccm only") << 1e5 << 1.0 << 0.0 << 20.0;
        QTest::newRow("a fast amplifier, ro only") << 1e6 << 10.0 << 200.0 << 0.0;
    }
    void fullerModelRealPhase() {
        QFETCH(double, avo);
        QFETCH(double, fc);
        QFETCH(double, ro);
        QFETCH(double, ccm);
        // 17 significant digits identify a double uniquely, so the program and ExampleCircuit
        // parse the very same Avo and fc; fewer could break the exact comparisons below.
        const QString avoText = QString::number(avo, 'g', 17);
        const QString fcText = QString::number(fc, 'g', 17);
        QStringList arguments = QStringList{"risposta", "--decadi", "6",    "--n", "60",
                                            "--avo",    avoText,    "--fc", fcText} +
                                kExample;
        // The model is built in step with the command line: a figure of 0 is neither passed as an
        // option nor set here. ro is in ohm on both sides, while --ccm takes pF and the model
        // farads, so 5 becomes 5e-12.
        OpAmpModel model;
        if (ro > 0) {
            arguments += {"--ro", QString::number(ro)};
            model.OutputResistance = ro;
        }
        if (ccm > 0) {
            arguments += {"--ccm", QString::number(ccm)};
            model.InputCapacitance = ccm * 1e-12;
        }
        const ProgramRun run = RunWithoutDisplay(arguments);
        QCOMPARE(run.exitCode, 0);
        const Circuit circuit = ExampleCircuit(avoText.toStdString(), fcText.toStdString());
        // The step model comes from the circuit alone, without ro and Ccm. These reach the
        // unwrapped phase only through the folded phase handed over with each row.
        const StepModel steps = StepModelOf(circuit);
        // Trimming drops the final newline, which would otherwise yield an empty last row. With
        // --n 60 there are 61 samples, and the header makes 62.
        QList<QByteArray> rows = run.out.trimmed().split('\n');
        QCOMPARE(rows.size(), 62); // the header, then samples 0 .. N
        rows.removeFirst();
        for (const QByteArray& row : rows) {
            const QList<QByteArray> cells = row.split(',');
            QCOMPARE(cells.size(), 5);
            const double f = cells[0].toDouble();
            const double folded = cells[2].toDouble();
            // The reference is computed at the frequency read from the row, so the test need not
            // rebuild the program's spacing of the samples.
            const Response response = ComputeRealResponse(circuit, model, f);
            // 17 significant digits read back as the very doubles.
            COMPARE_DOUBLE(cells[1].toDouble(), response.Magnitude, 0);
            COMPARE_DOUBLE(folded, response.PhaseDeg, 0);
            COMPARE_DOUBLE(cells[4].toDouble(), RealPhaseFromFolded(steps, f, folded), 0);
        }
    }

    // ro and Ccm change verifica, risposta and netlist: the netlist holds them, and far above
    // the crossover the response stays on the floor that ro leaves instead of falling.
    void fullerModelReachesTheOutputs() {
        const ProgramRun netlist =
            RunWithoutDisplay(QStringList{"netlist", "--ro", "50", "--ccm", "5"} + kExample);
        QCOMPARE(netlist.exitCode, 0);
        // The newlines on both sides make these whole-line matches, so a different value such as
        // 500 ohm cannot pass for 50. Ccm is typed in pF and written in farads.
        QVERIFY(netlist.out.contains("\nCcm p 0 5e-12\n"));
        QVERIFY(netlist.out.contains("\nRout o out 50\n"));
        const QStringList atOneMegahertz =
            QStringList{"verifica", "--json", "--f", "1e6"} + kExample;
        const ProgramRun ideal = RunWithoutDisplay(atOneMegahertz);
        const ProgramRun real = RunWithoutDisplay(atOneMegahertz + QStringList{"--ro", "50"});
        QCOMPARE(real.exitCode, 0);
        const double idealModulus = ObjectOf(ideal.out)["modulo"].toDouble();
        const double realModulus = ObjectOf(real.out)["modulo"].toDouble();
        OpAmpModel model;
        model.OutputResistance = 50;
        const double expected = ComputeRealResponse(ExampleCircuit(), model, 1e6).Magnitude;
        // The factor of 10 shows that ro really changes the result at 1 MHz; the next comparison
        // then pins the value to the library's. QCOMPARE on doubles is itself a relative
        // comparison, within about 1e-12.
        QVERIFY(realModulus > 10 * idealModulus);
        QCOMPARE(realModulus, expected);
    }

    // The figures of a design file's amplifier section apply as the options would, and an
    // option given beside the file wins.
    void designFileSection() {
        QTemporaryDir folder;
        const QString path = folder.filePath("stadio.skf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The section names TL072H, whose catalogue entry has ro 125 and Ccm 1 pF, yet the
        // expected lines below carry only the file's own 50 ohm. The name alone therefore must not
        // pull figures in from the catalogue.
        file.write(R"({"formato": "skfilter-progetto", "versione": 2,
            "campi": {"C1": "22.508", "C2": "11.254", "R1": "10", "R2": "10", "Avo": "200000",
                      "fc": "3", "f": "1e6", "N": "1000"},
            "amplificatore": {"nome": "TL072H", "ro": "50", "ccm": "", "en": "4"}})");
        // Closing flushes the text to disk; the program opens the file by its path and could
        // otherwise read it incomplete.
        file.close();
        const QStringList fromFile = {"verifica", "--json", "--progetto", path};
        const QStringList typed = QStringList{"verifica", "--json", "--f", "1e6"} + kExample;
        const ProgramRun run = RunWithoutDisplay(fromFile);
        QCOMPARE(run.exitCode, 0);
        // The file also sets en, which verifica does not show, so the typed line needs only --ro.
        // The rumore comparison below is the one that proves en is read.
        QCOMPARE(run.out, RunWithoutDisplay(typed + QStringList{"--ro", "50"}).out);
        QCOMPARE(RunWithoutDisplay(fromFile + QStringList{"--ro", "75"}).out,
                 RunWithoutDisplay(typed + QStringList{"--ro", "75"}).out);
        QCOMPARE(
            RunWithoutDisplay(QStringList{"rumore", "--json", "--progetto", path}).out,
            RunWithoutDisplay(QStringList{"rumore", "--json", "--ro", "50", "--en", "4"} + kExample)
                .out);
    }

    // rumore --json holds the analysis of the same circuit and model, bit for bit.
    void noiseAsTheAnalysis_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<double>("temperature");
        QTest::addColumn<double>("fromHz"); // NaN: the default band
        QTest::addColumn<double>("toHz");
        // NaN marks an end of the band that the row does not set; the test then keeps the
        // library's default for it. Zero could not serve as the mark, because 0 Hz is a valid
        // start and one row uses it.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("resistors only, default band") << QStringList{} << 25.0 << nan << nan;
        QTest::newRow("TL072 at 85 C from 0 Hz")
            << QStringList{"--amplificatore", "TL072", "--temperatura", "85",
                           "--da-hz",         "0",     "--a-hz",        "1e5"}
            << 85.0 << 0.0 << 1e5;
        QTest::newRow("en with its corner, in, ro")
            << QStringList{"--en", "4",    "--angolo-en", "100",    "--in",
                           "2",    "--ro", "50",          "--a-hz", "2e4"}
            << 25.0 << nan << 2e4;
    }
    void noiseAsTheAnalysis() {
        QFETCH(QStringList, options);
        QFETCH(double, temperature);
        QFETCH(double, fromHz);
        QFETCH(double, toHz);
        const ProgramRun run = RunWithoutDisplay(
            QStringList{"rumore", "--json", "--densita-a", "10", "--densita-a", "1e4"} + kExample +
            options);
        QCOMPARE(run.exitCode, 0);
        // The part's Avo and fc belong to the circuit and its remaining figures to the model, so
        // both have to be switched together. The figures in the other branch repeat the options of
        // the "en with its corner" row and must change with them.
        const bool part = options.contains("TL072");
        const Circuit circuit = part ? ExampleCircuit("200000", "5.25") : ExampleCircuit();
        OpAmpModel model;
        if (part) {
            model = ModelOf(*FindOpAmp("TL072"));
        } else if (options.contains("--en")) {
            // The options count in nano and pico units and the model in SI, so --en 4 becomes 4e-9
            // and --in 2 becomes 2e-12.
            model.VoltageNoise = 4 * 1e-9;
            model.VoltageNoiseCorner = 100;
            model.CurrentNoise = 2 * 1e-12;
            model.OutputResistance = 50;
        }
        // Starting from the defaults and replacing only what the row sets means that the checks of
        // "da" and "a" below also cover the program's default band.
        NoiseSettings settings = DefaultNoiseSettings(circuit);
        settings.TemperatureC = temperature;
        if (!std::isnan(fromHz))
            settings.FromHz = fromHz;
        if (!std::isnan(toHz))
            settings.ToHz = toHz;
        const NoiseResult expected = AnalyseNoise(circuit, model, settings);
        const QJsonObject json = ObjectOf(run.out);
        QCOMPARE(json["temperatura"].toDouble(), temperature);
        QCOMPARE(json["da"].toDouble(), settings.FromHz);
        QCOMPARE(json["a"].toDouble(), settings.ToHz);
        const QJsonObject rms = json["rms"].toObject();
        QVERIFY(Near(rms["R1"].toDouble(), expected.Rms.R1));
        QVERIFY(Near(rms["totale"].toDouble(), expected.Rms.Total));
        QVERIFY(Near(json["rms_ingresso"].toDouble(), expected.InputReferred));
        // The share of the amplifier's voltage noise is compared only where the analysis finds
        // one; the row with resistors only has no amplifier figures to produce it.
        if (expected.Rms.VoltageNoise > 0)
            QVERIFY(Near(rms["en"].toDouble(), expected.Rms.VoltageNoise));
        const QJsonArray densities = json["densita"].toArray();
        QCOMPARE(densities.size(), 2);
        // The densities come back in the order of the --densita-a options, so index 1 is the one
        // asked at 1e4 Hz.
        const NoiseBySource at10k = NoiseDensityAt(circuit, model, 1e4, temperature);
        QCOMPARE(densities[1].toObject()["f"].toDouble(), 1e4);
        QVERIFY(Near(densities[1].toObject()["totale"].toDouble(), at10k.Total));
    }

    // The catalogue: the built-in parts in SI units with null for the unknown, then the user's
    // own; a user's file that is not a list is refused and left as it was.
    void catalogue() {
        const ProgramRun builtIn = RunWithoutDisplay({"amplificatori", "--json"});
        QCOMPARE(builtIn.exitCode, 0);
        const QJsonArray parts = QJsonDocument::fromJson(builtIn.out).array();
        // A lower bound, not an exact count, lets the catalogue grow without touching this test.
        QVERIFY(parts.size() >= 10);
        const QJsonObject first = parts[0].toObject();
        // QJsonObject returns its keys sorted, hence the alphabetical list. It must match
        // completely, so a key added to the output of this part has to be added here.
        QCOMPARE(first.keys(), (QStringList{"avo", "ccm", "en", "fc", "fonte", "ib", "in", "nome",
                                            "ro", "slew", "vos"}));
        QCOMPARE(first["nome"].toString(), QString("TL072"));
        QCOMPARE(first["fc"].toDouble(), 5.25e6);
        // An unknown figure must be present as null: isNull is false for a key that is missing
        // altogether, and 0 would claim an ideal output.
        QVERIFY(first["ro"].isNull());

        // The temporary data folder starts empty and QFile does not create directories. mkpath
        // also succeeds when the folder is already there.
        QDir().mkpath(m_data.filePath("skfilter"));
        const QString library = m_data.filePath("skfilter/amplificatori.json");
        QFile file(library);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"([{"nome": "Mio", "avo": 1e5, "fc": 2e6, "ro": 40, "ccm": null}])");
        file.close();
        const ProgramRun withUser = RunWithoutDisplay({"amplificatori"});
        QCOMPARE(withUser.exitCode, 0);
        const QList<QByteArray> lines = withUser.out.split('\n');
        QVERIFY(lines[0].startsWith("nome"));
        // The leading newline and trailing space place the name at the start of a table row, below
        // the header.
        QVERIFY(withUser.out.contains("\nMio "));
        // The user's part is a part like any other.
        const QStringList response = QStringList{"risposta", "--decadi", "2"} + kExample;
        // The library is in SI units and the options are not: fc 2e6 Hz matches --fc 2. The null
        // ccm stands for an unknown figure, so the typed line has no --ccm.
        QCOMPARE(
            RunWithoutDisplay(response + QStringList{"--amplificatore", "Mio"}).out,
            RunWithoutDisplay(response + QStringList{"--avo", "1e5", "--fc", "2", "--ro", "40"})
                .out);

        // An object that is never closed is neither a list nor valid JSON. Opening with WriteOnly
        // truncates the file, so nothing of the earlier list remains behind it.
        const QByteArray broken = "{\"nome\": \"non un elenco\"";
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(broken);
        file.close();
        const ProgramRun refused = RunWithoutDisplay({"amplificatori"});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("non \u00E8 un elenco JSON di amplificatori"),
                 qPrintable(refused.err));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), broken);
    }

    // Every figure of a part in the user's library (SI units) reaches the analyses as the same
    // figure typed as an option in its unit would.
    void userPartFigures_data() {
        // The figures column is raw JSON text spliced into the part's object, so its keys must be
        // the library's, which are the option names without the dashes.
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("figures"); // the part's keys beside "nome"
        QTest::addColumn<QStringList>("options");
        const QStringList noise = {"rumore", "--densita-a", "10", "--densita-a", "1e4"};
        QTest::newRow("rumore: en and its corner")
            << noise << QByteArray(R"("en": 4e-9, "angolo-en": 100)")
            << QStringList{"--en", "4", "--angolo-en", "100"};
        QTest::newRow("rumore: in and its corner, ro")
            << noise << QByteArray(R"("in": 2e-12, "angolo-in": 1000, "ro": 50)")
            << QStringList{"--in", "2", "--angolo-in", "1000", "--ro", "50"};
        // The units differ per figure: slew 2e7 V/s is --slew 20 in V/µs and isc 0.04 A is --isc
        // 40 in mA, while swing and supply are in volts on both sides.
        QTest::newRow("tempo: swing, supply and output current")
            << QStringList{"tempo", "--gradino", "10"}
            << QByteArray(R"("slew": 2e7, "swing": 1.5, "alimentazione": 15, "isc": 0.04)")
            << QStringList{"--slew",          "20", "--swing", "1.5",
                           "--alimentazione", "15", "--isc",   "40"};
    }
    void userPartFigures() {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, figures);
        QFETCH(QStringList, options);
        QDir().mkpath(m_data.filePath("skfilter"));
        QFile file(m_data.filePath("skfilter/amplificatori.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The result is a list of one part, such as [{"nome": "Mio", "en": 4e-9, "angolo-en":
        // 100}]. It has no avo or fc, and the typed line gives none either, so both runs must
        // settle on the same values for them.
        file.write(R"([{"nome": "Mio", )" + figures + "}]");
        file.close();
        const ProgramRun run =
            RunWithoutDisplay(command + kExample + QStringList{"--amplificatore", "Mio"});
        const ProgramRun typed = RunWithoutDisplay(command + kExample + options);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(typed.exitCode, 0);
        QCOMPARE(run.err, typed.err);
        QCOMPARE(run.out, typed.out);
    }

    // tempo's limits: the step's figures from the response, a verdict per limit, null where
    // the limit is not given; without an amplifier option or --gradino no limits at all.
    void stepLimits_data() {
        QTest::addColumn<QStringList>("options");
        // The verdicts are strings because they have three states: a limit that was not given is
        // "null", which must not be confused with one that is exceeded.
        QTest::addColumn<QString>("withinSlew"); // "true", "false", "null"
        QTest::addColumn<QString>("withinSwing");
        QTest::addColumn<QString>("withinCurrent");
        QTest::newRow("step only") << QStringList{"--gradino", "2"} << "null"
                                   << "null"
                                   << "null";
        // The 10 V step passes with a swing of 1.5, so swing cannot be the largest output itself;
        // it goes together with the supply. The initial current is 10 V over 10 kohm, or 1 mA,
        // well below 40 mA.
        QTest::newRow("a fast part on 15 V")
            << QStringList{"--gradino", "10",      "--slew", "20",    "--alimentazione",
                           "15",        "--swing", "1.5",    "--isc", "40"}
            << "true"
            << "true"
            << "true";
        // Every limit is broken here: the output heads for 10 V on a 5 V supply, the initial 1 mA
        // exceeds 0.5 mA, and a slew rate of 0.01 V/µs is only 1e4 V/s.
        QTest::newRow("a slow part on 5 V")
            << QStringList{"--gradino", "10",      "--slew", "0.01",  "--alimentazione",
                           "5",         "--swing", "1",      "--isc", "0.5"}
            << "false"
            << "false"
            << "false";
    }
    void stepLimits() {
        QFETCH(QStringList, options);
        QFETCH(QString, withinSlew);
        QFETCH(QString, withinSwing);
        QFETCH(QString, withinCurrent);
        const ProgramRun json =
            RunWithoutDisplay(QStringList{"tempo", "--json"} + kExample + options);
        QCOMPARE(json.exitCode, 0);
        const QJsonObject limits = ObjectOf(json.out)["limiti"].toObject();
        // Eight entries: the step, three figures of the response, three verdicts and the DC error.
        // They are present even when null, so the size is the same in each row.
        QCOMPARE(limits.size(), 8);
        // The height is read back from the options, so each row must contain --gradino followed by
        // its value. Without it indexOf gives -1 and the first option would be read as the height.
        const double height = options[options.indexOf("--gradino") + 1].toDouble();
        OpAmpModel model;
        // An empty model is enough, because the slope and the peak compared here follow from the
        // circuit and the height; the amplifier's limits only decide the verdicts.
        const StepLimits expected = StepLimitsOf(ExampleCircuit(), model, height);
        QCOMPARE(limits["gradino"].toDouble(), height);
        QCOMPARE(limits["pendenza_max"].toDouble(), expected.LargestSlope);
        QCOMPARE(limits["uscita_max"].toDouble(), expected.PeakOutput);
        // The divisor is the example's 10 kohm resistance, so a step of 2 V gives 0.2 mA.
        QCOMPARE(limits["corrente_iniziale"].toDouble(), height / 10000);
        // Null is tested first because toBool returns false for it, which would turn a limit that
        // was not given into an exceeded one.
        const auto verdict = [](const QJsonValue& value) {
            return value.isNull() ? QString("null") : QString(value.toBool() ? "true" : "false");
        };
        QCOMPARE(verdict(limits["entro_slew"]), withinSlew);
        QCOMPARE(verdict(limits["entro_escursione"]), withinSwing);
        QCOMPARE(verdict(limits["entro_corrente"]), withinCurrent);
        // No row gives an offset voltage or a bias current, so there is no DC error to report, and
        // null says so where 0 would claim a perfect output.
        QVERIFY(limits["errore_dc"].isNull());

        const ProgramRun text = RunWithoutDisplay(QStringList{"tempo"} + kExample + options);
        const QString out = QString::fromUtf8(text.out);
        // The names stand in the same order as the verdicts below; the loop pairs them by index.
        const char* names[] = {"lo slew rate", "l'escursione d'uscita", "la corrente d'uscita"};
        const QString verdicts[] = {withinSlew, withinSwing, withinCurrent};
        for (int k = 0; k < 3; ++k)
            QCOMPARE(out.contains(QStringLiteral("ATTENZIONE, supera %1").arg(names[k])),
                     verdicts[k] == "false");
        // The text prints this phrase once per limit that is kept and, like the warning, nothing
        // for a limit that was not given. With three "true" verdicts it must occur three times.
        QCOMPARE(out.count("entro i limiti ("),
                 int(std::count(std::begin(verdicts), std::end(verdicts), "true")));
    }

    // The compensated design lands on the asked ft and damping with the amplifier it was made
    // for.
    void compensatedDesign() {
        const ProgramRun run = RunWithoutDisplay({"progetto", "--compensa", "--amplificatore",
                                                  "LM358", "--ft", "20000", "--r", "10", "--json"});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject json = ObjectOf(run.out);
        // The last two values are the Avo and fc of LM358, 1e5 and 1 MHz in Hz, and the two
        // resistances are the asked 10 kohm. They must follow the catalogue, or the design is
        // checked against an amplifier it was not made for.
        const Circuit circuit{1e4, 1e4, json["C1"].toDouble(), json["C2"].toDouble(), 1e5, 1e6};
        QVERIFY(Near(RealCutoffHz(circuit), 20000, 1e-9));
        // 0.707106781 is 1/√2 cut to nine digits, which is off by about 2.6e-10 relative. The
        // tolerance of 1e-9 leaves room for that; the default of 1e-12 would not.
        QVERIFY(Near(DominantDamping(circuit), 0.707106781, 1e-9));
        QCOMPARE(json["R"].toDouble(), 1e4);
        QVERIFY(json["testo"].toObject()["C1"].isString());
    }
};

// The guiless main creates a QCoreApplication, so the test itself needs no display either. The moc
// file is included at the end because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_GUILESS_MAIN(TestAmplifierCommands)
#include "tst_amplifier_commands.moc"
