// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "core/numeric_text.h"
#include "files/opamp_library.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace kit {
struct AnalysisContext;
}

// Asks the user for a text (a part's name): title, prompt and the text it starts with; nothing
// when the user cancels. Replaceable, so that a test answers it.
using TextQuestion = std::function<std::optional<QString>(
    QWidget* parent, const QString& title, const QString& prompt, const QString& initial)>;
// Asks the user to confirm text (Sì / No); true for Sì.
using Confirmation = std::function<bool(QWidget* parent, const QString& text)>;
TextQuestion StandardTextQuestion();
Confirmation StandardConfirmation();

// "Amplificatore operazionale": the amplifier's figures as fields with their units (empty:
// unset), and the catalogue of parts to choose from: the built-in ones (typical datasheet
// figures, with their sources in the label under the list and in the tooltip of each item) and
// the user's own, kept in UserOpAmpLibraryPath(), which "Aggiungi…", "Rinomina…" and "Elimina"
// change (each file written whole). A user file that cannot be read is reported once, when the
// window opens, and is never written: the user's entries cannot be changed then.
//
// Choosing a part puts its figures into the fields and applies them; "Applica" applies the
// fields as they stand: the figures beyond Avo and fc become the run's amplifier
// (kit::RunAmplifier) for the analyses, and Avo and fc (MHz) go into the main window's
// verification fields through setVerificationWriter, as the user's typing would put them.
class OpAmpWindow : public QWidget {
    Q_OBJECT
public:
    explicit OpAmpWindow(QWidget* parent = nullptr);

    // Replace the modal message box and the questions, so that a test can answer them.
    void setMessageFunction(ShowMessage show);
    void setTextQuestion(TextQuestion question);
    void setConfirmation(Confirmation confirm);
    // Where Avo and fc go: their texts (a point for the decimals, fc in MHz); an empty text
    // leaves that field alone.
    void setVerificationWriter(std::function<void(const QString& avo, const QString& fc)> write);

    // Reads the user's library again (and reports a file that cannot be read).
    void loadLibrary();
    // The user's parts as the window holds them.
    const std::vector<UserOpAmp>& userParts() const { return m_userParts; }

    // Chooses the catalogue's item at index (0: none) and applies it.
    void choosePart(int index);
    // "Applica": checks every field; false after the message naming the first bad one.
    bool apply();
    // "Aggiungi…", "Rinomina…", "Elimina" on the item chosen.
    void addPart();
    void renamePart();
    void deletePart();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    QWidget* makeCatalogue();
    QWidget* makeFields();
    void fillCatalogue(const QString& chosenName);
    void showPart(int index);
    // Puts the figures of part into the fields.
    void showFigures(const UserOpAmp& part);
    void updateButtons();
    void updateStatus();
    // The fields' figures, or nothing after a message.
    std::optional<UserOpAmp> readFields();
    // Avo or fc from field index: unset when empty, the figure shown when left as shown,
    // otherwise its number times unit; a refusal shows its message and sets m_gainRefused.
    std::optional<double> readGain(std::size_t index, const std::optional<double>& shown,
                                   double unit, const char* refusal);
    bool storeLibrary(const std::vector<UserOpAmp>& parts);
    std::optional<QString> askNewName(const QString& title, const QString& initial);
    // The user part of a catalogue index, or -1.
    int userIndexOf(int index) const;

    std::vector<UserOpAmp> m_userParts;
    UserOpAmp m_shown; // the figures last put into the fields
    bool m_libraryReadable = true;
    bool m_gainRefused = false;
    ShowMessage m_show;
    TextQuestion m_ask;
    Confirmation m_confirm;
    std::function<void(const QString&, const QString&)> m_writeVerification;

    QComboBox* m_parts = nullptr;
    QLabel* m_source = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
    std::vector<QLineEdit*> m_fields;
};

// The way in "Amplificatore operazionale…" from the verification area: the one window of the
// run (raised when it is open already), which writes Avo and fc into the fields of the window
// the context came from.
QWidget* OpenOpAmpWindow(const kit::AnalysisContext& context);
