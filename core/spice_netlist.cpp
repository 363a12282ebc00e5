// SPDX-License-Identifier: MIT
#include "core/spice_netlist.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <system_error>

#include "core/frequency_sweep.h"

// value in the C form with at most 15 significant digits and no trailing zeros, as printf's
// %.15g in the C locale writes it, independent of every locale. A value whose 15 digits would
// read back beyond the largest double (the largest double itself) gets one digit fewer.
std::string SpiceWriteOutputLines(const std::string& dataFile) {
    return "set wr_singlescale\nset numdgt=17\nrun\nwrdata " + dataFile + " v(out)\n";
}

std::string SpiceNumber(double value) {
    for (int digits = 15; digits >= 1; --digits) {
        char text[64];
        const std::to_chars_result written =
            std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
        if (written.ec != std::errc()) {
            return "nan";
        }
        double readBack = 0;
        const std::from_chars_result read = std::from_chars(text, written.ptr, readBack);
        if (!std::isfinite(value) || (read.ec == std::errc() && std::isfinite(readBack))) {
            return std::string(text, written.ptr);
        }
    }
    return "nan";
}

namespace {

// The title, the source line `source` (driving node in) and the components.
std::string CircuitLines(const Circuit& circuit, const std::string& source) {
    // The simulator's own 2 pi, not the program's: the netlist describes the physical circuit.
    const double poleCapacitance = circuit.Avo / (2 * std::numbers::pi * circuit.Fc);
    std::string netlist;
    netlist += "skfilter: unity-gain Sallen-Key low-pass stage, single-pole amplifier\n";
    netlist += source;
    netlist += "R1 in a " + SpiceNumber(circuit.R1) + "\n";
    netlist += "R2 a p " + SpiceNumber(circuit.R2) + "\n";
    netlist += "C1 a out " + SpiceNumber(circuit.C1) + "\n";
    netlist += "C2 p 0 " + SpiceNumber(circuit.C2) + "\n";
    netlist += "* Amplifier: Avo (V(p) - V(out)) into 1 ohm || Avo/(2 pi Fc), then a buffer\n";
    netlist += "Gamp 0 ol p out " + SpiceNumber(circuit.Avo) + "\n";
    netlist += "Ramp ol 0 1\n";
    netlist += "Camp ol 0 " + SpiceNumber(poleCapacitance) + "\n";
    netlist += "Eout out 0 ol 0 1\n";
    return netlist;
}

std::string Netlist(const Circuit& circuit, double startHz, double stopHz, int pointsPerDecade,
                    const std::string& controlLines) {
    std::string netlist = CircuitLines(circuit, "Vin in 0 AC 1\n");
    netlist += ".ac dec " + std::to_string(pointsPerDecade) + " " + SpiceNumber(startHz) + " " +
               SpiceNumber(stopHz) + "\n";
    netlist += ".print ac vm(out) vp(out)\n";
    // Without a "run" the batch mode still runs the analysis and prints; the units make
    // vp(out) degrees instead of radians.
    netlist += ".control\n";
    netlist += "set units=degrees\n";
    netlist += controlLines;
    netlist += ".endc\n";
    netlist += ".end\n";
    return netlist;
}

} // namespace

std::string SpiceNetlist(const Circuit& circuit, double startHz, double stopHz,
                         int pointsPerDecade) {
    return Netlist(circuit, startHz, stopHz, pointsPerDecade, "");
}

std::string SpiceNetlistWritingData(const Circuit& circuit, double startHz, double stopHz,
                                    int pointsPerDecade, const std::string& dataFile) {
    return Netlist(circuit, startHz, stopHz, pointsPerDecade, SpiceWriteOutputLines(dataFile));
}

std::string SpiceStepNetlistWritingData(const Circuit& circuit, double riseSeconds,
                                        double stopSeconds, double maxStepSeconds,
                                        const std::string& dataFile,
                                        const std::string& controlCommands) {
    // A step from 0 to 1 V at t = 0 that rises in riseSeconds and stays up past stopSeconds.
    std::string netlist =
        CircuitLines(circuit, "Vin in 0 PULSE(0 1 0 " + SpiceNumber(riseSeconds) + " " +
                                  SpiceNumber(riseSeconds) + " " + SpiceNumber(4 * stopSeconds) +
                                  " " + SpiceNumber(8 * stopSeconds) + ")\n");
    netlist += ".options reltol=1e-9 abstol=1e-15 vntol=1e-13 method=gear\n";
    netlist += ".tran " + SpiceNumber(maxStepSeconds) + " " + SpiceNumber(stopSeconds) + " 0 " +
               SpiceNumber(maxStepSeconds) + "\n";
    netlist += ".control\n" + SpiceWriteOutputLines(dataFile) + controlCommands +
               // Without a .print line batch mode would report that it ran nothing.
               "quit 0\n"
               ".endc\n"
               ".end\n";
    return netlist;
}

bool HasPositiveValues(const Circuit& circuit) {
    const double values[] = {circuit.R1, circuit.R2,  circuit.C1,
                             circuit.C2, circuit.Avo, circuit.Fc};
    for (const double value : values) {
        if (!(value > 0) || !std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

int NetlistPointsPerDecade(std::int32_t sampleCount, int decadeCount) {
    if (!HasSweepGrid(sampleCount) || decadeCount < 1) {
        return 100;
    }
    const double perDecade = std::round(static_cast<double>(sampleCount) / decadeCount);
    return static_cast<int>(std::clamp(perDecade, 10.0, 1000.0));
}
