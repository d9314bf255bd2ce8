// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/native_names.h"

namespace tarvello::platform {

QStringList programArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments << textOfName(QByteArrayView(argv[i]));
    return arguments;
}

QString localFileOfUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // A host other than this one stays in the path as QUrl's toLocalFile keeps it.
    if (const QString host = url.host(QUrl::FullyEncoded); !host.isEmpty())
        bytes = "//" + host.toLatin1() + bytes;
    return textOfName(bytes);
}

} // namespace tarvello::platform
