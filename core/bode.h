// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "core/standard_values.h"
#include "core/transfer_function.h"

// The Bode diagram of the stage: |Vo/Vi| in dB, the real phase in degrees and the group delay
// against a logarithmic frequency grid, for the circuit with its amplifier, for the same
// passive network with an ideal amplifier, and for the circuit with its capacitors rounded to
// the preferred values of E12, E24 and E96. Frequencies in Hz with the program's 2 pi
// (kTwoPi), delays in seconds. A value the circuit does not give is NaN.

// The grid: from 1 mHz to 1 GHz, 2 to a million points, 1000 unless said otherwise.
inline constexpr double kBodeLowestHz = 1e-3;
inline constexpr double kBodeHighestHz = 1e9;
inline constexpr std::int32_t kBodeFewestPoints = 2;
inline constexpr std::int32_t kBodeMostPoints = 1000000;
inline constexpr std::int32_t kBodeDefaultPoints = 1000;

// points frequencies from fromHz to toHz, both included, evenly spaced in log f: the whole
// range has points points, whatever its number of decades.
struct BodeGrid {
    double fromHz = 1;
    double toHz = 1e6;
    std::int32_t points = kBodeDefaultPoints;
    friend bool operator==(const BodeGrid&, const BodeGrid&) = default;
};

// Whether the grid lies within the limits above: both ends within 1 mHz .. 1 GHz, toHz above
// fromHz, points within 2 .. a million.
bool IsBodeGrid(const BodeGrid& grid);

// The frequencies of a grid: 10^(log10 from + i (log10 to - log10 from) / (points - 1)), the
// first exactly fromHz and the last exactly toHz. Empty for a grid that IsBodeGrid refuses.
std::vector<double> BodeFrequencies(const BodeGrid& grid);

// Why the texts of a grid were refused: which field, and what is wrong with it.
enum class BodeField { From, To, Points };
enum class BodeReason {
    Empty,      // nothing but blanks
    NotANumber, // not wholly a number in the C form (a point, an optional e exponent)
    OutOfRange, // a frequency outside 1 mHz .. 1 GHz, a count outside 2 .. a million
    NotAbove,   // the upper frequency is not above the lower
    NotWhole,   // a count with a fraction
};
struct BodeRefusal {
    BodeField field = BodeField::From;
    BodeReason reason = BodeReason::Empty;
    friend bool operator==(const BodeRefusal&, const BodeRefusal&) = default;
};

// The grid that the texts of "da [Hz]", "a [Hz]" and N describe (blanks around a number are
// allowed), or the first refusal in that order (a range refusal after both frequencies read).
std::variant<BodeGrid, BodeRefusal> ReadBodeGrid(std::string_view fromHz, std::string_view toHz,
                                                 std::string_view points);

// One curve over the frequencies of its grid, as long as they are.
struct BodeCurve {
    std::vector<double> magnitudeDb;  // 20 log10 |Vo/Vi| of ComputeResponse
    std::vector<double> phaseDeg;     // the real phase, continuous, -270 .. 0 degrees
    std::vector<double> delaySeconds; // the group delay -d(phase)/d(w)
};

// The circuit with its amplifier: the modulus of ComputeResponse in dB, the real phase of
// RealPhaseDeg and the group delay of GroupDelaySeconds (core/time_response.h), at every
// frequency; in blocks over the threads as the sweep spreads them, each value the same bit for
// bit on any number of threads. The phase and the delay are NaN for a circuit without figures
// (HasFigures).
BodeCurve AmplifierBodeCurve(const Circuit& circuit, std::span<const double> frequencies);

// The same passive network with an ideal amplifier (Avo and Fc without limit): the closed form
// of the second-order stage G = 1 / (1 + s (R1 + R2) C2 + s^2 R1 R2 C1 C2), whose phase runs
// from 0 to -180 degrees. circuit.Avo and circuit.Fc are not used; NaN throughout unless the
// four components are finite and above 0.
BodeCurve IdealBodeCurve(const Circuit& circuit, std::span<const double> frequencies);

// The markers and figures of a diagram, of the circuit with its amplifier unless said.
struct BodeFigures {
    double cutoffHz = 0;          // the real -3 dB cut-off ft
    double naturalHz = 0;         // f0 of the passive network
    double damping = 0;           // zeta
    double peakHz = 0;            // the peak of |G|; NaN without one
    double peakDb = 0;            // its height in dB; NaN without one
    double dcGainDb = 0;          // 20 log10 |G(0)|
    double phaseAtNaturalDeg = 0; // the real phase at f0
    double delayAtDcSeconds = 0;  // the group delay at 0 Hz
    double idealCutoffHz = 0;     // ft with an ideal amplifier
};
BodeFigures BodeFiguresOf(const Circuit& circuit);

// The -3 dB cut-off of the passive network with an ideal amplifier, Hz, in the closed form
// f0 sqrt(1 - 2 zeta^2 + sqrt((1 - 2 zeta^2)^2 + 1)); NaN without the four components.
double IdealCutoffHz(const Circuit& circuit);

// The diagram: the grid's frequencies, the two curves, and with standardValues the circuits
// with their capacitors at the nearest E12, E24 and E96 values (kSeriesOfDesign order) and
// their curves (nothing for a series without both values).
struct BodeResult {
    Circuit circuit; // with its amplifier
    BodeGrid grid;
    std::vector<double> frequencies;
    BodeCurve amplifier;
    BodeCurve ideal;
    std::array<std::optional<Circuit>, 3> standardCircuits;
    std::array<std::optional<BodeCurve>, 3> standardCurves;
    BodeFigures figures;
};

// Called after each block of a long diagram with the frequencies done so far and their total
// (over all curves), from the threads that evaluate, maybe from several at once; false stops
// the work.
using BodeProgress = std::function<bool(std::size_t done, std::size_t total)>;

// The diagram of circuit over grid; nothing when progress stopped it. An invalid grid gives a
// result without frequencies.
std::optional<BodeResult> AnalyseBode(const Circuit& circuit, const BodeGrid& grid,
                                      bool standardValues, const BodeProgress& progress = {});
