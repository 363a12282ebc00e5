// SPDX-License-Identifier: MIT
// The noise report: its JSON holds exactly the analysis's numbers, in the shape programs read;
// every source and figure of its table appears once in each output; the CSV reads back.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

#include <limits>
#include <vector>

#include "core/noise.h"
#include "core/noise_report.h"
#include "core/numeric_text.h"

namespace {

// The program's worked example: a Butterworth stage at 1 kHz with a 3 MHz amplifier.
const Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};

// Gives both amplifier noise sources a nonzero figure, so that a report that swaps or drops one
// shows. The values differ by source: 4 nV against 1 pA.
OpAmpModel NoisyModel() {
    OpAmpModel model;
    model.VoltageNoise = 4e-9;
    model.VoltageNoiseCorner = 100;
    model.CurrentNoise = 1e-12;
    model.OutputResistance = 50;
    return model;
}

// Text that does not parse, or whose top level is not an object, comes back as an empty object, so
// the caller's next comparison of keys or values is what fails.
QJsonObject ParsedObject(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return {};
    }
    return document.object();
}

// Counts matches by searching again one character after the last hit, so overlapping matches count
// too.
int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

// Each test runs the analysis once, hands the result to a writer and compares the written output
// with the numbers in memory. JSON and CSV are parsed back; the text output is searched for
// labels.
class TestNoiseReport : public QObject {
    Q_OBJECT

private slots:
    void jsonHoldsTheAnalysis_data() {
        QTest::addColumn<double>("fromHz");
        QTest::addColumn<double>("toHz");
        QTest::addColumn<double>("temperature");
        QTest::newRow("default band") << 1.0 << 1e4 << 25.0;
        QTest::newRow("from 0 Hz, hot") << 0.0 << 1e5 << 85.0;
        QTest::newRow("below freezing") << 10.0 << 2e3 << -40.0;
    }
    void jsonHoldsTheAnalysis() {
        QFETCH(double, fromHz);
        QFETCH(double, toHz);
        QFETCH(double, temperature);
        // The braces fill the settings by position: temperature, lower edge, upper edge. Swapping
        // two would still compile, since they are doubles alike.
        const NoiseSettings settings{temperature, fromHz, toHz};
        const OpAmpModel model = NoisyModel();
        const NoiseResult result = AnalyseNoise(kExample, model, settings);
        const std::vector<double> frequencies = {10, 1000, 1e5};
        const auto densities = NoiseDensities(kExample, model, frequencies, temperature);
        const QJsonObject json = ParsedObject(NoiseJson(result, densities));
        // QJsonObject returns its keys sorted, so the expected list is alphabetical, not in the
        // order written. A missing or an extra key fails here.
        QCOMPARE(json.keys(),
                 (QStringList{"a", "da", "densita", "rms", "rms_ingresso", "temperatura"}));
        QCOMPARE(json["temperatura"].toDouble(), temperature);
        QCOMPARE(json["da"].toDouble(), fromHz);
        QCOMPARE(json["a"].toDouble(), toHz);
        // QCOMPARE accepts two doubles that differ by about one part in 1e12, so the JSON has to
        // carry nearly full precision.
        QCOMPARE(json["rms_ingresso"].toDouble(), result.InputReferred);
        const QJsonObject rms = json["rms"].toObject();
        // The count catches a sixth entry, which the five lookups below would not notice.
        QCOMPARE(rms.size(), 5);
        QCOMPARE(rms["R1"].toDouble(), result.Rms.R1);
        QCOMPARE(rms["R2"].toDouble(), result.Rms.R2);
        QCOMPARE(rms["en"].toDouble(), result.Rms.VoltageNoise);
        QCOMPARE(rms["in"].toDouble(), result.Rms.CurrentNoise);
        QCOMPARE(rms["totale"].toDouble(), result.Rms.Total);
        const QJsonArray samples = json["densita"].toArray();
        QCOMPARE(samples.size(), qsizetype(frequencies.size()));
        for (qsizetype k = 0; k < samples.size(); ++k) {
            const QJsonObject sample = samples[k].toObject();
            // The expected values are computed one frequency at a time, while the JSON came from
            // the list call, so this also checks that both ways agree.
            const NoiseBySource expected =
                NoiseDensityAt(kExample, model, frequencies[k], temperature);
            QCOMPARE(sample.size(), 6);
            QCOMPARE(sample["f"].toDouble(), frequencies[k]);
            QCOMPARE(sample["R1"].toDouble(), expected.R1);
            QCOMPARE(sample["R2"].toDouble(), expected.R2);
            QCOMPARE(sample["en"].toDouble(), expected.VoltageNoise);
            QCOMPARE(sample["in"].toDouble(), expected.CurrentNoise);
            QCOMPARE(sample["totale"].toDouble(), expected.Total);
        }
    }

    // Covers a report without density samples and with an upper edge that JSON cannot write as a
    // number.
    void jsonWithoutSamplesOrBandEnd() {
        NoiseResult result = AnalyseNoise(kExample, {}, {25, 1, 1e4});
        // The edge is changed after the analysis, so the figures stay those of the 1 Hz to 10 kHz
        // band and only the writer meets the infinity.
        result.Settings.ToHz = std::numeric_limits<double>::infinity();
        const QJsonObject json = ParsedObject(NoiseJson(result, {}));
        QVERIFY(json["a"].isNull());
        QVERIFY(json["densita"].toArray().isEmpty());
        // An amplifier model with nothing set adds no voltage noise.
        QCOMPARE(json["rms"].toObject()["en"].toDouble(), 0.0);
    }

    void everyRowOnceInEachOutput() {
        const OpAmpModel model = NoisyModel();
        const NoiseResult result = AnalyseNoise(kExample, model, DefaultNoiseSettings(kExample));
        const std::vector<double> one = {1000};
        const auto densities = NoiseDensities(kExample, model, one, 25);
        const std::string json = NoiseJson(result, densities);
        const std::string text = NoiseText(result, densities);
        // Going through the row tables instead of fixed names means that a row added to a table is
        // checked without a change here.
        for (const auto rows : {NoiseBandRows(), NoiseFigureRows()}) {
            for (const NoiseFigureRow& row : rows) {
                // The opening quote keeps the key "a" from matching the end of "da", and the
                // closing quote keeps "rms" from matching "rms_ingresso".
                QCOMPARE(CountOf(json, std::string("\"") + row.key + "\":"), 1);
                QCOMPARE(CountOf(text, std::string(row.label) + " = "), 1);
            }
        }
        // Each source once in "rms" and once in the one sample, in text and JSON alike.
        for (const NoiseSourceRow& row : NoiseSourceRows()) {
            QCOMPARE(CountOf(json, std::string("\"") + row.key + "\":"), 2);
            // The two leading blanks are part of the match, so a source line must be indented in
            // both places.
            QCOMPARE(CountOf(text, std::string("  ") + row.label + " = "), 2);
        }
        // The note belongs to the band, so it must not be repeated for the density sample.
        QCOMPARE(CountOf(text, kNoiseBandNote), 1);
        QVERIFY(text.find("Temperatura = 25 \u00B0C\n") != std::string::npos);
        QVERIFY(text.find("Banda da = 1 Hz\n") != std::string::npos);
        // The shares add up to the whole: the total reads 100 %.
        QVERIFY(text.find(" (100 %)\n") != std::string::npos);
    }

    void csvReadsBack() {
        const OpAmpModel model = NoisyModel();
        const std::vector<double> frequencies = {1, 1234.5, 1e6};
        const auto densities = NoiseDensities(kExample, model, frequencies, 25);
        const QStringList lines = QString::fromStdString(NoiseDensityCsv(densities)).split('\n');
        QCOMPARE(lines.size(), 5); // header, three rows, the empty text after the last "\n"
        QCOMPARE(lines[0], QString::fromUtf8("f [Hz],R1 [V/\u221AHz],R2 [V/\u221AHz],"
                                             "en [V/\u221AHz],in [V/\u221AHz],"
                                             "totale [V/\u221AHz]"));
        QVERIFY(lines[4].isEmpty());
        for (qsizetype k = 0; k < 3; ++k) {
            const QStringList cells = lines[k + 1].split(',');
            QCOMPARE(cells.size(), 6);
            QCOMPARE(cells[0].toDouble(), frequencies[std::size_t(k)]);
            // The cell numbers follow the header: 1 is R1, 3 is en and 5 is the total.
            QCOMPARE(cells[1].toDouble(), densities[std::size_t(k)].Density.R1);
            QCOMPARE(cells[3].toDouble(), densities[std::size_t(k)].Density.VoltageNoise);
            QCOMPARE(cells[5].toDouble(), densities[std::size_t(k)].Density.Total);
        }
    }
};

QTEST_APPLESS_MAIN(TestNoiseReport)
#include "tst_noise_report.moc"
