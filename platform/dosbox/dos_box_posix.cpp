// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dosbox/dos_box.h"

#include "platform/native_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvello::platform::dos {

// Decides from the name and the first bytes whether a file is a DOS program, asking everything
// after the open of one descriptor, so that the type check and the reads concern the same file. A
// file that cannot be opened or is not a regular one counts as no DOS program.
bool isDosProgram(const QString &programFile)
{
    const QByteArray path = systemName(programFile);
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait here, before fstat can rule
    // it out.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    bool dos = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const qsizetype dot = path.lastIndexOf('.');
        const qsizetype slash = path.lastIndexOf('/');
        // The last dot must follow the last slash: in "games.com/run" it belongs to the folder, so
        // the header decides.
        if (dot > slash && dot > 0 && path.mid(dot + 1).toLower() == "com") {
            dos = true;
        } else {
            unsigned char header[64];
            const ssize_t got = ::pread(fd, header, sizeof header, 0);
            if (got >= 2 && header[0] == 'M' && header[1] == 'Z') {
                dos = true;
                // A Windows program keeps a DOS stub in front; the offset at 3Ch leads to its
                // "PE" header.
                if (got == sizeof header) {
                    // Least significant byte first: 80h, 0, 0, 0 gives offset 128.
                    const quint32 newHeader = quint32(header[0x3C]) | quint32(header[0x3D]) << 8 |
                                              quint32(header[0x3E]) << 16 | quint32(header[0x3F]) << 24;
                    char signature[4];
                    // An offset past the end reads 0 bytes, so the file stays a DOS program.
                    if (::pread(fd, signature, sizeof signature, off_t(newHeader)) == 4 &&
                        QByteArrayView(signature, 4) == QByteArrayView("PE\0\0", 4))
                        dos = false;
                }
            }
        }
    }
    ::close(fd);
    return dos;
}

} // namespace tarvello::platform::dos
