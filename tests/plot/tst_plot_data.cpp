// SPDX-License-Identifier: MIT
#include <QTest>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/frequency_sweep.h"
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

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// Circuits whose responses have every kind of double in them: the example; an amplifier
// without gain (NaN everywhere); no capacitors (a flat, real response, phases of zero); values
// so small or large that w^2 C1 C2 R1 R2 is denormal or infinite.
const std::vector<Circuit>& ResponseCircuits() {
    static const std::vector<Circuit> circuits{
        kExample,
        {10000, 10000, 22.508e-9, 11.254e-9, 0, 3e6},
        {10000, 10000, 0, 0, 200000, 3e6},
        {1e-160, 1e-160, 1e-160, 1e-160, 200000, 3e6},
        {1e160, 1e160, 1e-3, 1e-3, 1e308, 1e308},
    };
    return circuits;
}

// Whether the plotted samples of the record, evaluated with the sweep at hand, are bit for bit
// ComputeResponse at each PlotSampleFrequency; the first mismatch in message.
bool SamplesAreFresh(const PlotRecord& record, const SweepResult& sweep, QByteArray& message) {
    std::vector<double> magnitudes;
    std::vector<double> phases;
    EvaluatePlotSamples(record, magnitudes, phases, &sweep);
    const std::int32_t n = record.SampleCount;
    for (std::int32_t i = 0; i <= n + 1; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const Response fresh = ComputeResponse(record.circuit, PlotSampleFrequency(record, i));
        if (Bits(magnitudes[index]) != Bits(fresh.Magnitude) ||
            Bits(phases[index]) != Bits(fresh.PhaseDeg)) {
            message = QByteArray("N ") + QByteArray::number(n) + ", sample " +
                      QByteArray::number(i) + ": " +
                      DescribeMismatch(magnitudes[index], fresh.Magnitude) + "; phase " +
                      DescribeMismatch(phases[index], fresh.PhaseDeg);
            return false;
        }
    }
    const auto last = static_cast<std::size_t>(n) + 2;
    return magnitudes.size() == last + 1 && Bits(magnitudes[last]) == 0 && Bits(phases[last]) == 0;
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

    // Every plotted sample taken from the sweep is the one a fresh evaluation gives: for many N,
    // every range, and circuits whose responses hold NaN, infinities, zeros and denormals.
    void sweepSamplesCopied_data() {
        QTest::addColumn<bool>("customRange");
        QTest::addColumn<int>("lowDecade");
        QTest::addColumn<int>("highDecade");
        QTest::addColumn<QList<int>>("sampleCounts");
        const QList<int> counts{1,  2,  3,   4,   5,    6,    7,    11,   12,
                                13, 97, 100, 999, 1000, 1001, 4099, 20001};
        for (int decades = 1; decades <= kSweepDecades; ++decades) {
            QTest::addRow("fixed, %d decades", decades) << false << 1 << 1 + decades << counts;
        }
        for (int low = 1; low <= kSweepDecades; ++low) {
            for (int high = low + 1; high <= kSweepDecades + 1; ++high) {
                QTest::addRow("custom, decades %d to %d", low, high)
                    << true << low << high << counts;
            }
        }
        QTest::newRow("fixed, 3 decades, N 1000000") << false << 1 << 4 << QList<int>{1000000};
        QTest::newRow("custom, 10 Hz to 10 kHz, N 999999") << true << 2 << 5 << QList<int>{999999};
    }
    void sweepSamplesCopied() {
        QFETCH(bool, customRange);
        QFETCH(int, lowDecade);
        QFETCH(int, highDecade);
        QFETCH(QList<int>, sampleCounts);
        const bool large = sampleCounts.front() > 100000;
        for (const Circuit& circuit : ResponseCircuits()) {
            for (const int n : sampleCounts) {
                const PlotRecord record{circuit,
                                        n,
                                        highDecade - lowDecade,
                                        customRange,
                                        customRange ? lowDecade : 0,
                                        customRange ? highDecade : 0};
                QByteArray message;
                QVERIFY2(SamplesAreFresh(record, Sweep(circuit, n), message), message.constData());
            }
            if (large) {
                break; // the example alone at a million samples
            }
        }
    }

    // The samples at the sweep's frequencies come from the sweep, the others are evaluated:
    // the sweep's samples are marked with values no response has, to see which are taken.
    // From 1 Hz that is every sample i whose i k is a multiple of 6, as sweep sample i k / 6;
    // from higher up most of those whose (lowDecade - 1) N + i k is. A sweep of another N is
    // not used.
    void sweepSamplesFound_data() {
        QTest::addColumn<PlotRecord>("record");
        QTest::addColumn<int>("fromOneHz");
        QTest::newRow("fixed, 1 decade") << Fixed(1, 1000) << 1;
        QTest::newRow("fixed, 3 decades") << Fixed(3, 1000) << 1;
        QTest::newRow("fixed, 4 decades, N 999") << Fixed(4, 999) << 1;
        QTest::newRow("custom, 1 Hz to 1 kHz") << Custom(1, 4, 1000) << 1;
        QTest::newRow("custom, 10 Hz to 10 kHz, N 1200") << Custom(2, 5, 1200) << 0;
        QTest::newRow("custom, 1 kHz to 1 MHz, N 997") << Custom(4, 7, 997) << 0;
    }
    void sweepSamplesFound() {
        QFETCH(PlotRecord, record);
        QFETCH(int, fromOneHz);
        const std::int32_t n = record.SampleCount;
        SweepResult marked = Sweep(record.circuit, n);
        for (std::size_t j = 0; j < marked.MagnitudeSamples.size(); ++j) {
            marked.MagnitudeSamples[j] = -1.0 - static_cast<double>(j);
            marked.PhaseSamples[j] = 1000.0 + static_cast<double>(j);
        }
        std::vector<double> magnitudes;
        std::vector<double> phases;
        EvaluatePlotSamples(record, magnitudes, phases, &marked);
        const std::int64_t offset = record.CustomRange ? record.LowDecade - 1 : 0;
        int candidates = 0;
        int found = 0;
        for (std::int32_t i = 0; i <= n + 1; ++i) {
            const auto index = static_cast<std::size_t>(i);
            const std::int64_t steps = offset * n + std::int64_t{i} * record.DecadeCount;
            const std::int32_t j = CoincidentSweepSample(record, i);
            candidates += steps % kSweepDecades == 0 ? 1 : 0;
            if (fromOneHz != 0) {
                QCOMPARE(j, steps % kSweepDecades == 0 ? static_cast<std::int32_t>(steps / 6) : -1);
            } else if (j >= 0) {
                QCOMPARE(std::int64_t{j} * kSweepDecades, steps);
            }
            if (j >= 0) {
                ++found;
                QCOMPARE(magnitudes[index], -1.0 - j);
                QCOMPARE(phases[index], 1000.0 + j);
            } else {
                const Response fresh =
                    ComputeResponse(record.circuit, PlotSampleFrequency(record, i));
                QCOMPARE(Bits(magnitudes[index]), Bits(fresh.Magnitude));
                QCOMPARE(Bits(phases[index]), Bits(fresh.PhaseDeg));
            }
        }
        QVERIFY2(candidates > 0 && 2 * found > candidates,
                 QByteArray::number(found) + " of " + QByteArray::number(candidates));

        std::vector<double> evaluated;
        std::vector<double> unusedPhases;
        EvaluatePlotSamples(record, evaluated, unusedPhases);
        marked.SampleCount = n + 1;
        EvaluatePlotSamples(record, magnitudes, phases, &marked);
        QVERIFY(magnitudes == evaluated);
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
