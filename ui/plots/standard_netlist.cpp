// SPDX-License-Identifier: MIT
#include "ui/plots/standard_netlist.h"

#include <string>

#include <QByteArray>

#include "core/spice_netlist.h"
#include "core/standard_values.h"
#include "ui/main_window/design_record.h"
#include "ui/plots/plot_form.h"
#include "ui/plots/plot_menu.h"

// Exports the stored circuit as a SPICE netlist with its capacitors replaced by E24 values.
// HasE24Netlist is both the test for offering the export and the guard of ExportE24Netlist: it
// needs positive values, a design that matches C1 and C2, and a result from WithE24Capacitors.
bool HasE24Netlist(const PlotMenuContext& context) {
    const Circuit& circuit = context.storedCircuit;
    const DesignedCapacitors* design =
        context.window ? context.window->designedCapacitors() : nullptr;
    return HasPositiveValues(circuit) && design && design->match(circuit.C1, circuit.C2) &&
           WithE24Capacitors(circuit).has_value();
}

void ExportE24Netlist(const PlotMenuContext& context) {
    if (!HasE24Netlist(context)) {
        return;
    }
    const QString path =
        context.saveDialog(context.window, {QStringLiteral("Esporta netlist SPICE con valori E24"),
                                            QStringLiteral("filtro_e24.cir"),
                                            {QStringLiteral("Netlist SPICE (*.cir)")}});
    if (path.isEmpty()) {
        return;
    }
    // Dereferenced without a test because the guard above already found a value for this same
    // circuit.
    const Circuit standard = *WithE24Capacitors(context.storedCircuit);
    // The plot's range, or the window's own before a plot, as in ExportNetlist; only the circuit
    // differs.
    const PlotRecord range = context.plot.value_or(context.windowRange);
    const std::string netlist =
        SpiceNetlist(standard, RangeStartHz(range), RangeStopHz(range),
                     NetlistPointsPerDecade(range.SampleCount, range.DecadeCount));
    WriteFileOrTell(context, path,
                    QByteArray(netlist.data(), static_cast<qsizetype>(netlist.size())));
}
