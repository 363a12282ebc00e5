// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "core/opamp_model.h"

// The amplifier's limits against what the stage asks of it. The time response is the stage's
// (core/time_response) with Ccm added to C2, which it parallels; the output resistance, which
// the time response does not model, is left out of it. Units: V, V/s, A, Hz.

inline constexpr double kDefaultStepHeight = 1; // V

struct StepLimits {
    double Height = 0;                 // V, the step asked for
    double LargestSlope = 0;           // V/s, the largest slope of the output
    double PeakOutput = 0;             // V, the output's largest excursion (height times the peak)
    double InitialCurrent = 0;         // A, Height / R1: what the output must give at the step
    double DcError = 0;                // V, Vos + Ib (R1 + R2); NaN where neither is set
    std::optional<bool> WithinSlew;    // unset where the slew rate is
    std::optional<bool> WithinSwing;   // unset where the supply or the swing is
    std::optional<bool> WithinCurrent; // unset where the output current is
};

// The limits of a step of `height` volts; the figures NaN where the circuit has none.
StepLimits StepLimitsOf(const Circuit& circuit, const OpAmpModel& model, double height);

// The largest slope of the step response for a unit step, 1/s: the maximum of the impulse
// response, found on a scan of the step's span and refined by golden section.
double LargestUnitStepSlope(const Circuit& circuit);

// The output's limit in volts: Supply - SwingFromRail; unset without both.
std::optional<double> OutputLimit(const OpAmpModel& model);

// For a sine of `amplitude` volts at the input: the lowest frequency at which the output would
// need more than the slew rate (2 pi f A |H(f)|) or more than the output limit (A |H(f)|),
// searched from 1 mHz to 1 GHz and bisected to 1e-9 relative; infinity where neither is
// exceeded there, NaN where neither limit is set.
double LargestSineFrequencyHz(const Circuit& circuit, const OpAmpModel& model, double amplitude);
