// SPDX-License-Identifier: MIT
#pragma once

struct PlotMenuContext;

// "Esporta netlist SPICE con valori E24…" of the plot windows' menu: the stored circuit with
// C1 and C2 replaced by their nearest E24 values, over the window's range, as the plain
// netlist is written. Offered only while the stored C1 and C2 are the capacitors the main
// window's design shows (DesignedCapacitors), so that the parts stand for a design; for a
// circuit typed by hand there is no design to take them from.
bool HasE24Netlist(const PlotMenuContext& context);
void ExportE24Netlist(const PlotMenuContext& context);
