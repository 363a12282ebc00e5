// SPDX-License-Identifier: MIT
// skfilter cascata: the design of a cascade on the command line, run as the built program with
// no display and an Italian locale it must not follow.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "core/cascade.h"
#include "core/cascade_export.h"
#include "core/cascade_response.h"
#include "files/project_file.h"
#include "tests/support/program_run.h"

namespace {

// Checks the command from outside: each test starts the program through RunCascade, which puts the
// subcommand before the options, and judges it by exit code, standard output and standard error.
// The answers table pins messages and exit codes as text, while the other tests also call the
// engine in this process and compare its results with the JSON or the files the program wrote.
// That comparison holds only while both sides get the same inputs, so a value changed among the
// options must change in the engine call too. No state passes between tests; those that need files
// make their own temporary folder.
ProgramRun RunCascade(const QStringList& arguments, const QString& folder = QString()) {
    return RunWithoutDisplay(QStringList{QStringLiteral("cascata")} + arguments, folder);
}

// A file that cannot be opened reads as empty, so an export that was never written fails the
// comparison with the engine's text instead of stopping the test.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fixed ft, R and 1e5 must match the --ft, --r and --avo given by the tests that call this.
// The result is dereferenced unchecked, so pass only a combination the engine accepts: order 11,
// for one, is outside its range of 2 to 10.
CascadeDesign DesignOf(Approximation approximation, int order, double ripple, ESeries series) {
    CascadeChoice choice;
    choice.approximation = approximation;
    choice.order = order;
    choice.rippleDb = ripple;
    choice.ftHz = 2000;
    choice.rKohm = 4.7;
    choice.series = series;
    return *DesignCascade(choice, 1e5);
}

} // namespace

// QTest::addColumn and QFETCH need the enums known as metatypes. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace, and before the
// first use.
Q_DECLARE_METATYPE(Approximation)
Q_DECLARE_METATYPE(ESeries)

class TestCascadeCommand : public QObject {
    Q_OBJECT

private slots:
    // Exit code 0 is an answer, 2 a command line that cannot be understood (missing, unknown or
    // misplaced option, unknown name, order that is no integer), and 1 a request that is
    // understood but whose values are refused.
    void answers_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // Neither --ft nor --r is given, so the row also pins their defaults: 1 / (2π · 1000 Hz ·
        // 10 kΩ) = 15.915 nF, whose nearest E24 value is 16 nF. The stage has Q = 1 / (2 cos 36°)
        // = 0.61803.
        QTest::newRow("butterworth 5: a section and two stages")
            << QStringList{"--tipo", "butterworth", "--ordine", "5"} << 0
            << "sezione di primo ordine: polo 1000 Hz, C = 15.915 nF (E24: 16 nF)\n"
               "stadio 1: Q = 0.61803"
            << "";
        QTest::newRow("chebyshev says where ft is")
            << QStringList{"--tipo", "chebyshev", "--ordine", "4", "--ripple", "0.5"} << 0
            << "ft = 1000 Hz (bordo della banda di ondulazione di 0.5 dB)"
            << "";
        // A Linkwitz-Riley filter is a Butterworth one applied twice, so at ft the magnitude is
        // 0.7071² = 0.5, which is -6.02 dB rather than -3.
        QTest::newRow("linkwitz-riley at -6.02 dB")
            << QStringList{"--tipo", "linkwitz-riley", "--ordine", "4", "--serie", "E12"} << 0
            << "ft = 1000 Hz (-6.02 dB)"
            << "";
        QTest::newRow("a high-Q stage is flagged")
            << QStringList{"--tipo", "chebyshev", "--ordine", "10", "--ripple", "3"} << 0
            << "attenzione: C1/C2 supera 100"
            << "";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "--tipo TIPO --ordine N"
                              << "";
        QTest::newRow("no type") << QStringList{"--ordine", "4"} << 2 << ""
                                 << "manca l'opzione --tipo";
        QTest::newRow("unknown type") << QStringList{"--tipo", "cauer", "--ordine", "4"} << 2 << ""
                                      << "non \"cauer\"";
        QTest::newRow("order not a number")
            << QStringList{"--tipo", "bessel", "--ordine", "quattro"} << 2 << ""
            << "--ordine vuole un numero intero";
        // 11 parses as an integer and fails only on the range, hence 1 where "quattro" gives 2.
        QTest::newRow("order 11") << QStringList{"--tipo", "bessel", "--ordine", "11"} << 1 << ""
                                  << "l'ordine va da 2 a 10";
        QTest::newRow("linkwitz-riley odd")
            << QStringList{"--tipo", "linkwitz-riley", "--ordine", "7"} << 1 << ""
            << "ordine pari";
        // The value 1 lies inside the ripple's range; it is the pairing with bessel that is
        // refused, so the code is 2 and not 1.
        QTest::newRow("ripple without chebyshev")
            << QStringList{"--tipo", "bessel", "--ordine", "4", "--ripple", "1"} << 2 << ""
            << "--ripple vale solo con --tipo chebyshev";
        QTest::newRow("ripple out of range")
            << QStringList{"--tipo", "chebyshev", "--ordine", "4", "--ripple", "4"} << 1 << ""
            << "--ripple: scrivi un numero da 0.01 a 3";
        QTest::newRow("unknown series")
            << QStringList{"--tipo", "bessel", "--ordine", "4", "--serie", "E6"} << 2 << ""
            << "--serie: E12, E24 o E96";
        // The decimal separator is the point whatever the locale: "1,5" must not be read as 1.5,
        // even where the system writes numbers that way.
        QTest::newRow("ft with a comma, the window's message")
            << QStringList{"--tipo", "bessel", "--ordine", "4", "--ft", "1,5"} << 1 << ""
            << "Errore di inserimento dati per la frequenza di taglio ft.";
        QTest::newRow("R of 0, the window's message")
            << QStringList{"--tipo", "bessel", "--ordine", "4", "--r", "0"} << 1 << ""
            << "R non pu\u00F2 essere 0!";
        // The leading minus must not make -3 look like an option: it is taken as the value of --fc
        // and then refused for its sign.
        QTest::newRow("negative fc")
            << QStringList{"--tipo", "bessel", "--ordine", "4", "--fc", "-3"} << 1 << ""
            << "devono essere maggiori di 0";
        // --ordine is missing here too, yet the message is about the unknown option, so that
        // complaint has to win over the one for a missing option.
        QTest::newRow("unknown option")
            << QStringList{"--tipo", "bessel", "--qualita", "1"} << 2 << ""
            << "opzione sconosciuta: --qualita";
    }

    void answers() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const ProgramRun run = RunCascade(arguments);
        QCOMPARE(run.exitCode, exitCode);
        // An empty out is contained in every text, so a row that leaves it empty puts no condition
        // on standard output.
        QVERIFY2(QString::fromUtf8(run.out).contains(out), run.out.constData());
        if (err.isEmpty())
            QCOMPARE(run.err, QString());
        else
            QVERIFY2(run.err.contains(err), qPrintable(run.err));
        // The prefix is counted so that a refusal gives exactly one message: a second complaint
        // about the same command line would fail here even if the expected text is present.
        QCOMPARE(run.err.count(QStringLiteral("skfilter cascata:")), err.isEmpty() ? 0 : 1);
    }

    void json_data() {
        QTest::addColumn<Approximation>("approximation");
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("ripple");
        QTest::addColumn<ESeries>("series");
        QTest::newRow("bessel 7, E96") << Approximation::Bessel << 7 << 1.0 << ESeries::E96;
        QTest::newRow("chebyshev 6, 0.25 dB, E12")
            << Approximation::Chebyshev << 6 << 0.25 << ESeries::E12;
    }

    // The numbers of the engine, bit for bit, in SI units.
    void json() {
        QFETCH(Approximation, approximation);
        QFETCH(int, order);
        QFETCH(double, ripple);
        QFETCH(ESeries, series);
        // --ft, --r and --avo repeat the constants of DesignOf. --fc is in MHz, so 10 here is the
        // 10e6 Hz passed to CircuitOfCascade below.
        QStringList arguments{"--tipo",   QString::fromLatin1(ApproximationKey(approximation)),
                              "--ordine", QString::number(order),
                              "--ft",     "2000",
                              "--r",      "4.7",
                              "--avo",    "1e5",
                              "--fc",     "10",
                              "--serie",  QString::fromLatin1(SeriesName(series)),
                              "--json"};
        // The option is added for Chebyshev alone because the other types refuse it with exit code
        // 2. QString::number ignores the locale, so 0.25 is written with a point.
        if (approximation == Approximation::Chebyshev)
            arguments << "--ripple" << QString::number(ripple);
        const ProgramRun run = RunCascade(arguments);
        QCOMPARE(run.exitCode, 0);
        const QJsonObject json = QJsonDocument::fromJson(run.out).object();
        const CascadeDesign design = DesignOf(approximation, order, ripple, series);
        QCOMPARE(json["tipo"].toString(), QString::fromLatin1(ApproximationKey(approximation)));
        QCOMPARE(json["ordine"].toInt(), order);
        // A missing key would read as undefined, not null, so for the other types the key must be
        // present and hold null.
        QCOMPARE(json["ripple_db"].isNull(), approximation != Approximation::Chebyshev);
        QCOMPARE(json["ft"].toDouble(), 2000.0);
        const QJsonArray stages = json["stadi"].toArray();
        // A failed QCOMPARE leaves the test function, so the loop below never indexes
        // design.stages past its end. Both rows have three stages; Bessel 7 has the first-order
        // section besides.
        QCOMPARE(stages.size(), qsizetype(design.stages.size()));
        for (qsizetype k = 0; k < stages.size(); ++k) {
            const CascadeStage& stage = design.stages[static_cast<std::size_t>(k)];
            const QJsonObject s = stages[k].toObject();
            QCOMPARE(s["q"].toDouble(), stage.quality);
            QCOMPARE(s["f0"].toDouble(), stage.naturalHz);
            QCOMPARE(s["zeta"].toDouble(), stage.damping);
            QCOMPARE(s["C1"].toDouble(), stage.C1);
            QCOMPARE(s["C2"].toDouble(), stage.C2);
            QCOMPARE(s["C1_serie"].toDouble(), stage.C1Series->value);
            QCOMPARE(s["C2_serie"].toDouble(), stage.C2Series->value);
            QCOMPARE(s["fc_minima"].toDouble(), stage.neededFcHz);
        }
        const QJsonValue section = json["sezione_primo_ordine"];
        // The key is present for an even order too, with null in place of the object.
        QCOMPARE(section.isNull(), !design.section);
        if (design.section) {
            QCOMPARE(section["C"].toDouble(), design.section->C);
            QCOMPARE(section["C_serie"].toDouble(), design.section->CSeries->value);
        }
        // The last argument, false, takes the exact capacitors and not the rounded ones of the
        // series, so the response figures do not depend on --serie.
        const CascadeFigures figures =
            CascadeFiguresOf(CircuitOfCascade(design, 1e5, 10e6, false), 2000);
        const QJsonObject response = json["risposta"].toObject();
        QCOMPARE(response["f_3db"].toDouble(), figures.cutoffHz);
        QCOMPARE(response["attenuazione_2ft_db"].toDouble(), figures.attenuation2FtDb);
        QCOMPARE(response["attenuazione_10ft_db"].toDouble(), figures.attenuation10FtDb);
    }

    // A design file of versione 2 gives its cascade; options given still take precedence.
    void fromDesignFile() {
        QTemporaryDir folder;
        Project project;
        CascadeChoice choice;
        choice.approximation = Approximation::Chebyshev;
        choice.order = 6;
        choice.rippleDb = 0.25;
        choice.ftHz = 2000;
        choice.rKohm = 4.7;
        // The engine's own order is by ascending Q; this reverses the three stages of order 6, so
        // a file order that got lost would show.
        choice.stageOrder = {2, 1, 0};
        choice.series = ESeries::E12;
        project.cascade = choice;
        project.field("Avo") = QStringLiteral("1e5");
        project.field("fc") = QStringLiteral("10");
        const QString path = folder.filePath(QStringLiteral("filtro.skf"));
        // An empty string means the file was written; otherwise the result is the error message.
        QCOMPARE(WriteProjectFile(path, project), QString());
        const ProgramRun run = RunCascade({"--progetto", path, "--json"});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject json = QJsonDocument::fromJson(run.out).object();
        const CascadeDesign design = *DesignCascade(choice, 1e5);
        const QJsonArray stages = json["stadi"].toArray();
        QCOMPARE(json["tipo"].toString(), QStringLiteral("chebyshev"));
        QCOMPARE(json["ripple_db"].toDouble(), 0.25);
        QCOMPARE(stages.size(), qsizetype(3));
        QCOMPARE(stages[0].toObject()["q"].toDouble(), design.stages[0].quality);
        QCOMPARE(stages[0].toObject()["C2_serie"].toDouble(), design.stages[0].C2Series->value);
        // Confirms that the reversal reached the engine: without it the comparisons above would
        // hold for the default order as well.
        QVERIFY(design.stages[0].quality > design.stages[2].quality);
        // Another order drops the file's order of the stages.
        const ProgramRun other = RunCascade({"--progetto", path, "--ordine", "4", "--json"});
        // Three positions cannot describe the two stages of order 4, so the program must fall back
        // to ascending Q, checked below.
        QCOMPARE(other.exitCode, 0);
        const QJsonArray two = QJsonDocument::fromJson(other.out).object()["stadi"].toArray();
        QCOMPARE(two.size(), qsizetype(2));
        QVERIFY(two[0].toObject()["q"].toDouble() < two[1].toObject()["q"].toDouble());
    }

    // The three files are the engine's exports of the same design.
    void files() {
        QTemporaryDir folder;
        // The file names are relative, so they land in the temporary folder only because it is
        // passed as the program's folder.
        const ProgramRun run = RunCascade(
            {"--tipo", "chebyshev",    "--ordine",  "5",        "--ripple",  "1",
             "--ft",   "2000",         "--r",       "4.7",      "--avo",     "1e5",
             "--fc",   "10",           "--serie",   "E96",      "--netlist", "cascata.cir",
             "--bom",  "distinta.csv", "--tabella", "stadi.csv"},
            folder.path());
        QCOMPARE(run.exitCode, 0);
        const CascadeDesign design = DesignOf(Approximation::Chebyshev, 5, 1, ESeries::E96);
        const CascadeCircuit circuit = CircuitOfCascade(design, 1e5, 10e6, false);
        // No option sets the last three numbers, nor the 1 and 5 of the bill of materials: they
        // pin the command's defaults.
        QCOMPARE(Contents(folder.filePath("cascata.cir")),
                 QByteArray::fromStdString(CascadeNetlist(circuit, 1, 1e6, 100)));
        QCOMPARE(Contents(folder.filePath("distinta.csv")),
                 QByteArray::fromStdString(CascadeBomCsv(design, 1, 5)));
        QCOMPARE(Contents(folder.filePath("stadi.csv")),
                 QByteArray::fromStdString(CascadeStagesCsv(design)));
        // A file that cannot be written is refused with its message, and nothing is printed.
        const ProgramRun refused = RunCascade(
            {"--tipo", "bessel", "--ordine", "4", "--bom", folder.filePath("no/such/folder.csv")});
        QCOMPARE(refused.exitCode, 1);
        // Empty output requires the files to be written before the report is printed.
        QCOMPARE(refused.out, QByteArray());
        QVERIFY(refused.err.contains(QStringLiteral("folder.csv")));
    }
};

// A QCoreApplication is enough, since the test opens no window of its own and needs no display
// either.
QTEST_GUILESS_MAIN(TestCascadeCommand)
#include "tst_cascade_command.moc"
