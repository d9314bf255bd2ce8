// SPDX-FileCopyrightText: 2026 The Tarvello developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// QTEST_MAIN and QTEST_GUILESS_MAIN, ended as Tarvello's own main ends (finishProgram): the test
// object and the application are gone first, then the program ends without waiting for a call's
// thread that ends just then, or hangs on a volume.

#include <QtTest>

#include "platform/process.h"

#define TARVELLO_TEST_MAIN_WITH(TestObject, ...)                                                             \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        const int result = [&argc, argv]() -> int {                                                          \
            QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                               \
            __VA_ARGS__                                                                                      \
            TestObject tc;                                                                                   \
            QTEST_SET_MAIN_SOURCE_PATH                                                                       \
            return QTest::qExec(&tc, argc, argv);                                                            \
        }();                                                                                                 \
        return tarvello::platform::finishProgram(result);                                                    \
    }

#define TARVELLO_TEST_MAIN(TestObject) TARVELLO_TEST_MAIN_WITH(TestObject, QTEST_MAIN_SETUP())
#define TARVELLO_TEST_GUILESS_MAIN(TestObject)                                                               \
    TARVELLO_TEST_MAIN_WITH(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
