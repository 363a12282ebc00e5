// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "core/transfer_function.h"

// The stage as a SPICE netlist for an AC sweep, so that a circuit simulator can compute the
// same transfer function from the schematic.
//
// Nodes: in (the source), a (the junction of R1, R2 and C1), p (the + input), out (the output)
// and ol (the amplifier's internal node). Vin drives in with an AC amplitude of 1 V, so V(out)
// is Vo/Vi. R1 runs in-a, R2 a-p, C1 a-out, C2 p-ground. The amplifier is a single-pole model
// of the program's A = Avo / (1 + j f Avo/Fc): a transconductance of Avo siemens driven by
// V(p) - V(out) into 1 ohm in parallel with Avo / (2 pi Fc) farad, so that the open-loop gain is
// Avo with its pole at Fc / Avo, then a unity voltage buffer from ol to out.
//
// Components in ohm and farad, Fc and the sweep limits in Hz. Every number is written in the C
// form (a point, an e exponent) with at most 15 significant digits and no trailing zeros,
// whatever the locale: 22.508 nF is 2.2508e-08, not the 17 digits of the double nearest to
// it, and reads back within half a unit of its 15th digit, far below any simulator's
// tolerance. The netlist describes a circuit only for positive finite components; other
// values are written as they are (inf, nan), and a simulator refuses them.

// The netlist with `.ac dec pointsPerDecade startHz stopHz` and a `.print ac vm(out) vp(out)`
// line, ready for `ngspice -b` (which prints with its default few digits), with the phase
// vp(out) in degrees (a control block that sets ngspice's units to degrees).
std::string SpiceNetlist(const Circuit& circuit, double startHz, double stopHz,
                         int pointsPerDecade);

// The same netlist whose control block also runs the sweep and writes V(out) with `wrdata`
// to dataFile: one line a frequency, "frequency Re Im" with 18 significant digits. dataFile is
// written as given, so it must not contain white space; a relative name is relative to the
// directory the simulator runs in.
std::string SpiceNetlistWritingData(const Circuit& circuit, double startHz, double stopHz,
                                    int pointsPerDecade, const std::string& dataFile);

// The same circuit driven by a step of 1 V at t = 0 that rises in riseSeconds, for a transient
// analysis to stopSeconds with time steps of at most maxStepSeconds and tight tolerances. Its
// control block runs it, writes V(out) with `wrdata` to dataFile ("time value" lines with 18
// significant digits) and then runs controlCommands (lines such as `meas tran ...`, each ended
// by "\n").
std::string SpiceStepNetlistWritingData(const Circuit& circuit, double riseSeconds,
                                        double stopSeconds, double maxStepSeconds,
                                        const std::string& dataFile,
                                        const std::string& controlCommands);

// value in the C form with at most 15 significant digits and no trailing zeros (printf's %.15g
// in the C locale), whatever the locale: the numbers of every netlist.
std::string SpiceNumber(double value);

// The control lines that run the analysis and write V(out) with `wrdata` to dataFile, with 18
// significant digits on one scale.
std::string SpiceWriteOutputLines(const std::string& dataFile);

// Whether a netlist of the circuit describes a circuit a simulator can run: every component,
// Avo and Fc finite and above 0.
bool HasPositiveValues(const Circuit& circuit);

// The points per decade of a netlist's sweep over a plot of sampleCount steps (N) over
// decadeCount decades: as many as the plot has samples in a decade (N / k, rounded), at least
// 10 and at most 1000; 100 without a grid or without a decade.
int NetlistPointsPerDecade(std::int32_t sampleCount, int decadeCount);
