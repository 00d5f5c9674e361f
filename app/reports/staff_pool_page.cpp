/*
 * Shows a branch's staff drinks: the pool's figures for the last day of the chosen period, then
 * the period's summary and a table of its drinks. apply runs from the constructor and from the
 * watcher's callback and settles access, header and frame. When the user is allowed in, applyBody
 * watches the three reads and picks one body for their state, and poolDay builds the full one.
 * Both apply and applyBody compare a shape string with the last one and rebuild widgets only when
 * it differs. Row taps go through openOrder, which looks the row up in m_drinks, the list poolDay
 * stored for the table.
 */
#include "reports/staff_pool_page.h"

#include "reports/data/foundations.h"
#include "reports/data/staff_pool.h"
#include "reports/lis_gate.h"
#include "reports/staff_drink_sheet.h"
#include "reports/staff_drinks_summary.h"

#include "pages/page_route.h"
#include "pages/read_mark.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/heading_role.h"
#include "kit/icon.h"
#include "kit/page.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/table_column.h"

#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/hold_hint.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

using Drinks = std::shared_ptr<const QList<api::StaffDrink>>;

// One predicate for two uses: apply hands it to lisGate and also calls it to decide whether the
// body may load. Changing the right here changes both together.
bool staffPoolAllowed(const state::Authz &authz)
{
    return authz.can(QStringLiteral("orders.staff_drink.record"));
}

// The report's words sit under the reports area's own prefix (reports.staffPool.*), an area
// reading only its own keys and the core's.
QString sp(const char *key)
{
    return QStringLiteral("reports.staffPool.") + QLatin1String(key);
}

// A missing amount becomes a dash and not a zero, so an unknown cost can't be read as free; an
// amount of 0 still goes through fmtMoney.
QString staffMoney(const state::DashFormat &format, std::optional<state::Piastres> minor)
{
    if (!minor)
        return QStringLiteral("—");
    return kit::dashFigure(format.fmtMoney(*minor));
}

QWidget *staffStackCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    return cell;
}

void staffCellAdd(QWidget *cell, QWidget *piece)
{
    // The cast is unchecked, so the cell must have a box layout, as the ones from staffStackCell
    // do. Adding the piece to the layout also makes the cell its parent, which is why the pieces
    // can be created without one.
    static_cast<QBoxLayout *>(cell->layout())
        ->addWidget(piece, 0, Qt::AlignTrailing | Qt::AlignVCenter);
}

// A drink the service has no price for: a dash whose hint says why, and which assistive
// technology reads as the hint.
void staffUnpricedCell(QWidget *cell, const state::Translator &t)
{
    QLabel *dash = staffPlain(QStringLiteral("—"), design::DashType::mono());
    dash->setWordWrap(false);
    dash->setObjectName(QStringLiteral("comp-unpriced"));
    dash->setAccessibleName(t(sp("unpricedHint")));
    design::VeltoHoldHint::attach(dash, t(sp("unpricedHint")));
    staffCellAdd(cell, dash);
}

kit::DashStatusPill *staffPill(const QString &text, design::DashTone tone, const char *name)
{
    auto *pill = new kit::DashStatusPill(text, tone);
    pill->setDense(true);
    pill->setObjectName(QString::fromLatin1(name));
    return pill;
}

// Fills one money cell, for the comp or, with extras set, for the extras. Both take their amounts
// from staffDrinkMoney, so the two columns agree on whether a drink is priced; the mismatch badge
// is added for the comp alone.
void staffMoneyCell(QWidget *cell, const state::Translator &t, const state::DashFormat &format,
                    const api::StaffDrink &drink, bool extras)
{
    // If the table binds this widget a second time, it still holds the earlier row's pieces;
    // without clearing first, the new figure would be stacked under the old one.
    kit::dashClearCell(cell);
    const StaffDrinkMoney money = staffDrinkMoney(drink);
    if (!money.priced) {
        staffUnpricedCell(cell, t);
        return;
    }
    QLabel *figure = staffPlain(staffMoney(format, extras ? money.extrasMinor : money.compMinor),
                                design::DashType::mono());
    figure->setWordWrap(false);
    staffCellAdd(cell, figure);
    // The till's own figure differs from the service's.
    if (!extras && money.reportedCompMinor)
        staffCellAdd(cell, staffPill(t(sp("compMismatchBadge")), design::DashTone::Warning,
                                     "comp-mismatch-badge"));
}

// Leaves the cell empty for a drink that isn't overspent, shows a pill for one that is, and adds a
// second line when overspentOnReplay is set as well. overspentOnReplay alone shows nothing,
// because overspent is tested first.
void staffOverCell(QWidget *cell, const state::Translator &t, const api::StaffDrink &drink)
{
    kit::dashClearCell(cell);
    if (!drink.overspent)
        return;
    kit::DashStatusPill *pill
        = staffPill(t(sp("overBadge")), design::DashTone::Danger, "over-badge");
    if (!drink.overspentOnReplay) {
        staffCellAdd(cell, pill);
        return;
    }
    // Found over only when the till's queued sales reached the service: said under the pill,
    // and why in its hint.
    auto *both = new QWidget;
    both->setObjectName(QStringLiteral("over-on-replay"));
    auto *column = new QVBoxLayout(both);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(pill, 0, Qt::AlignTrailing);
    QLabel *replay = staffPlain(t(sp("overOnReplay")), design::DashType::small());
    replay->setWordWrap(false);
    // The table's cell layer restyles its children, so the colour is the label's own sheet.
    const QColor danger = design::VeltoColors::of(cell).danger;
    replay->setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, 0.75)")
                              .arg(danger.red())
                              .arg(danger.green())
                              .arg(danger.blue()));
    column->addWidget(replay, 0, Qt::AlignTrailing);
    design::VeltoHoldHint::attach(both, t(sp("overOnReplayHint")));
    staffCellAdd(cell, both);
}

// Each closure that needs the drinks captures the shared pointer by value, so the list stays alive
// for as long as the columns do, even after the page has moved on to a newer one. The row passed
// in is an index into that list, so the table must be given the same list's size: at() doesn't
// accept an index out of range.
std::vector<kit::DashColumn> staffDrinkColumns(const state::Translator &t,
                                               const state::DashFormat &format,
                                               const Drinks &drinks, bool showDates,
                                               bool ordersOpen)
{
    std::vector<kit::DashColumn> columns;
    columns.push_back(kit::dashColumn(
        {.key = "time",
         .heading = t(sp("colTime")),
         .value =
             [drinks, format, showDates](int row) {
                 const api::StaffDrink &d = drinks->at(row);
                 const QString time = format.fmtTime(d.recordedAt);
                 return kit::dashFigure(showDates ? fmtBusinessDate(format, d.businessDate)
                                                        + QStringLiteral(" · ") + time
                                                  : time);
             },
         .figure = true,
         .width = {.least = showDates ? 208.0 : 104.0},
         .align = kit::DashAlign::Start,
         .sort =
             [drinks](int row) {
                 // Sorts by the recorded moment itself and not by the shown text. The shown date
                 // is the business date, a separate field, so the two needn't fall on the same
                 // calendar day.
                 return kit::DashSortKey(
                     double(drinks->at(row).recordedAt.time_since_epoch().count()));
             }}));
    columns.push_back(kit::dashColumn(
        {.key = "item",
         .heading = t(sp("colItem")),
         .value = [drinks, t](int row) { return staffDrinkItemText(drinks->at(row), t); },
         .width = {.least = 176, .flex = 2},
         .phone = kit::DashPhoneRole::Title}));
    columns.push_back(kit::dashColumn(
        {.key = "note",
         .heading = t(sp("colNote")),
         .value =
             [drinks, format, t](int row) {
                 const api::StaffDrink &d = drinks->at(row);
                 const StaffDrinkMoney money = staffDrinkMoney(d);
                 if (!money.reportedCompMinor)
                     return d.note;
                 state::TranslateOptions figures;
                 figures.args["reported"] = format.fmtMoney(*money.reportedCompMinor).toStdString();
                 figures.args["server"] = format.fmtMoney(money.compMinor).toStdString();
                 return d.note + QStringLiteral(" — ") + t(sp("compMismatch"), figures);
             },
         .width = {.least = 176, .flex = 3}}));
    columns.push_back(kit::dashColumn(
        {.key = "comp",
         .heading = t(sp("colComp")),
         .value =
             [drinks, format, t](int row) {
                 // Puts in one string what the bound cell stacks: the amount, then the badge's
                 // words when the till's figure differs. Keep it in step with staffMoneyCell,
                 // which makes the same choices.
                 const StaffDrinkMoney money = staffDrinkMoney(drinks->at(row));
                 if (!money.priced)
                     return QStringLiteral("—");
                 const QString shown = staffMoney(format, money.compMinor);
                 return money.reportedCompMinor
                            ? shown + QStringLiteral(" · ") + t(sp("compMismatchBadge"))
                            : shown;
             },
         .figure = true,
         .width = {.least = 120},
         .sort =
             [drinks](int row) {
                 // An unpriced drink gets an empty key and not zero, so that it isn't sorted as if
                 // its comp had been 0.
                 const std::optional<state::Piastres> comp = drinks->at(row).compMinor;
                 return comp ? kit::DashSortKey(state::moneyMeasure(*comp)) : kit::DashSortKey();
             }}));
    columns.back().createCell = staffStackCell;
    columns.back().bindCell
        = [drinks, format, t](QWidget *cell, int row, const kit::DashCellContext &) {
              staffMoneyCell(cell, t, format, drinks->at(row), false);
          };
    columns.push_back(kit::dashColumn(
        {.key = "extras",
         .heading = t(sp("colExtras")),
         .value =
             [drinks, format](int row) {
                 const StaffDrinkMoney money = staffDrinkMoney(drinks->at(row));
                 return money.priced ? staffMoney(format, money.extrasMinor) : QStringLiteral("—");
             },
         .figure = true,
         .width = {.least = 136}}));
    columns.back().giveWay = 3;
    columns.back().createCell = staffStackCell;
    columns.back().bindCell
        = [drinks, format, t](QWidget *cell, int row, const kit::DashCellContext &) {
              staffMoneyCell(cell, t, format, drinks->at(row), true);
          };
    columns.push_back(kit::dashColumn(
        {.key = "cost",
         .heading = t(sp("colCost")),
         .value
         = [drinks, format](int row) { return staffMoney(format, drinks->at(row).costMinor); },
         .figure = true,
         .width = {.least = 104}}));
    // Beside the sidebar at 1280 the table scrolled sideways and cut its rows: the figures the
    // summary above also gives, and the way to the order a row's tap opens, give way first.
    columns.back().giveWay = 2;
    columns.push_back(kit::dashColumn({.key = "overspent",
                                       .heading = t(sp("colOver")),
                                       .value =
                                           [drinks, t](int row) {
                                               const api::StaffDrink &d = drinks->at(row);
                                               if (!d.overspent)
                                                   return QString();
                                               return d.overspentOnReplay
                                                          ? t(sp("overBadge"))
                                                                + QStringLiteral(" · ")
                                                                + t(sp("overOnReplay"))
                                                          : t(sp("overBadge"));
                                           },
                                       .width = {.least = 152},
                                       .align = kit::DashAlign::End}));
    columns.back().createCell = staffStackCell;
    columns.back().bindCell = [drinks, t](QWidget *cell, int row, const kit::DashCellContext &) {
        staffOverCell(cell, t, drinks->at(row));
    };
    // Only where the orders sheet opens for the user; a row with an order opens it. A column of
    // its own rather than a link under the item: the row's tap and intent are the link's.
    if (ordersOpen) {
        columns.push_back(kit::dashColumn(
            {.key = "order",
             .heading = t(sp("colOrder")),
             .value =
                 [drinks, t](int row) {
                     // A missing and an empty order id both count as no order. openOrder makes the
                     // same test, so a row without the words here opens nothing.
                     const std::optional<QString> &order = drinks->at(row).orderId;
                     return order && !order->isEmpty() ? t(sp("viewOrder")) : QString();
                 },
             .width = {.least = 120},
             .sortable = false}));
        columns.back().giveWay = 1;
    }
    return columns;
}

} // namespace

shell::DashRoute staffPoolReportRoute()
{
    return pages::pageRoute<StaffPoolReportPage>(QStringLiteral("/reports/staff-pool"));
}

StaffStatGrid::StaffStatGrid(const state::Translator &t, const state::DashFormat &format,
                             const api::StaffPoolToday &pool, QWidget *parent)
    : QWidget(parent)
    , m_t(t)
    , m_format(format)
    , m_pool(pool)
    , m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("staff-stats"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(16);
    // Runs last because it needs the grid and the stored figures. Those are kept as members since
    // the cards are built anew whenever the column count changes.
    place();
}

void StaffStatGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Queued, so the cards are deleted and rebuilt after the resize has been dealt with and not in
    // the middle of it. With this as the context object, Qt drops the call if the grid is
    // destroyed first. Several resizes may queue several calls, but place() returns at once when
    // the column count hasn't changed.
    QMetaObject::invokeMethod(
        this, [this] { place(); }, Qt::QueuedConnection);
}

void StaffStatGrid::place()
{
    // The column count follows the whole window's width, not the grid's own. A grid built without
    // a parent is its own window, so the count made in the constructor may be provisional; a
    // resize once it sits in the page counts again.
    const QWidget *top = window();
    const int columns = staffStatColumns(top ? top->width() : 0);
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Deleting a card also takes it out of the grid layout, so the cells are free for the new
    // ones. The list is cleared with it, so that it holds just the cards in place.
    qDeleteAll(m_cards);
    m_cards.clear();
    using design::DashTone;
    const auto spec = [&](const char *label, qint64 value, DashTone tone, const char *icon) {
        kit::DashStatCardSpec card;
        card.label = m_t(sp(label));
        card.value = double(value);
        card.tone = tone;
        card.icon = QString::fromLatin1(icon);
        return card;
    };
    // Position matters here: names[] below lists the object names in the same order, and specs[3]
    // is taken to be the overspent card when the hint is added.
    std::vector<kit::DashStatCardSpec> specs{
        spec("statAllowance", m_pool.allowance, DashTone::Neutral, "cup-soda"),
        spec("statUsed", m_pool.used, DashTone::Neutral, ""),
        spec("statRemaining", m_pool.remaining,
             m_pool.remaining > 0 ? DashTone::Success : DashTone::Neutral, ""),
        spec("statOver", m_pool.over, m_pool.over > 0 ? DashTone::Danger : DashTone::Neutral, ""),
    };
    if (m_pool.over > 0)
        specs[3].caption = m_t(sp("statOverHint"));
    // A row whose cards share it with a hint keeps one height.
    for (std::size_t i = 0; i < specs.size(); ++i) {
        // The index that starts card i's row, as the integer division rounds down. With 2 columns,
        // card 3 gives 3 / 2 * 2 = 2, so cards 2 and 3 are looked at together: a hint on card 3
        // reserves the footer on both, while cards 0 and 1 stay without. columns must be at least
        // 1, or this divides by zero.
        const std::size_t first = i / std::size_t(columns) * std::size_t(columns);
        bool hinted = false;
        for (std::size_t j = first; j < std::min(specs.size(), first + std::size_t(columns)); ++j)
            hinted = hinted || specs[j].caption.has_value();
        specs[i].reserveFooter = columns >= 2 && hinted;
    }
    const char *names[] = {"stat-allowance", "stat-used", "stat-remaining", "stat-over"};
    // All four columns are set each time, since QGridLayout keeps the stretch of a column that has
    // become empty. Going from 4 columns to 2, columns 2 and 3 go back to 0 and claim no share of
    // the width.
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
    for (std::size_t i = 0; i < specs.size(); ++i) {
        auto *card = new kit::DashStatCard(specs[i]);
        card->setObjectName(QString::fromLatin1(names[i]));
        // A card that warns is outlined in its tone.
        if (specs[i].tone == DashTone::Danger && card->card())
            card->card()->setOutlineTone(DashTone::Danger);
        m_cards << card;
        m_grid->addWidget(card, int(i) / columns, int(i) % columns);
    }
}

StaffPoolReportPage::StaffPoolReportPage(platform::ProviderContainer &container,
                                         std::shared_ptr<platform::widgets::PageNavigator>,
                                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("staff-pool-page"));
    // The layout must exist before apply() runs, as apply() adds the content to layout().
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    apply();
}

StaffPoolReportPage::~StaffPoolReportPage() = default;

// Reads the rights at the moment of the call and doesn't subscribe to them. Until they are loaded
// the answer is no.
bool StaffPoolReportPage::mayOpenOrders() const
{
    const state::Authz authz = m_container.read(state::authzProvider);
    return authz.loaded() && authz.can(QStringLiteral("orders.read"));
}

void StaffPoolReportPage::openOrder(int row)
{
    // The row is checked against the current list and the right is read again at the tap, so a tap
    // that no longer fits either of them ends quietly.
    if (!m_drinks || row < 0 || row >= m_drinks->size() || !mayOpenOrders())
        return;
    const std::optional<QString> order = m_drinks->at(row).orderId;
    if (!order || order->isEmpty())
        return;
    showStaffDrinkOrderSheet(window(), *order);
}

void StaffPoolReportPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    const bool open = authz.loaded() && staffPoolAllowed(authz);
    // What the frame depends on, as text: the language, three flags and the period's last day. The
    // flags are loaded, failed and open, so "101" means rights that are loaded, not failed and
    // sufficient. Anything new the frame shows has to be added here, or its change won't cause a
    // rebuild.
    const QString shape = t.language() + u'|' + QString::number(authz.loaded())
                          + QString::number(authz.failed()) + QString::number(open) + u'|'
                          + scope.range.to();
    if (shape != m_shape) {
        m_shape = shape;
        delete m_content;
        m_content = nullptr;
        // The body goes with the old content, so its shape must be forgotten too. Otherwise
        // applyBody could find it unchanged, return early and leave the new frame empty.
        m_bodyShape.clear();
        const QString title = t(sp("reportTitle"));
        m_content = lisGate(m_container, authz, staffPoolAllowed, title, t,
                            QStringLiteral("staff-pool"), this);
        if (!m_content) {
            auto *host = new QWidget;
            auto *hostLayout = new QVBoxLayout(host);
            hostLayout->setContentsMargins(0, 0, 0, 0);
            // Over the body the figures come and go under.
            hostLayout->addWidget(
                new pages::ReadMarkLine(m_container, [this]() -> std::vector<pages::ShownRead> {
                    // Works out the range when called and captures none, so the line follows a
                    // change of branch or of the period's first day, neither of which rebuilds
                    // this frame.
                    const std::optional<StaffRangeKey> range
                        = staffRangeKeyOf(m_container.read(state::currentScopeProvider),
                                          m_container.read(state::formatProvider));
                    if (!range)
                        return {};
                    return {staffPoolTodayProvider(StaffDayKey{range->branchId, range->to}),
                            staffDrinksProvider(*range), staffDrinksSummaryProvider(*range)};
                }));
            m_bodyHost = host;
            kit::DashPageHeaderSpec header;
            header.title = title;
            // The period's last day, the one the pool stands for, beside its calendar mark.
            auto *day = new QWidget;
            day->setObjectName(QStringLiteral("staff-pool-day"));
            auto *dayRow = new QHBoxLayout(day);
            dayRow->setContentsMargins(0, 0, 0, 0);
            dayRow->setSpacing(6);
            const QColor muted = design::VeltoColors::of(this).textMuted;
            auto *mark = new kit::DashIcon(QStringLiteral("calendar-range"), 16);
            mark->setColor(muted);
            dayRow->addWidget(mark);
            dayRow->addWidget(
                kit::styledLabel(format.fmtDate(state::readDateText(scope.range.to())),
                                 design::DashType::body(), muted, nullptr));
            dayRow->addStretch(1);
            header.subtitleWidget = day;
            m_content = new kit::DashPageScaffold(std::move(header), host, kit::DashPageWidth::Full,
                                                  false, this);
        }
        layout()->addWidget(m_content);
    }
    // The three reads are watched from applyBody, so the page doesn't watch them before the rights
    // are loaded and allow it.
    if (open)
        applyBody();
}

void StaffPoolReportPage::applyBody()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    const std::optional<StaffRangeKey> range = staffRangeKeyOf(scope, format);
    QString shape = t.language() + u'|' + scope.branchId.value_or(QString()) + u'|'
                    + (range ? range->from + range->to : QString());
    platform::AsyncValue<api::StaffPoolToday> pool;
    if (range) {
        pool = m_watcher.watch(staffPoolTodayProvider(StaffDayKey{range->branchId, range->to}));
        const auto drinks = m_watcher.watch(staffDrinksProvider(*range));
        const auto summary = m_watcher.watch(staffDrinksSummaryProvider(*range));
        // Reduces a read to the address of its value, whether it is loading and whether it failed.
        // The address stands in for the contents, so that long lists needn't be compared.
        const auto stateOf = [](const auto &value) {
            return QString::number(quintptr(value.value() ? &*value.value() : nullptr), 16)
                   + QString::number(value.isLoading()) + QString::number(finFailed(value));
        };
        shape += u'|' + stateOf(pool) + u'|' + stateOf(drinks) + u'|' + stateOf(summary);
    }
    // Returning here keeps the current body and the same table widget. The comparison comes after
    // the watches above, so they are made on each run even when nothing is rebuilt.
    if (shape == m_bodyShape || !m_bodyHost)
        return;
    m_bodyShape = shape;
    delete m_body;
    m_table = nullptr;
    QWidget *body = nullptr;
    // The cases are tested in order, and later ones lean on earlier ones: the retry key needs a
    // range, the enabled test needs a value, and poolDay needs both. The pool alone decides
    // between them; a failure of the drinks or the summary doesn't replace the body but is shown
    // inside poolDay.
    if (!range) {
        body = new kit::DashEmptyState(t(sp("pickBranch")), t(sp("pickBranchBody")),
                                       QStringLiteral("cup-soda"), nullptr, true);
        body->setObjectName(QStringLiteral("staff-pool-pick-branch"));
    } else if (finFailed(pool)) {
        // The retry captures the container and the key and not the page or the body, as
        // invalidating can lead back to apply() and so to the deletion of the widget that holds
        // the callback.
        platform::ProviderContainer *container = &m_container;
        const StaffDayKey key{range->branchId, range->to};
        body = new kit::DashErrorState(
            state::requestErrorText(pool.error(), t),
            [container, key] { container->invalidate(staffPoolTodayProvider(key)); },
            pool.isLoading(), true, nullptr, {}, t(QStringLiteral("common.retry")));
        body->setObjectName(QStringLiteral("staff-pool-error"));
    } else if (!pool.value()) {
        body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        column->addWidget(new kit::DashSkeleton(std::nullopt, 96));
        column->addWidget(new kit::DashSkeleton(std::nullopt, 320));
        body->setObjectName(QStringLiteral("staff-pool-loading"));
    } else if (!pool.value()->enabled) {
        body = new kit::DashEmptyState(t(sp("reportOff")), t(sp("reportOffBody")),
                                       QStringLiteral("cup-soda"), nullptr, true);
        body->setObjectName(QStringLiteral("staff-pool-off"));
    } else {
        body = poolDay(*pool.value());
    }
    m_body = body;
    m_bodyHost->layout()->addWidget(body);
}

// Builds the day for a loaded, enabled pool. The drinks and the summary may still be loading or
// have failed, and each has its own place here for that. They are read and not watched, because
// applyBody already watches them and their state is part of its shape, so a change there builds a
// new day. The range is dereferenced unchecked: the caller must have found one for the same scope.
QWidget *StaffPoolReportPage::poolDay(const api::StaffPoolToday &pool)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    const StaffRangeKey range = *staffRangeKeyOf(scope, format);
    const auto drinks = m_container.read(staffDrinksProvider(range));
    const auto summary = m_container.read(staffDrinksSummaryProvider(range));
    // A period of one day leaves the dates out of the table's time column and shows a single date
    // in the label where a longer one shows from and to.
    const bool oneDay = range.from == range.to;
    const QString endText = format.fmtDate(state::readDateText(scope.range.to()));
    auto *day = new QWidget;
    day->setObjectName(QStringLiteral("staff-pool-day"));
    auto *column = new QVBoxLayout(day);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    state::TranslateOptions on;
    on.args["date"] = endText.toStdString();
    column->addWidget(staffPlain(t(sp("poolOn"), on), design::DashType::body(), true));
    column->addWidget(new StaffStatGrid(t, format, pool));

    auto *inner = new QWidget;
    auto *card = new QVBoxLayout(inner);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(12);
    QLabel *heading = staffPlain(t(sp("drinksTitle")), design::VeltoType::h3());
    heading->setAccessibleName(heading->text());
    kit::dashHeading(heading);
    card->addWidget(heading);
    state::TranslateOptions span;
    span.args["from"] = format.fmtDate(state::readDateText(scope.range.from())).toStdString();
    span.args["to"] = endText.toStdString();
    QLabel *rangeLabel = staffPlain(oneDay ? endText : t(sp("drinksRange"), span),
                                    design::DashType::small(), true);
    rangeLabel->setObjectName(QStringLiteral("staff-drinks-range"));
    card->addWidget(rangeLabel);

    platform::ProviderContainer *container = &m_container;
    QWidget *failedLine = nullptr;
    // Waiting, failed and loaded are handled in turn. A loaded summary with 0 drinks adds nothing
    // here; the table below has its own empty state.
    if (state::awaitingFirst(summary) && !finFailed(summary)) {
        auto *loading = new kit::DashSkeleton(std::nullopt, 48);
        loading->setObjectName(QStringLiteral("staff-summary-loading"));
        card->addWidget(loading);
    } else if (finFailed(summary)) {
        auto *failed = new QWidget;
        failed->setObjectName(QStringLiteral("staff-summary-failed"));
        auto *line = new QHBoxLayout(failed);
        line->setContentsMargins(0, 0, 0, 0);
        // A live region: the summary failing after the cards came is told, not left to be found.
        failed->setAccessibleDescription(QStringLiteral("live"));
        failed->setAccessibleName(t(sp("summaryFailed")));
        line->addWidget(staffPlain(t(sp("summaryFailed")), design::DashType::small(), true), 1);
        auto *retry = new kit::DashButton(t(QStringLiteral("common.retry")));
        retry->setVariant(kit::DashButtonVariant::Link);
        retry->setAction(
            [container, range] { container->invalidate(staffDrinksSummaryProvider(range)); });
        line->addWidget(retry);
        card->addWidget(failed);
        failedLine = failed;
    } else if (summary.value() && summary.value()->drinks > 0) {
        card->addWidget(new StaffDrinksSummaryBlock(t, format, *summary.value()));
        if (summary.value()->unpriced > 0) {
            state::TranslateOptions count;
            count.count = double(summary.value()->unpriced);
            count.args["count"] = format.fmtNumber(double(summary.value()->unpriced)).toStdString();
            QLabel *unpriced
                = staffPlain(t(sp("sumUnpriced"), count), design::DashType::small(), true);
            unpriced->setObjectName(QStringLiteral("staff-summary-unpriced"));
            card->addWidget(unpriced);
        }
    }
    // Every state is heard by the region, so the failing read that follows the wait is told.
    m_summaryRegion.said(failedLine, failedLine ? failedLine->accessibleName() : QString());

    // A new list for each build, so the closures of an earlier table keep the one they were made
    // with. With no value yet the list is empty, which lets the table be built while the read is
    // waiting or after it has failed.
    m_drinks = std::make_shared<const QList<api::StaffDrink>>(
        drinks.value() ? *drinks.value() : QList<api::StaffDrink>());
    const Drinks shown = m_drinks;
    auto *table = new kit::DashDataTable;
    table->setObjectName(QStringLiteral("staff-drinks-table"));
    table->setPageSize(10);
    table->setColumns(staffDrinkColumns(t, format, shown, !oneDay, mayOpenOrders()));
    table->setEmpty(new kit::DashEmptyState(t(sp("drinksEmpty")), {}, {}, nullptr, true));
    table->setRows(int(shown->size()), [shown](int row) { return QVariant(shown->at(row).id); });
    table->setLoading(state::awaitingFirst(drinks) && !finFailed(drinks));
    if (finFailed(drinks))
        table->setError(
            state::requestErrorText(drinks.error(), t),
            [container, range] { container->invalidate(staffDrinksProvider(range)); },
            drinks.isLoading());
    // Without the right there is neither tap nor warm-up, and no order column. The tap passes
    // through openOrder, which checks the right again; the warm-up uses the list captured with the
    // table.
    if (mayOpenOrders()) {
        table->setOnRowTap([this](int row) { openOrder(row); });
        table->setOnRowIntent([this, shown](int row) {
            if (row < 0 || row >= shown->size() || !shown->at(row).orderId)
                return;
            warmStaffDrinkOrder(window(), *shown->at(row).orderId);
        });
    }
    m_table = table;
    card->addWidget(table);
    // Looks through all the drinks in the list and not just the table page in view, so the note
    // may stand below a page that has no dash on it.
    const bool anyUnpriced = std::any_of(shown->begin(), shown->end(), [](const auto &drink) {
        return !drink.compMinor.has_value();
    });
    if (anyUnpriced) {
        QLabel *note = staffPlain(t(sp("unpricedNote")), design::DashType::small(), true);
        note->setObjectName(QStringLiteral("staff-unpriced-note"));
        card->addWidget(note);
    }
    column->addWidget(new kit::DashCard(inner));
    return day;
}

} // namespace velto::reports
