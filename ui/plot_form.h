// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include <QWidget>

#include "core/analysis_state.h"
#include "core/frequency_sweep.h"
#include "core/numeric_text.h"
#include "plot/plot_surface.h"
#include "ui/save_file_dialog.h"

class QCloseEvent;
class QLabel;
class QMenu;
class QRadioButton;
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
// The right button on Picture1 opens its context menu: "Copia immagine" puts the picture on
// the clipboard, "Salva immagine…" saves it as PNG or SVG, "Esporta dati…" the curves as CSV
// and "Esporta netlist SPICE…" the stored circuit as a netlist over the window's range. Each
// file is written whole where the user chose, or not at all, with a message that says why.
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

    // Replace the modal message box and the file dialog, so that a test can answer both.
    void setMessageFunction(ShowMessage show);
    void setSaveFileDialog(SaveFileDialog dialog);

    // What the plot drawn into Picture1 was drawn from (circuit, N, range, as the state held
    // them when the plot began), until Picture1 is cleared; and whether it drew a curve.
    // Null when there is none.
    const PlotRecord* lastPlot() const { return m_lastPlot.get(); }
    bool hasCurve() const { return m_curveDrawn; }

    // The context menu of Picture1, built afresh with the entries that apply now.
    std::unique_ptr<QMenu> makePlotMenu();

    // The entries of the context menu.
    void copyImage();     // "Copia immagine"
    void saveImage();     // "Salva immagine…"
    void exportData();    // "Esporta dati…": only while a curve is drawn
    void exportNetlist(); // "Esporta netlist SPICE…": only with a circuit of values above 0

signals:
    // The window is being closed from its title bar and will be deleted.
    void discarded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class PictureSurface;
    class StripSurface;

    void buildLayout();
    // Which halves of the read-out panel show: both in the start state, and from the first
    // move on the half of the chosen mode. Showing them touches the widgets only when that
    // changes.
    enum class ReadoutHalves { Both, Modulus, Phase };
    void showReadoutHalves(ReadoutHalves halves);
    // Writes contents to path, or shows why it could not.
    void writeFile(const QString& path, const QByteArray& contents);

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
    ReadoutHalves m_shownHalves = ReadoutHalves::Both;

    ShowMessage m_show;
    SaveFileDialog m_saveDialog;
    std::unique_ptr<PlotRecord> m_lastPlot;
    bool m_curveDrawn = false;

    std::unique_ptr<PictureSurface> m_picture;
    std::unique_ptr<StripSurface> m_levelStrip;
    std::unique_ptr<StripSurface> m_frequencyStrip;
};
