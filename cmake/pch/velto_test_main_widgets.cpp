// Test main of the app's widgets libraries: one QApplication, offscreen unless the caller chose a
// platform. A page asking its form for a field the form does not declare fails the test it runs
// in, whichever test opened the page.
#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>
#include <velto_test_shard.h>

#include <cstring>

namespace {

QtMessageHandler gPrevious = nullptr;

void failOnPageFault(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtCriticalMsg && context.category
        && std::strcmp(context.category, "velto.forms") == 0)
        ADD_FAILURE() << context.category << ": " << text.toStdString();
    if (gPrevious)
        gPrevious(type, context, text);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    testing::InitGoogleTest(&argc, argv);
    if (!velto::testing::applyTestShard())
        return 2;
    gPrevious = qInstallMessageHandler(failOnPageFault);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
