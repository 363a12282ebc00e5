// SPDX-License-Identifier: MIT
#pragma once

#include <complex>
#include <optional>
#include <string_view>
#include <vector>

#include "core/standard_values.h"
#include "core/transfer_function.h"

// Low-pass filters of order 2 to 10 as a cascade of the program's stage: the poles of the
// approximation, one equal-resistor stage for each pair of poles (designed by the formulas of
// "Calcola", so C1 / C2 = 1 / zeta^2), and for an odd order a buffered first-order section
// (R in series, C to ground, a follower) with the real pole.
//
// Units: Hz, ohm, farad; the prototype's poles in units of the cut-off 2 pi ft (rad/s).

enum class Approximation { Butterworth, Bessel, Chebyshev, LinkwitzRiley };

inline constexpr int kMinCascadeOrder = 2;
inline constexpr int kMaxCascadeOrder = 10;
inline constexpr double kMinRippleDb = 0.01;
inline constexpr double kMaxRippleDb = 3;

// "butterworth", "bessel", "chebyshev", "linkwitz-riley": the names of files and the command
// line; nothing for another name.
std::string_view ApproximationKey(Approximation approximation);
std::optional<Approximation> ApproximationOfKey(std::string_view key);

// The cascade the user asks for.
struct CascadeChoice {
    Approximation approximation = Approximation::Butterworth;
    int order = 4;
    double rippleDb = 1; // Chebyshev only: the passband ripple
    double ftHz = 1000;  // the cut-off: -3 dB (Butterworth, Bessel), -6.02 dB (Linkwitz-Riley),
                         // the edge of the ripple band (Chebyshev)
    double rKohm = 10;   // R = R1 = R2 of every stage, and the section's R
    // The order of the second-order stages along the chain, as indices into the stages sorted
    // by ascending Q (0 the lowest); empty for that ascending order itself. The first-order
    // section, whose Q is 1/2, always comes first.
    std::vector<int> stageOrder;
    ESeries series = ESeries::E24;
    friend bool operator==(const CascadeChoice&, const CascadeChoice&) = default;
};

// Whether choice describes a filter: an order from 2 to 10 (even for Linkwitz-Riley), a ripple
// from 0.01 to 3 dB for Chebyshev, ft and R finite and above 0, stageOrder empty or a
// permutation of the stages.
bool ValidCascadeChoice(const CascadeChoice& choice);

// The number of second-order stages of an order: n / 2, rounded down.
int StageCountOf(int order);

// The poles of the approximation with the cut-off at 1 rad/s: each complex pair once, by its
// member with Im > 0, then the real poles (Im = 0), all in the left half-plane. Linkwitz-Riley
// gives every pole of Butterworth n / 2 twice; its double real pole (n / 2 odd) is one pair of
// equal real poles, a stage with zeta = 1. Empty for an order or ripple out of range.
struct PrototypePoles {
    std::vector<std::complex<double>> pairs;
    std::vector<double> realPoles; // the sigma of each real pole -sigma, at most one
};
PrototypePoles PrototypePolesOf(Approximation approximation, int order, double rippleDb);

// The roots of the reverse Bessel polynomial of order n (2 to 10) with coefficients
// (2n - k)! / (2^(n - k) k! (n - k)!), in rad/s for the delay normalisation (unit delay at
// 0 Hz), computed by Aberth-Ehrlich iteration and polished by Newton steps in long double.
std::vector<std::complex<long double>> BesselRoots(int order);

// The frequency (rad/s) where the reverse Bessel polynomial's low-pass falls to 1/sqrt(2),
// solved to 1e-15 relative.
long double BesselCutoffRad(int order);

// One second-order stage of the cascade.
struct CascadeStage {
    int rank = 0;         // its place when the stages are sorted by ascending Q (0 first)
    double damping = 0;   // zeta of the pole pair
    double quality = 0;   // Q = 1 / (2 zeta)
    double naturalHz = 0; // f0 = |p| ft
    double cutoffHz = 0;  // the stage's own -3 dB frequency, as "Calcola" takes it
    double peakHz = 0;    // where |H| peaks above 1; 0 for a stage without a peak
    double peakDb = 0;    // its height, dB; 0 for a stage without a peak
    double C1 = 0;        // farad, from "Calcola" with damping, cutoffHz and R
    double C2 = 0;        // farad
    std::optional<StandardValue> C1Series; // the nearest value of choice.series, farad
    std::optional<StandardValue> C2Series;
    double neededFcHz = 0;     // the amplifier crossover the stage needs (NeededCrossoverHz)
    bool ratioWarning = false; // C1 / C2 above kMaxCapacitorRatio
};

// A capacitor ratio above this is hard to build: the warning of a stage.
inline constexpr double kMaxCapacitorRatio = 100;

// The first-order section of an odd order: R in series, C to ground, then a follower.
struct FirstOrderSection {
    double poleHz = 0; // sigma ft
    double C = 0;      // farad: 1 / (2 pi poleHz R)
    std::optional<StandardValue> CSeries;
};

struct CascadeDesign {
    CascadeChoice choice;
    double R = 0;                     // ohm
    std::vector<CascadeStage> stages; // in the order of the chain
    std::optional<FirstOrderSection> section;
};

// The design the user chose (choice) for an amplifier of open-loop gain avo (used for the crossover
// each stage needs). Nothing for a choice that is not valid.
std::optional<CascadeDesign> DesignCascade(const CascadeChoice& choice, double avo);

// The circuits the cascade is built of: each stage with its two R, C1, C2 and the amplifier,
// and the section. With an amplifier of infinite Avo and Fc every stage is ideal.
struct SectionParts {
    double R = 0; // ohm
    double C = 0; // farad
};
struct CascadeCircuit {
    std::vector<Circuit> stages; // in the order of the chain
    std::optional<SectionParts> section;
    double Avo = 0;
    double Fc = 0; // Hz
};

// The cascade as designed (seriesValues false) or built from the nearest values of its series
// (true; a capacitor without one keeps its exact value), with the amplifier avo, fcHz.
CascadeCircuit CircuitOfCascade(const CascadeDesign& design, double avo, double fcHz,
                                bool seriesValues);

// An amplifier of infinite Avo and Fc: an ideal follower.
bool IdealAmplifier(const CascadeCircuit& circuit);
