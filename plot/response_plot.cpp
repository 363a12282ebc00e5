// SPDX-License-Identifier: MIT
#include "plot/response_plot.h"

#include <algorithm>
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

// The points of a curve on their way to the picture, in pieces of a bounded size: each piece
// after the first starts with the last point of the one before when the curve goes on from it.
class CurvePieces {
public:
    // pointCount: the most points the curve has, so that a short curve takes no more room.
    CurvePieces(PlotPicture& picture, LineColour colour, std::size_t pointCount)
        : m_picture(picture)
        , m_colour(colour)
        , m_points(std::min(pointCount, kPiece) + kMostPerStep) {}

    bool Empty() const { return m_used == 0; }
    void Add(PlotPoint point) { m_points[m_used++] = point; }
    // A point that joins neither neighbour, before a point that does not go on from the last.
    void Break() {
        if (m_used != 0) {
            Add({kBreak, kBreak});
        }
    }
    // After each step of the curve: hands over a full piece.
    void Step(bool continuing) {
        if (m_used + kMostPerStep >= m_points.size()) {
            Flush(continuing);
        }
    }
    void Flush(bool continuing) {
        if (m_used > 1) {
            m_picture.DrawPolyline({m_points.data(), m_used}, m_colour);
        }
        const PlotPoint last = m_used == 0 ? PlotPoint{kBreak, kBreak} : m_points[m_used - 1];
        m_used = 0;
        if (continuing) {
            Add(last);
        }
    }

private:
    // Points a piece; a step of the curve adds at most a break and two points.
    static constexpr std::size_t kPiece = 16384;
    static constexpr std::size_t kMostPerStep = 3;
    static constexpr double kBreak = std::numeric_limits<double>::quiet_NaN();

    PlotPicture& m_picture;
    LineColour m_colour;
    std::vector<PlotPoint> m_points;
    std::size_t m_used = 0;
};

// Draws the curve through samples 0 to N + 1, with y given by toY: each sample becomes a point
// once, and the segments between neighbours inside the clip rectangle are drawn as computed.
// A segment with an end outside is cut to the rectangle by ClipToPlotExtent and drawn on its
// own (left out when nothing of it is left or an end is not finite). The points go to the
// picture in pieces of a bounded size, each continuing from the last point of the one before.
template <typename ToY>
void DrawCurve(PlotPicture& picture, const std::vector<double>& samples, std::int32_t sampleCount,
               ToY toY, LineColour colour) {
    CurvePieces pieces(picture, colour, static_cast<std::size_t>(sampleCount) + 2);
    const double* const values = samples.data();
    PlotPoint a{SampleX(0, sampleCount), toY(values[0])};
    bool aInside = InsideClip(a.x) && InsideClip(a.y);
    bool joined = false; // the piece ends with a, and the next segment may go on from it
    for (std::int32_t i = 0; i <= sampleCount; ++i) {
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
