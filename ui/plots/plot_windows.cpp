// SPDX-License-Identifier: MIT
#include "ui/plots/plot_windows.h"

#include <algorithm>

#include "ui/plots/curve_reading.h"

// Keeps one slot for each decade count and creates the plot window of a slot when it is first
// asked for. The discarded signal moves a window from its slot to m_discarded, so the next request
// builds a new one while the old one still waits for deletion. The read-on-curve flag is kept here
// by slot and so passes from the old window to the new.
PlotWindows::PlotWindows(AnalysisState& state, SweepCache& sweeps)
    : m_state(state)
    , m_sweeps(sweeps) {}

// Deletes what Qt has not deleted yet. The QPointer of a window already gone is null, and deleting
// null does nothing.
PlotWindows::~PlotWindows() {
    for (QPointer<PlotForm>& window : m_forms) {
        delete window.data();
    }
    for (QPointer<PlotForm>& window : m_discarded) {
        delete window.data();
    }
}

PlotWindowSurface& PlotWindows::Window(int decadeCount) {
    return form(decadeCount);
}

PlotForm& PlotWindows::form(int decadeCount) {
    // Out-of-range counts are clamped, so 0 gives index 0 and a count above kSweepDecades the last
    // slot, whereas existing() answers them with null.
    const auto index = static_cast<std::size_t>(std::clamp(decadeCount, 1, kSweepDecades) - 1);
    QPointer<PlotForm>& slot = m_forms[index];
    if (slot.isNull()) {
        auto* window = new PlotForm(static_cast<int>(index) + 1, m_state, m_sweeps);
        QObject::connect(window, &PlotForm::discarded, window, [this, index, window] {
            // A window already discarded may be closed again before it is deleted; by then
            // its place may hold the window that replaced it.
            if (m_forms[index] != window) {
                return;
            }
            std::erase_if(m_discarded,
                          [](const QPointer<PlotForm>& gone) { return gone.isNull(); });
            // Stored before the slot is cleared, or the destructor could no longer reach the
            // window.
            m_discarded.push_back(m_forms[index]);
            m_forms[index] = nullptr;
        });
        window->setDesignedCapacitors(&m_design);
        window->curveReading().setOn(m_readOnCurve[index]);
        // Set after the flag is restored, so the callback hears only of later changes.
        window->curveReading().setOnChanged([this, index](bool on) { m_readOnCurve[index] = on; });
        slot = window;
    }
    return *slot;
}

PlotForm* PlotWindows::existing(int decadeCount) const {
    if (decadeCount < 1 || decadeCount > kSweepDecades) {
        return nullptr;
    }
    return m_forms[static_cast<std::size_t>(decadeCount - 1)].data();
}
