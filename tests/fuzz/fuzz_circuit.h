// SPDX-License-Identifier: MIT
#pragma once

#include "core/transfer_function.h"
#include "fuzz_check.h"

// A circuit from the input: each component either any double or an ordinary value (R of 1
// ohm to 100 Mohm, C of 0.1 pF to 1 mF, Avo of 1 to 1e9, Fc of 1 Hz to 1 GHz), as a mode byte
// decides bit by bit.
inline Circuit FuzzCircuit(FuzzBytes& bytes) {
    const std::uint8_t mode = bytes.Byte();
    const auto pick = [&](int bit, double low, double high) {
        return (mode >> bit) & 1 ? bytes.Double() : bytes.LogUniform(low, high);
    };
    Circuit circuit;
    circuit.R1 = pick(0, 1, 1e8);
    circuit.R2 = pick(1, 1, 1e8);
    circuit.C1 = pick(2, 1e-13, 1e-3);
    circuit.C2 = pick(3, 1e-13, 1e-3);
    circuit.Avo = pick(4, 1, 1e9);
    circuit.Fc = pick(5, 1, 1e9);
    return circuit;
}
