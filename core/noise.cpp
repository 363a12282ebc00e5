// SPDX-License-Identifier: MIT
#include "core/noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

#include "core/circuit_figures.h"

namespace {

// The four sources' powers (V^2/Hz at the output), or their integrals (V^2).
using Powers = std::array<double, 4>;

// Works out the stage's output noise as four powers, one per source, and takes square roots only
// at the end, since powers of independent sources add and voltages do not. PowersAt gives the
// powers at one frequency, and Integrand offers them to the quadrature. BandPowers splits the
// band, Integrate cuts it into panels, and Adaptive refines each with GaussLegendre. The order R1,
// R2, voltage noise, current noise is shared by PowersAt, RootsOf and AnalyseNoise, so it must
// change in all of them together.
Powers& operator+=(Powers& sum, const Powers& term) {
    for (std::size_t k = 0; k < sum.size(); ++k) {
        sum[k] += term[k];
    }
    return sum;
}

double SumOf(const Powers& powers) {
    return (powers[0] + powers[1]) + (powers[2] + powers[3]);
}

// A flat density with its 1/f corner, squared.
double SpectrumSquared(const std::optional<double>& flat, const std::optional<double>& corner,
                       double f) {
    // An unset density counts as 0 and an unset corner leaves the density flat. At the corner
    // itself the square doubles: 1 + 100 / 100 = 2. f must be above 0; the quadrature nodes lie
    // strictly inside a panel, so a band from 0 Hz does not ask for f = 0.
    const double value = flat.value_or(0.0);
    return value * value * (1 + corner.value_or(0.0) / f);
}

Powers PowersAt(const Circuit& circuit, const OpAmpModel& model, double f, double kelvin) {
    const StageTransfers transfers = TransfersOf(circuit, model, f);
    const double thermal = 4 * kBoltzmann * kelvin;
    // std::norm is the squared magnitude, which is what a power needs. For scale, 10 kohm at
    // 298.15 K has 4 k T R of about 1.65e-16 V^2/Hz, or 12.8 nV/sqrt(Hz), before its transfer.
    return {std::norm(transfers.Input) * thermal * circuit.R1,
            std::norm(transfers.R2) * thermal * circuit.R2,
            std::norm(transfers.VoltageNoise) *
                SpectrumSquared(model.VoltageNoise, model.VoltageNoiseCorner, f),
            std::norm(transfers.CurrentNoise) *
                SpectrumSquared(model.CurrentNoise, model.CurrentNoiseCorner, f)};
}

// The 8-point Gauss-Legendre rule on [-1, 1]: nodes +-x, weights w.
constexpr std::array<double, 4> kNodes = {0.1834346424956498, 0.5255324099163290,
                                          0.7966664774136267, 0.9602898564975363};
constexpr std::array<double, 4> kWeights = {0.3626837833783620, 0.3137066458778873,
                                            0.2223810344533745, 0.1012285362903763};

// Keeps references to the circuit and the model, so both must outlive it; BandPowers uses it only
// as a temporary within one call.
struct Integrand {
    const Circuit& circuit;
    const OpAmpModel& model;
    double kelvin;
    bool logarithmic; // the variable is ln f (df = f du), or f itself
    Powers operator()(double u) const {
        const double f = logarithmic ? std::exp(u) : u;
        Powers powers = PowersAt(circuit, model, f, kelvin);
        // On the logarithmic axis each power needs the factor f. A flat density of 1 from 1 to 10
        // Hz then integrates to 9; without the factor it would give ln 10, about 2.3.
        if (logarithmic) {
            for (double& power : powers) {
                power *= f;
            }
        }
        return powers;
    }
};

Powers GaussLegendre(const Integrand& integrand, double low, double high) {
    const double centre = 0.5 * (low + high);
    const double half = 0.5 * (high - low);
    Powers sum{};
    // The rule is symmetric, so four stored nodes serve eight points, each weight counting for a
    // mirrored pair. The weights add to 1: a constant 1 over [2, 6] has half = 2 and gives 2 * (1
    // + 1) = 4.
    for (std::size_t k = 0; k < kNodes.size(); ++k) {
        Powers left = integrand(centre - half * kNodes[k]);
        Powers right = integrand(centre + half * kNodes[k]);
        for (std::size_t source = 0; source < sum.size(); ++source) {
            sum[source] += kWeights[k] * half * (left[source] + right[source]);
        }
    }
    return sum;
}

// Halves a panel until the two halves agree with the whole to about 1e-10 of their total; a
// depth limit keeps a pathological integrand from recursing without end.
Powers Adaptive(const Integrand& integrand, double low, double high, const Powers& whole,
                int depth) {
    const double middle = 0.5 * (low + high);
    const Powers left = GaussLegendre(integrand, low, middle);
    const Powers right = GaussLegendre(integrand, middle, high);
    Powers halves = left;
    halves += right;
    const double total = SumOf(halves);
    double difference = 0;
    for (std::size_t source = 0; source < halves.size(); ++source) {
        difference = std::max(difference, std::abs(halves[source] - whole[source]));
    }
    // The negated test also stops on NaN, where a plain "difference > limit" guard for stopping
    // would not be met and the recursion would branch down to the depth limit. It stops on an
    // all-zero panel too, since 0 > 0 is false. The error is the worst single source's, measured
    // against the total of all four.
    if (depth >= 40 || !(difference > 1e-11 * std::abs(total))) {
        return halves;
    }
    // Each half's own estimate is handed down as the whole to compare with, so it is not computed
    // twice.
    Powers sum = Adaptive(integrand, low, middle, left, depth + 1);
    sum += Adaptive(integrand, middle, high, right, depth + 1);
    return sum;
}

Powers Integrate(const Integrand& integrand, double low, double high, int panels) {
    Powers sum{};
    const double step = (high - low) / panels;
    for (int panel = 0; panel < panels; ++panel) {
        const double a = low + panel * step;
        // The last panel ends on high itself, so rounding in step cannot leave a sliver of the
        // band out or run past it.
        const double b = panel + 1 == panels ? high : a + step;
        sum += Adaptive(integrand, a, b, GaussLegendre(integrand, a, b), 0);
    }
    return sum;
}

// The band's integrated powers: from 0 Hz (when asked) linearly up to a frequency well below
// the stage's, then on log f in panels of a sixteenth of a decade.
Powers BandPowers(const Circuit& circuit, const OpAmpModel& model, const NoiseSettings& band) {
    const double kelvin = band.TemperatureC + kZeroCelsius;
    Powers sum{};
    double from = band.FromHz;
    // ln f cannot start at 0, so the lowest stretch is done linearly. With a natural frequency of
    // 1 kHz and ToHz of 10 kHz it covers 0 to 1 Hz, and the four decades left take 16 * 4 = 64
    // panels. If ToHz lies below that split, the linear part covers the whole band and the
    // logarithmic one is skipped.
    if (from <= 0) {
        from = std::min(band.ToHz, 1e-3 * NaturalFrequencyHz(circuit));
        sum += Integrate({circuit, model, kelvin, false}, 0, from, 1);
    }
    if (band.ToHz > from) {
        const int panels =
            std::clamp(static_cast<int>(std::ceil(16 * std::log10(band.ToHz / from))), 1, 100000);
        sum +=
            Integrate({circuit, model, kelvin, true}, std::log(from), std::log(band.ToHz), panels);
    }
    return sum;
}

// The total is the root of the summed powers, not the sum of the roots: powers 9 and 16 give 3, 4
// and a total of 5.
NoiseBySource RootsOf(const Powers& powers) {
    return {std::sqrt(powers[0]), std::sqrt(powers[1]), std::sqrt(powers[2]), std::sqrt(powers[3]),
            std::sqrt(SumOf(powers))};
}

} // namespace

NoiseBySource NoiseDensityAt(const Circuit& circuit, const OpAmpModel& model, double f,
                             double temperatureC) {
    return RootsOf(PowersAt(circuit, model, f, temperatureC + kZeroCelsius));
}

NoiseSettings DefaultNoiseSettings(const Circuit& circuit) {
    NoiseSettings settings;
    // Only the upper end depends on the circuit; the temperature and the lower end keep the
    // defaults of NoiseSettings.
    settings.ToHz = 10 * RealCutoffHz(circuit);
    return settings;
}

NoiseResult AnalyseNoise(const Circuit& circuit, const OpAmpModel& model,
                         const NoiseSettings& settings) {
    const Powers powers = BandPowers(circuit, model, settings);
    const double total = SumOf(powers);
    NoiseResult result;
    result.Settings = settings;
    result.Rms = RootsOf(powers);
    // The shares divide powers, not rms values, which is why the four add up to 1. The total must
    // be above 0.
    result.Share = {powers[0] / total, powers[1] / total, powers[2] / total, powers[3] / total, 1};
    result.InputReferred = result.Rms.Total / DcGain(circuit);
    return result;
}
