// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>

#include <cmath>

// The one comparison of doubles of every test suite.
//
// Compares two doubles with an explicit relative tolerance (an absolute one near zero, where a
// relative error has no meaning; with a relative tolerance alone 0 matches only 0 or -0) and
// prints both with 15 significant digits on failure. NaN
// matches only NaN and an infinity only the same infinity.
inline bool CloseEnough(double actual, double expected, double relativeTolerance,
                        double absoluteTolerance = 0) {
    if (std::isnan(expected) || std::isnan(actual)) {
        return std::isnan(expected) && std::isnan(actual);
    }
    if (std::isinf(expected) || std::isinf(actual)) {
        return actual == expected;
    }
    const double difference = std::fabs(actual - expected);
    return difference <= absoluteTolerance ||
           difference <= relativeTolerance * std::fmax(std::fabs(actual), std::fabs(expected));
}

// 15 significant digits, and the full 17 in brackets so that a difference in the last bits
// shows as well.
inline QString DescribeDouble(double value) {
    return QStringLiteral("%1 (%2)").arg(QString::number(value, 'g', 15),
                                         QString::number(value, 'g', 17));
}

inline QByteArray DescribeMismatch(double actual, double expected) {
    return QStringLiteral("actual %1, expected %2")
        .arg(DescribeDouble(actual), DescribeDouble(expected))
        .toUtf8();
}

#define COMPARE_DOUBLE(actual, expected, relativeTolerance)                                        \
    do {                                                                                           \
        const double actualValue_ = (actual);                                                      \
        const double expectedValue_ = (expected);                                                  \
        QVERIFY2(CloseEnough(actualValue_, expectedValue_, (relativeTolerance)),                   \
                 DescribeMismatch(actualValue_, expectedValue_).constData());                      \
    } while (false)

#define COMPARE_DOUBLE_ABS(actual, expected, absoluteTolerance)                                    \
    do {                                                                                           \
        const double actualValue_ = (actual);                                                      \
        const double expectedValue_ = (expected);                                                  \
        QVERIFY2(CloseEnough(actualValue_, expectedValue_, 0, (absoluteTolerance)),                \
                 DescribeMismatch(actualValue_, expectedValue_).constData());                      \
    } while (false)
