// SPDX-License-Identifier: MIT
// The step response of a cascade: the whole chain as one linear system of all its elements'
// states, advanced by the exact matrix exponential of one time step.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/cascade_response.h"
#include "core/circuit_figures.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An element's gain 1 / (c0 + c1 s + ... + cd s^d), s in rad/s, coefficients ascending.
std::vector<long double> DenominatorOfStage(const Circuit& stage, bool ideal) {
    if (ideal) {
        return {1.0L, static_cast<long double>(stage.R1 + stage.R2) * stage.C2,
                static_cast<long double>(stage.R1) * stage.R2 * stage.C1 * stage.C2};
    }
    const Denominator d = DenominatorOf(stage);
    return {d.A0, d.A1, d.A2, d.A3};
}

std::vector<long double> DenominatorOfSection(const SectionParts& section,
                                              const CascadeCircuit& circuit) {
    const long double rc = static_cast<long double>(section.R) * section.C;
    if (IdealAmplifier(circuit)) {
        return {1.0L, rc};
    }
    // (a + b s) (1 + R C s), a = 1 + 1 / Avo, b = 1 / (2 pi Fc).
    const long double a = 1 + 1.0L / circuit.Avo;
    const long double b = 1 / (static_cast<long double>(kTwoPi) * circuit.Fc);
    return {a, a * rc + b, b * rc};
}

std::vector<std::vector<long double>> ChainDenominators(const CascadeCircuit& circuit) {
    std::vector<std::vector<long double>> chain;
    if (circuit.section) {
        chain.push_back(DenominatorOfSection(*circuit.section, circuit));
    }
    for (const Circuit& stage : circuit.stages) {
        chain.push_back(DenominatorOfStage(stage, IdealAmplifier(circuit)));
    }
    return chain;
}

// A square matrix, row by row.
struct Matrix {
    std::size_t n = 0;
    std::vector<long double> a;
    explicit Matrix(std::size_t size)
        : n(size)
        , a(size * size, 0.0L) {}
    long double& at(std::size_t row, std::size_t column) { return a[row * n + column]; }
    long double at(std::size_t row, std::size_t column) const { return a[row * n + column]; }
};

Matrix Product(const Matrix& x, const Matrix& y) {
    Matrix p(x.n);
    for (std::size_t i = 0; i < x.n; ++i) {
        for (std::size_t k = 0; k < x.n; ++k) {
            const long double xik = x.at(i, k);
            for (std::size_t j = 0; j < x.n; ++j) {
                p.at(i, j) += xik * y.at(k, j);
            }
        }
    }
    return p;
}

// e^m by scaling and squaring with a Taylor series of the scaled matrix (norm below 1/4).
Matrix Exponential(Matrix m) {
    long double norm = 0;
    for (std::size_t j = 0; j < m.n; ++j) {
        long double column = 0;
        for (std::size_t i = 0; i < m.n; ++i) {
            column += std::fabs(m.at(i, j));
        }
        norm = std::max(norm, column);
    }
    int squarings = 0;
    while (norm > 0.25L && squarings < 200) {
        norm /= 2;
        ++squarings;
    }
    for (long double& entry : m.a) {
        entry = std::ldexp(entry, -squarings);
    }
    Matrix sum(m.n);
    Matrix term(m.n);
    for (std::size_t i = 0; i < m.n; ++i) {
        sum.at(i, i) = 1;
        term.at(i, i) = 1;
    }
    for (int k = 1; k <= 30; ++k) {
        term = Product(term, m);
        for (long double& entry : term.a) {
            entry /= k;
        }
        for (std::size_t i = 0; i < sum.a.size(); ++i) {
            sum.a[i] += term.a[i];
        }
    }
    for (int i = 0; i < squarings; ++i) {
        sum = Product(sum, sum);
    }
    return sum;
}

// The chain in companion form with the unit step as one more state that stays 1, in time units
// of 1 / unitRad: z_e^(d) = (u_e - sum c_i z_e^(i)) / c_d, u_e the first state of the element
// before (the step for the first), the output the first state of the last element.
Matrix ChainMatrix(const std::vector<std::vector<long double>>& chain, long double unitRad,
                   std::size_t& outputState) {
    std::size_t states = 0;
    for (const auto& coefficients : chain) {
        states += coefficients.size() - 1;
    }
    Matrix m(states + 1);
    const std::size_t step = states;
    std::size_t offset = 0;
    std::size_t input = step;
    for (const auto& coefficients : chain) {
        const std::size_t degree = coefficients.size() - 1;
        std::vector<long double> scaled(coefficients.size());
        for (std::size_t i = 0; i <= degree; ++i) {
            scaled[i] = coefficients[i] * std::pow(unitRad, static_cast<long double>(i));
        }
        for (std::size_t i = 0; i + 1 < degree; ++i) {
            m.at(offset + i, offset + i + 1) = 1;
        }
        const std::size_t last = offset + degree - 1;
        m.at(last, input) = 1 / scaled[degree];
        for (std::size_t i = 0; i < degree; ++i) {
            m.at(last, offset + i) -= scaled[i] / scaled[degree];
        }
        input = offset;
        outputState = offset;
        offset += degree;
    }
    return m;
}

double NaturalRadOfFirst(const CascadeCircuit& circuit) {
    if (circuit.section) {
        return 1 / (circuit.section->R * circuit.section->C);
    }
    return kTwoPi * StageNaturalHz(circuit.stages.front());
}

// zeta w0 of each element (rad/s): how fast its slowest mode decays.
double SlowestDecayRad(const CascadeCircuit& circuit) {
    double slowest = std::numeric_limits<double>::infinity();
    if (circuit.section) {
        slowest = 1 / (circuit.section->R * circuit.section->C);
    }
    for (const Circuit& stage : circuit.stages) {
        slowest = std::min(slowest, StageDamping(stage) * kTwoPi * StageNaturalHz(stage));
    }
    return slowest;
}

} // namespace

double CascadeStepSpanSeconds(const CascadeCircuit& circuit) {
    if (ChainLength(circuit) == 0) {
        return kNaN;
    }
    const double span = CascadeGroupDelaySeconds(circuit, 0) + 10 / SlowestDecayRad(circuit);
    return std::isfinite(span) && span > 0 ? span : kNaN;
}

int CascadeStepSampleCount(const CascadeCircuit& circuit, double spanSeconds) {
    constexpr int kFewest = 2000;
    constexpr int kMost = 100000;
    double fastestRingRad = 0;
    for (const Circuit& stage : circuit.stages) {
        const double z = StageDamping(stage);
        if (z < 1) {
            fastestRingRad =
                std::max(fastestRingRad, kTwoPi * StageNaturalHz(stage) * std::sqrt(1 - z * z));
        }
    }
    if (!(fastestRingRad > 0) || !std::isfinite(spanSeconds)) {
        return kFewest;
    }
    const double wanted = std::ceil(32 * spanSeconds * fastestRingRad / (2 * std::numbers::pi));
    return static_cast<int>(std::clamp(wanted, double{kFewest}, double{kMost}));
}

std::vector<StepSample> CascadeStepSamples(const CascadeCircuit& circuit, double spanSeconds,
                                           int count) {
    std::vector<StepSample> samples;
    if (ChainLength(circuit) == 0 || count < 1 || !std::isfinite(spanSeconds) ||
        !(spanSeconds > 0)) {
        return samples;
    }
    const long double unitRad = NaturalRadOfFirst(circuit);
    std::size_t output = 0;
    Matrix m = ChainMatrix(ChainDenominators(circuit), unitRad, output);
    const long double stepUnits = static_cast<long double>(spanSeconds) / count * unitRad;
    for (long double& entry : m.a) {
        entry *= stepUnits;
    }
    const Matrix advance = Exponential(m);
    // The state at rest with the step's own state at 1.
    std::vector<long double> state(m.n, 0.0L);
    state[m.n - 1] = 1;
    std::vector<long double> next(m.n);
    samples.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        samples.push_back({spanSeconds * i / count, static_cast<double>(state[output])});
        for (std::size_t r = 0; r < m.n; ++r) {
            long double sum = 0;
            for (std::size_t c = 0; c < m.n; ++c) {
                sum += advance.at(r, c) * state[c];
            }
            next[r] = sum;
        }
        state.swap(next);
    }
    return samples;
}

std::vector<double> CascadeStepValues(const CascadeCircuit& circuit,
                                      std::span<const double> seconds) {
    std::vector<double> values;
    if (ChainLength(circuit) == 0) {
        return std::vector<double>(seconds.size(), kNaN);
    }
    const long double unitRad = NaturalRadOfFirst(circuit);
    std::size_t output = 0;
    const Matrix m = ChainMatrix(ChainDenominators(circuit), unitRad, output);
    for (const double t : seconds) {
        if (!(t > 0)) {
            values.push_back(t <= 0 ? 0 : kNaN);
            continue;
        }
        Matrix scaled = m;
        for (long double& entry : scaled.a) {
            entry *= static_cast<long double>(t) * unitRad;
        }
        // The state starts at rest with the step's own state at 1: the last column.
        values.push_back(static_cast<double>(Exponential(scaled).at(output, m.n - 1)));
    }
    return values;
}
