// SPDX-License-Identifier: MIT
// skfilter verifica: the results of "Calcola modulo e fase di Vo/Vi".
#include <optional>

#include "cli/amplifier_options.h"
#include "cli/cli_options.h"
#include "cli/subcommands.h"
#include "core/sweep_cache.h"
#include "core/time_response.h"
#include "core/window_commands.h"

namespace cli {

namespace {

// Takes the windows' loader only because each row has this signature; it stays unnamed and unused,
// so the command runs without loading the windows library.
int RunVerification(int argc, char* argv[], WindowsLoader) {
    Invocation invocation(
        QStringLiteral("verifica"),
        QStringLiteral("--c1 C1 --c2 C2 --r1 R1 --r2 R2 [--avo A] [--fc FC] [--f F] [--n N]\n"
                       "                         [--progetto FILE.skf] [--json]"),
        QStringLiteral("Calcola |Vo/Vi| e la fase di Vo/Vi alla frequenza f e |Vo/Vi| max "
                       "della scansione\nda 1 Hz a 1 MHz in N passi, come il pulsante "
                       "\"Calcola modulo e fase di Vo/Vi\"."),
        QStringLiteral(
            "Senza un'opzione vale il testo con cui la finestra si apre (Avo 200000, fc 3, f "
            "1000,\nN 1000; C1, C2, R1 e R2 vuoti).\n"
            "\nUscita: |Vo/Vi|, la fase in gradi e |Vo/Vi| max, come li mostra la finestra.\n"
            "Con --json: {\"modulo\": ..., \"fase\": gradi, \"fase_reale\": gradi, "
            "\"modulo_max\": ...,\n\"testo\": {\"modulo\": ..., \"fase\": ..., \"modulo_max\": "
            "...}, \"unita\": {...}}; un valore\nche la finestra mostra come \"n.d.\" \u00E8 null. "
            "fase_reale \u00E8 la fase continua (da 0\u00B0 a\n0 Hz fino a -270\u00B0) della "
            "finestra \"Risposta nel tempo\", uguale a fase a meno di\nmultipli di 180\u00B0.\n") +
            AmplifierHelp());
    // The circuit, the amplifier, f and n are all the inputs there are: the sweep's range is
    // fixed, so the plot's grid options are not offered.
    invocation.addOptions(kCircuitOptions);
    invocation.addOptions(kAmplifierOptions);
    invocation.addOption({"f", "F", "frequenza f di modulo e fase", "f"});
    invocation.addOption({"n", "N", "numero di campioni N", "N"});
    invocation.addOption(kProjectOption);
    invocation.addOption(kJsonOption);
    CircuitInput input = ReadCircuitInput(invocation, SubcommandArguments(argc, argv));
    if (!input.model)
        return input.status;

    // Belongs to this call alone. ReadVerificationInputs fills it from the fields, the calculation
    // then writes its results into it, and the JSON branch reads the circuit back from it.
    AnalysisState state;
    if (!ReadVerificationInputs(state, VerificationFieldsOf(input.fields), true,
                                invocation.messageFunction()))
        return kRefused;
    // The sweep leaves the last of its frequencies in the state.
    const double frequency = state.Freq;
    // Needed by CalculateVerification's signature; it lives for one calculation, so nothing is
    // reused from one run of the command to the next.
    SweepCache sweeps;
    // A model that changes the transfer goes to RealVerification, which is the only one of the two
    // to receive it; otherwise the state alone describes the circuit. Both give the same result
    // type, so the output below does not depend on the choice.
    const VerificationResult result = ChangesTransfer(*input.model)
                                          ? RealVerification(state, *input.model)
                                          : CalculateVerification(state, sweeps, ".");

    std::string out;
    if (invocation.isSet("json")) {
        // The real phase as the time window and the phase's tooltip give it.
        const double realPhase =
            RealPhaseFromFolded(StepModelOf(CircuitOf(state)), frequency, result.PhaseDeg);
        // The numbers and, under "testo", the strings the plain output prints come from the same
        // result. The phase is folded to -90 to +90 degrees while fase_reale is continuous: a real
        // phase of -200 degrees appears as fase -20, one multiple of 180 away.
        out = "{\"modulo\": " + JsonNumber(result.Magnitude) +
              ", \"fase\": " + JsonNumber(result.PhaseDeg) +
              ", \"fase_reale\": " + JsonNumber(realPhase) +
              ", \"modulo_max\": " + JsonNumber(result.MaxMagnitude) +
              ", \"testo\": {\"modulo\": " + JsonText(result.magnitudeText) +
              ", \"fase\": " + JsonText(result.phaseText) +
              ", \"modulo_max\": " + JsonText(result.maxMagnitudeText) + "}}\n";
        // Runs on the complete object, closed by the braces above, and its keys must match the
        // ones written there.
        out = WithUnits(out, {{"modulo", "V/V"},
                              {"fase", "\u00B0"},
                              {"fase_reale", "\u00B0"},
                              {"modulo_max", "V/V"}});
    } else {
        out = "|Vo/Vi| = " + result.magnitudeText + "\nfase di Vo/Vi = " + result.phaseText +
              " \u00B0\n|Vo/Vi| max = " + result.maxMagnitudeText + "\n";
    }
    PrintOut(QByteArray::fromStdString(out));
    return kDone;
}

} // namespace

// Holds a pointer to the function, which can therefore stay in the unnamed namespace.
const Registration
    kRegistration({20, "verifica",
                   "calcola |Vo/Vi|, la fase e |Vo/Vi| max come \"Calcola modulo e fase di Vo/Vi\"",
                   &RunVerification});

} // namespace cli
