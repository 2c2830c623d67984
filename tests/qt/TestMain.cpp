// SPDX-License-Identifier: MIT
#include "TestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    // Widget and opener tests need no display unless a test starts its own X server.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    const UnansweredBoxWatch boxes(5000);
    return RUN_ALL_TESTS();
}
