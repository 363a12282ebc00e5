// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include <QWidget>

#include "core/analysis_state.h"
#include "core/frequency_sweep.h"
#include "plot/plot_surface.h"

class QCloseEvent;
class QLabel;
class QRadioButton;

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
class PlotForm : public QWidget, public PlotWindowSurface {
    Q_OBJECT

public:
    // decadeCount 1 to 6. The state and the memo of its sweep belong to the caller and must
    // outlive the window.
    PlotForm(int decadeCount, AnalysisState& state, SweepMemo& memo, QWidget* parent = nullptr);
    ~PlotForm() override;

    int decadeCount() const { return m_decadeCount; }

    PlotPicture& Picture() override;
    CaptionStrip& LevelStrip() override;
    CaptionStrip& FrequencyStrip() override;
    // Shows the window without blocking any other and brings it to the front.
    void Show() override;

    // Picture1.
    forms::PictureBox* plotBox() const { return m_plotBox; }

    // The cursor read-out for the mouse at px, py pixels from the top-left corner of
    // Picture1's drawing area of width × height pixels: frequency and modulus or phase (as
    // Option1 or Option2 choose) into the read-out boxes and the tooltip of Picture1.
    void showReadout(double px, double py, double width, double height);

signals:
    // The window is being closed from its title bar and will be deleted.
    void discarded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class PictureSurface;
    class StripSurface;

    void buildLayout();

    const int m_decadeCount;
    AnalysisState& m_state;
    SweepMemo& m_memo;

    forms::PictureBox* m_plotBox = nullptr;
    QRadioButton* m_modulusOption = nullptr; // Option1
    QRadioButton* m_phaseOption = nullptr;   // Option2
    QLabel* m_modulusFrequency = nullptr;    // Label18
    QLabel* m_modulus = nullptr;             // Label19
    QLabel* m_phaseFrequency = nullptr;      // Label20
    QLabel* m_phase = nullptr;               // Label21
    QLabel* m_modulusCaptions[3] = {};       // Label22, Label23, Label24
    QLabel* m_phaseCaptions[4] = {};         // Label25 to Label28

    std::unique_ptr<PictureSurface> m_picture;
    std::unique_ptr<StripSurface> m_levelStrip;
    std::unique_ptr<StripSurface> m_frequencyStrip;
};
