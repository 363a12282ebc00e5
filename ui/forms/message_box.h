// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "core/numeric_text.h"

class QWidget;

namespace forms {

// Shows text in a modal message box with one OK button and no icon, titled with the
// application's display name ("skfilter"), and returns when the user has closed it.
void ShowMessageBox(QWidget* parent, const std::string& text);

// The message function the windows use unless a test replaces it: ShowMessageBox over
// parent. parent may be destroyed before the function is called; the box then has no parent.
ShowMessage MessageBoxFunction(QWidget* parent);

} // namespace forms
