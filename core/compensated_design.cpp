// SPDX-License-Identifier: MIT
#include "core/compensated_design.h"

#include <array>
#include <cmath>

#include "core/circuit_figures.h"
#include "core/component_design.h"
#include "core/time_response.h"

namespace {

// Finds the two capacitors of an equal-resistor stage by a Newton search in log C1 and log C2, so
// that no step can make a capacitor negative. CompensatedDesign starts from the ideal capacitors,
// measures with Residuals how far the cut-off and the damping miss, and lets NewtonStep correct
// both logs until the misses are negligible. The Target carries the wanted figures and the fixed
// parts unchanged into each trial circuit. A residual that is not finite ends the search without a
// result.
struct Target {
    double zeta;
    double ftHz;
    double R;
    double avo;
    double fcHz;
};

Circuit CircuitOf(const Target& target, double logC1, double logC2) {
    return {target.R, target.R, std::exp(logC1), std::exp(logC2), target.avo, target.fcHz};
}

// The two residuals: log of the cut-off's ratio to ft, and the damping's difference.
std::array<double, 2> Residuals(const Target& target, double logC1, double logC2) {
    const Circuit circuit = CircuitOf(target, logC1, logC2);
    // Both are 0 at the solution. A cut-off 10 % too high gives log(1.1), about 0.095; a NaN from
    // either figure passes through for Finite to catch.
    return {std::log(RealCutoffHz(circuit) / target.ftHz), DominantDamping(circuit) - target.zeta};
}

bool Finite(const std::array<double, 2>& values) {
    return std::isfinite(values[0]) && std::isfinite(values[1]);
}

// One Newton step with a Jacobian by central differences; false where it cannot be taken.
bool NewtonStep(const Target& target, double& logC1, double& logC2,
                const std::array<double, 2>& residual) {
    constexpr double h = 1e-6;
    const std::array<double, 2> c1Up = Residuals(target, logC1 + h, logC2);
    const std::array<double, 2> c1Down = Residuals(target, logC1 - h, logC2);
    const std::array<double, 2> c2Up = Residuals(target, logC1, logC2 + h);
    const std::array<double, 2> c2Down = Residuals(target, logC1, logC2 - h);
    // Leaves before either log is touched, so a refused step does not move the search point.
    if (!Finite(c1Up) || !Finite(c1Down) || !Finite(c2Up) || !Finite(c2Down)) {
        return false;
    }
    const double a = (c1Up[0] - c1Down[0]) / (2 * h);
    const double b = (c2Up[0] - c2Down[0]) / (2 * h);
    const double c = (c1Up[1] - c1Down[1]) / (2 * h);
    const double d = (c2Up[1] - c2Down[1]) / (2 * h);
    const double determinant = a * d - b * c;
    // Written as a negation so that a NaN determinant is refused along with 0.
    if (!(std::abs(determinant) > 0)) {
        return false;
    }
    // Cramer's rule for the 2 x 2 system Jacobian * step = residual, which is why the steps are
    // subtracted below.
    double step1 = (d * residual[0] - b * residual[1]) / determinant;
    double step2 = (a * residual[1] - c * residual[0]) / determinant;
    // A step of more than a factor e in a capacitor is cut back to keep the search near.
    const double largest = std::fmax(std::abs(step1), std::abs(step2));
    // One divisor for both keeps the direction: steps of 3 and -1.5 become 1 and -0.5.
    if (largest > 1) {
        step1 /= largest;
        step2 /= largest;
    }
    logC1 -= step1;
    logC2 -= step2;
    return true;
}

bool PositiveFinite(double value) {
    return value > 0 && std::isfinite(value);
}

} // namespace

double DominantDamping(const Circuit& circuit) {
    const StepModel model = StepModelOf(circuit);
    if (!model.valid) {
        return std::nan("");
    }
    // The pair s^2 - 2 alpha s + (alpha^2 - delta^2): its damping is -alpha / sqrt(product).
    const double product = model.pairCentre * model.pairCentre - model.pairSpread2;
    // With centre -3 and squared spread -16 the product is 9 + 16 = 25 and the damping 3 / 5 =
    // 0.6.
    return -model.pairCentre / std::sqrt(product);
}

std::optional<CompensatedCapacitors> CompensatedDesign(double zeta, double ftHz, double R,
                                                       double avo, double fcHz) {
    // Avo and Fc are only compared with 0, which refuses NaN but lets infinity through to the
    // ideal case below.
    if (!PositiveFinite(zeta) || !PositiveFinite(ftHz) || !PositiveFinite(R) || !(avo > 0) ||
        !(fcHz > 0)) {
        return std::nullopt;
    }
    const CapacitorDesign ideal = DesignCapacitors(zeta, ftHz, R / 1000);
    if (!PositiveFinite(ideal.C1) || !PositiveFinite(ideal.C2)) {
        return std::nullopt;
    }
    if (std::isinf(avo) && std::isinf(fcHz)) {
        return CompensatedCapacitors{ideal.C1 * 1e-9, ideal.C2 * 1e-9};
    }
    // Reached with an infinity only when just one of the two is infinite.
    if (!std::isfinite(avo) || !std::isfinite(fcHz)) {
        return std::nullopt;
    }
    const Target target{zeta, ftHz, R, avo, fcHz};
    double logC1 = std::log(ideal.C1 * 1e-9);
    double logC2 = std::log(ideal.C2 * 1e-9);
    for (int iteration = 0; iteration < 100; ++iteration) {
        const std::array<double, 2> residual = Residuals(target, logC1, logC2);
        if (!Finite(residual)) {
            return std::nullopt;
        }
        if (std::abs(residual[0]) < 1e-13 && std::abs(residual[1]) < 1e-13 * zeta) {
            const Circuit found = CircuitOf(target, logC1, logC2);
            // The exponential of a finite log can still overflow or underflow to 0.
            if (!PositiveFinite(found.C1) || !PositiveFinite(found.C2)) {
                return std::nullopt;
            }
            return CompensatedCapacitors{found.C1, found.C2};
        }
        if (!NewtonStep(target, logC1, logC2, residual)) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}
