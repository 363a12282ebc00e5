// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "core/analysis_state.h"
#include "core/messages.h"
#include "core/numeric_text.h"
#include "core/window_commands.h"
#include "files/project_file.h"
#include "ui/exports/open_file_dialog.h"
#include "ui/exports/save_file_dialog.h"
#include "ui/main_window/design_record.h"

class CascadeWindow;
class PlotWindowSet;
class SweepCache;
class QAction;
class TimeWindow;
namespace kit {
struct AnalysisRow;
}
class QButtonGroup;
class QCloseEvent;
class QContextMenuEvent;
class QKeyEvent;
class QDragEnterEvent;
class QDropEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

// The main window: the design inputs and results, the verification inputs and results, and
// the two plot commands. It works on the program's AnalysisState, sweeps through the cache
// beside it, and discards itself when it is closed ("Esci" or the title bar).
//
// Design files: Ctrl+O opens one, Ctrl+S saves to the file last opened or saved (asking for a
// name the first time), Ctrl+Shift+S asks for a name; the same entries are in the context
// menu of the window's background, and a file dropped onto the window is opened. Opening
// fills the eleven fields and the plot choice and computes nothing; a refused file changes
// nothing. After an open or a save the title carries the file's name, with the platform's mark
// ("nome.skf*") while the fields or the plot choice differ from the file; closing the window
// ("Esci" or the title bar), "Apri progetto…", a dropped file, a file of the command line and
// "Progetti recenti" then first ask whether to save the changes. A window without a file never
// asks.
class Form1 : public QWidget {
    Q_OBJECT
public:
    // state and sweeps outlive the window; sweeps is the cache the plot windows' read-out
    // uses too, so that the commands' sweeps serve the read-out. plotWindows may be null while
    // there are no plot windows; the plot commands then draw nothing.
    Form1(AnalysisState& state, SweepCache& sweeps, PlotWindowSet* plotWindows,
          QWidget* parent = nullptr);
    ~Form1() override;

    // Replaces the modal message box, so that a test can read every message.
    void setMessageFunction(ShowMessage show);
    // Replace the file dialogs of the design files, so that a test can answer them.
    void setOpenFileDialog(OpenFileDialog dialog);
    void setSaveFileDialog(SaveFileDialog dialog);

    // The fields, the plot choice and the run's amplifier (kit::RunAmplifier, where any figure
    // was applied) as a design file holds them, with the cascade of the open window "Filtro di
    // ordine superiore" (none without one), and the reverse: fills the fields and the plot
    // choice, sets the run's amplifier (none for a design without one; a figure that cannot be
    // read is said in a message and leaves it unset), computes nothing of them, and opens the
    // cascade's window with its settings (or closes the one that is open, for a design without
    // a cascade).
    Project project() const;
    void applyProject(const Project& project);

    // Opens the design file at path; on refusal shows why and changes nothing. Returns
    // whether it was opened.
    bool openProject(const QString& path);
    // The same, once the changes to the design of the file the window holds may go
    // (mayDiscardChanges); false when they may not.
    bool openProjectAfterAsking(const QString& path);
    // Whether the window holds a design file and its fields or plot choice differ from it.
    bool isDesignModified() const;
    // Asks "Salvare le modifiche a nome.skf?" while isDesignModified(): "Salva" saves (and a
    // save that fails keeps the changes), "Non salvare" lets them go, "Annulla" keeps them.
    // Returns whether the design may now be set aside; true at once without changes.
    bool mayDiscardChanges();
    // "Apri progetto…", "Salva progetto" and "Salva progetto con nome…".
    void openProjectWithDialog();
    void saveProject();
    void saveProjectAs();
    // The file last opened or saved, empty before that.
    QString projectPath() const { return m_projectPath; }

    // The context menu of the window's background: the design file entries and "Progetti
    // recenti", the files of RecentProjects() (a file that no longer exists is said so and
    // taken off the list).
    std::unique_ptr<QMenu> makeProjectMenu();

    // The verification inputs: checks C1, R1, R2, Avo, fc, C2, (f, when withFrequency) and N
    // in this order, stores R1, R2, C1, C2 and Avo, refuses a zero Avo, stores Fc, refuses a
    // zero Fc, stores Freq (when withFrequency), refuses an N above kMaxSampleCount, stores
    // SampleCount and warns when it is below kFewSamples. Returns whether the command may go
    // on; a refusal has shown exactly one message and left behind what was stored before it.
    bool readVerificationInputs(bool withFrequency);

    // Below this many sample steps the verification and the plot commands warn that N is
    // small, and go on.
    static constexpr std::int32_t kFewSamples = ::kFewSamples;

    // "Grafico modulo e fase" in the frame of the fixed ranges (Command5) and in the frame of
    // the custom range (Command8).
    void runFixedRangePlot();
    void runCustomRangePlot();

    // The context menu of the design area (the frame of "Progetto"): its entries, a row each
    // of a small table ("Progetta un filtro di ordine superiore…", "Progetta compensando
    // l'amplificatore…"), then the design file entries of makeProjectMenu.
    std::unique_ptr<QMenu> makeDesignMenu();
    // Whether pos (in the window) lies in the design area.
    bool inDesignArea(QPoint pos) const;
    // "Progetta un filtro di ordine superiore…": ft and R of the design area and Avo and fc of
    // the verification area, checked in this order with the main window's messages, then the
    // window "Filtro di ordine superiore" from them (the open one, given the new ft, R and
    // amplifier, when there is one). Nothing after a refusal.
    void openHigherOrderDesign();
    // The window of the design's cascade, or null.
    CascadeWindow* cascadeWindow() const;

    // The context menu of the verification area (the frames of the verification data and
    // results), built afresh: "Analisi di tolleranza…", "Risposta al gradino e ritardo di
    // gruppo…".
    std::unique_ptr<QMenu> makeVerificationMenu();
    // "Analisi di tolleranza…": the verification inputs without f, then a tolerance analysis
    // window over the sweep's six decades from 1 Hz with N steps.
    void openToleranceAnalysis();
    // "Risposta al gradino e ritardo di gruppo…": the fields checked as "Calcola modulo e fase
    // di Vo/Vi" checks them, then the window of the time response of the circuit over the
    // sweep's six decades in N steps. The window, or null after a refusal.
    TimeWindow* openTimeResponse();
    // An analysis of the table of ways in, from the verification area: the fields checked as
    // its row asks, then its window of the verification's circuit. The window, or null.
    QWidget* openAnalysis(const kit::AnalysisRow& row);
    // Whether pos (in the window) lies in the verification area.
    bool inVerificationArea(QPoint pos) const;
    // "Progetta compensando l'amplificatore…": z, ft and R checked as "Calcola" checks them, the
    // verification fields as "Calcola modulo e fase di Vo/Vi" checks them (nothing is stored,
    // nothing shown changes), then C1 and C2 that give the stage with that Avo and fc exactly
    // ft and z, in a message that can be copied from, which offers to put them into the
    // verification fields (C1, C2 in nF, R1 = R2 = R). Where no such pair exists a message
    // says so. Returns whether the values were put into the fields.
    bool designForAmplifier();
    // Replaces the question of that offer (a modal message box with Sì and No, its text
    // selectable), so that a test can read it and answer: true for Sì.
    void setQuestionFunction(std::function<bool(const std::string&)> ask);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void buildProjectActions();
    // Writes the project to path, or shows why it could not; true when written.
    bool writeProject(const QString& path);
    void setProjectPath(const QString& path);
    // Shows the mark of a changed design in the title, while the window holds a file.
    void updateModifiedMark();
    void watchForChanges();
    void addProjectEntries(QMenu& menu);
    void addRecentProjects(QMenu& menu);
    void applyCascade(const std::optional<CascadeChoice>& cascade);
    void showCascadeWindow(const CascadeChoice& choice, double avo, double fcHz);
    void openRecentProject(const QString& path);
    // Points the members at the controls the commands read and write.
    void findControls();
    void connectCommands();

    // The Click handlers of the buttons.
    void calculateDesign();     // Command1 "Calcola"
    void suggestResistance();   // Command4 "R suggerita"
    void clearFields();         // Command2 "Azzera"
    void putExampleValues();    // Command9 "Valori esempio"
    void insertDesignResults(); // Command7 "Inserisci i risultati trovati nel progetto"
    void calculateResponse();   // Command6 "Calcola modulo e fase di Vo/Vi"

    // Tells the plot windows (when they are PlotWindows) which capacitors the design shows.
    void publishDesign();
    // The capacitors the design shows now, as the plot windows are told of them.
    DesignedCapacitors designedCapacitors() const;
    // The texts of the verification fields as they stand.
    VerificationFields verificationFields() const;

    AnalysisState& m_state;
    SweepCache& m_sweeps;
    PlotWindowSet* m_plotWindows;
    ShowMessage m_show;
    std::function<bool(const std::string&)> m_ask;
    OpenFileDialog m_openDialog;
    SaveFileDialog m_saveDialog;
    QString m_projectPath;
    Project m_savedProject; // the design as the file at m_projectPath holds it
    QAction* m_openAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_saveAsAction = nullptr;
    QPointer<CascadeWindow> m_cascadeWindow;

    // The controls the commands read and write, by their names in the layout.
    QLineEdit* m_text1 = nullptr;          // z
    QLineEdit* m_text2 = nullptr;          // ft, Hz
    QLineEdit* m_text4 = nullptr;          // R = R1 = R2, kohm
    QLineEdit* m_text6 = nullptr;          // C1, nF
    QLineEdit* m_text7 = nullptr;          // R1, kohm
    QLineEdit* m_text8 = nullptr;          // R2, kohm
    QLineEdit* m_text11 = nullptr;         // Avo
    QLineEdit* m_text12 = nullptr;         // fc, MHz
    QLineEdit* m_text13 = nullptr;         // C2, nF
    QLineEdit* m_text14 = nullptr;         // f, Hz
    QLineEdit* m_text15 = nullptr;         // N
    QLabel* m_label13 = nullptr;           // designed C1, nF
    QLabel* m_label19 = nullptr;           // designed C2, nF
    QLabel* m_label28 = nullptr;           // suggested R, kohm
    QLabel* m_label35 = nullptr;           // |Vo/Vi| at f
    QLabel* m_label44 = nullptr;           // phase at f, degrees
    QLabel* m_label50 = nullptr;           // largest |Vo/Vi| of the sweep
    QButtonGroup* m_fixedRanges = nullptr; // Option1 .. Option6, ids 1 .. 6 = decades
    QComboBox* m_combo1 = nullptr;         // lower frequency of the custom range
    QComboBox* m_combo2 = nullptr;         // upper frequency of the custom range
};
