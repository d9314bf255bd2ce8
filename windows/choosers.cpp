// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/choosers.h"

#include <QDir>
#include <QFileDialog>

namespace tarvello::windows {

// Both functions run a modal file dialog and return one path with the platform's separators, or
// nullopt when it is not accepted or selects nothing. The caller waits until the dialog closes.
std::optional<QString> ChooseFolder(QWidget *parent, const QString &title)
{
    QFileDialog dialog(parent, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString folder = dialog.selectedFiles().constFirst();
    // An accepted dialog can still hand back an empty entry, which is treated like a cancel.
    if (folder.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(folder);
}

std::optional<QString> ChooseFile(QWidget *parent, const QString &title, const QString &filter,
                                  const QString &startFolder)
{
    QFileDialog dialog(parent, title, startFolder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The emptiness test guards constFirst below, which needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

} // namespace tarvello::windows
