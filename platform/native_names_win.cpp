// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/native_names.h"

#include <QCoreApplication>
#include <QFile>

namespace tarvello::platform {

QStringList programArguments(int argc, const char *const *argv)
{
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::arguments();
    // Before the application is made only the options matter, which are ASCII.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

QString localFileOfUrl(const QUrl &url)
{
    // Windows names are UTF-16, which the address's UTF-8 holds whole.
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace tarvello::platform
