// The organisation editor and the provisioning wizard against the demo service, opened from the
// organisations page's address: the dialog the address names, the update and the logo removal
// as sent, the wizard's steps, a conflict sent back to its field, a logo failing after the
// creation, and one creation however often Create is pressed.
#include "admin/org_dialog.h"
#include "admin/org_form_editors.h"
#include "admin/orgs_page.h"
#include "admin/provision_wizard.h"

#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"

#include "design/icons.h"
#include "kit/controls.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "kit/uploader.h"
#include "mock/admin/register.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/provider_async.h"
#include "platform/testing/run_task.h"
#include "state/data/header_transport.h"
#include "state/forms/form_draft.h"
#include "state/forms/social_links.h"
#include "state/session/state.h"
#include "state/testing/session_gateway.h"

#include <QAccessible>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QThread>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace velto::admin {
namespace org_dialog_tests {

using pages::testing::settle;

// Puts a real OrgsPage in a window over an in-process demo service and keeps every request the
// page sends. A test builds it with an address, sets intercept if it wants a failure, then calls
// open(), which signs in and shows the page. After that it drives a dialog through editor() or
// wizard(), calls settle() so pending work runs, and reads the outcome from the requests, the
// toasts, the navigator's address or the service's own table. The intercept has to be in place
// before open() when the request to answer is sent while the dialog loads.
struct OdHarness : pages::testing::AreaFixture
{
    // Destroyed before the base fixture, so the page inside it goes while the provider container
    // it was built on still exists.
    QMainWindow window;
    // Each harness has its own context, so an organisation created in one test or table row can't
    // make a slug or count wrong in the next.
    std::shared_ptr<mock::MockServer> server
        = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>());
    // Shared with the page: the tests read in it the address the page wrote, and move it to stand
    // for the user's own navigation.
    std::shared_ptr<pages::testing::FakeNavigator> navigator;
    // Null until open(). The window owns it through setCentralWidget, so nothing here deletes it.
    OrgsPage *page = nullptr;
    // In the order sent, with the ones that intercept answers or refuses included, as each is
    // stored before it is handled.
    std::vector<api::ApiRequest> requests;
    // Answers a request in place of the demo service; none lets it through.
    std::function<std::optional<api::ApiResponse>(const api::ApiRequest &)> intercept;

    // The location reaches the navigator before the page exists, so a dialog named in it is opened
    // by the page's own start and not by a later change.
    explicit OdHarness(const QString &location = QStringLiteral("/orgs"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
        , navigator(std::make_shared<pages::testing::FakeNavigator>(location))
    {
        capabilities = QList<QString>{};
        mock::admin::registerAdminMocks(*server, server->context().db());
        server->setPersona(mock::Persona::Platform);
        // Also the organisation of the session that open() restores, so it must be set before
        // open().
        scope.orgId = mock::SeedIds::oakrunOrg();
        // The lambda holds this, so a harness must stay where it was built. An intercept may
        // return an answer, return nothing to let the demo service reply, or throw, in which case
        // the exception leaves the handler as the request's failure.
        transport->handler = [this](const api::ApiRequest &request) {
            requests.push_back(request);
            if (intercept)
                if (auto answer = intercept(request))
                    return *answer;
            return platform::testing::runTask(server->send(request));
        };
    }
    void open()
    {
        // A session ready to be restored stands in for signing in; the page then starts as a
        // super_admin of the scope's organisation.
        auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
        gateway->restored = state::testing::makeSession(QStringLiteral("me"),
                                                        QStringLiteral("super_admin"), scope.orgId);
        // The gateway override has to be given here, before the session is first read. The read
        // that follows is run to its end, so the page never starts with the session still loading.
        start(QStringLiteral("en"), {state::sessionGatewayProvider.overrideWithValue(gateway)});
        (void)platform::testing::runTask(platform::readFuture(*container, state::sessionProvider));
        // Set on the window before the page goes in, so widgets looking for the container through
        // their parents find it from the start.
        platform::widgets::setProviderContainer(&window, container.get());
        // Wide enough for the sections that stand in two columns; the tests narrow it to 639 to
        // see them fall into one.
        window.resize(1280, 800);
        page = new OrgsPage(*container, navigator);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    // Looks the dialog up by object name at each call, so a closed dialog gives null and not a
    // stale pointer. The cast isn't checked: the name must stay on an OrgDialog alone.
    [[nodiscard]] OrgDialog *editor() const
    {
        return static_cast<OrgDialog *>(window.findChild<QWidget *>("org-dialog"));
    }
    // Null once the wizard has closed, which the tests use as the sign that a creation went
    // through.
    [[nodiscard]] ProvisionWizard *wizard() const
    {
        return static_cast<ProvisionWizard *>(window.findChild<QWidget *>("provision-wizard"));
    }
    // The English text of a key, so expectations follow the string table and not a copy of its
    // wording.
    [[nodiscard]] QString text(const QString &key) const
    {
        return strings->table(QStringLiteral("en"))->at(key);
    }
    [[nodiscard]] std::vector<QString> toasts() const
    {
        std::vector<QString> titles;
        // A page with no toast layer counts as one with no toasts, so the callers need no check of
        // their own.
        if (auto *layer = kit::DashToastLayer::of(page, false)) {
            for (const auto &entry : layer->entries())
                titles.push_back(entry->title);
        }
        return titles;
    }
    [[nodiscard]] std::vector<QString> errorToasts() const
    {
        std::vector<QString> titles;
        if (auto *layer = kit::DashToastLayer::of(page, false)) {
            for (const auto &entry : layer->entries())
                if (entry->kind == kit::DashToastKind::Error)
                    titles.push_back(entry->title);
        }
        return titles;
    }
    // Matches the whole title, not a part of it.
    [[nodiscard]] bool toasted(const QString &title) const
    {
        const std::vector<QString> all = toasts();
        return std::find(all.begin(), all.end(), title) != all.end();
    }
    // Method and path must both match exactly, so a PATCH to an organisation isn't mixed with a
    // PUT to the logo address below it. The copies keep the order sent, which lets a test tell a
    // first save from a second by index.
    [[nodiscard]] std::vector<api::ApiRequest> sent(const QString &method,
                                                    const QString &path) const
    {
        std::vector<api::ApiRequest> out;
        for (const api::ApiRequest &request : requests)
            if (request.method == method && request.path == path)
                out.push_back(request);
        return out;
    }
    // Counts in the service's own table, so it shows whether a creation really happened, whatever
    // the page says. Tests take it before and after, since the seed has organisations already.
    [[nodiscard]] std::size_t orgCount() const
    {
        return server->context().db().table(QStringLiteral("orgs")).length();
    }
};

// A new organisation whose every step passes; the slug and e-mail are free unless told.
void odFillWizard(ProvisionWizard &wizard, const QString &name, const QString &email)
{
    // Writes the draft directly and fills the fields of all three steps at once, so a later
    // submit() is never held up by an empty one. The slug isn't set here because the draft makes
    // it from the name.
    state::FormDraft &draft = wizard.draft();
    (void)draft.setValue(QStringLiteral("name"), name);
    (void)draft.setValue(QStringLiteral("template"), QStringLiteral("cafe"));
    (void)draft.setValue(QStringLiteral("branchName"), QStringLiteral("Zamalek"));
    (void)draft.setValue(QStringLiteral("ownerName"), QStringLiteral("Mona"));
    (void)draft.setValue(QStringLiteral("email"), email);
    (void)draft.setValue(QStringLiteral("password"), QStringLiteral("secret-pass"));
}

// Stops one press short of creating: the two submits go from step 0 to 1 and from 1 to 2, and the
// caller's next submit() is the one that sends. A failed assertion here returns from this helper
// only, so the calling test still runs on.
void odToCreate(OdHarness &h, const QString &name, const QString &email)
{
    odFillWizard(*h.wizard(), name, email);
    h.wizard()->submit();
    settle();
    h.wizard()->submit();
    settle();
    ASSERT_EQ(h.wizard()->step(), 2);
}

// Covers the way from address to dialog and back. The q parameter stands for the page's other
// state, which opening and closing a dialog must leave alone.
TEST(OrgDialogsTest, TheAddressOpensAndClosesEachDialog)
{
    struct Row
    {
        QString location;
        const char *dialog; // none: nothing opens and the address stays
        const char *title;
    };
    const Row rows[] = {
        {QStringLiteral("/orgs?edit=") + mock::SeedIds::oakrunOrg() + QStringLiteral("&q=oak"),
         "org-dialog", "orgs.editor.editTitle"},
        {QStringLiteral("/orgs?edit=new&q=oak"), "provision-wizard", "orgs.editor.newTitle"},
        {QStringLiteral("/orgs?edit=no-such-org"), nullptr, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.location.toStdString());
        // A fresh harness for each row, because the address is read as the page starts.
        OdHarness h(row.location);
        h.open();
        // An id that matches no organisation opens nothing, and the page doesn't tidy the
        // parameter away.
        if (!row.dialog) {
            EXPECT_EQ(h.page->editor(), nullptr);
            EXPECT_TRUE(h.navigator->current.queryValue(QStringLiteral("edit")).has_value());
            continue;
        }
        // Both dialogs are handled through FormDialog, so one path checks the title and the Cancel
        // button of either.
        auto *dialog = static_cast<pages::FormDialog *>(h.window.findChild<QWidget *>(row.dialog));
        ASSERT_TRUE(dialog);
        auto *surface = dialog->findChild<kit::DashSurface *>();
        ASSERT_TRUE(surface);
        EXPECT_EQ(surface->title(), h.text(QString::fromLatin1(row.title)));
        dialog->cancelButton()->activate();
        settle();
        // Looked up again and not read through the old pointer, as the dialog may be destroyed by
        // now.
        EXPECT_EQ(h.window.findChild<QWidget *>(row.dialog), nullptr);
        EXPECT_FALSE(h.navigator->current.queryValue(QStringLiteral("edit")).has_value());
        // Closing takes out edit alone: "/orgs?edit=new&q=oak" keeps q as "oak".
        EXPECT_EQ(h.navigator->current.queryValue(QStringLiteral("q")), QStringLiteral("oak"));
    }
}

TEST(OrgDialogsTest, NewAndARowsEditNameTheDialogInTheAddress)
{
    // Starts at the plain "/orgs", so the dialogs here come from the page's own actions and the
    // address has to follow them.
    OdHarness h;
    h.open();
    h.page->newButton()->activate();
    settle();
    EXPECT_EQ(h.navigator->current.queryValue(QStringLiteral("edit")), QStringLiteral("new"));
    ASSERT_TRUE(h.wizard());
    h.wizard()->cancelButton()->activate();
    settle();
    // Called directly in place of pressing the edit action on a row.
    h.page->openEditor(mock::SeedIds::oakrunOrg());
    settle();
    ASSERT_TRUE(h.editor());
    // Going back closes the editor.
    h.navigator->go(QStringLiteral("/orgs"));
    settle();
    EXPECT_EQ(h.editor(), nullptr);
}

TEST(OrgDialogsTest, TheEditorSavesItsUpdateAndRemovesTheLogoAlone)
{
    OdHarness h(QStringLiteral("/orgs?edit=") + mock::SeedIds::oakrunOrg());
    h.open();
    ASSERT_TRUE(h.editor());
    const QString path = QStringLiteral("/orgs/") + mock::SeedIds::oakrunOrg();

    // An operator ticks the modules: unticking the point of sale leaves Sulvane alone.
    auto *pos = h.editor()->findChild<kit::DashCheckChip *>("org-modules-pos");
    ASSERT_TRUE(pos);
    EXPECT_TRUE(pos->isVisibleTo(h.editor()));
    // Read from the draft and not written out, so the test holds for whatever modules the seed
    // gives, as long as pos is among them.
    const QStringList before = state::textsOf(h.editor()->draft().value(QStringLiteral("modules")));
    ASSERT_TRUE(before.contains(QStringLiteral("pos")));
    pos->activate();
    // Order counts in this comparison. Unticking removes pos where it stands and ticking again
    // adds it at the end, so a list of pos, x becomes x and then x, pos.
    QStringList expected = before;
    expected.removeAll(QStringLiteral("pos"));
    EXPECT_EQ(state::textsOf(h.editor()->draft().value(QStringLiteral("modules"))), expected);
    pos->activate();
    expected.push_back(QStringLiteral("pos"));
    EXPECT_EQ(state::textsOf(h.editor()->draft().value(QStringLiteral("modules"))), expected);

    // Removing the logo is a write of its own, sent without submit(). The later save must
    // therefore expect one PATCH already recorded.
    h.editor()->uploader()->remove();
    settle();
    const auto removal = h.sent(QStringLiteral("PATCH"), path);
    ASSERT_EQ(removal.size(), 1U);
    // The exact body matters: an explicit null clears the logo, and no other field of the draft
    // may travel with it.
    EXPECT_EQ(pages::testing::bodyOf(removal[0]), R"({"logo_url":null})");

    (void)h.editor()->draft().setValue(QStringLiteral("name"), QStringLiteral("Oakrun Roasters"));
    (void)h.editor()->draft().setValue(QStringLiteral("receiptFooter"), QString());
    (void)h.editor()->draft().setValue(QStringLiteral("taxRate"), QStringLiteral("١٢٫٥"));
    h.editor()->submit();
    settle();
    // The editor closes only after a save that went through, so this also shows that the draft
    // passed its checks.
    EXPECT_EQ(h.editor(), nullptr);
    // Named by the name just typed, not only "Organization updated".
    EXPECT_TRUE(h.toasted(QStringLiteral("Oakrun Roasters updated")));
    const auto saves = h.sent(QStringLiteral("PATCH"), path);
    // Index 0 is the logo's removal and index 1 this save.
    ASSERT_EQ(saves.size(), 2U);
    const boost::json::object body
        = boost::json::parse(pages::testing::bodyOf(saves[1])).as_object();
    EXPECT_EQ(body.at("name"), "Oakrun Roasters");
    // An emptied text is sent as null, not as an empty string.
    EXPECT_TRUE(body.at("receipt_footer").is_null());
    // The rate is typed as a percentage in Arabic digits with the Arabic decimal sign, 12.5, and
    // sent as a fraction: 12.5 / 100 = 0.125. That value is exact in binary, so comparing doubles
    // for equality holds.
    EXPECT_EQ(body.at("tax_rate").to_number<double>(), 0.125);
    EXPECT_TRUE(body.contains("modules"));
}

// Oakrun's seed links Instagram, Facebook and WhatsApp.
TEST(OrgDialogsTest, SocialLinksAreCheckedAtTheirFieldAndSentAsAPatch)
{
    OdHarness h(QStringLiteral("/orgs?edit=") + mock::SeedIds::oakrunOrg());
    h.open();
    ASSERT_TRUE(h.editor());
    const QString path = QStringLiteral("/orgs/") + mock::SeedIds::oakrunOrg();
    auto *section = h.editor()->findChild<OrgSocialSection *>("org-social");
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->paired());
    // Narrowing the open window must change the layout without the dialog being opened again.
    h.window.resize(639, 800);
    settle();
    EXPECT_FALSE(section->paired());

    // Each field's label carries its platform's glyph.
    for (const auto &platform : state::socialPlatforms()) {
        // Goes by the shared platform list, so a platform added there without a field or glyph in
        // the editor fails here by its key.
        auto *field = h.editor()->findChild<QWidget *>(QStringLiteral("org-social-")
                                                       + QString::fromLatin1(platform.key));
        ASSERT_TRUE(field) << platform.key;
        auto *glyph = field->findChild<design::VeltoIcon *>("dash-label-icon");
        ASSERT_TRUE(glyph) << platform.key;
        EXPECT_EQ(glyph->name(), QString::fromLatin1(platform.icon));
    }
    auto *website = h.editor()->findChild<kit::DashTextField *>("org-social-website");
    auto *instagram = h.editor()->findChild<kit::DashTextField *>("org-social-instagram");
    ASSERT_TRUE(website && instagram);
    EXPECT_EQ(instagram->value(), QStringLiteral("https://instagram.com/oakruncoffee"));
    // Belongs to the editor, so it mustn't be used after the save below closes the dialog.
    state::FormDraft &draft = h.editor()->draft();
    (void)draft.setValue(QStringLiteral("social.website"), QStringLiteral("http://oakrun.coffee"));
    h.editor()->submit();
    settle();
    // The http address is refused before anything is sent; only https is taken here.
    EXPECT_TRUE(h.sent(QStringLiteral("PATCH"), path).empty());
    EXPECT_EQ(website->message(), h.text(QStringLiteral("orgs.socialInvalid")));

    (void)draft.setValue(QStringLiteral("social.website"),
                         QStringLiteral(" https://oakrun.coffee "));
    (void)draft.setValue(QStringLiteral("social.instagram"), QString());
    h.editor()->submit();
    settle();
    EXPECT_EQ(h.editor(), nullptr);
    const auto saves = h.sent(QStringLiteral("PATCH"), path);
    // One in all, as the refused attempt above sent nothing.
    ASSERT_EQ(saves.size(), 1U);
    const boost::json::object body
        = boost::json::parse(pages::testing::bodyOf(saves[0])).as_object();
    // Object equality ignores the order of keys but not extra or absent ones. The untouched
    // Facebook and WhatsApp links go along, the cleared Instagram is an empty string and not left
    // out, and the website has lost the spaces typed around it.
    EXPECT_EQ(body.at("social_links"),
              boost::json::parse(R"({"facebook":"https://facebook.com/oakruncoffee",
                  "instagram":"","website":"https://oakrun.coffee",
                  "whatsapp":"https://wa.me/201001234500"})"));
}

TEST(ProvisionWizardTest, TemplatesAreCardsToChooseOne)
{
    OdHarness h(QStringLiteral("/orgs?edit=new"));
    h.open();
    ProvisionWizard *wizard = h.wizard();
    ASSERT_TRUE(wizard && wizard->templateCards());
    EXPECT_TRUE(wizard->templateCards()->paired());
    auto *cafe = wizard->findChild<kit::DashPressable *>("wizard-template-cafe");
    auto *restaurant = wizard->findChild<kit::DashPressable *>("wizard-template-restaurant");
    ASSERT_TRUE(cafe && restaurant);
    EXPECT_EQ(cafe->checked(), false);
    restaurant->activate();
    settle();
    // The choice lives in the draft; the cards' checked state follows it.
    EXPECT_EQ(wizard->draft().text(QStringLiteral("template")), QStringLiteral("restaurant"));
    EXPECT_EQ(restaurant->checked(), true);
    cafe = wizard->findChild<kit::DashPressable *>("wizard-template-cafe");
    ASSERT_TRUE(cafe);
    cafe->activate();
    settle();
    EXPECT_EQ(wizard->draft().text(QStringLiteral("template")), QStringLiteral("cafe"));
    EXPECT_EQ(cafe->checked(), true);
    // Choosing one card must clear the other, as with radio buttons.
    EXPECT_EQ(restaurant->checked(), false);
    // Each card carries its own hint.
    QStringList texts;
    for (auto *label : restaurant->findChildren<QLabel *>())
        texts << label->text();
    // The exact list shows that a card holds its name and then its hint, with no other label.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Restaurant"),
                                  h.text(QStringLiteral("orgs.editor.wizard.restaurantHint"))}));
    h.window.resize(639, 800);
    settle();
    EXPECT_FALSE(wizard->templateCards()->paired());
}

// With the list failed there is nothing to choose: the failure shows and Next keeps refusing.
TEST(ProvisionWizardTest, AFailedTemplateListSaysWhy)
{
    OdHarness h(QStringLiteral("/orgs?edit=new"));
    // Set before open() because the wizard asks for the templates as it opens. It throws where the
    // conflict tests return a response, so the failure arrives as an exception with status 403.
    h.intercept = [](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
        if (request.method == QLatin1String("GET")
            && request.path == QLatin1String("/orgs/templates"))
            throw api::ApiException(403, std::nullopt, QStringLiteral("Forbidden: no"));
        return std::nullopt;
    };
    h.open();
    ProvisionWizard *wizard = h.wizard();
    ASSERT_TRUE(wizard);
    EXPECT_EQ(wizard->findChild<kit::DashPressable *>("wizard-template-cafe"), nullptr);
    auto *failure = wizard->findChild<QLabel *>("wizard-templates-failure");
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isVisibleTo(wizard));
    // The page's own words for a 403 are shown, not the service's "Forbidden: no".
    EXPECT_EQ(failure->text(), h.text(QStringLiteral("errors.unauthorized")));
    // Everything is filled and then the template alone is emptied, so the template is the one
    // possible reason for the refusal.
    odFillWizard(*wizard, QStringLiteral("Blue Nile"), QStringLiteral("mona@bluenile.test"));
    (void)wizard->draft().setValue(QStringLiteral("template"), QString());
    wizard->submit();
    settle();
    EXPECT_EQ(wizard->step(), 0);
    EXPECT_EQ(wizard->draft().error(QStringLiteral("template")),
              h.text(QStringLiteral("orgs.editor.wizard.templateRequired")));
}

TEST(ProvisionWizardTest, NextChecksOnlyTheStepShown)
{
    OdHarness h(QStringLiteral("/orgs?edit=new"));
    h.open();
    ProvisionWizard *wizard = h.wizard();
    ASSERT_TRUE(wizard);
    // On the first step submit() acts as Next, here with nothing filled in.
    wizard->submit();
    settle();
    EXPECT_EQ(wizard->step(), 0);
    EXPECT_TRUE(wizard->draft().error(QStringLiteral("name")).has_value());
    EXPECT_TRUE(wizard->draft().error(QStringLiteral("template")).has_value());
    // A later step's fields are not refused before their own Next.
    EXPECT_FALSE(wizard->draft().error(QStringLiteral("branchName")).has_value());

    // An Arabic name makes a slug of a hyphen, which names nothing.
    (void)wizard->draft().setValue(QStringLiteral("name"), QStringLiteral("قهوة النيل"));
    (void)wizard->draft().setValue(QStringLiteral("template"), QStringLiteral("cafe"));
    // The letters drop out and the space between the two words leaves the hyphen. The slug isn't
    // empty, so a plain check for empty text would let it pass.
    EXPECT_EQ(wizard->draft().text(QStringLiteral("slug")), QStringLiteral("-"));
    wizard->submit();
    settle();
    EXPECT_EQ(wizard->step(), 0);
    EXPECT_EQ(wizard->draft().error(QStringLiteral("slug")),
              h.text(QStringLiteral("common.requiredField")));

    (void)wizard->draft().setValue(QStringLiteral("name"), QStringLiteral("Blue  Nile Café"));
    // The two spaces give one hyphen and the é drops out, so "Blue  Nile Café" becomes
    // "blue-nile-caf".
    EXPECT_EQ(wizard->draft().text(QStringLiteral("slug")), QStringLiteral("blue-nile-caf"));
    wizard->submit();
    settle();
    EXPECT_EQ(wizard->step(), 1);
    // A step just reached shows no complaint about fields the user hasn't had a chance to fill.
    EXPECT_FALSE(wizard->draft().error(QStringLiteral("branchName")).has_value());
    // Going back needs no check of the step being left, and takes effect at once, without
    // settle(). What was typed stays in the draft.
    wizard->back();
    EXPECT_EQ(wizard->step(), 0);
    EXPECT_EQ(wizard->draft().text(QStringLiteral("name")), QStringLiteral("Blue  Nile Café"));
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/orgs/provision")).empty());
}

TEST(ProvisionWizardTest, AConflictGoesBackToItsField)
{
    struct Row
    {
        const char *name;
        QString orgName;
        QString email;
        // Set in both rows; the loop reads it without a check, so a row without a field would need
        // its own branch, like the case after the loop.
        std::optional<QString> field;
        // Where the refused field lives: the slug is on step 0 and the e-mail on step 2, so the
        // first conflict moves the wizard back two steps and the second leaves it in place.
        int step;
    };
    // Each row clashes with the seed in one value only: the first through the slug made from its
    // name, the second through an owner's e-mail already in use.
    const Row rows[] = {
        {"a taken slug", QStringLiteral("Teyvo Bistro"), QStringLiteral("new@owner.test"),
         QStringLiteral("slug"), 0},
        {"a taken e-mail", QStringLiteral("Fresh Start"), QStringLiteral("layla@oakrun.test"),
         QStringLiteral("email"), 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        OdHarness h(QStringLiteral("/orgs?edit=new"));
        h.open();
        ASSERT_TRUE(h.wizard());
        const std::size_t before = h.orgCount();
        // The wizard's own checks let both values through; the clash comes to light only when the
        // service is asked to create.
        odToCreate(h, row.orgName, row.email);
        h.wizard()->submit();
        settle();
        ASSERT_TRUE(h.wizard());
        EXPECT_EQ(h.wizard()->step(), row.step);
        EXPECT_TRUE(h.wizard()->draft().error(*row.field).has_value());
        // A refused provisioning must leave nothing behind in the table.
        EXPECT_EQ(h.orgCount(), before);
        // A second press on the spot the Create button stood sends nothing and moves no step
        // while the refused field is unchanged.
        const std::size_t sends
            = h.sent(QStringLiteral("POST"), QStringLiteral("/orgs/provision")).size();
        h.wizard()->submit();
        settle();
        EXPECT_EQ(h.wizard()->step(), row.step);
        // Compared with the count taken after the first refusal, so the conflict's own request
        // isn't held against the second press.
        EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/orgs/provision")).size(), sends);
    }

    // A conflict naming neither stays on the owner's step with a toast.
    OdHarness h(QStringLiteral("/orgs?edit=new"));
    // Answers in place of the service, with values that are otherwise free, so the message naming
    // no field is the whole cause.
    h.intercept = [](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
        if (request.path == QLatin1String("/orgs/provision"))
            return api::ApiResponse{409, {}, QByteArray(R"({"error":"Conflict: Try again"})")};
        return std::nullopt;
    };
    h.open();
    odToCreate(h, QStringLiteral("Fresh Start"), QStringLiteral("new@owner.test"));
    h.wizard()->submit();
    settle();
    ASSERT_TRUE(h.wizard());
    EXPECT_EQ(h.wizard()->step(), 2);
    // With no field to stand under, the message would be lost without the toast.
    EXPECT_EQ(h.errorToasts().size(), 1U);
}

// The summary tells what the chosen template sets up, from the template's own data: a café is
// counter service with no waiters, a restaurant has them. It stands in its box under the owner's
// fields on the last step only, each line after a bullet that assistive technology skips.
TEST(ProvisionWizardTest, TheSummaryFollowsTheChosenTemplate)
{
    for (const auto &[shape, waiters] : {std::pair{"cafe", false}, std::pair{"restaurant", true}}) {
        SCOPED_TRACE(shape);
        OdHarness h(QStringLiteral("/orgs?edit=new"));
        h.open();
        ASSERT_TRUE(h.wizard());
        auto *summary = h.wizard()->findChild<QWidget *>(QStringLiteral("wizard-summary"));
        ASSERT_TRUE(summary);
        // The summary exists from the start and is only hidden. isVisibleTo() asks whether it
        // would show inside the wizard, whatever the state of the window around it.
        EXPECT_FALSE(summary->isVisibleTo(h.wizard()));
        odFillWizard(*h.wizard(), QStringLiteral("Fresh Start"), QStringLiteral("new@owner.test"));
        (void)h.wizard()->draft().setValue(QStringLiteral("template"), QString::fromLatin1(shape));
        // The draft's template was replaced after odFillWizard() set cafe, so the second round
        // really goes on with restaurant.
        h.wizard()->submit();
        settle();
        EXPECT_FALSE(summary->isVisibleTo(h.wizard()));
        h.wizard()->submit();
        settle();
        ASSERT_EQ(h.wizard()->step(), 2);
        EXPECT_TRUE(summary->isVisibleTo(h.wizard()));
        QStringList lines;
        for (const QLabel *line :
             summary->findChildren<QLabel *>(QStringLiteral("wizard-summary-line")))
            lines << line->text();
        // The summary repeats the hint of the chosen template's card, so the right one depends on
        // the same flag as the waiter line.
        const QString own = h.text(waiters ? QStringLiteral("orgs.editor.wizard.restaurantHint")
                                           : QStringLiteral("orgs.editor.wizard.cafeHint"));
        EXPECT_TRUE(lines.contains(own)) << lines.join(u'|').toStdString();
        EXPECT_EQ(lines.contains(h.text(QStringLiteral("orgs.editor.wizard.summaryWaiter"))),
                  waiters)
            << lines.join(u'|').toStdString();
        // The old place above the fields says nothing now.
        if (auto *hint = h.wizard()->findChild<QLabel *>(QStringLiteral("provision-wizard-hint"))) {
            EXPECT_FALSE(hint->isVisibleTo(h.wizard()));
        }
        // Under the owner's last field.
        auto *pin = h.wizard()->findChild<QWidget *>(QStringLiteral("wizard-pin"));
        ASSERT_TRUE(pin);
        // Lays the dialog out at its full size first, since the positions compared next mean
        // nothing before that.
        h.wizard()->adjustSize();
        // Both points are mapped to the wizard because the two widgets may have different parents.
        // The summary's top must be at or below the pin field's bottom edge.
        EXPECT_GE(summary->mapTo(h.wizard(), QPoint()).y(),
                  pin->mapTo(h.wizard(), QPoint(0, pin->height())).y());
        int bullets = 0;
        for (QWidget *bullet :
             summary->findChildren<QWidget *>(QStringLiteral("wizard-summary-bullet"))) {
            ++bullets;
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(bullet);
            ASSERT_TRUE(read);
            // The invisible state is what makes a screen reader pass over the bullet, though it is
            // drawn.
            EXPECT_TRUE(read->state().invisible);
        }
        // One bullet to each line, neither missing nor left over.
        EXPECT_EQ(bullets, lines.size());
    }
}

TEST(ProvisionWizardTest, ALogoFailingAfterTheCreationLeavesTheOrganisation)
{
    OdHarness h(QStringLiteral("/orgs?edit=new"));
    h.intercept = [](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
        // Matched by its ending, because the organisation's id is unknown until the service has
        // created it.
        if (request.method == QLatin1String("PUT") && request.path.endsWith(QLatin1String("/logo")))
            return api::ApiResponse{500, {}, QByteArray(R"({"error":"Storage: disk full"})")};
        return std::nullopt;
    };
    h.open();
    ASSERT_TRUE(h.wizard());
    const std::size_t before = h.orgCount();
    bool picked = false;
    // Replaces the file chooser, so no system dialog opens and the answer comes at once.
    h.wizard()->uploader()->setOnPick([&picked](std::function<void(kit::DashPickAnswer)> done) {
        picked = true;
        // A picture of one pixel.
        done(kit::DashPickedFile{
            QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42m"
                                   "P8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="),
            QStringLiteral("logo.PNG"), QStringLiteral("image/png")});
    });
    h.wizard()->uploader()->choose();
    settle();
    ASSERT_TRUE(picked);
    // Nothing went up before the organisation exists.
    EXPECT_TRUE(h.requests.empty() || h.sent(QStringLiteral("PUT"), QString()).empty());
    odToCreate(h, QStringLiteral("Fresh Start"), QStringLiteral("new@owner.test"));
    h.wizard()->submit();
    settle();
    // The wizard closes even though the logo failed: the organisation exists by now, and leaving
    // the form open would invite a second creation.
    EXPECT_EQ(h.wizard(), nullptr);
    EXPECT_EQ(h.orgCount(), before + 1);
    // The failure is told beside the success.
    EXPECT_EQ(h.toasts().size(), 2U);
    EXPECT_EQ(h.errorToasts().size(), 1U);
    EXPECT_TRUE(h.toasted(QStringLiteral("Organization Fresh Start created")));
    // Counts each PUT whatever its path, so a silent second try at the upload would show as 2.
    std::size_t uploads = 0;
    for (const api::ApiRequest &request : h.requests)
        uploads += request.method == QLatin1String("PUT") ? 1 : 0;
    EXPECT_EQ(uploads, 1U);
}

// The editor's logo goes up the moment it is picked: a refusal stands under the uploader with the
// logo the service holds, the same file again is the same write (its key), and once taken the
// logo is the record's, nothing to lose on leaving.
TEST(OrgDialogsTest, ARefusedLogoUploadStandsUnderItAndTheSameFileRetriesUnderItsKey)
{
    OdHarness h(QStringLiteral("/orgs?edit=") + mock::SeedIds::oakrunOrg());
    // Used up by the first upload to the logo address: 1 > 0 refuses it, then 0 > 0 is false and
    // the second reaches the service. The method and path are tested first, so other requests
    // don't use it up.
    int refusals = 1;
    h.intercept = [&refusals](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
        if (request.method == QLatin1String("PUT") && request.path.endsWith(QLatin1String("/logo"))
            && refusals-- > 0)
            return api::ApiResponse{500, {}, QByteArray(R"({"error":"Storage: disk full"})")};
        return std::nullopt;
    };
    h.open();
    ASSERT_TRUE(h.editor());
    kit::DashImageUploader *uploader = h.editor()->uploader();
    ASSERT_TRUE(uploader);
    EXPECT_EQ(uploader->objectName(), QStringLiteral("org-logo-uploader"));
    // The address of the logo before any upload, kept to tell "unchanged" after the refusal from
    // "replaced" after the retry.
    const QString held = uploader->address();
    // Gives the same bytes, name and type at each pick, which is what makes the second pick the
    // same file.
    uploader->setOnPick([](std::function<void(kit::DashPickAnswer)> done) {
        done(kit::DashPickedFile{
            QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42m"
                                   "P8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="),
            QStringLiteral("logo.png"), QStringLiteral("image/png")});
    });
    // The picture is read on a pool thread before it goes up.
    const auto upload = [uploader] {
        uploader->choose();
        EXPECT_TRUE(QTest::qWaitFor([uploader] { return !uploader->uploading(); }, 5000));
        settle();
    };
    upload();
    ASSERT_TRUE(uploader->error().has_value());
    // The host's words for the failure, the ones its draft holds under the field.
    EXPECT_EQ(uploader->error(), h.editor()->draft().error(QStringLiteral("logo")));
    EXPECT_EQ(uploader->address(), held);
    // The refused picture must not stay on show as if it had been saved.
    EXPECT_FALSE(uploader->showsLocalBytes());
    // The message already stands under the uploader, so a toast would say it twice. The wizard
    // differs, as it has closed by the time its logo fails.
    EXPECT_TRUE(h.errorToasts().empty());
    upload();
    const QString path
        = QStringLiteral("/orgs/") + mock::SeedIds::oakrunOrg() + QStringLiteral("/logo");
    std::vector<QString> keys;
    for (const api::ApiRequest &request : h.requests)
        if (request.method == QLatin1String("PUT") && request.path == path)
            keys.push_back(request.headers.value(state::kIdempotencyHeader));
    // The refused upload and the retry, both recorded, since requests are stored before intercept
    // answers.
    ASSERT_EQ(keys.size(), 2U);
    EXPECT_FALSE(keys[0].isEmpty());
    // A different key would make the retry a new write in the service's eyes, although the user
    // only repeated the first.
    EXPECT_EQ(keys[0], keys[1]);
    EXPECT_FALSE(uploader->error().has_value());
    EXPECT_FALSE(uploader->address().isEmpty());
    EXPECT_NE(uploader->address(), held);
    // The draft takes the new address as well, so a later save can't bring the old logo back.
    EXPECT_EQ(h.editor()->draft().value(QStringLiteral("logo")).toString(), uploader->address());
    // The upload is already stored, so leaving now must not warn about unsaved changes.
    EXPECT_FALSE(h.editor()->unsaved());
}

TEST(ProvisionWizardTest, CreateTwiceSendsOneProvisioning)
{
    OdHarness h(QStringLiteral("/orgs?edit=new"));
    h.open();
    ASSERT_TRUE(h.wizard());
    const std::size_t before = h.orgCount();
    odToCreate(h, QStringLiteral("Fresh Start"), QStringLiteral("new@owner.test"));
    // No settle() between the two presses, so the second comes before the page has dealt with the
    // first one's answer. The check allows for a wizard that is already gone.
    h.wizard()->submit();
    if (h.wizard())
        h.wizard()->submit();
    settle();
    EXPECT_EQ(h.wizard(), nullptr);
    // The count of requests shows that the second press was stopped in the wizard; the table alone
    // couldn't tell that from a second request refused by the service.
    EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/orgs/provision")).size(), 1U);
    EXPECT_EQ(h.orgCount(), before + 1);
}

TEST(OrgLogoTileTest, InitialsUnlessThereIsALogo)
{
    struct Row
    {
        QString name;
        QString logo;
        QString initials;
    };
    // The initials are the first two characters in capitals, not the first letter of each word: "a
    // bistro" gives "A" and a space. A logo of spaces counts as none, and an empty name gives
    // empty initials.
    const Row rows[] = {
        {QStringLiteral("ab"), QString(), QStringLiteral("AB")},
        {QStringLiteral("oakrun"), QStringLiteral("   "), QStringLiteral("OA")},
        {QStringLiteral("a bistro"), QString(), QStringLiteral("A ")},
        {QString(), QString(), QString()},
    };
    for (const Row &row : rows) {
        OrgLogoTile tile(32);
        tile.setOrg(row.name, row.logo);
        EXPECT_EQ(tile.initials(), row.initials) << row.name.toStdString();
        EXPECT_FALSE(tile.showsImage());
    }
    // A picture in the address is drawn in place of the letters.
    OrgLogoTile tile(32);
    tile.setOrg(QStringLiteral("Oakrun"),
                QStringLiteral("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJ"
                               "AAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="));
    // The picture isn't ready when setOrg() returns, so this polls for it: up to 200 rounds of 5
    // ms, about a second of sleep, with events handled in between. It ends as soon as the image
    // shows, and the check after it decides the result.
    for (int i = 0; i < 200 && !tile.showsImage(); ++i) {
        QThread::msleep(5);
        settle(2);
    }
    EXPECT_TRUE(tile.showsImage());
}

} // namespace org_dialog_tests
} // namespace velto::admin
