#include "velto_dashboard/real/failure_edge.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <stdexcept>

using velto::app::deliverAtEdge;
using velto::platform::testing::settleOnce;
using velto::platform::testing::settleUntil;

namespace {

// An object whose handler fails, as a page's update fails on an answer it cannot show.
class FailingReceiver : public QObject
{
protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::range_error("Invalid time value");
        return QObject::event(event);
    }
};

class FailureEdgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        report = dir.filePath(QStringLiteral("velto_dashboard.db.crash-report"));
        velto::app::setFailureReportPath(report);
        velto::app::setFailureShown([this](const QString &details) { shown << details; });
    }
    void TearDown() override
    {
        velto::app::setFailureReportPath({});
        velto::app::setFailureShown({});
    }
    QByteArray reportText() const
    {
        QFile file(report);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString report;
    QStringList shown;
};

TEST_F(FailureEdgeTest, AFailingHandlerIsWrittenAndShownAndTheLoopGoesOn)
{
    FailingReceiver receiver;
    QEvent event(QEvent::User);
    const bool delivered
        = deliverAtEdge([&] { return QCoreApplication::instance()->notify(&receiver, &event); });
    EXPECT_FALSE(delivered);
    // Written at once, owner-only, in the shape the next core open takes in.
    const QByteArray text = reportText();
    EXPECT_TRUE(text.startsWith("velto-core crash report\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("signal: exception\nbreadcrumbs:\n  Invalid time value\n"));
    EXPECT_EQ(QFile::permissions(report)
                  & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                     | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // Shown after the turn the failure broke off, not inside it.
    EXPECT_TRUE(shown.isEmpty());
    settleUntil([&] { return !shown.isEmpty(); });
    EXPECT_EQ(shown, QStringList{QStringLiteral("Invalid time value")});

    // The next event of the same object is delivered as ever.
    QEvent other(QEvent::Type(QEvent::User + 1));
    (void)deliverAtEdge([&] { return QCoreApplication::instance()->notify(&receiver, &other); });
    settleOnce();
    EXPECT_EQ(reportText(), text);
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(FailureEdgeTest, AShowThatFailsIsOnlyWrittenAndTheReportStopsAtItsCap)
{
    int shows = 0;
    velto::app::setFailureShown([&](const QString &) {
        ++shows;
        throw std::runtime_error("the panel failed too");
    });
    EXPECT_FALSE(deliverAtEdge([]() -> bool { throw 7; }));
    settleUntil([&] { return reportText().contains("the panel failed too"); });
    EXPECT_TRUE(reportText().contains("  unknown failure\n"));
    EXPECT_EQ(shows, 1);

    // A loop of failures: the file stops growing.
    for (int i = 0; i < 1000; ++i)
        velto::app::reportEscapedFailure(QString(300, QLatin1Char('x')));
    EXPECT_LT(QFile(report).size(), 70 * 1024);
}

} // namespace
