// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QTimer>

#include <cstdio>

#include "core/analysis_state.h"
#include "core/sweep_cache.h"
#include "ui/application.h"
#include "ui/cli/subcommands.h"
#include "ui/form1.h"
#include "ui/last_window.h"
#include "ui/plot_windows.h"

namespace {

int Report(const app::CommandLine& command) {
    std::FILE* stream = command.action == app::CommandLine::Action::Error ? stderr : stdout;
    std::fputs(command.text.toLocal8Bit().constData(), stream);
    return command.exitCode;
}

} // namespace

int main(int argc, char* argv[]) {
    // `skfilter <comando> ...` runs a subcommand, which needs no display.
    if (argc > 1) {
        if (const cli::Subcommand* subcommand =
                cli::FindSubcommand(QString::fromLocal8Bit(argv[1])))
            return subcommand->run(argc, argv);
    }
    // The line is checked before Qt looks for a display, without the options that Qt takes
    // for itself; it is read again once QApplication has taken them off it.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const app::CommandLine early = app::ReadCommandLine(app::WithoutQtOptions(arguments));
        early.action != app::CommandLine::Action::Run)
        return Report(early);

    QApplication application(argc, argv);
    app::SetUpApplication(application); // first, so that Qt's own texts are Italian
    const app::CommandLine command = app::ReadCommandLine(QApplication::arguments());
    if (command.action != app::CommandLine::Action::Run)
        return Report(command);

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
