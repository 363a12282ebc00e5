// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace forms {

// The decimal separator of the user's locale (QLocale(), so QLocale::setDefault counts), as
// UTF-8. Taken afresh at each call: format numbers with the separator of the moment.
std::string DecimalSeparator();

} // namespace forms
