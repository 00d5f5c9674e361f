/*
 * Builds the customer list and keeps it in step with access rights, loyalty settings, filters and
 * the open sheet. Nearly every change goes through apply(): setters, the list and the provider
 * watcher lead to it, and it refreshes m_access, m_mode and m_pages before the list asks for its
 * key and rows. Loading more raises the row limit of one growing query instead of turning to
 * another page. The export takes the same filters but reads the rows again from the API, in a
 * coroutine that can outlive the page and so checks a QPointer after waiting.
 */
#include "customers/page.h"

#include "customers/dialogs.h"
#include "customers/sheet.h"
#include "selling/people.h"
#include "selling/phone_rule.h"

#include "selling/data/labels.h"
#include "selling/data/loyalty.h"

#include "pages/list_export.h"
#include "pages/list_page.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/page.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "shell/access_panels.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/exports/gather.h"
#include "state/i18n/providers.h"
#include "state/providers/export_cover.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::customers {

namespace {

// These keys tie the filter fields to keyFor(), the setters and the filtered test in apply(); a
// field under another key would show in the bar and never reach the query.
const QString kSearch = QStringLiteral("q");
const QString kMembers = QStringLiteral("onlyMembers");
const QString kSource = QStringLiteral("source");

// Called by the constructor for the filter bar and again on each full apply() for the signature,
// so both see the same set of fields.
std::vector<pages::ListField> customersFields(const state::Translator &t)
{
    pages::ListField search;
    search.key = kSearch;
    search.kind = pages::ListFieldKind::Search;
    search.label = t(QStringLiteral("customers.searchPlaceholder"));
    search.width = 240;
    search.objectName = QStringLiteral("customers-search");
    pages::ListField source;
    source.key = kSource;
    source.label = t(QStringLiteral("customers.source.label"));
    source.allLabel = t(QStringLiteral("customers.source.all"));
    for (const QString &value : customerSources())
        source.choices.push_back({value, customerSourceText(t, value)});
    source.width = 176;
    source.objectName = QStringLiteral("customers-source");
    pages::ListField members;
    members.key = kMembers;
    members.kind = pages::ListFieldKind::Toggle;
    members.label = t(QStringLiteral("customers.membersOnly"));
    members.objectName = QStringLiteral("customers-members");
    members.asSwitch = true;
    return {search, source, members};
}

// Reads every customer of the key, an export page at a time, through the export client.
QCoro::Task<> exportCustomers(QPointer<QWidget> page, platform::ProviderContainer *container,
                              CustomersListKey key, QList<state::ExcelColumn<PersonRow>> columns,
                              std::optional<QString> mode)
{
    // Read before the first wait because the catch block needs it too, when the page may already
    // be gone.
    const state::Translator t = container->read(state::tProvider);
    try {
        std::shared_ptr<api::DashboardApi> api
            = state::apiWithHeaders(container->read(state::transportProvider));
        // A named reader: GCC 12 frees a temporary closure awaited in place twice.
        const auto readPage
            = [api, key](int offset, int limit) -> QCoro::Task<state::ExportPage<api::Customer>> {
            // The arguments swap here: the reader gets offset then limit, while listCustomersPage
            // takes limit then offset. The limit passed is the export's own, not the one the key
            // carries for the screen.
            QList<api::Customer> items
                = co_await listCustomersPage(api->customers(), key, limit, offset);
            co_return state::ExportPage<api::Customer>{std::move(items), std::nullopt};
        };
        // readPage has to stay a named local until this wait ends, as its coroutines reach api and
        // key through the closure.
        const QList<api::Customer> customers
            = co_await state::fetchAllPages<api::Customer>(readPage);
        // The page may have been destroyed during the fetch; then the export stops without a
        // workbook or a message.
        if (!page)
            co_return;
        QList<PersonRow> rows;
        rows.reserve(customers.size());
        // Each row carries the mode handed in at the start, so a settings change during the fetch
        // can't mix two modes in one sheet.
        for (const api::Customer &customer : customers)
            rows.append(PersonRow{customer, mode});
        const QString title = t(QStringLiteral("customers.title"));
        state::ExcelSheetData<PersonRow> sheet{title, title};
        if (!key.q.isEmpty())
            sheet.subtitle = key.q;
        sheet.columns = std::move(columns);
        sheet.rows = std::move(rows);
        state::ExcelConfig config;
        config.filePrefix = QStringLiteral("Velto-Customers");
        config.cover = state::organisationCover(*container);
        config.sheets = {state::ExcelSheet(std::move(sheet))};
        co_await pages::exportWorkbook(page, container, std::move(config));
    } catch (...) {
        if (page)
            kit::DashToast::error(page, state::requestErrorText(std::current_exception(), t));
    }
}

} // namespace

// The order matters: apply() uses m_list, m_content, m_add and m_export without null checks, so
// they are all built before the list starts and the first apply() runs at the end.
CustomersPage::CustomersPage(platform::ProviderContainer &container,
                             std::shared_ptr<platform::widgets::PageNavigator> navigator,
                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("customers-page"));
    const state::Translator t = container.read(state::tProvider);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_export = new pages::ListExport(
        this, {QStringLiteral("customers-export"), [this] { return exportAll(); }, {}});
    m_add = new kit::DashButton(t(QStringLiteral("customers.add")));
    m_add->setObjectName(QStringLiteral("customers-add"));
    m_add->setVariant(kit::DashButtonVariant::Primary);
    m_add->setIcon(QStringLiteral("plus"));
    m_add->setAction([this] { add(); });
    // Stays hidden until apply() has seen canCreate.
    m_add->hide();
    m_openOrder = selling::singleOrderSheet(this);

    std::vector<pages::ListColumn<PersonRow>> columns = identityColumns(t);
    for (auto &column : figureColumns(t))
        columns.push_back(std::move(column));
    // A copy is kept for exportAll() before the originals move into the spec below.
    m_columns = std::make_shared<std::vector<pages::ListColumn<PersonRow>>>(columns);

    List::Spec spec;
    spec.name = QStringLiteral("customers");
    spec.fields = customersFields(t);
    spec.memoryKey = QStringLiteral("sell.customers");
    spec.columns = std::move(columns);
    spec.provider = &customersListProvider;
    // The list's own filters ask for the pages loaded so far; others (a warm-up) for the first.
    spec.key
        = [this](const pages::ListFilters &filters, int page) -> std::optional<CustomersListKey> {
        // Without a key there is no query, so nothing is requested until access is loaded and
        // allows viewing.
        if (!m_access.isLoaded || !m_access.canView)
            return std::nullopt;
        // m_list is still null while the List is being constructed, hence the check before its
        // filters are compared. For example, with m_pages at 3 the list's own filters get a key
        // for three pages, while other filters get the page count passed in.
        const bool own = m_list && filters == m_list->filters();
        return keyFor(filters, own ? m_pages : page);
    };
    spec.rows = [this](const QList<api::Customer> &answer) {
        std::vector<PersonRow> rows;
        rows.reserve(std::size_t(answer.size()));
        // Rows take m_mode at the moment they are built, which is why apply() settles the mode
        // before it calls m_list->apply().
        for (const api::Customer &customer : answer)
            rows.push_back(PersonRow{customer, m_mode});
        return rows;
    };
    // Each further load is a new key with a higher limit; keeping the old rows also gives apply()
    // the count it needs to tell loading more from a first load.
    spec.keepShownWhileLoading = true;
    spec.rowKey = [](const PersonRow &row) { return QVariant(row.customer.id); };
    spec.rowLabel = [](const PersonRow &row) { return row.customer.name; };
    spec.onRowIntent = [this](const PersonRow &row) { warmSheet(row); };
    spec.onRowTap = [this](const PersonRow &row) { open(row.customer.id); };
    spec.emptyTitle = t(QStringLiteral("customers.empty"));
    spec.emptyBody = t(QStringLiteral("customers.emptyHint"));
    spec.emptyIcon = QStringLiteral("users");
    // The page size is the row ceiling because the list grows through the key's limit, in
    // loadMore().
    spec.pageSize = kCustomersMaxRows;
    spec.hideColumnMenu = true;
    m_list = std::make_unique<List>(container, m_watcher, m_navigator, std::move(spec),
                                    [this] { apply(); });
    // The page heading, the actions and the filters over the list, scrolling inside the frame
    // like the other list pages.
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("customers.title"));
    header.subtitle = t(QStringLiteral("customers.subtitle"));
    header.actions = {m_export->button(), m_add};
    header.filters = m_list->filterBar();
    auto *scaffold
        = new kit::DashPageScaffold(std::move(header), m_list->table(), kit::DashPageWidth::Full);
    scaffold->setObjectName(QStringLiteral("customers-content"));
    m_content = scaffold;
    outer->addWidget(m_content);

    m_list->start();
    apply();
}

// Platform operators inspect a member's wallet pass from the row; for everyone else the column
// would stand empty and push the last column out of a 1280 window.
void CustomersPage::showWalletColumn(bool shown)
{
    // apply() calls this on every run, so the cells are replaced only when the right really
    // changes.
    if (shown == m_walletColumn)
        return;
    m_walletColumn = shown;
    if (!shown) {
        m_list->table()->setActionsCell({}, {});
        return;
    }
    m_list->table()->setActionsCell(
        [](QWidget *parent) {
            auto *cell = new QWidget(parent);
            auto *layout = new QHBoxLayout(cell);
            layout->setContentsMargins(0, 0, 0, 0);
            return cell;
        },
        [this](QWidget *cell, int index, const kit::DashCellContext &) {
            // Cleared before any early return: a cell filled again for a non-member would
            // otherwise keep the previous row's button.
            kit::dashClearCell(cell);
            const PersonRow *row = m_list->row(index);
            if (!row || !m_access.isPlatformOperator || !row->customer.isMember.value_or(false))
                return;
            const state::Translator t = m_container.read(state::tProvider);
            auto *button = new kit::DashIconButton(QStringLiteral("wallet"),
                                                   t(QStringLiteral("loyalty.googleObject")), cell);
            button->setObjectName(QStringLiteral("customer-wallet-") + row->customer.id);
            button->setVariant(kit::DashButtonVariant::Ghost);
            button->setIconSizePx(16);
            // Copied out because the row pointer belongs to the list and may not last until the
            // click.
            const QString id = row->customer.id;
            const QString name = row->customer.name;
            button->setAction(
                [this, id, name] { showGoogleObjectDialog(this, m_container, id, name); });
            cell->layout()->addWidget(button);
        },
        60);
}

// The id is a copy: a row tap hands the row's own text, and apply() below replaces the rows.
void CustomersPage::open(QString id)
{
    if (m_openId)
        return;
    // Set before apply() so that the row is marked active, and so that a second call returns at
    // the check above while this sheet is open.
    m_openId = id;
    apply();
    QPointer<CustomersPage> self(this);
    CustomerSheetOptions options;
    options.openOrder = m_openOrder;
    // When the sheet moves on to another customer, the active mark follows the surviving id; the
    // sheet itself stays open.
    options.onSwitch = [self](const QString &survivor) {
        if (!self)
            return;
        self->m_openId = survivor;
        self->apply();
    };
    auto *route = showCustomerSheet(this, m_container, id, std::move(options));
    m_sheetRoute = route;
    // Clearing m_openId is what allows the next open(). The QPointer alone is not enough here: it
    // is still set while the destructor body runs, so m_closing covers that time.
    route->onFinished([self](const std::optional<QVariant> &) {
        if (!self || self->m_closing)
            return;
        self->m_openId.reset();
        self->apply();
    });
}

void CustomersPage::add()
{
    QPointer<CustomersPage> self(this);
    // The saved customer's sheet opens straight away, unless another one is already open, in which
    // case open() does nothing.
    showCustomerDialog(this, m_container, std::nullopt, [self](const api::CustomerDetail &saved) {
        if (self)
            self->open(saved.customer.id);
    });
}

CustomersPage::~CustomersPage()
{
    // An open sheet ends with the page; it goes first, while the page is whole, and tells the
    // page nothing (its end had rebuilt a page half taken down).
    m_closing = true;
    // The QPointer is null if the route has already gone, and deleting null does nothing.
    delete m_sheetRoute.data();
}

kit::DashDataTable *CustomersPage::table() const
{
    return m_list->table();
}

pages::ListFilterBar *CustomersPage::filters() const
{
    return m_list->filterBar();
}

const PersonRow *CustomersPage::shownRow(int row) const
{
    return m_list->row(row);
}

CustomersListKey CustomersPage::key() const
{
    return keyFor(m_list->filters(), m_pages);
}

// The one place where filters become a query, so the list, the export and the warm-up agree on the
// key. Trimming here also covers text that did not come through setSearch().
CustomersListKey CustomersPage::keyFor(const pages::ListFilters &filters, int pages) const
{
    return customersListKey(filters.text(kSearch).trimmed(), filters.on(kMembers),
                            filters.value(kSource), pages);
}

void CustomersPage::setSearch(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Blank text clears the filter instead of storing an empty value: "  ann " is stored as "ann",
    // and three spaces as nothing.
    m_list->set(kSearch, trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed));
}

void CustomersPage::setSource(const std::optional<QString> &source)
{
    m_list->set(kSource, source);
}

void CustomersPage::setOnlyMembers(bool on)
{
    // Off is stored as no value at all, so the switch counts as unset in the filters.
    m_list->set(kMembers, on ? std::optional<QString>(pages::kListToggleOn) : std::nullopt);
}

void CustomersPage::loadMore()
{
    // Capped at the whole pages that fit in the row ceiling. If four fit, a call at 4 leaves
    // m_pages at 4 and the key unchanged.
    m_pages = std::min(m_pages + 1, kCustomersMaxRows / kCustomersPageRows);
    apply();
}

void CustomersPage::warmSheet(const PersonRow &row)
{
    state::DashPrefetcher prefetcher(m_container);
    prefetcher.warm(customerDetailProvider(row.customer.id));
    // The member is warmed only for a row marked as one, and only if the user may see members; an
    // unknown membership counts as no.
    if (row.customer.isMember.value_or(false) && m_access.canSeeMembers)
        prefetcher.warm(loyaltyMemberProvider(LoyaltyMemberKey{std::nullopt, row.customer.id}));
}

// Runs again whenever something watched here changes, so it must give the same result when
// repeated. The steps depend on each other: access first, then the loyalty mode, then the page
// count, then m_list->apply(), and last whatever reads the list's rows.
void CustomersPage::apply()
{
    // The format and organisation values are watched only for their changes; their results are not
    // used here.
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    (void)m_watcher.watch(state::orgIdProvider);
    m_access = m_watcher.watch(peopleAccessProvider);

    // Access that is still loading is not a refusal: the page then shows its heading with the
    // filters and table hidden. Only a loaded refusal swaps in the panel, and it returns before
    // the list is applied.
    if (m_access.isLoaded && !m_access.canView) {
        if (!m_restricted) {
            m_restricted = shell::createRestricted(t(QStringLiteral("nav.customers")),
                                                   t(QStringLiteral("customers.noAccess")), t);
            m_restricted->setObjectName(QStringLiteral("customers-restricted"));
            layout()->addWidget(m_restricted);
        }
        m_content->hide();
        m_restricted->show();
        return;
    }
    if (m_restricted)
        m_restricted->hide();
    m_content->show();
    m_list->filterBar()->setVisible(m_access.isLoaded);
    m_list->table()->setVisible(m_access.isLoaded);
    showWalletColumn(m_access.isPlatformOperator);

    // The balance shows only while the programme runs; a failed settings read hides it.
    m_mode.reset();
    m_balanceOn = false;
    if (m_access.canReadLoyalty) {
        const auto settings = m_watcher.watch(selling::loyaltySettingsProvider(std::nullopt));
        if (const auto *value = settings.value()) {
            // The mode is kept even when the programme is disabled; balanceShown() needs both it
            // and m_balanceOn.
            m_mode = selling::loyaltyModeOf(*value);
            m_balanceOn = value->enabled;
        }
    }

    // A new search, source or switch starts again from the first fifty rows.
    const QString signature
        = pages::filtersSignature(customersFields(t), m_list->filters()).join(QLatin1Char('|'));
    // Must come before m_list->apply(), which asks for m_pages through the key. At three pages,
    // picking a source changes the signature and the next key asks for one page; without this it
    // would ask for three.
    if (m_filtersSignature && *m_filtersSignature != signature)
        m_pages = 1;
    m_filtersSignature = signature;

    const bool filtered = !m_list->filters().text(kSearch).isEmpty()
                          || m_list->filters().on(kMembers) || m_list->filters().on(kSource);
    // An unset optional differs from both true and false, so the first run always sets an empty
    // state; later runs build one only when the answer flips.
    if (m_filteredEmpty != filtered) {
        m_filteredEmpty = filtered;
        auto *empty
            = new kit::DashEmptyState(t(filtered ? QStringLiteral("customers.emptySearch")
                                                 : QStringLiteral("customers.empty")),
                                      t(filtered ? QStringLiteral("customers.emptySearchHint")
                                                 : QStringLiteral("customers.emptyHint")),
                                      QStringLiteral("users"));
        empty->setObjectName(QStringLiteral("customers-empty"));
        m_list->table()->setEmpty(empty);
    }

    m_list->apply();

    bool loading = false;
    const CustomersListKey current = key();
    // Watches the same key the list asks for, and only with access, so that the button starts no
    // query of its own.
    if (m_access.isLoaded && m_access.canView)
        loading = m_watcher.watch(customersListProvider(current)).isLoading();
    // While the next fifty load, the last answer's rows stay on screen and so does the button,
    // loading: hidden, it sent the focus to Export and the page to its top.
    const int listed = int(m_list->rows().size());
    // With pages of fifty and a limit of 100, 50 rows listed during the load keep the button. Once
    // loaded, 100 rows mean there may be more, and 73 mean the end. A first load lists no rows and
    // shows no button.
    const bool nextLoading = loading && listed > 0 && listed >= current.limit - kCustomersPageRows;
    const bool hasMore
        = nextLoading || (listed >= current.limit && current.limit < kCustomersMaxRows);
    kit::DashLoadMore more;
    more.hasMore = hasMore;
    more.loading = loading;
    more.onLoadMore = [this] { loadMore(); };
    more.onIntent = [this] {
        // The same step and cap as loadMore(), so the warmed key is the one a click will ask for.
        const int next = std::min(m_pages + 1, kCustomersMaxRows / kCustomersPageRows);
        state::DashPrefetcher(m_container)
            .warm(customersListProvider(keyFor(m_list->filters(), next)));
    };
    m_list->table()->setLoadMore(hasMore ? std::optional<kit::DashLoadMore>(more) : std::nullopt);
    m_add->setVisible(m_access.canCreate);
    // An empty QVariant takes the mark off when no sheet is open.
    m_list->table()->setActiveKey(m_openId ? QVariant(*m_openId) : QVariant());
    m_export->setAvailable(!m_list->rows().empty());
}

kit::DashExportButton *CustomersPage::exportButton() const
{
    return m_export->button();
}

QCoro::Task<> CustomersPage::exportAll()
{
    const bool withBalance = balanceShown();
    std::vector<pages::ListColumn<PersonRow>> exported;
    // Both balance columns are left out unless the balance is shown, and the rows then get no mode
    // either.
    for (const auto &column : *m_columns) {
        const bool balanceColumn = column.key == QStringLiteral("balance")
                                   || column.key == QStringLiteral("balanceUnit");
        if (!balanceColumn || withBalance)
            exported.push_back(column);
    }
    // The key is taken now, by value, so filters changed during the export do not affect it.
    return exportCustomers(QPointer<QWidget>(this), &m_container, key(),
                           pages::listExportColumns(exported), withBalance ? m_mode : std::nullopt);
}

} // namespace velto::customers
