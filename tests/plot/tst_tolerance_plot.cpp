// SPDX-License-Identifier: MIT
// The plot of a tolerance analysis: its grid is the plot window's, bit for bit; the curves and
// their full scale; the captions of the quantity drawn; the read-out's sample; the histogram.

#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

#include "plot/tolerance_plot.h"
#include "tests/support/double_compare.h"

namespace {

// Checks the tolerance analysis as it is drawn: the frequency grid it shares with the plot, the
// five curves and their scale, the read-out under the cursor and the histogram with its CSV. Most
// tests start from a record made here, whose high decade follows from the low one and the number
// of decades; Analyse turns such a record into a result, and the plot and read-out functions take
// it from there. The circuit is the same throughout, so the tests differ only in grid, tolerance
// and quantity drawn. The histogram tests need no record and work on plain values.
PlotRecord Record(std::int32_t n, int decades, bool custom, int lowDecade) {
    PlotRecord record;
    record.circuit = {10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
    record.SampleCount = n;
    record.DecadeCount = decades;
    record.CustomRange = custom;
    record.LowDecade = lowDecade;
    record.HighDecade = lowDecade + decades;
    return record;
}

// Runs the analysis on the record's own grid, with one tolerance for the first four components and
// none for the last two. The result is dereferenced at once, so the record must have a grid; the
// callers use N 400 and N 300. A tolerance of 0 makes every run equal to the nominal circuit up to
// rounding.
ToleranceResult Analyse(const PlotRecord& record, double tolerance) {
    ToleranceSettings settings;
    settings.runs = 300;
    settings.tolerancePercent = {tolerance, tolerance, tolerance, tolerance, 0, 0};
    return *AnalyseTolerance(record.circuit, settings, ToleranceGridOf(record));
}

// Compares whole points byte by byte, x as well as y. This is stricter than ==: 0 and -0 count as
// different, and a NaN matches only the same bit pattern.
bool SameY(const std::vector<PlotPoint>& a, const std::vector<PlotPoint>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(PlotPoint)) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(PlotRecord)

class TestTolerancePlot : public QObject {
    Q_OBJECT

private slots:
    void gridIsThePlotsGrid_data();
    void gridIsThePlotsGrid();
    void curvesAndFullScale_data();
    void curvesAndFullScale();
    void captionsOfTheQuantityDrawn();
    void readoutSample_data();
    void readoutSample();
    void readoutTexts();
    void histogram();
    void histogramCsv_data();
    void histogramCsv();
};

void TestTolerancePlot::gridIsThePlotsGrid_data() {
    QTest::addColumn<PlotRecord>("record");
    QTest::newRow("three decades, N 1000") << Record(1000, 3, false, 0);
    QTest::newRow("six decades, N 7") << Record(7, 6, false, 0);
    // Decade d begins at 10^(d - 1) Hz: 3 is 100 Hz here, and 2 is 10 Hz in readoutTexts.
    QTest::newRow("custom 100 Hz to 100 kHz, N 999") << Record(999, 3, true, 3);
    // Without samples both grids must be empty, and the count of samples is 0 instead of a size
    // less one, which would wrap round.
    QTest::newRow("no grid, N 0") << Record(0, 2, false, 0);
}

void TestTolerancePlot::gridIsThePlotsGrid() {
    QFETCH(PlotRecord, record);
    const ToleranceGrid grid = ToleranceGridOf(record);
    const std::vector<PlotSample> samples = PlottedSamples(record);
    QCOMPARE(grid.frequencies.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Bits are compared, not values within a tolerance, so the analysis has to compute its
        // frequencies by the very same steps as the plot.
        QVERIFY(std::memcmp(&grid.frequencies[i], &samples[i].frequencyHz, sizeof(double)) == 0);
    }
    // The largest |Vo/Vi| is that of the samples the plot draws within its range, 0 .. N.
    QCOMPARE(grid.countedSamples, samples.empty() ? std::size_t{0} : samples.size() - 1);
}

void TestTolerancePlot::curvesAndFullScale_data() {
    QTest::addColumn<ReadoutMode>("mode");
    QTest::newRow("modulus") << ReadoutMode::Modulus;
    QTest::newRow("phase") << ReadoutMode::Phase;
}

void TestTolerancePlot::curvesAndFullScale() {
    QFETCH(ReadoutMode, mode);
    const PlotRecord record = Record(400, 4, false, 0);
    const ToleranceResult result = Analyse(record, 5);
    const TolerancePlotCurves curves = TolerancePlot(result, mode);
    // N 400 gives the samples 0 to 401: the last lies one step beyond the range, so that the line
    // runs on past the edge of the box.
    QCOMPARE(curves.nominal.size(), std::size_t{402});
    // Sample N is at the right edge, x = 100, so x is a percentage of the width.
    QCOMPARE(curves.nominal[400].x, 100.0);
    double largest = 0;
    // The sample 401 is left out on purpose: it lies outside the range and must not set the scale.
    for (std::size_t i = 0; i <= 400; ++i) {
        if (mode == ReadoutMode::Modulus) {
            largest = std::max({largest, result.monteCarloEnvelope.maxMagnitude[i],
                                result.cornerEnvelope.maxMagnitude[i]});
        } else {
            // A phase may be negative, so both edges of the corner envelope enter by their
            // absolute value. The runs' envelope is not consulted here, unlike for the modulus.
            largest = std::max({largest, std::abs(result.cornerEnvelope.minPhase[i]),
                                std::abs(result.cornerEnvelope.maxPhase[i])});
        }
    }
    QCOMPARE(curves.fullScale, largest);
    // Every curve inside the box: the highest reaches the full scale's y and no further.
    const double top = mode == ReadoutMode::Modulus ? 100.0 : 90.0;
    for (const auto* curve : {&curves.nominal, &curves.monteCarloLow, &curves.monteCarloHigh,
                              &curves.cornerLow, &curves.cornerHigh}) {
        for (std::size_t i = 0; i <= 400; ++i) {
            // The 1e-12 allows for rounding when the largest value is scaled to the top. All five
            // curves are held to it, including the runs' curves that did not enter the phase's
            // scale.
            QVERIFY((*curve)[i].y <= top + 1e-12 && (*curve)[i].y >= 0);
        }
    }
    // Without tolerances the five curves are one: the corners' bit for bit, the runs' (on the
    // cubic's evaluation) to the last few bits.
    const TolerancePlotCurves exact = TolerancePlot(Analyse(record, 0), mode);
    for (const auto* curve : {&exact.cornerLow, &exact.cornerHigh}) {
        QVERIFY(SameY(*curve, exact.nominal));
    }
    for (const auto* curve : {&exact.monteCarloLow, &exact.monteCarloHigh}) {
        QCOMPARE(curve->size(), exact.nominal.size());
        for (std::size_t i = 0; i < curve->size(); ++i) {
            // The abscissas come from the shared grid, so only y needs the allowance for another
            // way of evaluating.
            QCOMPARE((*curve)[i].x, exact.nominal[i].x);
            COMPARE_DOUBLE((*curve)[i].y, exact.nominal[i].y, 1e-13);
        }
    }
}

void TestTolerancePlot::captionsOfTheQuantityDrawn() {
    const auto labels = [](ReadoutMode mode) {
        QStringList names;
        for (const CaptionPlacement& caption : TolerancePlotLevelCaptions(3, 1.5, mode, ".")) {
            // The length is passed along with the pointer, so the label need not end in a null
            // character.
            names << QString::fromLatin1(caption.label.data(),
                                         static_cast<qsizetype>(caption.label.size()));
        }
        // Sorting leaves the order of the captions free; the test fixes only which labels belong
        // to each quantity, and the two sets share none.
        names.sort();
        return names;
    };
    QCOMPARE(labels(ReadoutMode::Modulus), (QStringList{"Label2", "Label3", "Label7"}));
    QCOMPARE(labels(ReadoutMode::Phase), (QStringList{"Label4", "Label5", "Label6"}));
}

void TestTolerancePlot::readoutSample_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("x");
    QTest::addColumn<qlonglong>("sample");
    QTest::newRow("left edge") << 1000 << 0.0 << 0LL;
    QTest::newRow("middle") << 1000 << 5000.0 << 500LL;
    // The scale runs from 0 to 10000 whatever N is: 5004.9 * 1000 / 10000 = 500.49 rounds to 500,
    // and 5005.1 gives 500.51 and so 501.
    QTest::newRow("rounds to nearest") << 1000 << 5004.9 << 500LL;
    QTest::newRow("rounds up") << 1000 << 5005.1 << 501LL;
    // Sample N + 1 can still be read although it is past the right edge; 10200 would be sample
    // 102, which does not exist, and -1 stands for no sample.
    QTest::newRow("last sample, beyond the range") << 100 << 10100.0 << 101LL;
    QTest::newRow("beyond the grid") << 100 << 10200.0 << -1LL;
    QTest::newRow("left of the box") << 100 << -100.0 << -1LL;
    QTest::newRow("NaN") << 100 << std::nan("") << -1LL;
    QTest::newRow("no grid") << 0 << 10.0 << -1LL;
}

void TestTolerancePlot::readoutSample() {
    QFETCH(int, n);
    QFETCH(double, x);
    QFETCH(qlonglong, sample);
    QCOMPARE(static_cast<qlonglong>(ReadoutSample(n, x)), sample);
}

void TestTolerancePlot::readoutTexts() {
    const PlotRecord record = Record(300, 3, true, 2); // 10 Hz to 10 kHz
    const ToleranceResult result = Analyse(record, 5);
    const ToleranceReadoutTexts texts =
        ToleranceReadout(result, record, ReadoutMode::Modulus, 10000.0 / 3, ",");
    QCOMPARE(texts.frequency, std::string("100,00"));
    QCOMPARE(texts.nominal, std::string("1,00"));
    const ToleranceReadoutTexts beyond =
        ToleranceReadout(result, record, ReadoutMode::Phase, 10900, ".");
    QVERIFY(!beyond.frequency.empty());
    QVERIFY(beyond.nominal.empty() && beyond.cornerHigh.empty());
}

void TestTolerancePlot::histogram() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> values{1, 2, 2, 3, 4, nan, 5};
    const Histogram h = HistogramOf(values, 4);
    QCOMPARE(h.low, 1.0);
    QCOMPARE(h.high, 5.0);
    // The bins are 1 wide and closed below: 4 and 5 share the last one, since (5 - 1) / 1 = 4
    // would be an index past the end. The NaN is counted nowhere.
    QCOMPARE(h.counts, (std::vector<std::size_t>{1, 2, 1, 2})); // 5 falls into the last bin
    const Histogram same = HistogramOf(std::vector<double>{7, 7, 7}, 5);
    // Equal values leave a width of 0 to divide by, so all go to the middle bin, 5 / 2 = 2.
    QCOMPARE(same.counts, (std::vector<std::size_t>{0, 0, 3, 0, 0}));
    // With nothing to count the bins asked for are still there, all at zero.
    QCOMPARE(HistogramOf(std::vector<double>{nan}, 3).counts, (std::vector<std::size_t>{0, 0, 0}));
}

// The bins as CSV: the quantity's unit after each bound's name, the last bin ending at the largest
// value itself, equal values in the middle bin, no bins before a result.
void TestTolerancePlot::histogramCsv_data() {
    QTest::addColumn<std::vector<double>>("values");
    QTest::addColumn<int>("bins");
    // QtTest stores a string literal streamed into a row as a QString, so text columns have that
    // type and are converted at the call.
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("csv");
    QTest::newRow("a unit") << std::vector<double>{1, 2, 2, 3, 4, 5} << 4 << "ft [Hz]"
                            << "ft da [Hz],ft a [Hz],prove\n1,2,1\n2,3,2\n3,4,1\n4,5,2\n";
    // 3 is the largest value and closes the last bin, so the bin from 1 to 2 stays empty and is
    // written with its 0.
    QTest::newRow("no unit") << std::vector<double>{0, 3} << 3 << "\u03B6"
                             << "\u03B6 da,\u03B6 a,prove\n0,1,1\n1,2,0\n2,3,1\n";
    QTest::newRow("equal values") << std::vector<double>{7, 7} << 3 << "x"
                                  << "x da,x a,prove\n7,7,0\n7,7,2\n7,7,0\n";
    // Only the header line is left.
    QTest::newRow("no bins") << std::vector<double>{} << 0 << "x"
                             << "x da,x a,prove\n";
}

void TestTolerancePlot::histogramCsv() {
    QFETCH(std::vector<double>, values);
    QFETCH(int, bins);
    QFETCH(QString, quantity);
    QFETCH(QString, csv);
    const Histogram histogram = HistogramOf(values, static_cast<std::size_t>(bins));
    QCOMPARE(QString::fromStdString(HistogramCsv(histogram, quantity.toStdString())), csv);
}

QTEST_APPLESS_MAIN(TestTolerancePlot)
#include "tst_tolerance_plot.moc"
