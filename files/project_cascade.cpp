// SPDX-License-Identifier: MIT
#include "files/project_cascade.h"

#include <cmath>
#include <string>

#include <QJsonArray>
#include <QJsonObject>

#include "core/numeric_text.h"
#include "core/standard_values.h"

namespace {

// Writes a cascade choice as one line of JSON and rebuilds it from a parsed value. The small
// readers share one contract: a missing key succeeds and leaves the target as it was, a wrong type
// returns false with the reason set. Parsing therefore starts from a default choice, overwrites
// what the object holds, looks up the two named values and checks the cascade as a whole last. The
// reason pointer is written without a null test, so callers must supply a string.
QString Key(const char* key) {
    return QStringLiteral("\u00ABordine_superiore.%1\u00BB").arg(QLatin1String(key));
}

// A number of the object at key into target, when the key is there; false after the reason.
bool ReadNumber(const QJsonObject& object, const char* key, double& target, QString* reason) {
    if (!object.contains(QLatin1String(key)))
        return true;
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble()) {
        *reason = QStringLiteral("%1 deve essere un numero").arg(Key(key));
        return false;
    }
    target = value.toDouble();
    return true;
}

bool ReadWhole(const QJsonObject& object, const char* key, int& target, QString* reason) {
    // Starting from the target lets a missing key come back unchanged through the checks below, so
    // a default has to pass them too.
    double number = target;
    if (!ReadNumber(object, key, number, reason))
        return false;
    // The bound keeps the cast to int in range. 2.5 differs from its floor 2 and is refused, as is
    // 1e12; -3 passes, since the range proper to the key is not judged here.
    if (number != std::floor(number) || std::fabs(number) > 1000) {
        *reason = QStringLiteral("%1 deve essere un numero intero").arg(Key(key));
        return false;
    }
    target = static_cast<int>(number);
    return true;
}

bool ReadText(const QJsonObject& object, const char* key, QString& target, QString* reason) {
    if (!object.contains(QLatin1String(key)))
        return true;
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString()) {
        *reason = QStringLiteral("%1 deve essere un testo").arg(Key(key));
        return false;
    }
    target = value.toString();
    return true;
}

bool ReadStageOrder(const QJsonObject& object, std::vector<int>& target, QString* reason) {
    if (!object.contains(QLatin1String("ordine_stadi")))
        return true;
    const QJsonValue value = object.value(QLatin1String("ordine_stadi"));
    const QString wrong =
        QStringLiteral("%1 deve essere un elenco di numeri interi").arg(Key("ordine_stadi"));
    if (!value.isArray()) {
        *reason = wrong;
        return false;
    }
    for (const QJsonValue& place : value.toArray()) {
        // The fallback -1 is itself out of range, so an entry that is not a number fails on either
        // test.
        const double number = place.toDouble(-1);
        if (!place.isDouble() || number != std::floor(number) || number < 0 || number > 1000) {
            *reason = wrong;
            return false;
        }
        // Places are appended as they are read: [0, 1.5] leaves the 0 in target before failing,
        // which does no harm because the caller drops the whole choice. Repeated places such as
        // [0, 0] pass this loop.
        target.push_back(static_cast<int>(number));
    }
    return true;
}

} // namespace

QByteArray CascadeSectionJson(const CascadeChoice& choice) {
    // The two names are pasted between quotes without escaping, so they must stay free of quotes
    // and backslashes.
    std::string json = "{\"tipo\": \"" + std::string(ApproximationKey(choice.approximation)) +
                       "\", \"ordine\": " + std::to_string(choice.order) +
                       ", \"ripple_db\": " + JsonNumber(choice.rippleDb) +
                       ", \"ft\": " + JsonNumber(choice.ftHz) +
                       ", \"R\": " + JsonNumber(choice.rKohm) + ", \"ordine_stadi\": [";
    for (std::size_t k = 0; k < choice.stageOrder.size(); ++k) {
        // The separator goes before each place but the first: an empty order gives [], and 0, 2, 1
        // gives [0, 2, 1].
        json += (k == 0 ? "" : ", ") + std::to_string(choice.stageOrder[k]);
    }
    json += "], \"serie\": \"" + std::string(SeriesName(choice.series)) + "\"}";
    return QByteArray::fromStdString(json);
}

std::optional<CascadeChoice> ParseCascadeSection(const QJsonValue& value, QString* reason) {
    if (!value.isObject()) {
        *reason = QStringLiteral("la chiave \u00ABordine_superiore\u00BB deve essere un oggetto");
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    CascadeChoice choice;
    // The names start as the texts of the defaults, so a missing "tipo" or "serie" takes the same
    // lookup as one that was given.
    QString type = QString::fromLatin1(ApproximationKey(choice.approximation).data());
    QString series = QString::fromLatin1(SeriesName(choice.series).data());
    // The chain stops at the first reader that fails, so reason describes the first bad value in
    // this order.
    if (!ReadText(object, "tipo", type, reason) ||
        !ReadWhole(object, "ordine", choice.order, reason) ||
        !ReadNumber(object, "ripple_db", choice.rippleDb, reason) ||
        !ReadNumber(object, "ft", choice.ftHz, reason) ||
        !ReadNumber(object, "R", choice.rKohm, reason) ||
        !ReadStageOrder(object, choice.stageOrder, reason) ||
        !ReadText(object, "serie", series, reason))
        return std::nullopt;
    const std::optional<Approximation> approximation = ApproximationOfKey(type.toStdString());
    if (!approximation) {
        *reason = QStringLiteral("%1 deve essere butterworth, bessel, chebyshev o linkwitz-riley")
                      .arg(Key("tipo"));
        return std::nullopt;
    }
    choice.approximation = *approximation;
    const std::optional<ESeries> chosen = SeriesOfName(series.toStdString());
    if (!chosen) {
        *reason = QStringLiteral("%1 deve essere E12, E24 o E96").arg(Key("serie"));
        return std::nullopt;
    }
    choice.series = *chosen;
    // Values that are acceptable one by one can still make no filter together, so this check needs
    // every member already set.
    if (!ValidCascadeChoice(choice)) {
        *reason = QStringLiteral(
            "la sezione \u00ABordine_superiore\u00BB non descrive un filtro (ordine da 2 a 10, "
            "pari per Linkwitz-Riley, ondulazione da 0.01 a 3 dB, ft e R maggiori di 0, un ordine "
            "degli stadi che li nomini tutti una volta)");
        return std::nullopt;
    }
    return choice;
}
