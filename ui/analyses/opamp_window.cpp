// SPDX-License-Identifier: MIT
#include "ui/analyses/opamp_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <variant>

#include "core/opamp_catalogue.h"
#include "core/opamp_settings.h"
#include "files/whole_file.h"
#include "ui/forms/controls.h"
#include "ui/forms/locale.h"
#include "ui/forms/message_box.h"
#include "ui/forms/schematic.h"
#include "ui/kit/amplifier_choice.h"
#include "ui/kit/analysis_table.h"
#include "ui/kit/window_frame.h"
#include "ui/kit/window_keys.h"

namespace {

// The objectNames of the model's fields, after Avo and fc (the rows of OpAmpParameterRows give
// their captions, units and order).
struct FieldName {
    // A pointer to member identifies the figure, so an entry matches its row by which member it
    // names and the order of the table below doesn't matter.
    std::optional<double> OpAmpModel::*figure;
    const char* name;
};
const FieldName kFieldNames[] = {
    {&OpAmpModel::OutputResistance, "Ro"}, {&OpAmpModel::InputCapacitance, "Ccm"},
    {&OpAmpModel::SlewRate, "Slew"},       {&OpAmpModel::SwingFromRail, "Swing"},
    {&OpAmpModel::Supply, "Supply"},       {&OpAmpModel::OutputCurrent, "Isc"},
    {&OpAmpModel::VoltageNoise, "En"},     {&OpAmpModel::VoltageNoiseCorner, "EnCorner"},
    {&OpAmpModel::CurrentNoise, "In"},     {&OpAmpModel::CurrentNoiseCorner, "InCorner"},
    {&OpAmpModel::OffsetVoltage, "Vos"},   {&OpAmpModel::BiasCurrent, "Ib"},
};

// Searches the table for the entry whose member pointer equals the row's. A row without an entry
// falls back to its own key, so a newly added parameter still gets an object name.
QString FieldNameOf(const OpAmpParameterRow& row) {
    for (const FieldName& field : kFieldNames) {
        if (field.figure == row.figure) {
            return QString::fromLatin1(field.name);
        }
    }
    return QString::fromLatin1(row.key);
}

// Avo and fc as their fields show them: a point for the decimals, no exponent for the usual
// figures (as the verification fields take them); fc in MHz.
QString GainText(const std::optional<double>& figure, double unit) {
    // Fifteen significant digits in the field's unit: with unit 1e6, 4500000 Hz reads "4.5". An
    // unset figure gives an empty text, which readGain turns back into an unset one.
    return figure ? QString::number(*figure / unit, 'g', 15) : QString();
}

// The model's figures as the fields show them: in the fields' units, 12 significant digits (a
// figure left as shown is taken with all its digits), unset figures empty.
OpAmpParameters ShownTexts(const OpAmpModel& model) {
    OpAmpParameters texts;
    for (const OpAmpParameterRow& row : OpAmpParameterRows()) {
        // The condition tests whether the figure is set, not its value, so a figure of 0 is shown
        // as "0" and an unset one leaves its text empty.
        if (const std::optional<double>& figure = model.*row.figure) {
            texts.*row.text = QString::number(*figure / row.toSi, 'g', 12).toStdString();
        }
    }
    return texts;
}

// The text of Avo or fc as a number above 0, or nothing.
std::optional<double> GainNumber(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    // An infinity would pass the test above 0, so finiteness is checked separately.
    return ok && std::isfinite(value) && value > 0 ? std::optional<double>(value) : std::nullopt;
}

UserOpAmp PartOf(const OpAmpPart& part) {
    // The braces fill UserOpAmp by position: name, Avo, gain-bandwidth, model. Reordering its
    // members would need the same change here. The name is converted with its explicit length
    // rather than up to a terminating zero.
    return {QString::fromUtf8(part.Name.data(), static_cast<qsizetype>(part.Name.size())), part.Avo,
            part.GainBandwidth, ModelOf(part)};
}

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What the label under the list says of a built-in part: the conditions, the swing, the trust
// and the sources.
QString PartNotes(const OpAmpPart& part) {
    // Conditions, swing and trust get a line when the part has them; the opening caution and the
    // sources are there for each part. The same text serves as the tooltip of the list entry.
    QStringList lines;
    lines << QStringLiteral("Valori tipici dei fogli tecnici, non limiti garantiti.");
    if (!part.Supply.empty()) {
        lines << QStringLiteral("Condizioni: ") + Utf8(part.Supply);
    }
    if (!part.SwingNote.empty()) {
        lines << QStringLiteral("Escursione: ") + Utf8(part.SwingNote);
    }
    if (!part.Trust.empty()) {
        lines << QStringLiteral("Affidabilit\u00E0: ") + Utf8(part.Trust);
    }
    lines << QStringLiteral("Fonti: ") + Utf8(part.Sources);
    return lines.join(QLatin1Char('\n'));
}

int BuiltInCount() {
    return static_cast<int>(BuiltInOpAmps().size());
}

} // namespace

// An empty optional means the user cancelled, which differs from accepting an empty text:
// askNewName ends silently on the first and shows a message on the second.
TextQuestion StandardTextQuestion() {
    return [](QWidget* parent, const QString& title, const QString& prompt,
              const QString& initial) -> std::optional<QString> {
        bool ok = false;
        const QString text =
            QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initial, &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
}

Confirmation StandardConfirmation() {
    return [](QWidget* parent, const QString& text) {
        return forms::AskQuestionBox(parent, text.toStdString());
    };
}

OpAmpWindow::OpAmpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_show(forms::MessageBoxFunction(this))
    , m_ask(StandardTextQuestion())
    , m_confirm(StandardConfirmation()) {
    kit::DressWindow(this, QStringLiteral("OpAmpWindow"),
                     QStringLiteral("Amplificatore operazionale"));
    setWindowIcon(forms::ProgramIcon());
    buildLayout();
    // The fields show the run's amplifier as it was applied last.
    UserOpAmp current;
    // Just the model is carried over, so Avo and fc start empty. showFigures and updateStatus
    // write into widgets that buildLayout creates, so they must come after it.
    current.model = kit::RunAmplifier().model;
    showFigures(current);
    updateStatus();
}

void OpAmpWindow::buildLayout() {
    auto* root = new QVBoxLayout(this);
    // The catalogue is filled while it is being built, before the parameter fields and the status
    // label exist. That works because filling it touches the list, its label and its buttons and
    // nothing else.
    root->addWidget(makeCatalogue());
    root->addWidget(makeFields());
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("ModelStatus"));
    m_status->setWordWrap(true);
    root->addWidget(m_status);
    auto* commands = new QHBoxLayout;
    root->addLayout(commands);
    commands->addStretch(1);
    auto* applyButton = new QPushButton(QStringLiteral("&Applica"), this);
    applyButton->setObjectName(QStringLiteral("Apply"));
    applyButton->setToolTip(QStringLiteral(
        "Usa questi valori: Avo e fc nei campi della verifica, gli altri nelle analisi."));
    connect(applyButton, &QPushButton::clicked, this, &OpAmpWindow::apply);
    commands->addWidget(applyButton);
    auto* closeButton = new QPushButton(QStringLiteral("&Chiudi"), this);
    closeButton->setObjectName(QStringLiteral("CloseWindow"));
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    commands->addWidget(closeButton);
}

QWidget* OpAmpWindow::makeCatalogue() {
    auto* group = new QGroupBox(QStringLiteral("Catalogo"), this);
    group->setObjectName(QStringLiteral("CatalogueGroup"));
    auto* layout = new QVBoxLayout(group);
    m_parts = new QComboBox(group);
    m_parts->setObjectName(QStringLiteral("PartList"));
    m_parts->setAccessibleName(QStringLiteral("Amplificatore del catalogo"));
    // The activated signal comes from a choice by the user, while currentIndexChanged also follows
    // changes made by code. Filling the fields and applying therefore hang on the first, and
    // refreshing the label and buttons on the second. Swapped, a change of selection made by code
    // could overwrite what the user typed.
    connect(m_parts, &QComboBox::activated, this, &OpAmpWindow::choosePart);
    connect(m_parts, &QComboBox::currentIndexChanged, this, &OpAmpWindow::showPart);
    layout->addWidget(m_parts);
    m_source = new QLabel(group);
    m_source->setObjectName(QStringLiteral("PartSource"));
    m_source->setWordWrap(true);
    m_source->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_source->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
    m_source->setMinimumWidth(460);
    layout->addWidget(m_source);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    const auto button = [group, buttons](const char* name, const QString& text) {
        auto* made = new QPushButton(text, group);
        made->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(made);
        return made;
    };
    m_add = button("AddPart", QStringLiteral("A&ggiungi\u2026"));
    m_rename = button("RenamePart", QStringLiteral("&Rinomina\u2026"));
    m_delete = button("DeletePart", QStringLiteral("&Elimina"));
    buttons->addStretch(1);
    m_add->setToolTip(QStringLiteral("Aggiunge al catalogo un amplificatore con i valori dei "
                                     "campi."));
    connect(m_add, &QPushButton::clicked, this, &OpAmpWindow::addPart);
    connect(m_rename, &QPushButton::clicked, this, &OpAmpWindow::renamePart);
    connect(m_delete, &QPushButton::clicked, this, &OpAmpWindow::deletePart);
    // The user's file is read once the window is shown, so that a refusal has its window.
    QMetaObject::invokeMethod(this, &OpAmpWindow::loadLibrary, Qt::QueuedConnection);
    // This has to follow the creation of the label and the three buttons, because fillCatalogue
    // ends in showPart, which writes the label and enables or disables the buttons.
    fillCatalogue(kit::RunAmplifier().partName);
    return group;
}

QWidget* OpAmpWindow::makeFields() {
    auto* group = new QGroupBox(QStringLiteral("Parametri (vuoto: non considerato)"), this);
    group->setObjectName(QStringLiteral("ParameterGroup"));
    auto* form = new QFormLayout(group);
    const auto addField = [this, group, form](const QString& name, const QString& caption) {
        auto* field = new QLineEdit(group);
        field->setObjectName(name);
        field->setAccessibleName(caption);
        QLabel* label = kit::FieldCaption(group, caption, field);
        label->setFont(forms::SansSerifFont(forms::kSmallPoints, forms::Weight::Regular));
        form->addRow(label, field);
        // The order of these calls fixes the indexes used elsewhere: 0 is Avo, 1 is fc, and row i
        // of OpAmpParameterRows is field i + 2, so the first row is m_fields[2]. A field added in
        // between would shift the reads and writes in showFigures and readFields.
        m_fields.push_back(field);
    };
    addField(QStringLiteral("Avo"), QStringLiteral("Guadagno ad anello aperto Avo"));
    addField(QStringLiteral("Fc"), QStringLiteral("Frequenza di transizione fc [MHz]"));
    for (const OpAmpParameterRow& row : OpAmpParameterRows()) {
        addField(FieldNameOf(row), QStringLiteral("%1 [%2]").arg(QString::fromUtf8(row.label),
                                                                 QString::fromUtf8(row.unit)));
    }
    return group;
}

void OpAmpWindow::setMessageFunction(ShowMessage show) {
    m_show = std::move(show);
}

void OpAmpWindow::setTextQuestion(TextQuestion question) {
    m_ask = std::move(question);
}

void OpAmpWindow::setConfirmation(Confirmation confirm) {
    m_confirm = std::move(confirm);
}

void OpAmpWindow::setVerificationWriter(
    std::function<void(const QString& avo, const QString& fc)> write) {
    m_writeVerification = std::move(write);
}

// Takes the parts from the user's file and refills the list. A refusal leaves m_libraryReadable
// false, which locks adding, renaming and deleting: storeLibrary writes the whole list, so a save
// after a failed read would replace the contents of a file that could not be read.
void OpAmpWindow::loadLibrary() {
    const OpAmpLibrary library = ReadOpAmpLibrary(UserOpAmpLibraryPath());
    // Set before the list is refilled, since updateButtons reads it at the end of fillCatalogue.
    m_libraryReadable = library.refusal.isEmpty();
    m_userParts = library.parts;
    // Refilling clears the list, so the current choice is handed over by its text. Entry 0 is
    // passed as an empty name, which selects entry 0 again.
    fillCatalogue(m_parts->currentIndex() > 0 ? m_parts->currentText() : QString());
    if (!m_libraryReadable) {
        m_show(library.refusal.toStdString());
    }
}

// Rebuilds the list in a fixed order, which userIndexOf and showPart count on: entry 0 for no
// part, then the built-in parts, then the user's. It selects the entry named chosenName, or entry
// 0 when the name is empty or not found. The parameter fields and the applied amplifier are left
// alone.
void OpAmpWindow::fillCatalogue(const QString& chosenName) {
    // Without the blocker, clearing and adding items would call showPart on a half-filled list. As
    // it also silences the final selection, showPart is called by hand at the end.
    const QSignalBlocker blocker(m_parts);
    m_parts->clear();
    m_parts->addItem(QStringLiteral("(nessuno: i valori dei campi)"));
    for (const OpAmpPart& part : BuiltInOpAmps()) {
        m_parts->addItem(Utf8(part.Name));
        m_parts->setItemData(m_parts->count() - 1, PartNotes(part), Qt::ToolTipRole);
    }
    for (const UserOpAmp& part : m_userParts) {
        m_parts->addItem(part.name + QStringLiteral(" (utente)"));
        m_parts->setItemData(m_parts->count() - 1, QStringLiteral("Amplificatore dell'utente."),
                             Qt::ToolTipRole);
    }
    int chosen = 0;
    for (int i = 1; i < m_parts->count() && !chosenName.isEmpty(); ++i) {
        const int user = userIndexOf(i);
        const QString name =
            user >= 0 ? m_userParts[static_cast<std::size_t>(user)].name : m_parts->itemText(i);
        // Callers pass either the plain name of a part, as addPart does, or the text of its entry,
        // as loadLibrary does. For a user's part these differ by the suffix " (utente)", so both
        // are compared. The loop runs on after a match, so the last matching entry wins.
        if (name == chosenName || m_parts->itemText(i) == chosenName) {
            chosen = i;
        }
    }
    m_parts->setCurrentIndex(chosen);
    showPart(chosen);
}

// Turns a list index into an index in m_userParts, or -1 when the entry isn't a user's part. With
// 10 built-in parts, entry 11 gives 0 and entry 10 gives -1; entry 0 and the index -1 of an empty
// selection also give -1.
int OpAmpWindow::userIndexOf(int index) const {
    const int user = index - 1 - BuiltInCount();
    return user >= 0 && user < static_cast<int>(m_userParts.size()) ? user : -1;
}

// Refreshes the label and the buttons for an entry without touching the fields. Built-in parts
// start at entry 1, hence the index - 1 into their table. An index of -1 gets the general hint.
void OpAmpWindow::showPart(int index) {
    if (index >= 1 && index <= BuiltInCount()) {
        m_source->setText(PartNotes(BuiltInOpAmps()[static_cast<std::size_t>(index - 1)]));
    } else if (userIndexOf(index) >= 0) {
        m_source->setText(QStringLiteral("Amplificatore dell'utente, nel file %1.")
                              .arg(QDir::toNativeSeparators(UserOpAmpLibraryPath())));
    } else {
        m_source->setText(QStringLiteral("Scegli un amplificatore del catalogo, o scrivi i "
                                         "valori nei campi e premi \u00ABApplica\u00BB."));
    }
    updateButtons();
}

void OpAmpWindow::updateButtons() {
    // Adding needs a readable file, whatever is selected; renaming and deleting also need a user's
    // part, because the built-in ones are not in that file.
    const bool user = userIndexOf(m_parts->currentIndex()) >= 0;
    m_add->setEnabled(m_libraryReadable);
    m_rename->setEnabled(m_libraryReadable && user);
    m_delete->setEnabled(m_libraryReadable && user);
    const QString locked = m_libraryReadable
                               ? QString()
                               : QStringLiteral("Il file degli amplificatori dell'utente non si "
                                                "pu\u00F2 leggere: correggilo e riapri la "
                                                "finestra.");
    for (QPushButton* button : {m_rename, m_delete}) {
        button->setToolTip(locked.isEmpty() ? QStringLiteral("Solo per gli amplificatori "
                                                             "dell'utente.")
                                            : locked);
    }
}

void OpAmpWindow::choosePart(int index) {
    // apply takes the name of the part from the list's current entry, so the list must stand on
    // index first. After a choice by the user it already does; this matters for a direct call.
    m_parts->setCurrentIndex(index);
    UserOpAmp part;
    if (index >= 1 && index <= BuiltInCount()) {
        part = PartOf(BuiltInOpAmps()[static_cast<std::size_t>(index - 1)]);
    } else if (const int user = userIndexOf(index); user >= 0) {
        part = m_userParts[static_cast<std::size_t>(user)];
    } else {
        return; // "nessuno" leaves the fields as they are
    }
    // The part reaches the analyses through the fields: showFigures writes them and apply reads
    // them back. Texts that match what was shown are replaced by the stored figures, so the trip
    // through text doesn't round them.
    showFigures(part);
    apply();
}

void OpAmpWindow::showFigures(const UserOpAmp& part) {
    // Keeps the part behind the texts. readGain and readFields compare the fields with it to tell
    // an untouched figure from a typed one, so it must change together with the texts.
    m_shown = part;
    m_fields[0]->setText(GainText(part.Avo, 1));
    m_fields[1]->setText(GainText(part.GainBandwidth, 1e6));
    const OpAmpParameters texts = ShownTexts(part.model);
    const std::span<const OpAmpParameterRow> rows = OpAmpParameterRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        m_fields[i + 2]->setText(QString::fromStdString(texts.*rows[i].text));
    }
}

// Reads Avo or fc in SI units. An empty result means either an empty field or a refused text;
// m_gainRefused tells them apart. It is raised here but not cleared, so the caller must reset it
// first.
std::optional<double> OpAmpWindow::readGain(std::size_t index, const std::optional<double>& shown,
                                            double unit, const char* refusal) {
    const QString text = m_fields[index]->text();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // A third of a MHz shows as "0.333333333333333"; parsing that would lose digits, so an
    // unchanged text returns the stored figure. An unset figure can't match, as the empty text was
    // handled above.
    if (text == GainText(shown, unit)) {
        return shown; // as shown, with every digit
    }
    if (const std::optional<double> value = GainNumber(text)) {
        return *value * unit;
    }
    m_show(refusal);
    m_gainRefused = true;
    m_fields[index]->setFocus();
    m_fields[index]->selectAll();
    return std::nullopt;
}

// Checks Avo, fc and then the table's rows, stopping at the first refusal so that one message
// appears and the focus stays on the field it concerns. An empty result means the user has been
// told already, so callers simply return. The name is left for addPart to fill in.
std::optional<UserOpAmp> OpAmpWindow::readFields() {
    UserOpAmp part;
    m_gainRefused = false;
    part.Avo = readGain(0, m_shown.Avo, 1,
                        "Guadagno Avo non valido: scrivi un numero maggiore di 0, con il punto "
                        "come separatore decimale, o lascia il campo vuoto.");
    if (!m_gainRefused) {
        part.GainBandwidth =
            readGain(1, m_shown.GainBandwidth, 1e6,
                     "Frequenza di transizione fc non valida: scrivi un numero maggiore di 0 "
                     "(MHz), con il punto come separatore decimale, o lascia il campo vuoto.");
    }
    if (m_gainRefused) {
        return std::nullopt;
    }
    OpAmpParameters texts;
    const std::span<const OpAmpParameterRow> rows = OpAmpParameterRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        texts.*rows[i].text = m_fields[i + 2]->text().toStdString();
    }
    const std::variant<OpAmpModel, OpAmpRefusal> read = ReadOpAmpModel(texts);
    if (const auto* refusal = std::get_if<OpAmpRefusal>(&read)) {
        m_show(OpAmpRefusalMessage(*refusal));
        // The refusal points at a row of this same table, so rows are compared by address; the
        // lambda must take its argument by reference, since a copy would have another address. If
        // no row matches, the message stands without moving the focus.
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [refusal](const auto& r) { return &r == refusal->row; });
        if (row != rows.end()) {
            QLineEdit* field = m_fields[static_cast<std::size_t>(row - rows.begin()) + 2];
            field->setFocus();
            field->selectAll();
        }
        return std::nullopt;
    }
    part.model = std::get<OpAmpModel>(read);
    // A figure shown and left as it was keeps all its digits.
    const OpAmpParameters shown = ShownTexts(m_shown.model);
    for (const OpAmpParameterRow& row : rows) {
        // The texts carry 12 digits: a figure that is 1/3 in its field's unit shows as
        // "0.333333333333", and if left so, the stored value replaces the parsed one. An empty
        // field is skipped and keeps what ReadOpAmpModel made of it.
        if (!(texts.*row.text).empty() && texts.*row.text == shown.*row.text) {
            part.model.*row.figure = m_shown.model.*row.figure;
        }
    }
    return part;
}

// Reads all the fields before changing anything, so a refusal leaves the applied amplifier, the
// verification fields and the status line as they were. On success it updates the choice shared
// through RunAmplifier, then passes on Avo and fc.
bool OpAmpWindow::apply() {
    const std::optional<UserOpAmp> part = readFields();
    if (!part) {
        return false;
    }
    const int index = m_parts->currentIndex();
    kit::RunAmplifier().model = part->model;
    kit::RunAmplifier().partName = index > 0 ? m_parts->itemText(index) : QString();
    // The writer is optional, and calling an empty std::function would throw. It gets fc in MHz,
    // and an empty text for a figure that is not set.
    if (m_writeVerification) {
        const auto text = [](const std::optional<double>& figure, double unit) {
            return figure ? QString::number(*figure / unit, 'g', 15) : QString();
        };
        m_writeVerification(text(part->Avo, 1), text(part->GainBandwidth, 1e6));
    }
    updateStatus();
    return true;
}

void OpAmpWindow::updateStatus() {
    const kit::AmplifierChoice& choice = kit::RunAmplifier();
    // A model equal to a default one has no figure applied, so the status names no part even when
    // one was chosen with Avo and fc alone.
    if (choice.model == OpAmpModel{}) {
        m_status->setText(QStringLiteral("Nelle analisi: l'amplificatore dei soli Avo e fc "
                                         "(nessun altro parametro applicato)."));
    } else {
        m_status->setText(QStringLiteral("Nelle analisi: %1.")
                              .arg(choice.partName.isEmpty()
                                       ? QStringLiteral("i parametri applicati dai campi")
                                       : choice.partName));
    }
}

// Takes the complete new list and writes it before adopting it, so after a failed write
// m_userParts is still the previous list. This is why the callers edit a copy and refill the list
// box only when this returns true.
bool OpAmpWindow::storeLibrary(const std::vector<UserOpAmp>& parts) {
    const QString path = UserOpAmpLibraryPath();
    // The folder may not exist before the first save; mkpath creates the missing levels and does
    // nothing when they are there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString reason = WriteWholeFile(path, OpAmpLibraryJson(parts));
    if (!reason.isEmpty()) {
        m_show(WriteFailureMessage(path, reason).toStdString());
        return false;
    }
    m_userParts = parts;
    return true;
}

std::optional<QString> OpAmpWindow::askNewName(const QString& title, const QString& initial) {
    const std::optional<QString> answer =
        m_ask(this, title, QStringLiteral("Nome dell'amplificatore:"), initial);
    if (!answer) {
        return std::nullopt;
    }
    const QString name = answer->trimmed();
    if (name.isEmpty()) {
        m_show("Il nome dell'amplificatore non pu\u00F2 essere vuoto.");
        return std::nullopt;
    }
    // Names have to be unique because fillCatalogue finds the entry to select by name. The user's
    // parts are compared exactly, so upper and lower case count as different there.
    const bool taken = FindOpAmp(name.toStdString()) != nullptr ||
                       std::any_of(m_userParts.begin(), m_userParts.end(),
                                   [&name](const UserOpAmp& part) { return part.name == name; });
    if (taken) {
        m_show(QStringLiteral("Esiste gi\u00E0 un amplificatore di nome \u00AB%1\u00BB.")
                   .arg(name)
                   .toStdString());
        return std::nullopt;
    }
    return name;
}

void OpAmpWindow::addPart() {
    if (!m_libraryReadable) {
        return;
    }
    // The fields are read before the name is asked, so a bad figure is reported before the user
    // has typed a name.
    std::optional<UserOpAmp> part = readFields();
    if (!part) {
        return;
    }
    const std::optional<QString> name = askNewName(QStringLiteral("Aggiungi amplificatore"), {});
    if (!name) {
        return;
    }
    part->name = *name;
    std::vector<UserOpAmp> parts = m_userParts;
    parts.push_back(*part);
    if (storeLibrary(parts)) {
        // Selects the new entry with the list's signals blocked, so choosePart doesn't run: adding
        // a part does not apply it.
        fillCatalogue(*name);
    }
}

void OpAmpWindow::renamePart() {
    const int user = userIndexOf(m_parts->currentIndex());
    if (!m_libraryReadable || user < 0) {
        return;
    }
    std::vector<UserOpAmp> parts = m_userParts;
    // A reference into the copied list, so the new name reaches the window's own list through
    // storeLibrary alone. The copy is not resized while the reference is in use, which keeps it
    // valid.
    UserOpAmp& part = parts[static_cast<std::size_t>(user)];
    const std::optional<QString> name =
        askNewName(QStringLiteral("Rinomina amplificatore"), part.name);
    if (!name) {
        return;
    }
    part.name = *name;
    if (storeLibrary(parts)) {
        fillCatalogue(*name);
    }
}

void OpAmpWindow::deletePart() {
    const int user = userIndexOf(m_parts->currentIndex());
    if (!m_libraryReadable || user < 0) {
        return;
    }
    std::vector<UserOpAmp> parts = m_userParts;
    const QString name = parts[static_cast<std::size_t>(user)].name;
    if (!m_confirm(
            this,
            QStringLiteral("Eliminare l'amplificatore \u00AB%1\u00BB dal catalogo?").arg(name))) {
        return;
    }
    // The index counts from the first user's part, so it can be used on the copied list as it is.
    parts.erase(parts.begin() + user);
    if (storeLibrary(parts)) {
        // The empty name selects entry 0, and the fields keep the figures of the deleted part.
        fillCatalogue({});
    }
}

// Return applies the fields (or presses the button that has the focus); Escape closes.
void OpAmpWindow::keyPressEvent(QKeyEvent* event) {
    // The tests run in order and stop at the first that handles the key; a key neither handles
    // goes on to QWidget.
    if (!kit::EscapeCloses(this, event) && !kit::ReturnRuns(this, event, [this] { apply(); })) {
        QWidget::keyPressEvent(event);
    }
}

QWidget* OpenOpAmpWindow(const kit::AnalysisContext& context) {
    // Holds the one window of this kind. A QPointer becomes null when its window is destroyed, so
    // the next call then builds a new one instead of raising a dangling pointer.
    static QPointer<OpAmpWindow> open;
    if (open) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* window = new OpAmpWindow;
    window->setMessageFunction(forms::MessageBoxFunction(window));
    // The verification fields of the window the context came from, as the user types them.
    window->setVerificationWriter(
        [from = QPointer<QWidget>(context.parent)](const QString& avo, const QString& fc) {
            // This window can outlive the one it was opened from; the pointer is then null and
            // there are no fields to write.
            if (!from) {
                return;
            }
            // The strings are the object names of the two target fields: Text11 receives Avo and
            // Text12 fc in MHz.
            for (const auto& [name, text] : {std::pair{"Text11", avo}, std::pair{"Text12", fc}}) {
                auto* field = from->findChild<QLineEdit*>(QString::fromLatin1(name));
                // An unset figure arrives as an empty text and is skipped, so what the user typed
                // in that field stays.
                if (field && !text.isEmpty()) {
                    field->setText(text);
                }
            }
        });
    window->resize(window->sizeHint());
    kit::ShowNewWindow(window);
    open = window;
    return window;
}
