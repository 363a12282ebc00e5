// SPDX-License-Identifier: MIT
// skfilter amplificatori: the amplifiers that --amplificatore names, built-in and the user's.
#include <optional>
#include <vector>

#include "cli/amplifier_options.h"
#include "cli/cli_options.h"
#include "cli/subcommands.h"
#include "core/numeric_text.h"

namespace cli {

namespace {

// One column of the list: its JSON key, its heading in the text, the factor from SI to the
// unit of that heading, and the figure.
struct CatalogueColumn {
    // Used as it stands in the JSON, without escaping, so it must stay a plain word.
    const char* key;
    const char* heading;
    // Applied only in the text table. The JSON writes the figure in SI units as it is stored.
    double fromSi;
    // A plain function pointer, so the lambdas below capture nothing. nullopt marks an unknown
    // figure.
    std::optional<double> (*figure)(const CataloguePart&);
};

// The order of the rows is the order of the table's columns and of the JSON keys, and a new row
// appears in both outputs. The help of RunCatalogue lists the keys by hand and has to follow. As
// an example of the factors, an fc of 3e6 Hz times 1e-6 shows as 3 MHz, and a slew rate of 5e5 V/s
// as 0.5.
const CatalogueColumn kColumns[] = {
    {"avo", "Avo", 1, [](const CataloguePart& part) { return part.avo; }},
    {"fc", "fc [MHz]", 1e-6, [](const CataloguePart& part) { return part.fc; }},
    {"slew", "slew [V/\u00B5s]", 1e-6,
     [](const CataloguePart& part) { return part.model.SlewRate; }},
    {"en", "en [nV/\u221AHz]", 1e9,
     [](const CataloguePart& part) { return part.model.VoltageNoise; }},
    {"in", "in [pA/\u221AHz]", 1e12,
     [](const CataloguePart& part) { return part.model.CurrentNoise; }},
    {"ro", "ro [\u03A9]", 1, [](const CataloguePart& part) { return part.model.OutputResistance; }},
    {"ccm", "Ccm [pF]", 1e12,
     [](const CataloguePart& part) { return part.model.InputCapacitance; }},
    {"vos", "Vos [mV]", 1e3, [](const CataloguePart& part) { return part.model.OffsetVoltage; }},
    {"ib", "Ib [nA]", 1e9, [](const CataloguePart& part) { return part.model.BiasCurrent; }},
};

std::string CatalogueJson(const std::vector<CataloguePart>& parts) {
    std::string json = "[";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The comma belongs to the start of every object but the first, so none trails after the
        // last.
        json += i == 0 ? "\n  {" : ",\n  {";
        json += "\"nome\": " + JsonText(parts[i].name.toStdString());
        for (const CatalogueColumn& column : kColumns) {
            const std::optional<double> value = column.figure(parts[i]);
            // An unknown figure keeps its key with null, so every object has the same keys.
            json +=
                ", \"" + std::string(column.key) + "\": " + (value ? JsonNumber(*value) : "null");
        }
        json += ", \"fonte\": " + JsonText(parts[i].source.toStdString()) + "}";
    }
    // An empty list closes on the same line and gives "[]".
    json += parts.empty() ? "]\n" : "\n]\n";
    return json;
}

// The figure in the heading's unit, with at most six significant digits; "-" where unknown.
QString CellOf(const CatalogueColumn& column, const CataloguePart& part) {
    const std::optional<double> value = column.figure(part);
    if (!value)
        return QStringLiteral("-");
    // The 'g' format drops trailing zeros and turns to an exponent for large numbers: 200000 stays
    // as it is, 1000000 becomes "1e+06".
    return QString::number(*value * column.fromSi, 'g', 6);
}

// All cells are made before any line is laid out, since a column's width depends on its longest
// cell, heading included.
QString CatalogueText(const std::vector<CataloguePart>& parts) {
    std::vector<std::vector<QString>> rows(1, {QStringLiteral("nome")});
    for (const CatalogueColumn& column : kColumns)
        rows[0].push_back(QString::fromUtf8(column.heading));
    for (const CataloguePart& part : parts) {
        std::vector<QString> row = {part.name};
        for (const CatalogueColumn& column : kColumns)
            row.push_back(CellOf(column, part));
        rows.push_back(row);
    }
    // Heading and parts both run over kColumns after the name, so every row has as many cells as
    // there are widths.
    std::vector<qsizetype> widths(rows[0].size(), 0);
    for (const auto& row : rows)
        for (std::size_t k = 0; k < row.size(); ++k)
            widths[k] = std::max(widths[k], row[k].size());
    QString text;
    for (const auto& row : rows) {
        QString line;
        // Names are aligned to the left and figures to the right, with two spaces after each cell.
        for (std::size_t k = 0; k < row.size(); ++k)
            line += (k == 0 ? row[k].leftJustified(widths[k]) : row[k].rightJustified(widths[k])) +
                    QStringLiteral("  ");
        // trimmed() removes the spaces left after the last column.
        text += line.trimmed() + QLatin1Char('\n');
    }
    return text + QStringLiteral("\nValori tipici dei fogli tecnici, non limiti garantiti; le "
                                 "fonti con --json.\n");
}

int RunCatalogue(int argc, char* argv[], WindowsLoader) {
    Invocation invocation(
        QStringLiteral("amplificatori"), QStringLiteral("[--json]"),
        QStringLiteral("Elenca gli amplificatori che --amplificatore pu\u00F2 nominare: quelli "
                       "del programma,\ncon i valori tipici dei fogli tecnici, poi quelli "
                       "dell'utente."),
        QStringLiteral("La raccolta dell'utente \u00E8 il file amplificatori.json nella cartella "
                       "dei dati del\nprogramma (%1).\n"
                       "\nUscita: una riga per amplificatore, con le unit\u00E0 nell'intestazione "
                       "e \"-\" dove\nil valore non \u00E8 noto.\n"
                       "Con --json: [{\"nome\", \"avo\", \"fc\", \"slew\", \"en\", \"in\", "
                       "\"ro\", \"ccm\", \"vos\", \"ib\",\n\"fonte\"}, ...] in unit\u00E0 SI, null "
                       "dove il valore non \u00E8 noto.\n")
            .arg(UserLibraryPath()));
    invocation.addOption(kJsonOption);
    if (const std::optional<int> status = invocation.parse(SubcommandArguments(argc, argv)))
        return *status;
    QString reason;
    const std::optional<std::vector<CataloguePart>> parts = CatalogueParts(&reason);
    // A missing user library is no failure and leaves the built-in parts. Only a file that cannot
    // be read or has the wrong form ends here, with its reason.
    if (!parts) {
        invocation.message(reason);
        return kRefused;
    }
    // Both forms reach PrintOut as UTF-8 bytes, which the headings with µ, √ and Ω need.
    PrintOut(invocation.isSet("json") ? QByteArray::fromStdString(CatalogueJson(*parts))
                                      : CatalogueText(*parts).toUtf8());
    return kDone;
}

} // namespace

// This object hands RunCatalogue to the program under the name typed on the command line, which
// must match the one given to Invocation.
const Registration kRegistration({90, "amplificatori",
                                  "elenca gli amplificatori del catalogo e dell'utente",
                                  &RunCatalogue});

} // namespace cli
