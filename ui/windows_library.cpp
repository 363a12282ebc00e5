// SPDX-License-Identifier: MIT
// The door of the windows library: what the program asks of the windows.
#include <cstdio>

#include <QApplication>
#include <QTimer>

#include "cli/windows_library.h"
#include "core/analysis_state.h"
#include "core/sweep_cache.h"
#include "plot/axis_labels.h"
#include "plot/response_plot.h"
#include "ui/analyses/bode_window.h"
#include "ui/main_window/application.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/last_window.h"
#include "ui/plots/plot_menu.h"
#include "ui/plots/plot_windows.h"

namespace {

int RunMainWindow(int argc, char* argv[],
                  app::CommandLine (*readLine)(const QStringList& arguments)) {
    QApplication application(argc, argv);
    app::SetUpApplication(application); // first, so that Qt's own texts are Italian
    const app::CommandLine command = readLine(QApplication::arguments());
    if (command.action != app::CommandLine::Action::Run)
        return app::ReportCommandLine(command);

    // The record of the run and the cache of its sweeps; both outlive every window.
    AnalysisState state;
    SweepCache sweeps;
    // Form2 ... Form7, each created hidden when a plot command first needs it.
    PlotWindows plotWindows(state, sweeps);

    // "Esci" and the title bar discard Form1 (it deletes itself on close); open plot windows
    // stay. The program ends when no window is shown any more, the last one closed or hidden
    // by "Chiudi": windows that are still shown keep it running, hidden ones never do.
    QuitWhenNoWindowIsShown(application);
    auto* form1 = new Form1(state, sweeps, &plotWindows);
    form1->show();
    // A design file from the line opens once the window is up, so that a refusal's message
    // has its window.
    if (const QString file = command.projectFile; !file.isEmpty())
        QTimer::singleShot(0, form1, [form1, file] { form1->openProjectAfterAsking(file); });
    return QApplication::exec();
}

// Always the offscreen platform for a picture of the command line; its notices (no runtime
// folder, windows it cannot raise) are not the user's concern, only Qt's critical messages.
void UseOffscreenPlatform() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
            const QByteArray line = text.toUtf8() + '\n';
            std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        }
    });
}

bool SavePicture(cli::PictureJob& job) {
    UseOffscreenPlatform();
    int qtArgc = 1;
    char* qtArgv[] = {job.program, nullptr};
    QApplication application(qtArgc, qtArgv);
    // The window's plot command: the plot window of the range, wiped, then the plot; then
    // its menu's "Salva immagine…", answered with the file of --out.
    AnalysisState& state = job.state;
    SweepCache sweeps;
    PlotWindows windows(state, sweeps);
    // The picture carries the window's captions, as the plot command writes them, in the C
    // locale as all output of the command line.
    if (job.record.CustomRange) {
        PlotCustomRange(state, sweeps, windows);
        LabelCustomAxes(state, windows, ".");
    } else {
        windows.Window(job.record.DecadeCount).Picture().Clear();
        PlotFixedRange(state, sweeps, windows);
        LabelFixedAxes(state, windows, ".");
    }
    PlotMenuContext context = windows.form(job.record.DecadeCount).menuContext();
    const QString path = job.path;
    context.saveDialog = [path](QWidget*, const SaveDialogRequest&) { return path; };
    bool refused = false;
    context.show = [&job, &refused](const std::string& text) {
        job.message(text);
        refused = true;
    };
    SaveImage(context);
    return !refused;
}

// The picture's size in pixels: three plots of 900 x 320.
constexpr int kBodePictureWidth = 900;
constexpr int kBodePictureHeight = 960;

QByteArray BodePicture(const BodeResult& result, bool svg, char* program) {
    UseOffscreenPlatform();
    int qtArgc = 1;
    char* qtArgv[] = {program, nullptr};
    QApplication application(qtArgc, qtArgv);
    const QSize size(kBodePictureWidth, kBodePictureHeight);
    return svg ? BodeDiagramSvg(result, size) : BodeDiagramPng(result, size);
}

const cli::Windows kWindows{&RunMainWindow, &SavePicture, &BodePicture};

} // namespace

extern "C" __attribute__((visibility("default"))) const cli::Windows* skfilter_windows() {
    return &kWindows;
}
