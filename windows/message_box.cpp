// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/message_box.h"

#include <QMessageBox>

#include "core/messages.h"

namespace tarvello::windows::MessageBox {

namespace {

// A message's text is shown as it stands: a file named "<b>x.gb" is no markup.
void ShowAsPlainText(QMessageBox &box, const QString &text)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
}

} // namespace

void Show(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle, QString(), QMessageBox::Ok, parent);
    ShowAsPlainText(box, text);
    box.exec();
}

bool AskYesNo(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, ApplicationTitle, QString(), QMessageBox::Yes | QMessageBox::No,
                    parent);
    ShowAsPlainText(box, text);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace tarvello::windows::MessageBox
