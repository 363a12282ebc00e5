// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include <QWidget>

#include "core/analysis_state.h"
#include "core/numeric_text.h"
#include "core/sweep_cache.h"
#include "plot/plot_surface.h"
#include "ui/exports/save_file_dialog.h"

class QCloseEvent;
class QLabel;
class QRadioButton;
class CurveReading;
struct DesignedCapacitors;
struct PlotMenuContext;
struct PlotRecord;

namespace forms {
class PictureBox;
}

// One plot window, Form2 (1 decade) to Form7 (6 decades): the plot box Picture1, the caption
// strips Picture3 (levels, left) and Picture4 (frequencies, below), and the read-out panel
// with the legend and the close button "Chiudi" on the right.
//
// A new window is in its start state and not shown. "Chiudi" hides it and everything in it
// survives; closing it from the title bar discards it (the window deletes itself and emits
// discarded() first).
//
// The right button on Picture1 opens its context menu (ui/plots/plot_menu.h).
class PlotForm : public QWidget, public PlotWindowSurface {
    Q_OBJECT

public:
    // decadeCount 1 to 6. The state and the cache of its sweeps belong to the caller and must
    // outlive the window.
    PlotForm(int decadeCount, AnalysisState& state, SweepCache& sweeps, QWidget* parent = nullptr);
    ~PlotForm() override;

    int decadeCount() const { return m_decadeCount; }

    PlotPicture& Picture() override;
    CaptionStrip& LevelStrip() override;
    CaptionStrip& FrequencyStrip() override;
    // Shows the window without blocking any other and brings it to the front, with the
    // read-out panel as the first move over the plot leaves it: only the half of the mode
    // Option1 or Option2 chooses.
    void Show() override;

    // Picture1.
    forms::PictureBox* plotBox() const { return m_plotBox; }

    // The cursor read-out for the mouse at px, py pixels from the top-left corner of
    // Picture1's drawing area of width × height pixels: frequency and modulus or phase (as
    // Option1 or Option2 choose) into the read-out boxes and the tooltip of Picture1.
    void showReadout(double px, double py, double width, double height);

    // Replace the modal message box and the file dialog, so that a test can answer both.
    void setMessageFunction(ShowMessage show);
    void setSaveFileDialog(SaveFileDialog dialog);

    // What the entries of the context menu work on, as things stand now.
    PlotMenuContext menuContext();

    // The design the main window shows, which the E24 netlist needs; may be null (none).
    void setDesignedCapacitors(const DesignedCapacitors* design) { m_design = design; }
    const DesignedCapacitors* designedCapacitors() const { return m_design; }

    // "Leggi sulla curva" of this window.
    CurveReading& curveReading() { return *m_curveReading; }

signals:
    // The window is being closed from its title bar and will be deleted.
    void discarded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class PictureSurface;
    class StripSurface;
    struct ReadoutHalf;

    void buildStrips();
    void buildPicture();
    void buildReadout();
    void buildLegend();
    // Which halves of the read-out panel show: both in the start state, and once the window
    // is shown by a command or moved over the half of the chosen mode. Showing them touches
    // the widgets only when that changes.
    enum class ReadoutHalves { Both, Modulus, Phase };
    void showReadoutHalves(ReadoutHalves halves);

    const int m_decadeCount;
    AnalysisState& m_state;
    SweepCache& m_sweeps;

    forms::PictureBox* m_plotBox = nullptr;
    CurveReading* m_curveReading = nullptr;
    const DesignedCapacitors* m_design = nullptr;
    QRadioButton* m_modulusOption = nullptr; // Option1
    // The read-out boxes and captions of the modulus (Label18, Label19, Label22 to Label24)
    // and of the phase (Label20, Label21, Label25 to Label28).
    std::unique_ptr<ReadoutHalf> m_modulusReadout;
    std::unique_ptr<ReadoutHalf> m_phaseReadout;
    ReadoutHalves m_shownHalves = ReadoutHalves::Both;

    ShowMessage m_show;
    SaveFileDialog m_saveDialog;
    // What Picture1 shows was drawn from this, until it is cleared; and whether it drew a
    // curve.
    std::unique_ptr<PlotRecord> m_plot;
    bool m_curveDrawn = false;

    std::unique_ptr<PictureSurface> m_picture;
    std::unique_ptr<StripSurface> m_levelStrip;
    std::unique_ptr<StripSurface> m_frequencyStrip;
};
