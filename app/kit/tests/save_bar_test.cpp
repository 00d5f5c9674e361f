// The kit's save bar: what it says and offers in each state, and that showing, hiding or
// rewording it never moves the widgets laid out beside it in its host.
#include "kit/save_bar.h"

#include "kit/buttons.h"

#include "design/theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

#include <gtest/gtest.h>

namespace velto::kit {
namespace {

DashSaveBarTexts texts()
{
    return {QStringLiteral("Unsaved changes"), QStringLiteral("Not saved yet"),
            QStringLiteral("All changes saved"), QStringLiteral("Discard"), QStringLiteral("Save")};
}

TEST(SaveBar, SaysAndOffersWhatEachStateAllows)
{
    struct Row
    {
        const char *name;
        DashSaveBarStyle style;
        bool isNew;
        bool dirty;
        bool saving;
        bool shown;
        const char *status;
        bool discardShown;
        bool saveEnabled;
    };
    using S = DashSaveBarStyle;
    const Row rows[] = {
        {"status, saved record", S::Status, false, false, false, true, "All changes saved", false,
         false},
        {"status, unsaved edit", S::Status, false, true, false, true, "Unsaved changes", true,
         true},
        // A new record has nothing to go back to, but can be saved untouched.
        {"status, new record", S::Status, true, false, false, true, "Not saved yet", false, true},
        {"status, saving", S::Status, false, true, true, true, "Unsaved changes", true, false},
        {"edits, clean", S::WhileDirty, false, false, false, false, "All changes saved", true,
         true},
        {"edits, dirty", S::WhileDirty, false, true, false, true, "Unsaved changes", true, true},
        {"edits, saving", S::WhileDirty, false, true, true, true, "Unsaved changes", true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QWidget host;
        host.resize(800, 600);
        host.show();
        auto *bar = new DashSaveBar(
            &host, texts(), [] {}, [] {}, row.style);
        bar->setState(row.isNew, row.dirty, row.saving);
        EXPECT_EQ(bar->isVisible(), row.shown);
        EXPECT_EQ(bar->message(), QString::fromUtf8(row.status));
        if (row.shown) {
            EXPECT_EQ(bar->discardButton()->isVisible(), row.discardShown);
            EXPECT_EQ(bar->saveButton()->isEnabled(), row.saveEnabled);
            EXPECT_EQ(bar->saveButton()->loading(), row.saving);
        }
    }
}

TEST(SaveBar, ShowingAndRewordingMovesNothingBesideIt)
{
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *above = new QLabel(QStringLiteral("Prices"));
    auto *below = new QLabel(QStringLiteral("Footer"));
    column->addWidget(above);
    column->addStretch(1);
    column->addWidget(below);
    host.resize(700, 500);
    host.show();
    QApplication::processEvents();
    const QRect aboveAt = above->geometry();
    const QRect belowAt = below->geometry();
    auto *bar = new DashSaveBar(
        &host, texts(), [] {}, [] {});
    for (int edits = 1; edits <= 3; ++edits) {
        bar->setState(false, true, false, QStringLiteral("%1 unsaved changes").arg(edits));
        QApplication::processEvents();
        EXPECT_EQ(above->geometry(), aboveAt);
        EXPECT_EQ(below->geometry(), belowAt);
        // Floating at the bottom, centred, inside the host.
        EXPECT_TRUE(host.rect().contains(bar->geometry()));
        EXPECT_EQ(bar->geometry().bottom(), host.height() - 17);
    }
    bar->setState(false, false, false);
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(above->geometry(), aboveAt);
    EXPECT_EQ(below->geometry(), belowAt);
}

// Until the posted repaints are done.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// A host's content that keeps what it was asked to paint, in one flat colour.
class CountedGround : public QWidget
{
public:
    using QWidget::QWidget;
    int painted = 0;
    QRegion region;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++painted;
        region += event->region();
        QPainter(this).fillRect(rect(), QColor(10, 120, 200));
    }
};

// The bar let what lay under it show through everywhere, so showing or rewording it painted the
// whole host's content under it again (a page's grid of fields on each key). Its inside is
// opaque: rewording paints nothing under it, showing it only what is beside its round ends, and
// what is under its corners still shows there, in both directions.
TEST(SaveBar, ShowingOrRewordingItPaintsUnderItOnlyBesideItsRoundEnds)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QWidget host;
        host.setLayoutDirection(direction);
        host.resize(700, 500);
        auto *ground = new CountedGround(&host);
        ground->setGeometry(host.rect());
        auto *bar = new DashSaveBar(
            &host, texts(), [] {}, [] {});
        host.show();
        QApplication::processEvents();
        ground->painted = 0;
        ground->region = {};
        bar->setState(false, true, false, QStringLiteral("2 unsaved changes"));
        settle();
        ASSERT_TRUE(bar->isVisible());
        const QRect at = bar->geometry();
        const int end = at.height() / 2;
        const QRegion besideEnds = QRegion(at.left(), at.top(), end, at.height())
                                   + QRegion(at.right() - end + 1, at.top(), end, at.height());
        EXPECT_FALSE(ground->region.isEmpty());
        EXPECT_TRUE(ground->region.subtracted(besideEnds).isEmpty());
        ground->painted = 0;
        ground->region = {};
        bar->setState(false, true, false, QStringLiteral("3 unsaved changes"));
        settle();
        EXPECT_EQ(ground->painted, 0);
        const QImage shot = host.grab().toImage();
        const design::VeltoColors &colors = design::VeltoTheme::of(bar).colors();
        EXPECT_EQ(QColor(shot.pixel(at.topLeft())), QColor(10, 120, 200));
        EXPECT_EQ(QColor(shot.pixel(at.bottomRight())), QColor(10, 120, 200));
        const int start = direction == Qt::LeftToRight ? at.left() + 8 : at.right() - 8;
        EXPECT_EQ(QColor(shot.pixel(start, at.center().y())), colors.surfaceRaised);
        EXPECT_EQ(QColor(shot.pixel(at.center().x(), at.top() + 2)), colors.surfaceRaised);
        bar->setState(false, false, false);
        settle();
        EXPECT_GT(ground->painted, 0);
    }
}

// A page scrolled to its end showed its last lines under the bar: the room it kept at its end
// was less than the bar and the gap under it.
TEST(SaveBar, APageScrolledToItsEndShowsItsLastWidgetAboveTheBar)
{
    QWidget page;
    page.resize(700, 400);
    auto *outer = new QVBoxLayout(&page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, DashSaveBar::reservedHeight());
    for (int i = 0; i < 20; ++i)
        column->addWidget(new QLabel(QStringLiteral("line %1").arg(i)));
    auto *last = new QLabel(QStringLiteral("Staff drinks are taken from the pool"));
    column->addWidget(last);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    auto *bar = new DashSaveBar(
        &page, texts(), [] {}, [] {}, DashSaveBarStyle::Status);
    bar->setState(false, true, false);
    page.show();
    QApplication::processEvents();
    ASSERT_TRUE(bar->isVisible());
    QScrollBar *vertical = scroll->verticalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    vertical->setValue(vertical->maximum());
    QApplication::processEvents();
    const int lastBottom = last->mapTo(&page, QPoint(0, last->height() - 1)).y();
    EXPECT_LT(lastBottom, bar->geometry().top());
}

// The pressed button, disabled or hidden once saved or discarded, made Qt pass the keyboard to
// the next field on, and the scroll area around the host scrolled down to it.
TEST(SaveBar, APressedButtonThatGoesAwayMovesNoScroll)
{
    struct Row
    {
        const char *name;
        DashSaveBarStyle style;
        bool pressSave;
    };
    const Row rows[] = {{"status, save", DashSaveBarStyle::Status, true},
                        {"status, discard", DashSaveBarStyle::Status, false},
                        {"edits, save", DashSaveBarStyle::WhileDirty, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QScrollArea scroll;
        scroll.resize(600, 400);
        // Made first, so the fields come after its buttons in the keyboard's order, as on a page
        // whose bar is made before its sections are filled.
        auto *bar = new DashSaveBar(
            scroll.viewport(), texts(), [] {}, [] {}, row.style);
        auto *host = new QWidget;
        auto *column = new QVBoxLayout(host);
        for (int i = 0; i < 30; ++i)
            column->addWidget(new QLineEdit(QStringLiteral("field %1").arg(i)));
        scroll.setWidget(host);
        scroll.setWidgetResizable(true);
        bar->setState(false, true, false);
        scroll.show();
        QApplication::setActiveWindow(&scroll);
        QApplication::processEvents();
        scroll.verticalScrollBar()->setValue(300);
        DashButton *button = row.pressSave ? bar->saveButton() : bar->discardButton();
        button->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(scroll.focusWidget(), button);
        bar->setState(false, false, false);
        QApplication::processEvents();
        EXPECT_EQ(scroll.verticalScrollBar()->value(), 300);
        EXPECT_EQ(qobject_cast<QLineEdit *>(scroll.focusWidget()), nullptr);
    }
}

// A bar told it has nothing to save while its page was not on screen yet showed up with the page
// all the same: it was never hidden, only not visible with its host.
TEST(SaveBar, NothingToSaveStaysHiddenWhenItsPageShowsLater)
{
    QWidget host;
    host.resize(700, 500);
    auto *bar = new DashSaveBar(
        &host, texts(), [] {}, [] {});
    bar->setState(false, false, false);
    host.show();
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    bar->setState(false, true, false);
    EXPECT_TRUE(bar->isVisible());
    // Emptied while the page is away: still hidden when it comes back.
    host.hide();
    bar->setState(false, false, false);
    host.show();
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
}

// In a narrow card a long message was cut mid-word and the Save button squeezed to "S…": the
// words wrap onto a second line of the pill, which keeps its height, and both buttons keep their
// whole labels. Where the host has room the words stand whole on one line: a bar of edits, which
// hugs its words, once cut them down to nothing.
TEST(SaveBar, WordsTooLongForItsHostWrapAndTheButtonsStayWhole)
{
    // A bar of edits offers Discard beside the long Save: in a narrow host these words would
    // need a third line, which the pill has not.
    const std::pair<DashSaveBarStyle, int> cases[] = {{DashSaveBarStyle::Status, 420},
                                                      {DashSaveBarStyle::Status, 900},
                                                      {DashSaveBarStyle::WhileDirty, 900}};
    for (const auto &[style, width] : cases) {
        SCOPED_TRACE(width);
        SCOPED_TRACE(style == DashSaveBarStyle::Status ? "status" : "while dirty");
        QWidget host;
        host.resize(width, 500);
        DashSaveBarTexts words = texts();
        words.save = QStringLiteral("Save and continue");
        auto *bar = new DashSaveBar(
            &host, words, [] {}, [] {}, style);
        host.show();
        QApplication::processEvents();
        // Not saved yet, as a first step's form is: no Discard beside Save.
        const QString said = QStringLiteral("Check the name and currency, then save and continue.");
        bar->setState(true, true, false, said);
        QApplication::processEvents();
        auto *shown = bar->findChild<QLabel *>(QStringLiteral("dash-save-bar-status"));
        ASSERT_NE(shown, nullptr);
        if (width == 900) {
            EXPECT_GE(shown->width(), QFontMetrics(shown->font()).horizontalAdvance(said));
        }
        EXPECT_EQ(bar->height(), DashSaveBar::reservedHeight() - 16);
        EXPECT_LE(bar->geometry().right(), host.width());
        for (const char *name : {"dash-save-bar-save", "dash-save-bar-discard"}) {
            auto *button = bar->findChild<QWidget *>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            if (button->isVisible()) {
                EXPECT_GE(button->width(), button->sizeHint().width()) << name;
            }
        }
        EXPECT_GE(shown->height(), shown->heightForWidth(shown->width()));
    }
}

} // namespace
} // namespace velto::kit
