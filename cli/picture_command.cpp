// SPDX-License-Identifier: MIT
// skfilter grafico: the plot as "Salva immagine…" saves it, drawn on the offscreen platform.
#include <optional>

#include <QFileInfo>

#include "cli/amplifier_options.h"
#include "cli/cli_options.h"
#include "cli/subcommands.h"
#include "cli/windows_library.h"

namespace cli {

namespace {

int RunPicture(int argc, char* argv[], WindowsLoader loadWindows) {
    Invocation invocation(
        QStringLiteral("grafico"),
        QStringLiteral("CIRCUITO (--decadi K | --da I --a J) [--n N] --out FILE.png|FILE.svg\n"
                       "                         [--progetto FILE.skf]"),
        QStringLiteral("Disegna il grafico di modulo e fase e lo salva come \"Salva "
                       "immagine\u2026\" della\nfinestra del grafico: in PNG gli stessi pixel, in "
                       "SVG gli stessi tracciati.\nCIRCUITO sta per --c1 --c2 --r1 --r2 --avo "
                       "--fc. Non serve uno schermo: il grafico\nsi disegna sulla piattaforma "
                       "offscreen di Qt."),
        QStringLiteral("Senza un'opzione vale il testo con cui la finestra si apre (Avo 200000, "
                       "fc 3,\nN 1000). Il tipo dell'immagine \u00E8 quello del nome del file "
                       "(.png o .svg).\n"));
    invocation.addOptions(kCircuitOptions);
    invocation.addOptions(kAmplifierOptions);
    invocation.addOptions(kGridOptions);
    invocation.addOption({"out", "FILE", "il file dell'immagine, .png o .svg"});
    invocation.addOption(kProjectOption);
    if (const std::optional<int> status = invocation.parse(SubcommandArguments(argc, argv)))
        return *status;
    if (!invocation.isSet("out"))
        return invocation.usageError(QStringLiteral("manca l'opzione --out FILE.png o FILE.svg"));
    const QString suffix = QFileInfo(invocation.value("out")).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
        return invocation.usageError(
            QStringLiteral("il nome del file di --out deve finire in .png o .svg"));
    std::optional<Project> fields = invocation.fields();
    if (!fields)
        return invocation.status();
    const AmplifierReading amplifier = ReadAmplifier(invocation, *fields);
    if (!amplifier.model)
        return amplifier.status;
    NoteTransferLeftOut(invocation, *amplifier.model);

    AnalysisState state;
    const std::optional<PlotRecord> record =
        PlotInputs(state, *fields, invocation.messageFunction());
    if (!record)
        return kRefused;

    // Every value has been checked: only now the windows.
    const Windows* windows = loadWindows();
    if (!windows)
        return kRefused;
    PictureJob job{state, *record, invocation.value("out"), argv[0],
                   [&invocation](const std::string& text) { invocation.message(text); }};
    return windows->savePicture(job) ? kDone : kRefused;
}

} // namespace

const Registration kRegistration({40, "grafico",
                                  "disegna il grafico in PNG o SVG come \"Salva immagine\u2026\"",
                                  &RunPicture, true});

} // namespace cli
