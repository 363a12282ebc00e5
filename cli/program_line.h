// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The program's own command line (its options, its help), read before any window exists.
namespace app {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString text;        // what to print: the help, the version or the error (with a newline)
    int exitCode = 0;    // for Help, Version and Error
    QString projectFile; // for Run: the design file to open, or empty
};

// Reads the options of the program from arguments (the program's name first). A value given
// to a flag is an Error; otherwise help and version win over anything else on the line, and
// then an unknown option gives Error. One argument whose name ends in ".skf" is the design
// file to open; any other argument gives Error. Error texts are Italian. The options of Qt
// itself (-platform, -style...) are unknown here: read the line again once QApplication has taken
// them away.
CommandLine ReadCommandLine(const QStringList& arguments);

// Prints a line that is not to run (help, version, error) where it belongs, the error on
// standard error, and gives its exit code.
int ReportCommandLine(const CommandLine& command);

// arguments without the options that Qt's application object takes for itself (-platform
// offscreen, -style=fusion, -reverse...), so that the line can be checked before a platform is
// loaded.
QStringList WithoutQtOptions(const QStringList& arguments);

// The help text, in Italian.
QString HelpText();

} // namespace app
