/*
 * Shows the loyalty programme's people in a searchable table that grows on demand, opens a sheet
 * for a tapped row and exports the list to a workbook. The user's rights pick one of two sources,
 * customer records or member records, and both are turned into MemberRow so that the table and the
 * workbook share one set of columns. User actions and watched providers lead back to
 * MembersPane::apply(), which works out the programme's mode, the page count, the load-more row
 * and the empty state again. The mode must be settled before the list applies, because customer
 * rows are built with it. The export runs as a coroutine on copies of the filters and checks that
 * the pane still exists after waiting.
 */
#include "customers/members_pane.h"

#include "customers/sheet.h"
#include "selling/data/labels.h"
#include "selling/people.h"
#include "selling/phone_rule.h"

#include "api/client/facade.h"
#include "kit/toast.h"
#include "pages/list_export.h"
#include "pages/page_route.h"
#include "state/errors/request_error.h"
#include "state/exports/gather.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/overlays.h"
#include "kit/table.h"
#include "kit/table_pieces.h"
#include "platform/future.h"
#include "shell/access_panels.h"
#include "shell/customer_sheet_opener.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/providers/export_cover.h"

#include <QLabel>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>

namespace velto::customers {

namespace {

// The field keys tie membersFields() to the code that reads and sets the filters; both sides must
// use these constants or a filter is silently not found.
const QString kMembersSearch = QStringLiteral("q");

const QString kMembersSource = QStringLiteral("source");

// Lists the filters of the bar: the search for either source, and the origin filter for customer
// records alone.
std::vector<pages::ListField> membersFields(const state::Translator &t, MembersSource source)
{
    pages::ListField search;
    search.key = kMembersSearch;
    search.kind = pages::ListFieldKind::Search;
    search.label = t(QStringLiteral("customers.searchPlaceholder"));
    search.width = 240;
    search.objectName = QStringLiteral("loyalty-members-search");
    if (source != MembersSource::Customers)
        return {search};
    // Only customer records say where they came from.
    pages::ListField from;
    from.key = kMembersSource;
    from.label = t(QStringLiteral("customers.source.label"));
    from.allLabel = t(QStringLiteral("customers.source.all"));
    // The choice keeps the raw source value and shows its translated text, so a remembered filter
    // does not depend on the language.
    for (const QString &value : customerSources())
        from.choices.push_back({value, customerSourceText(t, value)});
    from.width = 176;
    from.objectName = QStringLiteral("loyalty-members-source");
    return {search, from};
}

// Gives one of three answers: the missing text for a row that is not a member, the "reward ready"
// wording when something can be redeemed, or else the distance left. A row 30 short with an empty
// mode reads "30" followed by the points unit, since points stand in for an unknown mode.
QString memberProgressText(const state::Translator &t, const MemberRow &row)
{
    if (!row.member)
        return state::kMissingText;
    if (row.canRedeem)
        return t(QStringLiteral("loyalty.rewardReady"));
    const QString mode = row.mode.isEmpty() ? QStringLiteral("points") : row.mode;
    return QString::number(row.toNextReward) + QLatin1Char(' ')
           + selling::loyaltyUnitLabel(t, mode, row.toNextReward);
}

using MemberColumns = std::vector<pages::ListColumn<MemberRow>>;
using FormatOf = std::function<state::DashFormat()>;
using WordsOf = std::function<state::Translator()>;

// The balance and, for the workbook only, its unit; for customers shown while the mode is known.
void addBalanceColumns(MemberColumns &columns, const state::Translator &t, const FormatOf &format,
                       const WordsOf &tr, bool customers, const std::function<bool()> &modeKnown)
{
    pages::ListColumn<MemberRow> balance;
    balance.key = QStringLiteral("balance");
    balance.label = t(QStringLiteral("loyalty.balance"));
    // The cell asks for the format and the translator each time it is drawn, so it follows a
    // change of language without new columns. Without a mode there is no unit, and a bare figure
    // would be ambiguous, so the missing text is shown instead.
    balance.text = [format, tr](const MemberRow &row) {
        if (!row.balance || row.mode.isEmpty())
            return state::kMissingText;
        return kit::dashFigure(format().fmtNumber(double(*row.balance))) + QLatin1Char(' ')
               + selling::loyaltyUnitLabel(tr(), row.mode, *row.balance);
    };
    balance.numeric = true;
    balance.minWidth = 110;
    // Member records carry their own mode, so their balance needs no condition. Customer records
    // depend on the programme's settings, which may still be loading or be closed to the user.
    if (customers)
        balance.shownWhen = modeKnown;
    balance.exportType = state::ExcelColumnType::Integer;
    balance.exportWidth = 12;
    // The workbook takes the bare integer so that the cell can be summed; the unit stands in the
    // column after it. A missing balance becomes an empty value rather than a zero.
    balance.exportValue = [](const MemberRow &row) {
        return row.balance ? state::ExportValue(std::int64_t(*row.balance)) : state::ExportValue();
    };
    columns.push_back(balance);
    // The workbook's unit of the balance beside it.
    pages::ListColumn<MemberRow> unit;
    unit.key = QStringLiteral("balanceUnit");
    unit.label = t(QStringLiteral("loyalty.balanceUnit"));
    // Kept out of the table, where the balance cell already names its unit.
    unit.inTable = false;
    unit.text = [tr](const MemberRow &row) {
        return !row.balance || row.mode.isEmpty() ? QString()
                                                  : selling::loyaltyUnitLabel(tr(), row.mode);
    };
    unit.exportType = state::ExcelColumnType::Text;
    unit.exportWidth = 12;
    columns.push_back(unit);
}

// Where each customer came from, what they bought and when they last came.
void addCustomerColumns(MemberColumns &columns, const state::Translator &t, const FormatOf &format,
                        const WordsOf &tr)
{
    pages::ListColumn<MemberRow> from;
    from.key = QStringLiteral("source");
    from.label = t(QStringLiteral("customers.source.label"));
    from.minWidth = 120;
    from.phoneRole = kit::DashPhoneRole::Hidden;
    from.text = [tr](const MemberRow &row) {
        // The source is optional, and isCustomerSource() must be false for an empty one, because
        // the text is read through the optional right after the test.
        return isCustomerSource(row.source) ? customerSourceText(tr(), *row.source)
                                            : state::kMissingText;
    };
    // The source muted; a customer of no known source a quiet dash.
    from.pieces = [tr](const MemberRow &row) {
        using Piece = kit::DashCellPiece;
        kit::DashCellPieces cell;
        cell.pieces = {isCustomerSource(row.source)
                           ? Piece::line(customerSourceText(tr(), *row.source), Piece::Look::Muted)
                           : Piece::line(state::kMissingText, Piece::Look::Quiet)};
        return cell;
    };
    from.exportType = state::ExcelColumnType::Text;
    from.exportWidth = 16;
    // A workbook cell stays empty where the table shows a dash, so filtering on the column does
    // not turn up a placeholder as if it were a source.
    from.exportValue = [tr](const MemberRow &row) {
        return state::ExportValue(
            isCustomerSource(row.source) ? customerSourceText(tr(), *row.source) : QString());
    };
    columns.push_back(from);
    pages::ListColumn<MemberRow> orders;
    orders.key = QStringLiteral("orders");
    orders.label = t(QStringLiteral("customers.orders"));
    orders.numeric = true;
    orders.minWidth = 90;
    // Screen text goes through the user's number format, while the export value below passes the
    // plain integer and leaves the formatting to the workbook.
    orders.text = [format](const MemberRow &row) {
        return kit::dashFigure(format().fmtNumber(double(row.orders)));
    };
    orders.exportType = state::ExcelColumnType::Integer;
    orders.exportWidth = 10;
    orders.exportValue
        = [](const MemberRow &row) { return state::ExportValue(std::int64_t(row.orders)); };
    columns.push_back(orders);
    pages::ListColumn<MemberRow> spent;
    spent.key = QStringLiteral("spent");
    spent.label = t(QStringLiteral("customers.totalSpent"));
    spent.numeric = true;
    spent.minWidth = 130;
    spent.text
        = [format](const MemberRow &row) { return kit::dashFigure(format().fmtMoney(row.spent)); };
    spent.exportType = state::ExcelColumnType::Money;
    spent.exportWidth = 16;
    spent.exportValue = [](const MemberRow &row) { return state::ExportValue(row.spent.value()); };
    columns.push_back(spent);
    pages::ListColumn<MemberRow> last;
    last.key = QStringLiteral("lastVisit");
    last.label = t(QStringLiteral("customers.lastVisit"));
    last.numeric = true;
    last.minWidth = 120;
    last.text = [format](const MemberRow &row) {
        return row.lastVisit ? kit::dashFigure(format().fmtDate(state::Instant(*row.lastVisit)))
                             : state::kMissingText;
    };
    last.exportType = state::ExcelColumnType::Date;
    last.exportWidth = 16;
    // A customer without a visit exports an empty value. Putting the missing text here would mix
    // words into a column typed as dates.
    last.exportValue = [](const MemberRow &row) {
        return row.lastVisit ? state::ExportValue(state::Instant(*row.lastVisit))
                             : state::ExportValue();
    };
    columns.push_back(last);
}

// The way to the next reward and the day of joining, of the programme's member records.
void addMemberColumns(MemberColumns &columns, const state::Translator &t, const FormatOf &format,
                      const WordsOf &tr)
{
    pages::ListColumn<MemberRow> progress;
    progress.key = QStringLiteral("progress");
    progress.label = t(QStringLiteral("loyalty.progress"));
    progress.minWidth = 150;
    progress.text = [tr](const MemberRow &row) { return memberProgressText(tr(), row); };
    progress.exportType = state::ExcelColumnType::Text;
    progress.exportWidth = 20;
    // Asks for the member flag itself rather than reusing the cell text as it is, so that the
    // workbook gets an empty cell and not the missing text.
    progress.exportValue = [tr](const MemberRow &row) {
        return state::ExportValue(row.member ? memberProgressText(tr(), row) : QString());
    };
    columns.push_back(progress);
    pages::ListColumn<MemberRow> joined;
    joined.key = QStringLiteral("joined");
    joined.label = t(QStringLiteral("loyalty.joined"));
    joined.text = [format](const MemberRow &row) {
        return row.joined ? kit::dashFigure(format().fmtDate(state::Instant(*row.joined)))
                          : state::kMissingText;
    };
    joined.numeric = true;
    joined.minWidth = 120;
    joined.exportType = state::ExcelColumnType::Date;
    joined.exportWidth = 16;
    // Hands over the instant, not the formatted day, so the workbook can sort the column by time.
    joined.exportValue = [](const MemberRow &row) {
        return row.joined ? state::ExportValue(state::Instant(*row.joined)) : state::ExportValue();
    };
    columns.push_back(joined);
}

// The columns of the source; for customers the balance only while the programme's mode is known
// (`modeKnown`): the table asks it as it shows them, the workbook once, when it is written.
std::vector<pages::ListColumn<MemberRow>> membersColumns(platform::ProviderContainer &container,
                                                         MembersSource source,
                                                         std::function<bool()> modeKnown,
                                                         bool forWorkbook = false)
{
    // The headings use the translator read here and stay as built, while the cells go through the
    // two functions below and read the container again at each call. They hold the container by
    // reference, so it must outlive the columns.
    const state::Translator t = container.read(state::tProvider);
    const FormatOf format = [&container] { return container.read(state::formatProvider); };
    const WordsOf tr = [&container] { return container.read(state::tProvider); };
    // Looks up the phone rule at each call, so a number is shown by the rule in force at that
    // moment. An empty result means there is nothing to show, and the cells below test for that.
    const auto phoneText = [&container](const MemberRow &row) {
        return selling::formatPhoneDisplay(selling::phoneRuleOf(container), row.phone);
    };
    const bool customers = source == MembersSource::Customers;
    // False in one case only: a customers workbook while the mode is unknown. For a customers
    // table the columns are still added, because shownWhen can reveal the balance later, when the
    // settings arrive.
    const bool balanceShown = !customers || !forWorkbook || modeKnown();
    std::vector<pages::ListColumn<MemberRow>> columns;
    pages::ListColumn<MemberRow> name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("customers.name"));
    name.text = [](const MemberRow &row) { return row.name; };
    name.flex = 2;
    name.minWidth = 180;
    name.phoneRole = kit::DashPhoneRole::Title;
    name.exportType = state::ExcelColumnType::Text;
    name.exportWidth = 26;
    columns.push_back(name);
    pages::ListColumn<MemberRow> phone;
    phone.key = QStringLiteral("phone");
    phone.label = t(QStringLiteral("customers.phone"));
    phone.minWidth = 164;
    phone.exportType = state::ExcelColumnType::Text;
    phone.exportWidth = 20;
    // The plain text and the pieces below must agree on when a number is missing; both test the
    // formatted result, not the stored phone.
    phone.text = [phoneText](const MemberRow &row) {
        const QString shown = phoneText(row);
        return shown.isEmpty() ? state::kMissingText : kit::ltr(shown);
    };
    // The number in figures, left to right; none a quiet dash.
    phone.pieces = [phoneText](const MemberRow &row) {
        using Piece = kit::DashCellPiece;
        const QString shown = phoneText(row);
        kit::DashCellPieces cell;
        cell.pieces = {shown.isEmpty() ? Piece::line(state::kMissingText, Piece::Look::Quiet)
                                       : Piece::line(kit::ltr(shown), Piece::Look::Mono)};
        return cell;
    };
    // The workbook gets the formatted number without the left-to-right handling used on screen,
    // and an empty string in place of the dash.
    phone.exportValue
        = [phoneText](const MemberRow &row) { return state::ExportValue(phoneText(row)); };
    columns.push_back(phone);
    // The order in which the columns are pushed is their order on screen and in the workbook:
    // name, phone, balance with its unit, then those of the source.
    if (balanceShown)
        addBalanceColumns(columns, t, format, tr, customers, modeKnown);
    if (customers)
        addCustomerColumns(columns, t, format, tr);
    else
        addMemberColumns(columns, t, format, tr);
    return columns;
}

// The members of the pane's source, fetched again page by page through the export client.
QCoro::Task<> exportMemberRows(QPointer<QWidget> pane, platform::ProviderContainer *container,
                               MembersSource source, std::optional<QString> branchId, QString q,
                               std::optional<QString> from, std::optional<QString> mode)
{
    // The arguments are taken by value because the coroutine goes on after its caller has
    // returned, when references could dangle. The translator is read once here, so the title and
    // any error message keep the language in use when the export began.
    const state::Translator t = container->read(state::tProvider);
    try {
        std::shared_ptr<api::DashboardApi> api
            = state::apiWithHeaders(container->read(state::transportProvider));
        QList<MemberRow> rows;
        if (source == MembersSource::Customers) {
            // The key carries the search and the source; its page is just a starting value, since
            // each read below passes its own limit and offset.
            const CustomersListKey key = customersListKey(q, true, from, 1);
            // The page reader has a name and lives in this coroutine's frame. A coroutine lambda
            // reads its captures through the lambda object, which therefore has to stay alive
            // while a page is awaited.
            const auto readPage =
                [api, key](int offset, int limit) -> QCoro::Task<state::ExportPage<api::Customer>> {
                QList<api::Customer> items
                    = co_await listCustomersPage(api->customers(), key, limit, offset);
                // This answer is passed on without a total, unlike the members' pages below, which
                // bring one.
                co_return state::ExportPage<api::Customer>{std::move(items), std::nullopt};
            };
            const QList<api::Customer> customers
                = co_await state::fetchAllPages<api::Customer>(readPage);
            for (const api::Customer &customer : customers)
                rows.append(MemberRow::ofCustomer(customer, mode));
        } else {
            const auto readPage
                = [api, branchId, q](int offset,
                                     int limit) -> QCoro::Task<state::ExportPage<api::MemberView>> {
                // An empty search is sent as no search at all, not as an empty string.
                api::MembersPage page = co_await api->loyalty().listLoyaltyMembers(
                    branchId, limit, q.isEmpty() ? std::nullopt : std::optional<QString>(q),
                    offset);
                // Moving the members out of the page leaves its total untouched, since they are
                // separate fields.
                co_return state::ExportPage<api::MemberView>{std::move(page.members), page.total};
            };
            const QList<api::MemberView> members
                = co_await state::fetchAllPages<api::MemberView>(readPage);
            for (const api::MemberView &member : members)
                rows.append(MemberRow::ofMember(member));
        }
        // The pane may have been closed during the fetch. Stopping here also avoids reading the
        // container again for a pane that is gone.
        if (!pane)
            co_return;
        const QString title = t(QStringLiteral("loyalty.members"));
        state::ExcelSheetData<MemberRow> sheet{title, title};
        if (!q.isEmpty())
            sheet.subtitle = q;
        // The balance and its unit only when the programme's mode is known.
        const bool modeKnown = source != MembersSource::Customers || mode.has_value();
        // The condition is a fixed answer here, not a look at the pane's live mode: the rows were
        // built with the mode passed in, and the columns have to match them even if the settings
        // have changed since.
        sheet.columns = pages::listExportColumns(membersColumns(
            *container, source, [modeKnown] { return modeKnown; }, true));
        sheet.rows = std::move(rows);
        state::ExcelConfig config;
        config.filePrefix = QStringLiteral("Velto-Loyalty-Members");
        config.cover = state::organisationCover(*container);
        config.sheets = {state::ExcelSheet(std::move(sheet))};
        co_await pages::exportWorkbook(pane, container, std::move(config));
    } catch (...) {
        // A failure in fetching or writing ends up as a message on the pane, and the exception
        // goes no further. With the pane gone there is nowhere to show it, so it is dropped.
        if (pane)
            kit::DashToast::error(pane, state::requestErrorText(std::current_exception(), t));
    }
}

} // namespace

// Without a mode the row's mode stays empty, and the balance cell then shows the missing text. The
// programme's progress fields are not filled in, as a customer record does not bring them.
MemberRow MemberRow::ofCustomer(const api::Customer &customer, const std::optional<QString> &mode)
{
    MemberRow row;
    row.id = customer.id;
    row.name = customer.name;
    row.phone = customer.phone.value_or(QString());
    // The balance is worked out by PersonRow from the customer and the mode, so rows must be built
    // again when the mode becomes known.
    row.balance = PersonRow{customer, mode}.balance();
    row.mode = mode.value_or(QString());
    row.joined = customer.createdAt;
    row.customer = true;
    row.source = customer.source;
    row.orders = customer.ordersCount;
    row.spent = customer.totalSpent;
    row.lastVisit = customer.lastOrderAt;
    return row;
}

// Mode and balance come from the record itself, so unlike ofCustomer() this needs nothing from the
// programme's settings. Source, orders, spending and last visit are not filled in, and the columns
// for this source do not ask for them.
MemberRow MemberRow::ofMember(const api::MemberView &member)
{
    MemberRow row;
    row.id = member.id;
    row.name = member.name;
    row.phone = member.phone;
    row.balance = member.balance;
    row.mode = member.mode;
    row.joined = member.enrolledAt;
    row.member = true;
    row.canRedeem = member.canRedeem;
    row.toNextReward = member.pointsToNextReward;
    return row;
}

// The right to list members is tested first and decides alone whether there is a list: a user who
// may view customers but not list members gets None. The right to view customers then picks the
// richer records.
MembersSource membersSourceOf(const selling::LoyaltyAccess &access)
{
    if (!access.canListMembers)
        return MembersSource::None;
    return access.canViewCustomers ? MembersSource::Customers : MembersSource::Members;
}

// Starts the requests the pane is going to need before it is built. It uses the same source choice
// as the pane, so a user without the right to list members causes no request.
void warmMembers(platform::ProviderContainer &container, const std::optional<QString> &branchId)
{
    const selling::LoyaltyAccess access = container.read(selling::loyaltyAccessProvider);
    state::DashPrefetcher prefetcher(container);
    switch (membersSourceOf(access)) {
    case MembersSource::Customers:
        // The key is built by the same function as the pane's own, with no search, no source and
        // the first page, so that an unfiltered pane can use the warmed answer.
        prefetcher.warm(customersListProvider(customersListKey(QString(), true, std::nullopt, 1)));
        // The settings are asked for under the same right that apply() tests before it reads the
        // mode.
        if (access.canReadProgram)
            prefetcher.warm(selling::loyaltySettingsProvider(branchId));
        break;
    case MembersSource::Members: {
        LoyaltyMembersKey key;
        key.branchId = branchId;
        prefetcher.warm(loyaltyMembersProvider(key));
        break;
    }
    case MembersSource::None:
        break;
    }
}

// Settles the source once from the rights at hand and builds the matching list, or a restricted
// notice in its place. The watcher calls apply() when something it watches changes. Callbacks
// given to the list capture this, so the list must not outlive the pane.
MembersPane::MembersPane(platform::ProviderContainer &container, std::optional<QString> branchId,
                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_branchId(std::move(branchId))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("loyalty-members"));
    const state::Translator t = container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_source = membersSourceOf(container.read(selling::loyaltyAccessProvider));
    // A generic lambda, because the customer and member lists have separate Spec types that share
    // these fields. Whatever differs, the provider, key and rows, is set in the branches below.
    const auto configure = [&](auto &spec) {
        spec.name = QStringLiteral("loyalty-members");
        spec.fields = membersFields(t, m_source);
        spec.memoryKey = QStringLiteral("setup.loyalty.members");
        // Reads m_mode at the time of asking, so the balance column can appear once apply() has
        // found the mode.
        spec.columns = membersColumns(container, m_source, [this] { return m_mode.has_value(); });
        spec.keepShownWhileLoading = true;
        spec.rowKey = [](const MemberRow &row) { return QVariant(row.id); };
        spec.rowLabel = [](const MemberRow &row) { return row.name; };
        spec.onRowTap = [this](const MemberRow &row) { open(row); };
        spec.emptyTitle = t(QStringLiteral("loyalty.noMembers"));
        spec.emptyBody = t(QStringLiteral("loyalty.noMembersHint"));
        spec.emptyIcon = QStringLiteral("users");
        // Sized to the most rows a customers list may hold, because the list grows through m_pages
        // and a larger limit in the key, not by turning table pages.
        spec.pageSize = kCustomersMaxRows;
        spec.hideColumnMenu = true;
    };
    auto navigator = pages::routeNavigator(container);
    // Made before the branches since both lists place its button between their filter bar and
    // their table. With no source it is hidden, as it is added to no column there.
    m_export = new pages::ListExport(
        this, {QStringLiteral("loyalty-members-export"), [this] { return exportMembers(); }, {}});
    m_export->button()->setVisible(m_source != MembersSource::None);
    if (m_source == MembersSource::Customers) {
        CustomerList::Spec spec;
        configure(spec);
        spec.provider = &customersListProvider;
        // Takes the larger of the list's own page and m_pages. The key must come out equal to the
        // one apply() builds, or the pane would watch a different request from the one the table
        // shows.
        spec.key = [this](const pages::ListFilters &filters, int page) {
            return std::optional<CustomersListKey>(
                customersKey(filters.text(kMembersSearch).trimmed(), sourceOf(filters),
                             std::max(page, m_pages)));
        };
        // Uses the mode held when the rows are mapped, which is why apply() sets m_mode before it
        // applies the list.
        spec.rows = [this](const QList<api::Customer> &answer) {
            std::vector<MemberRow> rows;
            for (const api::Customer &customer : answer)
                rows.push_back(MemberRow::ofCustomer(customer, m_mode));
            return rows;
        };
        m_customers = std::make_unique<CustomerList>(container, m_watcher, navigator,
                                                     std::move(spec), [this] { apply(); });
        column->addWidget(m_customers->filterBar());
        column->addWidget(m_export->button(), 0, Qt::AlignTrailing);
        column->addWidget(m_customers->table(), 1);
        // Started last, when m_customers is stored and the widgets are in place: apply() returns
        // early while neither list pointer is set.
        m_customers->start();
    } else if (m_source == MembersSource::Members) {
        MemberList::Spec spec;
        configure(spec);
        spec.provider = &loyaltyMembersProvider;
        spec.key = [this](const pages::ListFilters &filters, int page) {
            return std::optional<LoyaltyMembersKey>(
                membersKey(filters.text(kMembersSearch).trimmed(), std::max(page, m_pages)));
        };
        // Needs nothing from the pane, since each member record brings its own mode.
        spec.rows = [](const api::MembersPage &answer) {
            std::vector<MemberRow> rows;
            for (const api::MemberView &member : answer.members)
                rows.push_back(MemberRow::ofMember(member));
            return rows;
        };
        m_members = std::make_unique<MemberList>(container, m_watcher, navigator, std::move(spec),
                                                 [this] { apply(); });
        column->addWidget(m_members->filterBar());
        column->addWidget(m_export->button(), 0, Qt::AlignTrailing);
        column->addWidget(m_members->table(), 1);
        // Made for this source alone, because only its answer carries a total. apply() takes a
        // null m_count to mean that there is no count to show.
        m_count = kit::styledLabel({}, design::DashType::small(),
                                   design::VeltoTheme::of(this).colors().textMuted, this);
        m_count->setObjectName(QStringLiteral("loyalty-members-count"));
        m_count->setTextFormat(Qt::PlainText);
        m_count->hide();
        column->addWidget(m_count);
        m_members->start();
    } else {
        // No list is made here, so table() and shownRow() return null and search() is empty for
        // the life of the pane.
        m_restricted = shell::createRestricted(t(QStringLiteral("loyalty.members")),
                                               t(QStringLiteral("loyalty.membersRestricted")), t,
                                               nullptr, shell::RestrictedAt::Pane);
        m_restricted->setObjectName(QStringLiteral("loyalty-members-restricted"));
        column->addWidget(m_restricted);
    }
    apply();
}

MembersPane::~MembersPane()
{
    // An open sheet ends with the pane, first, while the pane is whole; it tells it nothing.
    m_closing = true;
    // Done in the body, while the members that the sheet's callback could reach still exist. With
    // no sheet open the pointer is null, and deleting null does nothing.
    delete m_sheetRoute.data();
}

// Null when the pane shows the restricted notice, so callers have to test it.
kit::DashDataTable *MembersPane::table() const
{
    if (m_customers)
        return m_customers->table();
    return m_members ? m_members->table() : nullptr;
}

// The row belongs to the list and may be replaced by the next apply(). Copy what is needed before
// doing anything that can refresh the pane.
const MemberRow *MembersPane::shownRow(int row) const
{
    if (m_customers)
        return m_customers->row(row);
    return m_members ? m_members->row(row) : nullptr;
}

// Trimmed in the same way as in the key functions, so that a trailing space neither changes the
// request nor counts as a new search in apply().
QString MembersPane::search() const
{
    if (m_customers)
        return m_customers->filters().text(kMembersSearch).trimmed();
    return m_members ? m_members->filters().text(kMembersSearch).trimmed() : QString();
}

// The one place that turns the pane's filters into a customers key, shared by the list's spec and
// apply() so that both name the same request.
CustomersListKey MembersPane::customersKey(const QString &q, const std::optional<QString> &source,
                                           int pages) const
{
    return customersListKey(q, true, source, pages);
}

// A filter value that is not a known source counts as no filter, which covers an empty field as
// well as a remembered value that is no longer offered.
std::optional<QString> MembersPane::sourceOf(const pages::ListFilters &filters)
{
    const QString value = filters.text(kMembersSource);
    return isCustomerSource(value) ? std::optional<QString>(value) : std::nullopt;
}

// Goes back to one page before setting the filter, so the new source is not asked for with the
// size the last one had grown to. Without a customers list it does nothing.
void MembersPane::setSourceFilter(const std::optional<QString> &source)
{
    if (m_customers) {
        m_pages = 1;
        m_customers->set(kMembersSource, isCustomerSource(source) ? source : std::nullopt);
    }
}

// Asks for the whole list from its start with a growing limit, not for a slice. If a page held 50
// rows, 3 pages would ask for 150. The product is widened first so that it cannot overflow an int,
// then held between 1 and kMembersMaxRows.
LoyaltyMembersKey MembersPane::membersKey(const QString &q, int pages) const
{
    LoyaltyMembersKey key;
    key.branchId = m_branchId;
    key.limit = std::clamp<qint64>(qint64(pages) * kCustomersPageRows, 1, kMembersMaxRows);
    key.q = q;
    return key;
}

// Blank text removes the filter instead of storing an empty one. The page count needs no reset
// here, since apply() notices that the search has changed.
void MembersPane::setSearch(const QString &text)
{
    const QString trimmed = text.trimmed();
    const std::optional<QString> value
        = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    if (m_customers)
        m_customers->set(kMembersSearch, value);
    else if (m_members)
        m_members->set(kMembersSearch, value);
}

// Raises the page count by one up to the source's maximum. With a maximum of 500 rows and 50 a
// page it would stop at 10, and further calls would ask for the same rows again.
void MembersPane::loadMore()
{
    const int most = (m_customers ? kCustomersMaxRows : kMembersMaxRows) / kCustomersPageRows;
    m_pages = std::min(m_pages + 1, most);
    apply();
}

// Passes the filters and the mode as they stand now, so typing in the search during an export does
// not change what is written.
QCoro::Task<> MembersPane::exportMembers()
{
    return exportMemberRows(QPointer<QWidget>(this), &m_container, m_source, m_branchId, search(),
                            m_customers ? sourceOf(m_customers->filters()) : std::nullopt, m_mode);
}

kit::DashExportButton *MembersPane::exportButton() const
{
    return m_export->button();
}

// Opens one sheet at a time: while m_openId is set, a further tap is ignored.
void MembersPane::open(const MemberRow &row)
{
    if (m_openId)
        return;
    // A copy: the row is the list's, and the rows are replaced while the sheet opens.
    const QString id = row.id;
    m_openId = id;
    QPointer<MembersPane> self(this);
    // Both tests are needed. The guarded pointer is still set while the pane's destructor body
    // runs, and there m_closing stops the call; once the pane is gone the pointer is null.
    const auto closed = [self] {
        if (!self || self->m_closing)
            return;
        self->m_openId.reset();
        self->apply();
    };
    CustomerSheetOptions options;
    options.openOrder = selling::singleOrderSheet(this);
    options.branchId = m_branchId;
    if (auto *route = showCustomerSheet(this, m_container, id, std::move(options))) {
        // Kept so that the destructor can end an open sheet together with the pane.
        m_sheetRoute = route;
        route->onFinished([closed](const std::optional<QVariant> &) { closed(); });
    }
    // Runs again at once so that the row of the open sheet is marked as active.
    apply();
}

// Brings the pane in line with the current state and may run at any time. The order matters: the
// mode and the page count come first because the list reads both while applying, and the row
// counts are taken after that. The language and the format are watched for their changes alone,
// and watching comes before the early return.
void MembersPane::apply()
{
    (void)m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    const selling::LoyaltyAccess access = m_watcher.watch(selling::loyaltyAccessProvider);
    if (!m_customers && !m_members)
        return;
    // The balance's unit is the programme's; without the right to read it, no balance.
    m_mode.reset();
    // While the settings are loading there is no value, so the mode stays empty and the balance
    // column hidden until a later run finds it.
    if (m_customers && access.canReadProgram) {
        const auto settings = m_watcher.watch(selling::loyaltySettingsProvider(m_branchId));
        if (const auto *value = settings.value())
            m_mode = selling::loyaltyModeOf(*value);
    }
    const QString q = search();
    // A new search starts from one page again, so someone three pages in does not carry that limit
    // over to the new text. On the first run there is no last search, and the page count is left
    // alone.
    if (m_lastSearch && *m_lastSearch != q)
        m_pages = 1;
    m_lastSearch = q;
    kit::DashDataTable *shown = table();
    qint64 limit = 0;
    bool loading = false;
    // Stays at -1 for customers, and for members until an answer is there; the tests below read a
    // negative total as unknown.
    qint64 total = -1;
    int listed = 0;
    int most = 0;
    if (m_customers) {
        m_customers->apply();
        const CustomersListKey key = customersKey(q, sourceOf(m_customers->filters()), m_pages);
        limit = key.limit;
        // Watches the same request as the list to learn whether it is loading; the rows themselves
        // come from the list.
        loading = m_watcher.watch(customersListProvider(key)).isLoading();
        listed = int(m_customers->rows().size());
        most = kCustomersMaxRows;
    } else {
        m_members->apply();
        const LoyaltyMembersKey key = membersKey(q, m_pages);
        limit = key.limit;
        const auto answer = m_watcher.watch(loyaltyMembersProvider(key));
        loading = answer.isLoading();
        if (const auto *value = answer.value())
            total = value->total;
        listed = int(m_members->rows().size());
        most = kMembersMaxRows;
    }
    // A full answer suggests there is more. With 50 rows listed, a limit of 50 and a total of 120
    // it is true; with 30 listed the end has been reached. It is also false at the maximum, where
    // a larger request is not possible.
    const bool more = listed >= limit && limit < most && (total < 0 || listed < total);
    kit::DashLoadMore next;
    // After a larger limit is asked for, the old rows stay while it loads: 50 listed against a
    // limit of 100 would make the first test false. The second keeps the load-more row in place,
    // so it does not vanish and return.
    next.hasMore = more || (loading && listed > 0);
    next.loading = loading;
    next.onLoadMore = [this] { loadMore(); };
    shown->setLoadMore(next.hasMore ? std::optional<kit::DashLoadMore>(next) : std::nullopt);
    const state::Translator t = m_container.read(state::tProvider);
    // The programme's list says how many members there are while it shows fewer.
    if (m_count) {
        state::TranslateOptions counted;
        counted.args["shown"]
            = m_container.read(state::formatProvider).fmtNumber(double(listed)).toStdString();
        counted.args["total"]
            = m_container.read(state::formatProvider).fmtNumber(double(total)).toStdString();
        m_count->setText(t(QStringLiteral("loyalty.showingOf"), counted));
        // Shown for 50 of 120 and hidden at 120 of 120. An unknown total hides it too, so the -1
        // put into the text above is not seen.
        m_count->setVisible(total >= 0 && listed < total);
    }
    // Nothing found for a search or a source is not an empty programme.
    const bool narrowed = !q.isEmpty() || (m_customers && sourceOf(m_customers->filters()));
    const QString empty = narrowed ? QStringLiteral("match") : QStringLiteral("none");
    // apply() runs often, so a new empty state is built only when its kind changes, not on each
    // run.
    if (empty != m_emptyShown) {
        m_emptyShown = empty;
        auto *state
            = new kit::DashEmptyState(t(narrowed ? QStringLiteral("loyalty.noMembersMatch")
                                                 : QStringLiteral("loyalty.noMembers")),
                                      t(narrowed ? QStringLiteral("customers.emptySearchHint")
                                                 : QStringLiteral("loyalty.noMembersHint")),
                                      QStringLiteral("users"));
        state->setObjectName(QStringLiteral("loyalty-members-empty"));
        shown->setEmpty(state);
    }
    // An invalid value stands for no open sheet and clears the mark from the row.
    shown->setActiveKey(m_openId ? QVariant(*m_openId) : QVariant());
    // Listed rows from a source: what the export writes.
    m_export->setAvailable(listed > 0 && m_source != MembersSource::None && table() && shownRow(0));
}

} // namespace velto::customers
