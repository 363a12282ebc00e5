// SPDX-License-Identifier: MIT
// skfilter netlist: the circuit as "Esporta netlist SPICE…" writes it.
#include <optional>

#include "cli/amplifier_options.h"
#include "cli/cli_options.h"
#include "cli/subcommands.h"
#include "core/opamp_netlist.h"
#include "core/spice_netlist.h"
#include "plot/plot_data.h"

namespace cli {

namespace {

// Turns a circuit into a SPICE netlist with an AC analysis over the plot's frequency range.
// RunNetlist declares the options, then ReadPlotExportInput reads the line and gives either a plot
// record with the amplifier model or the status to end with. The record supplies the circuit, the
// range and the point density, and WriteResult sends the finished text out. The registration at
// the end makes the command reachable by name.
int RunNetlist(int argc, char* argv[], WindowsLoader) {
    Invocation invocation(
        QStringLiteral("netlist"),
        QStringLiteral("CIRCUITO [--decadi K | --da I --a J] [--n N] [--out FILE]\n"
                       "                         [--progetto FILE.skf]"),
        QStringLiteral("Scrive la netlist SPICE del circuito con l'analisi AC sul campo del "
                       "grafico, come\n\"Esporta netlist SPICE\u2026\" della finestra del "
                       "grafico. CIRCUITO sta per\n--c1 --c2 --r1 --r2 --avo --fc."),
        QStringLiteral(
            "Senza un campo di frequenze (n\u00E9 dalle opzioni n\u00E9 da --progetto) vale "
            "--decadi 6.\nI punti per decade sono quelli del grafico (N / K, da 10 a 1000). "
            "Senza --out\n(o con --out -) la netlist va sullo standard output. C1, C2, R1, R2, Avo "
            "e fc devono "
            "essere\nmaggiori di zero.\n") +
            AmplifierHelp());
    AddPlotExportOptions(invocation);
    const PlotExportInput input = ReadPlotExportInput(invocation, SubcommandArguments(argc, argv));
    if (!input.record)
        return input.status;
    const PlotRecord& record = *input.record;
    const OpAmpModel& model = input.model;
    // Refused before SpiceNetlist runs and before WriteResult is reached, so a circuit with a zero
    // value gives a message and kRefused, and no netlist.
    if (!HasPositiveValues(record.circuit)) {
        invocation.message(QStringLiteral("per una netlist SPICE C1, C2, R1, R2, Avo e fc devono "
                                          "essere maggiori di zero"));
        return kRefused;
    }
    // The density follows the plot's grid, N / K: 1000 samples over 5 decades give 200 points per
    // decade.
    const std::string netlist =
        SpiceNetlist(record.circuit, model, RangeStartHz(record), RangeStopHz(record),
                     NetlistPointsPerDecade(record.SampleCount, record.DecadeCount));
    return WriteResult(invocation, QByteArray::fromStdString(netlist));
}

} // namespace

// Place 50 puts the row after grafico (40) and before tempo (70) in the help.
const Registration kRegistration({50, "netlist",
                                  "scrive la netlist SPICE come \"Esporta netlist SPICE\u2026\"",
                                  &RunNetlist});

} // namespace cli
