/*
 * Settles requests that need no window and tells the caller whether to go on. The raw arguments
 * are parsed once, then a parse error, help and version are tried in that order. Errors go to
 * standard error with status 2, answers to standard output with status 0, and no status means
 * carry on.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString ProgramName = u"feecalc"_s;

// Written out rather than taken from QCommandLineParser::helpText(), which
// needs an application object for the program's name.
const QString Usage = uR"(Usage: feecalc [--help | --version]
Attorneys' fee calculator of the former fee standard, article 16.
Opens the calculator window; there are no other options.

Options:
  -h, --help     Show this help and exit.
  -v, --version  Show the program's version and exit.
)"_s;

// The converted bytes are a temporary that lives until the end of the statement, so the pointer
// stays valid during fputs.
void Print(FILE* stream, const QString& text) { std::fputs(text.toLocal8Bit().constData(), stream); }

} // namespace

std::optional<int> HandleCommandLine(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    // "-help" is --help, not -h -e -l -p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Show this help and exit."_s);
    const QCommandLineOption version({u"v"_s, u"version"_s}, u"Show the program's version and exit."_s);
    parser.addOption(help);
    parser.addOption(version);

    // parse() reports a bad option through its result, where process() would end the program
    // itself.
    if (!parser.parse(arguments)) {
        Print(stderr, ProgramName + u": "_s + parser.errorText() + u"\n\n"_s + Usage);
        return 2;
    }
    // Tested before the version, so "-h -v" prints only the help.
    if (parser.isSet(help)) {
        Print(stdout, Usage);
        return 0;
    }
    if (parser.isSet(version)) {
        Print(stdout, ProgramName + u' ' + QStringLiteral(FEECALC_VERSION) + u'\n');
        return 0;
    }
    return std::nullopt;
}
