// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "core/opamp_limits.h"

// What the amplifier's limits report for a step: the JSON object the command line writes and
// the Italian lines, one per limit, that say "entro i limiti" or name the limit exceeded.

// {"gradino", "pendenza_max", "uscita_max", "corrente_iniziale", "entro_slew",
// "entro_escursione", "entro_corrente", "errore_dc"}: V, V/s, V, A, booleans (null where the
// limit is unset), V (null where neither Vos nor Ib is set). No line end.
std::string StepLimitsJson(const StepLimits& limits);

// One line per limit, with a point for the decimals: the step, the largest slope against the
// slew rate, the largest output against the swing, the current at the step's start against the
// output current, the DC error, and the highest frequency of a sine of sineAmplitude volts
// within the slew rate and the swing (LargestSineFrequencyHz).
std::string StepLimitsText(const StepLimits& limits, const OpAmpModel& model, double sineAmplitude,
                           double sineFrequencyHz);

// The words that close a line of a limit: "entro i limiti (...)", the warning that names the
// limit, or what is missing to judge it.
inline constexpr const char* kWithinLimits = "entro i limiti";
