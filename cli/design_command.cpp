// SPDX-License-Identifier: MIT
// skfilter progetto: the capacitors of "Calcola".
#include <cmath>
#include <optional>

#include "cli/amplifier_options.h"
#include "cli/cli_options.h"
#include "cli/subcommands.h"
#include "core/compensated_design.h"
#include "core/window_commands.h"

namespace cli {

namespace {

// The capacitors of "Calcola" made good for the amplifier of the fields' Avo and fc (MHz): the
// real cut-off is ft and the dominant damping z. nullopt after the message.
std::optional<DesignResult> CompensatedDesignOf(const Invocation& invocation, const Project& fields,
                                                const DesignResult& ideal, double ftHz) {
    bool avoRead = false;
    bool fcRead = false;
    const double avo = fields.field("Avo").toDouble(&avoRead);
    // The field is in MHz: 3 becomes 3e6 Hz.
    const double fcHz = fields.field("fc").toDouble(&fcRead) * 1e6;
    if (!avoRead || !fcRead || !(avo > 0) || !(fcHz > 0)) {
        invocation.message(QStringLiteral("per --compensa Avo e fc devono essere numeri maggiori "
                                          "di zero"));
        return std::nullopt;
    }
    // An ideal amplifier asks for no compensation: the very design of "Calcola".
    if (std::isinf(avo) && std::isinf(fcHz))
        return ideal;
    // The field is read again from its text, which CalculateDesign has accepted before this
    // function is called.
    const double zeta = ReadNumber(fields.field("zeta").toStdString());
    // Takes base units: ideal.R is in kohm, so 10 becomes 10000 ohm. An amplifier with only one of
    // Avo and fc infinite also comes this way.
    const std::optional<CompensatedCapacitors> capacitors =
        CompensatedDesign(zeta, ftHz, ideal.R * 1000, avo, fcHz);
    if (!capacitors) {
        invocation.message(QStringLiteral("con questo amplificatore nessuna coppia di C1 e C2 "
                                          "d\u00E0 la ft e lo \u03B6 chiesti"));
        return std::nullopt;
    }
    // Back from farad to the nF of the window: 2.2e-8 F becomes 22. R stays that of the ideal
    // design, and the two empty texts are filled just below.
    DesignResult result{capacitors->C1 * 1e9, capacitors->C2 * 1e9, ideal.R, {}, {}};
    // The texts are made from the compensated values, so that the text output and the "testo"
    // object agree with the numbers.
    result.c1Text = RepairDecimalPoint(FormatNumber(result.C1, patterns::kCapacitor, "."), 3);
    result.c2Text = RepairDecimalPoint(FormatNumber(result.C2, patterns::kCapacitor, "."), 3);
    return result;
}

// Reads the fields, completes R if needed, computes the ideal design and, with --compensa,
// replaces it with the compensated one before printing. Each refusal on the way has its own exit
// status and leaves standard output empty of results.
int RunDesign(int argc, char* argv[], WindowsLoader) {
    Invocation invocation(
        QStringLiteral("progetto"),
        QStringLiteral("[--zeta Z] [--ft F] [--r R] [--progetto FILE.skf] [--json]\n"
                       "                         [--compensa [--amplificatore NOME] [--avo A] "
                       "[--fc FC]]"),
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
            "mostra come \"n.d.\" \u00E8 null.\n"
            "\nCon --compensa C1 e C2 sono quelli che con l'A.O. di Avo e fc danno davvero la ft "
            "reale\n(-3 dB) e lo \u03B6 della coppia di poli dominante; dove nessuna coppia "
            "lo fa, il codice\n\u00E8 1.\n"));
    // The help lists the options in the order they are added. Indexes 4 and 5 depend on the row
    // order of kCircuitOptions.
    invocation.addOptions({
        {"zeta", "Z", "fattore di smorzamento z", "zeta"},
        {"ft", "F", "frequenza di taglio desiderata ft", "ft"},
        {"r", "R", "R = R1 = R2", "R"},
        {"compensa", "", "C1 e C2 per l'A.O. reale di Avo e fc (non ideale)"},
        kCircuitOptions[4], // --avo
        kCircuitOptions[5], // --fc
        kAmplifierOptions[0],
    });
    invocation.addOption(kProjectOption);
    invocation.addOption(kJsonOption);
    // The field texts come back already converted to the units of the window, so ft is in Hz and R
    // in kohm whatever prefix was typed.
    std::optional<Project> fields = invocation.read(SubcommandArguments(argc, argv));
    if (!fields)
        return invocation.status();

    AnalysisState state;
    // A project file counts as a choice of R, so its R is kept and no suggestion replaces it. The
    // suggestion must come before CalculateDesign, which reads R from the fields.
    if (!invocation.isSet("r") && !invocation.isSet("progetto")) {
        // "R suggerita", then "Calcola".
        fields->field("R") = QString::fromStdString(
            SuggestResistanceFor(state, fields->field("ft").toStdString(), ".").fieldText);
    }
    // Runs with or without --compensa, so the amplifier options are read in both cases. Without a
    // model the command ends with the status of that reading.
    const AmplifierReading amplifier = ReadAmplifier(invocation, *fields, false);
    if (!amplifier.model)
        return amplifier.status;
    // Needed even with --compensa: it supplies R, and it is the result itself for an ideal
    // amplifier. It also has to succeed before state.Ft is used below.
    std::optional<DesignResult> design =
        CalculateDesign(state, DesignFieldsOf(*fields), ".", invocation.messageFunction());
    if (!design)
        return kRefused;
    if (invocation.isSet("compensa")) {
        // The function gets a reference into design, yet the assignment is sound: the new result
        // is complete before the old one is replaced.
        design = CompensatedDesignOf(invocation, *fields, *design, state.Ft);
        if (!design)
            return kRefused;
    }

    // R is shown as the text of the field, typed or suggested, and not formatted again from the
    // number.
    const std::string rText = fields->field("R").toStdString();
    std::string out;
    if (invocation.isSet("json")) {
        // JSON carries base units: 22 nF is written as 2.2e-8 F and 10 kohm as 10000 ohm, while
        // "testo" keeps the window's texts.
        out = "{\"C1\": " + JsonNumber(design->C1 * 1e-9) +
              ", \"C2\": " + JsonNumber(design->C2 * 1e-9) +
              ", \"R\": " + JsonNumber(design->R * 1000) +
              ", \"testo\": {\"C1\": " + JsonText(design->c1Text) +
              ", \"C2\": " + JsonText(design->c2Text) + ", \"R\": " + JsonText(rText) + "}}\n";
        // WithUnits looks for the last brace, so the object must be closed before this call.
        out = WithUnits(out, {{"C1", "F"}, {"C2", "F"}, {"R", "ohm"}});
    } else {
        out = "C1 = " + design->c1Text + " nF\nC2 = " + design->c2Text + " nF\nR = " + rText +
              " kohm\n";
    }
    // This subcommand adds no --out option, so it prints directly instead of going through
    // WriteResult.
    PrintOut(QByteArray::fromStdString(out));
    return kDone;
}

} // namespace

// Built during static initialisation and given only the address of RunDesign. The option tables of
// other source files are first read when the command runs, so the order in which files are
// initialised does not matter to them.
const Registration kRegistration({10, "progetto", "calcola C1 e C2 come \"Calcola\"", &RunDesign});

} // namespace cli
