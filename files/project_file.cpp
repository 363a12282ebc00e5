// SPDX-License-Identifier: MIT
#include "files/project_file.h"

#include <cmath>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "files/whole_file.h"

namespace {

// Turns a design project into the text of its file and back, and reads and writes that file.
// Parsing runs from syntax to format mark to version and only then to the sections, and the first
// failure ends it with a reason. Texts of fields and amplifier figures pass through as typed,
// without being checked as numbers. The position in the table of field keys is also the position
// in the project's array, so table and array are always walked with one index; looking up a key
// that is not in the table aborts the program.
std::size_t IndexOf(const char* key) {
    for (std::size_t i = 0; i < kProjectFields.size(); ++i) {
        if (std::strcmp(kProjectFields[i].key, key) == 0) {
            return i;
        }
    }
    qFatal("no field %s in a design file", key);
}

// text as a JSON string, quotes and escapes included.
QByteArray JsonString(const QString& text) {
    // Qt does the escaping: the text is serialised as the only element of an array, so a"b becomes
    // ["a\"b"], and the brackets are then cut off.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2); // ["..."] without the brackets
}

// Gives the phrase that ParseProject puts after the line and column. There is no default label, so
// a compiler can warn about an enumerator left out; a value without a case gets the general phrase
// at the end.
QString ParseErrorText(QJsonParseError::ParseError error) {
    switch (error) {
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("un oggetto non \u00E8 chiuso");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("manca \u00AB:\u00BB dopo un nome");
    case QJsonParseError::UnterminatedArray:
        return QStringLiteral("un elenco non \u00E8 chiuso");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("manca una virgola tra due valori");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("valore non valido");
    case QJsonParseError::TerminationByNumber:
        return QStringLiteral("il testo finisce dentro un numero");
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("numero non valido");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("sequenza di escape non valida");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("testo non in UTF-8 valido");
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("un testo non \u00E8 chiuso");
    case QJsonParseError::MissingObject:
        return QStringLiteral("manca un oggetto");
    case QJsonParseError::DeepNesting:
        return QStringLiteral("annidamento troppo profondo");
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("documento troppo grande");
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("altro testo dopo la fine del documento");
    case QJsonParseError::NoError:
        break;
    }
    return QStringLiteral("errore di sintassi");
}

// Line and column (from 1, in characters) of a byte offset into UTF-8 text.
std::pair<int, int> LineAndColumn(const QByteArray& contents, qsizetype offset) {
    // Clamping keeps the loop inside contents; an offset equal to the size is valid and gives the
    // position just past the last byte.
    offset = std::clamp<qsizetype>(offset, 0, contents.size());
    int line = 1;
    int column = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        // In UTF-8 "è" is the two bytes C3 A8: C3 advances the column, while A8 masked with C0
        // gives 80 and does not, so the letter counts once.
        const auto byte = static_cast<unsigned char>(contents[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) { // not a continuation byte of UTF-8
            ++column;
        }
    }
    return {line, column};
}

// A whole number from first to last, or nullopt.
std::optional<int> WholeNumber(const QJsonValue& value, int first, int last) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // The range is tested before the cast, so the conversion to int cannot overflow if the
    // caller's limits are ints. 3.0 is accepted as 3; 3.5 differs from its floor and is refused.
    if (number != std::floor(number) || number < first || number > last) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

// Accepts exactly two shapes, "decadi" alone or "da" with "a"; a mixture, a lone end or an empty
// object is refused. Kind::None has no shape of its own: it is what remains when the file has no
// "grafico" key. Other keys in the object are ignored.
std::optional<PlotChoice> ParsePlotChoice(const QJsonValue& value, QString* reason) {
    const QString shape = QStringLiteral(
        "la chiave \u00ABgrafico\u00BB deve avere \u00ABdecadi\u00BB oppure \u00ABda\u00BB e "
        "\u00ABa\u00BB");
    if (!value.isObject()) {
        *reason = QStringLiteral("la chiave \u00ABgrafico\u00BB deve essere un oggetto");
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const bool fixed = object.contains(QLatin1String("decadi"));
    const bool from = object.contains(QLatin1String("da"));
    const bool to = object.contains(QLatin1String("a"));
    PlotChoice choice;
    if (fixed && !from && !to) {
        const std::optional<int> decades = WholeNumber(object.value(QLatin1String("decadi")), 1, 6);
        if (!decades) {
            *reason =
                QStringLiteral("\u00ABgrafico.decadi\u00BB deve essere un numero intero da 1 a 6");
            return std::nullopt;
        }
        choice.kind = PlotChoice::Kind::Fixed;
        choice.decades = *decades;
        return choice;
    }
    if (!fixed && from && to) {
        const std::optional<int> low = WholeNumber(object.value(QLatin1String("da")), 0, 6);
        if (!low) {
            *reason =
                QStringLiteral("\u00ABgrafico.da\u00BB deve essere un numero intero da 0 a 6");
            return std::nullopt;
        }
        // The upper end starts at 1, not 0. {"da": 0, "a": 3} gives from 0 and to 3, that is 1 Hz
        // to 1 kHz. Each end is checked against its own limits, not against the other.
        const std::optional<int> high = WholeNumber(object.value(QLatin1String("a")), 1, 6);
        if (!high) {
            *reason = QStringLiteral("\u00ABgrafico.a\u00BB deve essere un numero intero da 1 a 6");
            return std::nullopt;
        }
        choice.kind = PlotChoice::Kind::Custom;
        choice.from = *low;
        choice.to = *high;
        return choice;
    }
    *reason = shape;
    return std::nullopt;
}

// The section "amplificatore" on its lines, indented as a section of the file.
QByteArray AmplifierJson(const OpAmpParameters& amplifier) {
    QByteArray json = "{\n";
    // An empty name is left out rather than written as "", and reading gives the same empty name
    // for the missing key.
    if (!amplifier.partName.empty()) {
        // This comma is valid JSON only because at least one parameter row follows.
        json += "    \"nome\": " + JsonString(QString::fromStdString(amplifier.partName)) + ",\n";
    }
    const auto rows = OpAmpParameterRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        json += "    " + JsonString(QString::fromLatin1(rows[i].key)) + ": " +
                JsonString(QString::fromStdString(amplifier.*rows[i].text));
        // JSON allows no comma after the last member, so the last row ends with the newline alone.
        json += i + 1 < rows.size() ? ",\n" : "\n";
    }
    // The closing brace carries the section's indentation but no newline, because ProjectJson
    // decides what follows it.
    return json + "  }";
}

// The section "amplificatore": its texts (a missing key leaves its text empty), or nullopt
// with the reason.
std::optional<OpAmpParameters> ParseAmplifier(const QJsonValue& value, QString* reason) {
    if (!value.isObject()) {
        *reason = QStringLiteral("la chiave \u00ABamplificatore\u00BB deve essere un oggetto");
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    OpAmpParameters amplifier;
    // Returns true for a missing key and leaves the target alone, so false always means a wrong
    // type with the reason already set.
    const auto read = [&](const char* key, std::string& target) {
        const QString name = QString::fromLatin1(key);
        if (!object.contains(name)) {
            return true;
        }
        if (!object.value(name).isString()) {
            *reason =
                QStringLiteral("il valore di \u00ABamplificatore.%1\u00BB deve essere un testo")
                    .arg(name);
            return false;
        }
        target = object.value(name).toString().toStdString();
        return true;
    };
    if (!read("nome", amplifier.partName)) {
        return std::nullopt;
    }
    // Only the keys of the table are looked up, so unknown ones in the section pass unnoticed.
    for (const OpAmpParameterRow& row : OpAmpParameterRows()) {
        if (!read(row.key, amplifier.*row.text)) {
            return std::nullopt;
        }
    }
    return amplifier;
}

// The texts of "campi" into project's fields (a missing key leaves its field empty); false
// with the reason for a value of the wrong type.
bool ParseFields(const QJsonValue& fields, Project& project, QString* reason) {
    if (!fields.isObject()) {
        *reason = QStringLiteral("la chiave \u00ABcampi\u00BB deve essere un oggetto");
        return false;
    }
    const QJsonObject object = fields.toObject();
    // The loop runs over the known keys rather than the object's, which is how unknown keys are
    // ignored. On a wrong type the earlier fields are already filled; ParseProject then drops the
    // whole project.
    for (std::size_t i = 0; i < kProjectFields.size(); ++i) {
        const QString key = QString::fromLatin1(kProjectFields[i].key);
        if (!object.contains(key)) {
            continue; // the field stays empty
        }
        const QJsonValue text = object.value(key);
        if (!text.isString()) {
            *reason =
                QStringLiteral("il valore di \u00ABcampi.%1\u00BB deve essere un testo").arg(key);
            return false;
        }
        project.fields[i] = text.toString();
    }
    return true;
}

} // namespace

int ProjectVersionOf(const Project& project) {
    return project.amplifier ? 2 : 1;
}

// The reference points into this project's own array, so assigning through it changes the project,
// and it must not outlive it. A key outside the table ends the program in IndexOf instead of
// returning.
QString& Project::field(const char* key) {
    return fields[IndexOf(key)];
}

const QString& Project::field(const char* key) const {
    return fields[IndexOf(key)];
}

// The text is put together by hand because QJsonObject would sort the keys, while the file
// promises a fixed order. Every text goes through JsonString, so quotes and line breaks in a field
// cannot break the syntax.
QByteArray ProjectJson(const Project& project) {
    QByteArray json;
    json += "{\n";
    json += "  \"formato\": " + JsonString(QString::fromLatin1(kProjectFormat)) + ",\n";
    json += "  \"versione\": " + QByteArray::number(ProjectVersionOf(project)) + ",\n";
    json += "  \"campi\": {\n";
    for (std::size_t i = 0; i < kProjectFields.size(); ++i) {
        json += "    " + JsonString(QString::fromLatin1(kProjectFields[i].key)) + ": " +
                JsonString(project.fields[i]);
        json += i + 1 < kProjectFields.size() ? ",\n" : "\n";
    }
    json += "  }";
    // "campi" ends without a comma, and each optional section brings its own in front, so leaving
    // one out never leaves a stray comma.
    switch (project.plot.kind) {
    case PlotChoice::Kind::Fixed:
        json += ",\n  \"grafico\": {\"decadi\": " + QByteArray::number(project.plot.decades) + "}";
        break;
    case PlotChoice::Kind::Custom:
        json += ",\n  \"grafico\": {\"da\": " + QByteArray::number(project.plot.from) +
                ", \"a\": " + QByteArray::number(project.plot.to) + "}";
        break;
    // Nothing is written for None, and a file without the key reads back as None.
    case PlotChoice::Kind::None:
        break;
    }
    if (project.amplifier) {
        json += ",\n  \"amplificatore\": " + AmplifierJson(*project.amplifier);
    }
    json += "\n}\n";
    return json;
}

std::optional<Project> ParseProject(const QByteArray& contents, QString* reason) {
    QString ignored;
    // Callers may pass null when they do not want the reason; the section parsers write through
    // the pointer unchecked, so it has to point somewhere.
    if (!reason) {
        reason = &ignored;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(contents, &error);
    if (error.error != QJsonParseError::NoError) {
        // Qt's offset lies just past the character it stumbled on, or at the end of the text.
        const qsizetype at =
            error.offset > 0 && error.offset < contents.size() ? error.offset - 1 : error.offset;
        // LineAndColumn counts the bytes before the offending one: for offset 7 in a longer single
        // line of ASCII, at is 6 and the column is 7.
        const auto [line, column] = LineAndColumn(contents, at);
        *reason = QStringLiteral("non \u00E8 un documento JSON valido (riga %1, colonna %2: %3)")
                      .arg(line)
                      .arg(column)
                      .arg(ParseErrorText(error.error));
        return std::nullopt;
    }
    const QString notOurs =
        QStringLiteral("non \u00E8 un progetto di skfilter (manca \"formato\": \"%1\")")
            .arg(QLatin1String(kProjectFormat));
    if (!document.isObject()) {
        *reason = notOurs;
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    // A missing key yields an undefined value, which is unequal to the string, so absent, mistyped
    // and different marks are refused alike. This comes before the version test, so that foreign
    // JSON is not reported as a newer project.
    if (root.value(QLatin1String("formato")) != QJsonValue(QLatin1String(kProjectFormat))) {
        *reason = notOurs;
        return std::nullopt;
    }
    // A file without a version is of the first one.
    if (root.contains(QLatin1String("versione"))) {
        const QJsonValue version = root.value(QLatin1String("versione"));
        // The high upper limit lets a future version such as 3 through to the next test, which can
        // then name it as too recent; 0, 1.5 or a text stop here.
        const std::optional<int> number = WholeNumber(version, 1, 1 << 30);
        if (!number) {
            *reason = QStringLiteral(
                "la chiave \u00ABversione\u00BB deve essere un numero intero da 1 in su");
            return std::nullopt;
        }
        if (*number > kProjectVersion) {
            *reason = QStringLiteral("\u00E8 un progetto della versione %1 del formato, pi\u00F9 "
                                     "recente della %2 che questo programma sa leggere")
                          .arg(*number)
                          .arg(kProjectVersion);
            return std::nullopt;
        }
    }
    // The project starts with empty fields, no plot choice and no amplifier, which is what it
    // keeps for each of these keys the file lacks.
    Project project;
    if (root.contains(QLatin1String("campi")) &&
        !ParseFields(root.value(QLatin1String("campi")), project, reason)) {
        return std::nullopt;
    }
    if (root.contains(QLatin1String("grafico"))) {
        const std::optional<PlotChoice> choice =
            ParsePlotChoice(root.value(QLatin1String("grafico")), reason);
        if (!choice) {
            return std::nullopt;
        }
        project.plot = *choice;
    }
    if (root.contains(QLatin1String("amplificatore"))) {
        // Since the key is present, an empty result can only mean a refusal here; without the key,
        // the empty optional is a valid project.
        project.amplifier = ParseAmplifier(root.value(QLatin1String("amplificatore")), reason);
        if (!project.amplifier) {
            return std::nullopt;
        }
    }
    return project;
}

std::optional<Project> ReadProjectFile(const QString& path, QString* reason) {
    QString ignored;
    if (!reason) {
        reason = &ignored;
    }
    QFile file(path);
    if (!file.exists()) {
        *reason = QStringLiteral("il file non esiste");
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("il file non si pu\u00F2 leggere (%1)").arg(file.errorString());
        return std::nullopt;
    }
    const QString tooLarge =
        QStringLiteral("il file \u00E8 troppo grande per un progetto (pi\u00F9 di %1 byte)")
            .arg(kMaxProjectFileBytes);
    // A size known in advance is refused before any of the contents are read.
    if (file.size() > kMaxProjectFileBytes) {
        *reason = tooLarge;
        return std::nullopt;
    }
    // A device that tells no size (a pipe) is read no further than the limit.
    const QByteArray contents = file.read(kMaxProjectFileBytes + 1);
    // Asking for one byte more than the limit tells a full file from one too large: 1048576 bytes
    // pass, 1048577 do not.
    if (contents.size() > kMaxProjectFileBytes) {
        *reason = tooLarge;
        return std::nullopt;
    }
    // A failed read hands back a short or empty array, so without this test it would be reported
    // as a syntax error in the file.
    if (file.error() != QFileDevice::NoError) {
        *reason = QStringLiteral("errore durante la lettura (%1)").arg(file.errorString());
        return std::nullopt;
    }
    return ParseProject(contents, reason);
}

QString WriteProjectFile(const QString& path, const Project& project) {
    // The complete text exists in memory before the path is touched.
    return WriteWholeFile(path, ProjectJson(project));
}

QString ReadFailureMessage(const QString& path, const QString& reason) {
    // The reason is a clause without a final full stop, since the sentence adds it. One arg call
    // for both texts keeps a "%2" in the path from being replaced.
    return QStringLiteral("Il file \u00AB%1\u00BB non \u00E8 stato aperto: %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}
