// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "core/analysis_state.h"

// The rounded example design (damping 0.707106781, 1000 Hz, 10 kohm: R1 = R2 = 10 kohm,
// C1 = 22.508 nF, C2 = 11.254 nF) on an amplifier of gain 200000 and crossover 3 MHz, in ohm,
// farad and Hz. Swept in 1000 steps it gives MaxMagnitude 0.999995 and MaxPhase 89.9615.
inline void StoreExampleCircuit(AnalysisState& state, std::int32_t sampleCount = 1000) {
    state.R1 = 10000;
    state.R2 = 10000;
    state.C1 = 22.508e-9;
    state.C2 = 11.254e-9;
    state.Avo = 200000;
    state.Fc = 3e6;
    state.SampleCount = sampleCount;
}
