// SPDX-License-Identifier: MIT
// skfilter grafico: the plot as "Salva immagine…" saves it, drawn on the offscreen platform.
#include <cstdio>
#include <optional>

#include <QApplication>
#include <QFileInfo>

#include "cli/cli_options.h"
#include "cli/subcommands.h"
#include "core/sweep_cache.h"
#include "plot/axis_labels.h"
#include "plot/response_plot.h"
#include "ui/plots/plot_menu.h"
#include "ui/plots/plot_windows.h"

namespace cli {

int RunPicture(int argc, char* argv[]) {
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
    const std::optional<Project> fields = invocation.fields();
    if (!fields)
        return invocation.status();

    AnalysisState state;
    const std::optional<PlotRecord> record =
        PlotInputs(state, *fields, invocation.messageFunction());
    if (!record)
        return kRefused;

    // Every value has been checked: only now a platform, and always the offscreen one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notices (no runtime folder, windows it cannot raise) are not
    // the user's concern; only Qt's critical messages get through.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
            const QByteArray line = text.toUtf8() + '\n';
            std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        }
    });
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    // The window's plot command: the plot window of the range, wiped, then the plot; then
    // its menu's "Salva immagine…", answered with the file of --out.
    SweepCache sweeps;
    PlotWindows windows(state, sweeps);
    // The picture carries the window's captions, as the plot command writes them, in the C
    // locale as all output of the command line.
    if (record->CustomRange) {
        PlotCustomRange(state, sweeps, windows);
        LabelCustomAxes(state, windows, ".");
    } else {
        windows.Window(record->DecadeCount).Picture().Clear();
        PlotFixedRange(state, sweeps, windows);
        LabelFixedAxes(state, windows, ".");
    }
    PlotMenuContext context = windows.form(record->DecadeCount).menuContext();
    const QString path = invocation.value("out");
    context.saveDialog = [path](QWidget*, const SaveDialogRequest&) { return path; };
    bool refused = false;
    context.show = [&invocation, &refused](const std::string& text) {
        invocation.message(text);
        refused = true;
    };
    SaveImage(context);
    return refused ? kRefused : kDone;
}

} // namespace cli
