// SPDX-License-Identifier: MIT
// skfilter tempo: the figures of the window "Risposta nel tempo", and its curves as CSV.
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "cli/amplifier_options.h"
#include "cli/cli_options.h"
#include "cli/subcommands.h"
#include "core/limits_report.h"
#include "core/opamp_limits.h"
#include "core/time_report.h"
#include "core/time_response.h"
#include "core/transfer_function.h"
#include "core/window_commands.h"

namespace cli {

namespace {

// Computes the circuit's figures in time and frequency and prints them as text or JSON, with two
// optional CSV files. RunTime checks the step height and the circuit fields, derives the figures,
// writes the files asked for and prints last. TimeOutput adds the amplifier's limits when
// AsksForLimits finds that the line wants them. This table gives the units that go into the JSON
// output, so its keys have to match those of the figures.
const std::initializer_list<std::pair<const char*, const char*>> kTimeUnits = {
    {"f0", "Hz"},
    {"zeta", "1"},
    {"q", "1"},
    {"guadagno_dc", "V/V"},
    {"ft", "Hz"},
    {"picco_f", "Hz"},
    {"picco_db", "dB"},
    {"sovraelongazione", "%"},
    {"t_picco", "s"},
    {"t_salita", "s"},
    {"t_assestamento_2", "s"},
    {"t_assestamento_1", "s"},
    {"ritardo_dc", "s"},
    {"fc_minima", "Hz"}};

// The keys of the JSON object, {"f0", "zeta", ...}, in lines of at most 80 characters.
QString JsonKeys() {
    QString keys = QStringLiteral("{");
    // The brace follows 12 characters of help text on the same line, so the line is taken to begin
    // 12 places before keys does.
    qsizetype lineStart = -12; // after "Con --json: "
    for (const TimeFigureRow& row : TimeFigureRows()) {
        const QString key = QStringLiteral("\"%1\"").arg(QLatin1String(row.key));
        // More than the opening brace means that a key is already there, so the comma goes before
        // each key but the first.
        if (keys.size() > 1) {
            keys += QLatin1Char(',');
            // The 2 leaves room for the blank before the key and the comma after it. With {"f0",
            // in place (6 characters), the next key "zeta" has 6 with its quotes: 6 + 12 + 6 + 2 =
            // 26, so it stays on the line.
            if (keys.size() - lineStart + key.size() + 2 > 80) {
                keys += QLatin1Char('\n');
                // Taken after the line break has been added, so the new line is counted from its
                // first character.
                lineStart = keys.size();
            } else {
                keys += QLatin1Char(' ');
            }
        }
        keys += key;
    }
    return keys + QLatin1Char('}');
}

// Whether the line asks for the amplifier's limits: a step height or an amplifier option.
bool AsksForLimits(const Invocation& invocation) {
    // What counts is that an option is given, not its value: --gradino 1 equals the default and
    // still brings in the limits.
    for (const OptionRow& row : kAmplifierOptions)
        if (invocation.isSet(row.name))
            return true;
    return invocation.isSet("gradino");
}

// The step's height of --gradino (default 1 V); nullopt after the usage error.
std::optional<double> StepHeight(const Invocation& invocation, int* status) {
    // The default needs no parsing, and status is left alone.
    if (!invocation.isSet("gradino"))
        return kDefaultStepHeight;
    bool ok = false;
    const double height = invocation.value("gradino").toDouble(&ok);
    if (!ok || !std::isfinite(height) || height == 0) {
        *status = invocation.usageError(
            QStringLiteral("--gradino vuole un'altezza in V diversa da zero"));
        return std::nullopt;
    }
    return height;
}

// Like the noise command's help, this repeats the JSON keys by hand: they have to be kept in step
// with StepLimitsJson.
QString LimitsHelp() {
    return QStringLiteral(
        "\nCon --gradino o con un'opzione dell'A.O.: i limiti dell'A.O. per un gradino di quella\n"
        "altezza (di norma 1 V) e per una sinusoide della stessa ampiezza, una riga per limite\n"
        "con \"entro i limiti\" o l'avviso del limite superato; in JSON la chiave \"limiti\":\n"
        "{\"gradino\", \"pendenza_max\", \"uscita_max\", \"corrente_iniziale\", "
        "\"entro_slew\",\n\"entro_escursione\", \"entro_corrente\", \"errore_dc\"} in V, "
        "V/s, V, A, vero/falso (null\ndove il limite non \u00E8 dato) e V.\n");
}

// The figures, and with limits the amplifier's limits after them, as text or JSON.
std::string TimeOutput(const Invocation& invocation, const Circuit& circuit,
                       const TimeFigures& figures, const std::optional<OpAmpModel>& limitsOf,
                       double height) {
    const bool json = invocation.isSet("json");
    std::string out = json ? TimeFiguresJson(figures) : TimeFiguresText(figures);
    // Without limits the figures are the whole output. Only the JSON form gets the units added by
    // WithUnits.
    if (!limitsOf)
        return json ? WithUnits(out, kTimeUnits) : out;
    // The step keeps its sign here, while the sine below takes the absolute value: --gradino -2
    // means a step of -2 V and a sine of amplitude 2 V.
    const StepLimits limits = StepLimitsOf(circuit, *limitsOf, height);
    if (json) {
        // Reopens the finished object to add a key: {"f0": 1} and its newline lose their last two
        // characters, then the "limiti" key and a new ending follow. This relies on
        // TimeFiguresJson ending in exactly a brace and a newline; any other ending would give
        // broken JSON.
        out.resize(out.size() - 2); // "}\n"
        return WithUnits(out + ", \"limiti\": " + StepLimitsJson(limits) + "}\n", kTimeUnits);
    }
    const double amplitude = std::fabs(height);
    return out + "\n" +
           StepLimitsText(limits, *limitsOf, amplitude,
                          LargestSineFrequencyHz(circuit, *limitsOf, amplitude));
}

} // namespace

namespace {

// Reads the line, then the step height, then the circuit fields, and computes only when all three
// are accepted. The CSV files come before the printed figures, so a file that can't be written
// ends the run with nothing printed by TimeOutput.
int RunTime(int argc, char* argv[], WindowsLoader) {
    Invocation invocation(
        QStringLiteral("tempo"),
        QStringLiteral("--c1 C1 --c2 C2 --r1 R1 --r2 R2 [--avo A] [--fc FC] [--n N]\n"
                       "                      [--progetto FILE.skf] [--json] [--csv FILE]"
                       " [--csv-ritardo FILE]"),
        QStringLiteral("Le grandezze del circuito nel tempo, come la finestra \"Risposta nel "
                       "tempo\": f0, \u03B6, Q,\nil guadagno a 0 Hz, la ft reale, il picco, "
                       "la risposta al gradino, il ritardo di gruppo\ne la fc minima "
                       "dell'operazionale."),
        QStringLiteral(
            "I campi sono controllati come li controlla \"Calcola modulo e fase di Vo/Vi\".\n"
            "\nUscita: una riga per grandezza, come la elenca la finestra, con l'unit\u00E0;\n"
            "\"n.d.\" dove non ha valore.\nCon --json: ") +
            JsonKeys() +
            QStringLiteral(
                " in Hz, secondi, dB e\nper cento; null dove non ha valore; \"unita\" d\u00E0 "
                "l'unit\u00E0 di ogni chiave.\n"
                "--csv scrive la risposta al gradino, --csv-ritardo il ritardo di "
                "gruppo da 1 Hz a 1 MHz\nin N passi.\n") +
            LimitsHelp() + AmplifierHelp());
    invocation.addOptions(kCircuitOptions);
    invocation.addOptions(kAmplifierOptions);
    invocation.addOption({"gradino", "V",
                          "altezza del gradino in V per i limiti dell'A.O. (di "
                          "norma 1)",
                          nullptr, "V"});
    invocation.addOption({"n", "N", "numero di campioni N del ritardo di gruppo", "N"});
    invocation.addOption(kProjectOption);
    invocation.addOption(kJsonOption);
    invocation.addOption({"csv", "FILE", "scrive la risposta al gradino in CSV"});
    invocation.addOption({"csv-ritardo", "FILE", "scrive il ritardo di gruppo in CSV"});
    CircuitInput input = ReadCircuitInput(invocation, SubcommandArguments(argc, argv));
    if (!input.model)
        return input.status;
    int status = kDone;
    // The height is checked even though it is used only for the limits, so a bad --gradino is
    // refused before any computation.
    const std::optional<double> height = StepHeight(invocation, &status);
    if (!height)
        return status;

    AnalysisState state;
    if (!ReadVerificationInputs(state, VerificationFieldsOf(input.fields), false,
                                invocation.messageFunction()))
        return kRefused;
    const Circuit circuit = CircuitOf(state);
    const TimeFigures figures = TimeFiguresOf(circuit);
    // The span is derived from the figures, and the same span goes into the sample count, so the
    // number of points suits the time that is covered.
    if (invocation.isSet("csv") &&
        !WriteOptionFile(invocation, "csv",
                         QByteArray::fromStdString(StepCsv(
                             StepSamples(circuit, StepSpanSeconds(figures),
                                         StepSampleCount(circuit, StepSpanSeconds(figures)))))))
        return kRefused;
    if (invocation.isSet("csv-ritardo")) {
        std::vector<double> frequencies;
        // N steps give N + 1 frequencies, evenly spaced in the logarithm from 1 Hz to 1 MHz: with
        // N 6 they are 1, 10, 100 and so on up to 1000000. The factor 6.0 makes the division one
        // of doubles. Testing SampleCount >= 1 in the loop keeps out a division by zero: with N 0
        // the list stays empty.
        for (std::int32_t i = 0; state.SampleCount >= 1 && i <= state.SampleCount; ++i)
            frequencies.push_back(std::pow(10.0, 6.0 * i / state.SampleCount));
        if (!WriteOptionFile(
                invocation, "csv-ritardo",
                QByteArray::fromStdString(DelayCsv(DelaySamples(circuit, frequencies)))))
            return kRefused;
    }
    // Having a model is not enough, as input.model is set on every run that gets here; nullopt
    // tells TimeOutput to leave the limits out.
    const std::optional<OpAmpModel> limitsOf =
        AsksForLimits(invocation) ? input.model : std::nullopt;
    PrintOut(
        QByteArray::fromStdString(TimeOutput(invocation, circuit, figures, limitsOf, *height)));
    return kDone;
}

} // namespace

// Place 70 lists the row before rumore (80).
const Registration kRegistration(
    {70, "tempo",
     "scrive le grandezze nel tempo come \"Risposta al gradino e ritardo di gruppo\u2026\"",
     &RunTime});

} // namespace cli
