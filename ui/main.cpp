// SPDX-License-Identifier: MIT
// The program: its own options and the subcommands on Qt Core; the windows are loaded from
// their library only when they are to be opened.
#include <cstdlib>
#include <fstream>

#include "cli/program_line.h"
#include "cli/subcommands.h"
#include "cli/windows_library.h"

namespace {

// SKFILTER_MAPS_FILE, not part of the interface: a subcommand's process copies its memory
// map there as it ends, for the test that proves which libraries a subcommand loads.
void CopyMemoryMap() {
    const char* path = std::getenv("SKFILTER_MAPS_FILE");
    if (!path || !*path)
        return;
    std::ifstream maps("/proc/self/maps", std::ios::binary);
    std::ofstream(path, std::ios::binary) << maps.rdbuf();
}

int RunSubcommand(const cli::Subcommand& subcommand, int argc, char* argv[]) {
    const int status =
        subcommand.run(argc, argv, subcommand.reachesWindows ? &cli::LoadWindows : nullptr);
    CopyMemoryMap();
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    // `skfilter <comando> ...` runs a subcommand, which needs no display.
    if (argc > 1) {
        if (const cli::Subcommand* subcommand =
                cli::FindSubcommand(QString::fromLocal8Bit(argv[1])))
            return RunSubcommand(*subcommand, argc, argv);
    }
    // The line is checked before Qt looks for a display, without the options that Qt takes
    // for itself; it is read again once QApplication has taken them off it.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const app::CommandLine early = app::ReadCommandLine(app::WithoutQtOptions(arguments));
        early.action != app::CommandLine::Action::Run)
        return app::ReportCommandLine(early);

    const cli::Windows* windows = cli::LoadWindows();
    if (!windows)
        return 1;
    return windows->runMainWindow(argc, argv, &app::ReadCommandLine);
}
