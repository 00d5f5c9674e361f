// Test main of the app's widgets libraries: one QApplication, offscreen unless the caller chose a
// platform.
#include <QApplication>
#include <gtest/gtest.h>
#include <velto_test_shard.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    testing::InitGoogleTest(&argc, argv);
    if (!velto::testing::applyTestShard())
        return 2;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
