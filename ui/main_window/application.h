// SPDX-License-Identifier: MIT
#pragma once

class QApplication;

// What the program is to the desktop.
namespace app {

// The reverse-DNS id of the program: its desktop entry, its icon and its AppStream data.
inline constexpr char kApplicationId[] = "io.github.skfilter.SkFilter";

// Name, version, organisation domain, desktop file name and window icon (every window that
// sets none of its own carries it), then Qt's own Italian texts.
void SetUpApplication(QApplication& application);

// Installs the Italian translation of Qt's own texts (context menus, standard buttons) from
// Qt's translations folder. The program speaks Italian whatever the system's locale, so Qt
// does too. Returns false, changing nothing, when the translation is not installed.
bool InstallQtTranslation(QApplication& application);

} // namespace app
