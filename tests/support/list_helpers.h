// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QStringList>
#include <QTest>

#include "windows/list_controls.h"

namespace tarvello::test {

/// Every entry a list shows, in its order: names for the file list, full paths for the folder list.
template <typename List> QStringList Listed(const List &list)
{
    QStringList entries;
    for (int i = 0; i < list.ListCount(); ++i)
        entries << list.List(i);
    return entries;
}

/// Selects the file of that name as a click would; says whether the list now has it selected.
inline bool SelectFile(windows::FileList *list, const QString &name)
{
    for (int i = 0; i < list->ListCount(); ++i) {
        if (list->List(i) == name) {
            list->SetListIndex(i);
            return list->FileName() == name;
        }
    }
    return false;
}

/// From now on every change of the list's model is checked against the rules that each Qt model
/// keeps to, and a fault fails the running test. The checker goes with the list.
inline void CheckModel(QAbstractItemView *list)
{
    new QAbstractItemModelTester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, list);
}

/// CheckModel for both lists of a main window.
template <typename Window> void CheckListModels(Window &window)
{
    CheckModel(window.Dir1);
    CheckModel(window.File1);
}

/// Double-clicks the row of the list as the user does.
inline void DoubleClickRow(QAbstractItemView *view, int row)
{
    const QRect place = view->visualRect(view->model()->index(row, 0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, place.center());
}

} // namespace tarvello::test
