// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "core/analysis_state.h"
#include "core/messages.h"
#include "core/numeric_text.h"

class PlotWindowSet;
class SweepCache;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;

// The main window: the design inputs and results, the verification inputs and results, and
// the two plot commands. It works on the program's AnalysisState, sweeps through the cache
// beside it, and discards itself when it is closed ("Esci" or the title bar).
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

    // The verification inputs: checks C1, R1, R2, Avo, fc, C2, (f, when withFrequency) and N
    // in this order, stores R1, R2, C1, C2 and Avo, refuses a zero Avo, stores Fc, refuses a
    // zero Fc, stores Freq (when withFrequency), refuses an N above kMaxSampleCount, stores
    // SampleCount and warns when it is below kFewSamples. Returns whether the command may go
    // on; a refusal has shown exactly one message and left behind what was stored before it.
    bool readVerificationInputs(bool withFrequency);

    // Below this many sample steps the verification and the plot commands warn that N is
    // small, and go on.
    static constexpr std::int32_t kFewSamples = 100;

    // "Grafico modulo e fase" in the frame of the fixed ranges (Command5) and in the frame of
    // the custom range (Command8).
    void runFixedRangePlot();
    void runCustomRangePlot();

private:
    void buildLayout();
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

    // Runs the field check on box with its pair of messages; true when the text passed.
    bool checkField(const QLineEdit* box, const messages::FieldMessages& pair);
    // Stores message in MessageText and shows it.
    void showStoredMessage(const std::string& message);
    // FormatNumber with the locale's separator of the moment.
    static QString formatted(double value, std::string_view pattern);
    static double numberOf(const QLineEdit* box);

    AnalysisState& m_state;
    SweepCache& m_sweeps;
    PlotWindowSet* m_plotWindows;
    ShowMessage m_show;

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
