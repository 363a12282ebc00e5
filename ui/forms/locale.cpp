// SPDX-License-Identifier: MIT
#include "ui/forms/locale.h"

#include <QLocale>
#include <QString>

namespace forms {

// Wraps decimalPoint() in a QString, whose toStdString() gives the UTF-8 bytes.
std::string DecimalSeparator() {
    return QString(QLocale().decimalPoint()).toStdString();
}

} // namespace forms
