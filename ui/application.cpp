// SPDX-License-Identifier: MIT
#include "ui/application.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "skfilter_version.h"
#include "ui/forms/schematic.h"

namespace app {

namespace {

// Gives the application object its identity and Qt's Italian texts, and turns the command line
// into a CommandLine value that holds an action, a text and an exit status. Reading the arguments
// neither prints nor ends the process; it only returns what was decided. The same two option
// builders feed the help text and the parser, so a name or description changed there changes in
// both.
const QString kProgram = QStringLiteral("skfilter");

QCommandLineOption HelpOption() {
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                              QStringLiteral("Mostra questo aiuto ed esce."));
}

QCommandLineOption VersionOption() {
    return QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                              QStringLiteral("Mostra la versione del programma ed esce."));
}

} // namespace

void SetUpApplication(QApplication& application) {
    // Also the display name, the title of the message boxes. Setting the display name itself
    // would make the window manager append it to every window title.
    QApplication::setApplicationName(kProgram);
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QApplication::setOrganizationDomain(QStringLiteral("skfilter.github.io"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    QApplication::setWindowIcon(forms::ProgramIcon());
    // The result is dropped on purpose of flow: without the translation file the setup still
    // completes, and Qt's own texts stay in their source language.
    InstallQtTranslation(application);
}

// Looks in Qt's translations folder for qtbase_it_IT and then for less specific names such as
// qtbase_it. The locale is fixed, so the system's language plays no part.
bool InstallQtTranslation(QApplication& application) {
    // The application owns the translator as its parent, since installTranslator takes no
    // ownership; it must outlive this function to be of use.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

QString HelpText() {
    QString text = QStringLiteral("Uso: %1 [opzioni]\n"
                                  "Progetto e verifica del filtro passa basso del secondo ordine "
                                  "con retroazione\npositiva e guadagno unitario.\n\n"
                                  "Opzioni:\n")
                       .arg(kProgram);
    for (const QCommandLineOption& option : {HelpOption(), VersionOption()}) {
        const QStringList names = option.names();
        // names() keeps the constructor's order, short name first. "  -h, --help" has 12
        // characters and "  -v, --version" 15, so padding to 18 lines up the descriptions.
        const QString left =
            QStringLiteral("  -%1, --%2").arg(names.value(0), names.value(1)).leftJustified(18);
        text += left + option.description() + QLatin1Char('\n');
    }
    text += QStringLiteral("\nAccetta anche le opzioni comuni dei programmi Qt, come -platform.\n");
    return text;
}

CommandLine ReadCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // "-reverse" is one option, not the letters r, e, v...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = HelpOption();
    const QCommandLineOption version = VersionOption();
    parser.addOption(help);
    parser.addOption(version);
    // parse(), unlike process(), leaves errors to the caller. It skips the first argument as the
    // program's name, and also returns false for unknown options, which are told apart below.
    const bool parsed = parser.parse(arguments);
    const QString seeHelp = QStringLiteral("Per l'elenco delle opzioni: %1 --help\n").arg(kProgram);
    // A value given to a flag ("--version=2") is wrong whatever else the line holds.
    if (!parsed && parser.unknownOptionNames().isEmpty())
        return {CommandLine::Action::Error,
                QStringLiteral("%1: riga di comando non valida (%2)\n")
                        .arg(kProgram, parser.errorText()) +
                    seeHelp,
                2};

    // Help comes before version, and both before the unknown options: "--help --foo" shows the
    // help with status 0.
    if (parser.isSet(help))
        return {CommandLine::Action::Help, HelpText(), 0};
    if (parser.isSet(version))
        return {CommandLine::Action::Version,
                QStringLiteral("%1 %2\n").arg(kProgram, QString::fromLatin1(kVersion)), 0};

    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        const QString name = unknown.first();
        // Unknown names come without their dashes: "x" is shown as "-x", but "foo" as "--foo" even
        // if typed with one dash.
        const QString dashes = name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
        return {CommandLine::Action::Error,
                QStringLiteral("%1: opzione sconosciuta: %2%3\n").arg(kProgram, dashes, name) +
                    seeHelp,
                2};
    }
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty())
        return {CommandLine::Action::Error,
                QStringLiteral("%1: argomento inatteso: %2\n").arg(kProgram, extra.first()) +
                    seeHelp,
                2};
    return {};
}

} // namespace app
