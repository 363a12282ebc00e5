// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include <QString>
#include <QStringList>

#include "cli/program_line.h"
#include "core/analysis_state.h"
#include "core/bode.h"
#include "plot/plot_data.h"

// The windows live in a library of their own (Qt Widgets, Qt Gui and the font stack behind
// them), which the program loads only to open the main window or for `grafico`: every other
// subcommand runs on Qt Core alone.
namespace cli {

// What `grafico` (and `bode` for a picture) asks of the windows: the plot of record, drawn by the
// window's plot command into a hidden plot window on the offscreen platform, saved to path as its
// menu's "Salva immagine…" saves it.
struct PictureJob {
    AnalysisState& state; // as PlotInputs left it
    PlotRecord record;
    QString path;
    char* program = nullptr;                         // argv[0], for the application object
    std::function<void(const std::string&)> message; // prints a refusal
};

// The door of the windows library.
struct Windows {
    // Runs the main window until the program ends; readLine reads the program's own options
    // again once the application object has taken Qt's away.
    int (*runMainWindow)(int argc, char* argv[],
                         app::CommandLine (*readLine)(const QStringList& arguments));
    // false after the message of a refusal.
    bool (*savePicture)(PictureJob& job);
    // `bode`'s picture: the window's three plots, one above the other, drawn on the offscreen
    // platform, as SVG or as PNG.
    QByteArray (*bodePicture)(const BodeResult& result, bool svg, char* program);
};

// The windows library: next to the program in the build tree, or in the program's own
// folder of the library directory once installed. Null, after an Italian message on standard
// error, when it cannot be loaded.
const Windows* LoadWindows();

// How a subcommand's row is handed the windows: LoadWindows for the row that reaches them.
using WindowsLoader = const Windows* (*)();

// The one symbol the windows library exports: extern "C" const Windows* skfilter_windows().
inline constexpr char kWindowsEntry[] = "skfilter_windows";
using WindowsEntry = const Windows* (*)();

} // namespace cli
