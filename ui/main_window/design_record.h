// SPDX-License-Identifier: MIT
#pragma once

// The capacitors the main window's design shows now (Label13 and Label19), in farad as a
// command reads them from a field: the caption's text read as a number times 1e-9, so that a
// circuit whose C1 and C2 came from these captions ("Inserisci i risultati trovati nel
// progetto", or the same digits typed) holds exactly these doubles. Not known before
// "Calcola", after "Azzera", or when a caption shows no value.
struct DesignedCapacitors {
    bool known = false;
    double c1 = 0;
    double c2 = 0;

    // Whether c1 and c2 are these capacitors, bit for bit.
    bool match(double circuitC1, double circuitC2) const {
        return known && circuitC1 == c1 && circuitC2 == c2;
    }
};
