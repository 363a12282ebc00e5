// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <span>

#include <QString>

#include "core/numeric_text.h"
#include "core/sweep_cache.h"
#include "core/transfer_function.h"
#include "plot/plot_data.h"
#include "ui/exports/save_file_dialog.h"
#include "ui/kit/analysis_table.h"

class PlotForm;
class QMenu;

namespace forms {
class PictureBox;
}

// The context menu of a plot window's Picture1 and what its entries do: "Copia immagine"
// puts the plot as the window shows it (ui/exports/plot_picture.h) on the clipboard, "Salva
// immagine…" saves it as PNG or SVG, "Esporta
// dati…" the curves as CSV, "Esporta netlist SPICE…" the stored circuit as a netlist over
// the window's range and "Esporta netlist SPICE con valori E24…" the same with standard
// capacitors (ui/plots/standard_netlist.h); "Leggi sulla curva" adds the curve's value at the
// cursor to the read-out (ui/plots/curve_reading.h). Each file is written whole where the user
// chose, or not at all, with a message that says why.

// What the entries work on: the window as it stands when its menu opens.
struct PlotMenuContext {
    PlotForm* window = nullptr;           // the plot window, parent of every dialog
    forms::PictureBox* picture = nullptr; // its Picture1
    std::optional<PlotRecord> plot;       // what Picture1 shows was drawn from; none when empty
    bool curveDrawn = false;              // whether that plot drew a curve
    PlotRecord windowRange;               // the window's decades and the stored N, for no plot
    Circuit storedCircuit;                // the circuit the analysis state holds now
    SweepCache* sweeps = nullptr;         // the program's sweeps, for pictures drawn again
    ShowMessage show;                     // the modal message box, or a test's stand-in
    SaveFileDialog saveDialog;            // the file dialog, or a test's stand-in

    // What the analyses of the table of ways in see of the window: its plot, or without one its
    // decades with the stored circuit.
    operator kit::AnalysisContext() const;
};

// One entry of the menu. A row without a name is a separator (kPlotMenuSeparator). The analyses
// follow the entries, from the table of ways in (ui/kit/analysis_table.h).
struct PlotMenuEntry {
    const char* name = nullptr;                        // objectName of the action
    const char* text = nullptr;                        // UTF-8
    void (*run)(const PlotMenuContext&) = nullptr;     // what choosing it does
    bool (*applies)(const PlotMenuContext&) = nullptr; // enabled when true; null: always
    // A checkable entry shows whether it is on; null: not checkable.
    bool (*checked)(const PlotMenuContext&) = nullptr;
};
inline constexpr PlotMenuEntry kPlotMenuSeparator{};

// The entries in the order the menu shows them (the table in plot_menu.cpp). A new entry is
// one row there and a function of a PlotMenuContext in the unit it belongs to.
std::span<const PlotMenuEntry> PlotMenuEntries();

// The menu with every entry of PlotMenuEntries, enabled as they apply to context; an entry
// runs on the context as it was when the menu was built. Without a parent, so that it belongs
// to its owner alone.
std::unique_ptr<QMenu> MakePlotMenu(const PlotMenuContext& context);

// The entries.
void CopyImage(const PlotMenuContext& context);     // "Copia immagine"
void SaveImage(const PlotMenuContext& context);     // "Salva immagine…"
void ExportData(const PlotMenuContext& context);    // "Esporta dati…": only with a curve
void ExportNetlist(const PlotMenuContext& context); // "Esporta netlist SPICE…"

// Writes contents to path, or shows why it could not.
void WriteFileOrTell(const PlotMenuContext& context, const QString& path,
                     const QByteArray& contents);
