// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "core/cascade.h"

// A cascade for other programs: its netlist for a circuit simulator, the table of its stages
// and its bill of materials as CSV. C locale, the shortest digits that read back as the same
// double, "\n" line ends, units in the header rows.

// The whole cascade as a SPICE netlist: one subcircuit of the amplifier (the single-pole model
// of the stage's netlist: Avo (V(p) - V(m)) into 1 ohm || Avo / (2 pi Fc), then a unity
// buffer), one subcircuit for each element of the chain built on it (the section as
// "sezione", the stages as "stadio1" ...), and the chain from node in to node out, with nodes
// n1, n2 ... between the elements. With `.ac dec pointsPerDecade startHz stopHz` and a
// `.print ac vm(out) vp(out)` line (phase in degrees). Only for a circuit of finite, positive
// values (an ideal amplifier has no such model).
std::string CascadeNetlist(const CascadeCircuit& circuit, double startHz, double stopHz,
                           int pointsPerDecade);

// The same netlist whose control block runs the sweep and writes V(out) with `wrdata` to
// dataFile ("frequency Re Im" lines, 17 digits); dataFile must not contain white space.
std::string CascadeNetlistWritingData(const CascadeCircuit& circuit, double startHz, double stopHz,
                                      int pointsPerDecade, const std::string& dataFile);

// The cascade driven by a 1 V step at t = 0 rising in riseSeconds, a transient analysis to
// stopSeconds with steps of at most maxStepSeconds and tight tolerances, V(out) written with
// `wrdata` to dataFile ("time value" lines).
std::string CascadeStepNetlistWritingData(const CascadeCircuit& circuit, double riseSeconds,
                                          double stopSeconds, double maxStepSeconds,
                                          const std::string& dataFile);

// The table of stages: one row for the section (when there is one) and one for each stage in
// the order of the chain: element, Q, zeta, f0 [Hz], peak [dB], C1 [F], C2 [F], their nearest
// values of the design's series [F] (empty without one), the crossover needed [Hz] and the
// warning ("C1/C2 > 100", or empty). The section's row has its pole as f0 and its C as C1.
std::string CascadeStagesCsv(const CascadeDesign& design);

// The bill of materials: reference (R1, R2 ... and C1, C2 ... numbered along the chain, the
// section first), value, nearest value of the design's series, unit (ohm, F), tolerance [%].
std::string CascadeBomCsv(const CascadeDesign& design, double resistorPercent,
                          double capacitorPercent);
