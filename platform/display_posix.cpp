// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display.h"

#include <cstring>

#include <QByteArray>
#include <QList>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace tarvello::platform {

namespace {

QByteArray requestedPlatform(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return QByteArray(argv[i + 1]);
    }
    return qgetenv("QT_QPA_PLATFORM");
}

bool isSet(const char *name)
{
    return !qgetenv(name).isEmpty();
}

// A platform plug-in that Qt can start in this environment; those that need no display of
// the desktop's (offscreen, vnc, eglfs, ...) count as startable.
bool startable(const QByteArray &entry)
{
    const QByteArray name = entry.split(':').first().trimmed();
    if (name == "xcb")
        return isSet("DISPLAY");
    if (name.startsWith("wayland"))
        return isSet("WAYLAND_DISPLAY");
    return !name.isEmpty();
}

} // namespace

QString displaysTried(int argc, char **argv)
{
    QStringList tried;
    if (const QByteArray requested = requestedPlatform(argc, argv); !requested.isEmpty())
        tried << u"QT_QPA_PLATFORM="_s + QString::fromLocal8Bit(requested);
    for (const char *name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        if (isSet(name))
            tried << QString::fromLatin1(name) + u'=' + QString::fromLocal8Bit(qgetenv(name));
    }
    return tried.join(u", "_s);
}

std::optional<QString> missingDisplay(int argc, char **argv)
{
    const QByteArray requested = requestedPlatform(argc, argv);
    // Without a request Qt picks the X or the Wayland display that the environment names.
    const QList<QByteArray> entries =
        requested.isEmpty() ? QList<QByteArray>{"xcb", "wayland"} : requested.split(';');
    for (const QByteArray &entry : entries) {
        if (startable(entry))
            return std::nullopt;
    }
    return u"DISPLAY/WAYLAND_DISPLAY not set"_s;
}

} // namespace tarvello::platform
