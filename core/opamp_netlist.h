// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "core/opamp_model.h"

// The stage's netlist with the fuller amplifier model: the nodes and elements of SpiceNetlist,
// and where the model sets them, Ccm from the + input to ground (Ccm p 0) and ro between the
// amplifier's buffer and the output (Eout drives node o, Rout o out, noiseless). With nothing of
// the model set the netlist is SpiceNetlistWritingData's, byte for byte.
// The netlist of SpiceNetlist (an AC sweep that ngspice -b prints) with the model's ro and Ccm;
// where neither is set (ChangesTransfer false), SpiceNetlist's own netlist, byte for byte.
std::string SpiceNetlist(const Circuit& circuit, const OpAmpModel& model, double startHz,
                         double stopHz, int pointsPerDecade);

std::string SpiceNetlistWritingData(const Circuit& circuit, const OpAmpModel& model, double startHz,
                                    double stopHz, int pointsPerDecade,
                                    const std::string& dataFile);

// The same circuit for ngspice's `.noise v(out) Vin` at temperatureC (`.options temp=`), with the
// amplifier's noise as the program models it: en as a resistor of en^2 / (4 k T) in series with
// the + input (it carries no current), in as a transconductance that drives the + input from
// the thermal voltage of a 1 ohm resistor, and the amplifier model's own resistors noiseless.
// Its control block writes the output density onoise_spectrum ("frequency value" lines) to
// dataFile and prints onoise_total, the simulator's integral over the sweep.
std::string SpiceNoiseNetlistWritingData(const Circuit& circuit, const OpAmpModel& model,
                                         double startHz, double stopHz, int pointsPerDecade,
                                         double temperatureC, const std::string& dataFile);
