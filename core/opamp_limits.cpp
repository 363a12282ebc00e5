// SPDX-License-Identifier: MIT
#include "core/opamp_limits.h"

#include <cmath>
#include <limits>

#include "core/time_response.h"

namespace {

// Compares what a circuit demands of its amplifier with the slew rate, output swing and output
// current the model gives. For a step, the time figures of the circuit, with the input capacitance
// added, yield slope, peak, current and DC error. For a sine, a search over frequency finds where
// slew rate or swing is first exceeded. A limit whose figures are unset is not checked, and NaN
// marks a result that cannot be given.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Circuit WithInputCapacitance(Circuit circuit, const OpAmpModel& model) {
    circuit.C2 += model.InputCapacitance.value_or(0.0);
    return circuit;
}

// The maximum of f on [a, b] by golden section, to neighbouring doubles of t or 200 steps.
template <typename F> double GoldenMaximum(const F& f, double a, double b) {
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double c = b - ratio * (b - a);
    double d = a + ratio * (b - a);
    double fc = f(c);
    double fd = f(d);
    // Each pass reuses one of the two inner values, so f is called once. On [0, 1] the points are
    // 0.382 and 0.618; if the left is higher, the interval becomes [0, 0.618] and 0.382 is its new
    // right point. Rounding finally makes c and d meet.
    for (int step = 0; step < 200 && c < d; ++step) {
        if (fc >= fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = f(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = f(d);
        }
    }
    return std::fmax(fc, fd);
}

// Whether a sine of amplitude at f exceeds a limit.
bool Exceeds(const Circuit& circuit, const OpAmpModel& model, double amplitude, double f) {
    const double output = amplitude * ComputeRealResponse(circuit, model, f).Magnitude;
    const std::optional<double> limit = OutputLimit(model);
    // The steepest slope of a sine is 2*pi*f times its peak: 1 V at 10 kHz needs about 62.8 kV/s.
    return (model.SlewRate && kTwoPi * f * output > *model.SlewRate) || (limit && output > *limit);
}

// LargestUnitStepSlope of the circuit whose time figures are given.
double LargestUnitStepSlope(const Circuit& circuit, const TimeFigures& figures) {
    const StepModel model = StepModelOf(circuit);
    const double span = StepSpanSeconds(figures);
    // Written as a negated comparison so that a NaN span is refused too.
    if (!model.valid || !(span > 0)) {
        return kNaN;
    }
    // Golden section can settle on a lesser peak when the slope has several, so the scan first
    // picks the highest sample and the search covers only one step either side of it.
    constexpr int kScan = 4000;
    const double step = span / kScan;
    int best = 0;
    double largest = 0;
    for (int k = 1; k <= kScan; ++k) {
        const double slope = StepSlope(model, k * step);
        if (slope > largest) {
            largest = slope;
            best = k;
        }
    }
    return GoldenMaximum([&model](double t) { return StepSlope(model, t); }, (best - 1) * step,
                         (best + 1) * step);
}

} // namespace

double LargestUnitStepSlope(const Circuit& circuit) {
    return LargestUnitStepSlope(circuit, TimeFiguresOf(circuit));
}

std::optional<double> OutputLimit(const OpAmpModel& model) {
    if (!model.Supply || !model.SwingFromRail) {
        return std::nullopt;
    }
    return *model.Supply - *model.SwingFromRail;
}

StepLimits StepLimitsOf(const Circuit& circuit, const OpAmpModel& model, double height) {
    const Circuit stage = WithInputCapacitance(circuit, model);
    const TimeFigures figures = TimeFiguresOf(stage);
    StepLimits limits;
    limits.Height = height;
    limits.LargestSlope = std::fabs(height) * LargestUnitStepSlope(stage, figures);
    limits.PeakOutput =
        std::fabs(height) * figures.finalValue * (1 + figures.overshootPercent / 100);
    limits.InitialCurrent = std::fabs(height) / circuit.R1;
    // One unset figure counts as zero, but with both unset the error is NaN. For example, 1 mV and
    // 100 nA through 20 kohm in total give 3 mV.
    limits.DcError = model.OffsetVoltage || model.BiasCurrent
                         ? model.OffsetVoltage.value_or(0.0) +
                               model.BiasCurrent.value_or(0.0) * (circuit.R1 + circuit.R2)
                         : kNaN;
    if (model.SlewRate) {
        limits.WithinSlew = limits.LargestSlope <= *model.SlewRate;
    }
    if (const std::optional<double> limit = OutputLimit(model)) {
        limits.WithinSwing = limits.PeakOutput <= *limit;
    }
    if (model.OutputCurrent) {
        limits.WithinCurrent = limits.InitialCurrent <= *model.OutputCurrent;
    }
    return limits;
}

double LargestSineFrequencyHz(const Circuit& circuit, const OpAmpModel& model, double amplitude) {
    if (!model.SlewRate && !OutputLimit(model)) {
        return kNaN;
    }
    // Steps of a fortieth of a decade from 1 mHz, then bisection of the first step that
    // exceeds a limit.
    const double ratio = std::pow(10.0, 1.0 / 40);
    double below = 1e-3;
    if (Exceeds(circuit, model, amplitude, below)) {
        return below;
    }
    // Going upwards finds the first crossing even where the response has a peak. The bound
    // slightly above 1e9 absorbs the rounding gathered over 480 multiplications.
    for (double above = below * ratio; above <= 1.0000001e9; above = below * ratio) {
        if (Exceeds(circuit, model, amplitude, above)) {
            while (above - below > 1e-9 * below) {
                // The geometric mean halves the interval on a logarithmic scale; below stays
                // within the limits and above exceeds them, so below is the value to return.
                const double middle = std::sqrt(below * above);
                (Exceeds(circuit, model, amplitude, middle) ? above : below) = middle;
            }
            return below;
        }
        below = above;
    }
    return std::numeric_limits<double>::infinity();
}
