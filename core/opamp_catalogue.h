// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/opamp_model.h"
#include "core/transfer_function.h"

// One amplifier of the built-in catalogue: typical datasheet figures (not guaranteed limits) in
// SI units, each unset where no source gave it, with the sources they come from. The table is
// data/opamps.json, turned into code when the build is configured.
struct OpAmpPart {
    std::string_view Name;
    std::optional<double> Avo;              // open-loop gain, plain ratio
    std::optional<double> GainBandwidth;    // Hz: the program's crossover Fc
    std::optional<double> SlewRate;         // V/s
    std::optional<double> VoltageNoise;     // V/sqrt(Hz)
    std::optional<double> CurrentNoise;     // A/sqrt(Hz)
    std::optional<double> OffsetVoltage;    // V
    std::optional<double> BiasCurrent;      // A
    std::optional<double> OutputCurrent;    // A, short circuit
    std::optional<double> OutputResistance; // ohm
    std::optional<double> InputCapacitance; // farad
    std::string_view Supply;                // the conditions of the figures, as the source says
    std::string_view SwingNote;             // the output swing, as the source says
    std::string_view Trust;                 // how far the figures can be trusted
    std::string_view Sources;               // one source a line
};

// The built-in parts, in the file's order.
std::span<const OpAmpPart> BuiltInOpAmps();

// The part of that name (compared exactly), or nullptr.
const OpAmpPart* FindOpAmp(std::string_view name);

// The model figures a part gives (ro, Ccm, slew rate, output current, en, in, Vos, Ib); the
// swing and the supply, which the sources give only as notes, stay unset.
OpAmpModel ModelOf(const OpAmpPart& part);
