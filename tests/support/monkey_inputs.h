// SPDX-License-Identifier: MIT
#pragma once

// What the random walks over the windows type and expect: random texts of the kinds a user
// may type, the messages the commands may show and the forms of the main window's results.

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include "core/messages.h"

namespace {

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Every message a command may show.
[[maybe_unused]] std::set<std::string> KnownMessages() {
    std::set<std::string> known;
    for (const messages::FieldMessages* pair :
         {&messages::kZ, &messages::kFt, &messages::kR, &messages::kC1, &messages::kR1,
          &messages::kR2, &messages::kAvo, &messages::kFc, &messages::kC2, &messages::kF,
          &messages::kN}) {
        known.insert(pair->empty);
        known.insert(pair->invalid);
    }
    for (const std::string* text :
         {&messages::kZeroZ, &messages::kZeroFt, &messages::kZeroR, &messages::kZeroAvo,
          &messages::kZeroFc, &messages::kSmallN, &messages::kLargeN, &messages::kNoFixedRange,
          &messages::kNoLowDecade, &messages::kNoHighDecade, &messages::kLowAboveHigh,
          &messages::kLowEqualsHigh})
        known.insert(*text);
    return known;
}

// Random texts of the kinds a user may type, wisely or not.
class TextSource {
public:
    explicit TextSource(std::uint64_t seed)
        : m_engine(seed) {}

    std::uint64_t below(std::uint64_t n) { return m_engine() % n; }
    bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }

    QString anyText() {
        const auto kind = below(20);
        if (kind < 3)
            return special();
        if (kind < 5)
            return scrambled();
        if (kind < 11)
            return number(-4, 4); // the values of a real circuit
        if (kind < 16)
            return number(-40, 40);
        if (kind < 18)
            return number(-330, 330);
        return QString::number(static_cast<int>(below(2001)) - 1000);
    }

    // A positive value of an ordinary size, as a user who means it types it.
    // Each draw is a statement of its own: the operands of one expression may be evaluated in
    // any order, and compilers differ, which would make a seed walk differently.
    QString plausibleText() {
        const QString exponent =
            chance(50) ? QStringLiteral("e%1").arg(static_cast<int>(below(7)) - 3) : QString();
        const QString mantissa = QString::number(1 + static_cast<int>(below(999)));
        return mantissa + exponent;
    }

    // N: mostly cheap counts, so the sweeps stay short.
    QString countText() {
        static const char* const kCounts[] = {
            "",       "50",     "1000", "0", "-3",  "2000000", "1e999", "99.5",  "100.5",
            "-1e999", "1e-999", "7",    "-", "1,5", " 5",      "12abc", "2.5e2", "1e6x"};
        if (chance(40))
            return chance(50) ? QStringLiteral("1000") : QStringLiteral("200");
        if (chance(85))
            return QString::fromLatin1(kCounts[below(std::size(kCounts))]);
        return chance(50) ? scrambled() : QString::number(below(300));
    }

private:
    QString special() {
        static const char* const kSpecials[] = {"1e999",
                                                "-1e999",
                                                "1e-999",
                                                "-1e-999",
                                                "1e308",
                                                "-1e308",
                                                "1.7976931348623157e308",
                                                "1e-308",
                                                "4.9e-324",
                                                "2e-320",
                                                "0",
                                                "-0",
                                                "0.0",
                                                "+0",
                                                "",
                                                " ",
                                                "-",
                                                "+",
                                                ".",
                                                "e",
                                                "e5",
                                                "1.2.3",
                                                "--4",
                                                "3-4",
                                                "1,5",
                                                "12abc",
                                                "2e",
                                                "2e+",
                                                "0x10",
                                                "inf",
                                                "nan",
                                                "ζ",
                                                "½",
                                                "１２",
                                                "٣",
                                                "€5",
                                                "1 000",
                                                "\t1",
                                                "1\n",
                                                "99999999999999999999999"};
        const int index = static_cast<int>(below(std::size(kSpecials) + 2));
        if (index == static_cast<int>(std::size(kSpecials)))
            return QString(40000, QChar('7')); // longer than a line edit holds
        if (index == static_cast<int>(std::size(kSpecials)) + 1)
            return QString(1000, QChar('.')) + QStringLiteral("5");
        return QString::fromUtf8(kSpecials[index]);
    }

    QString scrambled() {
        static const QString kAlphabet = QStringLiteral("0123456789.eE-+ ,aZ\u00E0\u221E");
        QString text;
        const int length = static_cast<int>(below(12));
        for (int i = 0; i < length; ++i)
            text += kAlphabet[static_cast<qsizetype>(below(kAlphabet.size()))];
        return text;
    }

    QString number(int lowExponent, int highExponent) {
        const double mantissa = static_cast<double>(below(1000000)) / 100000.0;
        const int exponent = lowExponent + static_cast<int>(below(highExponent - lowExponent + 1));
        QString text = QString::number(mantissa, 'g', 6);
        if (exponent != 0)
            text += QStringLiteral("e%1").arg(exponent);
        return chance(20) ? QStringLiteral("-") + text : text;
    }

    std::mt19937_64 m_engine;
};

// The forms of the result captions of the main window with the decimal separator sep, by the
// name of the label; the design results always carry a point, and a designed capacitor is
// never zero.
std::map<QString, QRegularExpression> ResultCaptionPatterns(QChar sep) {
    const QString s = QRegularExpression::escape(QString(sep));
    return {
        {"Label13", QRegularExpression(R"(^-?[1-9]\d\d\.\d\dE[+-](\d\d|[1-9]\d\d)$)")},
        {"Label19", QRegularExpression(R"(^-?[1-9]\d\d\.\d\dE[+-](\d\d|[1-9]\d\d)$)")},
        {"Label28", QRegularExpression("^(00" + s + R"(0E\+00|[1-9]\d)" + s + R"(\dE[+-]\d\d)$)")},
        {"Label35", QRegularExpression("^(0|[1-9]\\d*)" + s + "\\d\\d$")},
        {"Label44", QRegularExpression("^-?(0|[1-9]\\d?)" + s + "\\d\\d$")},
        {"Label50", QRegularExpression("^(0|[1-9]\\d*)" + s + "\\d$")},
    };
}

} // namespace
