// SPDX-License-Identifier: MIT
#include "core/bode.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <system_error>

#include "core/circuit_figures.h"
#include "core/frequency_sweep.h"
#include "core/time_response.h"

namespace {

// Reads and checks a logarithmic frequency grid, evaluates a stage's gain, phase and group delay
// over it, and gathers the figures that go with the curves. ReadBodeGrid and IsBodeGrid apply the
// same limits, the first with a reason for a refusal, the second as a yes or no. Each curve sizes
// its vectors, derives the constants of its circuit once, and lets ForEachBlock fill index ranges,
// so a block writes only its own samples. AnalyseBode computes the curves one after another with
// one shared BlockProgress, so the count and a stop carry over from curve to curve.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The number that the whole text is, in the C form; a refusal reason otherwise.
std::variant<double, BodeReason> NumberOf(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) {
        return BodeReason::Empty;
    }
    // from_chars takes no leading '+', which a typed number may have.
    if (text.front() == '+') {
        // A lone "+" leaves an empty text here, which from_chars refuses, so it ends as NotANumber
        // and not as Empty.
        text.remove_prefix(1);
    }
    double value = 0;
    const char* last = text.data() + text.size();
    const std::from_chars_result read =
        std::from_chars(text.data(), last, value, std::chars_format::general);
    // from_chars stops at the first character that does not fit, so "12abc" reads as 12 with ptr
    // short of last. It also takes "inf" and "nan", which isfinite turns away. A number too large
    // for a double, such as 1e999, sets ec and so counts as NotANumber, not OutOfRange.
    if (read.ec != std::errc() || read.ptr != last || !std::isfinite(value)) {
        return BodeReason::NotANumber;
    }
    return value;
}

// A NaN fails both comparisons and so counts as outside.
bool WithinFrequencyLimits(double f) {
    return f >= kBodeLowestHz && f <= kBodeHighestHz;
}

// The ideal-amplifier stage's denominator 1 + a1 s + a2 s^2 at s = j w, and what follows.
struct IdealStage {
    double a1 = kNaN; // (R1 + R2) C2, s
    double a2 = kNaN; // R1 R2 C1 C2, s^2
};

IdealStage IdealStageOf(const Circuit& c) {
    for (const double value : {c.R1, c.R2, c.C1, c.C2}) {
        // Written as !(value > 0) so that a NaN is caught too; value <= 0 would let it through.
        // The default IdealStage returned then carries NaN through all the arithmetic of
        // FillIdealBlock, which needs no test of its own.
        if (!(value > 0) || !std::isfinite(value)) {
            return {};
        }
    }
    return {(c.R1 + c.R2) * c.C2, c.R1 * c.R2 * c.C1 * c.C2};
}

void ResizeCurve(BodeCurve& curve, std::size_t size) {
    curve.magnitudeDb.resize(size);
    curve.phaseDeg.resize(size);
    curve.delaySeconds.resize(size);
}

void FillAmplifierBlock(const Circuit& circuit, const StepModel& model,
                        std::span<const double> frequencies, std::size_t begin, std::size_t end,
                        BodeCurve& curve) {
    const std::size_t size = end - begin;
    // The curve's own vectors serve as scratch space: they receive the plain modulus and the
    // folded phase, and the loop below converts both in place. Each index must therefore pass
    // through the loop exactly once.
    ComputeResponses(circuit, frequencies.subspan(begin, size),
                     std::span(curve.magnitudeDb).subspan(begin, size),
                     std::span(curve.phaseDeg).subspan(begin, size));
    for (std::size_t i = begin; i < end; ++i) {
        const double f = frequencies[i];
        curve.magnitudeDb[i] = 20 * std::log10(curve.magnitudeDb[i]);
        curve.phaseDeg[i] = RealPhaseFromFolded(model, f, curve.phaseDeg[i]);
        curve.delaySeconds[i] = GroupDelaySeconds(model, f);
    }
}

void FillIdealBlock(const IdealStage& stage, std::span<const double> frequencies, std::size_t begin,
                    std::size_t end, BodeCurve& curve) {
    for (std::size_t i = begin; i < end; ++i) {
        const double w = kTwoPi * frequencies[i];
        const double wa2 = w * w * stage.a2;
        const double re = 1 - wa2;
        const double im = w * stage.a1;
        // The gain is 1 / modulus, hence the minus sign in the dB line. hypot avoids squaring the
        // terms, which could overflow at high frequencies.
        const double modulus = std::hypot(re, im);
        curve.magnitudeDb[i] = -20 * std::log10(modulus);
        // atan2 keeps the phase continuous through f0, where re changes sign: at w^2 a2 = 1, re is
        // 0 and the phase is -90 degrees, and beyond it runs on towards -180. A plain atan(im /
        // re) would jump there.
        curve.phaseDeg[i] = -std::atan2(im, re) * kDegreesPerRadian;
        // d/dw atan2(w a1, 1 - w^2 a2) = a1 (1 + w^2 a2) / |D|^2: a sum, no cancellation.
        curve.delaySeconds[i] = (stage.a1 / modulus) * ((1 + wa2) / modulus);
    }
}

// What the blocks of one analysis share: the progress reported and whether to stop.
struct BlockProgress {
    // Borrowed, so the function must outlive the blocks. A null pointer or an empty function means
    // that nobody is told and nothing can stop the work.
    const BodeProgress* report = nullptr;
    std::size_t total = 0;
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stopped{false};

    void Count(std::size_t samples) {
        // fetch_add returns the count before the addition, so the block's own samples are added
        // again to report a total that includes them. With several threads the calls can arrive
        // out of order: the report of a lower count may come after that of a higher one.
        const std::size_t now = done.fetch_add(samples) + samples;
        if (report && *report && !(*report)(now, total)) {
            stopped = true;
        }
    }
};

// The stop is looked at only before a block is filled, so blocks already running finish and are
// counted. Skipped blocks leave the zeros that ResizeCurve put there, which is why a stopped curve
// must be discarded.
template <typename FillBlock>
void ForEachBlock(std::size_t count, BlockProgress* progress, const FillBlock& fill) {
    ForEachSampleBlock(count, [&](std::size_t begin, std::size_t end) {
        if (progress && progress->stopped) {
            return;
        }
        fill(begin, end);
        if (progress) {
            progress->Count(end - begin);
        }
    });
}

BodeCurve AmplifierCurve(const Circuit& circuit, std::span<const double> frequencies,
                         BlockProgress* progress) {
    BodeCurve curve;
    // The size must be final before the blocks start, since they write by index and a later resize
    // could move the storage under them.
    ResizeCurve(curve, frequencies.size());
    const StepModel model = StepModelOf(circuit);
    ForEachBlock(frequencies.size(), progress, [&](std::size_t begin, std::size_t end) {
        FillAmplifierBlock(circuit, model, frequencies, begin, end, curve);
    });
    return curve;
}

BodeCurve IdealCurve(const Circuit& circuit, std::span<const double> frequencies,
                     BlockProgress* progress) {
    BodeCurve curve;
    ResizeCurve(curve, frequencies.size());
    const IdealStage stage = IdealStageOf(circuit);
    ForEachBlock(frequencies.size(), progress, [&](std::size_t begin, std::size_t end) {
        FillIdealBlock(stage, frequencies, begin, end, curve);
    });
    return curve;
}

} // namespace

bool IsBodeGrid(const BodeGrid& grid) {
    return WithinFrequencyLimits(grid.fromHz) && WithinFrequencyLimits(grid.toHz) &&
           grid.toHz > grid.fromHz && grid.points >= kBodeFewestPoints &&
           grid.points <= kBodeMostPoints;
}

std::vector<double> BodeFrequencies(const BodeGrid& grid) {
    std::vector<double> frequencies;
    if (!IsBodeGrid(grid)) {
        return frequencies;
    }
    const auto count = static_cast<std::size_t>(grid.points);
    frequencies.resize(count);
    const double low = std::log10(grid.fromHz);
    const double span = std::log10(grid.toHz) - low;
    // IsBodeGrid guarantees at least 2 points, so steps is at least 1 and the division below is
    // defined.
    const double steps = static_cast<double>(count - 1);
    for (std::size_t i = 0; i < count; ++i) {
        // From 1 Hz to 1e6 Hz with 7 points, low is 0, span 6 and steps 6, so i = 3 gives 10^3 =
        // 1000 Hz.
        frequencies[i] = std::pow(10.0, low + span * (static_cast<double>(i) / steps));
    }
    // Going through log10 and pow can miss the ends by a rounding error, which could even put them
    // just outside the limits, so both are set to the values asked for.
    frequencies.front() = grid.fromHz;
    frequencies.back() = grid.toHz;
    return frequencies;
}

std::variant<BodeGrid, BodeRefusal> ReadBodeGrid(std::string_view fromHz, std::string_view toHz,
                                                 std::string_view points) {
    const std::variant<double, BodeReason> from = NumberOf(fromHz);
    if (const auto* reason = std::get_if<BodeReason>(&from)) {
        return BodeRefusal{BodeField::From, *reason};
    }
    const std::variant<double, BodeReason> to = NumberOf(toHz);
    if (const auto* reason = std::get_if<BodeReason>(&to)) {
        return BodeRefusal{BodeField::To, *reason};
    }
    BodeGrid grid;
    grid.fromHz = std::get<double>(from);
    grid.toHz = std::get<double>(to);
    if (!WithinFrequencyLimits(grid.fromHz)) {
        return BodeRefusal{BodeField::From, BodeReason::OutOfRange};
    }
    if (!WithinFrequencyLimits(grid.toHz)) {
        return BodeRefusal{BodeField::To, BodeReason::OutOfRange};
    }
    if (!(grid.toHz > grid.fromHz)) {
        return BodeRefusal{BodeField::To, BodeReason::NotAbove};
    }
    const std::variant<double, BodeReason> count = NumberOf(points);
    if (const auto* reason = std::get_if<BodeReason>(&count)) {
        return BodeRefusal{BodeField::Points, *reason};
    }
    const double n = std::get<double>(count);
    // Tested before the range, so 0.5 is refused as NotWhole and not as OutOfRange. The text may
    // use an exponent: "1e3" is a valid count of 1000.
    if (n != std::floor(n)) {
        return BodeRefusal{BodeField::Points, BodeReason::NotWhole};
    }
    if (n < kBodeFewestPoints || n > kBodeMostPoints) {
        return BodeRefusal{BodeField::Points, BodeReason::OutOfRange};
    }
    // The range check has to come first, because converting a double that does not fit in int32 is
    // undefined.
    grid.points = static_cast<std::int32_t>(n);
    return grid;
}

BodeCurve AmplifierBodeCurve(const Circuit& circuit, std::span<const double> frequencies) {
    return AmplifierCurve(circuit, frequencies, nullptr);
}

BodeCurve IdealBodeCurve(const Circuit& circuit, std::span<const double> frequencies) {
    return IdealCurve(circuit, frequencies, nullptr);
}

double IdealCutoffHz(const Circuit& circuit) {
    const IdealStage stage = IdealStageOf(circuit);
    const double zeta = DampingOf(circuit);
    const double shape = 1 - 2 * zeta * zeta;
    // With x = (f / f0)^2, |D|^2 = 2 becomes x^2 - 2 shape x - 1 = 0, and this is the root of its
    // positive solution. hypot(shape, 1) exceeds |shape|, so the sum stays positive. For zeta = 1,
    // shape is -1, x is 0.4142 and the ratio 0.6436.
    const double ratio = std::sqrt(shape + std::hypot(shape, 1.0));
    // a2 is NaN when IdealStageOf refused a component, so this one test covers all four.
    return std::isfinite(stage.a2) ? NaturalFrequencyHz(circuit) * ratio : kNaN;
}

BodeFigures BodeFiguresOf(const Circuit& circuit) {
    BodeFigures figures;
    figures.cutoffHz = RealCutoffHz(circuit);
    figures.naturalHz = NaturalFrequencyHz(circuit);
    figures.damping = DampingOf(circuit);
    const ResponsePeak peak = PeakOf(circuit);
    figures.peakHz = peak.FrequencyHz;
    figures.peakDb = 20 * std::log10(peak.Magnitude);
    figures.dcGainDb = 20 * std::log10(DcGain(circuit));
    const StepModel model = StepModelOf(circuit);
    // Uses naturalHz, which must be set by now.
    figures.phaseAtNaturalDeg = RealPhaseDeg(circuit, model, figures.naturalHz);
    figures.delayAtDcSeconds = GroupDelaySeconds(model, 0);
    figures.idealCutoffHz = IdealCutoffHz(circuit);
    return figures;
}

std::optional<BodeResult> AnalyseBode(const Circuit& circuit, const BodeGrid& grid,
                                      bool standardValues, const BodeProgress& progress) {
    BodeResult result;
    result.circuit = circuit;
    result.grid = grid;
    result.frequencies = BodeFrequencies(grid);
    result.figures = BodeFiguresOf(circuit);
    if (standardValues) {
        for (std::size_t i = 0; i < kSeriesOfDesign.size(); ++i) {
            result.standardCircuits[i] = WithStandardCapacitors(circuit, kSeriesOfDesign[i]);
        }
    }
    // The amplifier and ideal curves are always computed; each standard circuit that exists adds
    // one. With all three and 1000 frequencies the total is 5000, which the count reaches only if
    // nothing stops the work.
    std::size_t curves = 2;
    for (const std::optional<Circuit>& standard : result.standardCircuits) {
        curves += standard ? 1 : 0;
    }
    BlockProgress blocks;
    blocks.report = &progress;
    blocks.total = curves * result.frequencies.size();
    // After a stop the later curves are still called, but their blocks return at once.
    result.amplifier = AmplifierCurve(circuit, result.frequencies, &blocks);
    result.ideal = IdealCurve(circuit, result.frequencies, &blocks);
    for (std::size_t i = 0; i < result.standardCircuits.size(); ++i) {
        if (result.standardCircuits[i]) {
            result.standardCurves[i] =
                AmplifierCurve(*result.standardCircuits[i], result.frequencies, &blocks);
        }
    }
    // Also true when the very last report asked to stop, so a diagram that is complete by then is
    // dropped too.
    if (blocks.stopped) {
        return std::nullopt;
    }
    return result;
}
