// SPDX-License-Identifier: MIT
#include "cli/amplifier_options.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/frequency_sweep.h"
#include "core/numeric_text.h"
#include "core/opamp_catalogue.h"
#include "core/time_response.h"

namespace cli {

namespace {

// An absent key, a null and a number written as text all give nullopt, so such a figure counts as
// not given and does not refuse the part.
std::optional<double> JsonFigure(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

// A part of the user's library: an object with a "nome" text and figures in SI units.
std::optional<CataloguePart> UserPart(const QJsonValue& value) {
    // On a value that is not an object toObject gives an empty object, so the lookup in the test
    // below is harmless whatever the array holds.
    const QJsonObject object = value.toObject();
    if (!value.isObject() || !object.value(QLatin1String("nome")).isString())
        return std::nullopt;
    CataloguePart part;
    part.name = object.value(QLatin1String("nome")).toString();
    part.avo = JsonFigure(object, "avo");
    part.fc = JsonFigure(object, "fc");
    // Each row pairs a key with a pointer to the model's member, so this loop follows the table
    // without naming any figure. ReadAmplifier uses the same keys as option names.
    for (const OpAmpParameterRow& row : OpAmpParameterRows())
        part.model.*row.figure = JsonFigure(object, row.key);
    part.source = object.value(QLatin1String("fonte")).toString(QStringLiteral("utente"));
    return part;
}

// Appends the user's parts to those already in the vector. On failure it fills reason and returns
// false, and the parts read before the bad entry stay in the vector, so the caller has to discard
// it.
bool ReadUserParts(std::vector<CataloguePart>& parts, QString* reason) {
    QFile file(UserLibraryPath());
    // Having no library is normal and counts as success: the catalogue is then just the built-in
    // parts.
    if (!file.exists())
        return true;
    // Only %1 is filled here; %2 stays open for the cause that each failure below supplies.
    const QString refused = QStringLiteral("la raccolta dell'utente \u00AB%1\u00BB non si pu\u00F2 "
                                           "leggere: %2")
                                .arg(file.fileName());
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = refused.arg(file.errorString());
        return false;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // The top level must be an array. An empty one is accepted and adds nothing.
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        *reason = refused.arg(QStringLiteral("non \u00E8 un elenco JSON di amplificatori"));
        return false;
    }
    for (const QJsonValue& value : document.array()) {
        const std::optional<CataloguePart> part = UserPart(value);
        // One entry without a name refuses the whole library, so a damaged file is reported
        // instead of being read in part.
        if (!part) {
            *reason =
                refused.arg(QStringLiteral("un amplificatore non ha il testo \u00ABnome\u00BB"));
            return false;
        }
        parts.push_back(*part);
    }
    return true;
}

} // namespace

// Apart from amplificatore, an option reaches the model only if its name equals the key of a row
// of OpAmpParameterRows, because ReadAmplifier looks it up by that key. Values are typed in the
// units shown, while the user's library holds SI units: 3 pF is 3 here and 3e-12 there.
const std::vector<OptionRow> kAmplifierOptions = {
    {"amplificatore", "NOME",
     "un amplificatore del catalogo (l'elenco: skfilter amplificatori): i suoi Avo e fc, se non "
     "date --avo e --fc, e le sue altre grandezze"},
    {"ro", "OHM", "resistenza d'uscita ro dell'A.O. in ohm", nullptr, "ohm"},
    {"ccm", "PF", "capacit\u00E0 d'ingresso Ccm dell'A.O. (in parallelo a C2) in pF", nullptr,
     "pF"},
    {"slew", "V/US", "slew rate dell'A.O. in V/\u00B5s"},
    {"swing", "V", "distanza dell'uscita da ciascuna alimentazione in V", nullptr, "V"},
    {"alimentazione", "V", "alimentazione \u00B1V dell'A.O. in V", nullptr, "V"},
    {"isc", "MA", "corrente d'uscita di cortocircuito dell'A.O. in mA", nullptr, "mA"},
    {"en", "NV", "rumore di tensione d'ingresso en in nV/\u221AHz"},
    {"angolo-en", "HZ", "frequenza d'angolo 1/f di en in Hz", nullptr, "Hz"},
    {"in", "PA", "rumore di corrente d'ingresso in in pA/\u221AHz"},
    {"angolo-in", "HZ", "frequenza d'angolo 1/f di in in Hz", nullptr, "Hz"},
    {"vos", "MV", "tensione di offset Vos in mV", nullptr, "mV"},
    {"ib", "NA", "corrente di polarizzazione Ib in nA", nullptr, "nA"},
};

// Calling this sets the application's name and domain for the whole process. It only builds the
// path; neither the folder nor the file is created.
QString UserLibraryPath() {
    // The names the windows set, so that both find the same folder.
    QCoreApplication::setApplicationName(QStringLiteral("skfilter"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("skfilter.github.io"));
    // AppDataLocation is derived from the application's name, so this must come after the names
    // are set.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/amplificatori.json");
}

// Built-in parts come first, then the user's in file order, and equal names are both kept. A
// library that exists but cannot be read gives nullopt with the reason, even if the caller wants
// only a built-in part.
std::optional<std::vector<CataloguePart>> CatalogueParts(QString* reason) {
    std::vector<CataloguePart> parts;
    for (const OpAmpPart& builtIn : BuiltInOpAmps()) {
        CataloguePart part;
        // The length is passed along, so the text need not end in a null character.
        part.name = QString::fromUtf8(builtIn.Name.data(), qsizetype(builtIn.Name.size()));
        part.avo = builtIn.Avo;
        part.fc = builtIn.GainBandwidth;
        part.model = ModelOf(builtIn);
        part.source = QString::fromUtf8(builtIn.Sources.data(), qsizetype(builtIn.Sources.size()));
        parts.push_back(part);
    }
    if (!ReadUserParts(parts, reason))
        return std::nullopt;
    return parts;
}

// Builds the amplifier in layers: the project's texts, then a named part that replaces them all,
// then single options that replace one figure each. With --amplificatore X --ro 50 the model is
// X's with ro at 50. Only the merged texts are checked, so every source meets the same rules. The
// part's Avo and fc are written into fields, but fields.amplifier is left as it was. Without a
// model, the status says why.
AmplifierReading ReadAmplifier(const Invocation& invocation, Project& fields, bool withFigures) {
    OpAmpParameters texts = fields.amplifier.value_or(OpAmpParameters{});
    if (invocation.isSet("amplificatore")) {
        const QString name = invocation.value("amplificatore");
        QString reason;
        const std::optional<std::vector<CataloguePart>> parts = CatalogueParts(&reason);
        if (!parts) {
            invocation.message(reason);
            return {std::nullopt, kRefused};
        }
        // The match is exact, case included, and the first one wins, so a built-in part hides a
        // user's part of the same name.
        const auto part = std::find_if(parts->begin(), parts->end(),
                                       [&](const CataloguePart& p) { return p.name == name; });
        if (part == parts->end())
            return {std::nullopt,
                    invocation.usageError(
                        QStringLiteral("amplificatore sconosciuto: %1 (l'elenco: skfilter "
                                       "amplificatori)")
                            .arg(name))};
        // The whole set is replaced, so no figure of the project's amplifier survives beside the
        // part's. The name is set afterwards because this assignment would overwrite it.
        texts = OpAmpParametersOf(part->model);
        texts.partName = name.toStdString();
        if (part->avo && !invocation.isSet("avo"))
            fields.field("Avo") = QString::fromStdString(ShortestNumber(*part->avo));
        // The part holds fc in Hz and the field in MHz: 3e6 is written as 3.
        if (part->fc && !invocation.isSet("fc"))
            fields.field("fc") = QString::fromStdString(ShortestNumber(*part->fc / 1e6));
    }
    // This must follow the part's figures, or the part would overwrite the options. With
    // withFigures false, the single options are ignored.
    for (const OpAmpParameterRow& row : OpAmpParameterRows()) {
        if (withFigures && invocation.isSet(row.key))
            texts.*row.text = invocation.value(row.key).toStdString();
    }
    const auto read = ReadOpAmpModel(texts);
    if (const auto* refusal = std::get_if<OpAmpRefusal>(&read)) {
        invocation.message(OpAmpRefusalMessage(*refusal));
        return {std::nullopt, kRefused};
    }
    return {std::get<OpAmpModel>(read), kDone};
}

namespace {

// Empty fields mean that reading the command line has already ended the matter, and the invocation
// holds the status to return.
CircuitInput AmplifierOf(const Invocation& invocation, std::optional<Project> fields) {
    CircuitInput input;
    if (!fields) {
        input.status = invocation.status();
        return input;
    }
    // The fields are moved first so that ReadAmplifier writes a part's Avo and fc into the copy
    // that is returned. If the amplifier is refused, the fields are still filled, so callers must
    // test the model.
    input.fields = std::move(*fields);
    AmplifierReading amplifier = ReadAmplifier(invocation, input.fields);
    input.model = std::move(amplifier.model);
    input.status = amplifier.status;
    return input;
}

} // namespace

// For an invocation whose arguments have already been read; the other overload reads them itself.
CircuitInput ReadCircuitInput(Invocation& invocation) {
    return AmplifierOf(invocation, invocation.fields());
}

CircuitInput ReadCircuitInput(Invocation& invocation, const QStringList& arguments) {
    return AmplifierOf(invocation, invocation.read(arguments));
}

// Declares the options that ReadPlotExportInput relies on, so it is to be called before the
// arguments are read.
void AddPlotExportOptions(Invocation& invocation) {
    invocation.addOptions(kCircuitOptions);
    invocation.addOptions(kAmplifierOptions);
    invocation.addOptions(kGridOptions);
    invocation.addOption(kOutOption);
    invocation.addOption(kProjectOption);
}

// The record and the model are either both present, with kDone, or the record is empty and the
// status gives the outcome.
PlotExportInput ReadPlotExportInput(Invocation& invocation, const QStringList& arguments) {
    CircuitInput input = ReadCircuitInput(invocation, arguments);
    if (!input.model)
        return {std::nullopt, {}, input.status};
    AnalysisState state;
    std::optional<PlotRecord> record =
        PlotInputs(state, input.fields, invocation.messageFunction());
    if (!record)
        return {std::nullopt, {}, kRefused};
    return {std::move(record), *input.model, kDone};
}

// Evaluates the fuller model at the state's frequency, then sweeps the grid again for the maximum,
// since ro and Ccm can change it. The sweep costs one evaluation per sample: 1,001 for a
// SampleCount of 1000.
VerificationResult RealVerification(const AnalysisState& state, const OpAmpModel& model) {
    const Circuit circuit = CircuitOf(state);
    const Response response = ComputeRealResponse(circuit, model, state.Freq);
    VerificationResult result;
    result.Magnitude = response.Magnitude;
    result.PhaseDeg = response.PhaseDeg;
    result.magnitudeText = FormatNumber(result.Magnitude, patterns::kTwoDecimals, ".");
    result.phaseText = FormatNumber(result.PhaseDeg, patterns::kTwoDecimals, ".");
    // Stays NaN when the sample count has no sweep grid, and the text below is then formatted from
    // NaN.
    result.MaxMagnitude = std::numeric_limits<double>::quiet_NaN();
    if (HasSweepGrid(state.SampleCount)) {
        // Both ends of the grid are included, hence the one extra element.
        std::vector<double> magnitudes(static_cast<std::size_t>(state.SampleCount) + 1);
        for (std::int32_t i = 0; i <= state.SampleCount; ++i)
            magnitudes[static_cast<std::size_t>(i)] =
                ComputeRealResponse(circuit, model,
                                    std::pow(10.0, SweepExponent(i, state.SampleCount)))
                    .Magnitude;
        result.MaxMagnitude = SweepMaximum(magnitudes.data(), magnitudes.size());
    }
    result.maxMagnitudeText = FormatNumber(result.MaxMagnitude, patterns::kOneDecimal, ".");
    return result;
}

// Gives an empty list when the sample count has no grid, otherwise SampleCount + 2 samples in
// index order.
std::vector<PlotSample> RealPlottedSamples(const PlotRecord& record, const OpAmpModel& model) {
    std::vector<PlotSample> samples;
    const std::int32_t n = record.SampleCount;
    if (!HasSweepGrid(n))
        return samples;
    samples.reserve(static_cast<std::size_t>(n) + 2);
    // The real phase is this model's folded phase unwrapped about the two-figure model's, as
    // verifica gives it.
    const StepModel steps = StepModelOf(record.circuit);
    // Runs one step past n, matching the n + 2 reserved: 1,002 samples for n = 1000.
    for (std::int32_t i = 0; i <= n + 1; ++i) {
        const double f = PlotSampleFrequency(record, i);
        const Response response = ComputeRealResponse(record.circuit, model, f);
        samples.push_back({f, response.Magnitude, response.PhaseDeg,
                           RealPhaseFromFolded(steps, f, response.PhaseDeg)});
    }
    return samples;
}

// Speaks only when the model's figures would alter the transfer function. It is just a note: the
// command goes on and no status changes.
void NoteTransferLeftOut(const Invocation& invocation, const OpAmpModel& model) {
    if (ChangesTransfer(model))
        invocation.message(QStringLiteral("nota: ro e Ccm non entrano in questo calcolo, che "
                                          "usa l'A.O. a due grandezze (Avo, fc)"));
}

QString AmplifierHelp() {
    return QStringLiteral(
        "Con --ro o --ccm il circuito \u00E8 quello con la resistenza d'uscita e la\n"
        "capacit\u00E0 d'ingresso dell'A.O.; senza, i risultati sono quelli dell'A.O. a due\n"
        "grandezze (Avo, fc). Un'opzione data accanto a --amplificatore ne sostituisce la\n"
        "grandezza.\n");
}

} // namespace cli
