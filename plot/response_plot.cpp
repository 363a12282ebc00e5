#include "plot/response_plot.h"

#include <cmath>
#include <vector>

#include "core/frequency_sweep.h"
#include "core/transfer_function.h"
#include "plot/plot_geometry.h"

namespace {

bool HasWindow(int decadeCount) {
    return decadeCount >= 1 && decadeCount <= 6;
}

// A full scale that can map a value: not zero (it is a divisor) and finite.
bool UsableFullScale(double value) {
    return value != 0 && std::isfinite(value);
}

void DrawTicks(PlotPicture& picture, int decadeCount) {
    std::vector<PlotLine> ticks = LeftTicks();
    const std::vector<PlotLine> bottom = BottomTicks(decadeCount);
    ticks.insert(ticks.end(), bottom.begin(), bottom.end());
    picture.DrawLines(ticks, LineColour::Foreground);
}

// Joins samples i and i + 1 for i = 0 to N, with y given by toY, keeping of each segment the
// part inside the clip rectangle; a segment with a non-finite end is left out.
template <typename ToY>
std::vector<PlotLine> CurveSegments(const std::vector<double>& samples, std::int32_t sampleCount,
                                    ToY toY) {
    std::vector<PlotLine> segments;
    segments.reserve(static_cast<std::size_t>(sampleCount) + 1);
    for (std::int32_t i = 0; i <= sampleCount; ++i) {
        const auto a = static_cast<std::size_t>(i);
        const PlotLine segment{SampleX(i, sampleCount), toY(samples[a]),
                               SampleX(i + 1, sampleCount), toY(samples[a + 1])};
        if (const std::optional<PlotLine> kept = ClipToPlotExtent(segment)) {
            segments.push_back(*kept);
        }
    }
    return segments;
}

// The plotted samples: copied from the sweep where they lie on its grid, 10^(6 i / N) Hz
// (sweepGrid), else evaluated at sampleFrequency(i, N).
template <typename SampleFrequency>
void PlotRange(AnalysisState& state, SweepMemo& memo, PlotPicture& picture, int decadeCount,
               const Circuit& circuit, std::int32_t sampleCount, bool sweepGrid,
               SampleFrequency sampleFrequency) {
    picture.SetScale(kPlotScaleLeft, kPlotScaleTop, kPlotScaleRight, kPlotScaleBottom);
    DrawTicks(picture, decadeCount);

    const std::int32_t n = sampleCount;
    if (!HasSweepGrid(n)) {
        // N below 1 has no grid (N = 0 would divide 0 by 0), and N beyond the largest count
        // the program serves is refused by the commands: no samples and no curves, only the
        // ticks. The sweep still runs, so that the maxima say "no value".
        state.PlotMagnitudes.clear();
        state.PlotPhases.clear();
        memo.Run(state);
        return;
    }
    memo.Run(state);
    if (sweepGrid) {
        // The same frequencies, from the same expression, give the same samples.
        state.PlotMagnitudes = state.MagnitudeSamples;
        state.PlotPhases = state.PhaseSamples;
    } else {
        const auto size = static_cast<std::size_t>(n) + 3;
        state.PlotMagnitudes.assign(size, 0.0);
        state.PlotPhases.assign(size, 0.0);
        EvaluateSamples(
            circuit, size - 1,
            [n, &sampleFrequency](std::size_t first, std::span<double> frequencies) {
                for (std::size_t k = 0; k < frequencies.size(); ++k) {
                    frequencies[k] = sampleFrequency(static_cast<std::int32_t>(first + k), n);
                }
            },
            state.PlotMagnitudes.data(), state.PlotPhases.data());
    }

    // A full scale of 0 or one that is not a number (no sweep, a circuit without a value) has
    // no curve; each curve is left out on its own.
    if (UsableFullScale(state.MaxMagnitude)) {
        const double sm = ModulusScale(state.MaxMagnitude);
        picture.DrawLines(CurveSegments(state.PlotMagnitudes, n,
                                        [sm](double magnitude) { return sm * magnitude; }),
                          LineColour::Foreground);
    }
    if (UsableFullScale(state.MaxPhase)) {
        const double sp = PhaseScale(state.MaxPhase);
        picture.DrawLines(
            CurveSegments(state.PlotPhases, n, [sp](double phase) { return sp * phase + 50; }),
            LineColour::Red);
    }
}

} // namespace

void PlotFixedRange(AnalysisState& state, SweepMemo& memo, PlotWindowSet& windows,
                    const Circuit& circuit, std::int32_t sampleCount) {
    const int k = state.DecadeCount;
    if (!HasWindow(k)) {
        return; // no window shows this many decades
    }
    PlotWindowSurface& window = windows.Window(k);
    window.Show();
    // FixedSampleFrequency(i, 6, N) is the sweep's 10^(6 i / N).
    PlotRange(state, memo, window.Picture(), k, circuit, sampleCount, k == 6,
              [k](std::int32_t i, std::int32_t n) { return FixedSampleFrequency(i, k, n); });
}

void PlotCustomRange(AnalysisState& state, SweepMemo& memo, PlotWindowSet& windows,
                     const Circuit& circuit, std::int32_t sampleCount) {
    state.DecadeCount = static_cast<std::int16_t>(state.HighDecade - state.LowDecade);
    const int k = state.DecadeCount;
    if (!HasWindow(k)) {
        return; // the command plots only LowDecade < HighDecade within 1 Hz to 1 MHz
    }
    const int lowDecade = state.LowDecade;
    PlotWindowSurface& window = windows.Window(k);
    window.Picture().Clear();
    window.Show();
    // From 1 Hz over six decades the exponent is 0 + 6 i / N, the sweep's 6 i / N exactly.
    PlotRange(state, memo, window.Picture(), k, circuit, sampleCount, k == 6 && lowDecade == 1,
              [k, lowDecade](std::int32_t i, std::int32_t n) {
                  return CustomSampleFrequency(i, k, n, lowDecade);
              });
}
