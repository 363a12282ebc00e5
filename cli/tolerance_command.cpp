// SPDX-License-Identifier: MIT
// skfilter tolleranza: the tolerance analysis of a circuit over a plot's grid.

#include <optional>
#include <string>
#include <variant>

#include "cli/amplifier_options.h"
#include "cli/cli_options.h"
#include "cli/long_run.h"
#include "cli/subcommands.h"
#include "core/circuit_figures.h"
#include "core/frequency_sweep.h"
#include "core/tolerance.h"
#include "core/tolerance_report.h"
#include "core/tolerance_settings.h"
#include "plot/plot_data.h"
#include "plot/tolerance_plot.h"

namespace cli {

namespace {

// An option that fills a text of the settings.
struct SettingOption {
    // Held without its leading dashes: SettingsOf hands it as it stands to isSet and value, and
    // puts the "--" in front itself when it names the option in a refusal.
    const char* name;
    // Together with value this is the key that ties an option to a refusal: TextOf uses the pair
    // to find the text to fill, SettingsOf to find the option to blame. Two rows with the same
    // pair would share one text and both be named.
    ToleranceSettingField field;
    std::size_t value; // the toleranced value of a tolerance
};

// Only options whose text goes unchanged into the settings belong here; "distribuzione" is an
// enumeration and SettingsOf handles it apart. The numbers of the six tolerances index
// tolerancePercent, so they must keep the order of TolerancedValueName: "tol-c1" is 2 and fills
// tolerancePercent[2]. A new row also needs one in SettingOptionRows, or the command line never
// learns the option.
const SettingOption kSettingOptions[] = {
    {"tol-r1", ToleranceSettingField::Tolerance, 0},
    {"tol-r2", ToleranceSettingField::Tolerance, 1},
    {"tol-c1", ToleranceSettingField::Tolerance, 2},
    {"tol-c2", ToleranceSettingField::Tolerance, 3},
    {"tol-avo", ToleranceSettingField::Tolerance, 4},
    {"tol-fc", ToleranceSettingField::Tolerance, 5},
    {"prove", ToleranceSettingField::Runs, 0},
    {"seme", ToleranceSettingField::Seed, 0},
    {"ft-obiettivo", ToleranceSettingField::TargetFt, 0},
    {"ft-tol", ToleranceSettingField::FtTolerance, 0},
    {"zeta-obiettivo", ToleranceSettingField::TargetDamping, 0},
    {"zeta-tol", ToleranceSettingField::DampingTolerance, 0},
};

// Returns a reference into texts, so that assigning to the result changes the caller's settings.
// Only a tolerance looks at option.value; the other fields have a single text each.
std::string& TextOf(ToleranceSettingTexts& texts, const SettingOption& option) {
    switch (option.field) {
    case ToleranceSettingField::Tolerance:
        return texts.tolerancePercent[option.value];
    case ToleranceSettingField::Runs:
        return texts.runs;
    case ToleranceSettingField::Seed:
        return texts.seed;
    case ToleranceSettingField::TargetFt:
        return texts.targetFtHz;
    case ToleranceSettingField::FtTolerance:
        return texts.ftTolerancePercent;
    case ToleranceSettingField::TargetDamping:
        return texts.targetDamping;
    case ToleranceSettingField::DampingTolerance:
        // Leaves the switch for the return below it, which gives the function a value on every
        // path without a default label, so a compiler that checks switches over enumerations can
        // still point out a field added later.
        break;
    }
    return texts.dampingTolerancePercent;
}

// The help's descriptions of the settings' options, each default from the one place the
// window's fields take theirs from: the six tolerances, the runs, the seed and the two yield
// tolerances.
std::vector<std::string> SettingDescriptions() {
    // The order of the pushes is a contract with SettingOptionRows, which picks the texts by
    // position: 0 to 5 are the tolerances, 6 the runs, 7 the seed, 8 the ft tolerance and 9 the
    // damping tolerance. The two targets have no entry, since their default is the circuit's
    // nominal figure and not a fixed text. A text inserted in the middle would shift every
    // description after it.
    const ToleranceSettingTexts defaults = DefaultToleranceTexts();
    std::vector<std::string> descriptions;
    for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
        descriptions.push_back(std::string("tolleranza di ") + TolerancedValueName(value) +
                               " [%], da 0 a " + ShortestNumber(kMaxTolerancePercent) +
                               " (predefinita " + defaults.tolerancePercent[value] + ")");
    }
    descriptions.push_back("numero di prove Monte Carlo, da " + std::to_string(kMinToleranceRuns) +
                           " a " + std::to_string(kMaxToleranceRuns) + " (predefinito " +
                           defaults.runs + "), con prove \u00D7 (N + 2) al pi\u00F9 " +
                           std::to_string(kMaxToleranceEvaluations));
    descriptions.push_back("seme del generatore (predefinito " + defaults.seed + ")");
    descriptions.push_back("scarto ammesso di ft per la resa, in per cento (predefinito " +
                           defaults.ftTolerancePercent + ")");
    descriptions.push_back("scarto ammesso dello smorzamento per la resa, in per cento "
                           "(predefinito " +
                           defaults.dampingTolerancePercent + ")");
    return descriptions;
}

// The settings' options in the order of the help. Built once, so that the rows' texts live as
// long as the program.
const std::vector<OptionRow>& SettingOptionRows() {
    // The rows keep bare c_str() pointers into these strings, so d has to be static, be built
    // before rows and never change afterwards; growing the vector could move the strings and leave
    // the pointers dangling.
    static const std::vector<std::string> d = SettingDescriptions();
    static const std::vector<OptionRow> rows = {
        {"tol-r1", "PERCENTO", d[0].c_str()},
        {"tol-r2", "PERCENTO", d[1].c_str()},
        {"tol-c1", "PERCENTO", d[2].c_str()},
        {"tol-c2", "PERCENTO", d[3].c_str()},
        {"tol-avo", "PERCENTO", d[4].c_str()},
        {"tol-fc", "PERCENTO", d[5].c_str()},
        {"distribuzione", "uniforme|gaussiana",
         "distribuzione dei valori: uniforme entro \u00B1tol o gaussiana con sigma = tol/3"},
        {"prove", "K", d[6].c_str(), nullptr, "conteggio"},
        {"seme", "S", d[7].c_str()},
        {"ft-obiettivo", "HZ", "ft obiettivo della resa in Hz (predefinita la ft nominale)",
         nullptr, "Hz"},
        {"ft-tol", "PERCENTO", d[8].c_str()},
        {"zeta-obiettivo", "ZETA", "smorzamento obiettivo della resa (predefinito quello nominale)",
         nullptr, "zeta"},
        {"zeta-tol", "PERCENTO", d[9].c_str()},
        {"csv-prove", "FILE", "scrive le prove in FILE, in CSV"},
    };
    return rows;
}

// The settings of the options given, the defaults for the others; or the exit status after the
// message (the window's, after the option's name).
std::variant<ToleranceSettings, int> SettingsOf(const Invocation& invocation) {
    // Starting from the defaults lets an option that is not given go through the same reading as
    // one that is, so there is one path for both. Being set is what counts: an option given with
    // an empty text still replaces its default.
    ToleranceSettingTexts texts = DefaultToleranceTexts();
    for (const SettingOption& option : kSettingOptions) {
        if (invocation.isSet(option.name))
            TextOf(texts, option) = invocation.value(option.name).toStdString();
    }
    // The name is compared exactly, capitals included. "uniforme" is accepted but assigns nothing,
    // so the distribution stays that of the defaults; any other name ends here as a usage error,
    // before the texts are read.
    if (invocation.isSet("distribuzione")) {
        const QString name = invocation.value("distribuzione");
        if (name == QLatin1String("gaussiana"))
            texts.distribution = ToleranceDistribution::Gaussian;
        else if (name != QLatin1String("uniforme"))
            return invocation.usageError(
                QStringLiteral("--distribuzione: uniforme o gaussiana, non \"%1\"").arg(name));
    }
    // All the texts are checked in one go, after every option has been copied in, and the outcome
    // holds either the settings or one refusal.
    const auto read = ReadToleranceSettings(texts);
    if (const auto* settings = std::get_if<ToleranceSettings>(&read))
        return *settings;
    const ToleranceRefusal& refusal = std::get<ToleranceRefusal>(read);
    // Looks the refusal up in the table to name the option behind it. Field alone is not enough,
    // because the six tolerances share it: a refused Tolerance with value 3 matches "tol-c2" and
    // not "tol-r1", and the message starts with "--tol-c2: ".
    for (const SettingOption& option : kSettingOptions) {
        if (option.field == refusal.field && option.value == refusal.value)
            invocation.message(QStringLiteral("--%1: %2")
                                   .arg(QLatin1String(option.name),
                                        QString::fromStdString(ToleranceRefusalMessage(refusal))));
    }
    return kRefused;
}

// The plot record of the options, refused as the window refuses it.
std::optional<PlotRecord> RecordOf(const Invocation& invocation, const Project& fields) {
    // A fresh state for this one reading: the record is returned by value, so nothing of the state
    // outlives the call.
    AnalysisState state;
    const std::optional<PlotRecord> record =
        PlotInputs(state, fields, invocation.messageFunction());
    if (!record)
        return std::nullopt;
    // Checked after PlotInputs, because a record that can be plotted may still lack the figures
    // whose spread the analysis measures. Each refusal prints its own message, so the caller only
    // has to return the status.
    if (!HasFigures(record->circuit)) {
        invocation.message(QStringLiteral("l'analisi di tolleranza richiede C1, C2, R1, R2, Avo "
                                          "e fc maggiori di zero"));
        return std::nullopt;
    }
    if (!HasSweepGrid(record->SampleCount)) {
        invocation.message(QStringLiteral("l'analisi di tolleranza richiede N da 1 a 1000000"));
        return std::nullopt;
    }
    return record;
}

// Whether the analysis is small enough to be served, after the message when it is not.
bool WithinLimit(const Invocation& invocation, const ToleranceSettings& settings,
                 const ToleranceGrid& grid) {
    // Counted from the grid's real size, which is N + 2, and in 64 bits, since the product can
    // pass the 32-bit range. With N = 1000000 and the limit of 2000000000, 1999 runs make
    // 1999003998 evaluations and are served, while 2000 make 2000004000 and are refused. A count
    // equal to the limit still passes.
    const std::int64_t evaluations = ToleranceEvaluations(settings.runs, grid.frequencies.size());
    if (evaluations <= kMaxToleranceEvaluations)
        return true;
    invocation.message(
        QStringLiteral("%1 prove per %2 frequenze (N + 2) fanno %3 valutazioni della risposta, "
                       "oltre il limite di %4: riduci --prove o --n")
            .arg(settings.runs)
            .arg(grid.frequencies.size())
            .arg(evaluations)
            .arg(kMaxToleranceEvaluations));
    return false;
}

// Writes the runs' CSV when asked and the report, each whole: Ctrl+C waits until they are.
// The units of the JSON's figures; sensitivities and the yield are pure numbers.
const std::initializer_list<std::pair<const char*, const char*>> kToleranceUnits = {
    {"f0", "Hz"},          {"zeta", "1"},        {"ft", "Hz"},
    {"modulo_max", "V/V"}, {"sensibilita", "1"}, {"resa", "1"}};

// The CSV goes first: when its file cannot be written the function returns before PrintOut, so a
// failed run leaves no report on standard output that a script could take for a success.
int WriteOutputs(const Invocation& invocation, const ToleranceResult& result) {
    const InterruptionHold hold;
    if (invocation.isSet("csv-prove") &&
        !WriteOptionFile(invocation, "csv-prove",
                         QByteArray::fromStdString(ToleranceRunsCsv(result))))
        return kRefused;
    // Only the JSON gets the units, added to the finished text by WithUnits; the table is printed
    // as it comes.
    PrintOut(QByteArray::fromStdString(invocation.isSet("json")
                                           ? WithUnits(ToleranceJson(result), kToleranceUnits)
                                           : ToleranceText(result)));
    return kDone;
}

// Written by hand, unlike the option descriptions: the limit of 2000000000 and the JSON's keys do
// not follow the code, so a change to kMaxToleranceEvaluations or ToleranceJson has to be repeated
// here.
const char* const kEpilogue =
    "\nUscita: le statistiche di f0, \u03B6, ft e del massimo di |Vo/Vi|, le sensibilit\u00E0\n"
    "e la resa in una tabella; con --json un oggetto con i numeri in unit\u00E0 SI (f0 e ft\n"
    "in Hz, zeta e modulo_max numeri puri, tolleranze in per cento, la resa da 0 a 1):\n"
    "  {\"prove\", \"seme\",\n"
    "   \"impostazioni\": {\"tolleranze\": {\"R1\", \"R2\", \"C1\", \"C2\", \"Avo\", \"fc\"},\n"
    "                    \"distribuzione\", \"prove\", \"seme\", \"ft_obiettivo\", \"ft_tol\",\n"
    "                    \"zeta_obiettivo\", \"zeta_tol\",\n"
    "                    \"griglia\": {\"da_hz\", \"a_hz\", \"campioni\"}},\n"
    "   \"figure\": {\"f0\"|\"zeta\"|\"ft\"|\"modulo_max\": {\"nominale\", \"min\", \"max\", "
    "\"media\", \"sigma\",\n"
    "              \"p0_135\", \"p99_865\", \"angoli_min\", \"angoli_max\"}},\n"
    "   \"sensibilita\": {\"f0\"|\"zeta\"|\"ft\": {\"R1\", \"R2\", \"C1\", \"C2\", \"Avo\", "
    "\"fc\"}},\n"
    "   \"resa\": {\"frazione\", \"ic95\": [da, a]}, \"unita\": {...}}\n"
    "Senza un campo di frequenze (n\u00E9 dalle opzioni n\u00E9 da --progetto) vale "
    "--decadi 6.\n"
    "\nOgni prova valuta la risposta alle N + 2 frequenze della griglia: una richiesta\n"
    "di pi\u00F9 di 2000000000 valutazioni (prove \u00D7 (N + 2)) \u00E8 rifiutata subito "
    "(stato 1).\nUn calcolo che dura pi\u00F9 di 2 s mostra l'avanzamento sullo standard "
    "error, se \u00E8\nun terminale; Ctrl+C lo interrompe subito con lo stato 130, senza "
    "scrivere nulla.\n";

} // namespace

namespace {

int RunTolerance(int argc, char* argv[], WindowsLoader) {
    // Comes before any reading or computing, so that Ctrl+C ends the command during the long
    // analysis; WriteOutputs then holds it back while it writes.
    EndOnInterruption();
    Invocation invocation(
        QStringLiteral("tolleranza"),
        QStringLiteral("CIRCUITO [--decadi K | --da I --a J] [--n N] [TOLLERANZE] [--json]\n"
                       "                         [--csv-prove FILE] [--progetto FILE.skf]"),
        QStringLiteral("Analisi di tolleranza, come la finestra \"Analisi di tolleranza\": "
                       "Monte Carlo,\ncaso peggiore sugli angoli, sensibilit\u00E0 e resa. "
                       "CIRCUITO sta per --c1 --c2 --r1\n--r2 --avo --fc."),
        QString::fromUtf8(kEpilogue));
    invocation.addOptions(kCircuitOptions);
    invocation.addOptions(kAmplifierOptions);
    invocation.addOptions(kGridOptions);
    invocation.addOptions(SettingOptionRows());
    invocation.addOption(kJsonOption);
    invocation.addOption(kProjectOption);
    // Every option has to be added before this call, which parses the arguments against them.
    // Without a model the status in input is the final one, and it need not mean failure: it is
    // passed on unchanged.
    CircuitInput input = ReadCircuitInput(invocation, SubcommandArguments(argc, argv));
    if (!input.model)
        return input.status;
    NoteTransferLeftOut(invocation, *input.model);
    const std::variant<ToleranceSettings, int> settings = SettingsOf(invocation);
    if (const int* status = std::get_if<int>(&settings))
        return *status;
    const std::optional<PlotRecord> record = RecordOf(invocation, input.fields);
    if (!record)
        return kRefused;
    // The grid is built once and shared by the limit check and the analysis, so the number of
    // evaluations refused or allowed is that of the very frequencies computed.
    const ToleranceGrid grid = ToleranceGridOf(*record);
    if (!WithinLimit(invocation, std::get<ToleranceSettings>(settings), grid))
        return kRefused;
    // Declared outside the block so that it outlives the progress display, which is destroyed at
    // the closing brace, before WriteOutputs prints anything.
    std::optional<ToleranceResult> result;
    {
        TerminalProgress progress(QStringLiteral("tolleranza"), QStringLiteral("prove"));
        result = AnalyseTolerance(record->circuit, std::get<ToleranceSettings>(settings), grid,
                                  [&progress](std::int64_t done, std::int64_t total) {
                                      // The callback's true asks the analysis to go on; this
                                      // command never cancels through it, as interruption takes
                                      // the other way, set up by EndOnInterruption.
                                      progress.update(done, total);
                                      return true;
                                  });
    }
    return result ? WriteOutputs(invocation, *result) : kRefused;
}

} // namespace

// Built during static initialisation, which is how the subcommand gets known without being called
// by name here. Being const at namespace scope it has internal linkage, so other commands can use
// the same name for theirs.
const Registration kRegistration({60, "tolleranza",
                                  "analisi di tolleranza come \"Analisi di tolleranza\u2026\"",
                                  &RunTolerance});

} // namespace cli
