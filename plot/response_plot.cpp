// SPDX-License-Identifier: MIT
#include "plot/response_plot.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/frequency_sweep.h"
#include "core/transfer_function.h"
#include "plot/plot_geometry.h"

namespace {

bool HasWindow(int decadeCount) {
    return decadeCount >= 1 && decadeCount <= kSweepDecades;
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

// Draws the curve through samples 0 to N + 1, with y given by toY: each sample becomes a point
// once, and the segments between neighbours inside the clip rectangle are drawn as computed.
// A segment with an end outside is cut to the rectangle by ClipToPlotExtent and drawn on its
// own (left out when nothing of it is left or an end is not finite). The points go to the
// picture in pieces of a bounded size, each continuing from the last point of the one before.
template <typename ToY>
void DrawCurve(PlotPicture& picture, const std::vector<double>& samples, std::int32_t sampleCount,
               ToY toY, LineColour colour) {
    constexpr std::size_t kPiece = 4096;
    constexpr double kBreak = std::numeric_limits<double>::quiet_NaN();
    std::vector<PlotPoint> piece;
    piece.reserve(kPiece + 4);
    const auto flush = [&](bool continuing) {
        if (piece.size() > 1) {
            picture.DrawPolyline(piece, colour);
        }
        const PlotPoint last = piece.empty() ? PlotPoint{kBreak, kBreak} : piece.back();
        piece.clear();
        if (continuing) {
            piece.push_back(last);
        }
    };
    const auto breakLine = [&] {
        if (!piece.empty()) {
            piece.push_back({kBreak, kBreak});
        }
    };
    PlotPoint a{SampleX(0, sampleCount), toY(samples[0])};
    bool joined = false; // the piece ends with a, and the next segment may go on from it
    for (std::int32_t i = 0; i <= sampleCount; ++i) {
        const PlotPoint b{SampleX(i + 1, sampleCount),
                          toY(samples[static_cast<std::size_t>(i) + 1])};
        if (InsideClip(a.x) && InsideClip(a.y) && InsideClip(b.x) && InsideClip(b.y)) {
            if (!joined) {
                breakLine();
                piece.push_back(a);
            }
            piece.push_back(b);
            joined = true;
        } else {
            joined = false;
            if (const std::optional<PlotLine> kept = ClipToPlotExtent({a.x, a.y, b.x, b.y})) {
                breakLine();
                piece.push_back({kept->x1, kept->y1});
                piece.push_back({kept->x2, kept->y2});
            }
        }
        if (piece.size() >= kPiece) {
            flush(joined);
        }
        a = b;
    }
    flush(false);
}

// Scale, record, ticks, and the curves through the samples of a record with a grid (null
// without one) on the full scales of its sweep.
void DrawRecord(PlotPicture& picture, const PlotRecord& record, const SweepResult& sweep,
                const std::vector<double>* magnitudes, const std::vector<double>* phases) {
    picture.SetScale(kPlotScaleLeft, kPlotScaleTop, kPlotScaleRight, kPlotScaleBottom);
    picture.SetRecord(record);
    DrawTicks(picture, record.DecadeCount);
    if (magnitudes == nullptr || phases == nullptr) {
        return;
    }
    // A full scale of 0 or one that is not a number (no sweep, a circuit without a value) has
    // no curve; each curve is left out on its own.
    const std::int32_t n = record.SampleCount;
    if (const double maxMagnitude = sweep.MaxMagnitude; UsableFullScale(maxMagnitude)) {
        DrawCurve(
            picture, *magnitudes, n,
            [maxMagnitude](double magnitude) { return ModulusY(magnitude, maxMagnitude); },
            LineColour::Foreground);
    }
    if (const double maxPhase = sweep.MaxPhase; UsableFullScale(maxPhase)) {
        DrawCurve(
            picture, *phases, n, [maxPhase](double phase) { return PhaseY(phase, maxPhase); },
            LineColour::Red);
    }
}

// The command's part of a plot: the sweep and the plotted samples stored into the state, then
// the drawing of the state's record over the fixed or the custom range. N below 1 has no grid
// (N = 0 would divide 0 by 0), and N beyond the largest count the program serves is refused
// by the commands: no samples and no curves, only the ticks. The sweep still runs, so that
// the maxima say "no value".
void PlotState(AnalysisState& state, SweepCache& sweeps, PlotPicture& picture, bool customRange) {
    PlotRecord record = RecordOf(state);
    record.CustomRange = customRange;
    const std::shared_ptr<const SweepResult> sweep = sweeps.SweepState(state);
    if (!HasSweepGrid(record.SampleCount)) {
        state.PlotMagnitudes.clear();
        state.PlotPhases.clear();
        DrawRecord(picture, record, *sweep, nullptr, nullptr);
        return;
    }
    if (OnSweepGrid(record)) {
        // The same frequencies, from the same expression, give the same samples.
        state.PlotMagnitudes = sweep->MagnitudeSamples;
        state.PlotPhases = sweep->PhaseSamples;
    } else {
        EvaluatePlotSamples(record, state.PlotMagnitudes, state.PlotPhases);
    }
    DrawRecord(picture, record, *sweep, &state.PlotMagnitudes, &state.PlotPhases);
}

} // namespace

void DrawPlot(PlotPicture& picture, const PlotRecord& record, SweepCache& sweeps) {
    if (!HasWindow(record.DecadeCount)) {
        return;
    }
    const std::shared_ptr<const SweepResult> sweep = sweeps.Get(record.circuit, record.SampleCount);
    if (!HasSweepGrid(record.SampleCount)) {
        DrawRecord(picture, record, *sweep, nullptr, nullptr);
    } else if (OnSweepGrid(record)) {
        DrawRecord(picture, record, *sweep, &sweep->MagnitudeSamples, &sweep->PhaseSamples);
    } else {
        std::vector<double> magnitudes;
        std::vector<double> phases;
        EvaluatePlotSamples(record, magnitudes, phases);
        DrawRecord(picture, record, *sweep, &magnitudes, &phases);
    }
}

void PlotFixedRange(AnalysisState& state, SweepCache& sweeps, PlotWindowSet& windows) {
    const int k = state.DecadeCount;
    if (!HasWindow(k)) {
        return; // no window shows this many decades
    }
    PlotWindowSurface& window = windows.Window(k);
    window.Show();
    PlotState(state, sweeps, window.Picture(), false);
}

void PlotCustomRange(AnalysisState& state, SweepCache& sweeps, PlotWindowSet& windows) {
    state.DecadeCount = static_cast<std::int16_t>(state.HighDecade - state.LowDecade);
    const int k = state.DecadeCount;
    if (!HasWindow(k)) {
        return; // the command plots only LowDecade < HighDecade within 1 Hz to 1 MHz
    }
    PlotWindowSurface& window = windows.Window(k);
    window.Picture().Clear();
    window.Show();
    PlotState(state, sweeps, window.Picture(), true);
}
