// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Files the program writes for the user, written whole or not at all. Qt Core only, so that
// the command line writes them without a display.

// Writes contents to path all at once through QSaveFile: either the whole file is there
// afterwards, replacing any file of that name, or nothing is written and the old file stays as
// it was. Every write is checked before the file replaces the old one, so a disk that fills up
// is refused. A path that names something other than a regular file or a folder (a FIFO,
// /dev/stdout, a device) is written where it is and stays what it was; a symbolic link to a
// file keeps the link and replaces the file it names. Removes first what a killed save of the
// same file left beside it (QSaveFile's "<name>.XXXXXX", untouched for ten seconds). Returns
// an empty text, or why the file could not be written, in Italian ("la cartella non esiste").
QString WriteWholeFile(const QString& path, const QByteArray& contents);

// The message for a file that could not be written: the file and the reason.
QString WriteFailureMessage(const QString& path, const QString& reason);
