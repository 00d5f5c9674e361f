/*
 * Builds the operations report: one view with headline figures and payment, category and
 * best-seller cards, and one list view that comes in four kinds. Constructors lay out the lasting
 * frame and finish with apply(), which the watcher runs again when something it watches changes. A
 * run of apply() derives a read key from the current scope, watches the matching provider and
 * pours the answer into the existing widgets. The helpers turn a read into a skeleton, an error
 * with retry, an empty text or real content. Tables are refilled on every run, while charts and
 * cards are rebuilt only when a text signature of what they show differs from the stored one.
 */
#include "reports/ops_views.h"

#include "reports/data/fin_sheets.h"
#include "reports/data/foundations.h"
#include "reports/data/operations.h"
#include "reports/layout_empty.h"

#include "pages/exclude_items.h"

#include "kit/chart_hbars.h"
#include "kit/chart_vbars.h"
#include "kit/charts.h"
#include "kit/display.h"
#include "kit/equal_row.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/table_column.h"
#include "state/data/core_providers.h"
#include "state/data/excluded_items.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/ports/till.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace velto::reports {

namespace {

// The label comes back without a parent, so whoever asks for it has to put it into a layout or
// card that will own it.
QLabel *opsPlain(const QString &text)
{
    auto *label = new QLabel(text);
    // Names come from the service as users typed them.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The card's body while its read has nothing to show: a skeleton, the failure with a retry, or
// the empty text; none once there is something to draw.
template<typename T>
QWidget *opsState(const platform::AsyncValue<T> &value, bool empty, const state::Translator &t,
                  std::function<void()> retry, int height = 288)
{
    // The order of the tests matters. Callers work out `empty` from a list that is also empty when
    // the read has no value, so testing it first would report "no data" while the answer is still
    // on its way or has failed.
    if (state::awaitingFirst(value))
        return new kit::DashSkeleton(std::nullopt, height);
    // isLoading() goes along so the error state is told when the read is running again after a
    // retry. It is a different question from awaitingFirst, which has already been answered with
    // no here.
    if (state::failedFirst(value))
        return new kit::DashErrorState(state::requestErrorText(value.error(), t), std::move(retry),
                                       value.isLoading());
    if (empty)
        return new kit::DashEmptyState(t(QStringLiteral("reports.noData")), {},
                                       QStringLiteral("bar-chart-3"));
    // Null is the signal to the caller to build its own content. Callers therefore have to test
    // the result before they place it in a card.
    return nullptr;
}

// The name goes through fromLatin1, so it should be a plain ASCII literal. The body carries an
// object name of its own where it needs one, which keeps the card and its content separately
// findable.
kit::DashChartCard *opsCard(const QString &title, QWidget *body, const char *name)
{
    auto *card = new kit::DashChartCard(title);
    card->setObjectName(QString::fromLatin1(name));
    card->setChart(body);
    return card;
}

// Sets only what stays the same for the table's whole life. Columns, loading, error and rows come
// later through opsBind, which runs on every apply().
kit::DashDataTable *opsTable(const char *name, const state::Translator &t, int pageSize = 50)
{
    auto *table = new kit::DashDataTable;
    table->setObjectName(QString::fromLatin1(name));
    table->setPageSize(pageSize);
    table->setHideColumnMenu(true);
    table->setEmpty(new kit::DashEmptyState(t(QStringLiteral("reports.noData"))));
    return table;
}

// Rows, columns and states of a table over one read, in that order so the columns never read
// rows the table does not count.
template<typename T, typename Rows>
void opsBind(kit::DashDataTable *table, const platform::AsyncValue<T> &value, const Rows &rows,
             std::vector<kit::DashColumn> columns, std::function<QVariant(int)> key,
             const state::Translator &t, std::function<void()> retry)
{
    // The new column closures hold the new list, while the table still counts the old rows. If it
    // had 50 rows and the new list has 3, a column asked for row 49 would read past the end, so
    // the count drops to zero before the columns change.
    table->setRows(0, {});
    table->setColumns(std::move(columns));
    // Only the wait for a first answer counts as loading. A refresh of a read that already has
    // rows leaves those rows standing.
    table->setLoading(state::awaitingFirst(value));
    // The table outlives many reads, so the error has to be cleared explicitly in the other
    // branch, or a failure would stay on screen after a later read succeeds. `retry` is moved from
    // in this one place only.
    if (state::failedFirst(value))
        table->setError(state::requestErrorText(value.error(), t), std::move(retry),
                        value.isLoading());
    else
        table->setError(std::nullopt);
    // The count comes last, once the columns read from the same list. `key` gives each row the
    // identity of its record instead of its position.
    table->setRows(int(rows->size()), std::move(key));
}

// Revenue bars: vertical for short labels (categories, branches), horizontal for people's names.
template<typename Chart>
QWidget *opsMoneyBars(const char *name, QStringList labels, std::vector<double> values,
                      QColor color, const state::DashFormat &format, const state::Translator &t)
{
    auto *chart = new Chart;
    chart->setObjectName(QString::fromLatin1(name));
    // This copy is taken before `values` is moved into the chart below. The tooltip outlives this
    // call, and the shared pointer lets copies of its closure share one vector.
    const auto shown = std::make_shared<const std::vector<double>>(values);
    // The branch is dropped at compile time for other chart types, so they need not have
    // setAxisReserve at all. An ordinary `if` would have to compile for both.
    if constexpr (std::is_same_v<Chart, kit::OpsBarChart>)
        chart->setAxisReserve(64);
    chart->setData(std::move(labels), std::move(values), color);
    // The chart works in doubles, so an axis value may fall between two whole money units.
    // Piastres::nearest turns it back into an amount the formatter accepts.
    chart->setAxisLabel(
        [format](double v) { return format.fmtMoneyCompact(state::Piastres::nearest(v)); });
    const QString revenue = t(QStringLiteral("reports.operations.revenue"));
    // `row` is the position of the bar, which equals the position in `shown` because labels and
    // values were filled in the same order. at() throws on an index outside the vector instead of
    // reading stray memory.
    chart->setTooltip([shown, format, revenue](int row) {
        return revenue + QStringLiteral(": ")
               + format.fmtMoney(state::Piastres::nearest(shown->at(std::size_t(row))));
    });
    return chart;
}

// The revenue bars of the ranked rows (or the read's state in their place), made only when what
// they show changed since `shown`; null when it did not.
template<typename Chart, typename T, typename Row, typename Id, typename Name, typename Revenue,
         typename Retry>
QWidget *opsRevenueBars(QString &shown, const char *name, QColor color,
                        const platform::AsyncValue<T> &value, const QList<Row> &ranked, Id id,
                        Name label, Revenue revenue, Retry retry, const state::DashFormat &format,
                        const state::Translator &t)
{
    // The flags turn into "0" or "1". With language "en", a read that has answered and one row
    // with id "a7" and revenue 1500, the signature is "en00a71500". A further value that should
    // cause a redraw has to be added to this text.
    QString signature = t.language() + QString::number(state::awaitingFirst(value))
                        + QString::number(state::failedFirst(value));
    for (const Row &row : ranked)
        signature += id(row) + QString::number(revenue(row).value());
    // Null here means "keep what is there", unlike the null of opsState, which means "nothing
    // stands in the way of drawing". Callers replace their chart only on a non-null result.
    if (signature == shown)
        return nullptr;
    // Stored before the state is examined, so a skeleton, an error or an empty text counts as
    // shown too and is not rebuilt by the next run with the same signature.
    shown = signature;
    if (QWidget *pending = opsState(value, ranked.isEmpty(), t, retry))
        return pending;
    QStringList labels;
    std::vector<double> values;
    // Labels and values grow together, one of each per row. The tooltip of opsMoneyBars relies on
    // this, since it finds the amount by bar position alone.
    for (const Row &row : ranked) {
        labels << label(row);
        values.push_back(state::moneyMeasure(revenue(row)));
    }
    return opsMoneyBars<Chart>(name, labels, values, color, format, t);
}

// A read without a value gives an empty list, never a null pointer, so tables can bind to it in
// every state. Column closures keep a share of the list, which keeps the rows alive after the
// apply() that made them has returned and its AsyncValue is gone.
template<typename T>
std::shared_ptr<const QList<T>> opsRows(const platform::AsyncValue<QList<T>> &v)
{
    return std::make_shared<const QList<T>>(v.value() ? *v.value() : QList<T>());
}

// The best sellers ranked, each with its quantity and revenue, a hairline under all but the last.
QWidget *opsTopItems(const QList<api::ItemSales> &top, const state::DashFormat &format,
                     const state::Translator &t, const design::VeltoColors &colors)
{
    // Rows are drawn in the order given. Cutting the list to length is left to the caller, and an
    // empty list is expected to have been caught by opsState before.
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("ops-top-items"));
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Counts the rows already drawn and supplies the printed rank. For three entries the rule test
    // sees 0, 1 and 2, which gives two hairlines, and the increment in the label prints 1, 2 and
    // 3.
    int rank = 0;
    for (const api::ItemSales &entry : top) {
        if (rank > 0) {
            auto *rule = new design::VeltoHairline;
            rule->setObjectName(QStringLiteral("ops-top-rule"));
            rows->addWidget(rule);
        }
        auto *line = new QHBoxLayout;
        line->setContentsMargins(0, 10, 0, 10);
        line->setSpacing(12);
        QLabel *place
            = kit::styledLabel(kit::dashFigure(QString::number(++rank)),
                               design::DashType::mono().withSize(12), colors.textMuted, nullptr);
        // A fixed width with trailing alignment makes the names start at the same place, whether
        // the rank has one digit or two.
        place->setFixedWidth(24);
        place->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
        line->addWidget(place);
        auto *name = new kit::DashElidedLabel(
            translatedName(entry.itemName, entry.itemNameTranslations, t.language()));
        // Item names are user text, so markup characters in them have to appear as typed. The
        // stretch of 1 below gives the name the space the figures leave over.
        name->setTextFormat(Qt::PlainText);
        line->addWidget(name, 1);
        QLabel *sold
            = kit::styledLabel(kit::dashFigure(format.fmtNumber(double(entry.quantitySold))) + u' '
                                   + t(QStringLiteral("reports.operations.sold")),
                               design::DashType::small(), colors.textMuted, nullptr);
        line->addWidget(sold);
        QLabel *revenue = opsPlain(kit::dashFigure(format.fmtMoney(entry.revenue)));
        revenue->setFont(design::DashType::monoStrong().font());
        // A minimum and not a fixed width: short amounts line up in a column, and a long one may
        // still grow instead of being cut.
        revenue->setMinimumWidth(96);
        revenue->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
        line->addWidget(revenue);
        rows->addLayout(line);
    }
    return list;
}

// Five bars shaped like the ranked rows while the first answer is awaited.
QWidget *opsTopItemsLoading()
{
    // Stands in for the list that opsTopItems will build, in place of the single block that
    // opsState would show.
    auto *bars = new QWidget;
    bars->setObjectName(QStringLiteral("ops-top-items-loading"));
    auto *column = new QVBoxLayout(bars);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (int i = 0; i < 5; ++i)
        column->addWidget(new kit::DashSkeleton(std::nullopt, 36, 8));
    return bars;
}

} // namespace

// The watcher's callback only calls apply(), which needs the strip and the card box. Both are
// therefore created before the call at the end of the constructor.
OpsOverviewView::OpsOverviewView(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_strip = new kit::DashLedgerStrip({});
    // Beside the sidebar: fewer a row rather than a figure cut.
    m_strip->setFitsCardsWhole(true);
    m_strip->setObjectName(QStringLiteral("ops-strip"));
    column->addWidget(m_strip);
    // The cards get a host of their own so that apply() can empty their layout and refill it
    // without disturbing the strip above or the stretch below.
    auto *host = new QWidget;
    m_cardsBox = new QVBoxLayout(host);
    m_cardsBox->setContentsMargins(0, 0, 0, 0);
    m_cardsBox->setSpacing(16);
    column->addWidget(host);
    column->addStretch(1);
    apply();
}

// Defined here and not left to the header, because m_lastKey owns an OpsSalesKey and deleting it
// needs the complete type, which this file has.
OpsOverviewView::~OpsOverviewView() = default;

void OpsOverviewView::apply()
{
    // All the watches come before the early return further down. A run that rebuilds nothing
    // therefore still goes through the same set of reads, and the view keeps following them.
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    const state::ItemIds excluded = m_watcher.watch(state::excludedItemsProvider(scope.orgId));
    // The excluded items are part of the key, so each selection is a separate read with its own
    // loading and error state. Toggling one item is enough to move to a read that has no answer
    // yet.
    const OpsSalesKey key = opsSalesKey(scope, state::excludeItemsParam(excluded));
    auto value = m_watcher.watch(opsSalesProvider(key));
    // Toggling an excluded item keeps the last figures until the new report is in.
    if (state::awaitingFirst(value) && m_lastKey && *m_lastKey != key && m_lastKey->id == key.id
        && m_lastKey->from == key.from && m_lastKey->to == key.to) {
        // Id, start and end must match, so figures of another scope or period are never carried
        // over. m_lastKey is left alone in this branch: if A and then B are excluded before either
        // report arrives, both runs fall back to the report from before A. The whole value is
        // swapped, so the loading flag below follows the older read as well.
        const auto last = m_watcher.watch(opsSalesProvider(*m_lastKey));
        if (last.value())
            value = last;
    } else if (value.value()) {
        // Recorded only for a key whose report is present, which makes it a usable fallback for
        // the next toggle.
        m_lastKey = std::make_unique<OpsSalesKey>(key);
    }
    // Taken after the possible swap above, so the strip, the signature and the cards all describe
    // the same read. It is null while there is no report, and every use below has to allow for
    // that.
    const api::BranchSalesReport *report = value.value();
    const bool loading = state::awaitingFirst(value);
    // The average comes from the till port and is not worked out here. It is fetched with read and
    // not watch, since the port serves as a calculator and is not something this view has to
    // follow.
    const qint64 aov = report
                           ? m_container.read(state::tillPortProvider)
                                 ->averageTicket(report->totalRevenue.value(), report->totalOrders)
                           : 0;
    // Collects what the six figures have in common. The amount becomes a double, which holds whole
    // numbers exactly up to 2^53. All figures share one `loading` flag because they come from one
    // report.
    const auto item = [&](const char *id, const char *label, kit::DashStatFormat shape,
                          const char *icon, design::DashTone tone, qint64 figure) {
        kit::DashLedgerItem out;
        out.id = QString::fromLatin1(id);
        out.label = t(QString::fromLatin1(label));
        out.format = shape;
        out.icon = QString::fromLatin1(icon);
        out.tone = tone;
        out.value = double(figure);
        out.loading = loading;
        return out;
    };
    using F = kit::DashStatFormat;
    using Tone = design::DashTone;
    // The order is the order on screen, and it is also relied on below: items[3] must stay the
    // line items entry, because the exclusion caption and the exclude control are attached by that
    // index. Inserting or moving an entry before it means changing those uses too.
    std::vector<kit::DashLedgerItem> items{
        item("revenue", "reports.operations.revenue", F::Money, "coins", Tone::Neutral,
             report ? report->totalRevenue.value() : 0),
        item("tax", "reports.operations.tax", F::Money, "percent", Tone::Info,
             report ? report->totalTax.value() : 0),
        item("orders", "reports.operations.orders", F::Number, "receipt", Tone::Accent,
             report ? report->totalOrders : 0),
        item("line_items", "reports.operations.itemsSold", F::Number, "shopping-basket", Tone::Info,
             report ? report->totalLineItems.value_or(0) : 0),
        item("aov", "reports.operations.aov", F::Money, "trending-up", Tone::Info, aov),
        item("voided", "reports.operations.voided", F::Number, "ban", Tone::Warning,
             report ? report->voidedOrders : 0),
    };
    // The items are built afresh on each run, so leaving the caption unset is enough to remove it
    // once nothing is excluded any more.
    if (!excluded.empty()) {
        state::TranslateOptions options;
        options.count = double(excluded.size());
        options.args["count"] = qint64(excluded.size());
        items[3].caption = t(QStringLiteral("reports.operations.overview.nExcluded"), options);
    }
    // Created on the first run and kept in m_exclude, so later runs hand the same widget back to
    // the strip instead of making another one.
    if (!m_exclude) {
        // The report as a press of a row or of the clear button would leave it, read ahead.
        pages::ExcludeItemsSpec spec;
        spec.maxHeight = 480;
        // The closure holds the container and reads the scope when it is called, so it follows a
        // change of dates made after the control was built. It composes the key with the same two
        // functions as apply() does, which is what makes the report read ahead the very one that
        // apply() asks for after the press.
        spec.warmAfter = [container = &m_container](const state::ItemIds &after) {
            state::DashPrefetcher(*container)
                .warm(opsSalesProvider(opsSalesKey(container->read(state::currentScopeProvider),
                                                   state::excludeItemsParam(after))));
        };
        m_exclude = new pages::ExcludeItemsControl(m_container, scope.orgId, opsMenuItemsProvider,
                                                   std::move(spec), this);
        m_exclude->setObjectName(QStringLiteral("ops-exclude"));
        m_exclude->hide();
    }
    // Has to be repeated on every run, because the items vector is new each time and setItems
    // takes the full set.
    items[3].trailing = m_exclude;
    // The strip is refreshed before the signature is compared, so it is up to date even on a run
    // that leaves the cards as they are.
    m_strip->setItems(std::move(items));
    // Made hidden until its card took it.
    m_exclude->show();

    // Without a report both lists are made from an empty input. Nothing below needs a null check
    // for them, and their emptiness leads opsState to its empty text once loading and failure are
    // ruled out.
    const auto slices = opsPaymentSlices(report ? report->revenueByMethod : api::JsonValue());
    const auto categories
        = opsTopCategories(report ? report->byCategory : QList<api::CategorySales>(), t.language());
    // Works on a copy, so cutting it to ten leaves the report itself whole. The entries keep the
    // order of the report and are not sorted here.
    QList<api::ItemSales> top = report ? report->topItems : QList<api::ItemSales>();
    if (top.size() > 10)
        top.resize(10);
    // Language, loading, failure and window width come first, then the figures. In "en", with a
    // loaded report, a wide window and one slice "cash" of 5000, the text begins "en001cash5000".
    // The width flag is included because it decides the arrangement of the cards: a run after the
    // window crossed 1024 rebuilds them even when no figure changed.
    QString signature = t.language() + QString::number(loading)
                        + QString::number(state::failedFirst(value))
                        + QString::number(window() ? window()->width() >= 1024 : 0);
    for (const auto &[method, amount] : slices)
        signature += method + QString::number(amount);
    for (const auto &[name, revenue] : categories)
        signature += name + QString::number(revenue.value());
    for (const api::ItemSales &entry : top)
        signature += entry.menuItemId + QString::number(entry.quantitySold);
    // The cards on screen already show this content. Leaving here spares the rebuild, and with it
    // the loss of any state the chart widgets hold.
    if (signature == m_signature)
        return;
    m_signature = signature;
    // The cards are not updated in place. The old ones have to go before the new ones are added,
    // otherwise both sets would stand under each other.
    emptyLayout(m_cardsBox);
    platform::ProviderContainer *container = &m_container;
    // Keeps a pointer to the container and a copy of the key, since the button that runs it lives
    // on after this call. Invalidating the provider is what starts the read again, and the watcher
    // then brings the result back to apply().
    const auto retry = [container, key] { container->invalidate(opsSalesProvider(key)); };
    const design::VeltoColors &colors = design::VeltoColors::of(this);

    QWidget *payment = opsState(value, slices.empty(), t, retry);
    if (!payment) {
        auto *donut = new kit::DashDonutChart;
        donut->setObjectName(QStringLiteral("ops-payment-donut"));
        std::vector<kit::DashSlice> parts;
        // The position goes to opsPaymentColor together with the method. Three slices pass 0, 1
        // and 2.
        int index = 0;
        for (const auto &[method, amount] : slices)
            parts.push_back({paymentMethodLabel(t, method), double(amount),
                             kit::opsPaymentColor(colors, method, index++)});
        donut->setSlices(std::move(parts));
        donut->setFormat(
            [format](double v) { return format.fmtMoney(state::Piastres::nearest(v)); });
        donut->setDiameter(230.4);
        donut->setLegendUnder(true);
        payment = donut;
    }
    // Judged separately from the payment card: a report may have payments but no categories, and
    // then only this card shows the empty text.
    QWidget *byCategory = opsState(value, categories.empty(), t, retry);
    if (!byCategory) {
        QStringList labels;
        std::vector<double> values;
        for (const auto &[name, revenue] : categories) {
            labels << name;
            values.push_back(state::moneyMeasure(revenue));
        }
        byCategory = opsMoneyBars<kit::OpsBarChart>("ops-by-category", labels, values,
                                                    kit::opsChartColor(colors, 0), format, t);
    }
    auto *paymentCard = opsCard(t(QStringLiteral("reports.operations.overview.byPayment")), payment,
                                "ops-payment-card");
    auto *categoryCard = opsCard(t(QStringLiteral("reports.operations.overview.byCategory")),
                                 byCategory, "ops-category-card");
    // The same threshold as in the signature above. The two have to change together, or a width
    // that changes the arrangement would not lead to a rebuild.
    if (window() && window()->width() >= 1024) {
        auto *row = new kit::OpsEqualRow({paymentCard, categoryCard}, kit::opsColumns(2));
        row->setGap(16);
        m_cardsBox->addWidget(row);
    } else {
        m_cardsBox->addWidget(paymentCard);
        m_cardsBox->addWidget(categoryCard);
    }

    // While waiting, the row-shaped bars are used. After that opsState decides between failure,
    // empty text and null, and null leads on to the real list.
    QWidget *list = state::awaitingFirst(value) ? opsTopItemsLoading()
                                                : opsState(value, top.isEmpty(), t, retry, 200);
    if (!list)
        list = opsTopItems(top, format, t, colors);
    m_cardsBox->addWidget(
        opsCard(t(QStringLiteral("reports.operations.overview.topItems")), list, "ops-top-card"));
}

// The kind is fixed for the life of the view and decides which cards exist. Each branch of the
// switch below has to create exactly what its apply method uses: two tables for Items, a chart box
// and one table for the others, and a note as well for Waiters.
OpsListView::OpsListView(platform::ProviderContainer &container, OpsListKind kind, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_kind(kind)
    , m_watcher(this, container, [this] { apply(); })
{
    const state::Translator t = container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The card starts with an empty box as its body. m_chartBox remembers that box, and setChart
    // fills it once apply() has something to show. Items has no chart, so it neither calls this
    // nor touches the box.
    const auto chartCard = [&](const char *titleKey, const char *name) {
        auto *host = new QWidget;
        m_chartBox = new QVBoxLayout(host);
        m_chartBox->setContentsMargins(0, 0, 0, 0);
        column->addWidget(opsCard(t(QString::fromLatin1(titleKey)), host, name));
    };
    // The order of these calls fixes the index under which the apply methods and table() find each
    // table.
    const auto tableCard
        = [&](const char *titleKey, const char *card, const char *name, int pageSize) {
              kit::DashDataTable *table = opsTable(name, t, pageSize);
              m_tables.push_back(table);
              column->addWidget(opsCard(t(QString::fromLatin1(titleKey)), table, card));
              return table;
          };
    switch (m_kind) {
    case OpsListKind::Items:
        // Items becomes m_tables[0] and the add-ons m_tables[1], as applyItems expects. Swapping
        // the two calls would bind each read to the other's table.
        tableCard("reports.operations.items.title", "ops-items-card", "ops-items-table", 50);
        tableCard("reports.operations.items.addons", "ops-addons-card", "ops-addons-table", 10);
        break;
    case OpsListKind::Tellers:
        chartCard("reports.operations.tellers.chart", "ops-tellers-chart-card");
        tableCard("reports.operations.tellers.details", "ops-tellers-card", "ops-tellers-table",
                  50);
        break;
    // The braces are needed: the case declares initialised variables, and the jump to the next
    // label may not skip over them in the same scope.
    case OpsListKind::Waiters: {
        chartCard("reports.operations.waiters.chart", "ops-waiters-chart-card");
        // The coverage note stands under the table, inside its card.
        kit::DashDataTable *table = opsTable("ops-waiters-table", t, 50);
        m_tables.push_back(table);
        auto *body = new QWidget;
        auto *box = new QVBoxLayout(body);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(12);
        box->addWidget(table);
        // Made empty, because its wording depends on the report. applyWaiters supplies the text
        // and decides whether the note is visible.
        QLabel *note = opsPlain(QString());
        note->setObjectName(QStringLiteral("ops-waiters-coverage"));
        kit::styleLabel(note, design::DashType::small(), design::VeltoColors::of(this).textMuted);
        // applyWaiters casts this pointer back to QLabel without a check, so nothing but a QLabel
        // may be stored here.
        m_note = note;
        box->addWidget(note);
        column->addWidget(opsCard(t(QStringLiteral("reports.operations.waiters.details")), body,
                                  "ops-waiters-card"));
        break;
    }
    case OpsListKind::Branches:
        chartCard("reports.operations.branches.chart", "ops-branches-chart-card");
        tableCard("reports.operations.branches.details", "ops-branches-card", "ops-branches-table",
                  50);
        break;
    }
    column->addStretch(1);
    // Comes last because the apply methods use the tables, the chart box and the note without
    // testing that they exist.
    apply();
}

// Expects an index of zero or more and gives null past the last table. For Items 0 and 1 are
// valid, for the other kinds only 0.
kit::DashDataTable *OpsListView::table(int index) const
{
    return index < int(m_tables.size()) ? m_tables[std::size_t(index)] : nullptr;
}

// The box holds one widget at a time. That may also be a skeleton, an error or an empty text, so
// m_chart is not necessarily a chart. It is set right after the box is emptied, so that it does
// not go on pointing at the widget that was there before.
void OpsListView::setChart(QWidget *chart)
{
    emptyLayout(m_chartBox);
    m_chart = chart;
    m_chartBox->addWidget(chart);
}

// Only the providers of this view's own kind are watched, so a change in the tellers' read, for
// example, does not wake a view that lists branches.
void OpsListView::apply()
{
    switch (m_kind) {
    case OpsListKind::Items:
        applyItems();
        return;
    case OpsListKind::Tellers:
        applyTellers();
        return;
    case OpsListKind::Waiters:
        applyWaiters();
        return;
    case OpsListKind::Branches:
        applyBranches();
        return;
    }
}

// Two separate reads over the same range, each with its own table and its own retry. When one
// fails, the other table still shows its rows.
void OpsListView::applyItems()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const FinRangeKey key = finSalesRange(m_watcher.watch(state::currentScopeProvider));
    platform::ProviderContainer *container = &m_container;
    const QString language = t.language();
    const auto items = m_watcher.watch(opsItemsProvider(key));
    const auto itemRows = opsRows(items);
    // The closures capture itemRows and language by value, because the table calls them long after
    // this method has returned. The row key is the item id, so a row stays the same record when
    // the order changes.
    opsBind(
        m_tables[0], items, itemRows,
        {kit::dashColumn({.key = "name",
                          .heading = t(QStringLiteral("reports.operations.name")),
                          .value =
                              [itemRows, language](int row) {
                                  const auto &at = itemRows->at(row);
                                  return translatedName(at.itemName, at.itemNameTranslations,
                                                        language);
                              },
                          .width = {.least = 120, .flex = 3},
                          .phone = kit::DashPhoneRole::Title,
                          .look = kit::DashCellPiece::Look::Medium}),
         kit::dashColumn({.key = "total",
                          .heading = t(QStringLiteral("reports.operations.items.totalSold")),
                          .value =
                              [itemRows, format](int row) {
                                  return format.fmtNumber(double(itemRows->at(row).totalQty));
                              },
                          .figure = true,
                          .width = {.least = 120}})},
        [itemRows](int row) { return QVariant(itemRows->at(row).itemId); }, t,
        [container, key] { container->invalidate(opsItemsProvider(key)); });
    const auto addons = m_watcher.watch(opsAddonsProvider(key));
    const auto addonRows = opsRows(addons);
    // The same pattern as for the items, with the add-on list captured instead. Its retry
    // invalidates the add-ons read alone and leaves the items as they are.
    opsBind(
        m_tables[1], addons, addonRows,
        {kit::dashColumn({.key = "name",
                          .heading = t(QStringLiteral("reports.operations.name")),
                          .value =
                              [addonRows, language](int row) {
                                  const auto &at = addonRows->at(row);
                                  return translatedName(at.addonName, at.addonNameTranslations,
                                                        language);
                              },
                          .width = {.least = 120, .flex = 3},
                          .phone = kit::DashPhoneRole::Title,
                          .look = kit::DashCellPiece::Look::Medium}),
         kit::dashColumn({.key = "sold",
                          .heading = t(QStringLiteral("reports.operations.sold")),
                          .value =
                              [addonRows, format](int row) {
                                  return format.fmtNumber(double(addonRows->at(row).quantitySold));
                              },
                          .figure = true,
                          .width = {.least = 120}}),
         kit::dashColumn({.key = "revenue",
                          .heading = t(QStringLiteral("reports.operations.revenue")),
                          .value =
                              [addonRows, format](int row) {
                                  return format.fmtMoney(
                                      state::Piastres(addonRows->at(row).revenue));
                              },
                          .figure = true,
                          .width = {.least = 120},
                          .look = kit::DashCellPiece::Look::MonoStrong})},
        [addonRows](int row) { return QVariant(addonRows->at(row).addonItemId); }, t,
        [container, key] { container->invalidate(opsAddonsProvider(key)); });
}

void OpsListView::applyTellers()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const FinRangeKey key = finSalesRange(m_watcher.watch(state::currentScopeProvider));
    platform::ProviderContainer *container = &m_container;
    const auto value = m_watcher.watch(opsTellersProvider(key));
    const auto rows = opsRows(value);
    // Shared by chart and table. Both draw from one read, so either error state starts the same
    // request again.
    const auto retry = [container, key] { container->invalidate(opsTellersProvider(key)); };
    // The chart is limited to ten tellers to stay readable, while the table below gets the
    // complete list in its own order.
    const auto top = opsTopBy(
        *rows, [](const api::TellerStats &r) { return r.revenue; }, 10);
    // A null result means the same bars are already on screen, and setChart must then not be
    // called. The three accessors give the id for the signature, the name for the label and the
    // revenue for the length of the bar.
    if (QWidget *chart = opsRevenueBars<kit::OpsHBarChart>(
            m_chartSignature, "ops-tellers-chart",
            kit::opsChartColor(design::VeltoColors::of(this), 2), value, top,
            [](const api::TellerStats &r) { return r.tellerId; },
            [](const api::TellerStats &r) { return r.tellerName; },
            [](const api::TellerStats &r) { return r.revenue; }, retry, format, t))
        setChart(chart);
    // The return type is written out because a lambda would otherwise return a copy of the whole
    // record for each cell. The reference stays valid since the closure holds a share of `rows`.
    const auto at = [rows](int row) -> const api::TellerStats & { return rows->at(row); };
    opsBind(
        m_tables[0], value, rows,
        {kit::dashColumn({.key = "name",
                          .heading = t(QStringLiteral("reports.operations.tellers.teller")),
                          .value = [at](int row) { return at(row).tellerName; },
                          .width = {.least = 120, .flex = 2},
                          .phone = kit::DashPhoneRole::Title,
                          .look = kit::DashCellPiece::Look::Medium}),
         kit::dashColumn(
             {.key = "orders",
              .heading = t(QStringLiteral("reports.operations.orders")),
              .value = [at, format](int row) { return format.fmtNumber(double(at(row).orders)); },
              .figure = true,
              .width = {.least = 80}}),
         kit::dashColumn(
             {.key = "revenue",
              .heading = t(QStringLiteral("reports.operations.revenue")),
              .value
              = [at, format](int row) { return format.fmtMoney(state::Piastres(at(row).revenue)); },
              .figure = true,
              .width = {.least = 120},
              .look = kit::DashCellPiece::Look::MonoStrong}),
         kit::dashColumn({.key = "aov",
                          .heading = t(QStringLiteral("reports.operations.aov")),
                          .value =
                              [at, format](int row) {
                                  return format.fmtMoney(state::Piastres(at(row).avgOrderValue));
                              },
                          .figure = true,
                          .width = {.least = 120}}),
         kit::dashColumn(
             {.key = "voided",
              .heading = t(QStringLiteral("reports.operations.voided")),
              .value = [at, format](int row) { return format.fmtNumber(double(at(row).voided)); },
              .figure = true,
              .width = {.least = 96}}),
         kit::dashColumn(
             {.key = "tills",
              .heading = t(QStringLiteral("reports.operations.tellers.tills")),
              .value = [at, format](int row) { return format.fmtNumber(double(at(row).shifts)); },
              .figure = true,
              .width = {.least = 80}})},
        [at](int row) { return QVariant(at(row).tellerId); }, t, retry);
}

void OpsListView::applyWaiters()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const FinRangeKey key = finSalesRange(m_watcher.watch(state::currentScopeProvider));
    platform::ProviderContainer *container = &m_container;
    const auto value = m_watcher.watch(opsWaitersProvider(key));
    // The report carries the waiters together with order totals, so the list is taken out of it
    // here and opsRows does not fit. Without a report the list is empty.
    const api::WaiterStatsReport *report = value.value();
    const auto rows = std::make_shared<const QList<api::WaiterStats>>(
        report ? report->waiters : QList<api::WaiterStats>());
    const auto retry = [container, key] { container->invalidate(opsWaitersProvider(key)); };
    const auto top = opsTopBy(
        *rows, [](const api::WaiterStats &r) { return r.revenue; }, 10);
    if (QWidget *chart = opsRevenueBars<kit::OpsHBarChart>(
            m_chartSignature, "ops-waiters-chart",
            kit::opsChartColor(design::VeltoColors::of(this), 4), value, top,
            [](const api::WaiterStats &r) { return r.waiterId; },
            [](const api::WaiterStats &r) { return r.waiterName; },
            [](const api::WaiterStats &r) { return r.revenue; }, retry, format, t))
        setChart(chart);
    auto *note = static_cast<QLabel *>(m_note);
    // At least one order is required, so the note never speaks of a share of zero orders. `report`
    // is tested before it is used, and `covered` being true is also what allows the two accesses
    // in the block below.
    const bool covered = !state::awaitingFirst(value) && !state::failedFirst(value) && report
                         && report->totalOrders >= 1;
    note->setVisible(covered);
    if (covered) {
        state::TranslateOptions options;
        // The numbers are formatted before they enter the sentence, so they follow the same number
        // format as the table. With 42 of 60 orders attributed, the translation receives those two
        // as finished text.
        options.args["attributed"]
            = state::ltr(format.fmtNumber(double(report->attributedOrders))).toStdString();
        options.args["total"]
            = state::ltr(format.fmtNumber(double(report->totalOrders))).toStdString();
        note->setText(t(QStringLiteral("reports.operations.waiters.coverage"), options));
    }
    const auto at = [rows](int row) -> const api::WaiterStats & { return rows->at(row); };
    opsBind(
        m_tables[0], value, rows,
        {kit::dashColumn({.key = "name",
                          .heading = t(QStringLiteral("reports.operations.waiters.waiter")),
                          .value = [at](int row) { return at(row).waiterName; },
                          .width = {.least = 120, .flex = 2},
                          .phone = kit::DashPhoneRole::Title,
                          .look = kit::DashCellPiece::Look::Medium}),
         kit::dashColumn(
             {.key = "orders",
              .heading = t(QStringLiteral("reports.operations.orders")),
              .value = [at, format](int row) { return format.fmtNumber(double(at(row).orders)); },
              .figure = true,
              .width = {.least = 80}}),
         kit::dashColumn(
             {.key = "revenue",
              .heading = t(QStringLiteral("reports.operations.revenue")),
              .value
              = [at, format](int row) { return format.fmtMoney(state::Piastres(at(row).revenue)); },
              .figure = true,
              .width = {.least = 120},
              .look = kit::DashCellPiece::Look::MonoStrong}),
         kit::dashColumn({.key = "aov",
                          .heading = t(QStringLiteral("reports.operations.aov")),
                          .value =
                              [at, format](int row) {
                                  return format.fmtMoney(state::Piastres(at(row).avgOrderValue));
                              },
                          .figure = true,
                          .width = {.least = 120}}),
         kit::dashColumn(
             {.key = "items",
              .heading = t(QStringLiteral("reports.operations.itemsSold")),
              .value
              = [at, format](int row) { return format.fmtNumber(double(at(row).lineItems)); },
              .figure = true,
              .width = {.least = 96}}),
         kit::dashColumn({.key = "ipo",
                          .heading = t(QStringLiteral("reports.operations.waiters.itemsPerOrder")),
                          .value =
                              [at, format](int row) {
                                  // An average has a fractional part, unlike the counts in the
                                  // other columns, so this one sets maxDp to 1 instead of using
                                  // the default options.
                                  state::NumberOptions options;
                                  options.maxDp = 1;
                                  return format.fmtNumber(at(row).avgItemsPerOrder, options);
                              },
                          .figure = true,
                          .width = {.least = 96}}),
         kit::dashColumn(
             {.key = "voided",
              .heading = t(QStringLiteral("reports.operations.voided")),
              .value = [at, format](int row) { return format.fmtNumber(double(at(row).voided)); },
              .figure = true,
              .width = {.least = 96}})},
        [at](int row) { return QVariant(at(row).waiterId); }, t, retry);
}

void OpsListView::applyBranches()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    // Unlike the range key of the other kinds, this one may be empty, and it has to be tested
    // before each use.
    const auto key = opsOrgRange(m_watcher.watch(state::currentScopeProvider));
    platform::ProviderContainer *container = &m_container;
    // Without an organisation there is nothing to compare, and nothing is loading.
    const auto value = key ? m_watcher.watch(opsBranchesProvider(*key))
                           : platform::AsyncValue<api::OrgComparisonReport>::data({});
    // For the ready-made value without an organisation this is an empty report. The read then
    // counts as neither waiting nor failed, so chart and table end in their empty state and not in
    // an endless skeleton.
    const api::OrgComparisonReport *report = value.value();
    const auto rows = std::make_shared<const QList<api::BranchComparison>>(
        report ? report->branches : QList<api::BranchComparison>());
    const auto retry = [container, key] {
        // The key is copied into the closure together with its possible emptiness. Without one
        // there is no provider to start again, and dereferencing it would be undefined behaviour.
        if (key)
            container->invalidate(opsBranchesProvider(*key));
    };
    const auto revenue = [](const api::BranchComparison &r) { return r.totalRevenue; };
    // Passing the number of rows as the limit makes this a pure ranking: the chart compares all
    // branches, where the charts of people stop at ten.
    const auto all = opsTopBy(*rows, revenue, rows->size());
    if (QWidget *chart = opsRevenueBars<kit::OpsBarChart>(
            m_chartSignature, "ops-branches-chart",
            kit::opsChartColor(design::VeltoColors::of(this), 0), value, all,
            [](const api::BranchComparison &r) { return r.branchId; },
            [](const api::BranchComparison &r) { return r.branchName; }, revenue, retry, format, t))
        setChart(chart);
    const auto at = [rows](int row) -> const api::BranchComparison & { return rows->at(row); };
    // The void rate arrives as a percentage and fmtPercent is given a fraction: 2.5 becomes 0.025.
    // Dividing by 100.0 and not by 100 keeps the decimals whatever the type of the field.
    opsBind(
        m_tables[0], value, rows,
        {kit::dashColumn({.key = "name",
                          .heading = t(QStringLiteral("reports.operations.branches.branch")),
                          .value = [at](int row) { return at(row).branchName; },
                          .width = {.least = 120, .flex = 2},
                          .phone = kit::DashPhoneRole::Title,
                          .look = kit::DashCellPiece::Look::Medium}),
         kit::dashColumn(
             {.key = "orders",
              .heading = t(QStringLiteral("reports.operations.orders")),
              .value
              = [at, format](int row) { return format.fmtNumber(double(at(row).totalOrders)); },
              .figure = true,
              .width = {.least = 80}}),
         kit::dashColumn({.key = "revenue",
                          .heading = t(QStringLiteral("reports.operations.revenue")),
                          .value =
                              [at, format](int row) {
                                  return format.fmtMoney(state::Piastres(at(row).totalRevenue));
                              },
                          .figure = true,
                          .width = {.least = 120},
                          .look = kit::DashCellPiece::Look::MonoStrong}),
         kit::dashColumn({.key = "aov",
                          .heading = t(QStringLiteral("reports.operations.aov")),
                          .value =
                              [at, format](int row) {
                                  return format.fmtMoney(state::Piastres(at(row).avgOrderValue));
                              },
                          .figure = true,
                          .width = {.least = 120}}),
         kit::dashColumn(
             {.key = "void",
              .heading = t(QStringLiteral("reports.operations.branches.voidRate")),
              .value
              = [at, format](int row) { return format.fmtPercent(at(row).voidRatePct / 100.0); },
              .figure = true,
              .width = {.least = 96}})},
        [at](int row) { return QVariant(at(row).branchId); }, t, retry);
}

} // namespace velto::reports
