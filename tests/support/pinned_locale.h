// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>

#include <clocale>

// The core must not care about either locale; the tests pin both anyway so that a fault
// that does depend on them shows the same way on every machine.
inline void PinPointLocale() {
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}
