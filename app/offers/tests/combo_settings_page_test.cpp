// The combo settings page against the demo service: the seeded channels and margin in both
// languages, a branch exception set and cleared (the four keys, then the removal), the option
// already shown sending nothing, a refused margin sending nothing while a good one saves as its
// rate, and a user who may only read.
#include "offers/combo_settings_page.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/icon.h"
#include "kit/save_bar.h"
#include "kit/select.h"
#include "pages/form_view.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "mock/offers/tests/test_support.h"
#include "mock/seed_ids.h"
#include "platform/testing/run_task.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::offers {
namespace {

using pages::testing::bodyOf;
using pages::testing::settle;
namespace json = boost::json;

// Mounts the page in a real window against the in-process demo service. A test builds the harness,
// changes what it needs (capabilities, liveLanguage, the transport's handler), and then calls
// open(). These settings come before open(), because opening starts the container and runs the
// page's first reads.
struct ComboSettingsHarness : pages::testing::AreaFixture
{
    // Qt makes the window the page's owner, so nothing here deletes the page. Members go before
    // the base class, so the window and its page are destroyed while the fixture's container still
    // exists.
    QMainWindow window;
    mock::offers::testing::OffersService service;
    // Null until open() or a test sets it; labels() and settleBranches() dereference it without a
    // check, so they may run only after that.
    ComboSettingsPage *page = nullptr;
    // Set: the service refuses a branch write with this status.
    std::shared_ptr<std::optional<int>> refuseBranchWrites = std::make_shared<std::optional<int>>();

    // With canEdit false the user keeps org.settings.read alone: the page still opens, but without
    // the right to change it.
    explicit ComboSettingsHarness(bool canEdit = true)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("offers")))
    {
        capabilities = canEdit ? QList<QString>{QStringLiteral("org.settings.read"),
                                                QStringLiteral("menu.combos.edit")}
                               : QList<QString>{QStringLiteral("org.settings.read")};
        scope.orgId = mock::SeedIds::oakrunOrg();
        scope.branchId = std::nullopt;
        // The lambda takes a copy of the shared pointer, not of the status behind it, so a test
        // can set or change the refusal after this handler is installed.
        transport->handler = [server = service.server,
                              refuse = refuseBranchWrites](const api::ApiRequest &request) {
            // The outer pointer is never null here; *refuse asks whether a status is set and
            // **refuse reads it. Any method but GET on a branch path is refused, so PUT and DELETE
            // alike, while reads and the organisation-wide PUT still reach the service.
            if (*refuse && request.method != QLatin1String("GET")
                && request.path.startsWith(QLatin1String("/settings/combos/branches/"))) {
                api::ApiResponse refused;
                refused.status = **refuse;
                refused.body = R"({"error":"The branch is locked"})";
                return refused;
            }
            // The service answers with a task, which is run to its end here so that the handler
            // can return a finished response.
            return platform::testing::runTask(server->send(request));
        };
    }
    // Returns the form, or null when the page shows none, as after a failed first load or for a
    // user without rights. Callers that need the form assert on the result before using it.
    ComboSettingsForm *open(const QString &language = QStringLiteral("en"))
    {
        start(language);
        // The page takes no container as an argument, so the container is put on the window before
        // the page is built under it.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        page = new ComboSettingsPage(&window);
        window.setCentralWidget(page);
        window.show();
        settle();
        settleBranches();
        return page->form();
    }
    // The branches' selects follow the form's first frame: waits until their card no longer
    // shows its loading lines.
    void settleBranches() const
    {
        settle();
        // A page without a form counts as settled. Without that clause, a refused page or a failed
        // load would be judged by a loading card that belongs to a form it does not have.
        platform::testing::settleUntil([this] {
            return !page->form()
                   || !page->findChild<QWidget *>(QStringLiteral("cmb-branches-loading"));
        });
    }
    // Visibility is measured against the page, so a label inside a hidden section is left out
    // whether or not the window itself is on screen.
    [[nodiscard]] QStringList labels() const
    {
        QStringList out;
        for (QLabel *label : page->findChildren<QLabel *>())
            if (label->isVisibleTo(page))
                out << label->text();
        return out;
    }
    [[nodiscard]] QString text(const char *key,
                               const QString &language = QStringLiteral("en")) const
    {
        return strings->table(language)->at(QString::fromLatin1(key));
    }
};

// Setting an exception (PUT) and removing it (DELETE) use this same path, so the tests tell them
// apart by method alone.
QString branchSettingsPath(const QString &branchId)
{
    return QStringLiteral("/settings/combos/branches/") + branchId;
}

// A new harness for each language keeps the container, the service and the recorded requests of
// one pass out of the next.
TEST(ComboSettingsPageTest, ShowsTheSeededChannelsMarginAndSellingBranchesInBothLanguages)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        ComboSettingsHarness h;
        ComboSettingsForm *form = h.open(QString::fromLatin1(language));
        ASSERT_TRUE(form);
        // The draft holds the margin as a percentage, while requests carry it as a fraction in a
        // string: a draft of "30" goes out as "0.3000".
        EXPECT_EQ(form->draft().text(QStringLiteral("min_margin")), QStringLiteral("55"));
        const QStringList shown = h.labels();
        for (const char *key : {"combos.channels.pos", "combos.channels.online"})
            EXPECT_TRUE(shown.contains(h.text(key, QString::fromLatin1(language)))) << key;
        // Zamalek's own exception on QR is off; the rest follow.
        kit::DashSelect *qr = form->cell(mock::SeedIds::zamalek(), ComboChannel::Qr);
        ASSERT_TRUE(qr);
        // A cell's value is the ComboTri choice stored as an integer, hence the cast on the
        // expected side.
        EXPECT_EQ(qr->value().toInt(), int(ComboTri::Off));
        kit::DashSelect *pos = form->cell(mock::SeedIds::heliopolis(), ComboChannel::Pos);
        ASSERT_TRUE(pos);
        EXPECT_EQ(pos->value().toInt(), int(ComboTri::Inherit));
        EXPECT_TRUE(pos->trigger()->isActive());
    }
}

// The channels open with their heading and hint; a branch that is closed is offered no exception.
TEST(ComboSettingsPageTest, TheChannelsHaveTheirHeadingAndAClosedBranchNoExceptions)
{
    ComboSettingsHarness h;
    // Keeps a copy of the harness's own handler and wraps it, so that everything except the branch
    // list is answered as before. The wrapper has to be in place before open() reads the branches.
    const auto served = h.transport->handler;
    h.transport->handler = [served](const api::ApiRequest &request) {
        api::ApiResponse answer = served(request);
        if (request.method != QLatin1String("GET") || request.path != QLatin1String("/branches"))
            return answer;
        json::value list = json::parse(
            std::string_view(answer.body.constData(), std::size_t(answer.body.size())));
        // Copies a seeded branch so that the new one has each field a served branch has; only its
        // id, name and state then differ. It is a copy and not a reference, as the edits would
        // otherwise change the seeded branch itself.
        json::object closed = list.as_array().front().as_object();
        closed["id"] = "b-closed";
        closed["name"] = "Downtown";
        closed["is_active"] = false;
        list.as_array().push_back(closed);
        answer.body = QByteArray::fromStdString(json::serialize(list));
        return answer;
    };
    ComboSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    QWidget *head = form->findChild<QWidget *>(QStringLiteral("cmb-channels"));
    ASSERT_TRUE(head);
    EXPECT_TRUE(head->isVisibleTo(form));
    const QStringList shown = h.labels();
    EXPECT_TRUE(shown.contains(h.text("combos.settings.channelsTitle")));
    EXPECT_TRUE(shown.contains(h.text("combos.settings.channelsHint")));
    // One card: its heading above the first channel, then a row a channel in their order, each
    // with its icon, title and hint and the switch at its end, a line between rows.
    QWidget *pos = form->form()->fieldWidget(QStringLiteral("pos"));
    ASSERT_TRUE(pos);
    // Positions are relative to each widget's own parent, so both are mapped to the form before
    // they are compared.
    EXPECT_LT(head->mapTo(form, QPoint(0, 0)).y(), pos->mapTo(form, QPoint(0, 0)).y());
    // Starts below zero so that a first row at y = 0 still counts as lower than the one before it;
    // from then on each row must lie strictly under the last.
    int above = -1;
    for (const ComboChannelInfo &info : comboChannels()) {
        SCOPED_TRACE(info.wire);
        auto *row = form->form()->switchField(QString::fromLatin1(info.wire));
        ASSERT_TRUE(row);
        EXPECT_TRUE(head->isAncestorOf(row));
        const auto icons = row->findChildren<kit::DashIcon *>();
        // An assertion and not an expectation, because front() below needs the list to have an
        // element.
        ASSERT_EQ(icons.size(), 1);
        EXPECT_EQ(icons.front()->name(), QString::fromLatin1(info.icon));
        EXPECT_EQ(row->hint(), h.text(info.hintKey));
        // The switch lies to the right of the icon because the page is open in English; in a
        // right-to-left layout the comparison would turn round.
        EXPECT_GT(row->toggle()->mapTo(form, QPoint()).x(),
                  icons.front()->mapTo(form, QPoint()).x());
        EXPECT_GT(row->mapTo(form, QPoint()).y(), above);
        above = row->mapTo(form, QPoint()).y();
    }
    // Lines stand between rows and not after the last: four rows would have three lines.
    EXPECT_EQ(head->findChildren<QWidget *>(QStringLiteral("cmb-channels-line")).size(),
              qsizetype(comboChannels().size()) - 1);
    // The margin in its own card under its heading: a short input with "%" after it.
    QWidget *marginCard = form->form()->card(QStringLiteral("cmb-margin-card"));
    ASSERT_TRUE(marginCard);
    kit::DashTextField *margin = form->form()->textField(QStringLiteral("min_margin"));
    EXPECT_TRUE(marginCard->isAncestorOf(margin));
    EXPECT_FALSE(head->isAncestorOf(margin));
    EXPECT_EQ(margin->input()->width(), 144);
    ASSERT_TRUE(margin->unitLabel());
    EXPECT_EQ(margin->unitLabel()->text(), QStringLiteral("%"));

    // An open branch's cell shows that the branches have loaded. Without it, the closed branch's
    // missing cell could just mean that the card was still empty.
    EXPECT_TRUE(form->cell(mock::SeedIds::zamalek(), ComboChannel::Pos));
    EXPECT_FALSE(form->cell(QStringLiteral("b-closed"), ComboChannel::Pos));
    EXPECT_FALSE(shown.contains(QStringLiteral("Downtown")));
}

TEST(ComboSettingsPageTest, ABranchExceptionSetSendsAllFourKeysAndClearedSendsTheRemoval)
{
    ComboSettingsHarness h;
    ComboSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    const QString branch = mock::SeedIds::heliopolis();
    // The option already shown sends nothing.
    form->chooseBranch(branch, ComboChannel::Online, ComboTri::Inherit);
    settle();
    // This branch follows the organisation on Online at first, so choosing Inherit changes nothing
    // and no write may have gone out even after the loop has settled.
    EXPECT_TRUE(h.sent(QStringLiteral("PUT"), branchSettingsPath(branch)).empty());

    form->chooseBranch(branch, ComboChannel::Online, ComboTri::Off);
    // Read before settle(), while the write is still under way. The choice was made on Online, yet
    // the Pos select is off too: one write holds the whole branch, whose four keys travel in one
    // body.
    EXPECT_TRUE(form->branchSaving(branch));
    EXPECT_FALSE(form->cell(branch, ComboChannel::Pos)->trigger()->isActive());
    settle();
    const auto puts = h.sent(QStringLiteral("PUT"), branchSettingsPath(branch));
    ASSERT_EQ(puts.size(), 1U);
    // Both sides are parsed, so the order of the keys and the spacing do not matter. Null stands
    // for a channel that follows the organisation and false for one switched off, so Online alone
    // is an exception here.
    EXPECT_EQ(json::parse(bodyOf(puts.back())),
              json::parse(R"({"delivery":null,"online":false,"pos":null,"qr":null})"));
    // The reload brings the exception back and the branch's selects on again.
    EXPECT_FALSE(form->branchSaving(branch));
    // The cell is looked up again after the reload instead of being kept in a pointer from before
    // it, since a reload may replace the selects.
    ASSERT_TRUE(form->cell(branch, ComboChannel::Online));
    EXPECT_EQ(form->cell(branch, ComboChannel::Online)->value().toInt(), int(ComboTri::Off));
    EXPECT_TRUE(form->cell(branch, ComboChannel::Online)->trigger()->isActive());

    form->chooseBranch(branch, ComboChannel::Online, ComboTri::Inherit);
    settle();
    // The recorded requests add up over the test, so the one PUT is the earlier one. With Online
    // back on Inherit all four keys would be null, and the exception is then removed with DELETE
    // instead of being written as four nulls.
    EXPECT_EQ(h.sent(QStringLiteral("PUT"), branchSettingsPath(branch)).size(), 1U);
    EXPECT_EQ(h.sent(QStringLiteral("DELETE"), branchSettingsPath(branch)).size(), 1U);
    EXPECT_EQ(form->cell(branch, ComboChannel::Online)->value().toInt(), int(ComboTri::Inherit));
}

TEST(ComboSettingsPageTest, ARefusedMarginSendsNothingAndAGoodOneSavesAsItsRate)
{
    ComboSettingsHarness h;
    ComboSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    // The upper bound is itself refused: 100 fails just as -1 does. A decimal comma gets a message
    // of its own, so "12,5" is neither read as 12.5 nor reported as out of range.
    for (const auto &[refused, said] :
         {std::pair{"100", "combos.errors.percent"}, std::pair{"-1", "combos.errors.percent"},
          std::pair{"12,5", "common.forms.commaDecimal"}}) {
        SCOPED_TRACE(refused);
        form->draft().setValue(QStringLiteral("min_margin"), QString::fromLatin1(refused));
        form->save();
        settle();
        // One harness serves the whole loop, so a request let through by an earlier value would
        // fail this check for the later ones as well.
        EXPECT_TRUE(h.sent(QStringLiteral("PUT"), QStringLiteral("/settings/combos")).empty());
        EXPECT_EQ(form->draft().error(QStringLiteral("min_margin")),
                  std::optional<QString>(h.text(said)));
    }
    // 12.345 per cent is 0.12345 as a rate; at four decimals that is 0.1235, which reads back as
    // 12.35. The draft must therefore end with the saved value and not with the digits typed.
    form->draft().setValue(QStringLiteral("min_margin"), QStringLiteral("12.345"));
    form->draft().setValue(QStringLiteral("qr"), false);
    form->save();
    settle();
    const auto puts = h.sent(QStringLiteral("PUT"), QStringLiteral("/settings/combos"));
    ASSERT_EQ(puts.size(), 1U);
    // One save sends the channels and the margin together. Only qr was changed here; the other
    // three channels go along with the values they already had.
    EXPECT_EQ(json::parse(bodyOf(puts.back())),
              json::parse(R"({"channels":{"delivery":false,"online":true,"pos":true,"qr":false},
                  "min_margin":"0.1235"})"));
    EXPECT_EQ(form->draft().text(QStringLiteral("min_margin")), QStringLiteral("12.35"));
    EXPECT_FALSE(form->draft().dirty());

    // Blank is no minimum: sent as null and shown blank again.
    form->draft().setValue(QStringLiteral("min_margin"), QString());
    form->save();
    settle();
    const auto cleared = h.sent(QStringLiteral("PUT"), QStringLiteral("/settings/combos"));
    ASSERT_EQ(cleared.size(), 2U);
    // at() throws when the key is missing, so this asks for a min_margin that is present and null,
    // which is not the same as a body that leaves it out.
    EXPECT_TRUE(json::parse(bodyOf(cleared.back())).at("min_margin").is_null());
    EXPECT_EQ(form->draft().text(QStringLiteral("min_margin")), QString());
}

// Enter in the margin saves an edited form only: on an untouched one it sends nothing.
TEST(ComboSettingsPageTest, EnterInTheMarginSavesOnlyAnEditedForm)
{
    ComboSettingsHarness h;
    ComboSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    auto *margin = form->findChild<QWidget *>(QStringLiteral("cmb-margin"));
    ASSERT_TRUE(margin);
    // The named widget may be the line edit itself or a wrapper round one; either way the key
    // press has to go to the line edit.
    QLineEdit *edit = qobject_cast<QLineEdit *>(margin);
    if (!edit)
        edit = margin->findChild<QLineEdit *>();
    ASSERT_TRUE(edit);
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("PUT"), QStringLiteral("/settings/combos")).empty());

    // The value is set through the draft and not typed, which is enough to make the form count as
    // edited for the Enter that follows.
    form->draft().setValue(QStringLiteral("min_margin"), QStringLiteral("30"));
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    const auto puts = h.sent(QStringLiteral("PUT"), QStringLiteral("/settings/combos"));
    ASSERT_EQ(puts.size(), 1U);
    // The rate is sent as a string with four decimals, so 30 becomes "0.3000"; a JSON number 0.3
    // would not compare equal.
    EXPECT_EQ(json::parse(bodyOf(puts.back())).at("min_margin"), json::value("0.3000"));
}

TEST(ComboSettingsPageTest, ARefusedBranchWriteLeavesTheCellAsItWasAndUsableAgain)
{
    ComboSettingsHarness h;
    *h.refuseBranchWrites = 409;
    ComboSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    const QString branch = mock::SeedIds::heliopolis();
    form->chooseBranch(branch, ComboChannel::Qr, ComboTri::Off);
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("PUT"), branchSettingsPath(branch)).size(), 1U);
    EXPECT_FALSE(form->branchSaving(branch));
    ASSERT_TRUE(form->cell(branch, ComboChannel::Qr));
    // After the refusal the cell is back on Inherit although Off was chosen. The next attempt
    // depends on this: a cell left showing Off would take a second Off as the option already shown
    // and send nothing.
    EXPECT_EQ(form->cell(branch, ComboChannel::Qr)->value().toInt(), int(ComboTri::Inherit));
    EXPECT_TRUE(form->cell(branch, ComboChannel::Qr)->trigger()->isActive());
    // The user may try again: a second choice is another write.
    form->chooseBranch(branch, ComboChannel::Qr, ComboTri::Off);
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("PUT"), branchSettingsPath(branch)).size(), 2U);
}

TEST(ComboSettingsPageTest, TypingOutlivesABranchWritesReloadAndALanguageSwitch)
{
    ComboSettingsHarness h;
    // Set before open(), so that the fixture starts with it and the locale can be changed later
    // under the open page.
    h.liveLanguage = true;
    ComboSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    form->draft().setValue(QStringLiteral("min_margin"), QStringLiteral("30"));
    // A branch write reloads the settings; the organisation-wide edit stays unsaved.
    form->chooseBranch(mock::SeedIds::maadi(), ComboChannel::Pos, ComboTri::Off);
    settle();
    ASSERT_EQ(h.sent(QStringLiteral("PUT"), branchSettingsPath(mock::SeedIds::maadi())).size(), 1U);
    // The service still holds 55, so a reload that refilled the draft would show 55 here. The
    // typed 30 must stay, and stay marked as unsaved.
    EXPECT_EQ(form->draft().text(QStringLiteral("min_margin")), QStringLiteral("30"));
    EXPECT_TRUE(form->draft().dirty());
    // The branch's own PUT has a longer path and is not counted here; this looks for an
    // organisation-wide save that the branch write might have set off.
    EXPECT_TRUE(h.sent(QStringLiteral("PUT"), QStringLiteral("/settings/combos")).empty());

    platform::testing::runTask(h.container->notifier(state::localeProvider).set("ar"));
    settle();
    // The form is asked for again from the page, as a language switch may have built a new one;
    // the pointer taken before the switch is not used from here on.
    ASSERT_TRUE(h.page->form());
    EXPECT_EQ(h.page->form()->draft().text(QStringLiteral("min_margin")), QStringLiteral("30"));
    EXPECT_TRUE(h.page->form()->unsaved());
}

// The page's first frame shows the form with the branches' card still loading; the selects come
// after it, and what was typed meanwhile keeps its value and its focus.
TEST(ComboSettingsPageTest, TheBranchesFollowTheFirstFrameAndTypingMeanwhileStays)
{
    ComboSettingsHarness h;
    // Repeats the steps of open() by hand, because open() waits for the branches and would run
    // past the moment this test needs.
    h.start();
    platform::widgets::setProviderContainer(&h.window, h.container.get());
    h.window.resize(1280, 900);
    h.page = new ComboSettingsPage(&h.window);
    h.window.setCentralWidget(h.page);
    h.window.show();
    platform::testing::settleUntil(
        [&h] { return h.page->form() != nullptr && h.page->form()->isVisible(); });
    ComboSettingsForm *form = h.page->form();
    // On a loaded machine one pass of the loop can run the frame, its rest and the branches
    // together: then there is no moment between them to type in.
    if (form->cell(mock::SeedIds::zamalek(), ComboChannel::Qr))
        GTEST_SKIP() << "the branches came in the same pass of the loop as the first frame";
    EXPECT_TRUE(h.page->findChild<QWidget *>(QStringLiteral("cmb-branches-loading")));
    QLineEdit *margin = form->form()->textField(QStringLiteral("min_margin"))->input()->lineEdit();
    margin->setFocus();
    // Selecting the seeded 55 first makes the typed 40 replace it; without this the digits would
    // be inserted beside the old ones.
    margin->selectAll();
    QTest::keyClicks(margin, QStringLiteral("40"));
    ASSERT_EQ(h.window.focusWidget(), margin);
    h.settleBranches();
    // The same pointer must still be the page's form: a form rebuilt when the branches arrive
    // would lose the focus and the line edit held here.
    ASSERT_EQ(h.page->form(), form);
    EXPECT_TRUE(form->cell(mock::SeedIds::zamalek(), ComboChannel::Qr));
    EXPECT_EQ(form->draft().text(QStringLiteral("min_margin")), QStringLiteral("40"));
    EXPECT_EQ(h.window.focusWidget(), margin);
}

TEST(ComboSettingsPageTest, AReaderSeesTheNoteAndCanChangeNothing)
{
    ComboSettingsHarness h(false);
    ComboSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->findChild<QWidget *>(QStringLiteral("cmb-ro")));
    EXPECT_FALSE(form->saveBar()->isVisible());
    QWidget *margin = form->findChild<QWidget *>(QStringLiteral("cmb-min_margin"));
    ASSERT_TRUE(margin);
    ASSERT_TRUE(margin->findChild<QLineEdit *>());
    EXPECT_FALSE(margin->findChild<QLineEdit *>()->isEnabled());
    const QString branch = mock::SeedIds::heliopolis();
    ASSERT_TRUE(form->cell(branch, ComboChannel::Pos));
    EXPECT_FALSE(form->cell(branch, ComboChannel::Pos)->trigger()->isActive());
    // Calls the form directly and so goes past the disabled select: the form itself has to refuse
    // the change, not just the control the user sees.
    form->chooseBranch(branch, ComboChannel::Pos, ComboTri::Off);
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("PUT"), branchSettingsPath(branch)).empty());
}

// A failed first load is the kit's error state under its heading; its retry brings the form.
TEST(ComboSettingsPageTest, AFailedLoadOffersARetryThatBringsTheForm)
{
    ComboSettingsHarness h;
    // Shared with the handler, so that clearing it later makes the same handler let the retry
    // through to the service.
    auto failing = std::make_shared<bool>(true);
    h.transport->handler = [server = h.service.server, failing](const api::ApiRequest &request) {
        if (*failing && request.method == QLatin1String("GET")
            && request.path == QLatin1String("/settings/combos")) {
            api::ApiResponse refused;
            refused.status = 500;
            refused.body = R"({"error":"The settings are away"})";
            return refused;
        }
        return platform::testing::runTask(server->send(request));
    };
    h.open();
    // With no form, open() has nothing to wait for after its first settle(), so the error state
    // gets a wait of its own.
    platform::testing::settleUntil(
        [&h] { return h.page->findChild<QWidget *>(QStringLiteral("cmb-failed")) != nullptr; });
    auto *failed = h.page->findChild<kit::DashErrorState *>(QStringLiteral("cmb-failed"));
    ASSERT_TRUE(failed);
    EXPECT_FALSE(h.page->form());
    EXPECT_TRUE(h.labels().contains(h.text("combos.settings.loadFailed")));
    ASSERT_TRUE(failed->retryButton());
    *failing = false;
    failed->retryButton()->activate();
    h.settleBranches();
    // settleBranches() also returns at once while there is no form, so the form is waited for
    // separately after the retry.
    platform::testing::settleUntil([&h] { return h.page->form() != nullptr; });
    EXPECT_TRUE(h.page->form());
}

// The settings read again in vain stayed in the form unmarked: a line over the page says they are
// kept from an earlier answer, with the time and Retry, in either language, after a 500 or a 403.
TEST(ComboSettingsPageTest, SettingsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        ComboSettingsHarness h;
        // Zero lets reads through; any other number is the status with which the settings read
        // fails. It stays zero until the first load is done, because there must be an earlier
        // answer to keep.
        auto failing = std::make_shared<int>(0);
        // The current handler is copied into the capture before the assignment takes place, so
        // served is the harness's handler and the new one does not call itself.
        h.transport->handler
            = [failing, served = h.transport->handler](const api::ApiRequest &request) {
                  if (*failing && request.method == QLatin1String("GET")
                      && request.path == QLatin1String("/settings/combos"))
                      throw api::ApiException(*failing, std::nullopt,
                                              QStringLiteral("The settings are away"));
                  return served(request);
              };
        ASSERT_TRUE(h.open(QString::fromLatin1(language)));
        // The shared check drives the page through these hooks: it can make reads fail, ask for
        // another read, count the reads sent and confirm what must still be on show.
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * { return h.page; };
        read.failWith = [failing](int status) { *failing = status; };
        read.readAgain
            = [&h] { h.container->invalidate(comboSettingsProvider(mock::SeedIds::oakrunOrg())); };
        // The lambda returns nothing, as ASSERT_TRUE needs in order to leave the function early.
        // Kept settings mean the form with its 55 and no error state in its place.
        read.expectShown = [&h] {
            ASSERT_TRUE(h.page->form());
            EXPECT_EQ(h.page->form()->draft().text(QStringLiteral("min_margin")),
                      QStringLiteral("55"));
            EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("cmb-failed")));
        };
        read.sent = [&h] {
            return h.sent(QStringLiteral("GET"), QStringLiteral("/settings/combos")).size();
        };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

// The branches stand as a table with a line between its rows, or on a phone as blocks, a line
// above every one but the first and each cell beside its channel's name, wider.
TEST(ComboSettingsPageTest, TheBranchesStandAsALinedTableOrAsBlocksOnAPhone)
{
    struct Case
    {
        int width;
        const char *list;
        int cellWidth;
        int linesLess; // lines fewer than the branches
    };
    // At 1280 the table has as many lines as branches; at 700 the blocks have one fewer. With
    // three branches that would be 3 lines and 2.
    for (const Case &c :
         {Case{1280, "cmb-branch-table", 112, 0}, Case{700, "cmb-branch-list", 144, 1}}) {
        SCOPED_TRACE(c.width);
        ComboSettingsHarness h;
        h.start(QStringLiteral("en"));
        platform::widgets::setProviderContainer(&h.window, h.container.get());
        h.window.resize(c.width, 900);
        h.page = new ComboSettingsPage(&h.window);
        h.window.setCentralWidget(h.page);
        h.window.show();
        h.settleBranches();
        ComboSettingsForm *form = h.page->form();
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->findChild<QWidget *>(QString::fromLatin1(c.list)));
        int branches = 0;
        // A branch has one select for each channel, so counting those that end in "-pos" counts
        // the branches without writing the seed's number into the test.
        for (kit::DashSelect *cell : form->findChildren<kit::DashSelect *>())
            if (cell->objectName().startsWith(QLatin1String("cmb-cell-"))
                && cell->objectName().endsWith(QLatin1String("-pos"))) {
                ++branches;
                EXPECT_EQ(cell->trigger()->width(), c.cellWidth);
            }
        // With no branch at all the width checks would never run, and with one there would be no
        // line between blocks to look at.
        ASSERT_GT(branches, 1);
        int lines = 0;
        for (QWidget *line : form->findChildren<QWidget *>())
            lines += line->objectName().startsWith(QLatin1String("cmb-line-")) ? 1 : 0;
        EXPECT_EQ(lines, branches - c.linesLess);
    }
}

// A branch list that fails stands as the kit's error state, and its retry brings the branches.
TEST(ComboSettingsPageTest, AFailedBranchListOffersItsOwnRetry)
{
    ComboSettingsHarness h;
    auto failing = std::make_shared<bool>(true);
    h.transport->handler = [server = h.service.server, failing](const api::ApiRequest &request) {
        // Only the branch list fails; the settings still load, which is why open() must return a
        // form here.
        if (*failing && request.method == QLatin1String("GET")
            && request.path == QLatin1String("/branches")) {
            api::ApiResponse refused;
            refused.status = 500;
            refused.body = R"({"error":"The branches are away"})";
            return refused;
        }
        return platform::testing::runTask(server->send(request));
    };
    ComboSettingsForm *form = h.open();
    ASSERT_TRUE(form);
    auto *failed = form->findChild<kit::DashErrorState *>(QStringLiteral("cmb-branches-failed"));
    ASSERT_TRUE(failed);
    // The rest of the page stays usable meanwhile.
    EXPECT_TRUE(form->findChild<QWidget *>(QStringLiteral("cmb-channels")));
    ASSERT_TRUE(failed->retryButton());
    *failing = false;
    failed->retryButton()->activate();
    h.settleBranches();
    // The loading lines may be gone before the new selects stand, so the wait is for an actual
    // cell.
    platform::testing::settleUntil(
        [form] { return form->cell(mock::SeedIds::heliopolis(), ComboChannel::Pos) != nullptr; });
    EXPECT_TRUE(form->cell(mock::SeedIds::heliopolis(), ComboChannel::Pos));
    EXPECT_FALSE(form->findChild<QWidget *>(QStringLiteral("cmb-branches-failed")));
}

TEST(ComboSettingsPageTest, AUserWithoutEitherRightIsRefused)
{
    ComboSettingsHarness h;
    // Replaces the rights set by the constructor; this has to come before open(), which starts the
    // container with them.
    h.capabilities = QList<QString>{};
    h.open();
    EXPECT_FALSE(h.page->form());
    EXPECT_TRUE(h.page->findChild<QWidget *>(QStringLiteral("cmb-restricted")));
    // The refusal stands under the page's title alone, as every refused settings page does.
    QStringList shown;
    // Unlike labels(), this also collects hidden labels, so the subtitle must be absent from the
    // page and not merely out of sight.
    for (const QLabel *label : h.page->findChildren<QLabel *>())
        shown << label->text();
    EXPECT_TRUE(shown.contains(h.text("combos.settings.title")));
    EXPECT_FALSE(shown.contains(h.text("combos.settings.subtitle")));
    // The refusal comes before the read: without the right, the settings are not even asked for.
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/settings/combos")).empty());
}

} // namespace
} // namespace velto::offers
