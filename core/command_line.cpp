// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/command_line.h"

#include <QCommandLineParser>
#include <QDir>

#include "core/program_version.h"
#include "platform/file_system.h"

using namespace Qt::StringLiterals;

namespace tarvello {

namespace {

/// The name the program is started by, as the usage line and --version show it.
constexpr QLatin1String CommandName("tarvello");

// Options of Qt's window system that QApplication takes from the command line itself; hidden
// from the help, since they are Qt's, not Tarvello's.
constexpr const char *QtOptionsWithValue[] = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "style",         "stylesheet",
};
constexpr const char *QtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

QString VersionText()
{
    return CommandName + u' ' + QString::number(ProgramVersionMajor) + u'.' +
           QString::number(ProgramVersionMinor) + u'.' + QString::number(ProgramVersionRevision) + u'\n';
}

} // namespace

StartRequest ParseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Qt's options are words after one dash (-platform xcb), so every such word is a whole name.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QString::fromLatin1(ProgramDescription));
    const QCommandLineOption help({u"h"_s, u"help"_s, u"?"_s}, u"Shows this help and ends."_s);
    const QCommandLineOption version({u"v"_s, u"version"_s}, u"Shows the version and ends."_s);
    parser.addOption(help);
    parser.addOption(version);
    for (const char *name : QtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), u"value"_s);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : QtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(
        u"cartridge"_s,
        u"A Game Boy cartridge (*.gb): Tarvello opens its folder and starts the emulator on it, as "
        "\"Load the selected game\" does."_s,
        u"[cartridge]"_s);

    // Without an application object the parser names the program by a placeholder.
    QString usage = parser.helpText();
    usage.replace(u"<executable_name>"_s, CommandName);

    const bool parsed = parser.parse(arguments);
    if (parsed && parser.isSet(help))
        return {StartRequest::Action::Print, 0, usage, {}};
    if (parsed && parser.isSet(version))
        return {StartRequest::Action::Print, 0, VersionText(), {}};

    QString error = parser.errorText();
    const QStringList cartridges = parser.positionalArguments();
    if (parsed && cartridges.size() > 1)
        error = u"Give one cartridge at most."_s;
    if (!error.isEmpty())
        return {StartRequest::Action::Fail, 2, CommandName + u": "_s + error + u"\n\n"_s + usage, {}};

    StartRequest run;
    if (!cartridges.isEmpty() && !cartridges.first().isEmpty())
        // The current folder by its exact bytes: Qt's file information reads it in the locale's encoding.
        run.cartridge = QDir::cleanPath(platform::absolutePath(cartridges.first()));
    return run;
}

} // namespace tarvello
