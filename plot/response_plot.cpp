// SPDX-License-Identifier: MIT
#include "plot/response_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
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

bool InsideClip(double value) {
    return value >= kClipMin && value <= kClipMax;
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
        DrawCurve(
            picture, state.PlotMagnitudes, n, [sm](double magnitude) { return sm * magnitude; },
            LineColour::Foreground);
    }
    if (UsableFullScale(state.MaxPhase)) {
        const double sp = PhaseScale(state.MaxPhase);
        DrawCurve(
            picture, state.PlotPhases, n, [sp](double phase) { return sp * phase + 50; },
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
    PlotRange(state, memo, window.Picture(), k, circuit, sampleCount, k == kSweepDecades,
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
    PlotRange(state, memo, window.Picture(), k, circuit, sampleCount,
              k == kSweepDecades && lowDecade == 1, [k, lowDecade](std::int32_t i, std::int32_t n) {
                  return CustomSampleFrequency(i, k, n, lowDecade);
              });
}
