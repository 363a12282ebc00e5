// SPDX-License-Identifier: MIT
#include "core/opamp_netlist.h"

#include <cmath>
#include <numbers>

#include "core/noise.h"
#include "core/spice_netlist.h"

namespace {

// Lets the tests below treat an unset figure and a 0 alike: neither adds an element to the
// netlist.
double ValueOr0(const std::optional<double>& value) {
    return value.value_or(0.0);
}

// The components and the amplifier; for a noise run also the noise elements at kelvin.
std::string CircuitLines(const Circuit& circuit, const OpAmpModel& model, bool noise,
                         double kelvin) {
    // With the 1 ohm of Ramp this capacitance puts the pole at Fc/Avo, so that a gain of Avo has
    // fallen to about 1 at Fc. For Avo = 1e5 and Fc = 1 MHz it is about 15.9 mF, a pole at 10 Hz.
    const double poleCapacitance = circuit.Avo / (2 * std::numbers::pi * circuit.Fc);
    const double ro = ValueOr0(model.OutputResistance);
    const double ccm = ValueOr0(model.InputCapacitance);
    const double en = ValueOr0(model.VoltageNoise);
    const double in = ValueOr0(model.CurrentNoise);
    // This one flag decides both whether Ren creates node pn and whether Gamp senses pn instead of
    // p; the two must agree, or the amplifier's input would float.
    const bool voltageNoise = noise && en != 0;
    const std::string quiet = noise ? " noisy=0" : "";
    std::string netlist;
    netlist += "skfilter: unity-gain Sallen-Key low-pass stage, single-pole amplifier\n";
    netlist += "Vin in 0 AC 1\n";
    netlist += "R1 in a " + SpiceNumber(circuit.R1) + "\n";
    netlist += "R2 a p " + SpiceNumber(circuit.R2) + "\n";
    netlist += "C1 a out " + SpiceNumber(circuit.C1) + "\n";
    netlist += "C2 p 0 " + SpiceNumber(circuit.C2) + "\n";
    if (ccm != 0) {
        netlist += "* Amplifier's common-mode input capacitance\n";
        netlist += "Ccm p 0 " + SpiceNumber(ccm) + "\n";
    }
    if (voltageNoise) {
        netlist += "* Amplifier's input voltage noise: the thermal noise of a resistor\n";
        // A resistor's noise density squared is 4kTR, hence R = en^2/(4kT): 10 nV/sqrt(Hz) at 300
        // K gives about 6.04 kohm. The kelvin of 0 that the AC callers pass never reaches this
        // division, because voltageNoise needs a noise run.
        netlist += "Ren p pn " + SpiceNumber(en * en / (4 * kBoltzmann * kelvin)) + "\n";
    }
    if (noise && in != 0) {
        netlist += "* Amplifier's input current noise: a 1 ohm resistor's noise, transconducted\n";
        netlist += "Rin nin 0 1\n";
        // Rin's noise is sqrt(4kT) volts per sqrt(Hz) for its 1 ohm, so this gain turns it into
        // in: 1 pA/sqrt(Hz) at 300 K needs about 7.8 mS.
        netlist += "Gin 0 p nin 0 " + SpiceNumber(in / std::sqrt(4 * kBoltzmann * kelvin)) + "\n";
    }
    netlist += "* Amplifier: Avo (V(p) - V(out)) into 1 ohm || Avo/(2 pi Fc), then a buffer\n";
    // The current flows from ground into ol, so V(ol) is +Avo (V(p) - V(out)) at low frequency,
    // without inversion.
    netlist += "Gamp 0 ol " + std::string(voltageNoise ? "pn" : "p") + " out " +
               SpiceNumber(circuit.Avo) + "\n";
    netlist += "Ramp ol 0 1" + quiet + "\n";
    netlist += "Camp ol 0 " + SpiceNumber(poleCapacitance) + "\n";
    // With ro the buffer drives the inner node o, while C1 and the feedback stay on out, after the
    // resistance. Without it the buffer drives out directly and no 0 ohm resistor is written.
    if (ro != 0) {
        netlist += "Eout o 0 ol 0 1\n";
        netlist += "* Amplifier's output resistance\n";
        netlist += "Rout o out " + SpiceNumber(ro) + (noise ? " noisy=0" : "") + "\n";
    } else {
        netlist += "Eout out 0 ol 0 1\n";
    }
    return netlist;
}

// Ends its own line, so the caller puts only the analysis name before it and starts the next
// statement straight after.
std::string Sweep(double startHz, double stopHz, int pointsPerDecade) {
    return "dec " + std::to_string(pointsPerDecade) + " " + SpiceNumber(startHz) + " " +
           SpiceNumber(stopHz) + "\n";
}

} // namespace

std::string SpiceNetlist(const Circuit& circuit, const OpAmpModel& model, double startHz,
                         double stopHz, int pointsPerDecade) {
    if (!ChangesTransfer(model)) {
        return SpiceNetlist(circuit, startHz, stopHz, pointsPerDecade);
    }
    std::string netlist = CircuitLines(circuit, model, false, 0);
    netlist += ".ac " + Sweep(startHz, stopHz, pointsPerDecade);
    netlist += ".print ac vm(out) vp(out)\n";
    netlist += ".control\n"
               "set units=degrees\n"
               ".endc\n"
               ".end\n";
    return netlist;
}

std::string SpiceNetlistWritingData(const Circuit& circuit, const OpAmpModel& model, double startHz,
                                    double stopHz, int pointsPerDecade,
                                    const std::string& dataFile) {
    // Needs no ChangesTransfer branch: CircuitLines leaves out Ccm and Rout by itself when they
    // are 0.
    std::string netlist = CircuitLines(circuit, model, false, 0);
    netlist += ".ac " + Sweep(startHz, stopHz, pointsPerDecade);
    netlist += ".print ac vm(out) vp(out)\n";
    netlist += ".control\nset units=degrees\n" + SpiceWriteOutputLines(dataFile);
    netlist += ".endc\n";
    netlist += ".end\n";
    return netlist;
}

std::string SpiceNoiseNetlistWritingData(const Circuit& circuit, const OpAmpModel& model,
                                         double startHz, double stopHz, int pointsPerDecade,
                                         double temperatureC, const std::string& dataFile) {
    // The kelvin that sizes Ren and Gin and the Celsius of .options temp must be the same
    // temperature, or the simulated resistors would not reproduce en and in.
    std::string netlist = CircuitLines(circuit, model, true, temperatureC + kZeroCelsius);
    netlist += ".options temp=" + SpiceNumber(temperatureC) + "\n";
    netlist += ".noise v(out) Vin " + Sweep(startHz, stopHz, pointsPerDecade);
    // The order matters: ngspice fills the plots during run, with the spectrum in noise1 and the
    // integrated totals in noise2, so each must be selected before its vector is written or
    // printed.
    netlist += ".control\n"
               "set wr_singlescale\n"
               "set numdgt=17\n"
               "run\n"
               "setplot noise1\n"
               "wrdata " +
               dataFile +
               " onoise_spectrum\n"
               "setplot noise2\n"
               "print onoise_total\n"
               // Without a .print line batch mode would report that it ran nothing.
               "quit 0\n"
               ".endc\n"
               ".end\n";
    return netlist;
}
