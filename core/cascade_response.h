// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/cascade.h"
#include "core/time_response.h"
#include "core/transfer_function.h"

// The response of a cascade as one filter: the product of its elements' gains, each stage with
// the program's amplifier model (ComputeResponse's ClosedLoopGain), the first-order section
// through a follower of the same amplifier. The chain runs from the section (when there is one)
// through the stages in their order. Frequencies in Hz with the program's 2 pi (kTwoPi).

// The number of elements of the chain: the stages and the section.
std::size_t ChainLength(const CascadeCircuit& circuit);

// f0 and zeta of a stage's passive network, whatever its amplifier (ideal included).
double StageNaturalHz(const Circuit& stage);
double StageDamping(const Circuit& stage);

// The gain of one stage: ClosedLoopGain, or with an ideal amplifier (IdealAmplifier)
// 1 / (1 + s (R1 + R2) C2 + s^2 R1 R2 C1 C2).
Complex StageGain(const Circuit& stage, double f);

// The gain from the input to the output of the first `elements` elements of the chain
// (all of them for elements >= ChainLength).
Complex CascadeGain(const CascadeCircuit& circuit, double f,
                    std::size_t elements = static_cast<std::size_t>(-1));

// The gain at 0 Hz: (Avo / (1 + Avo)) to the power of the elements.
double CascadeDcGain(const CascadeCircuit& circuit);

// The real phase in degrees, continuous in f and 0 at 0 Hz: the sum of each element's (a stage
// with its amplifier in (-270, 0], as RealPhaseDeg has it).
double CascadeRealPhaseDeg(const CascadeCircuit& circuit, double f,
                           std::size_t elements = static_cast<std::size_t>(-1));

// The group delay at f, seconds: the sum of the elements' delays.
double CascadeGroupDelaySeconds(const CascadeCircuit& circuit, double f);

// The highest frequency at which |G| equals CascadeDcGain / sqrt(2), Hz, to 1e-12 relative;
// NaN when there is none below 10^6 times the slowest element's natural frequency.
double CascadeCutoffHz(const CascadeCircuit& circuit);

// The curves of a plot at each frequency: |G|, 20 log10 |G|, the real phase and the group
// delay of the whole.
struct CascadeCurves {
    std::vector<double> magnitude;
    std::vector<double> magnitudeDb;
    std::vector<double> phaseDeg;
    std::vector<double> delaySeconds;
};
CascadeCurves EvaluateCascade(const CascadeCircuit& circuit, std::span<const double> frequencies);

// What the command line reports of the whole: its -3 dB frequency and its attenuation
// (-20 log10 of |G| / CascadeDcGain, dB) at twice and ten times ft.
struct CascadeFigures {
    double cutoffHz = 0;
    double attenuation2FtDb = 0;
    double attenuation10FtDb = 0;
};
CascadeFigures CascadeFiguresOf(const CascadeCircuit& circuit, double ftHz);

// The span of a step plot of the whole, seconds: the group delay at 0 Hz and ten time
// constants 1 / (zeta w0) of the slowest-decaying element.
double CascadeStepSpanSeconds(const CascadeCircuit& circuit);

// The samples of a step plot: 2000, or 32 to each period of the most lightly damped stage's
// ringing if that is more, at most 100000.
int CascadeStepSampleCount(const CascadeCircuit& circuit, double spanSeconds);

// count + 1 samples of the response to a unit step at t = 0, from 0 to spanSeconds: the state
// of the whole chain (each element's all-pole denominator in companion form, in time units of
// the first element) advanced by the exact matrix exponential of one time step, in long
// double. Repeated poles (Linkwitz-Riley) need no special case.
std::vector<StepSample> CascadeStepSamples(const CascadeCircuit& circuit, double spanSeconds,
                                           int count);

// The response to a unit step at t = 0 at each of the times (seconds; 0 for t <= 0), each from
// the matrix exponential of its own time: slower than CascadeStepSamples, for times that do not
// lie on one grid (a simulator's time points).
std::vector<double> CascadeStepValues(const CascadeCircuit& circuit,
                                      std::span<const double> seconds);
