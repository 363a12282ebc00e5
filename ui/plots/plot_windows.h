// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <vector>

#include <QPointer>

#include "core/analysis_state.h"
#include "core/frequency_sweep.h"
#include "core/sweep_cache.h"
#include "plot/plot_surface.h"
#include "ui/main_window/design_record.h"
#include "ui/plots/plot_form.h"

// The six plot windows Form2 (1 decade) to Form7 (6 decades). A window is created in its
// start state, hidden, when it is first referred to; closing it from its title bar discards
// it, and the next reference creates it afresh. All windows share the program's analysis state
// and the cache of its sweeps.
class PlotWindows : public PlotWindowSet {
public:
    // state and sweeps must outlive this object.
    PlotWindows(AnalysisState& state, SweepCache& sweeps);
    ~PlotWindows() override;
    PlotWindows(const PlotWindows&) = delete;
    PlotWindows& operator=(const PlotWindows&) = delete;

    // decadeCount 1 to 6; creates the window if it does not exist.
    PlotWindowSurface& Window(int decadeCount) override;
    PlotForm& form(int decadeCount);

    // The window of decadeCount decades if it exists (not yet discarded), else nullptr.
    PlotForm* existing(int decadeCount) const;

    // What the main window's design shows now, for the windows' E24 netlist.
    void setDesignedCapacitors(const DesignedCapacitors& design) { m_design = design; }

private:
    AnalysisState& m_state;
    SweepCache& m_sweeps;
    std::array<QPointer<PlotForm>, kSweepDecades> m_forms;
    // "Leggi sulla curva" of each window, kept while the program runs, also when a window
    // is discarded and created again.
    std::array<bool, kSweepDecades> m_readOnCurve{};
    DesignedCapacitors m_design;
    // Windows closed from their title bars that Qt has not deleted yet.
    std::vector<QPointer<PlotForm>> m_discarded;
};
