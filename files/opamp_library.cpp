// SPDX-License-Identifier: MIT
#include "files/opamp_library.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStandardPaths>

#include <cmath>

#include "core/opamp_settings.h"

namespace {

// Converts the user's amplifier library between JSON bytes and a list of parts. Reading accepts
// the library as a whole or returns no parts and a refusal text, so an empty list means an empty
// library only when the refusal is empty too. Figures travel as optionals: a missing, null or
// non-numeric value becomes an empty one, which is written back as null. Reader and writer walk
// the same parameter table, which keeps their keys in step.
std::optional<double> FigureOf(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble() || !std::isfinite(value.toDouble())) {
        return std::nullopt;
    }
    return value.toDouble();
}

QJsonValue JsonOf(const std::optional<double>& figure) {
    return figure ? QJsonValue(*figure) : QJsonValue(QJsonValue::Null);
}

// Line and column (from 1) of a byte offset.
std::pair<int, int> LineAndColumn(const QByteArray& bytes, int offset) {
    int line = 1;
    int column = 1;
    for (int i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

QString Refusal(const QString& path, const QString& reason) {
    // Both texts go into a single arg call, so a path that itself contains "%2" is not expanded a
    // second time.
    return QStringLiteral("Il file degli amplificatori \u00AB%1\u00BB non si pu\u00F2 leggere: "
                          "%2. Il file non \u00E8 stato modificato.")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

OpAmpLibrary ParseOpAmpLibrary(const QByteArray& bytes, const QString& path) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        const auto [line, column] = LineAndColumn(bytes, error.offset);
        return {{},
                Refusal(path, QStringLiteral("non \u00E8 JSON valido (%1, riga %2, colonna %3)")
                                  .arg(error.errorString())
                                  .arg(line)
                                  .arg(column))};
    }
    if (!document.isArray()) {
        return {{}, Refusal(path, QStringLiteral("non contiene un elenco (un array JSON)"))};
    }
    OpAmpLibrary library;
    const QJsonArray array = document.array();
    for (qsizetype i = 0; i < array.size(); ++i) {
        // toObject gives an empty object for anything else, so a bare number in the list is also
        // caught below; a "nome" of blanks is empty once trimmed.
        const QJsonObject object = array.at(i).toObject();
        const QString name = object.value(QLatin1String("nome")).toString().trimmed();
        if (!array.at(i).isObject() || name.isEmpty()) {
            // One nameless element discards the parts collected so far; the message counts from 1,
            // so index 0 is reported as element 1.
            return {{},
                    Refusal(path,
                            QStringLiteral("l'elemento %1 non ha un \u00ABnome\u00BB").arg(i + 1))};
        }
        UserOpAmp part;
        part.name = name;
        part.Avo = FigureOf(object, "avo");
        part.GainBandwidth = FigureOf(object, "fc");
        for (const OpAmpParameterRow& row : OpAmpParameterRows()) {
            // row.figure is a pointer to a member of the model, so a new table row is read here
            // without further code.
            part.model.*row.figure = FigureOf(object, row.key);
        }
        library.parts.push_back(part);
    }
    return library;
}

OpAmpLibrary ReadOpAmpLibrary(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        // A missing file must be caught before open, which would fail on it and turn an empty
        // library into a refusal.
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, Refusal(path, file.errorString())};
    }
    return ParseOpAmpLibrary(file.readAll(), path);
}

QByteArray OpAmpLibraryJson(const std::vector<UserOpAmp>& parts) {
    QJsonArray array;
    for (const UserOpAmp& part : parts) {
        QJsonObject object;
        // QJsonObject sorts its keys, so the order of these inserts does not decide the order in
        // the file.
        object.insert(QStringLiteral("nome"), part.name);
        object.insert(QStringLiteral("avo"), JsonOf(part.Avo));
        object.insert(QStringLiteral("fc"), JsonOf(part.GainBandwidth));
        for (const OpAmpParameterRow& row : OpAmpParameterRows()) {
            object.insert(QLatin1String(row.key), JsonOf(part.model.*row.figure));
        }
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QString UserOpAmpLibraryPath() {
    // The folder depends on the application's names, which must be set before this call, and it
    // may not exist yet.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/amplificatori.json");
}
