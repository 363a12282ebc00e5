// SPDX-License-Identifier: MIT
// A plot window draws a dense curve reduced per pixel column (the first, lowest, highest and
// last point of each column), in parts prepared on several threads: the picture must be the
// one the curve gives drawn through every point, piece after piece in order, pixel for pixel,
// for sparse and dense grids, every window, custom ranges and a sharp resonance. Built twice,
// at the pixel ratios 1 and 2 (REDUCTION_TEST_SCALE); at 2 the curve is drawn smooth from every
// point, and the pictures must agree there too.

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdint>

#include "core/sweep_cache.h"
#include "plot/plot_data.h"
#include "plot/response_plot.h"
#include "ui/forms/picture_box.h"
#include "ui/plots/plot_form.h"
#include "ui/plots/plot_windows.h"

namespace {

#ifdef REDUCTION_TEST_SCALE
constexpr double kScale = REDUCTION_TEST_SCALE;
#else
constexpr double kScale = 1;
#endif

Circuit ExampleCircuit() {
    return {10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
}

// A design of damping zeta and natural frequency f0 (Hz) on R1 = R2 = r, with the amplifier.
Circuit Design(double zeta, double f0, double r) {
    const double product = 1 / (kTwoPi * f0 * r);
    return {r, r, product / zeta, product * zeta, 200000, 3e6};
}

PlotRecord Fixed(const Circuit& circuit, std::int32_t n, int decades) {
    PlotRecord record;
    record.circuit = circuit;
    record.SampleCount = n;
    record.DecadeCount = decades;
    return record;
}

PlotRecord Custom(const Circuit& circuit, std::int32_t n, int low, int high) {
    PlotRecord record = Fixed(circuit, n, high - low);
    record.CustomRange = true;
    record.LowDecade = low;
    record.HighDecade = high;
    return record;
}

// The picture of Picture1 of the record's window after DrawPlot, drawn with or without the
// reduction.
QImage PictureOf(const PlotRecord& record, bool reduced) {
    AnalysisState state;
    SweepCache sweeps;
    PlotWindows windows(state, sweeps);
    PlotForm& window = windows.form(record.DecadeCount);
    window.plotBox()->setColumnReduction(reduced);
    window.Picture().Clear();
    DrawPlot(window.Picture(), record, sweeps);
    return window.plotBox()->image();
}

} // namespace

Q_DECLARE_METATYPE(PlotRecord)

class CurveReductionTest : public QObject {
    Q_OBJECT

private slots:
    void samePixelsAsEveryPoint_data() {
        QTest::addColumn<PlotRecord>("record");
        const Circuit example = ExampleCircuit();
        const Circuit sharp = Design(0.01, 2000, 4700);
        QTest::newRow("example, 3 decades, N 10") << Fixed(example, 10, 3);
        QTest::newRow("example, 3 decades, N 1000") << Fixed(example, 1000, 3);
        QTest::newRow("example, 1 decade, N 1e5") << Fixed(example, 100000, 1);
        QTest::newRow("example, 3 decades, N 1e6") << Fixed(example, 1000000, 3);
        QTest::newRow("example, 6 decades, N 1e6") << Fixed(example, 1000000, 6);
        QTest::newRow("example, 10 Hz to 10 kHz, N 997") << Custom(example, 997, 2, 5);
        QTest::newRow("example, 1 kHz to 1 MHz, N 1e6") << Custom(example, 1000000, 4, 7);
        QTest::newRow("sharp resonance, 6 decades, N 1e6") << Fixed(sharp, 1000000, 6);
        QTest::newRow("sharp resonance, 4 decades, N 20000") << Fixed(sharp, 20000, 4);
        QTest::newRow("sharp resonance, 100 Hz to 10 kHz, N 1e5") << Custom(sharp, 100000, 3, 5);
        QTest::newRow("overdamped, 2 decades, N 3000") << Fixed(Design(2, 50, 100000), 3000, 2);
    }
    void samePixelsAsEveryPoint() {
        QFETCH(PlotRecord, record);
        const QImage reduced = PictureOf(record, true);
        const QImage full = PictureOf(record, false);
        QCOMPARE(reduced.devicePixelRatio(), kScale);
        QVERIFY(reduced.size() == full.size());
        // A curve was drawn: the picture is not that of the ticks alone.
        QVERIFY(reduced != PictureOf(Fixed(record.circuit, 0, record.DecadeCount), true));
        QVERIFY(reduced == full);
    }

    // A repeated plot of the same record draws the curves it kept, as it drew them: the
    // plotted samples are not mapped again (scribbling over them in place shows nothing), and
    // another N draws afresh.
    void repeatedPlotDrawsTheKeptCurves() {
        AnalysisState state;
        StoreCircuit(state, ExampleCircuit());
        state.SampleCount = 1000000;
        state.DecadeCount = 3;
        SweepCache sweeps;
        PlotWindows windows(state, sweeps);
        PlotForm& window = windows.form(3);
        const auto plot = [&] {
            window.Picture().Clear();
            PlotFixedRange(state, sweeps, windows);
            return window.plotBox()->image();
        };
        const QImage first = plot();
        QVERIFY(first == PictureOf(Fixed(ExampleCircuit(), 1000000, 3), false));
        if (kScale == 1) {
            std::fill(state.PlotMagnitudes.begin(), state.PlotMagnitudes.end(), 0.5);
            std::fill(state.PlotPhases.begin(), state.PlotPhases.end(), -10.0);
            QVERIFY(plot() == first);
        }
        state.SampleCount = 999;
        QVERIFY(plot() == PictureOf(Fixed(ExampleCircuit(), 999, 3), false));
    }
};

int main(int argc, char** argv) {
#ifdef REDUCTION_TEST_SCALE
    qputenv("QT_SCALE_FACTOR", QByteArray::number(REDUCTION_TEST_SCALE));
#endif
    QApplication app(argc, argv);
    CurveReductionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_curve_reduction.moc"
