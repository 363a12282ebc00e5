// SPDX-License-Identifier: MIT
#include "cli/program_line.h"

#include <algorithm>
#include <cstdio>

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "cli/subcommands.h"
#include "skfilter_version.h"

namespace app {

namespace {

// Reads the program's own command line and answers it before a window opens. ReadCommandLine turns
// the arguments into a CommandLine, which either names the design file to open or carries a text
// and an exit code; ReportCommandLine prints the latter. WithoutQtOptions can strip Qt's options
// beforehand, so that the parser doesn't report them as unknown. The help draws its option lines
// from the definitions the parser uses and its command list from the table of subcommands.
const QString kProgram = QStringLiteral("skfilter");

// The letter must come before the word: HelpText prints the first name after one dash and the
// second after two. Building the option in a function gives the parser and the help the same names
// and description.
QCommandLineOption HelpOption() {
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                              QStringLiteral("Mostra questo aiuto ed esce."));
}

// Because the parser reads single-dash words as long options, -version works like --version, and
// -v still matches the letter.
QCommandLineOption VersionOption() {
    return QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                              QStringLiteral("Mostra la versione del programma ed esce."));
}

// For the answers that are printed, not run: projectFile stays empty.
CommandLine Answer(CommandLine::Action action, const QString& text, int exitCode) {
    CommandLine answer;
    answer.action = action;
    answer.text = text;
    answer.exitCode = exitCode;
    return answer;
}

} // namespace

QString HelpText() {
    QString text = QStringLiteral("Uso: %1 [opzioni]\n"
                                  "     %1 [opzioni] PROGETTO.skf\n"
                                  "     %1 COMANDO [opzioni]\n"
                                  "Progetto e verifica del filtro passa basso del secondo ordine "
                                  "con retroazione\npositiva e guadagno unitario. Con un file "
                                  "di progetto la finestra si apre con i\nsuoi valori.\n\n"
                                  "Opzioni:\n")
                       .arg(kProgram);
    for (const QCommandLineOption& option : {HelpOption(), VersionOption()}) {
        // "  -h, --help" has 12 characters and "  -v, --version" has 15; padding both to 18 lines
        // up the descriptions. An option with a longer left part would run into its description.
        const QStringList names = option.names();
        const QString left =
            QStringLiteral("  -%1, --%2").arg(names.value(0), names.value(1)).leftJustified(18);
        text += left + option.description() + QLatin1Char('\n');
    }
    text += QStringLiteral("\nAccetta anche le opzioni comuni dei programmi Qt, come -platform.\n");
    text += QStringLiteral("\nComandi (non aprono finestre; %1 COMANDO --help per le loro "
                           "opzioni):\n")
                .arg(kProgram);
    // The column of the summaries: two blanks after the longest name.
    qsizetype nameWidth = 0;
    // A first pass over the table finds the width, since the first row can't be padded before the
    // longest name is known.
    for (const cli::Subcommand& subcommand : cli::Subcommands())
        nameWidth = std::max(nameWidth, QLatin1String(subcommand.name).size());
    // The width is the two blanks of the indent, the longest name and the two blanks of the gap: a
    // longest name of 8 letters, such as "risposta", puts the summaries at column 12.
    for (const cli::Subcommand& subcommand : cli::Subcommands())
        text += QStringLiteral("  %1")
                    .arg(QLatin1String(subcommand.name))
                    .leftJustified(2 + nameWidth + 2) +
                QString::fromUtf8(subcommand.summary) + QLatin1Char('\n');
    return text;
}

QStringList WithoutQtOptions(const QStringList& arguments) {
    // The options of QGuiApplication and QApplication, with and without a value.
    static const QStringList withValue = {
        QStringLiteral("platform"),
        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"),
        QStringLiteral("geometry"),
        QStringLiteral("qwindowtitle"),
        QStringLiteral("title"),
        QStringLiteral("qwindowicon"),
        QStringLiteral("icon"),
        QStringLiteral("session"),
        QStringLiteral("display"),
        QStringLiteral("name"),
        QStringLiteral("style"),
        QStringLiteral("stylesheet"),
        QStringLiteral("visual"),
        QStringLiteral("ncols"),
    };
    static const QStringList flags = {
        QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
        QStringLiteral("dograb"),  QStringLiteral("cmap"),        QStringLiteral("testability"),
    };
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Kept as they are: the program's name, whatever it begins with, the arguments that aren't
        // options, and a lone "--", which would otherwise be taken for an option with an empty
        // name.
        if (i == 0 || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("--")) {
            kept.append(argument);
            continue;
        }
        // One dash or two are treated alike, and the value after "=" is cut off: "--style=fusion"
        // and "-style=fusion" both give the name "style" with hasValue true.
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool hasValue = equals >= 0;
        if (hasValue)
            name.truncate(equals);
        // Dropped only in the form with "="; without a value it is kept, and the parser reports it
        // as unknown.
        if (name == QLatin1String("qmljsdebugger") && hasValue)
            continue;
        // "-platform offscreen" takes two arguments, so the next one is skipped too;
        // "-platform=offscreen" takes one. If the option is the last argument, the extra step only
        // ends the loop.
        if (withValue.contains(name)) {
            if (!hasValue)
                ++i; // its value
            continue;
        }
        // A flag with a value, such as "-reverse=1", is not dropped, so ReadCommandLine can refuse
        // it.
        if (flags.contains(name) && !hasValue)
            continue;
        kept.append(argument);
    }
    return kept;
}

int ReportCommandLine(const CommandLine& command) {
    // fputs adds no newline, so the text has to bring its own.
    std::FILE* stream = command.action == CommandLine::Action::Error ? stderr : stdout;
    std::fputs(command.text.toLocal8Bit().constData(), stream);
    return command.exitCode;
}

CommandLine ReadCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // "-reverse" is one option, not the letters r, e, v...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = HelpOption();
    const QCommandLineOption version = VersionOption();
    parser.addOption(help);
    parser.addOption(version);
    // parse() only reports failure, where process() would print and exit by itself; the caller
    // thus keeps control of the text, the stream and the exit code.
    const bool parsed = parser.parse(arguments);
    const QString seeHelp = QStringLiteral("Per l'elenco delle opzioni: %1 --help\n").arg(kProgram);
    // A value given to a flag ("--version=2") is wrong whatever else the line holds.
    if (!parsed && parser.unknownOptionNames().isEmpty())
        return Answer(CommandLine::Action::Error,
                      QStringLiteral("%1: riga di comando non valida (%2)\n")
                              .arg(kProgram, parser.errorText()) +
                          seeHelp,
                      2);

    // Asked before the unknown options are dealt with: parse() records the options it knows even
    // when it fails on others, so "--foo --help" shows the help.
    if (parser.isSet(help))
        return Answer(CommandLine::Action::Help, HelpText(), 0);
    if (parser.isSet(version))
        return Answer(CommandLine::Action::Version,
                      QStringLiteral("%1 %2\n").arg(kProgram, QString::fromLatin1(kVersion)), 0);

    // Only the first unknown name is reported. The parser gives it without dashes, so they are put
    // back by length: "x" becomes "-x", and "foo" becomes "--foo" even if it was typed with one
    // dash.
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        const QString name = unknown.first();
        const QString dashes = name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
        return Answer(
            CommandLine::Action::Error,
            QStringLiteral("%1: opzione sconosciuta: %2%3\n").arg(kProgram, dashes, name) + seeHelp,
            2);
    }
    const QStringList extra = parser.positionalArguments();
    for (qsizetype i = 0; i < extra.size(); ++i) {
        // Only the first position can be a design file: in "a.skf b.skf" the second is refused.
        // Only the name is tested here, in either case of letters (".SKF" is accepted); whether
        // the file exists is not checked.
        const bool designFile =
            i == 0 && extra[i].endsWith(QLatin1String(".skf"), Qt::CaseInsensitive);
        if (!designFile)
            return Answer(CommandLine::Action::Error,
                          QStringLiteral("%1: argomento inatteso: %2\n").arg(kProgram, extra[i]) +
                              seeHelp,
                          2);
    }
    CommandLine run;
    // value(0) gives an empty string when there is no argument, where extra[0] would be out of
    // range.
    run.projectFile = extra.value(0);
    return run;
}

} // namespace app
