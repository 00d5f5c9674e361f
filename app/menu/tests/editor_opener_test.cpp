// The menu's editors as the shell opener gives them to other areas: each opens the menu's own
// dialog and tells once when it closes, whether it saved.
#include "menu/editor_opener.h"
#include "menu/tests/menu_fixture.h"

#include "menu/data/tests/logged_service.h"
#include "menu/item_dialog.h"

#include "api/client/menu.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/overlay_layer.h"
#include "mock/seed_ids.h"
#include "state/ports/catalog.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using pages::testing::settle;

// Each test builds its own harness, so service, window and reports start fresh. The editors under
// test come from menuEditorOpener(), the same call other areas would use, and `closed` gathers one
// flag per report: its length counts the reports, its values say whether the editor saved.
struct OpenerHarness : testing::MenuFixture
{
    menu::testing::SaveService service;
    QWidget *opener = new QWidget;
    shell::MenuEditorOpener editors = menuEditorOpener();
    std::vector<bool> closed;

    OpenerHarness()
    {
        scope.orgId = service.org;
        open(QStringLiteral("en"), {state::apiProvider.overrideWithValue(service.api),
                                    state::catalogPortProvider.overrideWithValue(
                                        std::shared_ptr<state::CatalogPort>(service.rules))});
        // The form hosts' writes go through the recorded transport to the same demo service.
        transport->handler = [server = service.server](const api::ApiRequest &request) {
            // The handler has to return a plain response while send() gives a task, so runTask
            // drives the task to its end inside the call.
            return platform::testing::runTask(server->send(request));
        };
        show(opener);
    }
    shell::MenuEditorOpener::Closed told()
    {
        // The callback holds the harness by pointer, so the harness must outlive an editor opened
        // with it. It appends rather than overwrites, which lets a second report show up as a
        // second entry.
        return [this](bool saved) { closed.push_back(saved); };
    }
    [[nodiscard]] QWidget *shown(const QString &name)
    {
        QWidget *top = topSurface();
        if (!top)
            return nullptr;
        // findChild looks at descendants and never at the widget itself, so a surface that is the
        // named dialog has to be matched first.
        return top->objectName() == name ? top : top->findChild<QWidget *>(name);
    }
    void dismiss()
    {
        if (kit::DashOverlayEntry *top = kit::DashOverlayLayer::of(&window)->top())
            top->dismiss();
        settle();
    }
};

TEST(MenuEditorOpener, EachEditorOpensTheMenusDialogAndTellsOnceWhenClosed)
{
    struct Row
    {
        const char *dialog;
        std::function<void(OpenerHarness &)> open;
    };
    // Both menuItem rows expect the same dialog name: std::nullopt opens it for a new item, the
    // latte's id for a stored one.
    const QString org = mock::SeedIds::oakrunOrg();
    const Row rows[] = {
        {"category-dialog",
         [&](OpenerHarness &h) { h.editors.category.open(h.opener, *h.container, org, h.told()); }},
        {"create-ingredient-dialog",
         [&](OpenerHarness &h) {
             h.editors.createIngredient.open(h.opener, *h.container, org, h.told());
         }},
        {"addon-dialog",
         [&](OpenerHarness &h) {
             h.editors.addon.open(h.opener, *h.container, org, std::nullopt, h.told());
         }},
        {"group-editor",
         [&](OpenerHarness &h) {
             h.editors.optionGroup.open(h.opener, *h.container, org, h.told());
         }},
        {"menu-item-dialog",
         [&](OpenerHarness &h) {
             h.editors.menuItem.open(h.opener, *h.container, org, std::nullopt, h.told());
         }},
        {"menu-item-dialog",
         [&](OpenerHarness &h) {
             h.editors.menuItem.open(h.opener, *h.container, org, mock::MenuSeedIds::item(u"latte"),
                                     h.told());
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.dialog);
        OpenerHarness h;
        row.open(h);
        settle();
        ASSERT_NE(h.shown(QString::fromLatin1(row.dialog)), nullptr);
        EXPECT_TRUE(h.closed.empty());
        h.dismiss();
        // Comparing the whole vector checks count and value together: a second report would give
        // two entries, and a close told as saved would give {true}.
        EXPECT_EQ(h.closed, std::vector<bool>{false});
        EXPECT_TRUE(h.service.writes().isEmpty());
        EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/categories")).empty());
    }
}

TEST(MenuEditorOpener, AnEditorThatSavedSaysSo)
{
    OpenerHarness h;
    const QString org = mock::SeedIds::oakrunOrg();
    h.editors.category.warm(*h.container, org);
    h.editors.category.open(h.opener, *h.container, org, h.told());
    settle();
    QWidget *dialog = h.shown(QStringLiteral("category-dialog"));
    ASSERT_NE(dialog, nullptr);
    auto *names = dialog->findChild<kit::DashBilingualField *>();
    ASSERT_NE(names, nullptr);
    names->english()->input()->lineEdit()->insert(QStringLiteral("Juices"));
    // The dialog was found as a plain QWidget. Casting across to pages::FormHost reaches save()
    // without naming the category dialog's own type.
    auto *host = dynamic_cast<pages::FormHost *>(dialog);
    ASSERT_NE(host, nullptr);
    host->save();
    settle();
    EXPECT_EQ(h.closed, std::vector<bool>{true});
    EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/categories")).size(), 1u);

    // An item opened by id is the edited item, not a new one.
    h.editors.menuItem.open(h.opener, *h.container, org, mock::MenuSeedIds::item(u"latte"),
                            h.told());
    settle();
    // The harness is reused after the first editor closed, so the top surface is now the item's
    // dialog. A name in the English field shows that the stored item was read, not just that an id
    // was passed.
    auto *item = dynamic_cast<MenuItemDialog *>(h.shown(QStringLiteral("menu-item-dialog")));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->editing());
    EXPECT_FALSE(item->names()->english()->value().isEmpty());
}

} // namespace
} // namespace velto::menu
