// SPDX-License-Identifier: MIT
#pragma once

class QApplication;

// Ends the program once no window of it is shown any more, however the last one went: closed
// from its title bar, by "Esci", or hidden (a plot window's "Chiudi", which keeps the window
// for later). Qt itself ends the program only when the last shown window is closed, so a
// hidden plot window or analysis window would otherwise keep an invisible process alive.
// Heeds QGuiApplication::quitOnLastWindowClosed.
void QuitWhenNoWindowIsShown(QApplication& application);
