// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/cascade.h"
#include "core/tolerance.h"

// Tolerance analysis of a whole cascade: every resistor and capacitor of every element within
// its tolerance, sampled from the same counter-based stream as the single stage's analysis
// (ToleranceSpread), so that a run's values depend on the seed and the run alone and the
// results are the same bit for bit on any number of threads.

struct CascadeToleranceSettings {
    double resistorPercent = 1;  // every R, per cent, 0 or more and below 100
    double capacitorPercent = 5; // every C
    ToleranceDistribution distribution = ToleranceDistribution::Uniform;
    std::int64_t runs = 1000; // kMinToleranceRuns to kMaxToleranceRuns
    std::uint64_t seed = 1;
    int threads = 0; // 0 for all there are, else an arena of that many
};

bool ValidCascadeToleranceSettings(const CascadeToleranceSettings& settings);

// The values of run `run` as sampled from nominal. The stream's value numbers: 0 and 1 the
// section's R and C, then 2 + 4 k + j for R1, R2, C1, C2 (j = 0 ... 3) of stage k of the chain.
CascadeCircuit SampledCascade(const CascadeCircuit& nominal,
                              const CascadeToleranceSettings& settings, std::int64_t run);

struct CascadeToleranceResult {
    CascadeToleranceSettings settings;
    CascadeCircuit nominal;
    std::vector<double> frequencies;       // Hz, as given
    std::vector<double> nominalMagnitudes; // |G| of the nominal cascade there
    double nominalCutoffHz = 0;
    // Every run's -3 dB frequency (CascadeCutoffHz), in run order.
    std::vector<double> runCutoffHz;
    // Of the runs' cut-offs: smallest, largest, mean, sample standard deviation (0 for one
    // run), 0.135 % and 99.865 % quantiles.
    double cutoffMinimum = 0;
    double cutoffMaximum = 0;
    double cutoffMean = 0;
    double cutoffSigma = 0;
    double cutoffLow = 0;
    double cutoffHigh = 0;
    // The smallest and largest |G| of the runs at every frequency.
    std::vector<double> minMagnitude;
    std::vector<double> maxMagnitude;
};

// Called between blocks of runs on the calling thread with the runs done and the total;
// returning false cancels.
using CascadeToleranceProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Nothing for settings that are not valid, or when progress cancelled.
std::optional<CascadeToleranceResult>
AnalyseCascadeTolerance(const CascadeCircuit& nominal, const CascadeToleranceSettings& settings,
                        std::span<const double> frequencies,
                        const CascadeToleranceProgress& progress = {});
