// The links page against a recording service: the save of the whole page in one PUT with what it
// makes stale, saves held back by a malformed link with its reason under it (and by a second
// press), a refusal under its field, the buttons' order, a newer record while unsaved edits are
// kept, leaving with edits, who may see or change the page, and the published page in the
// preview, whose links open only when the app's opener would open them.
#include "settings/links_page.h"
#include "settings/links_preview.h"
#include "settings/links_preview_frame.h"

#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "kit/page.h"
#include "kit/save_bar.h"
#include "kit/toast.h"
#include "mock/settings/qr_png.h"
#include "pages/form_lines.h"
#include "pages/form_view.h"
#include "platform/testing/run_task.h"
#include "settings/handoff/credentials.h"
#include "shell/services.h"
#include "state/forms/social_links.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"
#include "state/testing/stale_log.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::settings {
namespace links_tests {

using pages::testing::bodyOf;
using pages::testing::settle;

// The record behind most tests, which count on its order: buttons 0 order, 1 menu, 2 the shop's
// own link l1, 3 rewards, 4 book, and branches 0 Zamalek with a maps link, 1 Maadi, hidden and
// without one. The flags disagree with the modules on purpose-bearing rows: rewards is stored
// visible while its module is unavailable, and book is stored hidden while its module is
// available. Inserting or moving an entry shifts the row numbers used throughout.
const std::string kSettings = R"({"branches":[
  {"id":"b1","name":"Zamalek","address":"12 Brazil St","maps_url":"https://maps.app/z","visible":true},
  {"id":"b2","name":"Maadi","visible":false}],
 "card_image_url":null,"custom_branding":true,
 "items":[{"kind":"order","visible":true},{"kind":"menu","visible":true},
   {"id":"l1","kind":"custom","title_en":"Catering","title_ar":"ضيافة",
    "url":"https://oakrun.coffee/catering","visible":true},
   {"kind":"rewards","visible":true},{"kind":"book","visible":false}],
 "modules":[{"available":true,"branch_names":["Zamalek"],"kind":"order","path":"/order/"},
   {"available":true,"branch_names":[],"kind":"menu","path":"/order/menu"},
   {"available":false,"branch_names":[],"kind":"rewards","path":"/rewards"},
   {"available":true,"branch_names":[],"kind":"book","path":"/book/"}],
 "public_url":"https://oakrun-coffee.velto.app/","show_branches":true,"show_cover":true,
 "social_links":{"instagram":"https://instagram.com/oakrun"},
 "tagline_en":"Roasted every morning."})";

// What the public read answers, from which the preview is drawn. The raw string needs its json
// delimiter because the javascript address contains a bracket followed by a quote, which would end
// a plain raw string there. The three buttons cover a normal target, a refused one and a link
// without titles, and the two socials differ in scheme, https and http.
const std::string kPublished = R"json({"branches":[
  {"id":"b1","name":"Zamalek","address":"12 Brazil St","phone":"+20 (2) 123-4567",
   "directions_url":"https://maps.app/z"}],
 "brand":{"accent_color":"#0F766E","background_color":"","custom_branding":true,
   "foreground_color":"","logo_is_mark":false,"name":"  élan Coffee","org_id":"o1"},
 "items":[{"branch_names":[],"channels":["pickup"],"href":"https://oakrun-coffee.velto.app/order/",
    "kind":"order","path":"/order/"},
   {"branch_names":[],"channels":[],"href":"javascript:alert(1)","kind":"custom",
    "title_en":"Sneaky"},
   {"branch_names":[],"channels":[],"href":"https://www.oakrun.coffee/catering","kind":"custom"}],
 "socials":[{"key":"instagram","label":"Instagram","url":"https://instagram.com/oakrun"},
   {"key":"x","label":"X","url":"http://x.com/oakrun"}],
 "tagline_en":"Roasted every morning."})json";

// A window holding the links page over the fixture's recorded routes. Whatever a test wants
// different from the start, such as capabilities, routes or extra, has to be set before open(),
// which starts the container and builds the page at once.
struct LinksHarness : pages::testing::AreaFixture
{
    // Being a member of the derived struct, the window is destroyed before the fixture's own
    // members, so the page inside it goes while the container it reads from is still there.
    QMainWindow window;
    // Null until open() or the test itself makes the page. The window owns it through its central
    // widget, so nothing here deletes it.
    LinksPage *page = nullptr;
    // Provider overrides handed to start() by open(); adding one after that has no effect on the
    // running container.
    std::vector<platform::Override> extra;

    LinksHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("settings")))
    {
        // Both rights, so a test gets a page it can edit unless it replaces this list before
        // opening.
        capabilities = QList<QString>{QStringLiteral("org.settings.read"),
                                      QStringLiteral("org.settings.edit")};
        answer(QStringLiteral("GET /orgs/o1/links-page"), kSettings);
        // A save is answered with the stock record whatever was sent, so the tests look at the
        // recorded body to learn what was saved and not at the reply.
        answer(QStringLiteral("PUT /orgs/o1/links-page"), kSettings);
        answer(QStringLiteral("GET /public/orgs/links"), kPublished);
    }
    // Starts the container, ties it to the window before the page is built inside that window,
    // then waits for the parts that arrive late. The results of the waits are dropped: running out
    // of time does not fail here, and each test asserts the parts it needs. The default width of
    // 1280 is the narrowest at which the preview may stand beside the form.
    void open(const QString &language = QStringLiteral("en"), int width = 1280)
    {
        start(language, extra);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 900);
        page = new LinksPage(&window);
        window.setCentralWidget(page);
        window.show();
        settle();
        // The preview's page comes once the page's first frame is out and the loop has waited.
        (void)QTest::qWaitFor(
            [this] {
                // A page without a preview, as when the role may not read it, ends the wait at
                // once instead of using up the two seconds. The editor's wait below has the same
                // way out.
                return !page->preview()
                       || !page->preview()->findChild<QWidget *>(
                           QStringLiteral("links-preview-loading"));
            },
            2000);
        // The lines come after the page's first frames.
        (void)QTest::qWaitFor([this] { return !editor() || editor()->branchLines(); }, 2000);
        settle();
    }
    // Null while the read has failed or the role may not see the page. A change of language makes
    // another editor, so a pointer kept across one no longer names the current editor.
    [[nodiscard]] LinksEditor *editor() const { return page->editor(); }
    // Every save recorded so far, in a fresh vector. Tests use its size to show that a press sent
    // nothing as well as to find the body.
    [[nodiscard]] std::vector<api::ApiRequest> puts() const
    {
        return sent(QStringLiteral("PUT"), QStringLiteral("/orgs/o1/links-page"));
    }
    // Replaces the whole text of a field the way a user would: select all, delete, then insert.
    // Because the assertion sits in a void helper, a null input records a failure and leaves only
    // this helper; the test that called it carries on.
    void typeInto(kit::DashTextInput *input, const QString &text) const
    {
        ASSERT_TRUE(input);
        input->lineEdit()->selectAll();
        QTest::keyClick(input->lineEdit(), Qt::Key_Backspace);
        // As typed or pasted: QTest types ASCII only.
        input->lineEdit()->insert(text);
    }
    [[nodiscard]] kit::DashTextInput *input(const QString &name) const
    {
        return page->findChild<kit::DashTextInput *>(name);
    }
};

// Two conditions are tried apart, the window's width and the page's own. The page gets what the
// column leaves it, less the layout's spacing: about 1280 - 200 = 1080 is room enough, about 1280
// - 480 = 800 is not, and a 1279 window stacks although nearly all of it belongs to the page.
TEST(LinksPageTest, ThePreviewStandsBesideTheFormFromAWindowOf1280WithRoomForBoth)
{
    // The window's width, the width of the frame's own column beside the page, and whether the
    // preview stands beside the form.
    const struct
    {
        int window;
        int column;
        bool beside;
    } cases[] = {
        {1280, 200, true},  // the page has room for the form and the preview
        {1279, 0, false},   // a narrower window stacks them however wide the page
        {1280, 480, false}, // beside both rails the form would be cut: stacked
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.window << " " << c.column);
        // The steps of open() are spelled out because the page has to share a row with the column
        // instead of being the window's central widget. Only a settle follows, so the editor and
        // the preview are asserted before they are measured.
        LinksHarness h;
        h.start(QStringLiteral("en"), h.extra);
        platform::widgets::setProviderContainer(&h.window, h.container.get());
        auto *frame = new QWidget(&h.window);
        h.window.setCentralWidget(frame);
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(0, 0, 0, 0);
        auto *column = new QWidget(frame);
        column->setFixedWidth(c.column);
        row->addWidget(column);
        h.page = new LinksPage(frame);
        // The stretch factor gives the page all the width that the column, held at its own size,
        // does not take.
        row->addWidget(h.page, 1);
        h.window.resize(c.window, 900);
        h.window.show();
        settle();
        ASSERT_TRUE(h.editor());
        LinksPreview *preview = h.page->preview();
        ASSERT_TRUE(preview);
        // The editor and the preview may sit in different parents, so both corners are mapped into
        // the page before they are compared.
        const QPoint editorAt = h.editor()->mapTo(h.page, QPoint(0, 0));
        const QPoint previewAt = preview->mapTo(h.page, QPoint(0, 0));
        if (c.beside) {
            EXPECT_EQ(previewAt.y(), editorAt.y());
            EXPECT_EQ(preview->width(), 400);
        } else {
            // Subtracting 1 gives the editor's last row of pixels. An editor at y 100 that is 500
            // high ends at 599, so the preview has to start at 600 or lower.
            EXPECT_GT(previewAt.y(), editorAt.y() + h.editor()->height() - 1);
        }
    }
}

// Beside the form the preview follows the page's scroll: in its place at the top, 16 below the
// top of what shows while the form scrolls past, and at the column's foot at the end.
TEST(LinksPageTest, BesideTheFormThePreviewFollowsTheScroll)
{
    LinksHarness h;
    h.open(QStringLiteral("en"), 1600);
    ASSERT_TRUE(h.editor());
    LinksPreview *preview = h.page->preview();
    ASSERT_TRUE(preview);
    // The column beside the form. The preview moves inside it, so preview->y() is its offset from
    // the column's top, while positions in the viewport tell what the user sees.
    auto *side = preview->parentWidget();
    ASSERT_EQ(side->width(), 400);
    auto *scaffold = h.page->findChild<kit::DashPageScaffold *>();
    ASSERT_TRUE(scaffold && scaffold->scrollArea());
    QScrollBar *bar = scaffold->scrollArea()->verticalScrollBar();
    QWidget *viewport = scaffold->scrollArea()->viewport();
    // Without something to scroll the three positions below would be the same one and the test
    // would prove nothing. The assertions that follow guard the same way: the column starts more
    // than 16 down, and it is taller than the preview, so there is room to move in.
    ASSERT_GT(bar->maximum(), 0);
    // Measured before any scrolling, so it is also the scroll value at which the column's top
    // reaches the top of the viewport.
    const int sideTop = side->mapTo(viewport, QPoint(0, 0)).y();
    ASSERT_GT(sideTop, 16);
    ASSERT_GT(side->height(), preview->height());
    // Scrolls half of the free room past the column's top. With the column at 120, 1400 high, and
    // a preview of 800, the free room is 600 and middle is 420. The column's top is then at -300,
    // and the preview needs an offset of 316 to show at 16, well inside the 600 it may move.
    const int middle = sideTop + (side->height() - preview->height()) / 2;
    ASSERT_LT(middle, bar->maximum());
    for (const int scrolled : {0, middle, bar->maximum()}) {
        SCOPED_TRACE(scrolled);
        bar->setValue(scrolled);
        settle();
        // Mapped into the viewport, so the scroll is already taken into account and 16 means 16
        // below the visible edge.
        const int top = preview->mapTo(viewport, QPoint(0, 0)).y();
        if (scrolled == 0)
            EXPECT_EQ(preview->y(), 0);
        else if (scrolled == middle)
            EXPECT_EQ(top, 16);
        else // 16 below the top, unless the column's foot stops it higher
            EXPECT_TRUE(top == 16 || preview->geometry().bottom() == side->rect().bottom()) << top;
        // Wherever the page is scrolled, the preview stays within its column, neither above its
        // top nor past its foot.
        EXPECT_GE(preview->y(), 0);
        EXPECT_LE(preview->geometry().bottom(), side->rect().bottom());
    }
    // Past the column's foot it stops there.
    preview->parentWidget()->setFixedHeight(preview->height() + 40);
    // The new height has to go through the layout before the scroll bar is read again, since the
    // bar's maximum depends on it.
    settle();
    bar->setValue(bar->maximum());
    settle();
    // The column is now the preview's height plus 40, so 40 is the furthest down the preview can
    // go. Keeping 16 below the visible top would ask for more at this scroll, and the column's
    // foot wins.
    EXPECT_EQ(preview->y(), 40);
    // setFixedHeight set both the minimum and the maximum, so both are lifted; otherwise the
    // column would keep that height when the page is stacked next.
    preview->parentWidget()->setMinimumHeight(0);
    preview->parentWidget()->setMaximumHeight(QWIDGETSIZE_MAX);
    // Stacked under the form it stands in its place whatever the scroll.
    h.window.resize(1000, 900);
    settle();
    bar->setValue(bar->maximum() / 2);
    settle();
    EXPECT_EQ(preview->y(), 0);
}

// The bytes of every new link's id, so a body names it exactly.
platform::Override fixedRandom()
{
    // Fills the buffer with 0x11 and reports success. The id made from it is
    // 11111111-1111-4111-9111-111111111111: the version turns one byte from 11 into 41 and the
    // variant turns another from 11 into 91, and the rest stay as filled.
    return handoff::secureRandomProvider.overrideWithValue(
        handoff::SecureRandomFill([](unsigned char *out, std::size_t size) {
            std::fill(out, out + size, static_cast<unsigned char>(0x11));
            return true;
        }));
}

// The text input of one field in a list of lines. Null comes back when the lines are not made yet,
// when there is no such field, or when the field is of another type, so a caller can pass
// branchLines() or itemLines() without checking first.
kit::DashTextInput *lineInput(pages::FormLines *lines, int row, const state::FormKey<QString> &key)
{
    auto *field = lines ? dynamic_cast<kit::DashTextField *>(lines->field(row, key)) : nullptr;
    return field ? field->input() : nullptr;
}

// The switch of one field, with the same null answers as lineInput.
kit::DashSwitch *lineSwitch(pages::FormLines *lines, int row, const state::FormKey<bool> &key)
{
    auto *field = lines ? dynamic_cast<kit::DashSwitchField *>(lines->field(row, key)) : nullptr;
    return field ? field->toggle() : nullptr;
}

// Compares the translated text, read from the running container, so it works in either language.
// It sees only the toasts the layer holds at this moment and has to be called soon after the
// press; with no layer the answer is false.
bool toastSaid(LinksHarness &h, const char *key)
{
    const QString text = h.container->read(state::tProvider)(QString::fromLatin1(key));
    if (auto *layer = kit::DashToastLayer::of(h.page, false))
        for (const auto &entry : layer->entries())
            if (entry->title == text)
                return true;
    return false;
}

// Presses the button in the save bar instead of calling save(), so whatever the button itself
// holds back is part of what is tested. It does not wait: callers settle afterwards, or press
// twice first.
void pressSave(LinksHarness &h)
{
    ASSERT_TRUE(h.editor()->saveBar() && h.editor()->saveBar()->saveButton());
    h.editor()->saveBar()->saveButton()->activate();
}

// Every button goes back as it is unless changed: a module the service says is off keeps its
// stored flag, a module without a flag sends none, a flipped switch sends its side, and a new
// link its minted id with its texts trimmed.
TEST(LinksPageTest, OneSaveSendsTheWholePageAndMarksItsReadsStale)
{
    // The same body is expected in both languages, so nothing that is sent may depend on the
    // language of the page.
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        LinksHarness h;
        boost::json::object settings = boost::json::parse(kSettings).as_object();
        // Takes the flag off the menu button, row 1. The expected body then holds a menu entry
        // with its kind alone, which shows that a missing flag is not filled in as true or false.
        settings["items"].as_array()[1].as_object().erase("visible");
        h.answer(QStringLiteral("GET /orgs/o1/links-page"), boost::json::serialize(settings));
        h.extra = {fixedRandom()};
        h.open(QString::fromLatin1(language));
        ASSERT_TRUE(h.editor());
        // Made once the page has opened, so that the marks counted at the end are those of the
        // save and not of the first load.
        state::testing::StaleLog stale(*h.container);
        pages::FormLines *items = h.editor()->itemLines();
        h.typeInto(h.editor()->form()->textField(QStringLiteral("tagline_ar"))->input(),
                   QStringLiteral(" محمص "));
        // Spaces alone count as no link once trimmed, so Zamalek's stored maps link becomes null
        // in the body. Maadi never had one and sends null as well.
        h.typeInto(lineInput(h.editor()->branchLines(), 0, linksBranchKeys::mapsUrl),
                   QStringLiteral("   "));
        // Book is stored hidden although its module is available, so this switch can be flipped
        // and is sent as true.
        kit::DashSwitch *book = lineSwitch(items, 4, linksItemKeys::visible);
        ASSERT_TRUE(book);
        book->activate();
        // The new link goes to the end, row 5 after the five stored buttons, and the two inputs
        // filled below are found by that row.
        items->addLine();
        settle();
        h.typeInto(lineInput(items, 5, linksItemKeys::titleEn), QStringLiteral(" Press "));
        h.typeInto(lineInput(items, 5, linksItemKeys::url),
                   QStringLiteral("https://oakrun.coffee/press "));
        settle();
        EXPECT_TRUE(h.editor()->draft().dirty());
        // A second press while the first runs sends nothing.
        pressSave(h);
        // Both presses come before settle() lets the event loop run, so the first save cannot have
        // finished when the second arrives.
        pressSave(h);
        settle();
        const auto puts = h.puts();
        ASSERT_EQ(puts.size(), 1u);
        // Parsing and serialising the expected text removes its line breaks and spaces but keeps
        // the order of its keys, so that order counts in the comparison. The rewards entry shows
        // true: the stored flag is sent, not the off state that its switch shows.
        EXPECT_EQ(bodyOf(puts[0]), boost::json::serialize(boost::json::parse(R"({
            "branches":[{"branch_id":"b1","maps_url":null,"visible":true},
                        {"branch_id":"b2","maps_url":null,"visible":false}],
            "items":[{"kind":"order","visible":true},{"kind":"menu"},
              {"id":"l1","kind":"custom","title_ar":"ضيافة","title_en":"Catering",
               "url":"https://oakrun.coffee/catering","visible":true},
              {"kind":"rewards","visible":true},{"kind":"book","visible":true},
              {"id":"11111111-1111-4111-9111-111111111111","kind":"custom","title_ar":null,
               "title_en":"Press","url":"https://oakrun.coffee/press","visible":true}],
            "show_branches":true,"show_cover":true,
            "social_links":{"instagram":"https://instagram.com/oakrun"},
            "tagline_ar":"محمص","tagline_en":"Roasted every morning."})")));
        // One mark each for the settings read, the public page the preview shows and the
        // organisation's brand. None would leave old data on screen, and two would mean that the
        // save marked the same read twice.
        for (const char *path : {"/orgs/o1/links-page", "/public/orgs/links", "org-brand"})
            EXPECT_EQ(stale.marksOf(QString::fromLatin1(path)), 1) << path;
        // The form is clean although the answer to the PUT is the stock record, which has neither
        // the new link nor the Arabic tagline.
        EXPECT_FALSE(h.editor()->draft().dirty());
        EXPECT_FALSE(h.editor()->leaveGuard()->dirty());
    }
}

// What breaks a link's rule stands under its own field and sends nothing; a broken link also
// says so in a toast, a social link only under itself.
TEST(LinksPageTest, AMalformedLinkHoldsTheSaveWithItsReasonUnderIt)
{
    const struct
    {
        const char *name;
        // Makes the faulty edit on an open page and returns the field that should carry the
        // reason, so one loop can check every row the same way.
        std::function<kit::DashFormField *(LinksHarness &)> edit;
        bool toast;
    } rows[] = {
        {"a new link without a title",
         [](LinksHarness &h) {
             // The address typed below is a good one, which leaves the missing title as the only
             // rule broken; the reason therefore has to stand under the title and not under the
             // address.
             h.editor()->itemLines()->addLine();
             settle();
             h.typeInto(lineInput(h.editor()->itemLines(), 5, linksItemKeys::url),
                        QStringLiteral("https://oakrun.coffee/new"));
             return h.editor()->itemLines()->field(5, linksItemKeys::titleEn);
         },
         true},
        {"a custom link over plain http",
         [](LinksHarness &h) {
             // Row 2 is the shop's own link. The address is well formed, so its scheme alone is
             // what holds the save back.
             h.typeInto(lineInput(h.editor()->itemLines(), 2, linksItemKeys::url),
                        QStringLiteral("http://oakrun.coffee"));
             return h.editor()->itemLines()->field(2, linksItemKeys::url);
         },
         true},
        {"a custom link with a space in its address",
         [](LinksHarness &h) {
             h.typeInto(lineInput(h.editor()->itemLines(), 2, linksItemKeys::url),
                        QStringLiteral("https://oakrun.coffee/a b"));
             return h.editor()->itemLines()->field(2, linksItemKeys::url);
         },
         true},
        // A hidden branch's maps link is checked too.
        {"a hidden branch's maps link without a scheme",
         [](LinksHarness &h) {
             // The list and the map are both copies, so the changed map is put back into the list
             // and the list back into the draft. Leaving out either step would leave the form as
             // it was and the test without a fault to find.
             QVariantList branches = h.editor()->draft().value(linksKeys::branches);
             QVariantMap maadi = branches[1].toMap();
             maadi.insert(QStringLiteral("maps_url"), QStringLiteral("maps.app/m"));
             branches[1] = maadi;
             (void)h.editor()->draft().setValue(linksKeys::branches, branches);
             return h.editor()->branchLines()->field(1, linksBranchKeys::mapsUrl);
         },
         true},
        {"a social link without a scheme",
         [](LinksHarness &h) {
             h.typeInto(h.editor()->form()->textField(QStringLiteral("x"))->input(),
                        QStringLiteral("x.com/oakrun"));
             return static_cast<kit::DashFormField *>(
                 h.editor()->form()->textField(QStringLiteral("x")));
         },
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        LinksHarness h;
        h.open();
        ASSERT_TRUE(h.editor());
        kit::DashFormField *field = row.edit(h);
        ASSERT_TRUE(field);
        settle();
        // Nothing is marked while the user is still editing. The reason appears with the press of
        // Save, which the same check after the press shows from the other side.
        EXPECT_FALSE(field->invalid());
        pressSave(h);
        settle();
        EXPECT_TRUE(h.puts().empty());
        EXPECT_TRUE(field->invalid());
        // The social link is the one row that expects no toast, so this compares in both
        // directions: a toast that is missing fails, and so does one too many.
        EXPECT_EQ(toastSaid(h, "settings.links.editor.fixLinks"), row.toast);
        EXPECT_TRUE(h.editor()->draft().dirty());
    }
}

// A refusal that names a field stands under it; the same press then sends nothing until the
// form changes, and what was typed stays.
TEST(LinksPageTest, ARefusedSaveStandsUnderItsFieldAndWaitsForAChange)
{
    LinksHarness h;
    int refusals = 1;
    // A copy of the route the harness set, so that the replacement can hand over to it once the
    // refusals are used up.
    const pages::testing::Route saved = h.routes[QStringLiteral("PUT /orgs/o1/links-page")];
    h.routes[QStringLiteral("PUT /orgs/o1/links-page")]
        = [&refusals, saved](const api::ApiRequest &request) -> api::ApiResponse {
        // The count is tested before it goes down: the first request sees 1 and is refused, the
        // second sees 0 and gets the stored answer.
        if (refusals-- > 0)
            throw api::ApiException(400, QStringLiteral("VALIDATION"),
                                    QStringLiteral("A tagline can be at most 160 characters"),
                                    boost::json::object{{"vars", {{"field", "tagline_en"}}}});
        return saved(request);
    };
    h.open();
    ASSERT_TRUE(h.editor());
    h.typeInto(h.editor()->form()->textField(QStringLiteral("tagline_en"))->input(),
               QStringLiteral("Mine"));
    settle();
    pressSave(h);
    settle();
    // The message is checked in three places that have to agree: the editor knows it was refused,
    // the draft holds the service's own words under the key named in the refusal, and the field
    // shows itself invalid.
    EXPECT_TRUE(h.editor()->refused());
    EXPECT_EQ(h.editor()->draft().error(linksKeys::taglineEn),
              std::optional<QString>(QStringLiteral("A tagline can be at most 160 characters")));
    EXPECT_TRUE(h.editor()->form()->textField(QStringLiteral("tagline_en"))->invalid());
    // Nothing has changed since the refusal, so this press is held back and the count stays at 1.
    // The route would accept a second request by now, so it is the page that stops it.
    pressSave(h);
    settle();
    EXPECT_EQ(h.puts().size(), 1u);
    EXPECT_TRUE(h.editor()->draft().dirty());
    // One more character makes the form differ from what was refused, which is enough to let the
    // next press through.
    h.typeInto(h.editor()->form()->textField(QStringLiteral("tagline_en"))->input(),
               QStringLiteral("Mine!"));
    settle();
    pressSave(h);
    settle();
    EXPECT_EQ(h.puts().size(), 2u);
    EXPECT_FALSE(h.editor()->draft().dirty());
}

// The social fields are made when their card opens, after the page's first frames. What was
// typed into them before the page was made again in another language is the new page's from the
// start: a save pressed before the card opens carries every social link, and the fields made
// later show what the form holds.
TEST(LinksPageTest, TheSocialLinksTypedBeforeTheirCardIsMadeAreShownAndSent)
{
    const auto addressOf = [](const char *key) {
        return QStringLiteral("https://%1.example/oakrun").arg(QString::fromLatin1(key));
    };
    // Filled in the order of socialPlatforms(). The comparison at the end is between serialised
    // texts, so the body has to carry the links in this same order.
    boost::json::object every;
    for (const auto &platform : state::socialPlatforms())
        every[platform.key] = addressOf(platform.key).toStdString();
    for (const bool saveFirst : {true, false}) {
        SCOPED_TRACE(saveFirst ? "saved before the card opens" : "saved once it is open");
        LinksHarness h;
        h.liveLanguage = true;
        h.open();
        ASSERT_TRUE(h.editor());
        for (const auto &platform : state::socialPlatforms())
            h.typeInto(h.editor()->form()->textField(QString::fromLatin1(platform.key))->input(),
                       addressOf(platform.key));
        settle();
        // Kept only to compare with the editor that follows the language change. It must not be
        // dereferenced after that, as the page may have deleted it.
        LinksEditor *before = h.editor();
        platform::testing::runTask(h.container->notifier(state::localeProvider).set("ar"));
        // Stops as soon as the new editor is visible. Waiting longer could let its later cards be
        // made, and the test needs the moment before that.
        platform::testing::settleUntil(
            [&h, before] { return h.editor() && h.editor() != before && h.editor()->isVisible(); });
        LinksEditor *editor = h.editor();
        ASSERT_TRUE(editor && editor != before);
        // No social field exists yet, though the draft already has to hold what was typed. In the
        // run that saves first, the body can come from nowhere else.
        ASSERT_FALSE(editor->form()->textField(QStringLiteral("x")));
        EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("links-socials"))->isVisible());
        // The second run waits until the late cards are there and then checks that each field was
        // filled from the draft and shows its platform's example as placeholder.
        if (!saveFirst) {
            ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->branchLines(); }, 2000));
            settle();
            for (const auto &platform : state::socialPlatforms()) {
                const QString key = QString::fromLatin1(platform.key);
                kit::DashTextField *field = editor->form()->textField(key);
                ASSERT_TRUE(field) << platform.key;
                EXPECT_TRUE(field->isVisible()) << platform.key;
                EXPECT_EQ(field->input()->lineEdit()->text(), addressOf(platform.key));
                EXPECT_EQ(field->input()->lineEdit()->placeholderText(),
                          QString::fromLatin1(platform.example));
            }
        }
        pressSave(h);
        settle();
        const auto puts = h.puts();
        ASSERT_EQ(puts.size(), 1u);
        const boost::json::object body = boost::json::parse(bodyOf(puts[0])).as_object();
        // The same body in both runs: whether the fields exist or not makes no difference to what
        // is sent.
        EXPECT_EQ(boost::json::serialize(body.at("social_links")), boost::json::serialize(every));
    }
}

// A read that failed shows its retry under the page's header; the settings answering the retry
// take its place under the same header, and nothing of the failure stays.
TEST(LinksPageTest, TheEditorTakesTheFailuresPlaceUnderTheSameHeader)
{
    LinksHarness h;
    int failures = 1;
    const pages::testing::Route settings = h.routes[QStringLiteral("GET /orgs/o1/links-page")];
    // Fails the first read only. The retry reaches the stored route, as the counter is then 0.
    h.routes[QStringLiteral("GET /orgs/o1/links-page")]
        = [&failures, settings](const api::ApiRequest &request) -> api::ApiResponse {
        if (failures-- > 0)
            throw api::ApiException(503, std::nullopt, QStringLiteral("down"));
        return settings(request);
    };
    h.open();
    auto *failed = h.page->findChild<kit::DashErrorState *>(QStringLiteral("links-failed"));
    ASSERT_TRUE(failed && failed->isVisible());
    ASSERT_FALSE(h.editor());
    // Searches again at each call, so the second look would find a scaffold made meanwhile as well
    // as the first one.
    const auto scaffolds = [&h] { return h.page->findChildren<kit::DashPageScaffold *>(); };
    ASSERT_EQ(scaffolds().size(), 1);
    kit::DashPageScaffold *scaffold = scaffolds().front();
    ASSERT_TRUE(failed->retryButton());
    failed->retryButton()->activate();
    // Waits for the branch lines too, since the editor appears before they do and the checks below
    // are about the finished page.
    ASSERT_TRUE(QTest::qWaitFor([&h] { return h.editor() && h.editor()->branchLines(); }, 2000));
    settle();
    EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("links-failed")));
    // Compares the pointer, not just the number: the scaffold that showed the failure has to be
    // the very one that now holds the editor.
    EXPECT_EQ(scaffolds(), QList<kit::DashPageScaffold *>{scaffold});
    EXPECT_TRUE(h.editor()->isVisible());
    EXPECT_TRUE(h.page->preview()->isVisible());
    EXPECT_TRUE(scaffold->isAncestorOf(h.editor()));
    // Laid out at the page's width, under the header.
    EXPECT_GT(h.editor()->width(), 400);
    EXPECT_EQ(h.editor()->form()->textField(QStringLiteral("tagline_en"))->value(),
              QStringLiteral("Roasted every morning."));
}

// The buttons and the branches, made after the page's first frames, stand shown in their cards:
// neither left out of the page nor opened as windows of their own.
TEST(LinksPageTest, TheButtonsAndTheBranchesStandInTheirCards)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        LinksHarness h;
        h.open(QString::fromLatin1(language));
        ASSERT_TRUE(h.editor() && h.editor()->itemLines() && h.editor()->branchLines());
        const struct
        {
            QWidget *lines;
            const char *card;
        } rows[] = {{h.editor()->itemLines(), "links-buttons"},
                    {h.editor()->branchLines(), "links-visit"}};
        for (const auto &row : rows) {
            SCOPED_TRACE(row.card);
            auto *card = h.page->findChild<QWidget *>(QString::fromLatin1(row.card));
            ASSERT_TRUE(card);
            EXPECT_TRUE(card->isAncestorOf(row.lines));
            EXPECT_TRUE(row.lines->isVisible());
            EXPECT_FALSE(row.lines->isWindow());
        }
        // A widget shown without a parent becomes a window of its own, and a search inside the
        // page would never find it. So the whole application is asked, and the harness's window is
        // the only one that may be visible.
        for (QWidget *top : QApplication::topLevelWidgets())
            EXPECT_FALSE(top->isVisible() && top != &h.window && top->window() == top)
                << top->metaObject()->className() << " " << top->objectName().toStdString();
    }
}

TEST(LinksPageTest, ButtonsMoveWithinTheListAndOnlyTheShopsOwnAreRemoved)
{
    LinksHarness h;
    h.open();
    ASSERT_TRUE(h.editor());
    pages::FormLines *lines = h.editor()->itemLines();
    // Reads the order from the editor's items, that is from what the form holds, and not from the
    // widgets on screen.
    const auto kinds = [&h] {
        std::vector<QString> out;
        for (const auto &item : h.editor()->items())
            out.push_back(item.kind.value());
        return out;
    };
    ASSERT_EQ(lines->rowCount(), 5);
    // The first row has nowhere further up to go and the last, row 4, nowhere further down. Of the
    // five, only row 2, the shop's own link, offers to be removed.
    EXPECT_FALSE(lines->moveUpButton(0)->isEnabled());
    EXPECT_FALSE(lines->moveDownButton(4)->isEnabled());
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(lines->removeButton(row)->isVisibleTo(lines), row == 2) << row;
    // Calls the removal directly, past the hidden button. The order button has to stay even then,
    // so the rule is kept by the list and not just by hiding a control.
    lines->removeLine(0);
    EXPECT_EQ(kinds().size(), 5u);
    // Moves the shop's own link from row 2 to row 1 and so pushes menu down to 2. Rewards stays in
    // row 3, where it is looked up further down.
    lines->moveUpButton(2)->activate();
    settle();
    EXPECT_EQ(kinds(), (std::vector<QString>{"order", "custom", "menu", "rewards", "book"}));
    lines->addLine();
    settle();
    EXPECT_EQ(kinds().back(), QStringLiteral("custom"));
    // A new link starts with no title at all rather than an empty one, and it is the last item,
    // row 5, removable like the shop's other link.
    EXPECT_EQ(h.editor()->items().back().titleEn, std::nullopt);
    EXPECT_TRUE(h.editor()->saveBar()->isVisible());
    EXPECT_TRUE(lines->removeButton(5)->isVisibleTo(lines));
    // A module the service says is off shows off and cannot be switched on.
    kit::DashSwitch *rewards = lineSwitch(lines, 3, linksItemKeys::visible);
    ASSERT_TRUE(rewards);
    // The stored flag of rewards is true, yet the switch shows off because its module is
    // unavailable. What is shown and what is sent differ here on purpose of the rule that a save
    // keeps the stored flag.
    EXPECT_FALSE(rewards->value());
    EXPECT_FALSE(rewards->isActive());

    // Here the random source reports failure, so no id can be made for a new link. The line is
    // then not added at all, the list keeps its five items and the form stays clean.
    LinksHarness none;
    none.extra = {handoff::secureRandomProvider.overrideWithValue(
        handoff::SecureRandomFill([](unsigned char *, std::size_t) { return false; }))};
    none.open();
    none.editor()->itemLines()->addLine();
    settle();
    EXPECT_EQ(none.editor()->items().size(), 5);
    EXPECT_FALSE(none.editor()->draft().dirty());
}

// A newer record while the user types: what was edited stays, the rest follows the record.
TEST(LinksPageTest, ANewerPageKeepsUnsavedEditsAndTakesTheRest)
{
    LinksHarness h;
    h.open();
    ASSERT_TRUE(h.editor());
    h.typeInto(h.editor()->form()->textField(QStringLiteral("tagline_en"))->input(),
               QStringLiteral("Mine"));
    // Maadi is hidden in the record, so this switches it to visible. The newer record still says
    // hidden, which makes it possible to tell the edit from the record afterwards.
    lineSwitch(h.editor()->branchLines(), 1, linksBranchKeys::visible)->activate();
    settle();
    api::LinksPageSettings newer
        = api::LinksPageSettings::fromJson(boost::json::parse(kSettings).as_object());
    // Takes out the shop's own link, which the user has not touched, so the list should follow the
    // record down to four.
    newer.items.removeAt(2);
    newer.taglineEn = QStringLiteral("Theirs");
    newer.taglineAr = QStringLiteral("لهم");
    // Hands the newer record straight to the editor. Three outcomes are checked: the edited
    // tagline stays Mine, the untouched Arabic one takes the record's text, and the guard still
    // reports unsaved edits.
    h.editor()->loadSettings(newer);
    settle();
    EXPECT_EQ(h.editor()->items().size(), 4);
    EXPECT_EQ(h.editor()->draft().text(QStringLiteral("tagline_en")), QStringLiteral("Mine"));
    EXPECT_EQ(h.editor()->draft().text(QStringLiteral("tagline_ar")), QStringLiteral("لهم"));
    EXPECT_TRUE(h.editor()->branches()[1].visible);
    EXPECT_TRUE(h.editor()->leaveGuard()->dirty());
}

// Leaving with edits asks first; staying keeps the typing, leaving drops it.
TEST(LinksPageTest, LeavingWithEditsAsksFirst)
{
    LinksHarness h;
    // The same path that is later passed to the guards' leave(). It is set on the window before
    // the page is opened in it.
    h.window.setProperty(shell::kPageKeyProperty, QStringLiteral("/settings/links"));
    h.open();
    ASSERT_TRUE(h.editor());
    h.editor()->leaveGuard()->syncRegistration();
    EXPECT_FALSE(h.editor()->leaveGuard()->dirty());
    h.typeInto(lineInput(h.editor()->itemLines(), 2, linksItemKeys::titleEn),
               QStringLiteral("Events"));
    settle();
    ASSERT_TRUE(h.editor()->leaveGuard()->dirty());
    // The order matters: staying keeps the edit, so there is still something to ask about the
    // second time. Leaving first would drop it and the second question would have no cause.
    for (const char *answer : {"common.forms.keepEditing", "common.forms.leave"}) {
        SCOPED_TRACE(answer);
        // Stays empty as long as the question is open, which is how the test sees that leaving
        // waits for an answer.
        std::optional<bool> leave;
        // The coroutine takes the shared pointer by value and so keeps the guards alive while it
        // is suspended. It writes through a pointer to leave, which is declared before asking and
        // therefore outlives it.
        const auto ask = [](std::shared_ptr<shell::DashLeaveGuards> guards,
                            std::optional<bool> *into) -> QCoro::Task<void> {
            *into = co_await guards->leave(QStringLiteral("/settings/links"));
        };
        auto asking = ask(h.container->read(shell::dashLeaveGuardsProvider), &leave);
        settle();
        ASSERT_FALSE(leave.has_value());
        const QString label = h.container->read(state::tProvider)(QString::fromLatin1(answer));
        kit::DashButton *press = nullptr;
        // The question's buttons are found by their translated label among the visible ones in the
        // window, since the test has no pointer to the dialog.
        for (auto *button : h.window.findChildren<kit::DashButton *>())
            if (button->isVisible() && button->label() == label)
                press = button;
        ASSERT_TRUE(press);
        press->activate();
        settle();
        const bool leaving = QString::fromLatin1(answer).endsWith(QLatin1String("leave"));
        ASSERT_EQ(leave, std::optional<bool>(leaving));
        // Leaving puts the stored title, Catering, back into the form; staying keeps Events.
        // Neither answer saves anything, as the empty list of PUTs confirms at the end.
        EXPECT_EQ(h.editor()->items()[2].titleEn,
                  leaving ? QStringLiteral("Catering") : QStringLiteral("Events"));
    }
    EXPECT_TRUE(h.puts().empty());
}

// The limits are 160 for a tagline and 60 for a link's title, counted in UTF-16 code units as
// QString does. They apply to edits and not to loading, and after each edit the draft and the
// visible text are compared separately, because a cut made in one alone would leave the user
// seeing something other than what is saved.
TEST(LinksPageTest, TaglinesAndTitlesAreCutAsTypedAndTheFieldShowsWhatTheFormHolds)
{
    LinksHarness h;
    // Ten characters over the limit, so that loading it whole and cutting it on the first edit
    // give different results.
    const QString sent(170, QLatin1Char('s'));
    boost::json::object settings = boost::json::parse(kSettings).as_object();
    settings["tagline_en"] = sent.toStdString();
    h.answer(QStringLiteral("GET /orgs/o1/links-page"), boost::json::serialize(settings));
    h.open();
    ASSERT_TRUE(h.editor());
    const auto field = [&](const char *key) {
        return h.editor()->form()->textField(QString::fromLatin1(key))->input()->lineEdit();
    };
    // A longer tagline the service sent is shown whole.
    EXPECT_EQ(field("tagline_en")->text(), sent);
    // Just loading a long tagline must not shorten it.
    EXPECT_EQ(h.editor()->draft().text(QStringLiteral("tagline_en")), sent);

    // A paste past the limit keeps its first 160, in the form and on screen alike.
    h.typeInto(h.editor()->form()->textField(QStringLiteral("tagline_ar"))->input(),
               QString(200, QChar(0x0645)));
    settle();
    EXPECT_EQ(h.editor()->draft().text(QStringLiteral("tagline_ar")), QString(160, QChar(0x0645)));
    EXPECT_EQ(field("tagline_ar")->text(), QString(160, QChar(0x0645)));

    // Deleting one character of the long one cuts it to its first 160.
    field("tagline_en")->setFocus();
    field("tagline_en")->end(false);
    // Backspace leaves 169 characters, still over the limit, so the edit as a whole is cut to 160
    // and not merely made one shorter.
    QTest::keyClick(field("tagline_en"), Qt::Key_Backspace);
    settle();
    EXPECT_EQ(h.editor()->draft().text(QStringLiteral("tagline_en")), sent.left(160));
    EXPECT_EQ(field("tagline_en")->text(), sent.left(160));
    // Typing into a full tagline changes nothing.
    QTest::keyClick(field("tagline_en"), Qt::Key_X);
    settle();
    EXPECT_EQ(h.editor()->draft().text(QStringLiteral("tagline_en")), sent.left(160));
    EXPECT_EQ(field("tagline_en")->text(), sent.left(160));

    // A link's title: a paste keeps its first 60, and a pair cut in half is not kept.
    kit::DashTextInput *title = lineInput(h.editor()->itemLines(), 2, linksItemKeys::titleEn);
    h.typeInto(title, QString(70, QLatin1Char('t')));
    settle();
    EXPECT_EQ(h.editor()->items()[2].titleEn, QString(60, QLatin1Char('t')));
    EXPECT_EQ(title->text(), QString(60, QLatin1Char('t')));
    // One character outside the basic plane, stored as a surrogate pair. After 59 letters it makes
    // 61 units, and a plain cut at 60 would keep half of the pair. That half is dropped as well,
    // which leaves 59.
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // two code units
    h.typeInto(title, QString(59, QLatin1Char('t')) + pair);
    settle();
    EXPECT_EQ(h.editor()->items()[2].titleEn, QString(59, QLatin1Char('t')));

    pressSave(h);
    settle();
    const auto puts = h.puts();
    ASSERT_EQ(puts.size(), 1u);
    // The save carries the cut texts, so the service receives what the fields show.
    const boost::json::object body = boost::json::parse(bodyOf(puts[0])).as_object();
    EXPECT_EQ(body.at("tagline_en").as_string(), sent.left(160).toStdString());
    EXPECT_EQ(body.at("tagline_ar").as_string(), QString(160, QChar(0x0645)).toStdString());
}

// Three roles: one that reads and edits, one that only reads, and one with neither right. The page
// hides or disables its controls, and the calls made directly on the draft and the editor check
// that the right is also respected behind them.
TEST(LinksPageTest, WhoMaySeeAndChangeThePage)
{
    const struct
    {
        const char *name;
        QList<QString> capabilities;
        bool shown;
        bool editable;
    } rows[] = {
        {"owner",
         {QStringLiteral("org.settings.read"), QStringLiteral("org.settings.edit")},
         true,
         true},
        {"reader", {QStringLiteral("org.settings.read")}, true, false},
        {"branch manager", {}, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        LinksHarness h;
        h.capabilities = row.capabilities;
        h.open();
        const auto *restricted
            = h.page->findChild<kit::DashEmptyState *>(QStringLiteral("links-restricted"));
        EXPECT_EQ(restricted != nullptr, !row.shown);
        // A right the role lacks is said as one, not as "managed by Velto".
        if (restricted) {
            // Gathers the text of every label in the notice, so the wording is checked without
            // relying on which label holds it.
            QStringList texts;
            for (const QLabel *label : restricted->findChildren<QLabel *>())
                texts.push_back(label->text());
            EXPECT_EQ(texts.filter(QStringLiteral("Your role does not include")).size(), 1)
                << texts.join(u'|').toStdString();
            EXPECT_TRUE(texts.filter(QStringLiteral("Velto")).isEmpty());
        }
        // Without the right to read, the settings are not even requested; the notice does not come
        // from a refusal by the service.
        EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/orgs/o1/links-page")).empty(),
                  !row.shown);
        if (!row.shown)
            continue;
        ASSERT_TRUE(h.editor());
        EXPECT_EQ(h.page->findChild<QWidget *>(QStringLiteral("links-read-only")) != nullptr,
                  !row.editable);
        EXPECT_EQ(h.editor()->itemLines()->editable(), row.editable);
        // Changes the draft itself, not through a field, so a reader ends up with an edit too. The
        // save bar must stay hidden all the same.
        h.editor()->draft().setValue(QStringLiteral("tagline_en"), QStringLiteral("New"));
        settle();
        EXPECT_EQ(h.editor()->saveBar()->isVisible(), row.editable);
        // Goes past the hidden button. For the reader this must send nothing, and for the owner
        // exactly one PUT.
        h.editor()->save();
        settle();
        EXPECT_EQ(h.puts().size(), row.editable ? 1u : 0u);
    }
}

// The page's switches say under their titles what they do; the cover's follows whether the
// organisation has a card image to show.
TEST(LinksPageTest, TheSwitchesSayWhatTheyDoUnderTheirTitles)
{
    // Returns the hint only when a visible label inside the field actually shows it, and an empty
    // string otherwise, so a hint that is set but not displayed fails the comparison.
    const auto shownHint = [](const kit::DashSwitchField *field) {
        for (const QLabel *label : field->findChildren<QLabel *>())
            if (label->isVisible() && label->text() == field->hint() && !label->text().isEmpty())
                return field->hint().toStdString();
        return std::string();
    };
    LinksHarness h;
    h.open();
    ASSERT_TRUE(h.editor());
    // Taken once and read after each record loaded below, so the form has to take a new record in
    // place.
    const pages::FormView *form = h.editor()->form();
    EXPECT_EQ(shownHint(form->switchField(linksKeys::showBranches)),
              "Each branch with its address, directions and phone.");

    api::LinksPageSettings settings
        = api::LinksPageSettings::fromJson(boost::json::parse(kSettings).as_object());
    // The rows run one after another on the same page. The third repeats the first so that the
    // hint is also seen going back once the image is gone.
    const struct
    {
        const char *name;
        std::optional<QString> cardImage;
        const char *hint;
    } rows[] = {
        {"no card image", std::nullopt,
         "Upload a card image on the Brand page to use it as the cover."},
        {"a card image", QStringLiteral("https://cdn.example/card.png"),
         "Your card image across the top of the page."},
        {"the image removed", std::nullopt,
         "Upload a card image on the Brand page to use it as the cover."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        settings.cardImageUrl = row.cardImage;
        h.editor()->loadSettings(settings);
        settle();
        EXPECT_EQ(shownHint(form->switchField(linksKeys::showCover)), row.hint);
    }
}

// The cover's switch stands in a bordered box of its own inside the about card, inset all round,
// showing what the page holds, in either language.
TEST(LinksPageTest, TheCoverSwitchStandsInABoxOfItsOwn)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        LinksHarness h;
        h.open(QString::fromLatin1(language));
        ASSERT_TRUE(h.editor());
        const kit::DashSwitchField *cover = h.editor()->form()->switchField(linksKeys::showCover);
        auto *box = h.page->findChild<QWidget *>(QStringLiteral("links-cover"));
        auto *about = h.page->findChild<QWidget *>(QStringLiteral("links-about"));
        ASSERT_TRUE(cover && box && about);
        EXPECT_TRUE(about->isAncestorOf(box));
        // The box has to be the direct parent, because the geometry compared next is given in the
        // parent's coordinates.
        ASSERT_EQ(cover->parentWidget(), box);
        // Twelve on every side: in a box of 300 by 60 the switch field starts at 12, 12 and
        // measures 276 by 36. The inset is the same on all sides, so it holds for both reading
        // directions.
        EXPECT_EQ(cover->geometry(), box->rect().adjusted(12, 12, -12, -12));
        EXPECT_TRUE(cover->toggle()->value());
    }
}

TEST(LinksPageTest, TheQrButtonAsksAgainAfterAFailure)
{
    LinksHarness h;
    int asked = 0;
    // Counts each request and refuses every one, so the number tells how often a press really
    // reached the service.
    h.routes[QStringLiteral("GET /orgs/o1/links-qr")]
        = [&asked](const api::ApiRequest &) -> api::ApiResponse {
        ++asked;
        throw api::ApiException(409, std::nullopt, QStringLiteral("no own address"));
    };
    h.open();
    auto *qr = h.page->findChild<kit::DashButton *>(QStringLiteral("links-qr"));
    ASSERT_TRUE(qr);
    qr->activate();
    settle(120);
    // After the refusal the button must have left its loading state, and the second press must
    // send a request of its own instead of reusing the first failure; hence a count of 2.
    EXPECT_FALSE(qr->loading());
    qr->activate();
    settle(120);
    EXPECT_EQ(asked, 2);
}

TEST(LinksPreviewTest, ThePublishedPageAndWhichOfItsLinksOpen)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        LinksHarness h;
        h.open(QString::fromLatin1(language));
        ASSERT_TRUE(h.page->preview() && h.page->preview()->content());
        QWidget *content = h.page->preview()->content();
        std::vector<std::pair<QString, bool>> links;
        // Pairs each item's target with whether it acts as a link. All three published items
        // appear, in their published order, so the refused one is shown and not left out.
        for (auto *item : content->findChildren<QWidget *>(QStringLiteral("links-preview-item")))
            links.emplace_back(item->property("href").toString(),
                               item->property("linked").toBool());
        // A target the app's opener refuses is shown, but as plain text.
        EXPECT_EQ(links, (std::vector<std::pair<QString, bool>>{
                             {"https://oakrun-coffee.velto.app/order/", true},
                             {"javascript:alert(1)", false},
                             {"https://www.oakrun.coffee/catering", true}}));
        std::vector<QString> titles;
        for (auto *label : content->findChildren<QLabel *>(QStringLiteral("links-preview-title")))
            titles.push_back(label->text());
        ASSERT_EQ(titles.size(), 3u);
        // A custom link without titles reads as its host.
        EXPECT_EQ(titles[2], QStringLiteral("oakrun.coffee"));
        // Only the https social link is drawn.
        EXPECT_EQ(content->findChildren<QWidget *>(QStringLiteral("links-preview-social")).size(),
                  1);
        auto *call = content->findChild<QWidget *>(QStringLiteral("links-preview-call"));
        ASSERT_TRUE(call);
        // The number is reduced to its plus sign and digits: +20 (2) 123-4567 becomes +2021234567.
        EXPECT_EQ(call->property("href").toString(), QStringLiteral("tel:+2021234567"));
        auto *name = content->findChild<QLabel *>(QStringLiteral("links-preview-name"));
        ASSERT_TRUE(name);
        // The name is shown exactly as published, with its two leading spaces and the accented
        // small letter left alone.
        EXPECT_EQ(name->text(), QStringLiteral("  élan Coffee"));
        EXPECT_FALSE(content->findChild<QWidget *>(QStringLiteral("links-preview-visit-count")));
    }
}

// Runs four times, with and without a cover and in both languages, since the cover changes how the
// top is laid out and the language which side the controls are on.
TEST(LinksPreviewTest, TheCoverTheControlsAndTheFooter)
{
    for (const bool cover : {false, true}) {
        for (const char *language : {"en", "ar"}) {
            SCOPED_TRACE(std::string(cover ? "cover " : "no cover ") + language);
            LinksHarness h;
            boost::json::object published = boost::json::parse(kPublished).as_object();
            // The image is a data address made on the spot, so the cover can be decoded without
            // any network.
            if (cover)
                published["cover_image_url"]
                    = mock::settings::qrPngDataUrl(QStringLiteral("https://vel.to/cover"))
                          .toStdString();
            h.answer(QStringLiteral("GET /public/orgs/links"), boost::json::serialize(published));
            // Shared with the opener, which the container holds on to, so the list lives as long
            // as either of them needs it.
            auto opened = std::make_shared<std::vector<QUrl>>();
            // Records the address instead of opening it, so the test starts no browser and can
            // compare what would have been opened.
            h.extra.push_back(shell::linkOpenerProvider.overrideWithValue(
                shell::LinkOpener([opened](QUrl url) -> QCoro::Task<void> {
                    opened->push_back(url);
                    co_return;
                })));
            h.open(QString::fromLatin1(language));
            ASSERT_TRUE(h.page->preview() && h.page->preview()->content());
            QWidget *content = h.page->preview()->content();
            auto *band = dynamic_cast<LinksCoverBand *>(
                content->findChild<QWidget *>(QStringLiteral("links-preview-cover")));
            EXPECT_EQ(band != nullptr, cover);
            if (band) {
                // Decoded off the thread.
                EXPECT_TRUE(QTest::qWaitFor([band] { return band->hasImage(); }, 2000));
                // The identity overlaps the cover's lower edge.
                auto *identity
                    = content->findChild<QWidget *>(QStringLiteral("links-preview-identity"));
                ASSERT_TRUE(identity);
                // Both are measured downwards in the content: the identity starts above the height
                // of the band and so lies partly over it.
                EXPECT_LT(identity->mapTo(content, QPoint()).y(), band->height());
            }

            // The controls only picture the public page's: a press goes through them.
            auto *controls
                = content->findChild<QWidget *>(QStringLiteral("links-preview-controls"));
            ASSERT_TRUE(controls);
            std::vector<QString> icons;
            // Walks every widget inside the controls at any depth. The expected list has just the
            // three tiles, so a tile may not contain a widget of its own.
            for (auto *tile : controls->findChildren<QWidget *>()) {
                icons.push_back(tile->objectName());
                const QPoint centre = tile->mapTo(content, tile->rect().center());
                // childAt passes over widgets that are transparent to the mouse, so getting
                // something other than the tile at its own centre means a click there does not
                // land on it. The focus policy rules out the keyboard in the same way.
                EXPECT_FALSE(content->childAt(centre) == tile) << tile->objectName().toStdString();
                EXPECT_EQ(tile->focusPolicy(), Qt::NoFocus);
                // At the end side of the page.
                EXPECT_EQ(centre.x() > content->width() / 2, QString::fromLatin1(language) == "en")
                    << tile->objectName().toStdString();
            }
            EXPECT_EQ(icons,
                      (std::vector<QString>{QStringLiteral("links-preview-control-share-2"),
                                            QStringLiteral("links-preview-control-moon"),
                                            QStringLiteral("links-preview-control-languages")}));

            // The footer: the signature opens the product's site, the copyright line under it.
            auto *signature = content->findChild<kit::DashPressable *>(
                QStringLiteral("links-preview-signature"));
            ASSERT_TRUE(signature);
            signature->activate();
            settle();
            // Exactly one address from one press. It is compared with the one built by the same
            // function from the page's language, so the signature has to lead to the site in that
            // language.
            ASSERT_EQ(opened->size(), 1u);
            EXPECT_EQ(opened->front().toString(),
                      shell::veltoSiteHref(h.container->read(shell::shellLinksProvider),
                                           QString::fromLatin1(language),
                                           QStringLiteral("shop_page"))
                          .toString());
            auto *copyright
                = content->findChild<QLabel *>(QStringLiteral("links-preview-copyright"));
            ASSERT_TRUE(copyright);
            EXPECT_EQ(copyright->text(), shell::copyrightLine(*h.container));
        }
    }
}

TEST(LinksPreviewTest, AFailedFirstReadShowsItsRetry)
{
    LinksHarness h;
    // Only the public read fails. The settings still load, so the preview itself exists and has to
    // show the error and its retry in place of any content.
    h.routes[QStringLiteral("GET /public/orgs/links")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(503, std::nullopt, QStringLiteral("down"));
    };
    h.open();
    settle(200);
    ASSERT_TRUE(h.page->preview());
    EXPECT_FALSE(h.page->preview()->content());
    EXPECT_TRUE(
        h.page->preview()->findChild<kit::DashErrorState *>(QStringLiteral("links-preview-error")));
}

} // namespace links_tests
} // namespace velto::settings
