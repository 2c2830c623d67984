// SPDX-License-Identifier: MIT
#include "TestSupport.h"
#include "testkit/ChildProcess.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Whatever a test started, itself or through the programs it ran, ends with it.
class EndWhatTheTestStarted : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo &) override { EndDescendants(); }
};

} // namespace

int main(int argc, char *argv[])
{
    // Widget and opener tests need no display unless a test starts its own X server.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Text is measured the same whatever fonts the machine has; the programs the tests start
    // inherit it.
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        qputenv("FONTCONFIG_FILE", QORVANE_TEST_FONTCONFIG);
    testing::InitGoogleTest(&argc, argv);
    AdoptOrphans();
    testing::UnitTest::GetInstance()->listeners().Append(new EndWhatTheTestStarted);
    QApplication application(argc, argv);
    const UnansweredBoxWatch boxes(5000);
    return RUN_ALL_TESTS();
}
