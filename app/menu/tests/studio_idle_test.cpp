// The studio left alone once it stands: nothing in it asks for a frame (a timer, an animation or
// a skeleton left running), so an idle window paints nothing.
#include "menu/studio_preview.h"
#include "menu/tests/studio_harness.h"

#include "design/tokens/motion.h"

#include <QApplication>
#include <QEvent>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

// The widgets of the page that paint, by name, while it is installed.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *page)
        : m_page(page)
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    QStringList painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && (watched == m_page || m_page->isAncestorOf(static_cast<QWidget *>(watched))))
            painted << QString::fromLatin1(watched->metaObject()->className()) + QLatin1Char('/')
                           + watched->objectName();
        return false;
    }

private:
    QWidget *m_page;
};

TEST(StudioIdle, AStudioLeftAlonePaintsNothingForASecond)
{
    // With motion on, as a user's desktop has it: an animation left running would show.
    design::DashMotion::setReduced(false);
    const auto restore = qScopeGuard([] { design::DashMotion::followPlatform(); });
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        testing::StudioHarness h(QStringLiteral("Caffè Latte"), language);
        ASSERT_TRUE(testing::until([&h] {
            return h.page->built() && h.page->previewPanel() && h.page->previewPanel()->priceLabel()
                   && !h.page->previewPanel()->pending();
        }));
        // Tall enough that every section is in view: a widget out of view is never painted.
        h.window.resize(1280, 6000);
        // What the last answers (and the new height) asked for is painted first.
        QTest::qWait(300);
        PaintWatch watch(h.page);
        QTest::qWait(1000);
        EXPECT_TRUE(watch.painted.isEmpty()) << watch.painted.join(u' ').toStdString();
        // The watch sees a frame the page does ask for.
        h.page->itemSection()->repaint();
        EXPECT_FALSE(watch.painted.isEmpty());
    }
}

} // namespace
} // namespace velto::menu
