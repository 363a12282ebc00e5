// SPDX-License-Identifier: MIT
// skfilter bode: the Bode diagram of the circuit, its curves as CSV, or its picture as the window
// draws it.
#include <optional>
#include <string>
#include <variant>

#include <QFileInfo>

#include "cli/amplifier_options.h"
#include "cli/cli_options.h"
#include "cli/subcommands.h"
#include "cli/windows_library.h"
#include "core/bode.h"
#include "core/bode_report.h"
#include "core/transfer_function.h"
#include "core/window_commands.h"

namespace cli {

namespace {

// Draws the Bode diagram of a circuit over a logarithmic grid of frequencies and writes it as CSV
// or as a picture. RunBode carries the whole path: it declares and parses the options, checks the
// ending of --out, reads the circuit with its amplifier, then checks the fields and the grid
// before anything is computed. Each of these steps can end the command with its own exit status.
// The ending of --out chooses the form, and the window library is loaded only for a picture. The
// texts at the top feed the help.
const QString kSynopsis =
    QStringLiteral("CIRCUITO [--da-hz F] [--a-hz F] [--n N] [--out FILE.csv|.png|.svg]\n"
                   "                      [--progetto FILE.skf]");
const QString kSummary = QStringLiteral(
    "Il diagramma di Bode del circuito, come la finestra \"Diagramma di Bode\": |Vo/Vi| in dB,\n"
    "la fase reale in gradi e il ritardo di gruppo, con l'operazionale del circuito e con un\n"
    "operazionale ideale, su N frequenze in scala logaritmica da --da-hz a --a-hz.\n"
    "CIRCUITO sta per --c1 --c2 --r1 --r2 --avo --fc.");
const QString kEpilogue = QStringLiteral(
    "I campi sono controllati come li controlla \"Calcola modulo e fase di Vo/Vi\".\n"
    "Senza --da-hz e --a-hz il diagramma va da 1 Hz a 1 MHz, senza --n ha 1000 punti; le\n"
    "frequenze stanno fra 0.001 e 1e9 Hz, N fra 2 e 1000000.\n"
    "\nUscita: CSV con le colonne frequenza_hz, modulo_db, fase_gradi, ritardo_s,\n"
    "modulo_ideale_db, fase_ideale_gradi, ritardo_ideale_s, sullo standard output o nel file\n"
    "di --out. Con --out FILE.png o FILE.svg i tre grafici della finestra, uno sopra l'altro,\n"
    "disegnati sulla piattaforma offscreen di Qt: non serve uno schermo.\n");

// Has to run before parse. The defaults quoted in these descriptions are only prose: the ones in
// force are the texts RunBode passes to TextOf, so the two must change together.
void AddBodeOptions(Invocation& invocation) {
    invocation.addOptions(kCircuitOptions);
    invocation.addOptions(kAmplifierOptions);
    invocation.addOption(
        {"da-hz", "F", "frequenza inferiore in Hz (predefinita 1)", nullptr, "Hz"});
    invocation.addOption(
        {"a-hz", "F", "frequenza superiore in Hz (predefinita 1000000)", nullptr, "Hz"});
    invocation.addOption(
        {"n", "N", "numero di punti del diagramma (predefinito 1000)", nullptr, "conteggio"});
    invocation.addOption(
        {"out", "FILE", "scrive nel file (.csv, .png, .svg) invece che sullo standard output"});
    invocation.addOption(kProjectOption);
}

// The option's text, or the default's.
std::string TextOf(const Invocation& invocation, const char* option, const char* fallback) {
    // Gives text, not a number, so that a default passes through the same checks in ReadBodeGrid
    // as what the user typed. An option given with an empty text does not fall back to the
    // default.
    return invocation.isSet(option) ? invocation.value(option).toStdString() : fallback;
}

int RunBode(int argc, char* argv[], WindowsLoader loadWindows) {
    Invocation invocation(QStringLiteral("bode"), kSynopsis, kSummary, kEpilogue + AmplifierHelp());
    AddBodeOptions(invocation);
    if (const std::optional<int> status = invocation.parse(SubcommandArguments(argc, argv)))
        return *status;
    // suffix() takes what follows the last dot, and lower case makes "prova.2.SVG" count as "svg".
    const QString suffix = QFileInfo(invocation.value("out")).suffix().toLower();
    const bool picture = suffix == QLatin1String("png") || suffix == QLatin1String("svg");
    // Without --out this test passes and the CSV goes to standard output.
    if (invocation.isSet("out") && suffix != QLatin1String("csv") && !picture)
        return invocation.usageError(
            QStringLiteral("il nome del file di --out deve finire in .csv, .png o .svg"));
    // The amplifier's part gives its Avo and fc; its ro and Ccm are not in the diagram.
    const CircuitInput input = ReadCircuitInput(invocation);
    if (!input.model)
        return input.status;
    NoteTransferLeftOut(invocation, *input.model);

    // ReadVerificationInputs fills this state from the fields, and CircuitOf reads it below, so a
    // refusal must return first.
    AnalysisState state;
    if (!ReadVerificationInputs(state, VerificationFieldsOf(input.fields), false,
                                invocation.messageFunction()))
        return kRefused;
    const auto grid =
        ReadBodeGrid(TextOf(invocation, "da-hz", "1"), TextOf(invocation, "a-hz", "1000000"),
                     TextOf(invocation, "n", "1000"));
    // ReadBodeGrid gives either a grid or a refusal. Returning here leaves the grid, which
    // std::get below needs, since it throws on the other alternative.
    if (const auto* refusal = std::get_if<BodeRefusal>(&grid)) {
        invocation.message(BodeRefusalText(*refusal));
        return kRefused;
    }
    const std::optional<BodeResult> result =
        AnalyseBode(CircuitOf(state), std::get<BodeGrid>(grid), false);
    if (!picture)
        return WriteResult(invocation, QByteArray::fromStdString(BodeCsv(*result)));
    // Every value has been checked: only now the windows, for a picture.
    const Windows* windows = loadWindows();
    if (!windows)
        return kRefused;
    return WriteResult(invocation,
                       windows->bodePicture(*result, suffix == QLatin1String("svg"), argv[0]));
}

} // namespace

// A const at namespace scope is local to its file, so every command file can use this same name.
const Registration kRegistration({90, "bode",
                                  "scrive il diagramma di Bode in CSV, PNG o SVG come "
                                  "\"Diagramma di Bode\u2026\"",
                                  &RunBode, true});

} // namespace cli
