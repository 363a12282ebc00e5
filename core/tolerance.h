// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "core/numeric_text.h"
#include "core/transfer_function.h"

// Tolerance analysis of a circuit: how far the figures of the built circuit can land from the
// design when every part is only known within a tolerance. A Monte Carlo series of sampled
// circuits, the worst case over the corners of the tolerance box, the sensitivities of the
// figures to each part and the yield against targets; all a value in, a value out.
//
// Units: ohm, farad, Hz as in Circuit; tolerances in per cent.

// The six values of a circuit that carry a tolerance, in the order of every table.
enum class TolerancedValue { R1, R2, C1, C2, Avo, Fc };
inline constexpr std::size_t kTolerancedValueCount = 6;

// The value's name as the tables and files show it: "R1", "R2", "C1", "C2", "Avo", "fc".
const char* TolerancedValueName(std::size_t value);
// The value number `value` (TolerancedValue order) of a circuit, and a circuit with it replaced.
double ValueOf(const Circuit& circuit, std::size_t value);
void SetValue(Circuit& circuit, std::size_t value, double number);

// How a value spreads within its tolerance t (per cent): evenly over nominal (1 +- t/100), or
// normally about the nominal with a standard deviation of t/3 per cent.
enum class ToleranceDistribution { Uniform, Gaussian };

// The four figures of each circuit, in the order of every table.
enum class ToleranceFigure { NaturalFrequency, Damping, Cutoff, PeakMagnitude };
inline constexpr std::size_t kToleranceFigureCount = 4;

// The number of runs the analysis serves.
inline constexpr std::int64_t kMinToleranceRuns = 1;
inline constexpr std::int64_t kMaxToleranceRuns = 1000000;

// The largest tolerance served, per cent. With a Gaussian spread a draw lies within 8.6
// standard deviations of the mean (the smallest uniform the transform takes is 2^-53), so
// 30 % (sigma 10 %) keeps every sampled value above 0.
inline constexpr double kMaxTolerancePercent = 30;

// Damping below which the corners need not bound the response: near the peak the modulus is not
// monotonic in the parts, and the extremes of the peak can lie inside the tolerance box.
inline constexpr double kCornerDampingLimit = 0.707;

struct ToleranceSettings {
    // Per cent, 0 or more, in TolerancedValue order.
    std::array<double, kTolerancedValueCount> tolerancePercent{1, 1, 5, 5, 0, 0};
    ToleranceDistribution distribution = ToleranceDistribution::Uniform;
    std::int64_t runs = 1000; // kMinToleranceRuns to kMaxToleranceRuns
    std::uint64_t seed = 1;
    // Yield targets: a run passes when its ft lies within +- ftTolerancePercent of targetFtHz
    // and its damping within +- dampingTolerancePercent of targetDamping. A NaN target stands
    // for the nominal circuit's figure.
    double targetFtHz = std::numeric_limits<double>::quiet_NaN();
    double ftTolerancePercent = 5;
    double targetDamping = std::numeric_limits<double>::quiet_NaN();
    double dampingTolerancePercent = 10;
    // Threads of oneTBB for the runs: 0 for all there are (MaxSweepThreads()), else an arena of
    // that many. The results do not depend on it.
    int threads = 0;
};

// The grid of frequencies the response is sampled at (Hz), as a plot window samples it; the
// largest |Vo/Vi| of a circuit is taken over the first `countedSamples` of them, as a plot's
// full scale is (the plot's samples 0 .. N of its N + 2).
struct ToleranceGrid {
    std::vector<double> frequencies;
    std::size_t countedSamples = 0;
};

// The four figures of one circuit: f0 and zeta of the passive network, the real -3 dB cut-off
// ft (Hz) and the largest |Vo/Vi| over the counted samples of the grid. NaN where the circuit
// has no such figure.
struct CircuitFigureSet {
    std::array<double, kToleranceFigureCount> values{};
};
CircuitFigureSet FiguresOf(const Circuit& circuit, const ToleranceGrid& grid);

// What a series of values of one figure gives.
struct FigureStatistics {
    double nominal = 0;
    double minimum = 0;
    double maximum = 0;
    double mean = 0;
    double standardDeviation = 0; // of the sample, with n - 1 (0 for one run)
    double lowPercentile = 0;     // 0.135 %
    double highPercentile = 0;    // 99.865 %
    double cornerMinimum = 0;     // over the corners of the tolerance box
    double cornerMaximum = 0;
};

// The lowest and highest modulus and folded phase at every grid frequency; NaN samples are
// passed over (NaN where every one was NaN).
struct ResponseEnvelope {
    std::vector<double> minMagnitude;
    std::vector<double> maxMagnitude;
    std::vector<double> minPhase;
    std::vector<double> maxPhase;
};

// One corner of the tolerance box: the values of the circuit and its figures.
struct ToleranceCorner {
    Circuit circuit;
    CircuitFigureSet figures;
};

struct ToleranceResult {
    ToleranceSettings settings; // as given, targets filled in with the nominal figures
    Circuit nominal;
    ToleranceGrid grid;
    std::vector<double> nominalMagnitudes; // at every grid frequency
    std::vector<double> nominalPhases;
    CircuitFigureSet nominalFigures;

    // Monte Carlo: every run's figures, in run order (runs entries of each figure).
    std::array<std::vector<double>, kToleranceFigureCount> runFigures;
    std::array<FigureStatistics, kToleranceFigureCount> statistics;
    ResponseEnvelope monteCarloEnvelope;

    // Worst case: 2^k corners for the k values with a tolerance above 0 (corner c puts the
    // j-th toleranced value at its upper extreme when bit j of c is set, at its lower one
    // otherwise; no toleranced value leaves the nominal circuit as the one corner).
    std::vector<ToleranceCorner> corners;
    ResponseEnvelope cornerEnvelope;
    // Whether the nominal circuit or a corner has a damping below kCornerDampingLimit.
    bool lowDamping = false;

    // d ln y / d ln x of f0, zeta and ft (first three figures) to each value.
    std::array<std::array<double, kTolerancedValueCount>, 3> sensitivities{};

    // Fraction of the runs that meet both targets, and its 95 % Wilson interval.
    double yield = 0;
    double yieldLow = 0;
    double yieldHigh = 0;
};

// Whether settings describe an analysis: each tolerance from 0 to kMaxTolerancePercent, the
// runs within range, the yield tolerances finite and 0 or more.
bool ValidToleranceSettings(const ToleranceSettings& settings);

// The spread of value number `value` in run `run` under seed, in units of its tolerance: even on
// [-1, 1) (Uniform), or normal with a standard deviation of 1/3 (Gaussian). The one stream of
// sampled values: a counter-based function of its arguments alone, the same on every thread.
double ToleranceSpread(ToleranceDistribution distribution, std::uint64_t seed, std::uint64_t run,
                       std::uint64_t value);

// The values of run `run` (0-based) as sampled from nominal: each the same function of seed,
// run and the value's index, on every thread.
Circuit SampledCircuit(const Circuit& nominal, const ToleranceSettings& settings, std::int64_t run);

// Called on the thread that called AnalyseTolerance, with the runs done so far and the total;
// returning false cancels the analysis. It is asked after each task of runs that thread
// evaluates (up to 64 runs, about 65,536 evaluations of the response), within a run on a grid
// finer than that every 65,536 samples, and during the corners every few hundred samples, so
// that a cancel stops every thread within some 0.1 ms of work; once more with done = total
// when the runs are all done. It should be cheap (an atomic flag, say).
using ToleranceProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// The whole analysis. Nothing when the settings are not valid or progress cancelled it. Every
// number is the same bit for bit whatever the number of threads. Memory: the per-run figures
// (4 doubles per run) and six doubles per grid sample for each thread, the threads fewer on a
// grid so fine that these would pass 256 MB together.
std::optional<ToleranceResult> AnalyseTolerance(const Circuit& nominal,
                                                const ToleranceSettings& settings,
                                                const ToleranceGrid& grid,
                                                const ToleranceProgress& progress = {});

// d ln y / d ln x of the figure y (f0, zeta or ft) of circuit to the value x, by central
// differences with the value scaled by exp(+-h).
double LogSensitivity(const Circuit& circuit, std::size_t figure, std::size_t value);

// The p-quantile (0 to 1) of sorted values by linear interpolation between the neighbouring
// order statistics at (n - 1) p; NaN for no values.
double Quantile(std::span<const double> sorted, double p);

// The 95 % Wilson score interval of a fraction of `passed` successes in `total` trials.
struct WilsonInterval {
    double low = 0;
    double high = 0;
};
WilsonInterval Wilson95(std::int64_t passed, std::int64_t total);
