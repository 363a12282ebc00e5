// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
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

// Asks text in a modal message box with Sì and No (No the default), titled as ShowMessageBox,
// its text selectable so that it can be copied; true for Sì. The function over parent, as
// MessageBoxFunction.
bool AskQuestionBox(QWidget* parent, const std::string& text);
std::function<bool(const std::string&)> QuestionBoxFunction(QWidget* parent);

} // namespace forms
