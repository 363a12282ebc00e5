// SPDX-License-Identifier: MIT
// skfilter tolleranza: the tolerance analysis of a circuit over a plot's grid.

#include <charconv>
#include <optional>
#include <string>

#include "core/circuit_figures.h"
#include "core/frequency_sweep.h"
#include "core/tolerance.h"
#include "plot/plot_data.h"
#include "plot/tolerance_plot.h"
#include "ui/cli/cli_options.h"
#include "ui/cli/subcommands.h"
#include "ui/whole_file.h"

namespace cli {

namespace {

// Runs the tolerance analysis from the command line: reads the circuit, grid and tolerance
// options, checks them, analyses the circuit and prints a table or JSON. RunTolerance fills a
// ToleranceSettings option by option, returning at the first bad value, so no analysis starts on a
// partly valid line. AnalyseAndReport then builds the plot record from the project fields, checks
// circuit and grid, and writes the results. An option that is not given leaves its setting at the
// initial value, so the defaults quoted in these help rows must agree with ToleranceSettings.
const std::vector<OptionRow> kToleranceOptions = {
    {"tol-r1", "PERCENTO", "tolleranza di R1 in per cento (predefinita 1)"},
    {"tol-r2", "PERCENTO", "tolleranza di R2 in per cento (predefinita 1)"},
    {"tol-c1", "PERCENTO", "tolleranza di C1 in per cento (predefinita 5)"},
    {"tol-c2", "PERCENTO", "tolleranza di C2 in per cento (predefinita 5)"},
    {"tol-avo", "PERCENTO", "tolleranza di Avo in per cento (predefinita 0)"},
    {"tol-fc", "PERCENTO", "tolleranza di fc in per cento (predefinita 0)"},
    {"distribuzione", "uniforme|gaussiana",
     "distribuzione dei valori: uniforme entro \u00B1tol o gaussiana con sigma = tol/3"},
    {"prove", "K", "numero di prove Monte Carlo, da 1 a 1000000 (predefinito 1000)"},
    {"seme", "S", "seme del generatore (predefinito 1)"},
    {"ft-obiettivo", "HZ", "ft obiettivo della resa in Hz (predefinita la ft nominale)"},
    {"ft-tol", "PERCENTO", "scarto ammesso di ft per la resa, in per cento (predefinito 5)"},
    {"zeta-obiettivo", "ZETA", "smorzamento obiettivo della resa (predefinito quello nominale)"},
    {"zeta-tol", "PERCENTO",
     "scarto ammesso dello smorzamento per la resa, in per cento (predefinito 10)"},
    {"csv-prove", "FILE", "scrive le prove in FILE, in CSV"},
};

// The units of the JSON's figures; sensitivities and the yield are pure numbers.
const std::initializer_list<std::pair<const char*, const char*>> kToleranceUnits = {
    {"f0", "Hz"},          {"zeta", "1"},        {"ft", "Hz"},
    {"modulo_max", "V/V"}, {"sensibilita", "1"}, {"resa", "1"}};

// Reads the whole text as one finite number, or gives nothing. from_chars ignores the locale, so
// the decimal sign is a point: "0.5" is read, while "0,5" stops at the comma and is refused. A
// leading "+" is refused too.
std::optional<double> Number(const QString& text) {
    const std::string digits = text.trimmed().toStdString();
    double value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, error] = std::from_chars(digits.data(), end, value);
    // from_chars also accepts "inf" and "nan", which isfinite turns away; ptr short of end means
    // trailing characters, as in "5%".
    if (digits.empty() || error != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Reads digits only. The unsigned type makes from_chars refuse "-1", "1e3" stops at the "e", and a
// value beyond 64 bits gives an out-of-range error instead of wrapping.
std::optional<std::uint64_t> WholeNumber(const QString& text) {
    const std::string digits = text.trimmed().toStdString();
    std::uint64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// The help's paragraph under the synopsis.
QString ToleranceSummary() {
    return QStringLiteral("Analisi di tolleranza, come la finestra \"Analisi di tolleranza\": "
                          "Monte Carlo,\ncaso peggiore sugli angoli, sensibilit\u00E0 e resa. "
                          "CIRCUITO sta per --c1 --c2 --r1\n--r2 --avo --fc.");
}

// What follows the options in the help: the output and the JSON keys.
QString ToleranceEpilogue() {
    // These keys are written by hand, while ToleranceJson makes the real output; a key changed
    // there must be changed here and, if it has a unit, in kToleranceUnits.
    return QStringLiteral(
        "\nUscita: le statistiche di f0, zeta, ft e del massimo di |Vo/Vi|, le "
        "sensibilit\u00E0\ne la resa in una tabella; con --json un oggetto con i numeri in "
        "unit\u00E0 SI (f0 e ft\nin Hz, zeta e modulo_max numeri puri, la resa da 0 a 1):\n"
        "  {\"prove\", \"seme\",\n"
        "   \"figure\": {\"f0\"|\"zeta\"|\"ft\"|\"modulo_max\": {\"nominale\", \"min\", "
        "\"max\", \"media\", \"sigma\",\n"
        "              \"p0_135\", \"p99_865\", \"angoli_min\", \"angoli_max\"}},\n"
        "   \"sensibilita\": {\"f0\"|\"zeta\"|\"ft\": {\"R1\", \"R2\", \"C1\", \"C2\", "
        "\"Avo\", \"fc\"}},\n"
        "   \"resa\": {\"frazione\", \"ic95\": [da, a]}, \"unita\": {...}}\n"
        "Senza un campo di frequenze (n\u00E9 dalle opzioni n\u00E9 da --progetto) vale "
        "--decadi 6.\n");
}

// The analysis of the fields with the settings, and its report on standard output (and the
// runs in --csv-prove's file); the exit status.
int AnalyseAndReport(const Invocation& invocation, const Project& fields,
                     const ToleranceSettings& settings) {
    AnalysisState state;
    const std::optional<PlotRecord> record =
        PlotInputs(state, fields, invocation.messageFunction());
    if (!record)
        return kRefused;
    // Circuit and grid are checked before the analysis, so each refusal gets its own message.
    if (!HasFigures(record->circuit)) {
        invocation.message(QStringLiteral("l'analisi di tolleranza richiede C1, C2, R1, R2, Avo "
                                          "e fc maggiori di zero"));
        return kRefused;
    }
    if (!HasSweepGrid(record->SampleCount)) {
        invocation.message(QStringLiteral("l'analisi di tolleranza richiede N da 1 a 1000000"));
        return kRefused;
    }
    const std::optional<ToleranceResult> result =
        AnalyseTolerance(record->circuit, settings, ToleranceGridOf(*record));
    // Ends with the refused status and adds no message here.
    if (!result)
        return kRefused;
    // The file is written before anything is printed, so a failed write leaves standard output
    // empty and a script does not take the report for a success.
    if (invocation.isSet("csv-prove")) {
        const QString path = invocation.value("csv-prove");
        // An empty reason means that the file was written.
        const QString reason =
            WriteWholeFile(path, QByteArray::fromStdString(ToleranceRunsCsv(*result)));
        if (!reason.isEmpty()) {
            invocation.message(WriteFailureMessage(path, reason));
            return kRefused;
        }
    }
    PrintOut(QByteArray::fromStdString(invocation.isSet("json")
                                           ? WithUnits(ToleranceJson(*result), kToleranceUnits)
                                           : ToleranceText(*result)));
    return kDone;
}

} // namespace

// Parses the options, copies the given ones into the settings after a range check, and hands over
// to AnalyseAndReport. A refused value returns before any file is written.
int RunTolerance(int argc, char* argv[]) {
    Invocation invocation(
        QStringLiteral("tolleranza"),
        QStringLiteral("CIRCUITO [--decadi K | --da I --a J] [--n N] [TOLLERANZE] [--json]\n"
                       "                         [--csv-prove FILE] [--progetto FILE.skf]"),
        ToleranceSummary(), ToleranceEpilogue());
    invocation.addOptions(kCircuitOptions);
    invocation.addOptions(kGridOptions);
    invocation.addOptions(kToleranceOptions);
    invocation.addOption(kJsonOption);
    invocation.addOption(kProjectOption);
    // A status here means that the command is already over, and it becomes the exit status; an
    // empty optional means go on.
    if (const std::optional<int> status = invocation.parse(SubcommandArguments(argc, argv)))
        return *status;
    const std::optional<Project> fields = invocation.fields();
    if (!fields)
        return invocation.status();

    ToleranceSettings settings;
    // The order is that of the indices of tolerancePercent: the name at position 2, "tol-c1", sets
    // tolerancePercent[2]. Reordering one side alone would give a tolerance to the wrong
    // component.
    const char* const toleranceNames[kTolerancedValueCount] = {"tol-r1", "tol-r2",  "tol-c1",
                                                               "tol-c2", "tol-avo", "tol-fc"};
    for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
        if (!invocation.isSet(toleranceNames[value]))
            continue;
        const std::optional<double> tolerance = Number(invocation.value(toleranceNames[value]));
        // Both limits are allowed: 0 and 30 pass, 30.5 is refused. The value stays in per cent,
        // not as a fraction.
        if (!tolerance || *tolerance < 0 || *tolerance > 30) {
            invocation.message(QStringLiteral("--%1: scrivi un numero da 0 a 30 (per cento)")
                                   .arg(QLatin1String(toleranceNames[value])));
            return kRefused;
        }
        settings.tolerancePercent[value] = *tolerance;
    }
    if (invocation.isSet("distribuzione")) {
        const QString name = invocation.value("distribuzione");
        // "uniforme" is accepted but assigns nothing, so it keeps the distribution that
        // ToleranceSettings starts with.
        if (name == QLatin1String("gaussiana"))
            settings.distribution = ToleranceDistribution::Gaussian;
        else if (name != QLatin1String("uniforme"))
            return invocation.usageError(
                QStringLiteral("--distribuzione: uniforme o gaussiana, non \"%1\"").arg(name));
    }
    if (invocation.isSet("prove")) {
        const std::optional<std::uint64_t> runs = WholeNumber(invocation.value("prove"));
        // The limit is cast to unsigned so that both sides compare alike; a number too large for
        // the signed run count is refused before the cast below.
        if (!runs || *runs < 1 || *runs > static_cast<std::uint64_t>(kMaxToleranceRuns)) {
            invocation.message(QStringLiteral("--prove: scrivi un numero intero da 1 a 1000000"));
            return kRefused;
        }
        settings.runs = static_cast<std::int64_t>(*runs);
    }
    if (invocation.isSet("seme")) {
        const std::optional<std::uint64_t> seed = WholeNumber(invocation.value("seme"));
        if (!seed) {
            invocation.message(QStringLiteral("--seme: scrivi un numero intero da 0 a "
                                              "18446744073709551615"));
            return kRefused;
        }
        settings.seed = *seed;
    }
    // The four remaining numbers share one check; each row points at the setting it fills, so
    // settings must outlive the table.
    const struct {
        const char* name;
        double* target;
        // True where zero is refused: a target must be above 0, while an allowed deviation may be
        // 0.
        bool positive;
    } numbers[] = {{"ft-obiettivo", &settings.targetFtHz, true},
                   {"ft-tol", &settings.ftTolerancePercent, false},
                   {"zeta-obiettivo", &settings.targetDamping, true},
                   {"zeta-tol", &settings.dampingTolerancePercent, false}};
    for (const auto& option : numbers) {
        if (!invocation.isSet(option.name))
            continue;
        const std::optional<double> number = Number(invocation.value(option.name));
        // With "0", ft-obiettivo is refused and ft-tol passes; "-1" is refused for both.
        if (!number || (option.positive ? !(*number > 0) : *number < 0)) {
            invocation.message(QStringLiteral("--%1: scrivi un numero %2")
                                   .arg(QLatin1String(option.name),
                                        option.positive ? QStringLiteral("maggiore di 0")
                                                        : QStringLiteral("di 0 o pi\u00F9")));
            return kRefused;
        }
        *option.target = *number;
    }

    return AnalyseAndReport(invocation, *fields, settings);
}

} // namespace cli
