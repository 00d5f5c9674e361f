// The assistant's page: the composer sends on Enter only with a question and never while one
// runs, a starter asks its text, the rail stands inline from a 1280 window and is a sheet below,
// and a failed question's retry asks it again at the end of the thread.

#include "reports/orvika_page.h"
#include "reports/orvika_thread.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "kit/buttons.h"
#include "kit/disclosure_line.h"
#include "kit/fields.h"
#include "kit/icon.h"
#include "kit/more_row.h"
#include "kit/saved_note.h"
#include "pages/form_dialog.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

using pages::testing::settle;

// The fixture's answers for requests; streams the test feeds.
class StreamsBeside : public state::testing::FakeTransport
{
public:
    // Keeps the request and the writing end, and hands the reading end to the caller, so nothing
    // arrives until the test pushes, finishes or fails it. The explicit move is needed because a
    // structured binding is not moved by a plain `return`.
    api::ApiStream stream(api::ApiRequest request) override
    {
        asked.push_back(std::move(request));
        auto [stream, writer] = api::ApiStream::create();
        writers.push_back(writer);
        return std::move(stream);
    }
    // The two lists grow together, one entry for each call: `writers[i]` feeds the answer to
    // `asked[i]`.
    std::vector<api::ApiRequest> asked;
    std::vector<api::ApiStreamWriter> writers;
};

// Construction only prepares answers; `open` builds the container and the page. A test therefore
// changes its answers between the two, since the list of conversations is read as the page opens.
// The window, being a member here, is destroyed before the base fixture's container, and `page` is
// a plain pointer because the window owns it.
struct OrvikaHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<StreamsBeside> streams;
    OrvikaPage *page = nullptr;

    OrvikaHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("reports")))
    {
        capabilities = QList<QString>{QStringLiteral("reports.read")};
        // One conversation, so that the rail has a row for tests that do not bring their own list.
        answer(QStringLiteral("GET /ai/conversations"),
               R"({"conversations":[{"compacted":false,"created_at":"2026-05-01T09:00:00Z",)"
               R"("id":"c1","title":"Top products","turn_count":1}]})");
    }

    // To be called once per harness, with the width the page is first laid out at. Later widths
    // are reached by resizing the window, which also tests that the open page adapts.
    void open(int width)
    {
        streams = std::make_shared<StreamsBeside>();
        // The new transport takes over the fixture's handler, so plain requests are still answered
        // by the registered routes and only streams go to the test. The swap comes before `start`,
        // so that the page works over this transport from the beginning.
        streams->handler = transport->handler;
        transport = streams;
        start(QStringLiteral("en"));
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 800);
        page = new OrvikaPage(*container, std::make_shared<pages::testing::FakeNavigator>(),
                              &window);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    // Sets the text at once, then types a space so that the editor also receives a real key press.
    // The space does not reach the service: the retry test types "Peak hours" this way and expects
    // exactly that question.
    void type(const QString &text)
    {
        page->composer()->setValue(text);
        QTest::keyClicks(page->composer()->editor(), QStringLiteral(" "));
        settle();
    }
    // Sends the key to the editor itself, where the choice between sending and a new line is made.
    void enter(Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(page->composer()->editor(), Qt::Key_Return, modifiers);
        settle();
    }
    template<typename W> W *find(const QString &name) const { return window.findChild<W *>(name); }
};

TEST(OrvikaPage, EnterSendsAQuestionOnlyWhenThereIsOneAndNoneRuns)
{
    OrvikaHarness h;
    h.open(1280);
    // Pressed before anything is typed: no stream may be opened for an empty question.
    h.enter();
    EXPECT_TRUE(h.streams->asked.empty()) << "an empty composer sent";
    h.type(QStringLiteral("Top products"));
    h.enter(Qt::ShiftModifier);
    EXPECT_TRUE(h.streams->asked.empty()) << "Shift and Enter sent instead of a new line";
    EXPECT_TRUE(h.page->composer()->text().contains(QLatin1Char('\n')));
    h.enter();
    ASSERT_EQ(h.streams->asked.size(), 1u);
    EXPECT_TRUE(h.page->composer()->text().isEmpty());
    // The button stays in its loading state for as long as the stream is open, and that lasts
    // until the writer is finished below.
    EXPECT_TRUE(h.page->sendButton()->loading());
    h.type(QStringLiteral("Another"));
    h.enter();
    EXPECT_EQ(h.streams->asked.size(), 1u) << "a second question went while one ran";
    // Ending the stream without a single frame is enough to free the composer.
    h.streams->writers.back().finish();
    settle();
    EXPECT_FALSE(h.page->sendButton()->loading());
}

// An answer of 100,000 conversations made a row widget each in the rail: the rail shows the
// first and tells the rest in one line.
TEST(OrvikaPage, AHundredThousandConversationsShowTheFirstAndTellTheRest)
{
    // The long list has to replace the default answer before `open`, because the rail is filled
    // from the first read.
    OrvikaHarness h;
    std::string list = R"({"conversations":[)";
    for (int i = 0; i < 100000; ++i)
        list += std::string(i ? "," : "")
                + R"({"compacted":false,"created_at":"2026-05-01T09:00:00Z",)" + R"("id":"c)"
                + std::to_string(i) + R"(","title":"Chat","turn_count":1})";
    h.answer(QStringLiteral("GET /ai/conversations"), list + "]}");
    h.open(1280);
    auto *rail = h.find<QWidget>(QStringLiteral("orvika-conversations"));
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(rail->findChildren<QWidget *>(QStringLiteral("orvika-conversation")).size(),
              kit::kDashRowsShownAtMost);
    const auto more = rail->findChildren<kit::DashMoreRow *>();
    ASSERT_EQ(more.size(), 1);
    // 100,000 less the 50 rows shown leaves 99,950. The number is written out, so a change of
    // `kDashRowsShownAtMost` has to be carried over here.
    EXPECT_TRUE(more[0]->text().contains(QStringLiteral("99,950")))
        << more[0]->text().toStdString();
}

TEST(OrvikaPage, AStarterAsksItsTextAndTheRailMovesIntoASheetBelow1280)
{
    OrvikaHarness h;
    h.open(1280);
    EXPECT_TRUE(h.page->railInline());
    EXPECT_EQ(h.find<QWidget>(QStringLiteral("orvika-show-rail")), nullptr);
    auto *starter = h.find<QWidget>(QStringLiteral("orvika-starter-waste"));
    ASSERT_NE(starter, nullptr);
    // Leaves a draft in the composer, to show that a starter sends its own text and not the draft,
    // and that the composer is empty afterwards.
    h.type(QStringLiteral("half typed"));
    QTest::mouseClick(starter, Qt::LeftButton);
    settle();
    ASSERT_EQ(h.streams->asked.size(), 1u);
    EXPECT_TRUE(h.streams->asked[0].body->at("question").as_string().starts_with("How much"));
    EXPECT_TRUE(h.page->composer()->text().isEmpty());

    // One pixel under the limit, so an off-by-one in the comparison shows. The rail's two uses,
    // opening the list and starting a new chat, must then be reachable through buttons of their
    // own.
    h.window.resize(1279, 800);
    settle();
    EXPECT_FALSE(h.page->railInline());
    EXPECT_NE(h.find<QWidget>(QStringLiteral("orvika-show-rail")), nullptr);
    EXPECT_NE(h.find<QWidget>(QStringLiteral("orvika-new-chat")), nullptr);
}

// The rail's new-chat button sat 3 px under the subtitle, as if stuck to it; a page's body stands
// a scaffold's gap below its header.
TEST(OrvikaPage, TheRailStandsClearOfTheHeader)
{
    OrvikaHarness h;
    h.open(1280);
    ASSERT_TRUE(h.page->railInline());
    auto *header = h.find<QWidget>(QStringLiteral("orvika-header"));
    auto *fresh = h.find<QWidget>(QStringLiteral("orvika-rail-new-chat"));
    ASSERT_TRUE(header && fresh);
    // The header and the button have different parents, so both are mapped to the window before
    // their positions are compared.
    const int headerBottom = header->mapTo(&h.window, QPoint(0, header->height())).y();
    EXPECT_GE(fresh->mapTo(&h.window, QPoint()).y() - headerBottom, design::VeltoSpace::xxxl);
    // A rule runs down between the inline rail and the transcript, and across over the composer.
    auto *railRule = h.find<QWidget>(QStringLiteral("orvika-rail-rule"));
    auto *transcript = h.find<QWidget>(QStringLiteral("orvika-transcript"));
    ASSERT_TRUE(railRule && transcript);
    EXPECT_TRUE(railRule->isVisible());
    // At least as tall as the transcript, so the line has no gap beside it.
    EXPECT_GE(railRule->height(), transcript->height());
    auto *composerRule = h.find<QWidget>(QStringLiteral("orvika-composer-rule"));
    auto *composer = h.find<QWidget>(QStringLiteral("orvika-composer"));
    ASSERT_TRUE(composerRule && composer);
    EXPECT_EQ(composerRule->width(), composer->width());
    h.window.resize(1279, 800);
    settle();
    // Below 1280 the rail is no longer inline and the rule has nothing to divide. It is hidden,
    // not deleted, so the pointer taken earlier still serves.
    EXPECT_FALSE(railRule->isVisible());
}

TEST(OrvikaPage, RetryingAFailedQuestionAsksItAgainBelowIt)
{
    OrvikaHarness h;
    h.open(1280);
    h.type(QStringLiteral("Peak hours"));
    h.enter();
    ASSERT_EQ(h.streams->writers.size(), 1u);
    // Breaks the stream itself, as a lost connection would: status 0 stands for no HTTP answer.
    // The next test covers the other way to fail, a refusal sent inside a working stream.
    h.streams->writers.back().fail(std::make_exception_ptr(
        api::ApiException(0, QStringLiteral("offline"), QStringLiteral("No connection"))));
    settle();
    auto *retry = h.find<kit::DashButton>(QStringLiteral("orvika-retry"));
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    settle();
    // A retry opens a new stream with the same question; the broken one is not taken up again.
    ASSERT_EQ(h.streams->asked.size(), 2u);
    EXPECT_EQ(h.streams->asked[1].body->at("question"), "Peak hours");
    const auto views = h.window.findChildren<QWidget *>(QStringLiteral("orvika-exchange"));
    EXPECT_EQ(views.size(), 2) << "the failed exchange stays above the new one";
}

// The service's own refusal (an error frame) may be asked again too; the panel stands in a row
// from a 640 window and one above the other below, and the question is a heading.
TEST(OrvikaPage, AnErrorFrameOffersARetryAndThePanelStacksBelow640)
{
    OrvikaHarness h;
    h.open(1280);
    h.type(QStringLiteral("Peak hours"));
    h.enter();
    // The stream works and ends normally; only the frame's content says that the question failed.
    // The panel must come from that event and not from the end of the stream.
    h.streams->writers.back().push(
        QStringLiteral(R"({"event":"error","message":"Quota reached"})"));
    h.streams->writers.back().finish();
    settle();
    auto *panel = h.find<QWidget>(QStringLiteral("orvika-failure"));
    ASSERT_NE(panel, nullptr);
    // The service's own message is what a screen reader is given.
    EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("orvika-failure-text"))->accessibleName(),
              QStringLiteral("Quota reached"));
    auto *retry = h.find<kit::DashButton>(QStringLiteral("orvika-retry"));
    ASSERT_NE(retry, nullptr);
    auto *text = panel->findChild<QLabel *>(QStringLiteral("orvika-failure-text"));
    // The label and the button differ in height, so their tops need not be equal in one row. Less
    // than 12 pixels apart counts as beside each other.
    const auto sameRow = [&] {
        return std::abs(retry->mapTo(panel, QPoint()).y() - text->mapTo(panel, QPoint()).y()) < 12;
    };
    EXPECT_TRUE(sameRow());
    EXPECT_EQ(h.find<QLabel>(QStringLiteral("orvika-question"))->accessibleDescription(),
              QStringLiteral("heading"));
    h.window.resize(600, 800);
    settle();
    EXPECT_FALSE(sameRow()) << "the retry stayed beside the text on a narrow window";
    // Not being in one row is not enough: the button has to stand under the text, not over it.
    EXPECT_GT(retry->mapTo(panel, QPoint()).y(), text->mapTo(panel, QPoint()).y());
    // The same button is pressed after the move, so the new arrangement must have kept it working.
    QTest::mouseClick(retry, Qt::LeftButton);
    settle();
    ASSERT_EQ(h.streams->asked.size(), 2u);
    EXPECT_EQ(h.streams->asked[1].body->at("question"), "Peak hours");
}

} // namespace
} // namespace velto::reports

namespace velto::reports {
namespace {

// A `QLabel` left on its default format turns text that looks like markup into rich text. Titles,
// questions and answers come from the service, so each is given tags here and must be shown with
// them.
TEST(OrvikaPage, ServiceWordsShowAsPlainText)
{
    OrvikaHarness h;
    h.answer(
        QStringLiteral("GET /ai/conversations/c1"),
        R"({"compacted":false,"created_at":"2026-05-01T09:00:00Z","id":"c1","title":"T",)"
        R"("turn_count":1,"condensed":null,"turns":[{"answer":"<i>fine</i>",)"
        R"("created_at":"2026-05-01T09:00:00Z","id":"t1","kind":"answer","question":"<b>q</b>",)"
        R"("seq":1,"specs":[{"spec":{"dataset":"d"},"title":"<b>x</b>",)"
        R"("captured_at":"2026-05-01T09:00:00Z","snapshot":{"columns":[],"rows":[],"row_count":0}}]}]})");
    h.open(1280);
    h.page->openConversation(QStringLiteral("c1"));
    settle();
    QStringList shown;
    // Only labels set to plain text are collected. A label on the automatic format still returns
    // the tags from `text()`, so searching all labels would pass even when the tags were rendered.
    for (const QLabel *label : h.window.findChildren<QLabel *>())
        if (label->textFormat() == Qt::PlainText)
            shown.append(label->text());
    const QString all = shown.join(QLatin1Char('\n'));
    for (const char *text : {"<b>x</b>", "<b>q</b>", "<i>fine</i>"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(text))) << text << "\n" << all.toStdString();
}

} // namespace
} // namespace velto::reports

namespace velto::reports {
namespace {

// A stored block's card: the as-of line above it, the provenance behind a disclosure line that
// tells its state and turns its chevron, and the card a little tighter on a narrow window.
TEST(OrvikaPage, AStoredCardShowsWhenItWasCapturedAndFoldsOutWhatWasQueried)
{
    // The snapshot is the least that draws a card: one column, one row holding 3 and the `kpi`
    // form. Its `captured_at` gives the line above the card.
    OrvikaHarness h;
    h.answer(
        QStringLiteral("GET /ai/conversations/c1"),
        R"({"compacted":false,"created_at":"2026-05-01T09:00:00Z","id":"c1","title":"T",)"
        R"("turn_count":1,"condensed":null,"turns":[{"answer":"Fine",)"
        R"("created_at":"2026-05-01T09:00:00Z","id":"t1","kind":"answer","question":"q",)"
        R"("seq":1,"specs":[{"spec":{"dataset":"sales"},"title":"Sales",)"
        R"("captured_at":"2026-05-01T09:00:00Z","snapshot":{"columns":[{"key":"v",)"
        R"("kind":"count","label":"Orders"}],"rows":[{"v":3}],"row_count":1,"viz":"kpi"}}]}]})");
    h.open(1280);
    h.page->openConversation(QStringLiteral("c1"));
    settle();
    auto *asAt = h.find<QWidget>(QStringLiteral("orvika-as-at"));
    ASSERT_NE(asAt, nullptr);
    EXPECT_NE(asAt->findChild<kit::DashIcon *>(), nullptr);
    auto *toggle = h.find<kit::DashDisclosureLine>(QStringLiteral("orvika-provenance-toggle"));
    auto *panel = h.find<QWidget>(QStringLiteral("orvika-provenance"));
    ASSERT_TRUE(toggle && panel);
    // The line is pressed like a button, so it has to keep a height of at least 44.
    EXPECT_GE(toggle->height(), 44);
    EXPECT_FALSE(toggle->isOpen());
    EXPECT_FALSE(panel->isVisible());
    // Opened and closed again, to show that the line's state and the panel change together both
    // ways.
    toggle->activate();
    settle();
    EXPECT_TRUE(toggle->isOpen());
    EXPECT_TRUE(panel->isVisible());
    toggle->activate();
    settle();
    EXPECT_FALSE(panel->isVisible());

    auto *card = h.find<QWidget>(QStringLiteral("orvika-block"));
    ASSERT_NE(card, nullptr);
    auto *title = card->findChildren<QLabel *>().front();
    // The first label in the card is taken as its title, and its distance from the card's edge
    // measures the padding. The number is kept before the resize, since only the comparison
    // matters, not the exact insets.
    const int wideInset = title->mapTo(card, QPoint()).x();
    h.window.resize(600, 800);
    settle();
    EXPECT_LT(title->mapTo(card, QPoint()).x(), wideInset);
}

// A thread read again in vain (the page's refresh, the conversation opened again) kept its cards
// unmarked: a note over the transcript says they are kept from an earlier answer, with the time
// and Retry, after a 500 or a 403; the next answer takes it away, and a new conversation has none.
TEST(OrvikaPage, AThreadKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    for (const int status : {500, 403}) {
        SCOPED_TRACE(status);
        OrvikaHarness h;
        h.answer(
            QStringLiteral("GET /ai/conversations/c1"),
            R"({"compacted":false,"created_at":"2026-05-01T09:00:00Z","id":"c1","title":"T",)"
            R"("turn_count":1,"condensed":null,"turns":[{"answer":"Fine",)"
            R"("created_at":"2026-05-01T09:00:00Z","id":"t1","kind":"answer","question":"q",)"
            R"("seq":1,"specs":[{"spec":{"dataset":"sales"},"title":"Sales",)"
            R"("captured_at":"2026-05-01T09:00:00Z","snapshot":{"columns":[{"key":"v",)"
            R"("kind":"count","label":"Orders"}],"rows":[{"v":3}],"row_count":1,"viz":"kpi"}}]}]})");
        // Placed before the page opens, while no failure is set yet, so the first read of the
        // thread succeeds and leaves something to keep.
        const auto failing
            = pages::testing::failable(h, QStringLiteral("GET /ai/conversations/c1"));
        h.open(1280);
        h.page->openConversation(QStringLiteral("c1"));
        settle();
        ASSERT_NE(h.find<QWidget>(QStringLiteral("orvika-block")), nullptr);
        // There is no note at all, not a hidden one, while the thread is as fresh as its last
        // read.
        EXPECT_EQ(h.page->heldNote(), nullptr);
        const auto reads = [&h] {
            return h.sent(QStringLiteral("GET"), QStringLiteral("/ai/conversations/c1")).size();
        };
        *failing = status;
        // Opening the conversation that is already open reads it again, which is how the failure
        // is reached here.
        h.page->openConversation(QStringLiteral("c1"));
        settle();
        ASSERT_NE(h.page->heldNote(), nullptr);
        EXPECT_TRUE(h.page->heldNote()->isVisibleTo(h.page));
        pages::testing::expectSaysHeld(h.page->heldNote()->text(),
                                       h.container->read(state::tProvider));
        // The cards must survive the failed read; the note marks them and does not replace them.
        EXPECT_NE(h.find<QWidget>(QStringLiteral("orvika-block")), nullptr);
        // Counted after the failed read, so that only requests made by the retry can raise it.
        const std::size_t before = reads();
        *failing = 0;
        ASSERT_NE(h.page->heldNote()->retryButton(), nullptr);
        // The failure is lifted before this press, so the read it sends succeeds and takes the
        // note away.
        h.page->heldNote()->retryButton()->activate();
        settle();
        EXPECT_GT(reads(), before);
        EXPECT_EQ(h.page->heldNote(), nullptr);
        EXPECT_NE(h.find<QWidget>(QStringLiteral("orvika-block")), nullptr);
        // Marked again, then a new conversation: nothing of the old thread is shown or marked.
        *failing = status;
        h.page->openConversation(QStringLiteral("c1"));
        settle();
        ASSERT_NE(h.page->heldNote(), nullptr);
        // The note belongs to the old thread. Were it kept, an empty new conversation would claim
        // to come from an earlier answer.
        h.page->startNew();
        settle();
        EXPECT_EQ(h.page->heldNote(), nullptr);
    }
}

// On a wide window the button is faded by an opacity effect and not hidden, so it keeps its place
// in the row and can still take the focus by keyboard. The test reads that opacity after each
// event; `sendEvent` delivers before it returns, so the plain hover and focus steps need no
// `settle`.
TEST(OrvikaPage, ARowsMenuShowsOnAWideWindowOnlyWhileItsRowIsHoveredOrItIsFocused)
{
    OrvikaHarness h;
    h.open(1280);
    auto *menu = h.find<QWidget>(QStringLiteral("orvika-conversation-menu"));
    ASSERT_NE(menu, nullptr);
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(menu->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->opacity(), 0.0);
    QWidget *row = menu->parentWidget();
    // The events are made by hand, so the result does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QCoreApplication::sendEvent(row, &enter);
    EXPECT_EQ(fade->opacity(), 1.0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row, &leave);
    EXPECT_EQ(fade->opacity(), 0.0);
    // Keyboard focus must show the button on its own, with no pointer over the row.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(menu, &focus);
    EXPECT_EQ(fade->opacity(), 1.0);
    QFocusEvent blur(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(menu, &blur);
    EXPECT_EQ(fade->opacity(), 0.0);

    // Its menu open, the button stays while the pointer is over the menu instead of the row.
    static_cast<kit::DashButton *>(menu)->activate();
    settle();
    // An open menu takes the pointer off the row, which sends this same leave event. The open
    // state must outweigh it, or the button would vanish under its own menu.
    QCoreApplication::sendEvent(row, &leave);
    EXPECT_EQ(fade->opacity(), 1.0) << "the button went while its menu was open";
    // Escape goes to whatever holds the focus, which is the menu while it is open. Once it closes,
    // nothing holds the button visible any longer.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(fade->opacity(), 0.0);
}

// The rail's rows scroll in the height under the new-chat button; the title of a row that is
// neither open nor hovered is muted, and takes the text colour under the pointer.
TEST(OrvikaPage, TheRailScrollsItsRowsAndAHoveredTitleTakesTheTextColour)
{
    // Forty rows are more than a window 800 high can hold, yet fewer than the 50 at which the rail
    // stops making rows, so scrolling is tested apart from the cut.
    OrvikaHarness h;
    std::string list = R"({"conversations":[)";
    for (int i = 0; i < 40; ++i)
        list += std::string(i ? "," : "")
                + R"({"compacted":false,"created_at":"2026-05-01T09:00:00Z",)" + R"("id":"c)"
                + std::to_string(i) + R"(","title":"Chat","turn_count":1})";
    h.answer(QStringLiteral("GET /ai/conversations"), list + "]}");
    h.open(1280);
    auto *scroller = h.find<QScrollArea>(QStringLiteral("orvika-conversations-scroll"));
    ASSERT_NE(scroller, nullptr);
    // A maximum above zero means that the rows overflow their view. The next check makes sure that
    // the rail did not grow past the window instead.
    EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0);
    EXPECT_LE(h.find<QWidget>(QStringLiteral("orvika-rail"))->height(), h.window.height());
    auto *title = h.find<QLabel>(QStringLiteral("orvika-conversation-title"));
    ASSERT_NE(title, nullptr);
    QWidget *row = title->parentWidget();
    // Grabbing the row makes it paint first, so the colour read is the one it has after drawing
    // and not one left from before the event.
    const auto ink = [&] {
        (void)row->grab();
        return title->palette().color(QPalette::WindowText);
    };
    // Taken from the row itself, so the comparison uses the colours that apply where the title
    // stands.
    const design::VeltoColors &colors = design::VeltoColors::of(row);
    EXPECT_EQ(ink(), colors.textMuted);
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QCoreApplication::sendEvent(row, &enter);
    EXPECT_EQ(ink(), colors.text);
}

} // namespace
} // namespace velto::reports

namespace velto::reports {
namespace {

// An exchange keeps its measured height between layouts; whatever grows it, a new frame or a
// piece inside it growing on its own, the thread still gives it the new height.
// The starters stand one to a row below a window 640 wide and two of equal height from 640, each
// showing its whole question; the composer is held to the transcript's 768.
TEST(OrvikaPage, StartersShowTheirWholeQuestionAndTheComposerKeepsToTheTranscript)
{
    OrvikaHarness h;
    // The order matters: the first two must share a row and so must the last two once the starters
    // stand in pairs.
    const char *keys[] = {"topProducts", "branchCompare", "peakHours", "waste"};
    const struct
    {
        int width;
        bool pairs;
    } widths[] = {{420, false}, {639, false}, {700, true}, {1280, true}};
    for (const auto &row : widths) {
        SCOPED_TRACE(row.width);
        // The page is built once, at the narrowest width; the others are reached by resizing, so
        // the grid must regroup its cards while shown. That the widths rise from 420 to 1280 also
        // leaves the widest in place for the composer check after the loop.
        if (!h.page)
            h.open(row.width);
        h.window.resize(row.width, 800);
        settle();
        std::vector<QWidget *> starters;
        for (const char *key : keys) {
            auto *starter = h.find<QWidget>(QStringLiteral("orvika-starter-") + key);
            ASSERT_NE(starter, nullptr) << key;
            EXPECT_GE(starter->height(), 44) << key;
            auto *text = starter->findChild<QLabel *>(QStringLiteral("orvika-starter-text"));
            ASSERT_NE(text, nullptr);
            // The whole question: its lines fit the card, nothing cut.
            EXPECT_TRUE(text->wordWrap());
            // `heightForWidth` is what the wrapped text needs at its present width. A label lower
            // than that would cut off its last line.
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << key;
            starters.push_back(starter);
        }
        const QWidget *grid = h.find<QWidget>(QStringLiteral("orvika-starters"));
        // Measured within the grid, so that two cards in one row have equal tops however they are
        // nested.
        const auto top = [&](QWidget *w) { return w->mapTo(grid, QPoint(0, 0)).y(); };
        EXPECT_EQ(top(starters[0]) == top(starters[1]), row.pairs);
        if (row.pairs) {
            // Questions of different length wrap to different heights, so the shorter card of a
            // pair has to be stretched to match.
            EXPECT_EQ(starters[0]->height(), starters[1]->height());
            EXPECT_EQ(starters[2]->height(), starters[3]->height());
        }
    }
    const QWidget *held = h.find<QWidget>(QStringLiteral("orvika-composer-content"));
    ASSERT_NE(held, nullptr);
    // Checked at the last width, 1280, where there is room to grow past the limit.
    EXPECT_LE(held->width(), 768);
    EXPECT_TRUE(held->isAncestorOf(h.page->composer()));
}

// Renaming: the title field has the keys as soon as the dialog opens, and Save stays disabled while
// the title is blank.
TEST(OrvikaPage, RenamingTypesIntoTheTitleAndABlankTitleCannotBeSaved)
{
    OrvikaHarness h;
    h.open(1280);
    // Built by hand with just the id and the title, so the dialog starts from "Sales" whatever the
    // rail's list says.
    api::ConversationSummary summary;
    summary.id = QStringLiteral("c1");
    summary.title = QStringLiteral("Sales");
    h.page->renameConversation(summary);
    settle();
    // The dialog classes carry no meta-object: found by name.
    auto *dialog
        = static_cast<pages::FormDialog *>(h.find<QWidget>(QStringLiteral("orvika-rename")));
    // The cast above is not checked at run time, so only the object name vouches for the type: it
    // must stay with a `FormDialog`.
    ASSERT_NE(dialog, nullptr);
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(dialog->isAncestorOf(focused));
    // The keys go to whatever has the focus, not to a field looked up by name. "Sales May" in the
    // draft then proves both that the title field was focused and that typing continued after the
    // old title.
    QTest::keyClicks(focused, QStringLiteral(" May"));
    settle();
    EXPECT_EQ(dialog->draft().text(QStringLiteral("title")), QStringLiteral("Sales May"));
    EXPECT_TRUE(dialog->saveButton()->pressState().enabled);
    (void)dialog->draft().setValue(QStringLiteral("title"), QStringLiteral("   "));
    settle();
    // Three spaces count as blank, so a check for an empty string alone would not do.
    EXPECT_FALSE(dialog->saveButton()->pressState().enabled);
    (void)dialog->draft().setValue(QStringLiteral("title"), QStringLiteral("May"));
    settle();
    // Save must come back once there is a title again, so the state follows the draft and is not
    // settled once.
    EXPECT_TRUE(dialog->saveButton()->pressState().enabled);
}

// The view is tested without a page. The fixture is declared before the widget, so the widget and
// its view go first and the container outlives them.
TEST(OrvikaExchangeView, ItsHeightFollowsItsContentHoweverItGrows)
{
    pages::testing::AreaFixture fixture(pages::testing::areaStrings(QStringLiteral("reports")));
    fixture.start(QStringLiteral("en"));
    QWidget thread;
    platform::widgets::setProviderContainer(&thread, fixture.container.get());
    auto *column = new QVBoxLayout(&thread);
    auto exchange = std::make_shared<OrvikaExchange>();
    exchange->id = QStringLiteral("x1");
    exchange->question = QStringLiteral("Top products");
    exchange->answer = QStringLiteral("Short.");
    auto *view = new OrvikaExchangeView(*fixture.container, exchange, {});
    column->addWidget(view);
    // The stretch takes up the spare height of the 2000 pixel window. Without it the layout would
    // pull the view taller, and its height would say nothing about its content.
    column->addStretch(1);
    thread.resize(400, 2000);
    thread.show();
    settle();
    const int first = view->height();
    EXPECT_EQ(first, view->heightForWidth(view->width()));

    const QString longText
        = QStringLiteral("A long answer that wraps over many lines. ").repeated(20);
    // A new object is made and the old one left alone: the view shares the old exchange, and
    // changing that in place would alter what it holds before `setExchange` is called.
    auto grown = std::make_shared<OrvikaExchange>(*exchange);
    grown->answer = longText;
    view->setExchange(grown);
    settle();
    const int second = view->height();
    EXPECT_GT(second, first) << "a new frame's longer answer kept the old height";
    EXPECT_EQ(second, view->heightForWidth(view->width()));

    auto *answer = view->findChild<QLabel *>(QStringLiteral("orvika-answer"));
    ASSERT_NE(answer, nullptr);
    // Changes the label behind the view's back, without `setExchange`. The view has to notice that
    // a child wants more room and drop the height it measured before.
    answer->setText(longText + longText);
    settle();
    EXPECT_GT(view->height(), second) << "a piece growing inside the exchange kept its old height";
    EXPECT_EQ(view->height(), view->heightForWidth(view->width()));

    thread.resize(800, 2000);
    settle();
    // The answer is now twice as long but the thread twice as wide, so it needs about as many
    // lines as it did at `second`. A height kept from the narrow width would stand near twice
    // that.
    EXPECT_LT(view->height(), second * 2) << "a wider thread kept the narrow height";
    EXPECT_EQ(view->height(), view->heightForWidth(view->width()));
}

} // namespace
} // namespace velto::reports
