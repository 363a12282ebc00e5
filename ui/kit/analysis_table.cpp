// SPDX-License-Identifier: MIT
#include "ui/kit/analysis_table.h"

#include <cstring>

#include "ui/analyses/bode_window.h"
#include "ui/analyses/limits_window.h"
#include "ui/analyses/noise_window.h"
#include "ui/analyses/opamp_window.h"
#include "ui/analyses/time_window.h"
#include "ui/analyses/tolerance_window.h"

namespace kit {

namespace {

// Row order is menu order. Rows that stop after the applies function keep checksFields at its
// default of true; the last row turns it off and has a null applies, so its entry is enabled in
// every context.
const AnalysisRow kAnalyses[] = {
    {"ToleranceAnalysis", "Analisi di tolleranza\u2026", WayIn::Both, false, &OpenToleranceAnalysis,
     &CanAnalyseTolerance},
    {"BodeDiagram", "Diagramma di Bode\u2026", WayIn::Both, true, &OpenBodeDiagram,
     &CanOpenBodeDiagram},
    {"TimeResponse", "Risposta al gradino e ritardo di gruppo\u2026", WayIn::Both, true,
     &OpenTimeResponseOfPlot, &PlotHasTimeResponse},
    {"NoiseAnalysis", "Analisi del rumore\u2026", WayIn::Both, false, &OpenNoiseAnalysis,
     &CanAnalyseNoise},
    {"AmplifierLimits", "Limiti dell'amplificatore\u2026", WayIn::Both, false, &OpenAmplifierLimits,
     &CanCheckAmplifierLimits},
    {"OpAmpWindow", "Amplificatore operazionale\u2026", WayIn::Verification, false,
     &OpenOpAmpWindow, nullptr, false},
};

} // namespace

bool OpensFrom(WayIn rowWays, WayIn way) {
    // The values of WayIn are bits: Both (3) shares bit 2 with Verification, while PlotWindow (1)
    // shares none.
    return (static_cast<int>(rowWays) & static_cast<int>(way)) != 0;
}

const PlotRecord& PlotOrWindowRange(const AnalysisContext& context) {
    // The reference points into context, so it must not outlive it.
    return context.plot ? *context.plot : context.windowRange;
}

std::span<const AnalysisRow> Analyses() {
    return kAnalyses;
}

const AnalysisRow* FindAnalysis(const char* name) {
    for (const AnalysisRow& row : kAnalyses) {
        // Compares the characters, not the pointers, so name may come from any buffer but must not
        // be null.
        if (std::strcmp(row.name, name) == 0) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace kit
