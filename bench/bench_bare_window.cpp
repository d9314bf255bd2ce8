// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the start-up and memory benchmarks: a bare Qt Widgets program that shows one
// empty window, built in the same tree. With "text" its window shows one line of text, which
// tells how much of any start goes to making the fonts ready; a folder after it is read once,
// as plainly as a file list can (floor_reads.h), before the window shows.

#include <cstring>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "bench/floor_reads.h"

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(312, 233);
    if (argc > 1 && std::strcmp(argv[1], "text") == 0) {
        QString line = QStringLiteral("Tarvello");
        if (argc > 2)
            line += QStringLiteral(": %1 cartridges")
                        .arg(tarvello::bench::PlainCartridgeRead(QString::fromLocal8Bit(argv[2])).size());
        (new QLabel(line, &window))->move(10, 10);
    }
    window.show();
    return application.exec();
}
