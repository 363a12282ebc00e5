// SPDX-License-Identifier: MIT
#include "core/opamp_catalogue.h"

#include <algorithm>
#include <array>

namespace {

// Holds the built-in amplifiers in one constant table, which the functions below list, search by
// exact name and turn into model figures. Entries live as long as the program, so the spans and
// pointers handed out stay valid.
constexpr OpAmpPart kParts[] = {
#include "opamp_catalogue_table.inc"
};

} // namespace

std::span<const OpAmpPart> BuiltInOpAmps() {
    return kParts;
}

const OpAmpPart* FindOpAmp(std::string_view name) {
    const auto found = std::find_if(std::begin(kParts), std::end(kParts),
                                    [name](const OpAmpPart& part) { return part.Name == name; });
    return found == std::end(kParts) ? nullptr : &*found;
}

// Unset figures stay unset in the copy. Avo and GainBandwidth are not carried over, so a caller
// that needs them reads the part itself.
OpAmpModel ModelOf(const OpAmpPart& part) {
    OpAmpModel model;
    model.OutputResistance = part.OutputResistance;
    model.InputCapacitance = part.InputCapacitance;
    model.SlewRate = part.SlewRate;
    model.OutputCurrent = part.OutputCurrent;
    model.VoltageNoise = part.VoltageNoise;
    model.CurrentNoise = part.CurrentNoise;
    model.OffsetVoltage = part.OffsetVoltage;
    model.BiasCurrent = part.BiasCurrent;
    return model;
}
