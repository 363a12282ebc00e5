// SPDX-License-Identifier: MIT
// skfilter grafico: the plot as "Salva immagine…" saves it, drawn on the offscreen platform.
#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "cli/amplifier_options.h"
#include "cli/cli_options.h"
#include "cli/subcommands.h"
#include "cli/windows_library.h"

namespace cli {

namespace {

// The type of the picture, "png" or "svg": --formato, else PNG for standard output, else the
// suffix of --out's name; nullopt after a usage error.
std::optional<QString> ImageType(const Invocation& invocation) {
    // --formato wins over the file name: --out foto.svg --formato png gives a PNG in a file named
    // foto.svg.
    if (invocation.isSet("formato")) {
        const QString type = invocation.value("formato");
        // The comparison is case-sensitive, so "PNG" is refused here, although a file name ending
        // in .PNG is accepted below.
        if (type != QLatin1String("png") && type != QLatin1String("svg")) {
            invocation.usageError(QStringLiteral("--formato: png o svg, non \"%1\"").arg(type));
            return std::nullopt;
        }
        return type;
    }
    // This has to come before the suffix is looked at: "-" has none and would be refused as a bad
    // file name.
    if (IsStandardOutput(invocation.value("out")))
        return QStringLiteral("png");
    // suffix() gives what follows the last dot, so "prova.2.SVG" gives "svg" after toLower; a name
    // without a dot gives an empty text and the usage error.
    const QString suffix = QFileInfo(invocation.value("out")).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg")) {
        invocation.usageError(
            QStringLiteral("il nome del file di --out deve finire in .png o .svg"));
        return std::nullopt;
    }
    return suffix;
}

// Writes the picture that the menu saved into path to --out.
int CopyPicture(const Invocation& invocation, const QString& path) {
    QFile written(path);
    // Opening fails when the file was never created, so a save that left nothing behind ends here
    // with a message instead of an empty picture.
    if (!written.open(QIODevice::ReadOnly)) {
        invocation.message(QStringLiteral("l'immagine non \u00E8 stata scritta"));
        return kRefused;
    }
    // The picture is read whole, and WriteResult takes it to the file or to standard output, as
    // for the commands that write text.
    return WriteResult(invocation, written.readAll());
}

// Settles everything that can be refused without drawing first: the line, the picture's type, the
// circuit and the plot's fields. Only then does it load the windows library, have it save the
// picture under a path, and copy the result if that path is not the one asked for.
int RunPicture(int argc, char* argv[], WindowsLoader loadWindows) {
    Invocation invocation(
        QStringLiteral("grafico"),
        QStringLiteral("CIRCUITO [--decadi K | --da I --a J] [--n N] --out FILE.png|FILE.svg|-\n"
                       "                         [--formato png|svg] [--progetto FILE.skf]"),
        QStringLiteral("Disegna il grafico di modulo e fase e lo salva come \"Salva "
                       "immagine\u2026\" della\nfinestra del grafico: in PNG gli stessi pixel, in "
                       "SVG gli stessi tracciati.\nCIRCUITO sta per --c1 --c2 --r1 --r2 --avo "
                       "--fc. Non serve uno schermo: il grafico\nsi disegna sulla piattaforma "
                       "offscreen di Qt."),
        QStringLiteral(
            "Senza un'opzione vale il testo con cui la finestra si apre (Avo 200000, "
            "fc 3,\nN 1000); senza un campo di frequenze (n\u00E9 dalle opzioni n\u00E9 da "
            "--progetto) vale --decadi 6.\nIl tipo dell'immagine \u00E8 quello del "
            "nome del file (.png o .svg), o quello di --formato;\ncon --out - "
            "l'immagine va sullo standard output (PNG senza --formato).\n"));
    invocation.addOptions(kCircuitOptions);
    invocation.addOptions(kAmplifierOptions);
    invocation.addOptions(kGridOptions);
    invocation.addOption(
        {"out", "FILE", "il file dell'immagine, .png o .svg; - \u00E8 lo standard output"});
    invocation.addOption({"formato", "png|svg", "il tipo dell'immagine, se non quello del nome"});
    invocation.addOption(kProjectOption);
    // A value means that the run ends here with that status; nullopt means go on. The line is
    // parsed separately because --out and --formato are examined before the circuit is read.
    if (const std::optional<int> status = invocation.parse(SubcommandArguments(argc, argv)))
        return *status;
    if (!invocation.isSet("out"))
        return invocation.usageError(QStringLiteral("manca l'opzione --out FILE.png o FILE.svg"));
    // ImageType has already reported the error when it gives nullopt, so only the status is left
    // to return.
    const std::optional<QString> suffix = ImageType(invocation);
    if (!suffix)
        return kUsage;
    const bool toStandardOutput = IsStandardOutput(invocation.value("out"));
    // Takes no arguments, since invocation has parsed them above.
    CircuitInput input = ReadCircuitInput(invocation);
    if (!input.model)
        return input.status;
    NoteTransferLeftOut(invocation, *input.model);

    AnalysisState state;
    // Fills state as well as giving the record; the picture job needs both.
    const std::optional<PlotRecord> record =
        PlotInputs(state, input.fields, invocation.messageFunction());
    if (!record)
        return kRefused;

    // Every value has been checked: only now the windows. Standard output gets the bytes of
    // the file the menu writes into a folder of its own.
    const Windows* windows = loadWindows();
    if (!windows)
        return kRefused;
    // The folder is deleted with its contents when this object goes. CopyPicture runs within the
    // return expression, before that, so it still finds the file.
    const QTemporaryDir scratch;
    // The scratch file's suffix is the chosen type, whatever --out is called: --out foto.dat
    // --formato svg draws grafico.svg in the folder and then copies it to foto.dat.
    const QString path = toStandardOutput || invocation.isSet("formato")
                             ? scratch.filePath(QStringLiteral("grafico.") + *suffix)
                             : invocation.value("out");
    // The lambda holds invocation by reference, so the job must not be kept after this function
    // returns.
    PictureJob job{state, *record, path, argv[0],
                   [&invocation](const std::string& text) { invocation.message(text); }};
    if (!windows->savePicture(job))
        return kRefused;
    // When path is --out itself, savePicture has already written the picture where it belongs and
    // nothing is left to copy.
    return path == invocation.value("out") ? kDone : CopyPicture(invocation, path);
}

} // namespace

// The final true is reachesWindows. Without it the row would be handed a null loader, which
// RunPicture calls unchecked.
const Registration kRegistration({40, "grafico",
                                  "disegna il grafico in PNG o SVG come \"Salva immagine\u2026\"",
                                  &RunPicture, true});

} // namespace cli
