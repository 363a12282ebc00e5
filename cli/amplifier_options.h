// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "cli/cli_options.h"
#include "core/opamp_model.h"
#include "core/opamp_settings.h"
#include "core/window_commands.h"
#include "plot/plot_data.h"

// The amplifier of a subcommand that takes a circuit: a part of the catalogue (--amplificatore)
// and the figures of the fuller model, each an option in the window's units.
namespace cli {

// --amplificatore, then one option per figure (OpAmpParameterRows' keys: --ro ... --ib).
extern const std::vector<OptionRow> kAmplifierOptions;

// One amplifier of the catalogue, built-in or of the user's library, in SI units, unset where
// unknown.
struct CataloguePart {
    QString name;
    std::optional<double> avo;
    std::optional<double> fc; // Hz
    OpAmpModel model;
    QString source; // the sources of a built-in part, "utente" for the user's own
};

// The user's library of amplifiers: amplificatori.json in the program's data folder (the one
// the windows keep it in).
QString UserLibraryPath();

// The built-in parts, then the user's (none where the file does not exist); nullopt with the
// reason where the user's file cannot be read or is not a JSON array of objects with a "nome".
std::optional<std::vector<CataloguePart>> CatalogueParts(QString* reason);

// What the amplifier options give: the model (texts of the design file's section, then the
// part's figures, then every figure option given), with the part's Avo and fc written into the
// fields unless --avo or --fc is given. nullopt with the exit status after its message.
struct AmplifierReading {
    std::optional<OpAmpModel> model;
    int status = kDone;
};
// withFigures false: only --amplificatore (its Avo and fc) was offered, no figure option.
AmplifierReading ReadAmplifier(const Invocation& invocation, Project& fields,
                               bool withFigures = true);

// What a subcommand on a circuit and its amplifier reads first: the fields (Invocation::fields),
// then the amplifier (ReadAmplifier). model is nullopt where the command is to end now, with
// status its exit status.
struct CircuitInput {
    Project fields;
    std::optional<OpAmpModel> model;
    int status = kDone;
};
// The arguments already parsed.
CircuitInput ReadCircuitInput(Invocation& invocation);
// Parses arguments first (Invocation::read).
CircuitInput ReadCircuitInput(Invocation& invocation, const QStringList& arguments);

// The options of a subcommand that writes what a plot window exports, in this order: the
// circuit's, the amplifier's, the grid's, --out and --progetto.
void AddPlotExportOptions(Invocation& invocation);
// What such a subcommand works on: the plot of the fields as the plot commands check them
// (PlotInputs) and the amplifier. record is nullopt where the command is to end now, with status
// its exit status.
struct PlotExportInput {
    std::optional<PlotRecord> record;
    OpAmpModel model;
    int status = kDone;
};
// Parses arguments first (ReadCircuitInput).
PlotExportInput ReadPlotExportInput(Invocation& invocation, const QStringList& arguments);

// What "Calcola modulo e fase di Vo/Vi" would show for the inputs the state holds with the
// fuller model: the response at Freq and the largest |Vo/Vi| of the sweep's samples 0 .. N,
// each of ComputeRealResponse, formatted as the window formats them.
VerificationResult RealVerification(const AnalysisState& state, const OpAmpModel& model);

// The samples of a plot with the fuller model: at the frequencies of PlottedSamples, the
// modulus and folded phase of ComputeRealResponse and the real phase RealPhaseFromFolded makes
// of that phase. Empty for an N without a sweep grid.
std::vector<PlotSample> RealPlottedSamples(const PlotRecord& record, const OpAmpModel& model);

// Says on standard error that the subcommand leaves ro and Ccm out, where they are set.
void NoteTransferLeftOut(const Invocation& invocation, const OpAmpModel& model);

// The help's paragraph on the amplifier options.
QString AmplifierHelp();

} // namespace cli
