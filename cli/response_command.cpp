// SPDX-License-Identifier: MIT
// skfilter risposta: the curves of a plot as "Esporta dati…" writes them.
#include <optional>
#include <vector>

#include "cli/amplifier_options.h"
#include "cli/cli_options.h"
#include "cli/subcommands.h"
#include "core/frequency_sweep.h"
#include "plot/plot_data.h"

namespace cli {

namespace {

// Writes the samples of the plot's curves as CSV. RunResponse has ReadPlotExportInput turn the
// line into a plot record and an amplifier model, computes the samples from them, keeps those
// within the record's range and hands the finished text to WriteResult. When the input can't be
// read, the status that came with it is returned.
int RunResponse(int argc, char* argv[], WindowsLoader) {
    Invocation invocation(
        QStringLiteral("risposta"),
        QStringLiteral("CIRCUITO [--decadi K | --da I --a J] [--n N] [--out FILE]\n"
                       "                         [--progetto FILE.skf]"),
        QStringLiteral("Scrive in CSV i campioni delle curve del grafico, come \"Esporta "
                       "dati\u2026\" della\nfinestra del grafico. CIRCUITO sta per --c1 --c2 "
                       "--r1 --r2 --avo --fc."),
        QStringLiteral("Senza un'opzione vale il testo con cui la finestra si apre (Avo 200000, "
                       "fc 3,\nN 1000); senza un campo di frequenze (n\u00E9 dalle opzioni n\u00E9 "
                       "da --progetto) "
                       "vale --decadi 6.\nSenza --out, o con --out -, il CSV va sullo standard "
                       "output.\n"
                       "\nUscita: una riga di intestazione, poi per ogni campione la frequenza in "
                       "Hz,\n|Vo/Vi| e la fase in gradi, con il punto decimale e 17 cifre "
                       "significative.\n") +
            AmplifierHelp());
    AddPlotExportOptions(invocation);
    const PlotExportInput input = ReadPlotExportInput(invocation, SubcommandArguments(argc, argv));
    if (!input.record)
        return input.status;
    const PlotRecord& record = *input.record;
    const OpAmpModel& model = input.model;
    // Checked before any sample is computed: with N at 0 or below there is no grid, and the run is
    // refused instead of writing a CSV without samples.
    if (!HasSweepGrid(record.SampleCount)) {
        invocation.message(QStringLiteral("con N minore di 1 il grafico non ha curve da scrivere"));
        return kRefused;
    }
    // The amplifier model is used only when it alters the transfer function; otherwise the samples
    // come from the record alone.
    const std::vector<PlotSample> samples =
        ChangesTransfer(model) ? RealPlottedSamples(record, model) : PlottedSamples(record);
    // Both kinds of samples pass through the same cut to the record's range.
    const std::string csv = SamplesCsv(SamplesWithinRange(samples, record));
    return WriteResult(invocation, QByteArray::fromStdString(csv));
}

} // namespace

// Place 30 lists the row before grafico (40).
const Registration kRegistration({30, "risposta",
                                  "scrive le curve in CSV come \"Esporta dati\u2026\"",
                                  &RunResponse});

} // namespace cli
