// SPDX-License-Identifier: MIT
#include <QTest>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "core/frequency_sweep.h"
#include "core/transfer_function.h"
#include "plot/plot_data.h"
#include "plot/plot_geometry.h"
#include "plot/response_plot.h"
#include "tests/support/double_compare.h"
#include "tests/support/recording_surface.h"

namespace {

// The example stage: z = 0.707, ft = 1 kHz with R = 10 kohm, on an amplifier of 200000 and
// 3 MHz.
constexpr Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};

// Puts the circuit and N into the state. The range fields stay with the caller: DecadeCount for a
// fixed plot, LowDecade and HighDecade for a custom one, to be set before plotting.
void Store(AnalysisState& state, const Circuit& circuit, std::int32_t sampleCount) {
    StoreCircuit(state, circuit);
    state.SampleCount = sampleCount;
}

// Runs the fixed-range command on a cache that lives for this call only, so two plots made through
// it cannot influence each other. Tests of what a shared cache does must call PlotFixedRange
// themselves.
void PlotFixed(AnalysisState& state, RecordingWindowSet& windows) {
    SweepCache sweeps;
    PlotFixedRange(state, sweeps, windows);
}

// The custom-range counterpart of PlotFixed, again with a cache of its own.
// commandsInTurnAsFreshOnes relies on that when it uses these two helpers as the reference.
void PlotCustom(AnalysisState& state, RecordingWindowSet& windows) {
    SweepCache sweeps;
    PlotCustomRange(state, sweeps, windows);
}

// The left ticks come first, then the bottom ones. The tests compare this with a whole drawn
// batch, so the order counts as well as the set of lines.
std::vector<PlotLine> ExpectedTicks(int decadeCount) {
    std::vector<PlotLine> ticks = LeftTicks();
    const std::vector<PlotLine> bottom = BottomTicks(decadeCount);
    ticks.insert(ticks.end(), bottom.begin(), bottom.end());
    return ticks;
}

// Prints 17 significant digits, enough to tell any two different doubles apart, so a failure
// message shows even a difference in the last bit.
QByteArray Describe(const PlotLine& line) {
    return QStringLiteral("(%1, %2)-(%3, %4)")
        .arg(line.x1, 0, 'g', 17)
        .arg(line.y1, 0, 'g', 17)
        .arg(line.x2, 0, 'g', 17)
        .arg(line.y2, 0, 'g', 17)
        .toUtf8();
}

// True when the four coordinates are finite and within kClipMin to kClipMax, both limits included.
// A NaN or an infinity is refused, whatever the limits are.
bool Drawable(const PlotLine& line) {
    const auto ok = [](double v) { return std::isfinite(v) && v >= kClipMin && v <= kClipMax; };
    return ok(line.x1) && ok(line.y1) && ok(line.x2) && ok(line.y2);
}

// |Vo/Vi| and phase of the circuit at f, evaluated on a state of their own.
std::pair<double, double> ResponseAt(const Circuit& circuit, double frequency) {
    const Response response = ComputeResponse(circuit, frequency);
    return {response.Magnitude, response.PhaseDeg};
}

} // namespace

// Lets a Circuit be a column of a test table and be read back with QFETCH. The macro has to stand
// at global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Circuit)

class TestResponsePlot : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot named with _data first to fill the table, then runs the slot of the
    // same name once per row. The two names must therefore change together.
    void fixedRangeWindowAndTicks_data();
    void fixedRangeWindowAndTicks();
    void curveSegments_data();
    void curveSegments();
    void curvesFollowTheFullScales();
    void customRangeClearsFirst_data();
    void customRangeClearsFirst();
    void customRangeSampleFrequencies();
    void customRangeFromOneHertzIsTheFixedPlot();
    void commandsInTurnAsFreshOnes();
    void defaultPolylineDrawsItsSegments();
    void curvesInPartsAreTheSameSegments_data();
    void curvesInPartsAreTheSameSegments();
    void samplesAreThoseEvaluated_data();
    void samplesAreThoseEvaluated();
    void openCases_data();
    void openCases();
    void thousandSamplesTakeMilliseconds();
};

void TestResponsePlot::fixedRangeWindowAndTicks_data() {
    QTest::addColumn<int>("decadeCount");
    // The row name carries a number one higher than the decade count, so 3 decades is Form4. The
    // recording set is indexed by the decade count itself: Form(3), not Form(4).
    for (int k = 1; k <= 6; ++k) {
        QTest::addRow("%d decades, Form%d", k, k + 1) << k;
    }
}

// Fixes the exact sequence of calls a fixed plot makes on its window, and that no other window
// receives a call.
void TestResponsePlot::fixedRangeWindowAndTicks() {
    QFETCH(int, decadeCount);
    AnalysisState state;
    Store(state, kExample, 1000);
    state.DecadeCount = static_cast<std::int16_t>(decadeCount);
    RecordingWindowSet windows;
    PlotFixed(state, windows);

    // Compares with a list of one element, so a second request for the same window would fail as
    // well as a request for a wrong one.
    QCOMPARE(windows.Requests(), std::vector<int>{decadeCount});
    for (int k = 1; k <= 6; ++k) {
        if (k != decadeCount) {
            QVERIFY(windows.Form(k).Calls().empty());
        }
    }
    const std::vector<SurfaceCall>& calls = windows.Form(decadeCount).Calls();
    // Shown, scaled, then three batches: ticks, modulus, phase. No clearing: the command
    // clears before it checks its fields.
    QCOMPARE(calls.size(), std::size_t{5});
    // The size check above must come first: a failed QCOMPARE leaves the function, so the indices
    // below are not reached when there are fewer than five calls.
    QCOMPARE(calls[0].action, Action::Show);
    QCOMPARE(calls[1].action, Action::SetScale);
    QCOMPARE(calls[1].target, Target::Picture);
    QCOMPARE(calls[1].scale, (std::array<double, 4>{0, 110, 110, 0}));
    QCOMPARE(calls[2].action, Action::DrawLines);
    // Ticks and modulus share the foreground colour, so only their position in the sequence tells
    // them apart. The phase is the one red batch.
    QCOMPARE(calls[2].colour, LineColour::Foreground);
    QCOMPARE(calls[3].colour, LineColour::Foreground);
    QCOMPARE(calls[4].colour, LineColour::Red);

    const std::vector<PlotLine>& ticks = calls[2].lines;
    QCOMPARE(ticks, ExpectedTicks(decadeCount));
    // Ten ticks on the left and nine for each decade at the bottom: 3 decades give 10 + 27 = 37.
    // The last one stands at the right end, x = 100.
    QCOMPARE(static_cast<int>(ticks.size()), 10 + 9 * decadeCount);
    QCOMPARE(ticks.back(), (PlotLine{100, 1, 100, 0}));
}

// The small N of 20 makes the sample stride in the test fall back to 1. The others give strides of
// 20 and 2.
void TestResponsePlot::curveSegments_data() {
    QTest::addColumn<int>("decadeCount");
    QTest::addColumn<int>("sampleCount");
    QTest::newRow("1 decade, N = 1000") << 1 << 1000;
    QTest::newRow("6 decades, N = 1000") << 6 << 1000;
    QTest::newRow("3 decades, N = 20") << 3 << 20;
    QTest::newRow("6 decades, N = 100") << 6 << 100;
}

// First checks the stored samples against responses computed directly, then rebuilds each segment
// from those samples and the full scales and compares it with the one drawn.
void TestResponsePlot::curveSegments() {
    QFETCH(int, decadeCount);
    QFETCH(int, sampleCount);
    AnalysisState state;
    Store(state, kExample, sampleCount);
    state.DecadeCount = static_cast<std::int16_t>(decadeCount);
    RecordingWindowSet windows;
    PlotFixed(state, windows);

    const auto n = static_cast<std::size_t>(sampleCount);
    // N + 2 samples are evaluated, at indices 0 to N + 1, and one more entry stays 0. For N = 1000
    // that is 1003 entries, with samples up to index 1001 and the zero at 1002.
    QCOMPARE(state.PlotMagnitudes.size(), n + 3);
    QCOMPARE(state.PlotPhases.size(), n + 3);
    QCOMPARE(state.PlotMagnitudes[n + 2], 0.0);
    QCOMPARE(state.PlotPhases[n + 2], 0.0);
    // Checks roughly fifty samples spread over the curve. For N = 20 the quotient n / 50 is 0, and
    // without the max the loop would never advance.
    for (std::size_t i = 0; i <= n + 1; i += std::max<std::size_t>(1, n / 50)) {
        // The cast makes the whole expression floating point. With 3 decades and N = 20, i = 10
        // gives 10^1.5, about 31.6 Hz, and i = 20 gives 1 kHz.
        const double frequency = std::pow(10.0, static_cast<double>(i) * decadeCount / sampleCount);
        const auto [magnitude, phase] = ResponseAt(kExample, frequency);
        COMPARE_DOUBLE(state.PlotMagnitudes[i], magnitude, 1e-12);
        COMPARE_DOUBLE(state.PlotPhases[i], phase, 1e-12);
    }

    const RecordingWindow& window = windows.Form(decadeCount);
    const auto modulus = window.Drawn(LineColour::Foreground);
    const auto phase = window.Drawn(LineColour::Red);
    QCOMPARE(modulus.size(), std::size_t{2}); // ticks, then the whole modulus curve
    QCOMPARE(phase.size(), std::size_t{1});

    // The largest modulus maps to y = 100. The phase is scaled by 40 and moved up by 50, so a
    // phase of 0 lies at y = 50, the largest at 90 and its negative at 10.
    const double sm = 100 / state.MaxMagnitude;
    const double sp = 40 / state.MaxPhase;
    // Pairs each curve with a flag that picks its samples and its scaling, so both go through the
    // same loop. The pointers refer to modulus and phase above, which must outlive the loop.
    const std::pair<const std::vector<PlotLine>*, bool> curves[] = {{&modulus[1], false},
                                                                    {&phase[0], true}};
    for (const auto& [curve, isPhase] : curves) {
        // N + 2 samples are joined by N + 1 segments. The last one ends one step past the right
        // end of the axis: for N = 1000 at x = 100.1.
        QCOMPARE(curve->size(), n + 1);
        QCOMPARE(curve->front().x1, 0.0);
        QCOMPARE(curve->back().x2, (static_cast<double>(sampleCount + 1) / sampleCount) * 100);
        for (std::size_t i = 0; i <= n; ++i) {
            const PlotLine& segment = (*curve)[i];
            const std::vector<double>& samples = isPhase ? state.PlotPhases : state.PlotMagnitudes;
            const double ya = isPhase ? sp * samples[i] + 50 : sm * samples[i];
            const double yb = isPhase ? sp * samples[i + 1] + 50 : sm * samples[i + 1];
            // Segment i runs from sample i to sample i + 1. For N = 20, segment 1 spans x = 5 to x
            // = 10.
            const PlotLine expected{(static_cast<double>(i) / sampleCount) * 100, ya,
                                    (static_cast<double>(i + 1) / sampleCount) * 100, yb};
            QVERIFY2(segment == expected, Describe(segment) + " instead of " + Describe(expected));
        }
    }
}

void TestResponsePlot::curvesFollowTheFullScales() {
    // Over six decades the plotted samples are the sweep's, so the largest modulus reaches
    // y = 100 and the largest phase y = 90.
    AnalysisState state;
    Store(state, kExample, 1000);
    state.DecadeCount = 6;
    RecordingWindowSet windows;
    PlotFixed(state, windows);
    COMPARE_DOUBLE(state.MaxPhase, 89.9615, 1e-6);

    // Index 1 because the first foreground batch holds the ticks. The phase has red to itself and
    // is at index 0.
    const std::vector<PlotLine> modulus = windows.Form(6).Drawn(LineColour::Foreground)[1];
    const std::vector<PlotLine> phase = windows.Form(6).Drawn(LineColour::Red)[0];
    // The starting values lie outside what the curves can reach here, below the modulus at 0 and
    // above the phase at 90, so the first segment replaces them.
    double highestModulus = -1;
    double highestPhase = -1;
    double lowestPhase = 200;
    // Looks at the starting point of each segment, samples 0 to 1000. Sample 1001, one step beyond
    // 1 MHz, appears only as the end of the last segment and is left out.
    for (std::size_t i = 0; i <= 1000; ++i) {
        highestModulus = std::max(highestModulus, modulus[i].y1);
        highestPhase = std::max(highestPhase, phase[i].y1);
        lowestPhase = std::min(lowestPhase, phase[i].y1);
    }
    COMPARE_DOUBLE(highestModulus, 100, 1e-14);
    COMPARE_DOUBLE(highestPhase, 90, 1e-14);
    // y = 10 is the negative of the largest phase, 50 - 40. Staying above it means that no phase
    // here is further below 0 than the largest is above.
    QVERIFY2(lowestPhase >= 10 - 1e-9, QByteArray::number(lowestPhase, 'g', 15));
    // 1 Hz: |Vo/Vi| close to MaxMagnitude and a phase just below 0.
    COMPARE_DOUBLE(modulus[0].y1, 100 * state.PlotMagnitudes[0] / state.MaxMagnitude, 1e-14);
    // One unit of y is MaxPhase / 40, about 2.25 degrees, so the lower bound of 49.9 allows a
    // phase down to about -0.22 degrees.
    QVERIFY(phase[0].y1 < 50 && phase[0].y1 > 49.9);
}

// In AnalysisState a decade number d stands for 10^(d - 1) Hz, so 3 and 5 mean 100 Hz to 10 kHz.
// The window follows from the difference, here 2 decades.
void TestResponsePlot::customRangeClearsFirst_data() {
    QTest::addColumn<int>("lowDecade");
    QTest::addColumn<int>("highDecade");
    QTest::addColumn<int>("decadeCount");
    QTest::newRow("100 kHz to 1 MHz in Form2") << 6 << 7 << 1;
    QTest::newRow("100 Hz to 10 kHz in Form3") << 3 << 5 << 2;
    QTest::newRow("1 Hz to 1 MHz in Form7") << 1 << 7 << 6;
    QTest::newRow("10 Hz to 1 MHz in Form6") << 2 << 7 << 5;
}

void TestResponsePlot::customRangeClearsFirst() {
    QFETCH(int, lowDecade);
    QFETCH(int, highDecade);
    QFETCH(int, decadeCount);
    AnalysisState state;
    Store(state, kExample, 1000);
    state.DecadeCount = 3; // left from an earlier fixed plot
    state.LowDecade = static_cast<std::int16_t>(lowDecade);
    state.HighDecade = static_cast<std::int16_t>(highDecade);
    RecordingWindowSet windows;
    PlotCustom(state, windows);

    // The command overwrites DecadeCount with HighDecade - LowDecade. No row spans 3 decades, so
    // the stale 3 stored above would fail in each of them.
    QCOMPARE(static_cast<int>(state.DecadeCount), decadeCount);
    QCOMPARE(windows.Requests(), std::vector<int>{decadeCount});
    const std::vector<SurfaceCall>& calls = windows.Form(decadeCount).Calls();
    // One call more than a fixed plot makes: the custom command clears the window itself, before
    // showing it.
    QCOMPARE(calls.size(), std::size_t{6});
    QCOMPARE(calls[0].action, Action::Clear);
    QCOMPARE(calls[1].action, Action::Show);
    QCOMPARE(calls[2].action, Action::SetScale);
    QCOMPARE(calls[2].scale, (std::array<double, 4>{0, 110, 110, 0}));
    // The ticks stand where the fixed plot of as many decades has them.
    QCOMPARE(calls[3].lines, ExpectedTicks(decadeCount));
    // N + 1 segments, as in a fixed plot. This is the modulus, followed by the phase in red.
    QCOMPARE(calls[4].lines.size(), std::size_t{1001});
    QCOMPARE(calls[5].colour, LineColour::Red);
    QCOMPARE(calls[5].lines.size(), std::size_t{1001});
}

void TestResponsePlot::customRangeSampleFrequencies() {
    // From 100 kHz to 1 MHz: the samples lie at 10^(5 + i / N) Hz.
    AnalysisState state;
    Store(state, kExample, 1000);
    state.LowDecade = 6;
    state.HighDecade = 7;
    RecordingWindowSet windows;
    PlotCustom(state, windows);

    QCOMPARE(state.PlotMagnitudes.size(), std::size_t{1003});
    // Covers both ends, some points between them and the sample one step past 1 MHz. For example i
    // = 250 lies at 10^5.25, about 178 kHz.
    for (int i : {0, 1, 250, 500, 999, 1000, 1001}) {
        const auto [magnitude, phase] = ResponseAt(kExample, std::pow(10.0, 5 + i / 1000.0));
        COMPARE_DOUBLE(state.PlotMagnitudes[static_cast<std::size_t>(i)], magnitude, 1e-12);
        COMPARE_DOUBLE(state.PlotPhases[static_cast<std::size_t>(i)], phase, 1e-12);
    }
    // Far above the cut-off the modulus has fallen by about two decades per decade.
    QVERIFY(state.PlotMagnitudes[0] < 2e-4 && state.PlotMagnitudes[1000] < 2e-6);
    // The maxima are those of the sweep over 1 Hz to 1 MHz, not of the plotted range.
    COMPARE_DOUBLE(state.MaxMagnitude, 0.999995, 1e-6);
}

// Decades 1 to 7 describe the same 1 Hz to 1 MHz as a fixed plot of six decades, so both commands
// must draw the same lines and store the same moduli.
void TestResponsePlot::customRangeFromOneHertzIsTheFixedPlot() {
    AnalysisState fixedState;
    Store(fixedState, kExample, 1000);
    fixedState.DecadeCount = 6;
    RecordingWindowSet fixedWindows;
    PlotFixed(fixedState, fixedWindows);

    AnalysisState customState;
    Store(customState, kExample, 1000);
    customState.LowDecade = 1;
    customState.HighDecade = 7;
    RecordingWindowSet customWindows;
    PlotCustom(customState, customWindows);

    // The clearing is the one permitted difference. The comparison below takes only the lines, so
    // the extra call does not disturb it.
    QCOMPARE(customWindows.Form(6).Calls().front().action, Action::Clear);
    QCOMPARE(customWindows.Form(6).AllLines(), fixedWindows.Form(6).AllLines());
    QCOMPARE(customState.PlotMagnitudes, fixedState.PlotMagnitudes);
}

// Plot commands in turn on one cache (repeated, then with a component, N or the range changed)
// store and draw what each would on a cache of its own.
void TestResponsePlot::commandsInTurnAsFreshOnes() {
    Circuit changed = kExample;
    // Moves C1 by the smallest possible step. Results cached for kExample must not be reused for
    // it, however close the two circuits are.
    changed.C1 = std::nextafter(changed.C1, 1.0);
    Circuit negativeZero = kExample;
    // -0.0 compares equal to 0.0 but has other bits. The steps place this circuit between two
    // plots of kExample, so the cache must also find its way back from it.
    negativeZero.Avo = -0.0;
    // The custom flag decides which fields apply: decades for a fixed plot, lowDecade and
    // highDecade for a custom one. The unused ones are 0 in the table.
    struct Step {
        Circuit circuit;
        std::int32_t sampleCount;
        bool custom;
        int decades;    // fixed range
        int lowDecade;  // custom range
        int highDecade; // custom range
    };
    // Each step repeats its predecessor or differs from it in circuit, N or range. The custom
    // ranges 2 to 5 and 3 to 6 both span three decades at other frequencies, so results kept by
    // decade count alone would be caught.
    const Step steps[] = {
        {kExample, 1000, false, 3, 0, 0},     {kExample, 1000, false, 3, 0, 0},
        {changed, 1000, false, 3, 0, 0},      {changed, 999, false, 3, 0, 0},
        {changed, 999, false, 2, 0, 0},       {changed, 999, true, 0, 2, 5},
        {changed, 999, true, 0, 2, 5},        {changed, 999, true, 0, 3, 6},
        {kExample, 1000, false, 6, 0, 0},     {kExample, 1000, false, 6, 0, 0},
        {negativeZero, 1000, false, 6, 0, 0}, {kExample, 1000, false, 6, 0, 0},
    };
    // State and cache live across the steps, while the windows and the reference state are new in
    // each one. Moving these two into the loop would leave nothing to test.
    AnalysisState state;
    SweepCache sweeps;
    for (const Step& step : steps) {
        RecordingWindowSet windows;
        AnalysisState fresh;
        RecordingWindowSet freshWindows;
        // Both states receive the same inputs, so a difference afterwards can only come from what
        // state and sweeps carry over from earlier steps.
        for (AnalysisState* target : {&state, &fresh}) {
            Store(*target, step.circuit, step.sampleCount);
            target->DecadeCount = static_cast<std::int16_t>(step.decades);
            target->LowDecade = static_cast<std::int16_t>(step.lowDecade);
            target->HighDecade = static_cast<std::int16_t>(step.highDecade);
        }
        const int k = step.custom ? step.highDecade - step.lowDecade : step.decades;
        if (step.custom) {
            PlotCustomRange(state, sweeps, windows);
            PlotCustom(fresh, freshWindows);
        } else {
            PlotFixedRange(state, sweeps, windows);
            PlotFixed(fresh, freshWindows);
        }
        // The sizes must agree before the comparison by memory, which reads as many bytes from
        // both vectors as the fresh one holds.
        QCOMPARE(state.PlotMagnitudes.size(), fresh.PlotMagnitudes.size());
        // Comparing bytes tells 0.0 from -0.0 and accepts a NaN that has the same bits, which ==
        // would do the other way round.
        QVERIFY(std::memcmp(state.PlotMagnitudes.data(), fresh.PlotMagnitudes.data(),
                            fresh.PlotMagnitudes.size() * sizeof(double)) == 0);
        QVERIFY(std::memcmp(state.PlotPhases.data(), fresh.PlotPhases.data(),
                            fresh.PlotPhases.size() * sizeof(double)) == 0);
        QCOMPARE(windows.Form(k).AllLines(), freshWindows.Form(k).AllLines());
    }
}

// A picture that draws only lines gets a polyline as its segments, none across a break.
void TestResponsePlot::defaultPolylineDrawsItsSegments() {
    // Leaves DrawPolyline to the base class, whose version is the one under test. Lines are
    // appended, so it may deliver them in one batch or in several.
    struct LinesOnly final : PlotPicture {
        std::vector<PlotLine> lines;
        void SetScale(double, double, double, double) override {}
        void DrawLines(std::span<const PlotLine> drawn, LineColour) override {
            lines.insert(lines.end(), drawn.begin(), drawn.end());
        }
        void Clear() override {}
    } picture;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The point of two NaNs separates (4, 5) from (6, 7). In the last point a NaN in y alone is
    // enough, so no segment leads there from (8, 9).
    const PlotPoint points[] = {{0, 1}, {2, 3}, {4, 5}, {nan, nan}, {6, 7}, {8, 9}, {10, nan}};
    picture.DrawPolyline(points, LineColour::Red);
    QCOMPARE(picture.lines, (std::vector<PlotLine>{{0, 1, 2, 3}, {2, 3, 4, 5}, {6, 7, 8, 9}}));
}

// The segments of a picture's polylines, each colour apart, in a fixed order; a picture that
// takes curves in parts records them from its parts, on whatever thread fills them.
class SegmentPicture final : public PlotPicture {
public:
    explicit SegmentPicture(bool inParts)
        : m_inParts(inParts) {}

    void SetScale(double, double, double, double) override {}
    // Separate lines are dropped, so m_segments holds only what arrives as polylines or as parts.
    void DrawLines(std::span<const PlotLine>, LineColour) override {}
    void Clear() override {}
    void DrawPolyline(std::span<const PlotPoint> points, LineColour colour) override {
        AddPolylineSegments(points, m_segments[colour]);
    }
    // Without inParts the loop does not run and the list is empty. The test then expects the
    // curves to arrive through DrawPolyline, with PartedCurves at 0.
    std::vector<std::unique_ptr<PolylinePart>> CurveParts(std::size_t count) override {
        std::vector<std::unique_ptr<PolylinePart>> parts;
        for (std::size_t k = 0; m_inParts && k < count; ++k) {
            parts.push_back(std::make_unique<Part>());
        }
        return parts;
    }
    void DrawParts(std::span<const std::unique_ptr<PolylinePart>> parts,
                   LineColour colour) override {
        ++m_partedCurves;
        for (const std::unique_ptr<PolylinePart>& part : parts) {
            // The cast is valid because CurveParts makes parts of this one type. Parts created by
            // another picture must not be passed in here.
            const std::vector<PlotLine>& made = static_cast<const Part&>(*part).segments;
            m_segments[colour].insert(m_segments[colour].end(), made.begin(), made.end());
        }
    }

    int PartedCurves() const { return m_partedCurves; }
    // The segments of colour, sorted by their bits.
    std::vector<PlotLine> Sorted(LineColour colour) const {
        // A colour without segments gives an empty list. The count is needed because at throws for
        // a missing key, and operator[] is not available on a const map.
        std::vector<PlotLine> lines =
            m_segments.count(colour) ? m_segments.at(colour) : std::vector<PlotLine>{};
        // Unsigned integers have a strict order for any bit pattern, as std::sort requires.
        // Doubles with a NaN among them do not, and 0.0 and -0.0 would count as equal.
        const auto bits = [](const PlotLine& l) {
            return std::array<std::uint64_t, 4>{
                std::bit_cast<std::uint64_t>(l.x1), std::bit_cast<std::uint64_t>(l.y1),
                std::bit_cast<std::uint64_t>(l.x2), std::bit_cast<std::uint64_t>(l.y2)};
        };
        std::sort(lines.begin(), lines.end(),
                  [&](const PlotLine& a, const PlotLine& b) { return bits(a) < bits(b); });
        return lines;
    }

private:
    // Each part collects into a vector of its own, so threads that fill different parts share no
    // data and need no lock.
    struct Part final : PolylinePart {
        std::vector<PlotLine> segments;
        void AddPolyline(std::span<const PlotPoint> points) override {
            AddPolylineSegments(points, segments);
        }
    };

    bool m_inParts;
    std::map<LineColour, std::vector<PlotLine>> m_segments;
    int m_partedCurves = 0;
};

// A curve taken in parts (one for each block of the sweep's steps, walked on several threads)
// has exactly the segments, bit for bit, of the curve walked whole in order: around the blocks
// edges, over a sharp resonance, over custom ranges and where the curve is cut at the box.
void TestResponsePlot::curvesInPartsAreTheSameSegments_data() {
    // The row names read lowDecade and highDecade as powers of ten, 3 and 4 for 1 kHz to 10 kHz,
    // whereas AnalysisState counts from 1 for 1 Hz.
    QTest::addColumn<Circuit>("circuit");
    QTest::addColumn<int>("sampleCount");
    QTest::addColumn<int>("lowDecade");
    QTest::addColumn<int>("highDecade");
    // Starts from equal capacitors for 2000 Hz, about 16.9 nF, then multiplies one by 100 and
    // divides the other by 100. Their product, and with it the resonance, stays put while their
    // ratio becomes 10000, against 2 in kExample.
    const Circuit sharp{
        4700,   4700, 1 / (kTwoPi * 2000 * 4700) / 0.01, 1 / (kTwoPi * 2000 * 4700) * 0.01,
        200000, 3e6};
    QTest::newRow("N 1") << kExample << 1 << 0 << 3;
    // A curve has N + 1 steps, so N = 4095 makes 4096 of them and N = 4096 makes 4097. The two
    // rows lie on either side of a block edge.
    QTest::newRow("N 4095, the steps fill one block") << kExample << 4095 << 0 << 3;
    QTest::newRow("N 4096, one step into a second block") << kExample << 4096 << 0 << 3;
    QTest::newRow("N 8192") << kExample << 8192 << 0 << 6;
    QTest::newRow("N 1e6, 1 Hz to 1 kHz") << kExample << 1000000 << 0 << 3;
    QTest::newRow("sharp resonance, N 1e5") << sharp << 100000 << 0 << 6;
    QTest::newRow("sharp resonance, 1 kHz to 10 kHz, N 30000") << sharp << 30000 << 3 << 4;
    QTest::newRow("custom 10 Hz to 100 kHz, N 50001") << kExample << 50001 << 1 << 5;
    // The largest phase a few millionths of a degree below 0: the phase runs far outside the
    // box and is cut at its edges, segment by segment.
    const Circuit negativeR1{-10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
    QTest::newRow("negative R1, curves cut at the edges, N 1e5") << negativeR1 << 100000 << 0 << 6;
}

void TestResponsePlot::curvesInPartsAreTheSameSegments() {
    QFETCH(Circuit, circuit);
    QFETCH(int, sampleCount);
    QFETCH(int, lowDecade);
    QFETCH(int, highDecade);
    // Fills the record directly, without a state or a plot command, so that the same record can be
    // drawn on two pictures.
    PlotRecord record;
    record.circuit = circuit;
    record.SampleCount = sampleCount;
    record.DecadeCount = highDecade - lowDecade;
    // Rows that begin at 0 are drawn as fixed plots, the others as custom ranges.
    record.CustomRange = lowDecade != 0;
    record.LowDecade = lowDecade;
    record.HighDecade = highDecade;
    SweepCache sweeps;
    SegmentPicture whole(false);
    SegmentPicture inParts(true);
    DrawPlot(whole, record, sweeps);
    DrawPlot(inParts, record, sweeps);
    QCOMPARE(whole.PartedCurves(), 0);
    // Two curves, modulus and phase. Without these two counts the test could compare the same path
    // with itself and still pass.
    QCOMPARE(inParts.PartedCurves(), 2);
    for (const LineColour colour : {LineColour::Foreground, LineColour::Red}) {
        // Sorting takes the order in which segments were recorded out of the comparison, leaving
        // only which segments there are and how often each occurs.
        const std::vector<PlotLine> expected = whole.Sorted(colour);
        // Two empty curves would be equal too, so the reference must have segments before the
        // comparison means anything.
        QVERIFY(!expected.empty());
        QVERIFY(inParts.Sorted(colour) == expected);
    }
}

void TestResponsePlot::samplesAreThoseEvaluated_data() {
    QTest::addColumn<bool>("custom");
    QTest::addColumn<int>("decadeCount");
    QTest::addColumn<std::int32_t>("sampleCount");
    QTest::addColumn<int>("threads");
    for (const std::int32_t n : {1, 7, 777, 1000}) {
        QTest::addRow("6 decades, N %d", n) << false << 6 << n << 1;
        QTest::addRow("custom 6 decades from 1 Hz, N %d", n) << true << 6 << n << 1;
    }
    // The same plots with one thread and with three: the number of threads must not change a
    // single bit of the samples.
    for (const int threads : {1, 3}) {
        QTest::addRow("1 decade, N 9000, %d threads", threads) << false << 1 << 9000 << threads;
        QTest::addRow("3 decades, N 9000, %d threads", threads) << false << 3 << 9000 << threads;
        QTest::addRow("6 decades, N 9000, %d threads", threads) << false << 6 << 9000 << threads;
    }
}

// Over six decades from 1 Hz the plot takes its samples from the sweep, elsewhere it evaluates
// them in blocks over the threads; either way they must be, bit for bit, the responses at the
// plot's own frequencies.
void TestResponsePlot::samplesAreThoseEvaluated() {
    QFETCH(bool, custom);
    QFETCH(int, decadeCount);
    QFETCH(std::int32_t, sampleCount);
    QFETCH(int, threads);
    // This setting outlives the test function, so it has to be put back below.
    SetSweepThreads(threads);
    AnalysisState state;
    Store(state, kExample, sampleCount);
    RecordingWindowSet windows;
    if (custom) {
        state.LowDecade = 1;
        state.HighDecade = static_cast<std::int16_t>(1 + decadeCount);
        PlotCustom(state, windows);
    } else {
        state.DecadeCount = static_cast<std::int16_t>(decadeCount);
        PlotFixed(state, windows);
    }
    // Reset before the first check, since a failed QCOMPARE returns at once and would leave the
    // thread count in place for the tests that follow.
    SetSweepThreads(0);

    const auto n = static_cast<std::size_t>(sampleCount);
    QCOMPARE(state.PlotMagnitudes.size(), n + 3);
    QCOMPARE(state.PlotPhases.size(), n + 3);
    // QCOMPARE on doubles allows a small relative difference. Comparing them as integers makes the
    // check exact.
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    for (std::int32_t i = 0; i <= sampleCount + 1; ++i) {
        // Takes the frequencies from the plot's own functions. A formula written out here could
        // round differently in the last bit and fail the exact comparison.
        const double f = custom ? CustomSampleFrequency(i, decadeCount, sampleCount, 1)
                                : FixedSampleFrequency(i, decadeCount, sampleCount);
        const Response response = ComputeResponse(kExample, f);
        const auto index = static_cast<std::size_t>(i);
        QCOMPARE(bits(state.PlotMagnitudes[index]), bits(response.Magnitude));
        QCOMPARE(bits(state.PlotPhases[index]), bits(response.PhaseDeg));
    }
    // The entry after the last sample must be positive zero, since -0.0 has other bits.
    QCOMPARE(bits(state.PlotMagnitudes[n + 2]), bits(0.0));
    QCOMPARE(bits(state.PlotPhases[n + 2]), bits(0.0));
}

// Inputs at the limits of what can be plotted. A segment count of 0 or more is exact, -1 is
// explained at its column, and -2 asks only for at least one segment.
void TestResponsePlot::openCases_data() {
    QTest::addColumn<double>("R");
    QTest::addColumn<double>("C");
    QTest::addColumn<double>("Avo");
    QTest::addColumn<double>("Fc");
    QTest::addColumn<int>("sampleCount");
    QTest::addColumn<int>("decadeCount");
    QTest::addColumn<int>("modulusSegments"); // -1: some, but fewer than N + 1
    QTest::addColumn<int>("phaseSegments");
    QTest::addColumn<bool>("maximaHaveValue");

    const double r = 10000;
    const double c = 22.508e-9;
    QTest::newRow("N = 0") << r << c << 2e5 << 3e6 << 0 << 3 << 0 << 0 << false;
    QTest::newRow("negative N") << r << c << 2e5 << 3e6 << -5 << 1 << 0 << 0 << false;
    QTest::newRow("N above the largest count")
        << r << c << 2e5 << 3e6 << kMaxSampleCount + 1 << 6 << 0 << 0 << false;
    QTest::newRow("N = the largest count") << r << c << 2e5 << 3e6 << kMaxSampleCount << 6
                                           << kMaxSampleCount + 1 << kMaxSampleCount + 1 << true;
    // With N = 1 the second segment would run from x = 100 to x = 200. It is shortened at the
    // margin rather than dropped, so the count is still N + 1 = 2.
    QTest::newRow("N = 1, last segment cut at the margin")
        << r << c << 2e5 << 3e6 << 1 << 2 << 2 << -2 << true;
    QTest::newRow("stored Avo = 0") << r << c << 0.0 << 3e6 << 1000 << 6 << 0 << 0 << false;
    QTest::newRow("stored Fc = 0") << r << c << 2e5 << 0.0 << 1000 << 4 << 0 << 0 << false;
    // The maxima are 0, which is a value and not NaN, so this row expects true in the last column
    // although no curve is drawn.
    QTest::newRow("G underflows to 0: both full scales 0")
        << 1e100 << 1.0 << 2e5 << 3e6 << 1000 << 6 << 0 << 0 << true;
    // Some samples are still usable, so the maxima have a value and part of each curve is drawn,
    // but fewer than N + 1 segments.
    QTest::newRow("NaN samples above some frequency")
        << r << c << 1e308 << 1e308 << 1000 << 6 << -1 << -1 << true;
    QTest::newRow("negative capacitors") << r << -c << 2e5 << 3e6 << 1000 << 6 << -2 << -2 << true;
}

void TestResponsePlot::openCases() {
    QFETCH(double, R);
    QFETCH(double, C);
    QFETCH(double, Avo);
    QFETCH(double, Fc);
    QFETCH(int, sampleCount);
    QFETCH(int, decadeCount);
    QFETCH(int, modulusSegments);
    QFETCH(int, phaseSegments);
    QFETCH(bool, maximaHaveValue);

    AnalysisState state;
    // With the table's r and c these are the components of kExample, because half of 22.508e-9 is
    // 11.254e-9.
    Store(state, {R, R, C, C / 2, Avo, Fc}, sampleCount);
    state.DecadeCount = static_cast<std::int16_t>(decadeCount);
    // Stale samples of a size that fits no row. They must be gone afterwards, even when N is
    // refused and nothing is evaluated.
    state.PlotMagnitudes.assign(5, 1.0); // from an earlier plot
    state.PlotPhases.assign(5, 1.0);
    RecordingWindowSet windows;
    PlotFixed(state, windows);

    const RecordingWindow& window = windows.Form(decadeCount);
    const auto foreground = window.Drawn(LineColour::Foreground);
    const auto red = window.Drawn(LineColour::Red);
    QVERIFY(!foreground.empty());
    QCOMPARE(foreground[0], ExpectedTicks(decadeCount)); // the ticks are always there

    // Counts the segments of one curve, taking a missing batch as 0. A check that fails in here
    // leaves only the lambda: the failure is recorded and the rest of the test still runs.
    const auto checkCurve = [&](const std::vector<std::vector<PlotLine>>& calls,
                                std::size_t firstCurveCall, int expected) {
        const std::size_t segments =
            calls.size() > firstCurveCall ? calls[firstCurveCall].size() : 0;
        QVERIFY(calls.size() <= firstCurveCall + 1); // at most one batch per curve
        if (expected >= 0) {
            QCOMPARE(static_cast<int>(segments), expected);
        } else if (expected == -1) {
            QVERIFY2(segments > 0 && segments < static_cast<std::size_t>(sampleCount) + 1,
                     QByteArray::number(static_cast<qulonglong>(segments)));
        } else {
            QVERIFY(segments > 0);
        }
    };
    // The curve is at index 1 in the foreground, after the ticks, and at index 0 in red.
    checkCurve(foreground, 1, modulusSegments);
    checkCurve(red, 0, phaseSegments);
    // Whatever the input, a coordinate that is NaN, infinite or outside the clip range must not
    // reach the window.
    for (const PlotLine& line : window.AllLines()) {
        if (!Drawable(line)) { // (the description only on failure: a million lines)
            QFAIL(Describe(line).constData());
        }
    }

    // An N outside 1 to kMaxSampleCount leaves both sample vectors empty. Both limits themselves
    // are accepted.
    if (sampleCount < 1 || sampleCount > kMaxSampleCount) {
        QVERIFY(state.PlotMagnitudes.empty());
        QVERIFY(state.PlotPhases.empty());
    } else {
        QCOMPARE(state.PlotMagnitudes.size(), static_cast<std::size_t>(sampleCount) + 3);
    }
    // The maxima are NaN for a refused N, but also for a stored Avo or Fc of 0, where the sample
    // vectors still have their full N + 3 entries.
    QCOMPARE(std::isnan(state.MaxMagnitude), !maximaHaveValue);
    QCOMPARE(std::isnan(state.MaxPhase), !maximaHaveValue);
}

void TestResponsePlot::thousandSamplesTakeMilliseconds() {
    AnalysisState state;
    Store(state, kExample, 1000);
    state.DecadeCount = 6;
    RecordingWindowSet windows;
    // The clock starts after the setup, so only the plot command is timed. A steady clock is not
    // moved by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    PlotFixed(state, windows);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // A few milliseconds on an ordinary machine; the bound leaves room for a loaded one and
    // for sanitizer builds, and still catches work that grows with the square of N.
    QVERIFY2(elapsed < std::chrono::milliseconds(500),
             QByteArray::number(static_cast<qlonglong>(
                 std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count())));
}

// Makes a main without an application object, which suffices because the windows here only record.
// The include below brings in the meta-object code that Q_OBJECT needs for a class defined in a
// source file.
QTEST_APPLESS_MAIN(TestResponsePlot)
#include "tst_response_plot.moc"
