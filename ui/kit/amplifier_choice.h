// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include "core/opamp_model.h"

namespace kit {

// The amplifier the user chose in "Amplificatore operazionale" for the analyses of this run:
// the figures beyond Avo and fc (which live in the verification fields) and the name of the
// part they came from. Nothing is set until the user applies a choice, so that every result of
// the other windows stays that of the two-figure amplifier. One per run, as the analysis state
// is; the ways in hand its model to the analyses in their AnalysisContext.
struct AmplifierChoice {
    OpAmpModel model;
    QString partName; // empty: figures typed by hand, or none
};

// The run's choice (unset at start).
AmplifierChoice& RunAmplifier();

} // namespace kit
