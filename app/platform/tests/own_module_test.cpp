#include "platform/own_module.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace velto::platform {
namespace {

struct Nothing;

// Only the program's folder is looked in, and the reason names the file looked for.
TEST(OwnModuleTest, AModuleThatIsNotThereLoadsNothingAndSaysWhere)
{
    QString error;
    EXPECT_EQ(loadOwnModule<Nothing>(QStringLiteral("The test module"),
                                     QStringLiteral("libvelto_no_such_module.so"), "make", 1,
                                     error),
              nullptr);
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("libvelto_no_such_module.so"));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The test module ") + path
                                 + QStringLiteral(" could not be loaded: ")))
        << error.toStdString();
}

} // namespace
} // namespace velto::platform
