// SPDX-License-Identifier: MIT
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "core/sweep_cache.h"
#include "core/transfer_function.h"
#include "files/project_file.h"
#include "tests/support/form1_fixture.h"
#include "tests/support/pinned_locale.h"
#include "tests/support/program_run.h"
#include "ui/forms/picture_box.h"
#include "ui/plots/plot_form.h"
#include "ui/plots/plot_menu.h"
#include "ui/plots/plot_windows.h"

namespace {

using Run = ProgramRun;

// The built program with no display, run in a folder of its own, where the tests' relative
// names end up.
Run RunProgram(const QStringList& arguments) {
    // Static, so the folder is made at the first call and shared by later runs until the test
    // program ends. Names such as nessuno.skf and manca/filtro.cir in the refusal rows are
    // resolved against it, and no test creates them there.
    static const QTemporaryDir workingFolder;
    return RunWithoutDisplay(arguments, workingFolder.path());
}

// Output that does not parse, or whose top level is not an object, ends the whole test program
// through qFatal. QVERIFY is no choice here: on failure it returns without a value, which a
// function with a result cannot do.
QJsonObject JsonOf(const QByteArray& out) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("not a JSON object: %s", out.constData());
    return document.object();
}

// A file that cannot be opened and an empty file both give an empty array. Callers that compare
// two results must first make sure that one of them is not empty, or two missing files would pass
// as equal.
QByteArray Contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The messages of a window as the command line writes them, one line each.
QString AsLines(const std::vector<std::string>& messages, const char* subcommand) {
    // No messages give an empty string, so comparing the result with a run's standard error also
    // proves that the run was silent. The two-argument arg() fills both places in one pass, so a
    // percent sign followed by a digit inside a message stays as it is.
    QString lines;
    for (const std::string& message : messages)
        lines += QStringLiteral("skfilter %1: %2\n")
                     .arg(QLatin1String(subcommand), QString::fromStdString(message));
    return lines;
}

// Texts of the verification fields in the order of the options --c1 --c2 --r1 --r2 --avo
// --fc --f --n.
struct CircuitTexts {
    QString c1, c2, r1, r2, avo, fc, f, n;
};

// C1 and C2 are the captions that the design example yields for zeta 0.707106781 and ft 1000 with
// R 10, see designExampleOutput. The data rows copy this set and change single texts.
const CircuitTexts kExample{"225.08E-01", "112.54E-01", "10", "10", "200000", "3", "1000", "1000"};

// Texts are passed on as they are, so an empty text becomes an empty argument and not a missing
// option. The frequency is left out for risposta, grafico and netlist, which work on a range
// instead of a single f.
QStringList CircuitOptions(const CircuitTexts& texts, bool withFrequency) {
    QStringList options{"--c1",   texts.c1, "--c2",    texts.c2, "--r1",   texts.r1, "--r2",
                        texts.r2, "--avo",  texts.avo, "--fc",   texts.fc, "--n",    texts.n};
    if (withFrequency)
        options << "--f" << texts.f;
    return options;
}

// Puts into the window the same texts that CircuitOptions hands to the program. The two mappings
// must stay in step: a field matched to the wrong option would make the window and the run work on
// different circuits.
void FillCircuit(const Form1Fixture& window, const CircuitTexts& texts) {
    window.setText(QStringLiteral("Text6"), texts.c1);
    window.setText(QStringLiteral("Text13"), texts.c2);
    window.setText(QStringLiteral("Text7"), texts.r1);
    window.setText(QStringLiteral("Text8"), texts.r2);
    window.setText(QStringLiteral("Text11"), texts.avo);
    window.setText(QStringLiteral("Text12"), texts.fc);
    window.setText(QStringLiteral("Text14"), texts.f);
    window.setText(QStringLiteral("Text15"), texts.n);
}

// The range of a plot: k decades from 1 Hz, or the custom range from 10^from to 10^to Hz.
struct Range {
    // A value above 0 selects the fixed range, and from and to are then ignored.
    int decades = 0; // 0: custom
    int from = 0;
    int to = 0;
};

// Gives one kind of range or the other, since the program refuses --decadi together with --da and
// --a. Range{0, 1, 4} becomes --da 1 --a 4, that is 10 Hz to 10 kHz.
QStringList RangeOptions(const Range& range) {
    if (range.decades > 0)
        return {"--decadi", QString::number(range.decades)};
    return {"--da", QString::number(range.from), "--a", QString::number(range.to)};
}

} // namespace

// Lets the test tables carry the structs through addColumn and QFETCH. The macro specializes a Qt
// template and so has to stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(CircuitTexts)
Q_DECLARE_METATYPE(Range)

// The subcommands against the main window and the plot windows they stand for.
class CommandLineTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

private slots:
    // Qt Test runs this before the other slots and skips the test functions if it fails, so they
    // can build paths in m_folder without checking it again.
    void initTestCase() {
        PinPointLocale();
        QVERIFY(m_folder.isValid());
    }

    // progetto: the texts of "Calcola" (after "R suggerita" without --r), or its message.
    void designAsTheWindow_data() {
        // The columns are texts and not numbers, so that malformed input such as "1,5" or "-" can
        // stand in the table. Qt Test calls this function first and then designAsTheWindow once
        // per row.
        QTest::addColumn<QString>("z");
        QTest::addColumn<QString>("ft");
        QTest::addColumn<QString>("r"); // null: not given, "R suggerita" runs first
        QTest::newRow("example values") << "0.707106781"
                                        << "1000"
                                        << "10";
        // The null QString() means that --r is left off the command line. It must not be replaced
        // by "", which is empty but not null and would be passed as a value.
        QTest::newRow("example, suggested R") << "0.707106781"
                                              << "1000" << QString();
        QTest::newRow("z 0.5") << "0.5"
                               << "1000"
                               << "10";
        QTest::newRow("z 1, ft 100, R 100") << "1"
                                            << "100"
                                            << "100";
        QTest::newRow("ft 50, suggested R") << "0.707106781"
                                            << "50" << QString();
        QTest::newRow("ft 100000.5, suggested R") << "0.707106781"
                                                  << "100000.5" << QString();
        QTest::newRow("negative z") << "-0.5"
                                    << "1000"
                                    << "10";
        QTest::newRow("z beyond double's reach: n.d.") << "1e200"
                                                       << "1000"
                                                       << "10";
        QTest::newRow("zero z") << "0.0"
                                << "1000"
                                << "10";
        QTest::newRow("ft '-'") << "0.5"
                                << "-"
                                << "10";
        QTest::newRow("ft 0.5: suggested R 0") << "0.5"
                                               << "0.5" << QString();
        QTest::newRow("comma in z") << "1,5"
                                    << "1000"
                                    << "10";
        // An empty but given --ft, which differs from leaving the option out: an omitted option
        // takes the window's start text.
        QTest::newRow("empty ft") << "0.5"
                                  << ""
                                  << "10";
        QTest::newRow("blank in R") << "0.5"
                                    << "1000"
                                    << " 10";
    }
    // The rows hold no expected results. The same texts go into a window and to the program, and
    // whatever the window shows or complains about is what the run must print.
    void designAsTheWindow() {
        QFETCH(QString, z);
        QFETCH(QString, ft);
        QFETCH(QString, r);
        Form1Fixture window;
        window.setText(QStringLiteral("Text1"), z);
        window.setText(QStringLiteral("Text2"), ft);
        QStringList arguments{"progetto", "--zeta", z, "--ft", ft, "--json"};
        // Without R the window's suggestion is clicked, after ft has been set and before the
        // calculation, and it leaves its result in Text4. The program gets no --r and has to reach
        // the same text by itself.
        if (r.isNull()) {
            window.click(QStringLiteral("Command4"));
        } else {
            window.setText(QStringLiteral("Text4"), r);
            arguments << "--r" << r;
        }
        window.click(QStringLiteral("Command1"));
        const Run run = RunProgram(arguments);
        QCOMPARE(run.err, AsLines(window.messages, "progetto"));
        // Messages of both clicks are collected, so a complaint about the suggested R counts too.
        // For this subcommand a message means that there is no result: status 1 and nothing on
        // standard output.
        if (!window.messages.empty()) {
            QCOMPARE(run.exitCode, 1);
            QVERIFY(run.out.isEmpty());
            return;
        }
        QCOMPARE(run.exitCode, 0);
        const QJsonObject json = JsonOf(run.out);
        const QJsonObject texts = json.value(QLatin1String("testo")).toObject();
        QCOMPARE(texts.value(QLatin1String("C1")).toString(), window.caption("Label13"));
        QCOMPARE(texts.value(QLatin1String("C2")).toString(), window.caption("Label19"));
        QCOMPARE(texts.value(QLatin1String("R")).toString(), window.text("Text4"));
        // The numbers in farad and ohm; no number where the window shows none.
        for (const char* key : {"C1", "C2"}) {
            // The text is in nF and the JSON number in farad, hence the factor 1e-9. The text is
            // rounded to a few digits, hence the tolerance: 225.08E-01 nF against
            // 2.2507907915803657e-08 F differs by about 4e-6, well under 1e-4. Taking the ratio
            // keeps the check relative and also works when both values are negative.
            const double nF = ReadNumber(texts.value(QLatin1String(key)).toString().toStdString());
            const QJsonValue farad = json.value(QLatin1String(key));
            // JSON has no way to write a number that does not exist, so the text "n.d." has to go
            // with a null and not with 0 or a string.
            if (texts.value(QLatin1String(key)).toString() == QLatin1String("n.d.")) {
                QVERIFY(farad.isNull());
            } else {
                QVERIFY(farad.isDouble());
                QVERIFY(std::abs(farad.toDouble() / (nF * 1e-9) - 1) < 1e-4);
            }
        }
        // R is shown in kohm and written in ohm: the text 10 becomes 10000. QCOMPARE compares
        // doubles with a small relative tolerance, so the multiplication need not be exact to the
        // last bit.
        QCOMPARE(json.value(QLatin1String("R")).toDouble(),
                 ReadNumber(window.text("Text4").toStdString()) * 1000);
    }

    // The example of the documentation, to the digit.
    void designExampleOutput() {
        // The expected bytes are written out here instead of being taken from a window, so a
        // change that alters the window and the program alike still shows up. No --r is given, so
        // R is the suggested value in its formatted form, 10.0E+00; an R given as 10 is printed
        // back as 10.
        const Run plain = RunProgram({"progetto", "--zeta", "0.707106781", "--ft", "1000"});
        QCOMPARE(plain.exitCode, 0);
        QCOMPARE(plain.out,
                 QByteArray("C1 = 225.08E-01 nF\nC2 = 112.54E-01 nF\nR = 10.0E+00 kohm\n"));
        // With --zeta and --ft left out as well, the result must be the same design, which ties
        // the start texts to the example's values.
        const Run json = RunProgram({"progetto", "--json"});
        QCOMPARE(json.exitCode, 0);
        // A comparison of bytes, so the order of the keys, the blanks and the final line break are
        // part of what is checked. The numbers carry full precision in SI units, while "testo"
        // keeps the rounded texts of the window.
        QCOMPARE(json.out, QByteArray("{\"C1\": 2.2507907915803657e-08, \"C2\": "
                                      "1.125395395196384e-08, \"R\": 10000, \"testo\": {\"C1\": "
                                      "\"225.08E-01\", \"C2\": \"112.54E-01\", \"R\": "
                                      "\"10.0E+00\"}, \"unita\": {\"C1\": \"F\", \"C2\": "
                                      "\"F\", \"R\": \"ohm\"}}\n"));
        QVERIFY(json.err.isEmpty());
    }

    // verifica: the three captions of "Calcola modulo e fase di Vo/Vi", its messages, and the
    // numbers behind the captions.
    void verificationAsTheWindow_data() {
        QTest::addColumn<CircuitTexts>("texts");
        QTest::newRow("example design") << kExample;
        // The variable is carried from one row to the next, and a row stores a copy of it. A
        // change therefore lasts until it is overwritten or until the next "row = kExample"; a new
        // row placed in the middle inherits whatever was set before it.
        CircuitTexts row = kExample;
        row.n = "50";
        QTest::newRow("N 50: warning, then the results") << row;
        row.n = "0";
        QTest::newRow("N 0: warning, no maximum") << row;
        row.n = "99.5";
        QTest::newRow("N 99.5 rounds to 100") << row;
        row.n = "2000000";
        QTest::newRow("N too large") << row;
        row = kExample;
        row.f = "0";
        QTest::newRow("f 0") << row;
        row.f = "1e5";
        QTest::newRow("f 100 kHz") << row;
        row = kExample;
        row.avo = "-";
        QTest::newRow("Avo '-'") << row;
        row = kExample;
        row.fc = "0";
        QTest::newRow("fc 0") << row;
        row = kExample;
        row.c1 = "";
        QTest::newRow("C1 empty") << row;
        row = kExample;
        // Two fields are unacceptable at once, so the message shows which one is checked first: R2
        // is refused before the empty f is reached.
        row.r2 = "10,5";
        row.f = "";
        QTest::newRow("R2 refused before the empty f") << row;
        row = kExample;
        row.f = "";
        QTest::newRow("f empty") << row;
        row = kExample;
        row.c2 = "-11.254";
        QTest::newRow("negative C2") << row;
    }
    // Window and program get the same texts, f included. The messages must agree before anything
    // else is compared, and then the outcome in the window decides whether the run has to succeed
    // or fail.
    void verificationAsTheWindow() {
        QFETCH(CircuitTexts, texts);
        Form1Fixture window;
        FillCircuit(window, texts);
        window.click(QStringLiteral("Command6"));
        const Run run = RunProgram(QStringList{"verifica", "--json"} + CircuitOptions(texts, true));
        QCOMPARE(run.err, AsLines(window.messages, "verifica"));
        // The empty caption marks a refusal, not the presence of a message: N 50 gives a warning
        // and results as well, and such a run must still end with status 0.
        if (window.caption("Label35").isEmpty()) {
            QCOMPARE(run.exitCode, 1);
            QVERIFY(run.out.isEmpty());
            return;
        }
        QCOMPARE(run.exitCode, 0);
        const QJsonObject json = JsonOf(run.out);
        const QJsonObject shown = json.value(QLatin1String("testo")).toObject();
        QCOMPARE(shown.value(QLatin1String("modulo")).toString(), window.caption("Label35"));
        QCOMPARE(shown.value(QLatin1String("fase")).toString(), window.caption("Label44"));
        QCOMPARE(shown.value(QLatin1String("modulo_max")).toString(), window.caption("Label50"));
        // The numbers read back as the very doubles the captions were made from.
        const Circuit circuit = CircuitOf(*window.state);
        // The captions are rounded, as 0.71 for the example, and could hide a small difference.
        // The response is therefore computed again from the circuit in the window's state and
        // compared with the JSON numbers.
        const Response atF = ComputeResponse(circuit, ReadNumber(texts.f.toStdString()));
        QCOMPARE(json.value(QLatin1String("modulo")).toDouble(), atF.Magnitude);
        QCOMPARE(json.value(QLatin1String("fase")).toDouble(), atF.PhaseDeg);
        const QJsonValue maximum = json.value(QLatin1String("modulo_max"));
        // The maximum is NaN when there were no samples to take it from, as with N 0. NaN equals
        // nothing, itself included, so this case needs its own branch and must appear as null.
        if (std::isnan(window.state->MaxMagnitude))
            QVERIFY(maximum.isNull());
        else
            QCOMPARE(maximum.toDouble(), window.state->MaxMagnitude);
    }

    // An option not given leaves its field as the window starts.
    void omittedOptionsAreTheStartTexts() {
        // The clicks build on one another: the design is calculated, Command7 follows, then the
        // verification. Text6, Text13, Text7 and Text8 are read after that and handed to the
        // program, while Avo, fc, f and N are left out and must come from the program's own start
        // values.
        Form1Fixture window;
        window.click(QStringLiteral("Command1"));
        window.click(QStringLiteral("Command7"));
        window.click(QStringLiteral("Command6"));
        const Run run = RunProgram({"verifica", "--json", "--c1", window.text("Text6"), "--c2",
                                    window.text("Text13"), "--r1", window.text("Text7"), "--r2",
                                    window.text("Text8")});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject shown = JsonOf(run.out).value(QLatin1String("testo")).toObject();
        QCOMPARE(shown.value(QLatin1String("fase")).toString(), window.caption("Label44"));
        QCOMPARE(shown.value(QLatin1String("modulo_max")).toString(), window.caption("Label50"));
        // Here zeta and ft are the omitted ones. R is given and so comes back as typed, "10" and
        // not "10.0E+00".
        const Run design = RunProgram({"progetto", "--r", "10"});
        QCOMPARE(design.out, QStringLiteral("C1 = %1 nF\nC2 = %2 nF\nR = 10 kohm\n")
                                 .arg(window.caption("Label13"), window.caption("Label19"))
                                 .toUtf8());
    }

    // f is the 1000 Hz that the example was designed for, where the gain is about 1 / sqrt(2), or
    // 0.71, and the phase close to 90 degrees. The degree sign also checks that the program writes
    // UTF-8.
    void verificationPlainOutput() {
        const Run run = RunProgram(QStringList{"verifica"} + CircuitOptions(kExample, true));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out,
                 QByteArray("|Vo/Vi| = 0.71\nfase di Vo/Vi = 89.96 \u00B0\n|Vo/Vi| max = 1.0\n"));
    }

    // risposta, grafico and netlist: byte for byte what the plot window's "Esporta dati…",
    // "Salva immagine…" (PNG and SVG) and "Esporta netlist SPICE…" write after the same plot.
    void exportsAsTheWindow_data() {
        QTest::addColumn<Range>("range");
        QTest::addColumn<QString>("sampleCount");
        QTest::newRow("3 decades, N 1000") << Range{3, 0, 0} << "1000";
        QTest::newRow("6 decades, N 50") << Range{6, 0, 0} << "50";
        QTest::newRow("1 decade, N 7") << Range{1, 0, 0} << "7";
        QTest::newRow("10 Hz to 10 kHz, N 1000") << Range{0, 1, 4} << "1000";
        QTest::newRow("1 Hz to 1 MHz, N 333") << Range{0, 0, 6} << "333";
    }
    // A window is set up and plotted, its four exports are collected first, and the program is
    // then run with matching options and compared with them. The form is built by hand here,
    // because the test needs the PlotWindows object that goes with it.
    void exportsAsTheWindow() {
        QFETCH(Range, range);
        QFETCH(QString, sampleCount);
        CircuitTexts texts = kExample;
        texts.n = sampleCount;

        // State and sweeps are handed to both the form and the plot windows, so that a plot shows
        // what the form calculated. They are declared first and thus outlive the objects that are
        // given them.
        AnalysisState state;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        auto* form = new Form1(state, sweeps, &windows);
        std::vector<std::string> messages;
        form->setMessageFunction(
            [&messages](const std::string& text) { messages.push_back(text); });
        // Text11 and Text12 are not set below, while CircuitOptions does pass --avo 200000 and
        // --fc 3. The comparison therefore relies on the form's start texts for Avo and fc
        // standing for the same values.
        const auto set = [form](const char* name, const QString& text) {
            form->findChild<QLineEdit*>(QLatin1String(name))->setText(text);
        };
        set("Text6", texts.c1);
        set("Text13", texts.c2);
        set("Text7", texts.r1);
        set("Text8", texts.r2);
        set("Text15", texts.n);
        // The plot window is looked up by its width in decades, so a custom range needs the
        // difference of its exponents: from 1 to 4 gives 3.
        const int decades = range.decades > 0 ? range.decades : range.to - range.from;
        if (range.decades > 0) {
            // The number at the end of the button's name is the number of decades: Option3 for
            // three.
            form->findChild<QRadioButton*>(QStringLiteral("Option%1").arg(range.decades))
                ->setChecked(true);
            form->runFixedRangePlot();
        } else {
            // The lower list starts at 10^0, so its index is the exponent. The upper list starts
            // at 10^1, so its index is one less: 10 Hz to 10 kHz selects index 1 and index 3.
            form->findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentIndex(range.from);
            form->findChild<QComboBox*>(QStringLiteral("Combo2"))->setCurrentIndex(range.to - 1);
            form->runCustomRangePlot();
        }
        PlotForm& plot = windows.form(decades);
        QString answer;
        // Replaces the file dialog, which would wait for a user. The function holds answer by
        // reference, so the path that counts is the one set just before an entry is triggered.
        plot.setSaveFileDialog([&answer](QWidget*, const SaveDialogRequest&) { return answer; });
        // Each entry as the window's context menu runs it.
        const auto exported = [&](const char* file, const char* entry) {
            // The suffix of the name picks the format, since PNG and SVG go through the same
            // SaveImage entry.
            answer = m_folder.filePath(QString::fromLatin1(file));
            // The menu is made anew for an export, from the plot's present context, and is deleted
            // with its actions on return. If the entry is absent or disabled nothing is triggered,
            // no file appears and the result is empty, which the QVERIFY after the last export
            // catches.
            const std::unique_ptr<QMenu> menu = MakePlotMenu(plot.menuContext());
            for (QAction* action : menu->actions())
                if (action->objectName() == QLatin1String(entry) && action->isEnabled())
                    action->trigger();
            return Contents(answer);
        };
        const QByteArray csv = exported("finestra.csv", "ExportData");
        const QByteArray png = exported("finestra.png", "SaveImage");
        const QByteArray svg = exported("finestra.svg", "SaveImage");
        const QByteArray netlist = exported("finestra.cir", "ExportNetlist");
        // Deleted before the first check, because a failing QVERIFY or QCOMPARE returns from the
        // function at once and would skip this line. Any check added further up would have the
        // same effect. The form also has to go before the plot windows and the state it refers to.
        delete form;
        // Rules out empty exports first; without this, two files that were never written would
        // compare as equal below.
        QVERIFY(!csv.isEmpty() && !png.isEmpty() && !svg.isEmpty() && !netlist.isEmpty());

        const QStringList options = CircuitOptions(texts, false) + RangeOptions(range);
        // The window's messages serve for risposta here and, with the name exchanged, for grafico
        // further down. The copy made there is needed because replace() changes the string it is
        // called on.
        const QString warnings = AsLines(messages, "risposta");
        const Run response = RunProgram(QStringList{"risposta"} + options);
        QCOMPARE(response.exitCode, 0);
        QCOMPARE(response.err, warnings);
        QCOMPARE(response.out, csv);

        for (const char* suffix : {"png", "svg"}) {
            const QString path = m_folder.filePath(QStringLiteral("riga.%1").arg(suffix));
            const Run picture = RunProgram(QStringList{"grafico", "--out", path} + options);
            QCOMPARE(picture.exitCode, 0);
            QVERIFY(picture.out.isEmpty());
            QCOMPARE(picture.err, QString(warnings).replace("risposta", "grafico"));
            // QVERIFY2 with the suffix names the failing format, where QCOMPARE would try to print
            // the binary contents.
            QVERIFY2(Contents(path) == (qstrcmp(suffix, "png") == 0 ? png : svg), suffix);
        }

        const Run spice = RunProgram(QStringList{"netlist"} + options);
        QCOMPARE(spice.exitCode, 0);
        QCOMPARE(spice.out, netlist);
        // --out writes the same bytes.
        const QString path = m_folder.filePath(QStringLiteral("riga.cir"));
        QCOMPARE(RunProgram(QStringList{"netlist", "--out", path} + options).exitCode, 0);
        QCOMPARE(Contents(path), netlist);
    }

    // --progetto gives the fields and the range; an option beside it wins.
    void projectFileGivesTheValues() {
        Project project;
        // The order is that of Project::fields: zeta, ft and R come first, then the verification
        // fields, with N last. N is 50 so that the file's value gives itself away by a warning.
        const QStringList texts{"0.5", "1000", "10",  "404.90E-01", "101.22E-01", "10",
                                "10",  "1e5",  "0.5", "1000",       "50"};
        for (qsizetype i = 0; i < texts.size(); ++i)
            project.fields[static_cast<std::size_t>(i)] = texts[i];
        // A fixed range of 2 decades, which the netlist below has to show as 1 Hz to 100 Hz.
        project.plot = {PlotChoice::Kind::Fixed, 2, 0, 0};
        const QString path = m_folder.filePath(QStringLiteral("valori.skf"));
        // WriteProjectFile returns the error as text, so an empty result means success.
        QVERIFY(WriteProjectFile(path, project).isEmpty());

        Form1Fixture window;
        QVERIFY(window.form->openProject(path));
        // The messages of both clicks end up in one list, which is later compared with the errors
        // of verifica alone. The design must therefore give no message with these fields.
        window.click(QStringLiteral("Command1"));
        window.click(QStringLiteral("Command6"));
        const Run design = RunProgram({"progetto", "--progetto", path, "--json"});
        QCOMPARE(design.exitCode, 0);
        const QJsonObject designed = JsonOf(design.out).value(QLatin1String("testo")).toObject();
        QCOMPARE(designed.value(QLatin1String("C1")).toString(), window.caption("Label13"));
        // R is in the file and not suggested, so its text comes back as it was written.
        QCOMPARE(designed.value(QLatin1String("R")).toString(), QStringLiteral("10"));

        const Run verification = RunProgram({"verifica", "--progetto", path, "--json"});
        QCOMPARE(verification.exitCode, 0);
        QCOMPARE(verification.err, AsLines(window.messages, "verifica")); // N 50 warns
        QCOMPARE(JsonOf(verification.out)
                     .value(QLatin1String("testo"))
                     .toObject()
                     .value(QLatin1String("modulo"))
                     .toString(),
                 window.caption("Label35"));

        // The earlier warning is dropped, so that the list starts empty for the second
        // calculation, now with N 1000 in the window.
        window.messages.clear();
        window.setText(QStringLiteral("Text15"), QStringLiteral("1000"));
        window.click(QStringLiteral("Command6"));
        const Run overridden =
            RunProgram({"verifica", "--progetto", path, "--n", "1000", "--json"});
        QCOMPARE(overridden.exitCode, 0);
        // The silence proves that --n won: had the file's 50 been used, the warning would be here
        // again.
        QVERIFY(overridden.err.isEmpty());
        QCOMPARE(JsonOf(overridden.out)
                     .value(QLatin1String("testo"))
                     .toObject()
                     .value(QLatin1String("modulo_max"))
                     .toString(),
                 window.caption("Label50"));

        // The file's two decades, and the range an option gives instead.
        const Run two = RunProgram({"netlist", "--progetto", path});
        QCOMPARE(two.exitCode, 0);
        // The line ends with the limits of the file's range, 1 Hz and 10^2 Hz. The 25 is SPICE's
        // number of points per decade, which fits 50 samples over 2 decades.
        QVERIFY2(two.out.contains(".ac dec 25 1 100\n"), two.out.constData());
        const Run four = RunProgram({"netlist", "--progetto", path, "--decadi", "4"});
        // Four decades end at 10^4 = 10000 Hz. Just the end of the line is compared, which leaves
        // the points per decade open.
        QVERIFY2(four.out.contains(" 1 10000\n"), four.out.constData());
    }

    // Exit statuses and messages, with no display.
    void refusals_data() {
        // Status 2 stands for a command line that is wrong in form, such as unknown options,
        // missing values or options that exclude each other. Status 1 stands for well-formed
        // requests that fail on their values or files. The error column holds the beginning of the
        // output, not necessarily all of it.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        const QStringList circuit = CircuitOptions(kExample, false);
        QTest::newRow("unknown option of the program")
            << QStringList{"--bogus"} << 2 << "skfilter: opzione sconosciuta: --bogus\n";
        QTest::newRow("an argument that is no design file")
            << QStringList{"filtro.txt"} << 2 << "skfilter: argomento inatteso: filtro.txt\n";
        QTest::newRow("unknown option of a subcommand")
            << QStringList{"verifica", "--bogus"} << 2
            << "skfilter verifica: opzione sconosciuta: --bogus\n"
               "Per l'elenco delle opzioni: skfilter verifica --help\n";
        QTest::newRow("missing value")
            << QStringList{"progetto", "--zeta"} << 2
            << "skfilter progetto: manca il valore dell'opzione --zeta\n";
        QTest::newRow("value for a flag")
            << QStringList{"progetto", "--json=si"} << 2
            << "skfilter progetto: l'opzione --json non vuole un valore\n";
        QTest::newRow("unknown option of the tolerance analysis")
            << QStringList{"tolleranza", "--tol-r3", "1"} << 2
            << "skfilter tolleranza: opzione sconosciuta: --tol-r3\n"
               "Per l'elenco delle opzioni: skfilter tolleranza --help\n";
        // --prove is put last, after an otherwise complete command line, so that nothing follows
        // that could be taken for its value.
        QTest::newRow("missing value of the tolerance analysis")
            << QStringList{"tolleranza", "--decadi", "3"} + circuit + QStringList{"--prove"} << 2
            << "skfilter tolleranza: manca il valore dell'opzione --prove\n";
        QTest::newRow("argument") << QStringList{"netlist", "filtro"} << 2
                                  << "skfilter netlist: argomento inatteso: filtro\n";
        QTest::newRow("seven decades")
            << QStringList{"risposta", "--decadi", "7"} + circuit << 2
            << "skfilter risposta: --decadi vuole un numero intero da 1 a 6\n";
        QTest::newRow("both ranges")
            << QStringList{"risposta", "--decadi", "3", "--da", "0", "--a", "3"} + circuit << 2
            << "skfilter risposta: --decadi non va con --da e --a\n";
        QTest::newRow("lower end alone") << QStringList{"risposta", "--da", "1"} + circuit << 2
                                         << "skfilter risposta: --da e --a vanno date insieme\n";
        // 0 is a valid lower end but not a valid upper one: the upper exponent starts at 1, so
        // this is a wrong option value with status 2 and not a comparison of the two ends.
        QTest::newRow("upper end at 1 Hz")
            << QStringList{"risposta", "--da", "0", "--a", "0"} + circuit << 2
            << "skfilter risposta: --a vuole un numero intero da 1 a 6\n";
        QTest::newRow("picture without a file") << QStringList{"grafico", "--decadi", "3"} + circuit
                                                << 2 << "skfilter grafico: manca l'opzione --out";
        QTest::newRow("picture of another type")
            << QStringList{"grafico", "--decadi", "3", "--out", "g.gif"} + circuit << 2
            << "skfilter grafico: il nome del file di --out deve finire in .png o .svg\n";
        // Both ends are allowed taken singly, and the contradiction lies between them. The
        // window's own check refuses it, hence status 1.
        QTest::newRow("lower above upper")
            << QStringList{"grafico", "--da", "3", "--a", "2", "--out", "g.png"} + circuit << 1
            << "skfilter grafico: la frequenza inferiore del grafico non pu\u00F2 essere maggiore "
               "di "
               "quella superiore!\n";
        QTest::newRow("lower equals upper")
            << QStringList{"risposta", "--da", "2", "--a", "2"} + circuit << 1
            << "skfilter risposta: la frequenza inferiore del grafico non pu\u00F2 essere uguale a "
               "quella superiore!\n";
        // No circuit is given either, yet the message is about the range, so the range is checked
        // first. The next row has a good range and the same missing circuit, and there the message
        // is about C1.
        QTest::newRow("range before the fields")
            << QStringList{"risposta", "--da", "3", "--a", "2"} << 1
            << "skfilter risposta: la frequenza inferiore del grafico non pu\u00F2 essere "
               "maggiore";
        QTest::newRow("fields as the window checks them")
            << QStringList{"risposta", "--decadi", "2"} << 1
            << "skfilter risposta: Hai dimenticato di scrivere il valore di C1 in nF\n";
        // Two lines are expected: the window's warning about N, then the refusal of the command
        // itself. For verifica the same N 0 is a warning with results, but a response without
        // samples has nothing to write.
        QTest::newRow("no curve without samples")
            << QStringList{"risposta"} + circuit + QStringList{"--decadi", "2", "--n", "0"} << 1
            << "skfilter risposta: N non pu\u00F2 essere cos\u00EC piccolo! N = 1000 va bene!\n"
               "skfilter risposta: con N minore di 1 il grafico non ha curve da scrivere\n";
        // No range is given here, and Avo and fc are left at their start values, so the zero C1 is
        // what stops the netlist.
        QTest::newRow("netlist of a zero capacitor")
            << QStringList{"netlist", "--c1", "0", "--c2", "1", "--r1", "1", "--r2", "1"} << 1
            << "skfilter netlist: per una netlist SPICE C1, C2, R1, R2, Avo e fc devono essere "
               "maggiori di zero\n";
        QTest::newRow("missing design file")
            << QStringList{"verifica", "--progetto", "nessuno.skf"} << 1
            << "skfilter verifica: Il file \u00ABnessuno.skf\u00BB non \u00E8 stato aperto: il "
               "file non esiste.\n";
        // The folder of the output file does not exist, and the program is expected to report that
        // instead of creating it.
        QTest::newRow("unwritable output")
            << QStringList{"netlist", "--out", "manca/filtro.cir"} + circuit << 1
            << "skfilter netlist: Il file \u00ABmanca/filtro.cir\u00BB non \u00E8 stato scritto: "
               "la cartella non esiste.\n";
    }
    // Besides status and message, standard output must be empty, so that a caller who redirects it
    // gets no partial result. The message is compared by its beginning, which allows rows to leave
    // out the rest of a long text.
    void refusals() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        const Run run = RunProgram(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.out.isEmpty(), run.out.constData());
        QVERIFY2(run.err.startsWith(error), qPrintable(run.err));
    }

    // Every subcommand's help: Italian, every option, the exit statuses.
    void help_data() {
        QTest::addColumn<QString>("subcommand");
        QTest::addColumn<QStringList>("options");
        const QStringList circuit{"--c1", "--c2", "--r1", "--r2", "--avo", "--fc"};
        const QStringList grid{"--decadi", "--da", "--a", "--n", "--progetto", "--out"};
        // The entry in quotation marks is a key of the JSON output and not an option: the help has
        // to describe the output as well.
        QTest::newRow("progetto") << "progetto" << QStringList{"--zeta",     "--ft",   "--r",
                                                               "--progetto", "--json", "\"testo\""};
        QTest::newRow("verifica") << "verifica"
                                  << circuit + QStringList{"--f", "--n", "--progetto", "--json",
                                                           "\"modulo_max\""};
        QTest::newRow("risposta") << "risposta" << circuit + grid;
        QTest::newRow("grafico") << "grafico" << circuit + grid + QStringList{".svg"};
        QTest::newRow("netlist") << "netlist" << circuit + grid;
        // mid(0, 5) takes the range options, --n and --progetto and leaves out --out, the last
        // entry of grid. Reordering that list would change what is asked for here.
        QTest::newRow("tolleranza")
            << "tolleranza"
            << circuit + grid.mid(0, 5) +
                   QStringList{"--tol-r1",        "--tol-r2",    "--tol-c1",
                               "--tol-c2",        "--tol-avo",   "--tol-fc",
                               "--distribuzione", "--prove",     "--seme",
                               "--ft-obiettivo",  "--ft-tol",    "--zeta-obiettivo",
                               "--zeta-tol",      "--csv-prove", "--json",
                               "\"sensibilita\"", "\"resa\"",    "\"p99_865\"",
                               "\"angoli_max\"",  "\"ic95\"",    "in Hz,"};
    }
    void help() {
        QFETCH(QString, subcommand);
        QFETCH(QStringList, options);
        const Run run = RunProgram({subcommand, "--help"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.isEmpty());
        const QString help = QString::fromUtf8(run.out);
        QVERIFY2(help.startsWith(QStringLiteral("Uso: skfilter %1 ").arg(subcommand)),
                 qPrintable(help));
        for (const QString& option : options + QStringList{"Opzioni:", "Codici di uscita:"})
            QVERIFY2(help.contains(option), qPrintable(option));
        // Words that Qt's own command line help uses; one of them in the output would mean that a
        // built-in English text got through untranslated.
        for (const char* english : {"Usage", "Options", "Displays", "help information"})
            QVERIFY2(!help.contains(QLatin1String(english)), english);
        // The text was decoded from UTF-8 above, so an accented letter counts as one character
        // towards the 92 and not as two bytes.
        for (const QString& line : help.split(QLatin1Char('\n')))
            QVERIFY2(line.size() <= 92, qPrintable(line));
    }

    // The program's own help names every subcommand, each apart from its summary, and the
    // summaries stand in one column.
    void programHelpListsTheSubcommands() {
        const Run run = RunProgram({"--help"});
        QCOMPARE(run.exitCode, 0);
        // Collects the distance from the line break before a name to the start of its summary.
        // Equal distances fall together in the set, so a size of 1 at the end means that the
        // summaries are aligned.
        QSet<qsizetype> columns;
        for (const char* name :
             {"progetto", "verifica", "risposta", "grafico", "netlist", "tolleranza", "tempo"}) {
            // The leading line break and indent keep a name inside some other text from matching,
            // and the two blanks after it demand a gap before the summary.
            const QByteArray start = QByteArray("\n  ") + name + "  ";
            const qsizetype at = run.out.indexOf(start);
            QVERIFY2(at >= 0, name);
            qsizetype summary = at + start.size();
            // Skips the padding beyond those two blanks. "progetto" is three letters longer than
            // "tempo", so "tempo" needs three more blanks to reach the same column.
            while (run.out.at(summary) == ' ')
                ++summary;
            columns << summary - at;
        }
        QCOMPARE(columns.size(), 1);
    }
};

// Creates a QApplication, which the widgets in these tests need. The class with Q_OBJECT is
// declared in a source file, so its generated moc code has to be included after it.
QTEST_MAIN(CommandLineTest)
#include "tst_command_line.moc"
