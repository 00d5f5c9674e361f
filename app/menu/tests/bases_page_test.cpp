// The recipe bases page against the demo service: the seeded bases with their usage and the
// inactive pill, rights, and the editor's saves (nothing changed, a rename, a failure).
#include "menu/bases_page.h"
#include "menu/data/ingredient_lines.h"
#include "menu/data/menu_queries.h"
#include "menu/modeling.h"
#include "menu/tests/menu_fixture.h"
#include "pages/testing/held.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "api/exception.h"
#include "api/transport.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "mock/inventory/ingredients.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "pages/form_lines.h"
#include "pages/testing/area_fixture.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/testing/catalog_port.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using pages::testing::settle;

// The demo service behind a transport that notes the writes and may refuse one kind of them.
struct NotingTransport : api::ApiTransport
{
    explicit NotingTransport(std::shared_ptr<mock::MockServer> server)
        : server(std::move(server))
    {}
    QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
    {
        if (request.method == u"GET") {
            reads << request.path;
            if (request.path == refusedRead)
                throw api::ApiException(refusedStatus, std::nullopt, QStringLiteral("down"));
            co_return co_await server->send(std::move(request));
        }
        writes << request.method;
        keys << request.headers.value(state::kIdempotencyHeader);
        bodies.push_back(request.body.value_or(boost::json::value()));
        if (request.method == refusedMethod)
            throw api::ApiException(500, QStringLiteral("INTERNAL"), QStringLiteral("down"));
        api::ApiResponse answer = co_await server->send(std::move(request));
        answers.push_back(boost::json::parse(answer.body.toStdString()));
        co_return answer;
    }
    api::ApiStream stream(api::ApiRequest request) override
    {
        return server->stream(std::move(request));
    }
    std::shared_ptr<mock::MockServer> server;
    QStringList writes;
    QStringList keys;                        // the idempotency key of each write
    std::vector<boost::json::value> bodies;  // the body of each write
    std::vector<boost::json::value> answers; // the answer of each write that went through
    QString refusedMethod;
    QStringList reads; // the path of each read
    QString refusedRead;
    int refusedStatus = 500;
};

struct BasesHarness : testing::MenuFixture
{
    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    // Answered within each call: these tests settle a set number of turns after each step.
    std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(
        std::make_shared<mock::MockContext>(mock::MockClock(), std::nullopt,
                                            mock::selling::testing::sharedTestSeed()),
        mock::Persona::Owner, mock::MockAnswering::Inline);
    std::shared_ptr<NotingTransport> transport = std::make_shared<NotingTransport>(server);
    std::shared_ptr<api::DashboardApi> api = std::make_shared<api::DashboardApi>(transport);
    RecipeBasesPage *page = nullptr;

    explicit BasesHarness(std::optional<QList<QString>> caps = std::nullopt,
                          const QString &language = QStringLiteral("en"))
        : MenuFixture(caps ? *caps
                           : QList<QString>{QStringLiteral("menu.items.read"),
                                            QStringLiteral("menu.items.edit")})
    {
        mock::inventory::registerIngredientCatalogMocks(*server, server->context().db());
        mock::menu::registerCatalogMenuMocks(*server, server->context().db(), rules);
        scope.orgId = mock::SeedIds::oakrunOrg();
        // The editor saves through the form host, which sends over the transport: through the
        // noting one to the demo service.
        AreaFixture::transport->handler = [noting = transport](const api::ApiRequest &request) {
            return platform::testing::runTask(noting->send(request));
        };
        open(language, {state::apiProvider.overrideWithValue(api),
                        state::catalogPortProvider.overrideWithValue(
                            std::shared_ptr<state::CatalogPort>(rules))});
        page = new RecipeBasesPage(*container);
        show(page);
    }
    [[nodiscard]] ModelingRow *row(const QString &title) const
    {
        for (ModelingRow *row : page->rows()) {
            if (row->spec().title == title)
                return row;
        }
        return nullptr;
    }
    [[nodiscard]] BaseEditorDialog *editor() const
    {
        return static_cast<BaseEditorDialog *>(
            window.findChild<QWidget *>(QStringLiteral("base-editor")));
    }
    // A line's field as the dialog shows it.
    [[nodiscard]] kit::DashFormField *field(int line, const state::FormKey<QString> &key) const
    {
        return editor() ? editor()->lines()->field(line, key) : nullptr;
    }
    [[nodiscard]] QLineEdit *typed(int line, const state::FormKey<QString> &key) const
    {
        auto *text = dynamic_cast<kit::DashTextField *>(field(line, key));
        return text ? text->input()->lineEdit() : nullptr;
    }
    [[nodiscard]] api::RecipeBaseOut stored(const QString &name) const
    {
        for (const api::RecipeBaseOut &base : platform::testing::runTask(api->menu().listBases())) {
            if (base.name == name)
                return base;
        }
        return {};
    }
};

TEST(RecipeBasesPage, ListsTheSeededBasesWithTheirUsage)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        BasesHarness h(std::nullopt, language);
        EXPECT_EQ(h.page->stateName(), QStringLiteral("list"));
        for (const char *name : {"Espresso shot", "Iced build", "Mocha base (old)"})
            EXPECT_NE(h.row(QString::fromUtf8(name)), nullptr) << name;
        ModelingRow *old = h.row(QStringLiteral("Mocha base (old)"));
        ASSERT_TRUE(old);
        EXPECT_NE(old->inactivePill(), nullptr);
        EXPECT_EQ(h.row(QStringLiteral("Espresso shot"))->inactivePill(), nullptr);
        if (language == u"en") {
            const api::RecipeBaseOut shot = h.stored(QStringLiteral("Espresso shot"));
            EXPECT_TRUE(h.row(QStringLiteral("Espresso shot"))
                            ->spec()
                            .subtitle.startsWith(QStringLiteral("Affects %1 items · %2 sizes")
                                                     .arg(shot.itemCount)
                                                     .arg(shot.sizeCount)));
        }
    }
}

// The bases read again in vain gave way to the load error, losing the rows: they stay under a line
// saying they are kept from an earlier answer, with the time and Retry, in either language, after
// a 500 or a 403.
TEST(RecipeBasesPage, BasesKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        BasesHarness h(std::nullopt, QString::fromLatin1(language));
        ASSERT_NE(h.row(QStringLiteral("Espresso shot")), nullptr);
        const QString path = QStringLiteral("/recipe-bases");
        h.transport->refusedStatus = status;
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * { return h.page; };
        read.failWith
            = [&h, path](int status) { h.transport->refusedRead = status ? path : QString(); };
        read.readAgain
            = [&h] { h.container->invalidate(recipeBasesProvider(mock::SeedIds::oakrunOrg())); };
        read.expectShown = [&h] {
            EXPECT_EQ(h.page->stateName(), QStringLiteral("list"));
            EXPECT_NE(h.row(QStringLiteral("Espresso shot")), nullptr);
        };
        read.sent = [&h, path] { return std::size_t(h.transport->reads.count(path)); };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

// The editor lists the sizes the base is used by, each item's name then its size in the
// secondary colour.
TEST(RecipeBasesPage, TheUsageNamesEachSizeInTheSecondaryColour)
{
    BasesHarness h;
    ModelingRow *row = h.row(QStringLiteral("Espresso shot"));
    ASSERT_TRUE(row && row->editButton());
    row->spec().onEdit();
    settle();
    BaseEditorDialog *dialog = h.editor();
    ASSERT_NE(dialog, nullptr);
    const auto sizes = dialog->findChildren<QLabel *>(QStringLiteral("usage-size"));
    ASSERT_FALSE(sizes.isEmpty());
    const QColor muted = design::VeltoTheme::of(dialog).colors().textMuted;
    for (QLabel *size : sizes) {
        EXPECT_EQ(size->palette().color(QPalette::WindowText), muted);
        EXPECT_TRUE(size->parentWidget()->objectName().startsWith(QStringLiteral("usage-")));
        EXPECT_FALSE(size->text().isEmpty());
    }
}

TEST(RecipeBasesPage, AReaderSeesNoEditButtons)
{
    BasesHarness h(QList<QString>{QStringLiteral("menu.items.read")});
    EXPECT_EQ(h.page->newButton(), nullptr);
    ModelingRow *row = h.row(QStringLiteral("Espresso shot"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->editButton(), nullptr);
    EXPECT_EQ(row->deleteButton(), nullptr);
}

TEST(RecipeBasesPage, TheEditorSavesOnlyWhatChanged)
{
    BasesHarness h;
    ModelingRow *row = h.row(QStringLiteral("Espresso shot"));
    ASSERT_TRUE(row && row->editButton());
    row->spec().onEdit();
    settle();
    BaseEditorDialog *dialog = h.editor();
    ASSERT_NE(dialog, nullptr);
    EXPECT_GT(dialog->lines()->rowCount(), 0);
    // Nothing changed: no write, a count of 0 and the dialog closes.
    const api::RecipeBaseOut before = h.stored(QStringLiteral("Espresso shot"));
    dialog->save();
    settle();
    EXPECT_TRUE(h.transport->writes.isEmpty());
    EXPECT_EQ(h.toasts().back().second, QStringLiteral("Saved · 0 sizes updated"));
    EXPECT_EQ(h.editor(), nullptr);
    EXPECT_EQ(h.stored(QStringLiteral("Espresso shot")).lines.size(), before.lines.size());

    // A rename reaches the service and the list.
    h.row(QStringLiteral("Espresso shot"))->spec().onEdit();
    settle();
    dialog = h.editor();
    ASSERT_NE(dialog, nullptr);
    dialog->setName(QStringLiteral("Double shot"));
    dialog->save();
    settle();
    EXPECT_EQ(h.transport->writes, QStringList{QStringLiteral("PATCH")});
    EXPECT_EQ(h.stored(QStringLiteral("Double shot")).lines.size(), before.lines.size());
    EXPECT_NE(h.row(QStringLiteral("Double shot")), nullptr);
}

TEST(RecipeBasesPage, AQuantityWithADecimalCommaIsRefusedNotLeftOut)
{
    BasesHarness h;
    h.row(QStringLiteral("Espresso shot"))->spec().onEdit();
    settle();
    BaseEditorDialog *dialog = h.editor();
    ASSERT_NE(dialog, nullptr);
    const api::RecipeBaseOut before = h.stored(QStringLiteral("Espresso shot"));
    QLineEdit *cell = h.typed(0, ingredientLineKeys::quantity);
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    cell->insert(QStringLiteral("12,5"));
    settle();
    dialog->save();
    settle();
    EXPECT_EQ(h.field(0, ingredientLineKeys::quantity)->message(),
              std::optional<QString>(QStringLiteral("Use a point for decimals")));
    EXPECT_EQ(h.editor(), dialog);
    EXPECT_EQ(h.stored(QStringLiteral("Espresso shot")).lines.size(), before.lines.size());

    // A comma grouping thousands reads, and the line is saved.
    cell->selectAll();
    cell->insert(QStringLiteral("1,250"));
    settle();
    dialog->save();
    settle();
    EXPECT_EQ(h.editor(), nullptr);
    const api::RecipeBaseOut after = h.stored(QStringLiteral("Espresso shot"));
    ASSERT_EQ(after.lines.size(), before.lines.size());
    EXPECT_TRUE(std::any_of(after.lines.begin(), after.lines.end(), [](const auto &line) {
        return line.usableQuantity.toDouble() == 1250;
    }));
}

TEST(RecipeBasesPage, AnEmptiedQuantityIsRefusedAtItsLineNotDropped)
{
    BasesHarness h;
    h.row(QStringLiteral("Espresso shot"))->spec().onEdit();
    settle();
    BaseEditorDialog *dialog = h.editor();
    ASSERT_NE(dialog, nullptr);
    const api::RecipeBaseOut before = h.stored(QStringLiteral("Espresso shot"));
    QLineEdit *cell = h.typed(0, ingredientLineKeys::quantity);
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    cell->del();
    settle();
    dialog->save();
    settle();
    EXPECT_EQ(h.editor(), dialog);
    EXPECT_EQ(cell->window()->focusWidget(), cell);
    // The reason stands under the refused field.
    EXPECT_EQ(h.field(0, ingredientLineKeys::quantity)->message(),
              std::optional<QString>(QStringLiteral("Enter a quantity")));
    EXPECT_EQ(h.stored(QStringLiteral("Espresso shot")).lines.size(), before.lines.size());
}

// A line for one size label only, one added for every size and moved first, and one removed:
// the base saves its lines as shown, and opened again shows them so.
TEST(RecipeBasesPage, LinesForEverySizeOrOneSizeSaveAsShown)
{
    BasesHarness h;
    h.row(QStringLiteral("Espresso shot"))->spec().onEdit();
    settle();
    BaseEditorDialog *dialog = h.editor();
    ASSERT_NE(dialog, nullptr);
    pages::FormLines *lines = dialog->lines();
    const int held = lines->rowCount();
    ASSERT_GT(held, 0);
    lines->addButton()->activate();
    settle();
    ASSERT_EQ(lines->rowCount(), held + 1);
    auto *ingredient
        = dynamic_cast<kit::DashSelectField *>(lines->field(held, ingredientLineKeys::ingredient));
    ASSERT_NE(ingredient, nullptr);
    ASSERT_FALSE(ingredient->select()->options().empty());
    const QString added = ingredient->select()->options().front().value.toString();
    ASSERT_TRUE(pages::testing::choose(ingredient->select(), added));
    settle();
    h.typed(held, ingredientLineKeys::size)->insert(QStringLiteral("Large"));
    h.typed(held, ingredientLineKeys::quantity)->insert(QStringLiteral("2.5"));
    settle();
    lines->moveUpButton(held)->activate();
    settle();
    // A blank line is left out, never refused.
    lines->addButton()->activate();
    settle();
    const QList<IngredientLine> shown
        = ingredientLinesOf(dialog->draft().value(QStringLiteral("lines")));
    ASSERT_EQ(shown.size(), held + 2);
    // The unit beside a quantity is a word, in the page's text face, not the figures'.
    QLabel *unit = nullptr;
    for (auto *label : dialog->findChildren<QLabel *>())
        if (label->objectName().endsWith(QLatin1String("-0-unit-shown")))
            unit = label;
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(unit->text().isEmpty());
    EXPECT_EQ(unit->font(), design::DashType::body().font());
    EXPECT_EQ(shown[held - 1].ingredientId, added);
    dialog->save();
    settle();
    ASSERT_EQ(h.editor(), nullptr);
    const api::RecipeBaseOut after = h.stored(QStringLiteral("Espresso shot"));
    ASSERT_EQ(after.lines.size(), held + 1);
    const api::RecipeBaseLineOut &large = after.lines[held - 1];
    EXPECT_EQ(large.ingredientId, added);
    EXPECT_EQ(large.sizeLabel, std::optional<QString>(QStringLiteral("Large")));
    EXPECT_EQ(large.usableQuantity.toDouble(), 2.5);
    EXPECT_FALSE(large.unit.isEmpty());

    // Opened again, the lines read back in the order they were shown.
    h.row(QStringLiteral("Espresso shot"))->spec().onEdit();
    settle();
    ASSERT_NE(h.editor(), nullptr);
    const QList<IngredientLine> reread
        = ingredientLinesOf(h.editor()->draft().value(QStringLiteral("lines")));
    ASSERT_EQ(reread.size(), held + 1);
    EXPECT_EQ(reread[held - 1].sizeLabel, QStringLiteral("Large"));
    EXPECT_EQ(reread[held - 1].quantity, QStringLiteral("2.5"));
    for (int i = 0; i < held + 1; ++i)
        EXPECT_EQ(reread[i].ingredientId, shown[i].ingredientId) << i;
}

// The lines as the service must receive them: the stored ones in their order, the first with
// another quantity, numbered from 0, a line of every size with a null label.
boost::json::value expectedLines(const api::RecipeBaseOut &stored, double firstQuantity)
{
    boost::json::array lines;
    for (qsizetype i = 0; i < stored.lines.size(); ++i) {
        const api::RecipeBaseLineOut &line = stored.lines[i];
        boost::json::value label = nullptr;
        if (line.sizeLabel)
            label = line.sizeLabel->toStdString();
        lines.push_back(boost::json::object{
            {"ingredient_id", line.ingredientId.toStdString()},
            {"quantity", i == 0 ? firstQuantity : line.usableQuantity.toDouble()},
            {"size_label", label},
            {"sort", std::int64_t(i)},
            {"unit", line.unit.toStdString()}});
    }
    return boost::json::object{{"lines", lines}};
}

qint64 sizesChangedOf(const boost::json::value &answer)
{
    return answer.as_object().at("sizes_changed").to_number<qint64>();
}

// A rename and a changed line go as two writes with these bodies; a double press sends each once.
// When the lines fail, the rename already shows in the list, and the retry (pressed twice) sends
// the same lines body again under the same key and nothing else; the toast counts the sizes both
// writes changed.
TEST(RecipeBasesPage, AnEditSendsItsNamesThenItsLinesAndARetryOnlyTheLines)
{
    BasesHarness h;
    const api::RecipeBaseOut before = h.stored(QStringLiteral("Espresso shot"));
    ASSERT_GE(before.lines.size(), 2);
    h.row(QStringLiteral("Espresso shot"))->spec().onEdit();
    settle();
    BaseEditorDialog *dialog = h.editor();
    ASSERT_NE(dialog, nullptr);
    dialog->setName(QStringLiteral("Double shot"));
    QLineEdit *cell = h.typed(0, ingredientLineKeys::quantity);
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    cell->insert(QStringLiteral("31"));
    settle();
    h.transport->refusedMethod = QStringLiteral("PUT");
    dialog->save();
    dialog->save();
    settle();
    ASSERT_EQ(h.transport->writes, (QStringList{QStringLiteral("PATCH"), QStringLiteral("PUT")}));
    EXPECT_EQ(h.transport->bodies[0],
              boost::json::parse(R"({"is_active":true,"name":"Double shot",)"
                                 R"("name_ar":"شوت إسبريسو"})"));
    EXPECT_EQ(h.transport->bodies[1], expectedLines(before, 31));
    ASSERT_EQ(h.editor(), dialog);
    // The rename is saved and listed although the lines were not.
    EXPECT_NE(h.row(QStringLiteral("Double shot")), nullptr);
    EXPECT_EQ(h.row(QStringLiteral("Espresso shot")), nullptr);

    h.transport->refusedMethod.clear();
    dialog->save();
    dialog->save();
    settle();
    ASSERT_EQ(h.transport->writes,
              (QStringList{QStringLiteral("PATCH"), QStringLiteral("PUT"), QStringLiteral("PUT")}));
    EXPECT_EQ(h.transport->bodies[2], h.transport->bodies[1]);
    EXPECT_EQ(h.transport->keys[2], h.transport->keys[1]);
    EXPECT_EQ(h.editor(), nullptr);
    ASSERT_EQ(h.transport->answers.size(), 2u);
    const qint64 changed
        = sizesChangedOf(h.transport->answers[0]) + sizesChangedOf(h.transport->answers[1]);
    EXPECT_GT(changed, 0);
    const auto toasts = h.toasts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(),
                        std::pair(kit::DashToastKind::Success,
                                  QStringLiteral("Saved · %1 sizes updated").arg(changed))),
              toasts.end());
    const api::RecipeBaseOut after = h.stored(QStringLiteral("Double shot"));
    ASSERT_EQ(after.lines.size(), before.lines.size());
    EXPECT_EQ(after.lines[0].usableQuantity.toDouble(), 31);
}

// A save retried after a failure is the same submission: the service records it once. The
// quantity typed in Arabic-Indic digits is the one saved.
TEST(RecipeBasesPage, ARetriedSaveKeepsItsKeyAndArabicDigitsSave)
{
    BasesHarness h;
    h.row(QStringLiteral("Espresso shot"))->spec().onEdit();
    settle();
    BaseEditorDialog *dialog = h.editor();
    ASSERT_NE(dialog, nullptr);
    QLineEdit *cell = h.typed(0, ingredientLineKeys::quantity);
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    cell->insert(QString::fromUtf8("١٩"));
    settle();
    h.transport->refusedMethod = QStringLiteral("PUT");
    dialog->save();
    settle();
    ASSERT_EQ(h.editor(), dialog);
    h.transport->refusedMethod.clear();
    dialog->save();
    settle();
    EXPECT_EQ(h.editor(), nullptr);
    ASSERT_EQ(h.transport->writes, (QStringList{QStringLiteral("PUT"), QStringLiteral("PUT")}));
    EXPECT_FALSE(h.transport->keys[0].isEmpty());
    EXPECT_EQ(h.transport->keys[1], h.transport->keys[0]);
    const api::RecipeBaseOut after = h.stored(QStringLiteral("Espresso shot"));
    EXPECT_TRUE(std::any_of(after.lines.begin(), after.lines.end(),
                            [](const auto &line) { return line.usableQuantity.toDouble() == 19; }));
}

TEST(RecipeBasesPage, LeavingTheEditorAsksOnlyOnceItIsEdited)
{
    BasesHarness h;
    QPointer<kit::DashOverlayRoute> route
        = showBaseEditor(h.page, *h.container, std::nullopt, h.scope.orgId);
    settle();
    route->dismiss();
    settle();
    EXPECT_TRUE(!route || route->isFinished());

    route = showBaseEditor(h.page, *h.container, std::nullopt, h.scope.orgId);
    settle();
    ASSERT_NE(h.editor(), nullptr);
    h.editor()->setName(QStringLiteral("Cold foam"));
    route->dismiss();
    settle();
    ASSERT_TRUE(route);
    EXPECT_FALSE(route->isFinished());
    EXPECT_NE(h.editor(), nullptr);
}

TEST(RecipeBasesPage, ANameIsRequiredBeforeAnyRequest)
{
    BasesHarness h;
    ASSERT_TRUE(h.page->newButton());
    const qsizetype count = platform::testing::runTask(h.api->menu().listBases()).size();
    (void)showBaseEditor(h.page, *h.container, std::nullopt, h.scope.orgId);
    settle();
    BaseEditorDialog *dialog = h.editor();
    ASSERT_NE(dialog, nullptr);
    dialog->setName(QStringLiteral("  "));
    dialog->save();
    settle();
    EXPECT_EQ(dialog->names()->english()->message(), QStringLiteral("This field is required"));
    EXPECT_EQ(platform::testing::runTask(h.api->menu().listBases()).size(), count);
    dialog->setName(QStringLiteral("Cold foam"));
    EXPECT_FALSE(dialog->names()->english()->message().has_value());
    dialog->save();
    settle();
    EXPECT_EQ(platform::testing::runTask(h.api->menu().listBases()).size(), count + 1);
    EXPECT_NE(h.row(QStringLiteral("Cold foam")), nullptr);
    // One create with an empty Arabic name as null.
    ASSERT_EQ(h.transport->writes, QStringList{QStringLiteral("POST")});
    EXPECT_EQ(
        h.transport->bodies[0],
        boost::json::parse(R"({"is_active":true,"lines":[],"name":"Cold foam","name_ar":null})"));
}

} // namespace
} // namespace velto::menu
