// SPDX-License-Identifier: MIT
#include "plot/response_plot.h"

#include <algorithm>
#include <cmath>
#include <functional>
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

// The points of a curve on their way to the picture, in pieces of a bounded size: each piece
// after the first starts with the last point of the one before when the curve goes on from it.
// Each piece goes to draw.
class CurvePieces {
public:
    using Draw = std::function<void(std::span<const PlotPoint>)>;
    // pointCount: the most points the curve has, so that a short curve takes no more room;
    // piece: the most points a piece has but for the few of one step.
    CurvePieces(Draw draw, std::size_t pointCount, std::size_t piece)
        : m_draw(std::move(draw))
        , m_room(std::min(pointCount, piece) + kMostPerStep)
        , m_points(std::make_unique_for_overwrite<PlotPoint[]>(m_room)) {}

    void Add(PlotPoint point) { m_points[m_used++] = point; }
    // A point that joins neither neighbour, before a point that does not go on from the last.
    void Break() {
        if (m_used != 0) {
            Add({kBreak, kBreak});
        }
    }
    // After each step of the curve: hands over a full piece.
    void Step(bool continuing) {
        if (m_used + kMostPerStep >= m_room) {
            Flush(continuing);
        }
    }
    void Flush(bool continuing) {
        if (m_used > 1) {
            m_draw({m_points.get(), m_used});
        }
        const PlotPoint last = m_used == 0 ? PlotPoint{kBreak, kBreak} : m_points[m_used - 1];
        m_used = 0;
        if (continuing) {
            Add(last);
        }
    }

private:
    // A step of the curve adds at most a break and two points.
    static constexpr std::size_t kMostPerStep = 3;
    static constexpr double kBreak = std::numeric_limits<double>::quiet_NaN();

    Draw m_draw;
    std::size_t m_room;
    std::unique_ptr<PlotPoint[]> m_points;
    std::size_t m_used = 0;
};

// Points a piece of a curve that goes to the picture whole, and of a part of one prepared in
// parts (a part is a block of the sweep's steps, a few thousand).
constexpr std::size_t kPiece = 16384;
constexpr std::size_t kPartPiece = 1024;

// The steps begin .. end - 1 of the curve through samples 0 to N + 1, with y given by toY:
// step i joins samples i and i + 1. Each sample becomes a point once, and the segments
// between neighbours inside the clip rectangle are drawn as computed. A segment with an end
// outside is cut to the rectangle by ClipToPlotExtent and drawn on its own (left out when
// nothing of it is left or an end is not finite).
template <typename ToY>
void WalkCurve(CurvePieces& pieces, const double* values, std::int32_t sampleCount,
               std::int32_t begin, std::int32_t end, ToY toY) {
    PlotPoint a{SampleX(begin, sampleCount), toY(values[begin])};
    bool aInside = InsideClip(a.x) && InsideClip(a.y);
    bool joined = false; // the piece ends with a, and the next segment may go on from it
    for (std::int32_t i = begin; i < end; ++i) {
        const PlotPoint b{SampleX(i + 1, sampleCount), toY(values[i + 1])};
        const bool bInside = InsideClip(b.x) && InsideClip(b.y);
        if (aInside && bInside) {
            if (!joined) {
                pieces.Break();
                pieces.Add(a);
            }
            pieces.Add(b);
            joined = true;
        } else {
            joined = false;
            if (const std::optional<PlotLine> kept = ClipToPlotExtent({a.x, a.y, b.x, b.y})) {
                pieces.Break();
                pieces.Add({kept->x1, kept->y1});
                pieces.Add({kept->x2, kept->y2});
            }
        }
        pieces.Step(joined);
        a = b;
        aInside = bInside;
    }
    pieces.Flush(false);
}

// Draws the curve through samples 0 to N + 1 (WalkCurve's N + 1 steps). A picture that takes
// curves in parts gets one part for each block of the sweep's steps, walked on the threads
// the sweep uses; any other gets the points in pieces of a bounded size, in order, each
// continuing from the last point of the one before.
template <typename ToY>
void DrawCurve(PlotPicture& picture, const std::vector<double>& samples, std::int32_t sampleCount,
               ToY toY, LineColour colour) {
    const double* const values = samples.data();
    const std::size_t steps = static_cast<std::size_t>(sampleCount) + 1;
    const std::size_t partCount = (steps + kSampleBlockSize - 1) / kSampleBlockSize;
    const std::vector<std::unique_ptr<PolylinePart>> parts = picture.CurveParts(partCount);
    if (parts.size() != partCount) {
        CurvePieces pieces(
            [&](std::span<const PlotPoint> piece) { picture.DrawPolyline(piece, colour); },
            steps + 1, kPiece);
        WalkCurve(pieces, values, sampleCount, 0, sampleCount + 1, toY);
        return;
    }
    ForEachSampleBlock(steps, [&](std::size_t begin, std::size_t end) {
        PolylinePart& part = *parts[begin / kSampleBlockSize];
        CurvePieces pieces([&part](std::span<const PlotPoint> piece) { part.AddPolyline(piece); },
                           end - begin + 1, kPartPiece);
        WalkCurve(pieces, values, sampleCount, static_cast<std::int32_t>(begin),
                  static_cast<std::int32_t>(end), toY);
    });
    picture.DrawParts(parts, colour);
}

// Scale, record, ticks, and the curves through the samples of a record with a grid (null
// without one) on the full scales of its sweep.
void DrawRecord(PlotPicture& picture, const PlotRecord& record, const SweepResult& sweep,
                const std::vector<double>* magnitudes, const std::vector<double>* phases) {
    picture.SetScale(kPlotScaleLeft, kPlotScaleTop, kPlotScaleRight, kPlotScaleBottom);
    picture.SetRecord(record);
    DrawTicks(picture, record.DecadeCount);
    if (magnitudes == nullptr || phases == nullptr || picture.DrawKeptCurves(record)) {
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
    picture.CurvesDrawn();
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
    const SweepCache::PlotRange range{record.DecadeCount, record.CustomRange, record.LowDecade};
    if (!sweeps.HoldsPlotSamples(state, record.circuit, record.SampleCount, range)) {
        if (OnSweepGrid(record)) {
            // The same frequencies, from the same expression, give the same samples.
            state.PlotMagnitudes = sweep->MagnitudeSamples;
            state.PlotPhases = sweep->PhaseSamples;
        } else {
            EvaluatePlotSamples(record, state.PlotMagnitudes, state.PlotPhases, sweep.get());
        }
        sweeps.MarkPlotSamples(state, record.circuit, record.SampleCount, range);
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
        EvaluatePlotSamples(record, magnitudes, phases, sweep.get());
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
