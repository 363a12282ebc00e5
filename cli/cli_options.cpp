// SPDX-License-Identifier: MIT
#include "cli/cli_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/messages.h"
#include "core/prefixed_number.h"
#include "files/whole_file.h"

namespace cli {

namespace {

// Shared by the usage line of the help, the prefix of each message and the pointer to --help, so
// the three agree on the name.
const QString kProgram = QStringLiteral("skfilter");

// The texts of the fields when the main window starts.
Project StartFields() {
    // Each text goes to the same index its key has in kProjectFields, so the two arrays must keep
    // one order. Only the texts are filled here; the plot choice keeps its default.
    Project project;
    for (std::size_t i = 0; i < kProjectFields.size(); ++i)
        project.fields[i] = QString::fromUtf8(kProjectFields[i].startText);
    return project;
}

// A whole number from first to last, or nullopt.
std::optional<int> WholeNumberOf(const QString& text, int first, int last) {
    // toInt reports empty text, a fraction such as "3.0" and a number too large for int through
    // ok, so these end as nullopt like a number out of range. Both bounds are allowed.
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < first || number > last)
        return std::nullopt;
    return number;
}

// The core functions take std::string while Qt delivers QString; toStdString encodes as UTF-8,
// which keeps the ohm and micro signs intact.
std::string Utf8(const QString& text) {
    return text.toStdString();
}

// The unit of a field's option, as the help and a refusal name it with examples.
struct OptionUnit {
    // The key of the search: a field key for options that fill a field, otherwise the unit name
    // that a row gives in OptionRow::unit.
    const char* field;
    // What PrefixedFieldText converts with. The three texts below only inform the user, so a
    // change of unit here has to be carried into them by hand.
    const FieldUnit* unit;
    const char* name;     // "in nF", or "numero puro"
    const char* examples; // with a prefix
    const char* prefixes; // the prefixes it takes
};

// UnitOfField returns the first entry that matches, and field keys and unit names share this one
// list, so a new key must differ from the ones present. Case counts: "R" and "f" are keys, "r" and
// "F" are not.
const OptionUnit kOptionUnits[] = {
    {"zeta", &field_units::kDamping, "numero puro", "0.707 o 707m", "m"},
    {"ft", &field_units::kHertz, "in Hz", "1000, 1k o 1kHz", "m k M G"},
    {"R", &field_units::kKiloohm, "in kohm", "10, 10k, 10k\u03A9, 10kohm o 4.7M", "k M G"},
    {"C1", &field_units::kNanofarad, "in nF", "22, 22n, 22nF o 4.7u", "p n u \u00B5 m"},
    {"C2", &field_units::kNanofarad, "in nF", "11, 11n, 11nF o 100p", "p n u \u00B5 m"},
    {"R1", &field_units::kKiloohm, "in kohm", "10, 10k, 10k\u03A9 o 470ohm", "k M G"},
    {"R2", &field_units::kKiloohm, "in kohm", "10, 10k, 10k\u03A9 o 1.5M", "k M G"},
    {"Avo", &field_units::kThousands, "numero puro", "200000 o 200k", "k M G"},
    {"fc", &field_units::kMegahertz, "in MHz", "3, 3M, 3MHz o 800k", "k M G"},
    {"f", &field_units::kHertz, "in Hz", "1000, 1k o 1kHz", "m k M G"},
    {"N", &field_units::kThousands, "numero puro", "1000 o 1k", "k M G"},
    // The units of the options that fill no field.
    {"Hz", &field_units::kHertz, "in Hz", "100, 100k o 100kHz", "m k M G"},
    {"conteggio", &field_units::kThousands, "numero puro", "1000 o 1k", "k M G"},
    {"ohm", &field_units::kOhm, "in ohm", "75, 75\u03A9 o 1k", "k M"},
    {"pF", &field_units::kPicofarad, "in pF", "3, 3p o 3pF", "p n u \u00B5"},
    {"V", &field_units::kVolt, "in V", "10, 500m o 500mV", "u \u00B5 m k"},
    {"mV", &field_units::kMillivolt, "in mV", "3, 3m o 500uV", "u \u00B5 m"},
    {"mA", &field_units::kMilliampere, "in mA", "25, 25m o 25mA", "u \u00B5 m"},
    {"nA", &field_units::kNanoampere, "in nA", "65, 65p o 65pA", "p n u \u00B5 m"},
};

// Null in means null out, so callers can pass OptionRow::field or OptionRow::unit unchecked. A key
// without an entry also gives null, which callers take as "no conversion". The pointer is into a
// static table and nobody has to free it.
const OptionUnit* UnitOfField(const char* field) {
    for (const OptionUnit& entry : kOptionUnits)
        if (field && qstrcmp(entry.field, field) == 0)
            return &entry;
    return nullptr;
}

// The refusal of a number that has neither a prefix nor a unit of its option.
QString UnitRefusal(const char* option, const QString& typed, const OptionUnit& unit) {
    // All five texts go into one arg call, which replaces the markers in a single pass. With
    // chained calls, a typed text such as "%3" would itself be taken for a marker.
    return QStringLiteral("--%1: \u00AB%2\u00BB non ha un prefisso (%3) o un'unit\u00E0 di "
                          "questa opzione (%4): ad es. %5")
        .arg(QLatin1String(option), typed, QString::fromUtf8(unit.prefixes),
             QString::fromUtf8(unit.name), QString::fromUtf8(unit.examples));
}

} // namespace

// The order matters beyond the help: the progetto subcommand picks --avo and --fc from here by
// index, 4 and 5. Insert a row before them and it would offer the wrong options.
const std::vector<OptionRow> kCircuitOptions = {
    {"c1", "nF", "capacit\u00E0 C1", "C1"},
    {"c2", "nF", "capacit\u00E0 C2", "C2"},
    {"r1", "kohm", "resistenza R1", "R1"},
    {"r2", "kohm", "resistenza R2", "R2"},
    {"avo", "A", "guadagno a catena aperta dell'A.O.", "Avo"},
    {"fc", "MHz", "frequenza di crossover dell'A.O.", "fc"},
};

// The first three rows have neither a field nor a unit, so their texts reach readGrid as typed.
// Invocation::fields recognises a subcommand with a plot range by the row named "decadi"; renaming
// it would silently switch the range handling off.
const std::vector<OptionRow> kGridOptions = {
    {"decadi", "K",
     "grafico da 1 Hz su K decadi, da 1 a 6 (come i pulsanti da 1Hz-10 Hz a "
     "1Hz-1MHz)"},
    {"da", "I", "frequenza inferiore del grafico 10^I Hz, I da 0 (1 Hz) a 6 (1 MHz)"},
    {"a", "J", "frequenza superiore del grafico 10^J Hz, J da 1 (10 Hz) a 6 (1 MHz)"},
    {"n", "N", "numero di campioni N", "N"},
};

// No field and no unit: the value is a path, and it must not pass through the prefix conversion.
const OptionRow kProjectOption = {
    "progetto", "FILE.skf",
    "prende i valori dal file di progetto; le opzioni date accanto hanno la precedenza"};
// The empty value name is what makes this a flag, both for QCommandLineOption and for the checks
// in parse and helpText.
const OptionRow kJsonOption = {"json", "",
                               "scrive i risultati come oggetto JSON (numeri in unit\u00E0 SI)"};
const OptionRow kOutOption = {
    "out", "FILE",
    "scrive nel file invece che sullo standard output (- \u00E8 lo standard output)"};

// The options are added after construction and before parse; the constructor only stores the texts
// of the help and sets up the parser.
Invocation::Invocation(QString name, QString synopsis, QString summary, QString epilogue)
    : m_name(std::move(name))
    , m_synopsis(std::move(synopsis))
    , m_summary(std::move(summary))
    , m_epilogue(std::move(epilogue)) {
    // "-help" is one option, not the letters h, e, l, p.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The help option goes to the parser alone and not to m_options, which is why helpText writes
    // its line separately.
    m_parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                          QStringLiteral("mostra questo aiuto ed esce")));
}

void Invocation::addOptions(const std::vector<OptionRow>& options) {
    for (const OptionRow& option : options)
        addOption(option);
}

// Each row is kept twice: in m_options for the help, the units and the fields, and in the parser
// for recognising it. Adding to one only would give an option that is accepted but ignored, or
// listed but refused. The row is copied but its char pointers are not, so they must outlive the
// Invocation, as string literals do.
void Invocation::addOption(const OptionRow& option) {
    m_options.push_back(option);
    m_parser.addOption(QCommandLineOption(QString::fromLatin1(option.name),
                                          QString::fromUtf8(option.description),
                                          QString::fromLatin1(option.valueName)));
}

// The order decides which answer wins: errors of the parser first, then --help, then stray
// arguments, then the numbers with units. So --help still works beside a stray argument or a bad
// number, but not beside an unknown option.
std::optional<int> Invocation::parse(const QStringList& arguments) {
    if (!m_parser.parse(arguments)) {
        // The parser's own error text is not used for the common cases; the code finds out again
        // what went wrong so that it can answer in Italian.
        if (const QStringList unknown = m_parser.unknownOptionNames(); !unknown.isEmpty()) {
            const QString dashes =
                unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
            return usageError(
                QStringLiteral("opzione sconosciuta: %1%2").arg(dashes, unknown.first()));
        }
        // An option with a value at the end of the line, or a flag given a value.
        for (const OptionRow& row : m_options) {
            // Both spellings are tested because single-dash words are parsed as long options:
            // -json=1 is the same mistake as --json=1.
            const QString plain = QStringLiteral("--%1").arg(QLatin1String(row.name));
            const QString single = QStringLiteral("-%1").arg(QLatin1String(row.name));
            // An option followed by another word takes that word as its value, so a value can be
            // missing only when the option is the last argument.
            const bool wantsValue = row.valueName[0] != '\0';
            if (wantsValue && (arguments.last() == plain || arguments.last() == single))
                return usageError(QStringLiteral("manca il valore dell'opzione %1").arg(plain));
            if (!wantsValue) {
                for (const QString& argument : arguments)
                    if (argument.startsWith(plain + QLatin1Char('=')) ||
                        argument.startsWith(single + QLatin1Char('=')))
                        return usageError(
                            QStringLiteral("l'opzione %1 non vuole un valore").arg(plain));
            }
        }
        return usageError(
            QStringLiteral("riga di comando non valida (%1)").arg(m_parser.errorText()));
    }
    if (m_parser.isSet(QStringLiteral("help"))) {
        PrintOut(helpText().toUtf8());
        return kDone;
    }
    if (const QStringList extra = m_parser.positionalArguments(); !extra.isEmpty())
        return usageError(QStringLiteral("argomento inatteso: %1").arg(extra.first()));
    // readUnits has already printed the refusal. After this step value and values give converted
    // texts.
    if (!readUnits())
        return kUsage;
    // Nothing ends the command here, so the caller goes on.
    return std::nullopt;
}

// Only rows with a unit and no field are converted here. Rows with a field wait for fields(),
// which converts them while it fills the project; doing both would apply the unit twice.
bool Invocation::readUnits() {
    for (const OptionRow& row : m_options) {
        const OptionUnit* unit = row.field ? nullptr : UnitOfField(row.unit);
        if (!unit || !isSet(row.name))
            continue;
        QStringList texts;
        // An option may be repeated, so each of its values is converted, in the order given. The
        // first one that fails ends the whole reading.
        for (const QString& typed : m_parser.values(QString::fromLatin1(row.name))) {
            const std::optional<std::string> text = PrefixedFieldText(Utf8(typed), *unit->unit);
            if (!text) {
                m_status = usageError(UnitRefusal(row.name, typed, *unit));
                return false;
            }
            texts << QString::fromStdString(*text);
        }
        // Stored only when all the values were converted, so an entry here is complete. value and
        // values look here before they ask the parser.
        m_unitTexts[row.name] = texts;
    }
    return true;
}

// An option that this subcommand never added simply answers false, so shared code such as fields
// and WriteResult can ask about --progetto or --out without knowing which options exist.
bool Invocation::isSet(const char* name) const {
    return m_parser.isSet(QString::fromLatin1(name));
}

// When an option is repeated the last value wins, for converted texts as for those of the parser.
// An option not given yields an empty string, so call isSet first where the difference matters.
QString Invocation::value(const char* name) const {
    if (const auto converted = m_unitTexts.find(name); converted != m_unitTexts.end())
        return converted->second.isEmpty() ? QString() : converted->second.last();
    return m_parser.value(QString::fromLatin1(name));
}

QStringList Invocation::values(const char* name) const {
    if (const auto converted = m_unitTexts.find(name); converted != m_unitTexts.end())
        return converted->second;
    return m_parser.values(QString::fromLatin1(name));
}

// Three layers, each over the one before: start texts, project file, options. It needs a
// successful parse first, because it asks the parser what was given.
std::optional<Project> Invocation::fields() {
    Project project = StartFields();
    if (isSet("progetto")) {
        const QString path = value("progetto");
        QString reason;
        std::optional<Project> opened = ReadProjectFile(path, &reason);
        if (!opened) {
            message(ReadFailureMessage(path, reason));
            m_status = kRefused;
            return std::nullopt;
        }
        // The file replaces the whole project, plot choice included, so no start text shows
        // through where the file has none.
        project = *opened;
    }
    for (const OptionRow& row : m_options) {
        if (!row.field || !isSet(row.name))
            continue;
        const QString typed = value(row.name);
        const OptionUnit* unit = UnitOfField(row.field);
        // Converts to the unit of the field: by the rules in the help, --r1 4.7M fills R1 with
        // 4700 and --fc 800k fills fc with 0.8. A field without a unit entry takes the text as
        // typed and cannot fail, so unit is not null where the refusal below dereferences it.
        const std::optional<std::string> text =
            unit ? PrefixedFieldText(Utf8(typed), *unit->unit) : Utf8(typed);
        if (!text) {
            m_status = usageError(UnitRefusal(row.name, typed, *unit));
            return std::nullopt;
        }
        project.field(row.field) = QString::fromStdString(*text);
    }
    // Asks whether the subcommand offers the range options, not whether they were given. A
    // subcommand without them leaves the plot choice as it came.
    const bool hasGrid = std::any_of(m_options.begin(), m_options.end(), [](const OptionRow& row) {
        return qstrcmp(row.name, "decadi") == 0;
    });
    // readGrid has printed the error and set m_status to kUsage.
    if (hasGrid && !readGrid(project.plot))
        return std::nullopt;
    // Without a range from the options or the file, the six decades of the sweep.
    if (hasGrid && project.plot.kind == PlotChoice::Kind::None)
        project.plot = {PlotChoice::Kind::Fixed, 6, 0, 0};
    return project;
}

// Both halves leave their exit status in m_status, so after nullopt the caller returns status()
// whatever the cause was.
std::optional<Project> Invocation::read(const QStringList& arguments) {
    if (const std::optional<int> status = parse(arguments)) {
        m_status = *status;
        return std::nullopt;
    }
    return fields();
}

// Without any of the three options plot stays untouched, so a range from the project file
// survives. On a refusal plot may be half changed; that does no harm because fields then discards
// the project.
bool Invocation::readGrid(PlotChoice& plot) {
    const bool fixed = isSet("decadi");
    const bool from = isSet("da");
    const bool to = isSet("a");
    const auto refuse = [this](const QString& text) {
        m_status = usageError(text);
        return false;
    };
    if (fixed && (from || to))
        return refuse(QStringLiteral("--decadi non va con --da e --a"));
    if (fixed) {
        const std::optional<int> decades = WholeNumberOf(value("decadi"), 1, 6);
        if (!decades)
            return refuse(QStringLiteral("--decadi vuole un numero intero da 1 a 6"));
        // With --decadi neither end can be set at this point, so the next test returns true.
        plot = {PlotChoice::Kind::Fixed, *decades, 0, 0};
    }
    if (!from && !to)
        return true;
    // One end alone replaces that end of the file's custom range.
    if (plot.kind != PlotChoice::Kind::Custom && !(from && to))
        return refuse(QStringLiteral("--da e --a vanno date insieme"));
    // With a custom range 1 to 4 from the file, --a 6 alone gives 1 to 6: only the ends that were
    // given are overwritten below. The ends are not compared with each other here.
    plot.kind = PlotChoice::Kind::Custom;
    plot.decades = 0;
    if (from) {
        const std::optional<int> low = WholeNumberOf(value("da"), 0, 6);
        if (!low)
            return refuse(QStringLiteral("--da vuole un numero intero da 0 a 6"));
        plot.from = *low;
    }
    if (to) {
        const std::optional<int> high = WholeNumberOf(value("a"), 1, 6);
        if (!high)
            return refuse(QStringLiteral("--a vuole un numero intero da 1 a 6"));
        plot.to = *high;
    }
    return true;
}

QString Invocation::helpText() const {
    QString text = QStringLiteral("Uso: %1 %2 %3\n%4\n\nOpzioni:\n")
                       .arg(kProgram, m_name, m_synopsis, m_summary);
    // Descriptions from column 24, wrapped at 80 columns.
    const auto line = [&text](const QString& left, const QString& description) {
        // The two leading spaces count as part of the 24 columns. A left part of 22 characters or
        // more would leave no gap before the description, which then starts on the next line;
        // "--progetto FILE.skf" takes 21 columns and stays on one line.
        constexpr qsizetype kIndent = 24;
        const QString indent(kIndent, QLatin1Char(' '));
        text += (QStringLiteral("  ") + left).leftJustified(kIndent);
        if (left.size() + 2 >= kIndent)
            text += QLatin1Char('\n') + indent;
        qsizetype column = kIndent;
        bool first = true;
        for (const QString& word : description.split(QLatin1Char(' '))) {
            // The 1 is the space before the word: at column 70 a word of 9 ends exactly at 80 and
            // stays, one of 10 wraps. The first word of a line is never wrapped, so a very long
            // word overruns instead of looping or leaving an empty line.
            if (!first && column + 1 + word.size() > 80) {
                text += QLatin1Char('\n') + indent;
                column = kIndent;
                first = true;
            }
            if (!first) {
                text += QLatin1Char(' ');
                ++column;
            }
            text += word;
            column += word.size();
            first = false;
        }
        text += QLatin1Char('\n');
    };
    line(QStringLiteral("-h, --help"), QStringLiteral("mostra questo aiuto ed esce"));
    for (const OptionRow& row : m_options) {
        QString left = QStringLiteral("--%1").arg(QLatin1String(row.name));
        if (row.valueName[0] != '\0')
            left += QStringLiteral(" %1").arg(QLatin1String(row.valueName));
        QString description = QString::fromUtf8(row.description);
        // A field's unit is named together with its examples; for an option that fills no field
        // only the examples are added.
        if (const OptionUnit* unit = UnitOfField(row.field))
            description +=
                QStringLiteral(" (%1; ad es. %2)")
                    .arg(QString::fromUtf8(unit->name), QString::fromUtf8(unit->examples));
        else if (const OptionUnit* own = UnitOfField(row.unit))
            description += QStringLiteral(" (ad es. %1)").arg(QString::fromUtf8(own->examples));
        line(left, description);
    }
    text += QLatin1Char('\n') + m_epilogue;
    text += QStringLiteral(
        "\nI valori si scrivono come nei campi della finestra, con il punto come separatore "
        "decimale\n(ad es. 22.5, 1E-5); ogni valore viene controllato come nella finestra.\n"
        "Un numero senza prefisso \u00E8 nell'unit\u00E0 del campo (nF, kohm, MHz, Hz); con un "
        "prefisso SI\n(p n u \u00B5 m k M G), anche seguito dall'unit\u00E0, diventa quel numero "
        "nell'unit\u00E0 del\ncampo: --c1 22n o 22nF \u00E8 --c1 22, --r1 4.7M \u00E8 --r1 4700, "
        "--fc 800k \u00E8 --fc 0.8.\nAttenzione: m \u00E8 milli, M \u00E8 mega.\n"
        "\nCodici di uscita:\n"
        "  0  fatto\n"
        "  1  un valore rifiutato (con il messaggio della finestra), un file non letto o non "
        "scritto\n"
        "  2  un errore nella riga di comando\n");
    return text;
}

// The multi-argument arg leaves a "%1" inside text alone, so paths and typed values can be printed
// as they are.
void Invocation::message(const QString& text) const {
    const QByteArray line = QStringLiteral("%1 %2: %3\n").arg(kProgram, m_name, text).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
}

// Being const, this does not touch m_status: the caller has to store or return the kUsage it gets.
int Invocation::usageError(const QString& text) const {
    message(text);
    const QByteArray hint =
        QStringLiteral("Per l'elenco delle opzioni: %1 %2 --help\n").arg(kProgram, m_name).toUtf8();
    std::fwrite(hint.constData(), 1, static_cast<std::size_t>(hint.size()), stderr);
    return kUsage;
}

// The function captures this, so it must not be called after the Invocation is gone.
ShowMessage Invocation::messageFunction() const {
    return [this](const std::string& text) { message(text); };
}

// Writes by length, so a zero byte inside does not cut the output. The flush hands everything over
// before the caller goes on.
void PrintOut(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

bool IsStandardOutput(const QString& path) {
    return path == QLatin1String("-");
}

// isSet comes first because a missing --out has an empty path, which is not "-" and would be
// passed on as a file name.
int WriteResult(const Invocation& invocation, const QByteArray& contents) {
    if (!invocation.isSet("out") || IsStandardOutput(invocation.value("out"))) {
        PrintOut(contents);
        return kDone;
    }
    return WriteOptionFile(invocation, "out", contents) ? kDone : kRefused;
}

// The option must have been given. "-" has no special meaning here, so a caller that allows it
// tests IsStandardOutput first, as WriteResult does. An empty reason from WriteWholeFile means
// success.
bool WriteOptionFile(const Invocation& invocation, const char* option, const QByteArray& contents) {
    const QString path = invocation.value(option);
    if (const QString reason = WriteWholeFile(path, contents); !reason.isEmpty()) {
        invocation.message(WriteFailureMessage(path, reason));
        return false;
    }
    return true;
}

std::string WithUnits(std::string object,
                      std::initializer_list<std::pair<const char*, const char*>> units) {
    std::string list;
    for (const auto& [key, unit] : units)
        list += (list.empty() ? "" : ", ") + JsonText(key) + ": " + JsonText(unit);
    // The last brace closes the outer object, and whatever follows it, such as a newline, stays
    // behind it: {"C1": 1} and a newline becomes {"C1": 1, "unita": {"C1": "F"}} and the newline.
    // The comma is always written, so the object must already hold a key. Text without a brace
    // comes back unchanged.
    const std::size_t end = object.rfind('}');
    if (end == std::string::npos)
        return object;
    return object.insert(end, ", \"unita\": {" + list + "}");
}

std::string JsonText(const std::string& text) {
    std::string json = "\"";
    for (const char c : text) {
        // char may be signed; without the cast the bytes of a UTF-8 letter would be negative, fall
        // below 0x20 and be escaped one by one. As it is they are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// A choice of kind None goes on as 0 decades, leaving the answer to SelectFixedRange. A custom
// range from 10^2 to 10^5 is passed as 3 and 6.
bool SelectRange(AnalysisState& state, const PlotChoice& choice, const ShowMessage& show) {
    if (choice.kind != PlotChoice::Kind::Custom)
        return SelectFixedRange(state, choice.kind == PlotChoice::Kind::Fixed ? choice.decades : 0,
                                show);
    // List items as decades: exponent e is decade e + 1.
    if (!SelectCustomRange(state, choice.from + 1, choice.to + 1, show))
        return false;
    // Done only after the custom range was accepted, since the count is derived from the decades
    // held in state.
    state.DecadeCount = static_cast<std::int16_t>(state.HighDecade - state.LowDecade);
    return true;
}

std::optional<PlotRecord> PlotInputs(AnalysisState& state, const Project& project,
                                     const ShowMessage& show) {
    // The range comes first and a refusal stops there, so the user gets one message and not two.
    // RecordOf then reads what both steps left in state.
    if (!SelectRange(state, project.plot, show) ||
        !ReadVerificationInputs(state, VerificationFieldsOf(project), false, show))
        return std::nullopt;
    return RecordOf(state);
}

// Filled by position, and all members take strings: a swapped pair would still compile, so keep
// the order of DesignFields.
DesignFields DesignFieldsOf(const Project& project) {
    return {Utf8(project.field("zeta")), Utf8(project.field("ft")), Utf8(project.field("R"))};
}

VerificationFields VerificationFieldsOf(const Project& project) {
    const auto text = [&project](const char* key) { return Utf8(project.field(key)); };
    // The order is that of the members of VerificationFields, with C2 after fc, not the order of
    // the options.
    return {text("C1"), text("R1"), text("R2"), text("Avo"),
            text("fc"), text("C2"), text("f"),  text("N")};
}

} // namespace cli
