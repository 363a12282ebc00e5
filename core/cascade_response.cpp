// SPDX-License-Identifier: MIT
#include "core/cascade_response.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/circuit_figures.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDegrees = 180 / std::numbers::pi;

// The follower of the section: 1 / A = 1 / Avo + j f / Fc, so its gain is 1 / (a + j w b) with
// a = 1 + 1 / Avo and b = 1 / (2 pi Fc); a = 1, b = 0 for an ideal amplifier.
struct Follower {
    double a = 1;
    double b = 0;
};

Follower FollowerOf(const CascadeCircuit& circuit) {
    if (IdealAmplifier(circuit)) {
        return {};
    }
    return {1 + 1 / circuit.Avo, 1 / (kTwoPi * circuit.Fc)};
}

Complex Multiply(Complex x, Complex y) {
    return {x.Re * y.Re - x.Im * y.Im, x.Re * y.Im + x.Im * y.Re};
}

Complex SectionGain(const SectionParts& section, const Follower& follower, double f) {
    const double w = f * kTwoPi;
    const Complex denominator =
        Multiply({follower.a, w * follower.b}, {1, w * section.R * section.C});
    return ComplexDivide({1, 0}, denominator);
}

double SectionPhaseDeg(const SectionParts& section, const Follower& follower, double f) {
    const double w = f * kTwoPi;
    return -(std::atan(w * section.R * section.C) + std::atan2(w * follower.b, follower.a)) *
           kDegrees;
}

double SectionDelaySeconds(const SectionParts& section, const Follower& follower, double f) {
    const double w = f * kTwoPi;
    const double rc = section.R * section.C;
    const double bw = follower.b * w;
    return rc / (1 + (w * rc) * (w * rc)) +
           follower.a * follower.b / (follower.a * follower.a + bw * bw);
}

// The ideal stage 1 / (1 + b1 s + b2 s^2).
struct Quadratic {
    double b1 = 0;
    double b2 = 0;
};

Quadratic IdealQuadratic(const Circuit& stage) {
    return {(stage.R1 + stage.R2) * stage.C2, stage.R1 * stage.R2 * stage.C1 * stage.C2};
}

double IdealPhaseDeg(const Circuit& stage, double f) {
    const Quadratic q = IdealQuadratic(stage);
    const double w = f * kTwoPi;
    return -std::atan2(q.b1 * w, 1 - q.b2 * w * w) * kDegrees;
}

double IdealDelaySeconds(const Circuit& stage, double f) {
    // -d/dw of -atan2(b1 w, 1 - b2 w^2): a quotient of sums of positive terms.
    const Quadratic q = IdealQuadratic(stage);
    const double w = f * kTwoPi;
    const double real = 1 - q.b2 * w * w;
    return q.b1 * (1 + q.b2 * w * w) / (real * real + (q.b1 * w) * (q.b1 * w));
}

// The phase of one stage's gain as it runs on from 0 with the frequency: each of its poles lags
// by 0 to 90 degrees, so it lies in (-270, 0], and the principal argument is taken down by a
// turn where it is above 0.
double StagePhaseDeg(Complex gain) {
    const double phase = std::atan2(gain.Im, gain.Re) * kDegrees;
    return phase > 0 ? phase - 360 : phase;
}

// The stages' models for their delay (only with a real amplifier).
std::vector<StepModel> ModelsOf(const CascadeCircuit& circuit) {
    std::vector<StepModel> models;
    if (!IdealAmplifier(circuit)) {
        for (const Circuit& stage : circuit.stages) {
            models.push_back(StepModelOf(stage));
        }
    }
    return models;
}

// The natural frequency of the slowest and the fastest element, Hz.
std::pair<double, double> NaturalRange(const CascadeCircuit& circuit) {
    double lowest = std::numeric_limits<double>::infinity();
    double highest = 0;
    for (const Circuit& stage : circuit.stages) {
        const double f0 = StageNaturalHz(stage);
        lowest = std::min(lowest, f0);
        highest = std::max(highest, f0);
    }
    if (circuit.section) {
        const double pole = 1 / (kTwoPi * circuit.section->R * circuit.section->C);
        lowest = std::min(lowest, pole);
        highest = std::max(highest, pole);
    }
    return {lowest, highest};
}

double Norm(Complex gain) {
    return gain.Re * gain.Re + gain.Im * gain.Im;
}

} // namespace

double StageNaturalHz(const Circuit& stage) {
    Circuit passive = stage;
    passive.Avo = 1;
    passive.Fc = 1;
    return NaturalFrequencyHz(passive);
}

double StageDamping(const Circuit& stage) {
    Circuit passive = stage;
    passive.Avo = 1;
    passive.Fc = 1;
    return DampingOf(passive);
}

std::size_t ChainLength(const CascadeCircuit& circuit) {
    return circuit.stages.size() + (circuit.section ? 1 : 0);
}

Complex StageGain(const Circuit& stage, double f) {
    if (std::isinf(stage.Avo) && std::isinf(stage.Fc)) {
        const Quadratic q = IdealQuadratic(stage);
        const double w = f * kTwoPi;
        return ComplexDivide({1, 0}, {1 - q.b2 * w * w, q.b1 * w});
    }
    return ClosedLoopGain(stage, f);
}

Complex CascadeGain(const CascadeCircuit& circuit, double f, std::size_t elements) {
    Complex gain{1, 0};
    std::size_t taken = 0;
    if (circuit.section && taken < elements) {
        gain = SectionGain(*circuit.section, FollowerOf(circuit), f);
        ++taken;
    }
    for (const Circuit& stage : circuit.stages) {
        if (taken++ >= elements) {
            break;
        }
        gain = Multiply(gain, StageGain(stage, f));
    }
    return gain;
}

double CascadeDcGain(const CascadeCircuit& circuit) {
    if (IdealAmplifier(circuit)) {
        return 1;
    }
    return std::pow(circuit.Avo / (1 + circuit.Avo), static_cast<double>(ChainLength(circuit)));
}

double CascadeRealPhaseDeg(const CascadeCircuit& circuit, double f, std::size_t elements) {
    double phase = 0;
    std::size_t taken = 0;
    if (circuit.section && taken < elements) {
        phase += SectionPhaseDeg(*circuit.section, FollowerOf(circuit), f);
        ++taken;
    }
    const bool ideal = IdealAmplifier(circuit);
    for (const Circuit& stage : circuit.stages) {
        if (taken++ >= elements) {
            break;
        }
        phase += ideal ? IdealPhaseDeg(stage, f) : StagePhaseDeg(ClosedLoopGain(stage, f));
    }
    return phase;
}

double CascadeGroupDelaySeconds(const CascadeCircuit& circuit, double f) {
    double delay = 0;
    if (circuit.section) {
        delay += SectionDelaySeconds(*circuit.section, FollowerOf(circuit), f);
    }
    const bool ideal = IdealAmplifier(circuit);
    for (const Circuit& stage : circuit.stages) {
        delay += ideal ? IdealDelaySeconds(stage, f) : GroupDelaySeconds(stage, f);
    }
    return delay;
}

double CascadeCutoffHz(const CascadeCircuit& circuit) {
    const auto [lowest, highest] = NaturalRange(circuit);
    const double dc = CascadeDcGain(circuit);
    const double threshold = dc * dc / 2;
    if (!(lowest > 0) || !std::isfinite(highest) || !(threshold > 0)) {
        return kNaN;
    }
    const auto above = [&](double f) { return Norm(CascadeGain(circuit, f)) >= threshold; };
    // Down from far above every element until the response is back above the threshold, then
    // bisect that step on log f.
    const double step = std::pow(2.0, 1.0 / 16);
    double high = highest * 1e3;
    double low = high / step;
    while (!above(low)) {
        high = low;
        low /= step;
        if (low < lowest * 1e-6) {
            return kNaN;
        }
    }
    if (above(high)) {
        return kNaN;
    }
    for (int i = 0; i < 200 && high - low > 1e-13 * high; ++i) {
        const double middle = std::sqrt(low * high);
        (above(middle) ? low : high) = middle;
    }
    return std::sqrt(low * high);
}

CascadeCurves EvaluateCascade(const CascadeCircuit& circuit, std::span<const double> frequencies) {
    const std::vector<StepModel> models = ModelsOf(circuit);
    const Follower follower = FollowerOf(circuit);
    const bool ideal = IdealAmplifier(circuit);
    const std::size_t count = frequencies.size();
    // Element by element over all the frequencies, each sample's product, phase and delay
    // summed in the order of the chain: the evaluations of one element at neighbouring
    // frequencies are independent and proceed side by side.
    std::vector<Complex> gains(count, Complex{1, 0});
    CascadeCurves curves;
    curves.phaseDeg.assign(count, 0.0);
    curves.delaySeconds.assign(count, 0.0);
    if (circuit.section) {
        for (std::size_t i = 0; i < count; ++i) {
            const double f = frequencies[i];
            gains[i] = SectionGain(*circuit.section, follower, f);
            curves.phaseDeg[i] = SectionPhaseDeg(*circuit.section, follower, f);
            curves.delaySeconds[i] = SectionDelaySeconds(*circuit.section, follower, f);
        }
    }
    for (std::size_t k = 0; k < circuit.stages.size(); ++k) {
        const Circuit& stage = circuit.stages[k];
        for (std::size_t i = 0; i < count; ++i) {
            const double f = frequencies[i];
            const Complex stageGain = StageGain(stage, f);
            gains[i] = Multiply(gains[i], stageGain);
            if (ideal) {
                curves.phaseDeg[i] += IdealPhaseDeg(stage, f);
                curves.delaySeconds[i] += IdealDelaySeconds(stage, f);
            } else {
                curves.phaseDeg[i] += StagePhaseDeg(stageGain);
                curves.delaySeconds[i] += GroupDelaySeconds(models[k], f);
            }
        }
    }
    curves.magnitude.resize(count);
    curves.magnitudeDb.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        curves.magnitude[i] = std::sqrt(Norm(gains[i]));
        curves.magnitudeDb[i] = 20 * std::log10(curves.magnitude[i]);
    }
    return curves;
}

CascadeFigures CascadeFiguresOf(const CascadeCircuit& circuit, double ftHz) {
    const double dc = CascadeDcGain(circuit);
    const auto attenuation = [&](double f) {
        return -20 * std::log10(std::sqrt(Norm(CascadeGain(circuit, f))) / dc);
    };
    return {CascadeCutoffHz(circuit), attenuation(2 * ftHz), attenuation(10 * ftHz)};
}
