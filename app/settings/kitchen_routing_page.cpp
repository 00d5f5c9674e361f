/*
 * Shows the station to which each category or menu item of the current branch is routed, with a
 * select in each row to change it. update() watches the branch, the organisation and their
 * queries, chooses one body and passes it to show() with two strings, frame and shape, that decide
 * how much of the old page is kept. A pick goes to m_chain under a key holding the branch, the
 * kind and the id, and the chain's change event runs update() again. Tab, search and page are
 * edited through m_memory. The export joins a sheet of the loaded categories with one of items
 * read page by page.
 */
#include "settings/kitchen_routing_page.h"

#include "api/client/menu.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/more_row.h"
#include "kit/page.h"
#include "kit/pagination.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "pages/list_export.h"
#include "pages/read_mark.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/exports/excel.h"
#include "state/exports/gather.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/providers/export_cover.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "platform/future.h"
#include "platform/provider_container.h"

#include <QBoxLayout>
#include <QLabel>

#include <algorithm>

namespace velto::settings {

namespace {

// The least a select takes on a wide page, and the width of the block that stands for it in the
// skeleton.
constexpr double kRoutingSelectWidth = 208;
// The most a select takes on a wide page to show its longest station whole, leaving the
// category's name its room; a longer name ends in an ellipsis and reads whole when held.
constexpr double kRoutingSelectMost = 360;

// The widget has no parent yet; the layout it is put into takes it over.
QWidget *routingEmpty(const QString &title, const QString &body, const char *icon, const char *name)
{
    auto *empty = new kit::DashEmptyState(title, body, QString::fromLatin1(icon));
    empty->setObjectName(QString::fromLatin1(name));
    return empty;
}

kit::DashOption routingOption(const QString &value, const QString &label)
{
    kit::DashOption option;
    option.value = value;
    option.label = label;
    return option;
}

QString itemName(const api::MenuItemWithCosts &item, const QString &language)
{
    return kitchenName(item.name, item.nameTranslations, language);
}

// Reads every item of the search through the export client, then adds the item sheet.
QCoro::Task<> runRoutingExport(QPointer<KitchenRoutingPage> page,
                               platform::ProviderContainer *container, state::ExcelConfig config,
                               QString org, QString search, KitchenRouting routing)
{
    // Read before the first wait, so the whole sheet is in one language. The arguments are held by
    // value and outlive changes on the page; the page is a QPointer because it may be gone when a
    // read returns. The container is a plain pointer and has to outlive the export.
    const state::Translator t = container->read(state::tProvider);
    const QString language = t.language();
    QList<api::MenuItemWithCosts> items;
    try {
        std::shared_ptr<api::DashboardApi> api
            = state::apiWithHeaders(container->read(state::transportProvider));
        // A named reader: GCC 12 frees a temporary closure awaited in place twice.
        const auto readPage
            = [api, org, search](
                  int offset, int limit) -> QCoro::Task<state::ExportPage<api::MenuItemWithCosts>> {
            // Named first: GCC 12 mishandles temporaries made inside a co_await expression.
            const std::optional<QString> asked
                = search.isEmpty() ? std::nullopt : std::optional<QString>(search);
            // Turns an offset into a page number counted from one: offset 200 with a limit of 100
            // asks for page 3. This fits only offsets that are whole multiples of the limit, and
            // the limit must not be zero.
            const qint64 pageNumber = offset / limit + 1;
            // An empty search was turned into no search above, so the whole catalogue is asked
            // for.
            auto read = api->menu().listMenuCatalog(org, limit, std::nullopt, asked, std::nullopt,
                                                    pageNumber);
            api::PaginatedMenuItems answer = co_await std::move(read);
            state::ExportPage<api::MenuItemWithCosts> got{std::move(answer.data), answer.total};
            co_return got;
        };
        // The reader's captures live in readPage itself and not in the tasks it starts, so it must
        // stay in scope until all pages have been read.
        items = co_await state::fetchAllPages<api::MenuItemWithCosts>(readPage);
    } catch (...) {
        // A failed page ends the export with no file, even if earlier pages arrived. The message
        // needs a page to stand on, so it is left out once the page is gone.
        if (page)
            kit::DashToast::error(page, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    // Checked again after the wait, since the page may have been closed while the items were read.
    // Nobody is left to receive the workbook then.
    if (!page)
        co_return;
    // Two words for nothing: the dash fills the inherited and override columns, while the last
    // column says that the item has no station.
    const QString unassigned = t(QStringLiteral("settings.kitchen.unassigned"));
    const QString none = QStringLiteral("—");
    state::ExcelSheetData<api::MenuItemWithCosts> sheet;
    sheet.name = t(QStringLiteral("settings.kitchen.items.tab"));
    sheet.title = t(QStringLiteral("settings.kitchen.routingTitle"));
    // With a search the sheet holds only the matching items, and its subtitle names the search to
    // say so.
    sheet.subtitle = search.isEmpty() ? sheet.name : search;
    const auto text = [](QString value) { return state::ExportValue(std::move(value)); };
    sheet.columns = {
        {t(QStringLiteral("settings.kitchen.items.item")),
         [language, text](const api::MenuItemWithCosts &item) {
             return text(itemName(item, language));
         },
         state::ExcelColumnType::Text, 32},
        {t(QStringLiteral("settings.kitchen.items.inherited")),
         [routing, none, text](const api::MenuItemWithCosts &item) {
             return text(routing.inherited(item.categoryId).value_or(none));
         },
         state::ExcelColumnType::Text, 24},
        {t(QStringLiteral("settings.kitchen.items.override")),
         [routing, none, text](const api::MenuItemWithCosts &item) {
             return text(routing.override(item.id).value_or(none));
         },
         state::ExcelColumnType::Text, 24},
        {t(QStringLiteral("settings.kitchen.items.routedTo")),
         [routing, unassigned, text](const api::MenuItemWithCosts &item) {
             // The item's own station wins over its category's. An item set to Grill in a category
             // sent to Bar shows Bar, Grill and Grill in the three columns; without its own it
             // shows Bar, a dash and Bar. With neither, it shows two dashes and the unassigned
             // word.
             const std::optional<QString> own = routing.override(item.id);
             return text(own ? *own : routing.inherited(item.categoryId).value_or(unassigned));
         },
         state::ExcelColumnType::Text, 26},
    };
    sheet.rows = std::move(items);
    // Appended after the category sheet that exportRouting() has already put in, so the items come
    // second.
    config.sheets.push_back(state::ExcelSheet(std::move(sheet)));
    const QPointer<QWidget> host(page.data());
    auto written = pages::exportWorkbook(host, container, std::move(config));
    co_await std::move(written);
}

} // namespace

// The parts are made in the order they are needed, and update() runs last because it uses the
// layout, the read mark, the chain, the memory and the export. Until then the watcher's container
// is only read, not watched.
KitchenRoutingPage::KitchenRoutingPage(QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("routing-page"));
    m_export = new pages::ListExport(
        this, {QStringLiteral("routing-export"), [this] { return exportRouting(); }, {}});
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // Over the page: the stations, routes and the tab's rows kept from an earlier answer once
    // read again in vain.
    m_readMark = new pages::ReadMarkLine(m_watcher.container(), [this] {
        std::vector<pages::ShownRead> reads;
        const std::optional<QString> org = m_watcher.container().read(state::orgIdProvider);
        // Both are needed to name the queries; without them the line has nothing to report on.
        if (!m_branchId || !org)
            return reads;
        reads = {kitchenStationsProvider(*m_branchId), kitchenRoutesProvider(*m_branchId)};
        // Only the read behind the open tab is listed, so a failure in the other tab isn't
        // reported here. The page is sent counted from one, while m_pageIndex counts from zero.
        if (m_tab == QLatin1String("items"))
            reads.emplace_back(
                kitchenCatalogProvider(kitchenCatalogKey(*org, m_pageIndex + 1, m_search)));
        else
            reads.emplace_back(kitchenCategoriesProvider(*org));
        return reads;
    });
    m_outer->addWidget(m_readMark);
    m_chain = std::make_unique<KitchenRouteChain>(
        [container = &m_watcher.container()](QString key, QString value) -> QCoro::Task<> {
            // The branch is part of the key, so a write outlives a branch switch unchanged.
            const QString branch = key.section(QLatin1Char('/'), 0, 0);
            const QString kind = key.section(QLatin1Char('/'), 1, 1);
            // Taken without an end, so the id keeps the rest of the key, slashes included:
            // "b1/item/i9" gives branch b1, kind item and id i9. A branch id must not contain a
            // slash, or the parts would shift.
            const QString id = key.section(QLatin1Char('/'), 2);
            // Any kind other than "item" is written as a category route, so a third kind of key
            // would need its own case here.
            if (kind == QLatin1String("item"))
                return writeItemRoute(*container, branch, id, value);
            return writeCategoryRoute(*container, branch, id, value);
        },
        KitchenRouteChain::Events{
            [this](const std::exception_ptr &failure) {
                // Reports a failed write; the other event below redraws the rows with whatever the
                // chain says is to be shown.
                kit::DashToast::error(
                    this,
                    state::requestErrorText(failure, m_watcher.container().read(state::tProvider)));
            },
            [this] { update(); }});
    m_memory = std::make_unique<state::DashRememberedState>(
        m_watcher.container(),
        state::DashRememberedState::Page{
            QStringLiteral("setup.kitchen.routing"),
            [this] {
                // The names stored here are the ones the function below reads back, so they must
                // be changed together.
                return QVariantMap{{QStringLiteral("tab"), m_tab},
                                   {QStringLiteral("search"), m_search},
                                   {QStringLiteral("page"), m_pageIndex}};
            },
            [this](const state::DashMemo &memo) {
                // Remembered values are checked before use: an unknown tab becomes "categories"
                // and a negative page becomes the first.
                const QString tab = memo.getOr(QStringLiteral("tab"), QString());
                m_tab = tab == QLatin1String("items") ? tab : QStringLiteral("categories");
                m_search = memo.getOr(QStringLiteral("search"), QString());
                m_pageIndex = std::max(0, memo.getOr(QStringLiteral("page"), 0));
                if (m_outer) {
                    // The frame is redrawn first, which may make a new search box or remove it.
                    // The box that is there afterwards is then given the remembered text.
                    update();
                    syncSearchBox();
                }
            }});
    update();
}

KitchenRoutingPage::~KitchenRoutingPage() = default;

// The one way for the page's own setters to edit tab, search and page, so that the memory learns
// of each edit and the redraw follows it. The callers' functions capture their arguments by
// reference, so setState has to run the edit before it returns.
void KitchenRoutingPage::change(const std::function<void()> &edit)
{
    m_memory->setState(edit);
    update();
}

// Search and page index stay as they are, so coming back to the items tab finds the same page of
// the same search.
void KitchenRoutingPage::setTab(const QString &tab)
{
    change([&] { m_tab = tab == QLatin1String("items") ? tab : QStringLiteral("categories"); });
}

// The same text returns at once. This ends the circle in which syncSearchBox() sets the box and
// the box reports the text back here.
void KitchenRoutingPage::setSearch(const QString &search)
{
    if (search == m_search)
        return;
    change([&] {
        m_search = search;
        // The page goes back to the first together with the new text, because page 4 of the old
        // search may not exist in the new one.
        m_pageIndex = 0;
    });
    syncSearchBox();
}

void KitchenRoutingPage::setPageIndex(int index)
{
    // Only the lower end is checked here; how many pages there are is known only from the answer.
    change([&] { m_pageIndex = std::max(0, index); });
}

// Passes the chain the value stored on the server as last read, and the picked one. A category
// without a route counts as kNoStation, the same value that the select's first row gives.
void KitchenRoutingPage::chooseCategory(const QString &categoryId, const QString &value)
{
    if (!m_branchId)
        return;
    // Only the routes are needed to find the stored station id, so the list of stations is left
    // empty.
    const KitchenRouting routing(m_routes, {});
    const QString stored
        = routing.categoryStation(categoryId).value_or(QString::fromLatin1(kNoStation));
    // The key must be built as in categoriesBody(), or the row would not find its own pending
    // choice, and in the form the constructor takes apart.
    m_chain->choose(*m_branchId + QStringLiteral("/category/") + categoryId, stored, value);
}

// The same steps for an item. Only the item's own route counts as stored, so an item that follows
// its category starts from kNoStation, whatever station the category has.
void KitchenRoutingPage::chooseItem(const QString &itemId, const QString &value)
{
    if (!m_branchId)
        return;
    const KitchenRouting routing(m_routes, {});
    const QString stored = routing.itemStation(itemId).value_or(QString::fromLatin1(kNoStation));
    m_chain->choose(*m_branchId + QStringLiteral("/item/") + itemId, stored, value);
}

// Not a coroutine itself: the category sheet is built at once from what is on the page, and only
// the items are read afterwards in the task it returns.
QCoro::Task<> KitchenRoutingPage::exportRouting()
{
    const std::optional<QString> org = m_watcher.container().read(state::orgIdProvider);
    const state::Translator t = m_watcher.container().read(state::tProvider);
    const QString language = t.language();
    // The stations are given here, unlike in the choose methods, because the sheet needs their
    // names and not only their ids.
    const KitchenRouting routing(m_routes, m_stations);
    const QString unassigned = t(QStringLiteral("settings.kitchen.unassigned"));
    state::ExcelSheetData<api::Category> sheet;
    sheet.name = t(QStringLiteral("settings.kitchen.byCategory"));
    sheet.title = t(QStringLiteral("settings.kitchen.routingTitle"));
    sheet.subtitle = sheet.name;
    sheet.columns = {
        {t(QStringLiteral("settings.kitchen.category")),
         [language](const api::Category &category) {
             return state::ExportValue(
                 kitchenName(category.name, category.nameTranslations, language));
         },
         state::ExcelColumnType::Text, 30},
        {t(QStringLiteral("settings.kitchen.station")),
         [routing, unassigned](const api::Category &category) {
             // A category with no route, or one whose station has no name in the list, gets the
             // unassigned word.
             return state::ExportValue(
                 routing.stationName(routing.categoryStation(category.id)).value_or(unassigned));
         },
         state::ExcelColumnType::Text, 26},
    };
    // A copy of all loaded categories. The search is not applied to them; it is passed on below
    // for the items alone.
    sheet.rows = m_categories;
    state::ExcelConfig config;
    config.filePrefix = QStringLiteral("Velto-Order-Routing");
    config.cover = state::organisationCover(m_watcher.container());
    config.sheets = {state::ExcelSheet(std::move(sheet))};
    return runRoutingExport(this, &m_watcher.container(), std::move(config),
                            org.value_or(QString()), m_search, routing);
}

// Takes over the body and changes as little as it can. With the same frame and shape the old
// widgets stay; with only a new shape the body is swapped; with a new frame the header, tabs and
// body are all made again. Typing in the search box changes the shape but not the frame, so the
// box keeps its focus and its cursor.
void KitchenRoutingPage::show(QWidget *body, const QString &frame, const QString &shape,
                              bool exporting)
{
    if (m_content && m_bodyHost && m_frame == frame) {
        if (m_body && m_shape == shape) {
            // The new body looks the same as the one shown, so it is dropped and the old one keeps
            // its focus and scroll position.
            delete body;
            return;
        }
        m_shape = shape;
        // Deleting the widget also takes it out of the host's layout, so the new body has that
        // place to itself.
        delete m_body;
        m_body = body;
        m_bodyHost->layout()->addWidget(body);
        return;
    }
    m_frame = frame;
    m_shape = shape;
    const state::Translator t = m_watcher.container().read(state::tProvider);
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("settings.kitchen.routingTitle"));
    header.subtitle = t(QStringLiteral("settings.kitchen.routingSubtitle"));
    // The export stays the page's across the frames it rebuilds: taken out before the old goes.
    m_export->button()->setParent(nullptr);
    m_export->setAvailable(exporting);
    // Only the list of routes has the export and the tabs. The prompt, error, loading and empty
    // pages pass nothing for this and have a plain header.
    if (exporting) {
        header.actions = {m_export->button()};
        header.tabs = tabBar(width() >= 640);
    }
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("routing-body"));
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body);
    m_bodyHost = host;
    // m_body already names the new body when the old frame is deleted below. The old body goes
    // with that frame as its child and must not be deleted a second time.
    m_body = body;
    delete m_content;
    m_content = new kit::DashPageScaffold(std::move(header), host, kit::DashPageWidth::Reading,
                                          false, this);
    m_outer->addWidget(m_content);
    // Taken out of the old frame, the button shows again once it stands in the new one.
    if (exporting)
        m_export->button()->show();
}

// Does nothing on the categories tab, which has no search box. A box made later starts with
// m_search anyway.
void KitchenRoutingPage::syncSearchBox()
{
    // The box reported this text itself or the owner changed it: either way no typing is lost.
    if (auto *search = findChild<kit::DashSearchInput *>(QStringLiteral("routing-search")))
        search->setValue(m_search);
}

// Made only with a new frame. Whatever changes its look, such as the tab or the wide layout, must
// therefore be part of the frame string in update().
QWidget *KitchenRoutingPage::tabBar(bool wide)
{
    const state::Translator t = m_watcher.container().read(state::tProvider);
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("routing-tabs"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto *tabs = new kit::DashSegmentedControl(
        {routingOption(QStringLiteral("categories"),
                       t(QStringLiteral("settings.kitchen.byCategory"))),
         routingOption(QStringLiteral("items"), t(QStringLiteral("settings.kitchen.items.tab")))});
    tabs->setObjectName(QStringLiteral("routing-tab"));
    tabs->setValue(m_tab);
    tabs->setOnChanged([this](const QVariant &value) { setTab(value.toString()); });
    const std::optional<QString> org = m_watcher.container().read(state::orgIdProvider);
    tabs->setOnIntent([this, org](const QVariant &value) {
        // Warms the very query itemsBody() will watch, with the search and page of this moment. A
        // key that differs in any part would load an answer that the tab does not use.
        if (org && value.toString() == QLatin1String("items"))
            state::DashPrefetcher(m_watcher.container())
                .warm(kitchenCatalogProvider(kitchenCatalogKey(*org, m_pageIndex + 1, m_search)));
    });
    row->addWidget(tabs);
    if (m_tab == QLatin1String("items")) {
        auto *search = new kit::DashSearchInput(m_search);
        search->setObjectName(QStringLiteral("routing-search"));
        search->setPlaceholder(t(QStringLiteral("common.search")));
        // The box waits for a pause in typing before it reports, so that not every letter starts a
        // query.
        search->setDebounce(300);
        if (wide)
            search->setFixedBoxWidth(256);
        search->setOnChanged([this](const QString &text) { setSearch(text); });
        // On a narrow page the box stretches to fill the row beside the tabs; on a wide one it has
        // its fixed width and takes no extra.
        row->addWidget(search, wide ? 0 : 1);
    }
    row->addStretch(1);
    return bar;
}

// Offers the none row first and then the stations. On a wide page the trigger follows its longest
// choice within limits: 150 becomes 208, 290 stays 290 and 420 becomes 360. Below a page width of
// 640 it is 160.
QWidget *KitchenRoutingPage::stationSelect(const KitchenRouting &routing, const QString &noneLabel,
                                           const QString &label, const QString &value,
                                           std::function<void(QString)> chosen) const
{
    std::vector<kit::DashOption> options;
    options.push_back(routingOption(QString::fromLatin1(kNoStation), noneLabel));
    for (const api::KitchenStation &station : routing.stations())
        options.push_back(routingOption(station.id, station.name));
    auto *select = new kit::DashSelect(options, label);
    select->setEmptyText(QString());
    // A route to an inactive station selects nothing: the trigger stays blank, since the kit
    // reads an empty placeholder as its own "Select…" prompt.
    select->setPlaceholder(QStringLiteral(" "));
    // Every row offers the same stations, so the column of selects stays one width.
    select->setTriggerWidth(
        width() >= 640 ? std::clamp(select->choicesWidth(), kRoutingSelectWidth, kRoutingSelectMost)
                       : 160);
    // Empty is not the same as kNoStation: kNoStation selects the none row, while an empty value
    // leaves the select without a choice.
    if (!value.isEmpty())
        select->setValue(value);
    // Set after the value, so that filling in the stored station can't be taken for a pick and
    // start a write.
    select->setOnChanged(
        [chosen = std::move(chosen)](const QVariant &picked) { chosen(picked.toString()); });
    return select;
}

namespace {

// A line of the card: the name over its muted subtitle, the select at the end. Laid out here
// where a list row was asked: the kit's list row is painted whole and holds no control.
QWidget *routingRow(const QString &name, const QString &meta, const QString &key, QWidget *select,
                    const design::VeltoColors &colors)
{
    auto *line = new QWidget;
    line->setObjectName(key);
    line->setMinimumHeight(56);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(16, 8, 16, 8);
    auto *texts = new QVBoxLayout;
    auto *label = new QLabel(name);
    // Names are shown as they were typed; a label left to guess the format could read markup in
    // them.
    label->setTextFormat(Qt::PlainText);
    texts->addWidget(label);
    // Category rows pass no second text and get a single line. The select is still centred against
    // it by the row's layout.
    if (!meta.isEmpty()) {
        QLabel *sub = kit::styledLabel(meta, design::DashType::small(), colors.textMuted, nullptr);
        sub->setTextFormat(Qt::PlainText);
        sub->setObjectName(key + QStringLiteral("-meta"));
        texts->addWidget(sub);
    }
    layout->addLayout(texts, 1);
    layout->addWidget(select);
    return line;
}

// Rows shaped like the routing rows: a name bar and a block where the select will stand.
QWidget *routingSkeleton(double selectWidth)
{
    // The row height of 56 and the margins are those of routingRow(), so the page doesn't jump
    // when the real rows arrive. Keep the two alike.
    auto *card = new kit::DashListCard;
    card->setObjectName(QStringLiteral("routing-skeleton"));
    for (int row = 0; row < 6; ++row) {
        auto *line = new QWidget;
        line->setMinimumHeight(56);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(16, 8, 16, 8);
        layout->addWidget(new kit::DashSkeleton(160, 16));
        layout->addStretch(1);
        layout->addWidget(new kit::DashSkeleton(selectWidth, 36));
        card->addRow(line);
    }
    return card;
}

QString inheritsText(const state::Translator &t, const QString &station)
{
    state::TranslateOptions options;
    options.args["station"] = station.toStdString();
    return t(QStringLiteral("settings.kitchen.items.inherits"), options);
}

} // namespace

// Adds to shape everything the rows show that can change. show() keeps the old widgets when shape
// is the same, so a new text or value on a row must be added to it too, or the change would not
// appear.
QWidget *KitchenRoutingPage::categoriesBody(const KitchenRouting &routing, QString &shape)
{
    const state::Translator t = m_watcher.container().read(state::tProvider);
    const QString language = t.language();
    const QString branch = m_branchId.value_or(QString());
    if (m_categories.isEmpty()) {
        shape += QStringLiteral("no-categories");
        return routingEmpty(t(QStringLiteral("settings.kitchen.noCategories")), {}, "store",
                            "routing-no-categories");
    }
    auto *card = new kit::DashListCard;
    card->setObjectName(QStringLiteral("routing-categories"));
    for (const api::Category &category : m_categories) {
        const QString name = kitchenName(category.name, category.nameTranslations, language);
        // The chain is given the stored value and answers with the one to show, so a choice still
        // being written can stay visible instead of falling back. The key is the one
        // chooseCategory() uses.
        const QString value = m_chain->shown(
            branch + QStringLiteral("/category/") + category.id,
            routing.selectValue(routing.categoryStation(category.id)).value_or(QString()));
        shape += QLatin1Char('|') + category.id + name + value;
        // The id is copied into the function, as the select lives on long after the loop's
        // category is gone.
        QWidget *select = stationSelect(
            routing, t(QStringLiteral("settings.kitchen.unassigned")), name, value,
            [this, id = category.id](QString picked) { chooseCategory(id, picked); });
        select->setObjectName(QStringLiteral("routing-category-select-") + category.id);
        card->addRow(routingRow(name, {}, QStringLiteral("routing-category-") + category.id, select,
                                design::VeltoTheme::of(this).colors()));
    }
    return card;
}

// Draws from m_lastItems, the last answer that arrived, while it watches the query for the present
// search and page. Like categoriesBody(), it must add what it shows to shape.
QWidget *KitchenRoutingPage::itemsBody(const KitchenRouting &routing, QString &shape)
{
    const state::Translator t = m_watcher.container().read(state::tProvider);
    const QString language = t.language();
    const QString branch = m_branchId.value_or(QString());
    const std::optional<QString> org = m_watcher.container().read(state::orgIdProvider);
    // update() has already turned away a missing organisation; the test keeps the dereference
    // below valid by itself.
    if (!org)
        return new QWidget;
    const auto query = kitchenCatalogProvider(kitchenCatalogKey(*org, m_pageIndex + 1, m_search));
    const auto items = m_watcher.watch(query);
    // Replaced only by a new answer. While the next page loads there is no value and the earlier
    // rows stay.
    if (items.hasValue())
        m_lastItems = *items.value();
    // Comes before the look at m_lastItems, so a page that failed to load shows its error and not
    // the rows of another page. An error with a value still at hand leaves the rows standing, and
    // one being retried is not shown yet.
    if (items.hasError() && !items.hasValue() && !items.isRetrying()) {
        // The loading state is part of the shape, so pressing retry makes a new shape and the
        // error is drawn again as busy.
        shape += QStringLiteral("items-error") + QString::number(items.isLoading());
        auto *state = new kit::DashErrorState(
            state::requestErrorText(items.error(), t),
            [this, query] { m_watcher.container().invalidate(query); }, items.isLoading(), false,
            nullptr, t(QStringLiteral("settings.kitchen.items.loadFailed")));
        state->setObjectName(QStringLiteral("routing-items-error"));
        return state;
    }
    // Only before the very first answer; later waits show the earlier rows with a loading row
    // instead.
    if (!m_lastItems) {
        shape += QStringLiteral("items-loading");
        return routingSkeleton(width() >= 640 ? kRoutingSelectWidth : 160);
    }
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto *hint = new QLabel(t(QStringLiteral("settings.kitchen.items.hint")));
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    column->addWidget(hint);
    // The previous rows stay until this search's or page's answer lands; a loading row above
    // them says they are about to change.
    if (!items.hasValue()) {
        // Marks the wait in the shape. The rows are the same before and after, so without the mark
        // the loading row would not come or go.
        shape += QStringLiteral("items-updating");
        auto *loading = new kit::DashListLoadingRow;
        loading->setObjectName(QStringLiteral("routing-items-loading"));
        column->addWidget(loading);
    }
    if (m_lastItems->data.isEmpty()) {
        shape += QStringLiteral("no-items");
        column->addWidget(routingEmpty(t(QStringLiteral("settings.kitchen.items.none")), {},
                                       "search", "routing-no-items"));
    } else {
        auto *card = new kit::DashListCard;
        card->setObjectName(QStringLiteral("routing-items"));
        const qsizetype shown = kit::dashRowsShown(qsizetype((m_lastItems->data).size()));
        for (const api::MenuItemWithCosts &item : (m_lastItems->data).mid(0, shown)) {
            const QString name = itemName(item, language);
            const std::optional<QString> inherited = routing.inherited(item.categoryId);
            // The item's own route is looked at first, so an overridden item says so even when its
            // category has no station. Next comes the case with nothing to inherit, and last the
            // inherited station by name.
            const QString meta = routing.itemStation(item.id)
                                     ? t(QStringLiteral("settings.kitchen.items.overridden"))
                                 : !inherited
                                     ? t(QStringLiteral("settings.kitchen.items.noInherited"))
                                     : inheritsText(t, *inherited);
            // The select shows only the item's own route; the inherited station appears in the
            // line under the name.
            const QString value = m_chain->shown(
                branch + QStringLiteral("/item/") + item.id,
                routing.selectValue(routing.itemStation(item.id)).value_or(QString()));
            // The line under the name is included because a change to the category's route alters
            // it while the item's own value stays the same.
            shape += QLatin1Char('|') + item.id + name + meta + value;
            QWidget *select = stationSelect(
                routing, t(QStringLiteral("settings.kitchen.items.inheritCategory")), name, value,
                [this, id = item.id](QString picked) { chooseItem(id, picked); });
            select->setObjectName(QStringLiteral("routing-item-select-") + item.id);
            card->addRow(routingRow(name, meta, QStringLiteral("routing-item-") + item.id, select,
                                    design::VeltoTheme::of(this).colors()));
        }
        // The rows held back are counted for the last line: with 50 items and 20 shown it is given
        // 30.
        if (shown < qsizetype((m_lastItems->data).size()))
            card->addRow(new kit::DashMoreRow(
                state::moreRowsText(m_watcher.container().read(state::formatProvider), t,
                                    qsizetype((m_lastItems->data).size()) - shown)));
        column->addWidget(card);
    }
    // The number of pages comes from the last answer and the marked page from the request, so the
    // pager stays in place while the next page loads.
    if (m_lastItems->totalPages > 1) {
        shape += QStringLiteral("pager") + QString::number(m_pageIndex)
                 + QString::number(m_lastItems->totalPages);
        auto *pager = new kit::DashPagination;
        pager->setObjectName(QStringLiteral("routing-pager"));
        pager->setPages(m_pageIndex, int(m_lastItems->totalPages));
        pager->setOnPage([this](int index) { setPageIndex(index); });
        // Uses the pager's index plus one, as itemsBody() will when the page is opened, so the
        // warmed answer is the one it finds.
        pager->setOnIntent([this, org = *org](int index) {
            state::DashPrefetcher(m_watcher.container())
                .warm(kitchenCatalogProvider(kitchenCatalogKey(org, index + 1, m_search)));
        });
        column->addWidget(pager);
    }
    return body;
}

// Runs at the start, after each edit and when something watched changes. The checks go from what
// is missing to what can be shown: no branch, failed, still loading, no stations, and at last the
// list. Each early return shows its own frame.
void KitchenRoutingPage::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    setLayoutDirection(t.textDirection());
    const QString language = t.language();
    const std::optional<QString> branchBefore = m_branchId;
    m_branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    // A switch of branch goes back to the first page. On the first run there is no earlier branch,
    // so a remembered page is kept. setState is called directly because change() would start
    // update() again from within itself.
    if (branchBefore && m_branchId != branchBefore && m_pageIndex != 0)
        m_memory->setState([this] { m_pageIndex = 0; });
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    // The language is part of the frame string because the header's texts are made only with the
    // frame; a new language has to bring a new one.
    if (!m_branchId || !orgId)
        return show(routingEmpty(t(QStringLiteral("settings.kitchen.pickBranch")), {}, "store",
                                 "routing-pick-branch"),
                    QStringLiteral("pick") + language);
    const QString branch = *m_branchId;
    const QString org = *orgId;
    // All three are watched before any of them is judged, so they load side by side and not one
    // after another. The categories are needed on the items tab too, since the page waits for
    // them.
    const auto stations = m_watcher.watch(kitchenStationsProvider(branch));
    const auto routes = m_watcher.watch(kitchenRoutesProvider(branch));
    const auto categories = m_watcher.watch(kitchenCategoriesProvider(org));
    // The line's reads follow the branch, the tab, the search and the page.
    m_readMark->refresh();
    // An error counts only when there is no earlier value to show and no retry under way.
    const auto failed = [](const auto &value) {
        return value.hasError() && !value.hasValue() && !value.isRetrying();
    };
    if (failed(stations) || failed(routes) || failed(categories)) {
        // With several failures the text is that of the first in this order: stations, routes,
        // categories.
        const std::exception_ptr error = failed(stations) ? stations.error()
                                         : failed(routes) ? routes.error()
                                                          : categories.error();
        auto *state = new kit::DashErrorState(
            state::requestErrorText(error, t),
            [this, branch, org] {
                // Retry reads all three again, those that had succeeded included, so the page is
                // built from answers of about the same time.
                m_watcher.container().invalidate(kitchenStationsProvider(branch));
                m_watcher.container().invalidate(kitchenRoutesProvider(branch));
                m_watcher.container().invalidate(kitchenCategoriesProvider(org));
            },
            stations.isLoading() || routes.isLoading() || categories.isLoading(), false, nullptr,
            t(QStringLiteral("settings.kitchen.routingLoadFailed")));
        state->setObjectName(QStringLiteral("routing-error"));
        return show(state, QStringLiteral("error") + language);
    }
    // Tested after the failures, so an error shows at once even while another of the reads is
    // still going.
    if (state::awaitingFirst(stations) || state::awaitingFirst(routes)
        || state::awaitingFirst(categories)) {
        return show(routingSkeleton(width() >= 640 ? kRoutingSelectWidth : 160),
                    QStringLiteral("loading"));
    }
    // Kept for chooseCategory() and chooseItem(), which take the stored station from it when a
    // select changes.
    m_routes = routes.hasValue() ? std::optional(*routes.value()) : std::nullopt;
    const KitchenRouting routing(m_routes, stations.hasValue() ? *stations.value()
                                                               : QList<api::KitchenStation>{});
    // Asks the routing for its stations, the same list the selects offer, so the page never shows
    // rows with nothing to choose.
    if (routing.stations().isEmpty())
        return show(routingEmpty(t(QStringLiteral("settings.kitchen.noStationsForRouting")),
                                 t(QStringLiteral("settings.kitchen.noStationsForRoutingHint")),
                                 "store", "routing-no-stations"),
                    QStringLiteral("no-stations") + language);
    // Set only on the way to the list, the one frame that offers the export, so exportRouting()
    // finds both filled.
    m_stations = routing.stations();
    m_categories = categories.hasValue() ? *categories.value() : QList<api::Category>{};
    // Holds what the header and tab bar are built from. A page going from 639 to 640 wide changes
    // the last part from 0 to 1 and gets a new frame at the next update.
    const QString frame
        = QStringLiteral("list") + language + branch + m_tab + QString::number(width() >= 640);
    // Starts with the search and the stations, as each select lists them all: a renamed station
    // has to rebuild the rows even when no route has changed.
    QString shape = m_search;
    for (const api::KitchenStation &station : routing.stations())
        shape += QLatin1Char('|') + station.id + station.name;
    // The body functions add to shape, so the body is made in a statement of its own before shape
    // is passed to show().
    QWidget *body = m_tab == QLatin1String("items") ? itemsBody(routing, shape)
                                                    : categoriesBody(routing, shape);
    show(body, frame, shape, true);
}

} // namespace velto::settings
