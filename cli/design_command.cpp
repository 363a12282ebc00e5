// SPDX-License-Identifier: MIT
// skfilter progetto: the capacitors of "Calcola".
#include <optional>

#include "cli/cli_options.h"
#include "cli/subcommands.h"
#include "core/window_commands.h"

namespace cli {

namespace {

int RunDesign(int argc, char* argv[], WindowsLoader) {
    Invocation invocation(
        QStringLiteral("progetto"),
        QStringLiteral("[--zeta Z] [--ft F] [--r R] [--progetto FILE.skf] [--json]"),
        QStringLiteral(
            "Calcola C1 e C2 dal fattore di smorzamento z, dalla frequenza di taglio ft e da\n"
            "R = R1 = R2, come il pulsante \"Calcola\". Senza --r (e senza --progetto) R \u00E8 "
            "quella\nche d\u00E0 \"R suggerita\" per ft."),
        QStringLiteral(
            "Senza un'opzione vale il testo con cui la finestra si apre (z 0.707106781, ft "
            "1000).\n"
            "\nUscita: C1 e C2 in nF e R in kohm, come li mostra la finestra.\n"
            "Con --json: {\"C1\": F, \"C2\": F, \"R\": ohm, \"testo\": {\"C1\": ..., \"C2\": "
            "..., \"R\": ...},\n\"unita\": {\"C1\": \"F\", \"C2\": \"F\", \"R\": \"ohm\"}}\n"
            "con i numeri in farad e ohm e i testi della finestra; un valore che la finestra\n"
            "mostra come \"n.d.\" \u00E8 null.\n"));
    invocation.addOptions({
        {"zeta", "Z", "fattore di smorzamento z", "zeta"},
        {"ft", "F", "frequenza di taglio desiderata ft", "ft"},
        {"r", "R", "R = R1 = R2", "R"},
    });
    invocation.addOption(kProjectOption);
    invocation.addOption(kJsonOption);
    if (const std::optional<int> status = invocation.parse(SubcommandArguments(argc, argv)))
        return *status;
    std::optional<Project> fields = invocation.fields();
    if (!fields)
        return invocation.status();

    AnalysisState state;
    if (!invocation.isSet("r") && !invocation.isSet("progetto")) {
        // "R suggerita", then "Calcola".
        fields->field("R") = QString::fromStdString(
            SuggestResistanceFor(state, fields->field("ft").toStdString(), ".").fieldText);
    }
    const std::optional<DesignResult> design =
        CalculateDesign(state, DesignFieldsOf(*fields), ".", invocation.messageFunction());
    if (!design)
        return kRefused;

    const std::string rText = fields->field("R").toStdString();
    std::string out;
    if (invocation.isSet("json")) {
        out = "{\"C1\": " + JsonNumber(design->C1 * 1e-9) +
              ", \"C2\": " + JsonNumber(design->C2 * 1e-9) +
              ", \"R\": " + JsonNumber(design->R * 1000) +
              ", \"testo\": {\"C1\": " + JsonText(design->c1Text) +
              ", \"C2\": " + JsonText(design->c2Text) + ", \"R\": " + JsonText(rText) + "}}\n";
        out = WithUnits(out, {{"C1", "F"}, {"C2", "F"}, {"R", "ohm"}});
    } else {
        out = "C1 = " + design->c1Text + " nF\nC2 = " + design->c2Text + " nF\nR = " + rText +
              " kohm\n";
    }
    PrintOut(QByteArray::fromStdString(out));
    return kDone;
}

} // namespace

const Registration kRegistration({10, "progetto", "calcola C1 e C2 come \"Calcola\"", &RunDesign});

} // namespace cli
