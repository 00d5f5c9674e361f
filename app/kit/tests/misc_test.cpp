#include "kit/breakpoints.h"
#include "kit/controls.h"
#include "kit/decorative.h"
#include "kit/entrance.h"
#include "kit/heading_role.h"
#include "kit/icon.h"
#include "kit/live_region.h"
#include "kit/selected_part.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "kit/foundation/wrap_layout.h"

#include <QAccessible>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QVariantAnimation>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace velto::kit;
using namespace std::chrono_literals;

TEST(DashIconNames, FollowTheReadingDirection)
{
    struct Case
    {
        const char *name;
        DashDirectionalIcon icon;
        const char *leftToRight;
        const char *rightToLeft;
    };
    const Case cases[] = {
        {"arrow forward", DashDirectionalIcon::arrowForward(), "arrow-right", "arrow-left"},
        {"arrow backward", DashDirectionalIcon::arrowBackward(), "arrow-left", "arrow-right"},
        {"chevron forward", DashDirectionalIcon::forward(), "chevron-right", "chevron-left"},
        {"chevron backward", DashDirectionalIcon::backward(), "chevron-left", "chevron-right"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.icon.in(Qt::LeftToRight), c.leftToRight);
        EXPECT_EQ(c.icon.in(Qt::RightToLeft), c.rightToLeft);
    }
}

// Widgets made their arrows from the direction at hand when built, so an icon of a page built
// before it joined an Arabic window pointed backward. The icon follows the direction it is painted
// in: made alone, made under a parent, or moved into one.
TEST(DashIconNames, AnIconFollowsTheDirectionItIsPaintedIn)
{
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(200, 100);
    auto *row = new QHBoxLayout(&window);
    auto *built = new DashIcon(DashDirectionalIcon::arrowForward());
    EXPECT_EQ(built->name(), "arrow-right");
    row->addWidget(built);
    auto *underParent = new DashIcon(DashDirectionalIcon::forward(), 16, &window);
    row->addWidget(underParent);
    // A page built apart, its icon inside, then put in the window.
    auto *page = new QWidget;
    auto *inPage = new DashIcon(DashDirectionalIcon::backward(), 16, page);
    row->addWidget(page);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(built->name(), "arrow-left");
    EXPECT_EQ(underParent->name(), "chevron-left");
    EXPECT_EQ(inPage->name(), "chevron-right");
    // The picture, not only the name: the painted arrow is the left arrow's.
    DashIcon leftArrow(QStringLiteral("arrow-left"));
    EXPECT_EQ(built->grab().toImage(), leftArrow.grab().toImage());

    window.setLayoutDirection(Qt::LeftToRight);
    QApplication::processEvents();
    EXPECT_EQ(built->name(), "arrow-right");
    EXPECT_EQ(inPage->name(), "chevron-left");
    // A name of its own stays as given.
    built->setName(QStringLiteral("chevron-down"));
    window.setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    EXPECT_EQ(built->name(), "chevron-down");
    EXPECT_EQ(underParent->name(), "chevron-left");
}

TEST(Breakpoints, PhoneBelow760)
{
    EXPECT_TRUE(DashBreakpoints::isPhoneWidth(759.9));
    EXPECT_FALSE(DashBreakpoints::isPhoneWidth(760));
    QWidget window;
    QWidget *child = new QWidget(&window);
    window.resize(759, 400);
    EXPECT_TRUE(DashBreakpoints::isPhone(child));
    window.resize(760, 400);
    EXPECT_FALSE(DashBreakpoints::isPhone(child));
}

TEST(Entrance, DelayThenRise)
{
    EXPECT_EQ(DashEntrance::valueAt(0ms, 0ms), 0);
    EXPECT_DOUBLE_EQ(DashEntrance::valueAt(160ms, 0ms), 1);
    EXPECT_EQ(DashEntrance::valueAt(240ms, 240ms), 0);
    EXPECT_GT(DashEntrance::valueAt(300ms, 240ms), 0);
    EXPECT_DOUBLE_EQ(DashEntrance::valueAt(400ms, 240ms), 1);

    QWidget child;
    velto::design::DashMotion::setReduced(true);
    EXPECT_EQ(DashEntrance::play(&child), nullptr);
    EXPECT_EQ(child.graphicsEffect(), nullptr);
    velto::design::DashMotion::setReduced(false);
}

namespace {

// Paints one colour and counts its paints, which a render of its parent includes.
class PaintCount : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;
    QColor colour = Qt::blue;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), colour);
    }
};

// A window with a page the size of it, filled by one counting widget, for an entrance to play on.
struct EnteringPage
{
    EnteringPage()
    {
        velto::design::DashMotion::setReduced(false);
        window.resize(200, 200);
        page->setGeometry(0, 0, 200, 200);
        content->setGeometry(0, 0, 200, 200);
    }
    // Shows the window and lets its first frame paint; false when it never shows.
    [[nodiscard]] bool show()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        return true;
    }

    QWidget window;
    QWidget *page = new QWidget(&window);
    PaintCount *content = new PaintCount(page);
};

} // namespace

// The entrance rendered the whole widget again for every frame, and the page's own updates queued
// behind those renders. It renders the widget once; a change meanwhile ends it, drawn as it is.
TEST(Entrance, RendersOnceAndShowsAChangeAtOnce)
{
    EnteringPage at;
    ASSERT_TRUE(at.show());
    QWidget &window = at.window;
    QWidget *const page = at.page;
    PaintCount *const content = at.content;
    const int before = content->paints;

    DashEntrance *entrance = DashEntrance::play(page);
    ASSERT_NE(entrance, nullptr);
    entrance->animation()->pause();
    for (const int frame : {0, 40, 80, 120}) {
        entrance->animation()->setCurrentTime(frame);
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    }
    EXPECT_EQ(content->paints, before + 1);
    EXPECT_NE(page->graphicsEffect(), nullptr);

    content->colour = Qt::red;
    content->update();
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(content->paints, before + 2);
    EXPECT_EQ(page->graphicsEffect(), nullptr);
    // At rest: the new colour at full opacity, no longer the picture taken at the start.
    EXPECT_EQ(window.grab().toImage().pixelColor(100, 100), QColor(Qt::red));
}

namespace {

// Paints its colour over its left half only, the rest left see-through.
class HalfPaint : public QWidget
{
public:
    using QWidget::QWidget;
    QColor colour = Qt::green;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(0, 0, width() / 2, height()), colour);
    }
};

} // namespace

// One page's entrance after another reuses the last one's picture, larger as it may be: its frames
// are the new page's alone, faded over the window as a first entrance's are, with nothing of the
// page before in what the new one leaves see-through or below it.
TEST(Entrance, AnEntranceAfterAnotherShowsOnlyItsOwnPage)
{
    EnteringPage at;
    ASSERT_TRUE(at.show());
    QWidget &window = at.window;
    const QColor under = window.palette().color(QPalette::Window);
    const auto shown = [&window](QPoint point) {
        return window.screen()->grabWindow(window.winId()).toImage().pixelColor(point);
    };
    const auto over = [&under](const QColor &colour, double opacity) {
        return QColor::fromRgbF(float(under.redF() * (1 - opacity) + colour.redF() * opacity),
                                float(under.greenF() * (1 - opacity) + colour.greenF() * opacity),
                                float(under.blueF() * (1 - opacity) + colour.blueF() * opacity));
    };
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
               && std::abs(a.blue() - b.blue()) <= 3;
    };

    // The first page, blue all over, enters and ends.
    const QPointer<DashEntrance> first = DashEntrance::play(at.page);
    ASSERT_NE(first, nullptr);
    first->animation()->pause();
    first->animation()->setCurrentTime(80);
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    first->animation()->setCurrentTime(160);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(first, nullptr);
    ASSERT_EQ(at.page->graphicsEffect(), nullptr);

    // The next page, a bar's height shorter, paints its left half only.
    delete at.content;
    at.page->setGeometry(0, 0, 200, 160);
    auto *next = new HalfPaint(at.page);
    next->setGeometry(at.page->rect());
    next->show();
    DashEntrance *entrance = DashEntrance::play(at.page);
    ASSERT_NE(entrance, nullptr);
    entrance->animation()->pause();
    for (const int frame : {40, 80, 120}) {
        SCOPED_TRACE(frame);
        entrance->animation()->setCurrentTime(frame);
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        const double opacity = entrance->currentOpacity();
        ASSERT_GT(opacity, 0);
        EXPECT_TRUE(near(shown({50, 100}), over(Qt::green, opacity)))
            << shown({50, 100}).name().toStdString();
        EXPECT_EQ(shown({150, 100}), under) << shown({150, 100}).name().toStdString();
        EXPECT_EQ(shown({50, 180}), under) << shown({50, 180}).name().toStdString();
    }
}

namespace {

// Qt's warnings while it lives, for a test that wants none.
class WarningLog
{
public:
    WarningLog()
        : m_previous(qInstallMessageHandler(&WarningLog::record))
    {
        lines().clear();
    }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    [[nodiscard]] static QStringList &lines()
    {
        static QStringList seen;
        return seen;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            lines().append(message);
    }
    QtMessageHandler m_previous;
};

} // namespace

// A change under a page still entering drew the page live, straight onto the window: a widget
// inside with an effect of its own (a card fading in) then opened a second painter on the window,
// which Qt refuses, and painted nothing but "Painter not active" warnings.
TEST(Entrance, AChangeUnderItDrawsAWidgetWithItsOwnEffect)
{
    EnteringPage at;
    QWidget &window = at.window;
    QWidget *const page = at.page;
    auto *fading = new PaintCount(page);
    fading->colour = Qt::green;
    fading->setGeometry(0, 0, 100, 100);
    auto *fade = new QGraphicsOpacityEffect(fading);
    fade->setOpacity(0.5);
    fading->setGraphicsEffect(fade);
    ASSERT_TRUE(at.show());

    WarningLog warnings;
    DashEntrance *entrance = DashEntrance::play(page);
    ASSERT_NE(entrance, nullptr);
    entrance->animation()->pause();
    entrance->animation()->setCurrentTime(80);
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    const int before = fading->paints;
    fading->colour = Qt::red;
    fading->update();
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    EXPECT_GT(fading->paints, before) << "the changed widget was drawn";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(page->graphicsEffect(), nullptr);
    EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join('\n').toStdString();
    // The window shows the change: red at half opacity over the blue under it.
    const QColor shown = window.grab().toImage().pixelColor(50, 50);
    EXPECT_GT(shown.red(), 100);
    EXPECT_GT(shown.blue(), 100);
}

// Runs that do not fit the height given go out of sight whole, never drawn cut by the parent's
// edge; with room they come back. The first run shows even when it is taller than the height.
TEST(WrapLayout, RunsBelowTheGivenHeightLeaveSightWhole)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "rtl" : "ltr");
        // A child given its geometry, as a table places its cells: a window would grow to fit.
        QWidget host;
        host.resize(200, 100);
        QWidget &cell = *new QWidget(&host);
        cell.setLayoutDirection(direction);
        auto *layout = new velto::kit::DashWrapLayout(&cell, 6, 4);
        std::vector<QWidget *> items;
        for (int i = 0; i < 3; ++i) {
            auto *item = new QWidget(&cell);
            item->setFixedSize(60, 20);
            layout->addWidget(item);
            items.push_back(item);
        }
        host.show();
        const struct
        {
            int height;
            std::vector<bool> inside;
        } cases[]
            = {{20, {true, true, false}}, {44, {true, true, true}}, {10, {true, true, false}}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.height);
            cell.setGeometry(0, 0, 140, c.height);
            QApplication::processEvents();
            for (std::size_t i = 0; i < items.size(); ++i) {
                const QRect at = items[i]->geometry();
                if (c.inside[i])
                    EXPECT_TRUE(QRect(0, 0, 140, 44).contains(at)) << i;
                else
                    EXPECT_FALSE(cell.rect().intersects(at)) << i;
            }
        }
    }
}

namespace {

// The window as it is on screen, without drawing it again.
QColor shownAt(QWidget &window, QPoint at)
{
    return window.screen()->grabWindow(window.winId()).toImage().pixelColor(at);
}

} // namespace

// A page entering around cards with entrances of their own drew the picture taken at its start
// for every frame: the cards stood still, unseen, until something else changed the page, which
// then cut the page's own fade short.
TEST(Entrance, AnEntranceInsideMovesWhileThePageEnters)
{
    struct Case
    {
        const char *name;
        // Gives `card` an entrance at its start and returns the step that moves it on.
        std::function<std::function<void()>(QWidget *card)> enter;
    };
    const std::vector<Case> cases{
        {"the kit's entrance",
         [](QWidget *card) -> std::function<void()> {
             DashEntrance *inner = DashEntrance::play(card);
             inner->animation()->pause();
             inner->animation()->setCurrentTime(0);
             return [inner = QPointer(inner)] {
                 if (inner)
                     inner->animation()->setCurrentTime(150);
             };
         }},
        {"an opacity effect marked as an entrance",
         [](QWidget *card) -> std::function<void()> {
             auto *fade = new QGraphicsOpacityEffect(card);
             fade->setOpacity(0);
             DashEntrance::markAsEntrance(fade);
             card->setGraphicsEffect(fade);
             return [fade] { fade->setOpacity(1); };
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EnteringPage at;
        QWidget &window = at.window;
        QWidget *const page = at.page;
        auto *card = new PaintCount(page);
        card->colour = Qt::green;
        card->setGeometry(0, 0, 100, 100);
        ASSERT_TRUE(at.show());

        WarningLog warnings;
        DashEntrance *entrance = DashEntrance::play(page);
        ASSERT_NE(entrance, nullptr);
        entrance->animation()->pause();
        const std::function<void()> moveOn = c.enter(card);
        entrance->animation()->setCurrentTime(120);
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        const int before = shownAt(window, {50, 50}).green();

        // The page's frame and the card's in one pass, as their animations tick together.
        moveOn();
        entrance->animation()->setCurrentTime(140);
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        QCoreApplication::sendPostedEvents();
        EXPECT_GT(shownAt(window, {50, 50}).green(), before + 100) << "the card came in";
        EXPECT_NE(page->graphicsEffect(), nullptr) << "the page is still entering";
        EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join('\n').toStdString();

        entrance->animation()->setCurrentTime(160);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(page->graphicsEffect(), nullptr);
    }
}

namespace {

// Remembers which picture each of its paints went into (a picture's pixels keep their number
// while they are drawn over again).
class PictureWitness : public QWidget
{
public:
    using QWidget::QWidget;
    std::vector<qint64> pictures;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::blue);
        // The device its engine draws on: a picture's pixels when the widget is rendered into one.
        QPaintDevice *device = painter.paintEngine()->paintDevice();
        if (device != nullptr && device->devType() == QInternal::Image)
            pictures.push_back(static_cast<QImage *>(device)->cacheKey() >> 32);
    }
};

} // namespace

// A page entering around a card with an entrance of its own rendered a new page-sized picture for
// each frame, made while the last one was still held: two whole pages at once, every frame; and
// rendering the whole page for every frame was most of each frame's cost. The page is rendered
// once, into the one picture the entrance holds, and the card is drawn over it as it moves.
TEST(Entrance, APageWithAnEntranceInsideIsRenderedOnceIntoOnePicture)
{
    EnteringPage at;
    auto *witness = new PictureWitness(at.page);
    witness->setGeometry(0, 100, 200, 100);
    auto *card = new PaintCount(at.page);
    card->setGeometry(0, 0, 100, 100);
    ASSERT_TRUE(at.show());
    witness->pictures.clear();

    DashEntrance *inner = DashEntrance::play(card);
    ASSERT_NE(inner, nullptr);
    inner->animation()->pause();
    DashEntrance *entrance = DashEntrance::play(at.page);
    ASSERT_NE(entrance, nullptr);
    entrance->animation()->pause();
    for (const int frame : {20, 60, 100, 140}) {
        inner->animation()->setCurrentTime(frame);
        entrance->animation()->setCurrentTime(frame);
        QCoreApplication::sendPostedEvents(&at.window, QEvent::UpdateRequest);
    }
    EXPECT_EQ(witness->pictures.size(), 1u) << "the page is rendered once";
    EXPECT_NE(at.page->graphicsEffect(), nullptr) << "the page is still entering";
    // The card's entrance ends before the page's: the card draws plain over the same picture.
    inner->animation()->setCurrentTime(160);
    QCoreApplication::sendPostedEvents();
    entrance->animation()->setCurrentTime(150);
    QCoreApplication::sendPostedEvents(&at.window, QEvent::UpdateRequest);
    EXPECT_EQ(card->graphicsEffect(), nullptr);
    EXPECT_EQ(witness->pictures.size(), 1u) << "the card's end rendered the page again";
}

// A card rising inside an entering page is drawn through a picture of its own for each frame; a
// new one each frame cost the zeroing of its memory. Kept from frame to frame, it holds only the
// frame at hand: where the card stood a frame before shows the page.
TEST(Entrance, ACardRisingInsideAnEnteringPageLeavesNoTrail)
{
    EnteringPage at;
    auto *card = new PaintCount(at.page);
    card->colour = Qt::green;
    card->setGeometry(0, 0, 100, 50);
    ASSERT_TRUE(at.show());
    const QColor under = at.window.palette().color(QPalette::Window);

    DashEntrance *inner = DashEntrance::play(card, 0ms, 40);
    DashEntrance *entrance = DashEntrance::play(at.page);
    ASSERT_TRUE(inner && entrance);
    inner->animation()->pause();
    entrance->animation()->pause();
    for (const int frame : {20, 80, 140}) {
        inner->animation()->setCurrentTime(frame);
        entrance->animation()->setCurrentTime(frame);
        QCoreApplication::sendPostedEvents(&at.window, QEvent::UpdateRequest);
    }
    ASSERT_LT(inner->currentOffset(), 1);
    // Below the card's place, where it stood at the first frame: the page's blue, faded.
    const double opacity = entrance->currentOpacity();
    const QColor expected = QColor::fromRgbF(float(under.redF() * (1 - opacity)),
                                             float(under.greenF() * (1 - opacity)),
                                             float(under.blueF() * (1 - opacity) + opacity));
    const QColor shown = shownAt(at.window, {50, 70});
    EXPECT_NEAR(shown.green(), expected.green(), 3) << shown.name().toStdString();
    EXPECT_NEAR(shown.blue(), expected.blue(), 3) << shown.name().toStdString();
}

// A card entering inside an entering page, replaced by one made anew in its place (a strip
// filled with its answer), left the page's picture as it was taken: the new card stayed unseen
// until the page's entrance ended. An entrance inside another inside the page is drawn once, with
// the one around it.
TEST(Entrance, ACardMadeAnewInPlaceOfAnEnteringOneShowsAtTheNextFrame)
{
    EnteringPage at;
    at.content->colour = Qt::white;
    auto *block = new QWidget(at.page);
    block->setGeometry(0, 0, 100, 100);
    auto *card = new PaintCount(block);
    card->colour = Qt::green;
    card->setGeometry(0, 0, 100, 100);
    ASSERT_TRUE(at.show());

    DashEntrance *inner = DashEntrance::play(card);
    DashEntrance *around = DashEntrance::play(block);
    DashEntrance *entrance = DashEntrance::play(at.page);
    ASSERT_TRUE(inner && around && entrance);
    for (DashEntrance *each : {inner, around, entrance})
        each->animation()->pause();
    const auto tick = [&](int time) {
        for (DashEntrance *each : {inner, around, entrance})
            each->animation()->setCurrentTime(time);
        QCoreApplication::sendPostedEvents(&at.window, QEvent::UpdateRequest);
    };
    tick(40);
    tick(60);
    // Three opacities over white: drawn twice, the card's green would be deeper.
    const double value
        = DashEntrance::valueAt(std::chrono::milliseconds(60), std::chrono::milliseconds(0));
    const int expected = int(std::lround(255 * (1 - value * value * value)));
    EXPECT_NEAR(shownAt(at.window, {50, 50}).red(), expected, 8) << "the card drawn twice";

    card->hide();
    auto *fresh = new PaintCount(block);
    fresh->colour = Qt::red;
    fresh->setGeometry(0, 0, 100, 100);
    fresh->show();
    entrance->animation()->setCurrentTime(150);
    around->animation()->setCurrentTime(150);
    QCoreApplication::sendPostedEvents(&at.window, QEvent::UpdateRequest);
    const QColor shown = shownAt(at.window, {50, 50});
    EXPECT_GT(shown.red(), 200);
    EXPECT_LT(shown.green(), 120) << "the page still shows the card that went";
    EXPECT_NE(at.page->graphicsEffect(), nullptr) << "the page is still entering";
}

// A page in a scroll area rendered below its fold for its entrance's picture: most of a long
// page's first frame went to parts nobody saw. The picture holds what the window shows.
TEST(Entrance, APageTallerThanItsWindowRendersOnlyWhatTheWindowShows)
{
    EnteringPage at;
    at.page->setGeometry(0, 0, 200, 900);
    at.content->setGeometry(0, 0, 200, 150);
    // Opaque, as a scroll area is: what it covers is still part of what the window shows.
    at.content->setAutoFillBackground(true);
    auto *belowFold = new PaintCount(at.page);
    belowFold->setGeometry(0, 600, 200, 100);
    ASSERT_TRUE(at.show());
    const int contentBefore = at.content->paints;
    const int belowBefore = belowFold->paints;

    DashEntrance *entrance = DashEntrance::play(at.page);
    ASSERT_NE(entrance, nullptr);
    entrance->animation()->pause();
    for (const int frame : {0, 60, 120}) {
        entrance->animation()->setCurrentTime(frame);
        QCoreApplication::sendPostedEvents(&at.window, QEvent::UpdateRequest);
    }
    EXPECT_EQ(at.content->paints, contentBefore + 1) << "the part in view is in the picture";
    EXPECT_EQ(belowFold->paints, belowBefore) << "the part below the fold was rendered";
    // Midway the picture stands where the page is, risen part of its slide.
    entrance->animation()->setCurrentTime(159);
    QCoreApplication::sendPostedEvents(&at.window, QEvent::UpdateRequest);
    const QImage shown = at.window.grab().toImage();
    EXPECT_EQ(shown.pixelColor(100, 100), QColor(Qt::blue));
    EXPECT_NE(at.page->graphicsEffect(), nullptr);
}

namespace {

// `colour` over `under` at `opacity`, as a painter blends it.
QColor blended(const QColor &colour, const QColor &under, double opacity)
{
    const double a = colour.alphaF() * opacity;
    const auto mix
        = [a](int top, int bottom) { return int(std::lround(top * a + bottom * (1 - a))); };
    return {mix(colour.red(), under.red()), mix(colour.green(), under.green()),
            mix(colour.blue(), under.blue())};
}

bool nearColour(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4
           && std::abs(a.blue() - b.blue()) <= 4;
}

} // namespace

// A page held by a fade over it rendered the whole of itself again for each change under it: a
// page's widgets filling in while it faded cost a whole page each. Only the changed part is
// rendered, cleared first (a see-through widget drawn over its old self would show both), in
// its place in the picture also when the page's top is out of the window's view.
TEST(Entrance, AChangeUnderAHeldEntranceRendersOnlyWhatChanged)
{
    struct Case
    {
        const char *name;
        // The page's place in the 200 × 200 window; its widgets stand in the part shown.
        QRect page;
    };
    const Case cases[] = {
        {"page in view", QRect(0, 0, 200, 200)},
        // Scrolled up by its parent: the picture starts 60 pixels into the page.
        {"page's top out of view", QRect(0, -60, 200, 260)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EnteringPage at;
        at.page->setGeometry(c.page);
        const int top = -c.page.top();
        // Nothing under the right-hand widget: the picture there is as see-through as it.
        at.content->setGeometry(0, 0, 100, c.page.height());
        auto *left = new PaintCount(at.page);
        left->colour = Qt::green;
        left->setGeometry(0, top, 100, 100);
        auto *right = new PaintCount(at.page);
        right->colour = QColor(255, 0, 0, 128);
        right->setGeometry(100, top, 100, 100);
        ASSERT_TRUE(at.show());

        DashEntrance *entrance = DashEntrance::play(at.page);
        ASSERT_NE(entrance, nullptr);
        entrance->holdFor([] {});
        entrance->setOuterOpacity(0.5);
        entrance->animation()->pause();
        entrance->animation()->setCurrentTime(160);
        QCoreApplication::sendPostedEvents(&at.window, QEvent::UpdateRequest);
        const int leftPaints = left->paints;
        const QColor under = at.window.palette().color(QPalette::Window);

        right->colour = QColor(0, 255, 0, 128);
        right->update();
        QCoreApplication::sendPostedEvents(&at.window, QEvent::UpdateRequest);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(left->paints, leftPaints) << "the page was rendered whole for a change in part";
        EXPECT_NE(at.page->graphicsEffect(), nullptr) << "the entrance went on";
        const QColor shownRight = shownAt(at.window, {150, 50});
        EXPECT_TRUE(nearColour(shownRight, blended(right->colour, under, 0.5)))
            << shownRight.name().toStdString();
        const QColor shownLeft = shownAt(at.window, {50, 50});
        EXPECT_TRUE(nearColour(shownLeft, blended(Qt::green, under, 0.5)))
            << "the rest of the picture kept " << shownLeft.name().toStdString();

        // A later change elsewhere is taken in too, leaving the first one as it was.
        left->colour = Qt::yellow;
        left->update();
        QCoreApplication::sendPostedEvents(&at.window, QEvent::UpdateRequest);
        EXPECT_TRUE(nearColour(shownAt(at.window, {50, 50}), blended(Qt::yellow, under, 0.5)));
        EXPECT_TRUE(nearColour(shownAt(at.window, {150, 50}), shownRight));

        // Let go, the page shows live as it stands.
        entrance->release();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(&at.window, QEvent::UpdateRequest);
        EXPECT_EQ(at.page->graphicsEffect(), nullptr);
        EXPECT_EQ(shownAt(at.window, {50, 50}), QColor(Qt::yellow));
    }
}

// A page fading in over the page before it showed that page through itself: Qt leaves what an
// opaque widget inside covers out of the page's repaint, and under the entrance that widget paints
// only into the picture, so each frame blended the picture over what the window showed before.
// Every frame shows the picture over the page's background, at the frame's opacity.
TEST(Entrance, AHeldPageShowsItsOpaquePartsOverThePageBackgroundNotThePageBefore)
{
    EnteringPage at;
    const QColor canvas = velto::design::VeltoColors::of(&at.window).canvas;
    QPalette palette = at.window.palette();
    palette.setColor(QPalette::Window, canvas);
    at.window.setPalette(palette);
    at.content->setAutoFillBackground(true);
    at.content->setGeometry(0, 0, 150, 200);
    auto *before = new PaintCount(&at.window);
    before->colour = Qt::red;
    before->setGeometry(at.window.rect());
    at.page->hide();
    ASSERT_TRUE(at.show());
    ASSERT_EQ(shownAt(at.window, {50, 50}), QColor(Qt::red));

    // The page comes in place of the one before, as the router swaps them.
    DashEntrance *entrance = DashEntrance::play(at.page);
    ASSERT_NE(entrance, nullptr);
    entrance->holdFor([] {});
    entrance->setOuterOpacity(0);
    entrance->animation()->pause();
    before->hide();
    at.page->show();
    QCoreApplication::sendPostedEvents(&at.window, QEvent::UpdateRequest);
    EXPECT_EQ(shownAt(at.window, {50, 50}), canvas) << "the page before shows at the fade's start";

    for (const double opacity : {0.3, 0.6, 0.9}) {
        SCOPED_TRACE(opacity);
        entrance->animation()->setCurrentTime(160);
        entrance->setOuterOpacity(opacity);
        QCoreApplication::sendPostedEvents(&at.window, QEvent::UpdateRequest);
        // Inside the opaque part, and beside it where Qt paints the window under the page.
        for (const QPoint point : {QPoint(50, 50), QPoint(175, 50)}) {
            const QColor shown = shownAt(at.window, point);
            const QColor page = point.x() < 150 ? QColor(Qt::blue) : canvas;
            EXPECT_TRUE(nearColour(shown, blended(page, canvas, opacity)))
                << point.x() << " " << shown.name().toStdString();
        }
    }
}

// A view made again on every change of its state tells its live line only when the words move:
// told on every rebuild, a reader would repeat the same hint at each refresh of the page.
TEST(DashLiveRegion, TellsALineOnlyWhenItsWordsChange)
{
    struct Step
    {
        const char *text;
        bool told;
    };
    const Step steps[] = {
        {"Draft: publish when ready", false}, // arrives with the view
        {"Draft: publish when ready", false}, // a rebuild saying the same
        {"Published", true},
        {"Published", false},
        {"Draft: publish when ready", true},
    };
    DashLiveRegion region;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.text);
        QLabel line(QString::fromUtf8(step.text));
        EXPECT_EQ(region.said(&line, line.text()), step.told);
    }
}

namespace velto::kit {
namespace {

// A chosen part is told as a selected item with its words; moving the choice moves the state,
// and a widget never marked keeps Qt's own reading.
TEST(SelectedPart, ToldAsASelectedItemOfItsGroup)
{
    QWidget group;
    auto *first = new QWidget(&group);
    auto *second = new QWidget(&group);
    auto *plain = new QWidget(&group);
    dashSelectedPart(first, true, QStringLiteral("1–15 min, EGP 12.50"));
    dashSelectedPart(second, false, QStringLiteral("16–30 min, EGP 100.00"));
    QAccessibleInterface *one = QAccessible::queryAccessibleInterface(first);
    QAccessibleInterface *two = QAccessible::queryAccessibleInterface(second);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->role(), QAccessible::ListItem);
    EXPECT_TRUE(one->state().selected);
    EXPECT_FALSE(two->state().selected);
    EXPECT_TRUE(two->state().selectable);
    EXPECT_EQ(one->text(QAccessible::Name), QStringLiteral("1–15 min, EGP 12.50"));
    dashSelectedPart(first, false, first->accessibleName());
    dashSelectedPart(second, true, second->accessibleName());
    EXPECT_FALSE(one->state().selected);
    EXPECT_TRUE(two->state().selected);
    QAccessibleInterface *other = QAccessible::queryAccessibleInterface(plain);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->state().selectable);
}

// A card's or group's title is a heading to a reader, named by the words it shows; a label
// beside it stays a label.
TEST(DashHeading, ATitleIsAHeadingNamedByItsWords)
{
    QWidget card;
    auto *title = new QLabel(QStringLiteral("Top rewards"), &card);
    auto *clipped = new design::VeltoClippedText(QStringLiteral("Limits"), &card);
    auto *words = new QLabel(QStringLiteral("No rewards taken"), &card);
    dashHeading(title);
    dashHeading(clipped);
    card.show();
    for (QWidget *made : {static_cast<QWidget *>(title), static_cast<QWidget *>(clipped)}) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(made);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->role(), QAccessible::Heading);
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(title)->text(QAccessible::Name),
              QStringLiteral("Top rewards"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(clipped)->text(QAccessible::Name),
              QStringLiteral("Limits"));
    QAccessibleInterface *beside = QAccessible::queryAccessibleInterface(words);
    ASSERT_TRUE(beside);
    EXPECT_NE(beside->role(), QAccessible::Heading);
}

// A decorative picture is left out for assistive technology, its parts with it; a widget beside
// it stays.
TEST(DashDecorative, APictureIsLeftOutForReadersWithItsParts)
{
    QWidget row;
    auto *ring = new QWidget(&row);
    (void)new QWidget(ring);
    auto *words = new QWidget(&row);
    // Words of a class Qt has its own reader's view of (a switch's text, which the switch carries).
    auto *caption = new QLabel(QStringLiteral("Active"), &row);
    // Marked as it is made, before anything asks a reader's view of it.
    dashDecorative(ring);
    dashDecorative(caption);
    ring->setAccessibleName(QStringLiteral("ring"));
    row.show();
    for (QWidget *left : {ring, static_cast<QWidget *>(caption)}) {
        QAccessibleInterface *picture = QAccessible::queryAccessibleInterface(left);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->state().invisible);
        EXPECT_EQ(picture->childCount(), 0);
        EXPECT_TRUE(picture->text(QAccessible::Name).isEmpty());
    }
    QAccessibleInterface *beside = QAccessible::queryAccessibleInterface(words);
    ASSERT_TRUE(beside);
    EXPECT_FALSE(beside->state().invisible);
}

// A check box whose row tells its state: its own view, a pressable's asked before the mark
// included, gives way, so a reader meets one control and not a nameless box beside it.
TEST(DashDecorative, ACheckBoxLeftOutOffersNoControlOfItsOwn)
{
    QWidget row;
    auto *box = new DashCheckbox(&row);
    box->setValue(true);
    box->setOnChanged([](bool) {});
    row.show();
    ASSERT_TRUE(QAccessible::queryAccessibleInterface(box));
    ASSERT_FALSE(
        QAccessible::queryAccessibleInterface(box)->actionInterface()->actionNames().isEmpty());
    dashDecorative(box);
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(box);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->state().invisible);
    EXPECT_FALSE(view->state().focusable);
    EXPECT_FALSE(view->state().checkable);
    EXPECT_NE(view->role(), QAccessible::CheckBox);
    EXPECT_TRUE(!view->actionInterface() || view->actionInterface()->actionNames().isEmpty());
    // Another box keeps its control.
    auto *other = new DashCheckbox(&row);
    other->setValue(false);
    other->setOnChanged([](bool) {});
    other->show();
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(other)->state().invisible);
}

// A section marked as a group is told as one named group whose parts are read inside it.
TEST(DashGroup, ASectionIsOneNamedGroupHoldingItsParts)
{
    QWidget page;
    auto *section = new QWidget(&page);
    auto *column = new QVBoxLayout(section);
    auto *title = new QLabel(QStringLiteral("Enrolment codes"), section);
    auto *table = new QWidget(section);
    column->addWidget(title);
    column->addWidget(table);
    // A view asked before the mark is not kept.
    ASSERT_TRUE(QAccessible::queryAccessibleInterface(section));
    dashGroup(section, QStringLiteral("Enrolment codes"));
    page.show();
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(section);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("Enrolment codes"));
    EXPECT_FALSE(group->state().invisible);
    QList<QObject *> parts;
    for (int i = 0; i < group->childCount(); ++i)
        parts << group->child(i)->object();
    EXPECT_TRUE(parts.contains(title));
    EXPECT_TRUE(parts.contains(table));
    QAccessibleInterface *part = QAccessible::queryAccessibleInterface(table);
    ASSERT_TRUE(part && part->parent());
    EXPECT_EQ(part->parent()->object(), section);
    EXPECT_NE(QAccessible::queryAccessibleInterface(&page)->role(), QAccessible::Grouping);
}

} // namespace
} // namespace velto::kit
