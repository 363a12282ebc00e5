// SPDX-License-Identifier: MIT
// skfilter rumore: the noise the stage adds at its output, by source, over a band.
#include <cmath>
#include <optional>
#include <vector>

#include "cli/amplifier_options.h"
#include "cli/cli_options.h"
#include "cli/subcommands.h"
#include "core/noise.h"
#include "core/noise_report.h"
#include "core/opamp_settings.h"
#include "core/window_commands.h"

namespace cli {

namespace {

// The frequencies of every --densita-a, in the order given; nullopt after the usage error.
std::optional<std::vector<double>> DensityFrequencies(const Invocation& invocation,
                                                      const QStringList& texts, int* status) {
    std::vector<double> frequencies;
    // The first bad text ends the reading, so one usage error is reported even when several values
    // are wrong.
    for (const QString& text : texts) {
        bool ok = false;
        const double f = text.toDouble(&ok);
        if (!ok || !(f > 0) || !std::isfinite(f)) {
            *status = invocation.usageError(
                QStringLiteral("--densita-a vuole una frequenza in Hz maggiore di 0: %1")
                    .arg(text));
            return std::nullopt;
        }
        frequencies.push_back(f);
    }
    // Without --densita-a this is an empty list, which is still a value: the caller goes on with
    // no densities, and only nullopt means failure.
    return frequencies;
}

// The JSON keys are spelled out by hand here, so a change in what NoiseJson writes has to be
// repeated in this text.
QString NoiseEpilogue() {
    return QStringLiteral(
               "I campi sono controllati come li controlla \"Calcola modulo e fase di Vo/Vi\".\n"
               "La banda va di norma da 1 Hz a 10 volte la ft reale del circuito; --da-hz 0\n"
               "integra da 0 Hz. Sopra la banda del filtro il rumore proprio dell'A.O. non \u00E8\n"
               "filtrato: la banda conta.\n"
               "\nUscita: la temperatura, la banda, il rumore rms all'uscita di R1, R2, en, in e\n"
               "il totale (con la quota della potenza di ciascuno), il rumore riferito\n"
               "all'ingresso e, per ogni --densita-a, le densit\u00E0 all'uscita.\n"
               "Con --json: {\"temperatura\", \"da\", \"a\", \"rms\": {\"R1\", \"R2\", \"en\", "
               "\"in\",\n\"totale\"}, \"rms_ingresso\", \"densita\": [{\"f\", \"R1\", \"R2\", "
               "\"en\", \"in\", \"totale\"},\n...]} in V, V/\u221AHz, Hz e \u00B0C.\n"
               "--csv scrive le densit\u00E0 alle frequenze di --densita-a.\n\n") +
           AmplifierHelp();
}

// Goes from texts to numbers in stages: the line is parsed, the density frequencies are read, the
// circuit fields are checked, and then the band and temperature. Each stage that can fail returns
// its own status, and the report is printed last, so a refused run prints no report.
int RunNoise(int argc, char* argv[], WindowsLoader) {
    Invocation invocation(
        QStringLiteral("rumore"),
        QStringLiteral("CIRCUITO [--da-hz F --a-hz F] [--temperatura C] [--densita-a HZ]...\n"
                       "                      [--progetto FILE.skf] [--json] [--csv FILE]"),
        QStringLiteral("Il rumore del circuito all'uscita: il rumore termico di R1 e R2 e il "
                       "rumore di\ntensione en e di corrente in dell'A.O., integrati sulla "
                       "banda. CIRCUITO sta per\n--c1 --c2 --r1 --r2 --avo --fc e le grandezze "
                       "dell'A.O."),
        NoiseEpilogue());
    invocation.addOptions(kCircuitOptions);
    invocation.addOptions(kAmplifierOptions);
    invocation.addOptions({
        {"da-hz", "F", "inizio della banda in Hz (di norma 1)", nullptr, "Hz"},
        {"a-hz", "F", "fine della banda in Hz (di norma 10 ft)", nullptr, "Hz"},
        {"temperatura", "C", "temperatura in \u00B0C (di norma 25)"},
        {"densita-a", "HZ",
         "scrive le densit\u00E0 a questa frequenza in Hz (anche pi\u00F9 volte)", nullptr, "Hz"},
        {"csv", "FILE", "scrive le densit\u00E0 di --densita-a in CSV"},
    });
    invocation.addOption(kProjectOption);
    invocation.addOption(kJsonOption);
    CircuitInput input = ReadCircuitInput(invocation, SubcommandArguments(argc, argv));
    if (!input.model)
        return input.status;
    // DensityFrequencies overwrites this only when it returns nullopt, so the early return below
    // carries the usage error's status and not kDone.
    int status = kDone;
    const std::optional<std::vector<double>> frequencies =
        DensityFrequencies(invocation, invocation.values("densita-a"), &status);
    if (!frequencies)
        return status;

    AnalysisState state;
    // The circuit is taken from state only after this has succeeded; a failed check sends its text
    // through the message function and ends the run.
    if (!ReadVerificationInputs(state, VerificationFieldsOf(input.fields), false,
                                invocation.messageFunction()))
        return kRefused;
    const Circuit circuit = CircuitOf(state);
    // The defaults depend on the circuit, so they are made after it has been checked. The
    // temperature text is kept unless --temperatura replaces it, while the two band texts are
    // emptied, so that ReadNoiseSettings sees just what the line gives: with --da-hz 0 alone,
    // fromHz is "0" and toHz is still empty.
    NoiseSettingTexts texts = DefaultNoiseTexts(circuit);
    texts.fromHz.clear();
    texts.toHz.clear();
    if (invocation.isSet("temperatura"))
        texts.temperatureC = invocation.value("temperatura").toStdString();
    if (invocation.isSet("da-hz"))
        texts.fromHz = invocation.value("da-hz").toStdString();
    if (invocation.isSet("a-hz"))
        texts.toHz = invocation.value("a-hz").toStdString();
    const auto settings = ReadNoiseSettings(texts, circuit);
    // The result holds either the settings or the reason they were refused, so the refusal is
    // looked for before the settings are taken out.
    if (const auto* refusal = std::get_if<NoiseRefusal>(&settings)) {
        invocation.message(NoiseRefusalMessage(*refusal));
        return kRefused;
    }
    // A reference into settings, not a copy: settings has to stay alive and unchanged while band
    // is used.
    const NoiseSettings& band = std::get<NoiseSettings>(settings);
    const NoiseResult result = AnalyseNoise(circuit, *input.model, band);
    // The densities take the temperature that the integrated noise was computed with, so both
    // parts of the report describe the same conditions. The frequencies need not lie inside the
    // band.
    const std::vector<NoiseDensitySample> densities =
        NoiseDensities(circuit, *input.model, *frequencies, band.TemperatureC);
    // The CSV goes first: if it can't be written, the run ends with kRefused and without a report.
    // The test of isSet must stay on the left, as it keeps WriteOptionFile from being called
    // without a file name.
    if (invocation.isSet("csv") &&
        !WriteOptionFile(invocation, "csv", QByteArray::fromStdString(NoiseDensityCsv(densities))))
        return kRefused;
    // --json changes only the form of the report; it can be combined with --csv, which takes the
    // same densities.
    PrintOut(QByteArray::fromStdString(invocation.isSet("json") ? NoiseJson(result, densities)
                                                                : NoiseText(result, densities)));
    return kDone;
}

} // namespace

// Place 80 lists the row after tempo (70).
const Registration kRegistration({80, "rumore",
                                  "scrive il rumore all'uscita per sorgente e in totale",
                                  &RunNoise});

} // namespace cli
