#pragma once

// The main() of a test whose window prints: a print starts the program again
// as the print helper (print/printjob.h), which main() hands over before
// anything of the test starts. Otherwise as QTEST_MAIN.

#include "print/printjob.h"

#include <QApplication>
#include <QTest>

#define FEE_PRINTING_TEST_MAIN(TestObject)                                                                             \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        if (printjob::IsHelperCall(argc, argv))                                                                        \
            return printjob::RunHelper();                                                                              \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
