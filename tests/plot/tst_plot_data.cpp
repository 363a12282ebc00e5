// SPDX-License-Identifier: MIT
#include <QTest>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/spice_netlist.h"
#include "plot/plot_data.h"
#include "tests/support/double_compare.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The example stage on an amplifier of 200000 and 3 MHz: ohm, farad, Hz.
constexpr Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};

PlotRecord Fixed(int decades, std::int32_t sampleCount) {
    return {kExample, sampleCount, decades, false, 0, 0};
}

PlotRecord Custom(int lowDecade, int highDecade, std::int32_t sampleCount) {
    return {kExample, sampleCount, highDecade - lowDecade, true, lowDecade, highDecade};
}

} // namespace

Q_DECLARE_METATYPE(PlotRecord)
Q_DECLARE_METATYPE(Circuit)

class TestPlotData : public QObject {
    Q_OBJECT

private slots:
    void range_data() {
        QTest::addColumn<PlotRecord>("record");
        QTest::addColumn<double>("startHz");
        QTest::addColumn<double>("stopHz");
        QTest::newRow("fixed, 1 decade") << Fixed(1, 1000) << 1.0 << 10.0;
        QTest::newRow("fixed, 3 decades") << Fixed(3, 1000) << 1.0 << 1000.0;
        QTest::newRow("fixed, 6 decades") << Fixed(6, 1000) << 1.0 << 1e6;
        QTest::newRow("custom, 10 Hz to 10 kHz") << Custom(2, 5, 1000) << 10.0 << 10000.0;
        QTest::newRow("custom, 100 kHz to 1 MHz") << Custom(6, 7, 1000) << 1e5 << 1e6;
    }
    void range() {
        QFETCH(PlotRecord, record);
        QFETCH(double, startHz);
        QFETCH(double, stopHz);
        QCOMPARE(RangeStartHz(record), startHz);
        QCOMPARE(RangeStopHz(record), stopHz);
    }

    void pointsPerDecade_data() {
        QTest::addColumn<PlotRecord>("record");
        QTest::addColumn<int>("points");
        QTest::newRow("N 1000 over 3 decades") << Fixed(3, 1000) << 333;
        QTest::newRow("N 1000 over 6 decades, rounded") << Fixed(6, 1000) << 167;
        QTest::newRow("N 1000 over 1 decade") << Fixed(1, 1000) << 1000;
        QTest::newRow("N 1000000: at most 1000") << Fixed(1, 1000000) << 1000;
        QTest::newRow("N 5: at least 10") << Custom(2, 5, 5) << 10;
        QTest::newRow("N 0, no grid") << Fixed(3, 0) << 100;
        QTest::newRow("N beyond the largest") << Fixed(3, 1000001) << 100;
    }
    void pointsPerDecade() {
        QFETCH(PlotRecord, record);
        QFETCH(int, points);
        QCOMPARE(NetlistPointsPerDecade(record.SampleCount, record.DecadeCount), points);
    }

    void positiveValues_data() {
        QTest::addColumn<Circuit>("circuit");
        QTest::addColumn<bool>("positive");
        QTest::newRow("example") << kExample << true;
        Circuit circuit = kExample;
        circuit.R1 = 0;
        QTest::newRow("R1 0, as before anything is stored") << circuit << false;
        circuit = kExample;
        circuit.C2 = -11.254e-9;
        QTest::newRow("negative C2") << circuit << false;
        circuit = kExample;
        circuit.Avo = kInf;
        QTest::newRow("infinite Avo") << circuit << false;
        circuit = kExample;
        circuit.Fc = kNaN;
        QTest::newRow("NaN fc") << circuit << false;
    }
    void positiveValues() {
        QFETCH(Circuit, circuit);
        QFETCH(bool, positive);
        QCOMPARE(HasPositiveValues(circuit), positive);
    }

    // N + 2 samples from the first frequency of the range to one step beyond its end.
    void samples() {
        QVERIFY(PlottedSamples(Fixed(3, 0)).empty());
        const std::vector<PlotSample> fixed = PlottedSamples(Fixed(3, 1000));
        QCOMPARE(fixed.size(), std::size_t{1002});
        QCOMPARE(fixed.front().frequencyHz, 1.0);
        QCOMPARE(fixed[1000].frequencyHz, 1000.0);
        COMPARE_DOUBLE(fixed.back().frequencyHz, std::pow(10.0, 3.003), 1e-14);
        const std::vector<PlotSample> custom = PlottedSamples(Custom(2, 5, 10));
        QCOMPARE(custom.size(), std::size_t{12});
        QCOMPARE(custom.front().frequencyHz, 10.0);
        QCOMPARE(custom[10].frequencyHz, 10000.0);
        // Within the range: up to its end, sample N; sample N + 1 lies past it.
        QCOMPARE(SamplesWithinRange(fixed, Fixed(3, 1000)).size(), std::size_t{1001});
        QCOMPARE(SamplesWithinRange(fixed, Fixed(3, 1000)).back().frequencyHz, 1000.0);
        QCOMPARE(SamplesWithinRange(custom, Custom(2, 5, 10)).back().frequencyHz, 10000.0);
        QVERIFY(SamplesWithinRange({}, Fixed(3, 0)).empty());
    }

    void csvText() {
        const PlotSample samples[] = {
            {1, 0.5, -45, -45}, {1000, 0.1, 1.0 / 3, -180 + 1.0 / 3}, {kNaN, 5e-324, -0.0}};
        QCOMPARE(
            SamplesCsv(samples),
            std::string("f [Hz],|Vo/Vi| [V/V],fase [\u00B0],|Vo/Vi| [dB],fase reale [\u00B0]\n"
                        "1,0.5,-45,-6.0205999132796242,-45\n"
                        "1000,0.10000000000000001,0.33333333333333331,-20,-179.66666666666666\n"
                        "nan,4.9406564584124654e-324,-0,-6466.1243068623162,nan\n"));
        QCOMPARE(
            SamplesCsv({}),
            std::string("f [Hz],|Vo/Vi| [V/V],fase [\u00B0],|Vo/Vi| [dB],fase reale [\u00B0]\n"));
    }

    // The last two columns: |Vo/Vi| in dB and the real phase, which differs from the folded one
    // by a multiple of 180 degrees and runs from near 0 down past -180 without a jump.
    void csvDecibelsAndRealPhase() {
        const std::vector<PlotSample> samples = PlottedSamples(Fixed(6, 1000));
        double previous = 0;
        for (const PlotSample& sample : samples) {
            const double turns = (sample.phaseDeg - sample.realPhaseDeg) / 180;
            QVERIFY(std::fabs(turns - std::round(turns)) < 1e-12);
            QVERIFY(sample.realPhaseDeg <= previous && sample.realPhaseDeg > -270);
            previous = sample.realPhaseDeg;
        }
        // The example at 1 MHz: |Vo/Vi| 0.000000948269, true phase -198.3458 degrees.
        const PlotSample& top = samples[1000];
        QCOMPARE(top.frequencyHz, 1e6);
        COMPARE_DOUBLE_ABS(20 * std::log10(top.magnitude), -120.461369, 1e-5);
        COMPARE_DOUBLE_ABS(top.realPhaseDeg, -198.3458, 1e-4);
    }

    // Every number reads back as the same double.
    void csvRoundTrip() {
        const std::vector<PlotSample> samples = PlottedSamples(Fixed(6, 1000));
        const std::string csv = SamplesCsv(samples);
        const char* at = csv.data() + csv.find('\n') + 1;
        for (const PlotSample& sample : samples) {
            for (const double expected : {sample.frequencyHz, sample.magnitude, sample.phaseDeg,
                                          20 * std::log10(sample.magnitude), sample.realPhaseDeg}) {
                double read = 0;
                const auto result = std::from_chars(at, csv.data() + csv.size(), read);
                QVERIFY(result.ec == std::errc());
                QVERIFY2(std::memcmp(&read, &expected, sizeof read) == 0,
                         DescribeMismatch(read, expected).constData());
                at = result.ptr + 1; // the comma or the line end
            }
        }
        QCOMPARE(at, csv.data() + csv.size());
    }
};

QTEST_APPLESS_MAIN(TestPlotData)
#include "tst_plot_data.moc"
