// SPDX-License-Identifier: MIT
#pragma once

#include <QMetaType>
#include <QTest>

#include <string>
#include <vector>

// Lets QtTest carry std::string in data tables and print it, and a list of them, when a
// comparison fails.
Q_DECLARE_METATYPE(std::string)

namespace QTest {
template <> inline char* toString(const std::string& text) {
    return QTest::toPrettyCString(text.data(), static_cast<qsizetype>(text.size()));
}
template <> inline char* toString(const std::vector<std::string>& texts) {
    QByteArray joined = "{";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        char* one = toString(texts[i]);
        joined += (i == 0 ? "" : ", ") + QByteArray(one);
        delete[] one;
    }
    joined += "}";
    return qstrdup(joined.constData());
}
} // namespace QTest
