// SPDX-License-Identifier: MIT
#include "core/cascade_export.h"

#include <numbers>
#include <optional>

#include "core/numeric_text.h"
#include "core/spice_netlist.h"
#include "core/standard_values.h"

namespace {

// The doubles in the netlists and tables go through here, so one change of format reaches them
// all; counters and the points per decade are integers and use std::to_string.
std::string Number(double value) {
    return ShortestNumber(value);
}

// A missing value becomes an empty field: the caller still writes the commas around it, so the
// later columns stay in place.
std::string OptionalNumber(const std::optional<StandardValue>& value) {
    return value ? Number(value->value) : std::string();
}

// Needs a finite Avo and a finite Fc above 0: with both infinite the capacitance would be NaN.
// With Avo = 1e5 and Fc = 1e6 Hz it is about 0.0159 F, which with the 1 ohm puts the pole at Fc /
// Avo = 10 Hz.
std::string AmplifierLines(const CascadeCircuit& circuit) {
    // The simulator's own 2 pi, not the program's: the netlist describes the physical circuit.
    const double poleCapacitance = circuit.Avo / (2 * std::numbers::pi * circuit.Fc);
    // Gamp drives its current from node 0 into ol, so V(p) above V(m) raises ol; with its first
    // two nodes swapped the gain would change sign and the followers would get positive feedback.
    // Eout keeps the load on out away from the pole at ol.
    return "* Amplifier: Avo (V(p) - V(m)) into 1 ohm || Avo/(2 pi Fc), then a buffer\n"
           ".subckt ao p m out\n"
           "Gamp 0 ol p m " +
           Number(circuit.Avo) +
           "\n"
           "Ramp ol 0 1\n"
           "Camp ol 0 " +
           Number(poleCapacitance) +
           "\n"
           "Eout out 0 ol 0 1\n"
           ".ends ao\n";
}

// The elements' subcircuits and the chain from in to out, after the source line.
std::string CircuitLines(const CascadeCircuit& circuit, const std::string& source) {
    // SPICE takes the first line of a netlist as its title and does not parse it, so this text
    // must stay ahead of everything else.
    std::string netlist = "skfilter: cascade of unity-gain Sallen-Key low-pass stages, "
                          "single-pole amplifiers\n";
    netlist += AmplifierLines(circuit);
    std::vector<std::string> names;
    if (circuit.section) {
        // The nodes of ao are p, m, out in that order: giving out twice ties the inverting input
        // to the output, which makes the follower.
        netlist += "* First-order section: R in series, C to ground, a follower\n"
                   ".subckt sezione in out\n"
                   "R1 in p " +
                   Number(circuit.section->R) + "\nC1 p 0 " + Number(circuit.section->C) +
                   "\nXa p out out ao\n.ends sezione\n";
        // The order of names is the order of the chain, so the section must be added before the
        // stages.
        names.push_back("sezione");
    }
    for (std::size_t k = 0; k < circuit.stages.size(); ++k) {
        const Circuit& stage = circuit.stages[k];
        const std::string name = "stadio" + std::to_string(k + 1);
        netlist += ".subckt " + name + " in out\n";
        netlist += "R1 in a " + Number(stage.R1) + "\n";
        netlist += "R2 a p " + Number(stage.R2) + "\n";
        // C1 returns to the output and not to ground: this feedback is what lets a stage of two RC
        // pairs have complex poles.
        netlist += "C1 a out " + Number(stage.C1) + "\n";
        netlist += "C2 p 0 " + Number(stage.C2) + "\n";
        netlist += "Xa p out out ao\n.ends " + name + "\n";
        names.push_back(name);
    }
    netlist += source;
    // Three elements give X1 from in to n1, X2 from n1 to n2 and X3 from n2 to out; a single
    // element runs straight from in to out.
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string from = k == 0 ? "in" : "n" + std::to_string(k);
        const std::string to = k + 1 == names.size() ? "out" : "n" + std::to_string(k + 1);
        netlist += "X" + std::to_string(k + 1) + " " + from + " " + to + " " + names[k] + "\n";
    }
    return netlist;
}

std::string AcNetlist(const CascadeCircuit& circuit, double startHz, double stopHz,
                      int pointsPerDecade, const std::string& controlLines) {
    // With a source of amplitude 1 and phase 0, V(out) is itself the gain of the cascade.
    std::string netlist = CircuitLines(circuit, "Vin in 0 AC 1\n");
    netlist += ".ac dec " + std::to_string(pointsPerDecade) + " " + Number(startHz) + " " +
               Number(stopHz) + "\n";
    netlist += ".print ac vm(out) vp(out)\n";
    // controlLines must be empty or end in a line end, or .endc would run on from its last
    // command.
    netlist += ".control\nset units=degrees\n" + controlLines + ".endc\n.end\n";
    return netlist;
}

} // namespace

std::string CascadeNetlist(const CascadeCircuit& circuit, double startHz, double stopHz,
                           int pointsPerDecade) {
    return AcNetlist(circuit, startHz, stopHz, pointsPerDecade, "");
}

std::string CascadeNetlistWritingData(const CascadeCircuit& circuit, double startHz, double stopHz,
                                      int pointsPerDecade, const std::string& dataFile) {
    return AcNetlist(circuit, startHz, stopHz, pointsPerDecade, SpiceWriteOutputLines(dataFile));
}

std::string CascadeStepNetlistWritingData(const CascadeCircuit& circuit, double riseSeconds,
                                          double stopSeconds, double maxStepSeconds,
                                          const std::string& dataFile) {
    // The pulse's width and period are 4 and 8 times stopSeconds, so the input never falls within
    // the run: for a stop at 1 ms it would stay high for 4 ms.
    std::string netlist = CircuitLines(
        circuit, "Vin in 0 PULSE(0 1 0 " + Number(riseSeconds) + " " + Number(riseSeconds) + " " +
                     Number(4 * stopSeconds) + " " + Number(8 * stopSeconds) + ")\n");
    netlist += ".options reltol=1e-9 abstol=1e-15 vntol=1e-13 method=gear\n";
    // The last field is the one that limits the internal time step; the first is only the print
    // increment.
    netlist += ".tran " + Number(maxStepSeconds) + " " + Number(stopSeconds) + " 0 " +
               Number(maxStepSeconds) + "\n";
    netlist += ".control\n" + SpiceWriteOutputLines(dataFile) + "quit 0\n.endc\n.end\n";
    return netlist;
}

std::string CascadeStagesCsv(const CascadeDesign& design) {
    const std::string series(SeriesName(design.choice.series));
    std::string text = "elemento,Q,zeta,f0 [Hz],picco [dB],C1 [F],C2 [F],C1 " + series +
                       " [F],C2 " + series + " [F],fc minima [Hz],avviso\n";
    if (design.section) {
        const FirstOrderSection& s = *design.section;
        // The empty fields are Q, zeta, peak, C2, its series value, the crossover and the warning;
        // the row must keep the header's 11 columns.
        text += "sezione di primo ordine,,," + Number(s.poleHz) + ",," + Number(s.C) + ",," +
                OptionalNumber(s.CSeries) + ",,,\n";
    }
    for (std::size_t k = 0; k < design.stages.size(); ++k) {
        const CascadeStage& stage = design.stages[k];
        // The number is the place in the chain, not the stage's rank by Q. The warning's text has
        // its 100 written out, so it must change together with kMaxCapacitorRatio.
        text += "stadio " + std::to_string(k + 1) + "," + Number(stage.quality) + "," +
                Number(stage.damping) + "," + Number(stage.naturalHz) + "," + Number(stage.peakDb) +
                "," + Number(stage.C1) + "," + Number(stage.C2) + "," +
                OptionalNumber(stage.C1Series) + "," + OptionalNumber(stage.C2Series) + "," +
                Number(stage.neededFcHz) + "," + (stage.ratioWarning ? "C1/C2 > 100" : "") + "\n";
    }
    return text;
}

std::string CascadeBomCsv(const CascadeDesign& design, double resistorPercent,
                          double capacitorPercent) {
    const std::string series(SeriesName(design.choice.series));
    std::string text = "riferimento,valore,valore " + series + ",unita,tolleranza [%]\n";
    int resistors = 0;
    int capacitors = 0;
    // Each call takes the next number of its own kind, so the order of the calls fixes the
    // references. For order 3 the section gets R1 and C1, and the stage R2, R3, C2 and C3: its C1
    // is listed as C2.
    const auto add = [&](bool resistor, double value) {
        const std::string reference =
            resistor ? "R" + std::to_string(++resistors) : "C" + std::to_string(++capacitors);
        // The nearest value is looked up here for resistors too, since the design holds series
        // values for its capacitors only.
        text += reference + "," + Number(value) + "," +
                OptionalNumber(NearestStandardValue(value, design.choice.series)) + "," +
                (resistor ? "ohm," : "F,") + Number(resistor ? resistorPercent : capacitorPercent) +
                "\n";
    };
    if (design.section) {
        add(true, design.R);
        add(false, design.section->C);
    }
    for (const CascadeStage& stage : design.stages) {
        // Both resistors of a stage equal design.R, hence two identical rows with different
        // references.
        add(true, design.R);
        add(true, design.R);
        add(false, stage.C1);
        add(false, stage.C2);
    }
    return text;
}
