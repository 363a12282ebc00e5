// SPDX-License-Identifier: MIT
// The tolerance analysis's settings read from their texts: the defaults read back as the
// settings' own, each field's range and number rule, the first refused field named with its
// reason and its message, and the count of evaluations a request asks for.

#include <QTest>

#include <limits>
#include <variant>

#include "core/tolerance_settings.h"

namespace {

using Field = ToleranceSettingField;
using Reason = ToleranceRefusalReason;

// The default texts with the one named text replaced.
ToleranceSettingTexts With(const char* field, const std::string& text) {
    ToleranceSettingTexts texts = DefaultToleranceTexts();
    const std::string name = field;
    if (name.starts_with("tol")) {
        texts.tolerancePercent[static_cast<std::size_t>(name[3] - '0')] = text;
    } else if (name == "runs") {
        texts.runs = text;
    } else if (name == "seed") {
        texts.seed = text;
    } else if (name == "targetFt") {
        texts.targetFtHz = text;
    } else if (name == "ftTolerance") {
        texts.ftTolerancePercent = text;
    } else if (name == "targetDamping") {
        texts.targetDamping = text;
    } else {
        texts.dampingTolerancePercent = text;
    }
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(ToleranceSettingField)
Q_DECLARE_METATYPE(ToleranceRefusalReason)

class TestToleranceSettings : public QObject {
    Q_OBJECT

private slots:
    // The window's fields start with these texts and the help names them: read, they are the
    // default settings, bit for bit.
    void defaultsReadBackAsTheSettings() {
        const ToleranceSettingTexts texts = DefaultToleranceTexts();
        QCOMPARE(texts.tolerancePercent[2], std::string("5"));
        QCOMPARE(texts.runs, std::string("1000"));
        QVERIFY(texts.targetFtHz.empty());
        const auto read = ReadToleranceSettings(texts);
        QVERIFY(std::holds_alternative<ToleranceSettings>(read));
        const ToleranceSettings& settings = std::get<ToleranceSettings>(read);
        const ToleranceSettings defaults;
        QCOMPARE(settings.tolerancePercent, defaults.tolerancePercent);
        QCOMPARE(settings.runs, defaults.runs);
        QCOMPARE(settings.seed, defaults.seed);
        QVERIFY(std::isnan(settings.targetFtHz) && std::isnan(settings.targetDamping));
        QCOMPARE(settings.ftTolerancePercent, defaults.ftTolerancePercent);
        QCOMPARE(settings.dampingTolerancePercent, defaults.dampingTolerancePercent);
    }

    void accepted_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addRow("tolerance 0") << "tol0"
                                     << "0" << 0.0;
        QTest::addRow("tolerance at the bound") << "tol5"
                                                << "30" << 30.0;
        QTest::addRow("tolerance with an exponent") << "tol2"
                                                    << "2.5e0" << 2.5;
        QTest::addRow("one run") << "runs"
                                 << "1" << 1.0;
        QTest::addRow("most runs") << "runs"
                                   << "1000000" << 1e6;
        QTest::addRow("largest seed") << "seed"
                                      << "18446744073709551615" << 1.8446744073709552e19;
        QTest::addRow("target ft") << "targetFt"
                                   << "1234.5" << 1234.5;
        QTest::addRow("ft tolerance 0") << "ftTolerance"
                                        << "0" << 0.0;
        QTest::addRow("large damping tolerance") << "dampingTolerance"
                                                 << "250" << 250.0;
    }
    void accepted() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(double, value);
        const auto read = ReadToleranceSettings(With(qPrintable(field), text.toStdString()));
        QVERIFY(std::holds_alternative<ToleranceSettings>(read));
        const ToleranceSettings& s = std::get<ToleranceSettings>(read);
        const double values[] = {s.tolerancePercent[0],       s.tolerancePercent[2],
                                 s.tolerancePercent[5],       static_cast<double>(s.runs),
                                 static_cast<double>(s.seed), s.targetFtHz,
                                 s.ftTolerancePercent,        s.dampingTolerancePercent};
        const char* const names[] = {"tol0", "tol2",     "tol5",        "runs",
                                     "seed", "targetFt", "ftTolerance", "dampingTolerance"};
        for (std::size_t k = 0; k < std::size(names); ++k) {
            if (field == QLatin1String(names[k]))
                QCOMPARE(values[k], value);
        }
    }

    // The whole text is the number: a blank, a sign '+', a comma or a second number is refused
    // as a command-line option's number is, and a number out of the field's range is told apart.
    void refused_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<ToleranceSettingField>("named");
        QTest::addColumn<int>("value");
        QTest::addColumn<ToleranceRefusalReason>("reason");
        QTest::addRow("tolerance empty") << "tol0"
                                         << "" << Field::Tolerance << 0 << Reason::NotANumber;
        QTest::addRow("tolerance with a blank before")
            << "tol1"
            << " 5" << Field::Tolerance << 1 << Reason::NotANumber;
        QTest::addRow("tolerance with a blank after")
            << "tol1"
            << "5 " << Field::Tolerance << 1 << Reason::NotANumber;
        QTest::addRow("tolerance with a comma")
            << "tol4"
            << "0,5" << Field::Tolerance << 4 << Reason::NotANumber;
        QTest::addRow("tolerance with a plus")
            << "tol3"
            << "+1" << Field::Tolerance << 3 << Reason::NotANumber;
        QTest::addRow("tolerance infinite") << "tol2"
                                            << "inf" << Field::Tolerance << 2 << Reason::NotANumber;
        QTest::addRow("tolerance NaN") << "tol2"
                                       << "nan" << Field::Tolerance << 2 << Reason::NotANumber;
        QTest::addRow("tolerance above the bound")
            << "tol5"
            << "30.000001" << Field::Tolerance << 5 << Reason::OutOfRange;
        QTest::addRow("tolerance negative") << "tol0"
                                            << "-1" << Field::Tolerance << 0 << Reason::OutOfRange;
        QTest::addRow("runs with a blank") << "runs"
                                           << " 5" << Field::Runs << 0 << Reason::NotANumber;
        QTest::addRow("runs fractional") << "runs"
                                         << "1.5" << Field::Runs << 0 << Reason::NotANumber;
        QTest::addRow("runs negative") << "runs"
                                       << "-5" << Field::Runs << 0 << Reason::NotANumber;
        QTest::addRow("no runs") << "runs"
                                 << "0" << Field::Runs << 0 << Reason::OutOfRange;
        QTest::addRow("too many runs") << "runs"
                                       << "1000001" << Field::Runs << 0 << Reason::OutOfRange;
        QTest::addRow("runs beyond 64 bits")
            << "runs"
            << "18446744073709551616" << Field::Runs << 0 << Reason::OutOfRange;
        QTest::addRow("seed beyond 64 bits")
            << "seed"
            << "18446744073709551616" << Field::Seed << 0 << Reason::OutOfRange;
        QTest::addRow("seed empty") << "seed"
                                    << "" << Field::Seed << 0 << Reason::NotANumber;
        QTest::addRow("target ft zero") << "targetFt"
                                        << "0" << Field::TargetFt << 0 << Reason::OutOfRange;
        QTest::addRow("target ft a blank") << "targetFt"
                                           << " " << Field::TargetFt << 0 << Reason::NotANumber;
        QTest::addRow("ft tolerance empty") << "ftTolerance"
                                            << "" << Field::FtTolerance << 0 << Reason::NotANumber;
        QTest::addRow("target damping negative")
            << "targetDamping"
            << "-0.5" << Field::TargetDamping << 0 << Reason::OutOfRange;
        QTest::addRow("damping tolerance negative")
            << "dampingTolerance"
            << "-1e-300" << Field::DampingTolerance << 0 << Reason::OutOfRange;
    }
    void refused() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(ToleranceSettingField, named);
        QFETCH(int, value);
        QFETCH(ToleranceRefusalReason, reason);
        const auto read = ReadToleranceSettings(With(qPrintable(field), text.toStdString()));
        QVERIFY(std::holds_alternative<ToleranceRefusal>(read));
        const ToleranceRefusal& refusal = std::get<ToleranceRefusal>(read);
        QCOMPARE(refusal.field, named);
        QCOMPARE(refusal.value, static_cast<std::size_t>(value));
        QCOMPARE(refusal.reason, reason);
    }

    // The first bad field in the window's order is the one named, not a later one.
    void firstRefusalWins() {
        ToleranceSettingTexts texts = DefaultToleranceTexts();
        texts.dampingTolerancePercent = "x";
        texts.seed = "x";
        texts.tolerancePercent[3] = "x";
        const auto read = ReadToleranceSettings(texts);
        QVERIFY(std::holds_alternative<ToleranceRefusal>(read));
        QCOMPARE(std::get<ToleranceRefusal>(read).field, Field::Tolerance);
        QCOMPARE(std::get<ToleranceRefusal>(read).value, std::size_t{3});
    }

    // Word for word what the window has always said, whatever the reason.
    void messages_data() {
        QTest::addColumn<ToleranceSettingField>("field");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        QTest::addRow("tolerance of fc")
            << Field::Tolerance << 5
            << "Tolleranza di fc non valida: scrivi un numero da 0 a 30 (per cento), con il punto "
               "come separatore decimale.";
        QTest::addRow("runs") << Field::Runs << 0
                              << "Numero di prove non valido: scrivi un numero intero da 1 a "
                                 "1000000.";
        QTest::addRow("seed") << Field::Seed << 0
                              << "Seme non valido: scrivi un numero intero da 0 a "
                                 "18446744073709551615.";
        QTest::addRow("target ft")
            << Field::TargetFt << 0
            << "ft obiettivo non valida: scrivi una frequenza in Hz maggiore di 0, o lascia il "
               "campo vuoto per la ft nominale.";
        QTest::addRow("ft tolerance")
            << Field::FtTolerance << 0
            << QString::fromUtf8("Tolleranza di ft per la resa non valida: scrivi un numero di 0 "
                                 "o più (per cento).");
        QTest::addRow("target damping")
            << Field::TargetDamping << 0
            << QString::fromUtf8("ζ obiettivo non valido: scrivi un numero maggiore di 0, o "
                                 "lascia il campo vuoto per lo ζ nominale.");
        QTest::addRow("damping tolerance")
            << Field::DampingTolerance << 0
            << QString::fromUtf8("Tolleranza di ζ per la resa non valida: scrivi un numero di 0 "
                                 "o più (per cento).");
    }
    void messages() {
        QFETCH(ToleranceSettingField, field);
        QFETCH(int, value);
        QFETCH(QString, message);
        for (const Reason reason : {Reason::NotANumber, Reason::OutOfRange}) {
            QCOMPARE(QString::fromStdString(
                         ToleranceRefusalMessage({field, static_cast<std::size_t>(value), reason})),
                     message);
        }
    }

    void evaluations_data() {
        QTest::addColumn<qint64>("runs");
        QTest::addColumn<qint64>("frequencies");
        QTest::addColumn<qint64>("evaluations");
        QTest::addRow("at the limit") << qint64{1000000} << qint64{2000} << qint64{2000000000};
        QTest::addRow("one past it") << qint64{1000000} << qint64{2001} << qint64{2001000000};
        QTest::addRow("the largest grid and runs")
            << qint64{1000000} << qint64{1000002} << qint64{1000002000000};
        QTest::addRow("no grid") << qint64{1000} << qint64{0} << qint64{0};
        QTest::addRow("beyond 64 bits") << std::numeric_limits<qint64>::max() << qint64{3}
                                        << std::numeric_limits<qint64>::max();
    }
    void evaluations() {
        QFETCH(qint64, runs);
        QFETCH(qint64, frequencies);
        QFETCH(qint64, evaluations);
        QCOMPARE(ToleranceEvaluations(runs, static_cast<std::size_t>(frequencies)), evaluations);
    }
};

QTEST_APPLESS_MAIN(TestToleranceSettings)
#include "tst_tolerance_settings.moc"
