// SPDX-License-Identifier: MIT
// skfilter cascata: a filter of order 2 to 10 as a cascade of the stage, its parts and its
// response, with its netlist, table of stages and bill of materials as files.
#include <cmath>
#include <optional>
#include <string>

#include "cli/amplifier_options.h"
#include "cli/cli_options.h"
#include "cli/subcommands.h"
#include "core/cascade.h"
#include "core/cascade_export.h"
#include "core/cascade_response.h"
#include "core/numeric_text.h"
#include "core/standard_values.h"
#include "core/window_commands.h"

namespace cli {

namespace {

// The netlist's sweep: six decades from 1 Hz, as the program's sweep.
constexpr double kNetlistStartHz = 1;
// The help text of cascata quotes both ends of the sweep, 1 Hz and 1 MHz, so a change here needs
// one there.
constexpr double kNetlistStopHz = 1e6;
// Over the six decades this comes to about 600 steps.
constexpr int kNetlistPointsPerDecade = 100;
// The tolerances the bill of materials states, per cent: those of the tolerance analysis.
constexpr double kResistorTolerance = 1;
// WriteFiles passes both tolerances to the bill of materials, and the help states them as 1 % and
// 5 %.
constexpr double kCapacitorTolerance = 5;

// What the command was asked: the filter and the amplifier (Avo, fc in Hz).
struct CascadeRequest {
    // Starts from the design file's cascade when there is one. ReadShape then lays the options
    // over it, and ReadValues writes the checked ft and R last.
    CascadeChoice choice;
    double avo = 0;
    // The option and the field are in MHz, but ReadCascadeFields hands back Hz, hence the division
    // by 1e6 wherever the text output shows it.
    double fcHz = 0;
};

// --tipo, --ordine, --ripple and --serie over the cascade of the design file (when it has
// one, and then --tipo and --ordine may be left out); an exit status when they are wrong.
std::optional<int> ReadShape(Invocation& invocation, CascadeChoice& choice, bool fromFile) {
    // With fromFile the choice already holds the file's values, so an option left out simply
    // leaves them as they are.
    if (!invocation.isSet("tipo") && !fromFile)
        return invocation.usageError(QStringLiteral("manca l'opzione --tipo"));
    if (invocation.isSet("tipo")) {
        const std::optional<Approximation> approximation =
            ApproximationOfKey(invocation.value("tipo").toStdString());
        if (!approximation)
            return invocation.usageError(
                QStringLiteral(
                    "--tipo: butterworth, bessel, chebyshev o linkwitz-riley, non \"%1\"")
                    .arg(invocation.value("tipo")));
        choice.approximation = *approximation;
    }
    if (!invocation.isSet("ordine") && !fromFile)
        return invocation.usageError(QStringLiteral("manca l'opzione --ordine"));
    // Starts true so that a missing --ordine passes. toInt sets it false for a text such as "4.5"
    // and returns 0.
    bool whole = true;
    if (invocation.isSet("ordine"))
        choice.order = invocation.value("ordine").toInt(&whole);
    // Comes before the range check, because the 0 left by a failed toInt would otherwise be
    // reported as an order outside 2 to 10.
    if (!whole)
        return invocation.usageError(QStringLiteral("--ordine vuole un numero intero"));
    // Each stage is of second order, so the integer division counts the stages and leaves out the
    // first-order section of an odd order. A file of order 6 lists 3 stages: --ordine 4 needs 2
    // and drops the list, while --ordine 7 still needs 3 and keeps it.
    if (!choice.stageOrder.empty() &&
        static_cast<int>(choice.stageOrder.size()) != choice.order / 2)
        choice.stageOrder.clear(); // another order: the file's order of the stages is no longer one
    // From here on a well-formed value that the design cannot take ends with kRefused, while a
    // malformed option or a wrong combination is a usage error. The test also covers an order that
    // came from the file.
    if (choice.order < kMinCascadeOrder || choice.order > kMaxCascadeOrder) {
        invocation.message(QStringLiteral("l'ordine va da 2 a 10"));
        return kRefused;
    }
    // Judges the file and the options together: --tipo linkwitz-riley alone, over a file of order
    // 5, is refused here.
    if (choice.approximation == Approximation::LinkwitzRiley && choice.order % 2 != 0) {
        invocation.message(QStringLiteral("un filtro di Linkwitz-Riley ha un ordine pari"));
        return kRefused;
    }
    // Looks at the type after --tipo has been applied, so --ripple is accepted without --tipo when
    // the file's cascade is a Chebyshev, and rejected when --tipo has turned it into something
    // else.
    const bool chebyshev = choice.approximation == Approximation::Chebyshev;
    if (invocation.isSet("ripple") && !chebyshev)
        return invocation.usageError(QStringLiteral("--ripple vale solo con --tipo chebyshev"));
    if (chebyshev && invocation.isSet("ripple")) {
        bool number = false;
        choice.rippleDb = invocation.value("ripple").toDouble(&number);
        if (!number || !(choice.rippleDb >= kMinRippleDb && choice.rippleDb <= kMaxRippleDb)) {
            invocation.message(QStringLiteral("--ripple: scrivi un numero da 0.01 a 3 (dB)"));
            return kRefused;
        }
    }
    // Without --serie the choice keeps the file's series, or its initial one where there is no
    // file cascade.
    if (invocation.isSet("serie")) {
        const QString name = invocation.value("serie");
        const std::optional<ESeries> series = SeriesOfName(name.toStdString());
        if (!series)
            return invocation.usageError(
                QStringLiteral("--serie: E12, E24 o E96, non \"%1\"").arg(name));
        choice.series = *series;
    }
    // No status means the shape is accepted and the command goes on.
    return std::nullopt;
}

// ft, R, Avo and fc from the fields, checked in this order as the window checks them.
bool ReadValues(Invocation& invocation, const Project& fields, CascadeRequest& request) {
    // The four texts are matched by position, so their order here must stay ft, R, Avo, fc. The
    // message function reports the refusal, which is why the caller adds no message of its own.
    const std::optional<CascadeValues> values =
        ReadCascadeFields({fields.field("ft").toStdString(), fields.field("R").toStdString(),
                           fields.field("Avo").toStdString(), fields.field("fc").toStdString()},
                          invocation.messageFunction());
    if (!values)
        return false;
    // The request is touched only after all four fields have passed, so a refusal leaves it
    // unchanged.
    request.choice.ftHz = values->ftHz;
    request.choice.rKohm = values->rKohm;
    request.avo = values->avo;
    request.fcHz = values->fcHz;
    return true;
}

// Five significant digits with a point as decimal separator, for the text a person reads. The JSON
// uses JsonNumber instead.
std::string Figure(double value) {
    return FormatSignificant(value, 5, ".", true);
}

// The value is in farad and goes to FormatCapacitance in nanofarad: 1e-8 F becomes 10. "n.d."
// stands for a capacitor with no value in the chosen series.
std::string Capacitor(const std::optional<StandardValue>& value) {
    return value ? FormatCapacitance(value->value * 1e9, 3, ".") : "n.d.";
}

// What ft means depends on the approximation, so the text states the level that holds there.
std::string CutoffText(const CascadeChoice& choice) {
    switch (choice.approximation) {
    case Approximation::Chebyshev:
        return "ft = " + Figure(choice.ftHz) + " Hz (bordo della banda di ondulazione di " +
               Figure(choice.rippleDb) + " dB)";
    // A Linkwitz-Riley is two equal Butterworth filters in cascade: each is 3.01 dB down at ft,
    // which adds up to 6.02 dB.
    case Approximation::LinkwitzRiley:
        return "ft = " + Figure(choice.ftHz) + " Hz (-6.02 dB)";
    // Butterworth and Bessel share this case, as both are scaled to be 3 dB down at ft.
    default:
        return "ft = " + Figure(choice.ftHz) + " Hz (-3 dB)";
    }
}

// The name shown in the text output. The JSON takes ApproximationKey, so changing a title here
// does not alter what scripts read.
std::string ApproximationTitle(Approximation approximation) {
    switch (approximation) {
    case Approximation::Butterworth:
        return "Butterworth";
    case Approximation::Bessel:
        return "Bessel";
    case Approximation::Chebyshev:
        return "Chebyshev";
    case Approximation::LinkwitzRiley:
        return "Linkwitz-Riley";
    }
    // Reached only by a value outside the four enumerators. Leaving out a default lets the
    // compiler warn when a new one has no title.
    return "";
}

// The shape is read from the design's own choice, while Avo and fc come from the request.
// Frequencies of the amplifier are divided by 1e6 for MHz, so 3000000 Hz reads as 3, and
// capacitances are multiplied by 1e9.
std::string CascadeText(const CascadeRequest& request, const CascadeDesign& design,
                        const CascadeFigures& figures) {
    const CascadeChoice& choice = design.choice;
    const std::string series(SeriesName(choice.series));
    std::string out = "Filtro " + ApproximationTitle(choice.approximation) + " di ordine " +
                      std::to_string(choice.order) + ", " + CutoffText(choice) + "\n";
    out += "R = " + Figure(choice.rKohm) + " kohm; A.O.: Avo = " + Figure(request.avo) +
           ", fc = " + Figure(request.fcHz / 1e6) + " MHz; serie " + series + "\n";
    // The section is there for an odd order only. It gets its own line before the stages and no
    // stage number.
    if (design.section) {
        const FirstOrderSection& s = *design.section;
        out += "sezione di primo ordine: polo " + Figure(s.poleHz) +
               " Hz, C = " + FormatCapacitance(s.C * 1e9, 5, ".") + " (" + series + ": " +
               Capacitor(s.CSeries) + ")\n";
    }
    // Stages are numbered from 1 for the reader. Each line gives the computed capacitors first and
    // then, in brackets, the values of the series nearest to hand for them.
    for (std::size_t k = 0; k < design.stages.size(); ++k) {
        const CascadeStage& st = design.stages[k];
        out += "stadio " + std::to_string(k + 1) + ": Q = " + Figure(st.quality) +
               ", f0 = " + Figure(st.naturalHz) + " Hz, zeta = " + Figure(st.damping) +
               ", C1 = " + FormatCapacitance(st.C1 * 1e9, 5, ".") +
               ", C2 = " + FormatCapacitance(st.C2 * 1e9, 5, ".") + " (" + series + ": " +
               Capacitor(st.C1Series) + ", " + Capacitor(st.C2Series) +
               "), fc minima = " + Figure(st.neededFcHz / 1e6) + " MHz" +
               (st.ratioWarning ? "; attenzione: C1/C2 supera 100" : "") + "\n";
    }
    out += "risposta: -3 dB a " + Figure(figures.cutoffHz) + " Hz; attenuazione " +
           Figure(figures.attenuation2FtDb) + " dB a 2 ft, " + Figure(figures.attenuation10FtDb) +
           " dB a 10 ft\n";
    return out;
}

// Unlike Capacitor this applies no scale: the JSON stays in SI units, and a missing value is null
// instead of "n.d.".
std::string SeriesJson(const std::optional<StandardValue>& value) {
    return value ? JsonNumber(value->value) : "null";
}

// The object is put together by hand, so commas and brackets have to balance across the pieces
// below. The keys are also listed in the help of RunCascade and must agree with it.
std::string CascadeJson(const CascadeDesign& design, const CascadeFigures& figures) {
    const CascadeChoice& choice = design.choice;
    // The choice holds a ripple for every type, but the figure means something only for a
    // Chebyshev, so the others write null.
    std::string out =
        "{\"tipo\": " + JsonText(std::string(ApproximationKey(choice.approximation))) +
        ", \"ordine\": " + std::to_string(choice.order) + ", \"ripple_db\": " +
        (choice.approximation == Approximation::Chebyshev ? JsonNumber(choice.rippleDb) : "null") +
        ", \"ft\": " + JsonNumber(choice.ftHz) + ", \"stadi\": [";
    // The separator goes before every stage but the first, which leaves no trailing comma, as JSON
    // requires.
    for (std::size_t k = 0; k < design.stages.size(); ++k) {
        const CascadeStage& st = design.stages[k];
        out += std::string(k == 0 ? "" : ", ") + "{\"q\": " + JsonNumber(st.quality) +
               ", \"f0\": " + JsonNumber(st.naturalHz) + ", \"zeta\": " + JsonNumber(st.damping) +
               ", \"C1\": " + JsonNumber(st.C1) + ", \"C2\": " + JsonNumber(st.C2) +
               ", \"C1_serie\": " + SeriesJson(st.C1Series) +
               ", \"C2_serie\": " + SeriesJson(st.C2Series) +
               ", \"fc_minima\": " + JsonNumber(st.neededFcHz) + "}";
    }
    // Closes the array of stages. The key is written for even orders too, with null, so a reader
    // finds the same keys whatever the order.
    out += "], \"sezione_primo_ordine\": ";
    out += design.section ? "{\"C\": " + JsonNumber(design.section->C) +
                                ", \"C_serie\": " + SeriesJson(design.section->CSeries) + "}"
                          : std::string("null");
    out += ", \"risposta\": {\"f_3db\": " + JsonNumber(figures.cutoffHz) +
           ", \"attenuazione_2ft_db\": " + JsonNumber(figures.attenuation2FtDb) +
           ", \"attenuazione_10ft_db\": " + JsonNumber(figures.attenuation10FtDb) + "}}\n";
    return out;
}

// Writes each file asked for; false after the message of the first that failed.
bool WriteFiles(const Invocation& invocation, const CascadeDesign& design,
                const CascadeCircuit& circuit) {
    // One row per file option: its name serves both to test whether it was given and to find the
    // path to write. The contents are plain function pointers, so the lambdas cannot capture, and
    // all share one signature although each uses a single argument.
    const struct {
        const char* option;
        std::string (*contents)(const CascadeDesign&, const CascadeCircuit&);
    } files[] = {
        {"netlist",
         [](const CascadeDesign&, const CascadeCircuit& c) {
             return CascadeNetlist(c, kNetlistStartHz, kNetlistStopHz, kNetlistPointsPerDecade);
         }},
        {"bom",
         [](const CascadeDesign& d, const CascadeCircuit&) {
             return CascadeBomCsv(d, kResistorTolerance, kCapacitorTolerance);
         }},
        {"tabella",
         [](const CascadeDesign& d, const CascadeCircuit&) { return CascadeStagesCsv(d); }},
    };
    // The files go out in the order of the table and the first failure stops the rest. Contents
    // are built only for the options that were given.
    for (const auto& file : files) {
        if (!invocation.isSet(file.option))
            continue;
        if (!WriteOptionFile(invocation, file.option,
                             QByteArray::fromStdString(file.contents(design, circuit))))
            return false;
    }
    return true;
}

// The options of cascata: the filter's shape, the stages' values, the amplifier, the files.
void AddCascadeOptions(Invocation& invocation) {
    // A fourth entry, as in "ft" or "Avo", names the field the option fills. Type, order, ripple
    // and series have none, so ReadShape takes them straight from the invocation.
    invocation.addOptions({
        {"tipo", "TIPO", "butterworth, bessel, chebyshev o linkwitz-riley"},
        {"ordine", "N", "ordine del filtro, da 2 a 10"},
        {"ripple", "DB", "ondulazione in banda del Chebyshev in dB, da 0.01 a 3"},
        {"ft", "HZ", "frequenza di taglio ft in Hz", "ft"},
        {"r", "KOHM", "R di ogni stadio in kohm", "R"},
        {"serie", "SERIE", "serie dei valori normalizzati: E12, E24 o E96"},
        {"avo", "A", "guadagno a catena aperta dell'A.O. (numero puro)", "Avo"},
        {"fc", "MHZ", "frequenza di crossover dell'A.O. in MHz", "fc"},
        {"netlist", "FILE", "scrive la netlist SPICE della cascata"},
        {"bom", "FILE", "scrive la distinta dei componenti in CSV"},
        {"tabella", "FILE", "scrive la tabella degli stadi in CSV"},
    });
    invocation.addOptions(kAmplifierOptions);
    invocation.addOption(kProjectOption);
    invocation.addOption(kJsonOption);
}

int RunCascade(int argc, char* argv[], WindowsLoader) {
    Invocation invocation(
        QStringLiteral("cascata"),
        QStringLiteral("--tipo TIPO --ordine N [--ripple DB] [--ft HZ] [--r KOHM]\n"
                       "                      [--serie E12|E24|E96] [--avo A] [--fc MHZ] "
                       "[--json]\n"
                       "                      [--netlist FILE] [--bom FILE] [--tabella FILE]"
                       " [--progetto FILE.skf]\n"
                       "                      [--amplificatore NOME]"),
        QStringLiteral(
            "Progetta un filtro passa-basso di ordine da 2 a 10 come cascata di stadi di questo\n"
            "circuito (e, per un ordine dispari, di una sezione del primo ordine con "
            "inseguitore):\nTIPO \u00E8 butterworth, bessel (-3 dB a ft), chebyshev (ft al bordo "
            "della banda di\nondulazione di --ripple dB, da 0.01 a 3, predefinita 1) o "
            "linkwitz-riley (ordine pari,\n-6.02 dB a ft). Gli stadi vanno per Q crescente."),
        QStringLiteral(
            "--ft e --r come in \"progetto\", --avo e --fc come in \"verifica\"; senza "
            "un'opzione\nvale il testo con cui la finestra si apre (ft 1000, R 10, Avo 200000, "
            "fc 3), o quello\ndel file di --progetto; la sua cascata, se ne ha una, vale per "
            "--tipo, --ordine, "
            "--ripple,\n--ft, --r e --serie non date. La serie predefinita \u00E8 E24.\n"
            "\nUscita: gli stadi con Q, f0, zeta, C1, C2, i valori della serie e la fc minima, "
            "e la\nrisposta dell'insieme. Con --json, in unit\u00E0 SI:\n"
            "  {\"tipo\", \"ordine\", \"ripple_db\", \"ft\",\n"
            "   \"stadi\": [{\"q\", \"f0\", \"zeta\", \"C1\", \"C2\", \"C1_serie\", "
            "\"C2_serie\", \"fc_minima\"}],\n"
            "   \"sezione_primo_ordine\": {\"C\", \"C_serie\"} | null,\n"
            "   \"risposta\": {\"f_3db\", \"attenuazione_2ft_db\", \"attenuazione_10ft_db\"}}\n"
            "--netlist scrive la netlist SPICE della cascata (da 1 Hz a 1 MHz), --bom la "
            "distinta\ndei componenti in CSV (tolleranze 1 % per R, 5 % per C), --tabella gli "
            "stadi in CSV.\n"));
    AddCascadeOptions(invocation);
    // Kept modifiable, because ReadAmplifier writes the part's Avo and fc into these fields and
    // the file's cascade may replace ft and R.
    std::optional<Project> fields = invocation.read(SubcommandArguments(argc, argv));
    if (!fields)
        return invocation.status();
    // A part of the catalogue gives the stages' Avo and fc; its ro and Ccm are not modelled.
    const AmplifierReading amplifier = ReadAmplifier(invocation, *fields);
    if (!amplifier.model)
        return amplifier.status;
    NoteTransferLeftOut(invocation, *amplifier.model);
    CascadeRequest request;
    // The order matters: the file's cascade is the base, ReadShape then changes it, and ReadValues
    // reads the fields after they have been adjusted here.
    if (fields->cascade) {
        // The file's cascade, with its own ft and R where the options give none.
        request.choice = *fields->cascade;
        // The field already holds the text of --ft when it was given, so only a missing option may
        // be replaced. Going through the field gives the file's number the same check as a typed
        // one.
        if (!invocation.isSet("ft"))
            fields->field("ft") = QString::fromStdString(ShortestNumber(request.choice.ftHz));
        if (!invocation.isSet("r"))
            fields->field("R") = QString::fromStdString(ShortestNumber(request.choice.rKohm));
    }
    if (const std::optional<int> status =
            ReadShape(invocation, request.choice, fields->cascade.has_value()))
        return *status;
    // Avo and fc read here already include those of --amplificatore, as ReadAmplifier has run.
    if (!ReadValues(invocation, *fields, request))
        return kRefused;
    // The design needs Avo but not fc, which comes in only with the circuit below.
    const std::optional<CascadeDesign> design = DesignCascade(request.choice, request.avo);
    if (!design)
        return kRefused;
    // The figures and the netlist are both taken from this one circuit, so they describe the same
    // filter.
    const CascadeCircuit circuit = CircuitOfCascade(*design, request.avo, request.fcHz, false);
    const CascadeFigures figures = CascadeFiguresOf(circuit, request.choice.ftHz);
    // Files come before the printed result, so a failed write ends the command with nothing on
    // standard output.
    if (!WriteFiles(invocation, *design, circuit))
        return kRefused;
    PrintOut(QByteArray::fromStdString(invocation.isSet("json")
                                           ? CascadeJson(*design, figures)
                                           : CascadeText(request, *design, figures)));
    return kDone;
}

} // namespace

// The loader parameter of RunCascade has no name because no window is needed, but the function
// must keep the signature that a registration takes.
const Registration kRegistration({80, "cascata",
                                  "progetta un filtro di ordine da 2 a 10 come cascata di stadi",
                                  &RunCascade});

} // namespace cli
