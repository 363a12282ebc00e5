// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <span>

#include "core/numeric_text.h"
#include "core/opamp_model.h"
#include "plot/plot_data.h"
#include "ui/main_window/design_record.h"

class QWidget;

namespace kit {

// The table of ways into the analysis windows: each analysis is one row, and the plot windows'
// context menu and the main window's verification menu are built from it, in its order. A menu
// knows only this table; an analysis window knows only its own row's context.

// Where an analysis opens from: a plot window's context menu, the context menu of the main
// window's verification area, or both.
enum class WayIn { PlotWindow = 1, Verification = 2, Both = 3 };
bool OpensFrom(WayIn rowWays, WayIn way);

// What an opener works on, whichever way it was reached.
struct AnalysisContext {
    WayIn from = WayIn::PlotWindow;
    // The plot to analyse: what a plot window shows (none while it shows no plot), or the
    // verification's checked circuit and N over the sweep's six decades from 1 Hz.
    std::optional<PlotRecord> plot;
    bool curveDrawn = false; // whether that plot drew a curve; from the verification: true
    // A plot window's decades and N with the circuit the program holds now, for an empty
    // window; from the verification: the same as plot.
    PlotRecord windowRange;
    QWidget* parent = nullptr; // the window the analysis was asked from
    ShowMessage show;          // its modal message box, or a test's stand-in
    // Whether the circuit of plot has changed in the window it came from since the context was
    // made (a plot drawn again, an edited field), so that results can say they are outdated;
    // null where nothing tells.
    std::function<bool()> sourceChanged;
    // The capacitors of the main window's design, where it holds one.
    DesignedCapacitors design;
    // The amplifier's figures beyond Avo and fc ("Amplificatore operazionale"); unset: the
    // two-figure amplifier of the circuit.
    OpAmpModel amplifier;
};

// The record an analysis of context works on: the plot, or without one the window's range with
// the circuit the program holds.
const PlotRecord& PlotOrWindowRange(const AnalysisContext& context);

struct AnalysisRow {
    const char* name = nullptr; // objectName of the menu entry
    const char* text = nullptr; // the menu text, UTF-8
    WayIn ways = WayIn::Both;
    // From the verification area the fields are checked first: with f, as "Calcola modulo e
    // fase di Vo/Vi" checks them, or without it, as the plot commands do.
    bool checksFrequency = false;
    // Opens the analysis window and returns it, or null after a message said why not.
    QWidget* (*open)(const AnalysisContext&) = nullptr;
    // Whether the entry is enabled for context; null: always.
    bool (*applies)(const AnalysisContext&) = nullptr;
    // Whether the verification fields are checked before the window opens; a window that only
    // sets figures of the amplifier needs no circuit.
    bool checksFields = true;
};

// The rows in the order the menus show them (the table in analysis_table.cpp). A new analysis
// is one row there and an opener of an AnalysisContext in its window's unit.
std::span<const AnalysisRow> Analyses();
// The row of that objectName, or null.
const AnalysisRow* FindAnalysis(const char* name);

} // namespace kit
