// SPDX-License-Identifier: MIT
// skfilter verifica: the results of "Calcola modulo e fase di Vo/Vi".
#include <optional>

#include "cli/amplifier_options.h"
#include "cli/cli_options.h"
#include "cli/subcommands.h"
#include "core/sweep_cache.h"
#include "core/window_commands.h"

namespace cli {

namespace {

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
            "Con --json: {\"modulo\": ..., \"fase\": gradi, \"modulo_max\": ..., \"testo\": "
            "{\"modulo\": ...,\n\"fase\": ..., \"modulo_max\": ...}}; un valore che la finestra "
            "mostra come \"n.d.\"\n\u00E8 null.\n") +
            AmplifierHelp());
    invocation.addOptions(kCircuitOptions);
    invocation.addOptions(kAmplifierOptions);
    invocation.addOption({"f", "F", "frequenza f in Hz di modulo e fase", "f"});
    invocation.addOption({"n", "N", "numero di campioni N", "N"});
    invocation.addOption(kProjectOption);
    invocation.addOption(kJsonOption);
    if (const std::optional<int> status = invocation.parse(SubcommandArguments(argc, argv)))
        return *status;
    std::optional<Project> fields = invocation.fields();
    if (!fields)
        return invocation.status();
    const AmplifierReading amplifier = ReadAmplifier(invocation, *fields);
    if (!amplifier.model)
        return amplifier.status;

    AnalysisState state;
    if (!ReadVerificationInputs(state, VerificationFieldsOf(*fields), true,
                                invocation.messageFunction()))
        return kRefused;
    SweepCache sweeps;
    const VerificationResult result = ChangesTransfer(*amplifier.model)
                                          ? RealVerification(state, *amplifier.model)
                                          : CalculateVerification(state, sweeps, ".");

    std::string out;
    if (invocation.isSet("json")) {
        out = "{\"modulo\": " + JsonNumber(result.Magnitude) +
              ", \"fase\": " + JsonNumber(result.PhaseDeg) +
              ", \"modulo_max\": " + JsonNumber(result.MaxMagnitude) +
              ", \"testo\": {\"modulo\": " + JsonText(result.magnitudeText) +
              ", \"fase\": " + JsonText(result.phaseText) +
              ", \"modulo_max\": " + JsonText(result.maxMagnitudeText) + "}}\n";
    } else {
        out = "|Vo/Vi| = " + result.magnitudeText + "\nfase di Vo/Vi = " + result.phaseText +
              " \u00B0\n|Vo/Vi| max = " + result.maxMagnitudeText + "\n";
    }
    PrintOut(QByteArray::fromStdString(out));
    return kDone;
}

} // namespace

const Registration
    kRegistration({20, "verifica",
                   "calcola |Vo/Vi|, la fase e |Vo/Vi| max come \"Calcola modulo e fase di Vo/Vi\"",
                   &RunVerification});

} // namespace cli
