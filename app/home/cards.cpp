#include "home/cards.h"

#include "home/figures.h"
#include "home/widgets.h"

#include "shell/delivery_channels.h"
#include "shell/router.h"
#include "shell/services.h"

#include "api/codec.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/charts.h"
#include "kit/display.h"
#include "kit/misc.h"
#include "kit/stats.h"
#include "platform/widgets/router.h"
#include "state/authz/state.h"
#include "state/blocks/delivery_channels.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/modules/state.h"
#include "state/session/org_selection.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "kit/foundation/wrap_layout.h"

namespace velto::home {

namespace {

using design::DashType;

// The cards' layouts sit flush in their card and differ only in spacing.
template<typename Box> Box *tight(QWidget *owner, int spacing)
{
    auto *layout = owner ? new Box(owner) : new Box;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

kit::DashWrapLayout *tightWrap(QWidget *owner, int spacing, int lineSpacing)
{
    auto *wrap = new kit::DashWrapLayout(owner, spacing, lineSpacing);
    wrap->setContentsMargins(0, 0, 0, 0);
    return wrap;
}

QLabel *styled(QLabel *label, const design::VeltoTextStyle &style, const QColor &color)
{
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel *text(const QString &content, const design::VeltoTextStyle &style, const QColor &color,
             QWidget *parent)
{
    return styled(new QLabel(content, parent), style, color);
}

// A single line cut with an ellipsis at the width it is given.
class ElidedLabel : public QLabel
{
public:
    ElidedLabel(QString full, QWidget *parent)
        : QLabel(parent)
        , m_full(std::move(full))
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(m_full);
    }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        return QSize(0, QLabel::minimumSizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

QLabel *elided(const QString &content, const design::VeltoTextStyle &style, const QColor &color,
               QWidget *parent)
{
    return styled(new ElidedLabel(content, parent), style, color);
}

void go(platform::ProviderContainer &container, const QString &path)
{
    container.read(shell::dashRouterProvider)->go(path);
}

QWidget *errorState(const QString &message, const QString &retryLabel, std::function<void()> retry,
                    bool busy = false)
{
    auto *state = new kit::DashErrorState(message, std::move(retry), busy, false, nullptr,
                                          QString(), retryLabel);
    state->setObjectName(QStringLiteral("home-error"));
    return state;
}

QWidget *emptyState(const QString &message)
{
    auto *state = new kit::DashEmptyState(message);
    state->setObjectName(QStringLiteral("home-empty"));
    return state;
}

state::Translator translator(platform::ProviderContainer &container)
{
    return container.read(state::tProvider);
}
state::DashFormat formatOf(platform::ProviderContainer &container)
{
    return container.read(state::formatProvider);
}

} // namespace

// ---- Frames -----------------------------------------------------------------------------------

HomeCardFrame::HomeCardFrame(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    m_layout = tight<QVBoxLayout>(this, 0);
}

void HomeCardFrame::setBody(QWidget *body)
{
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    if (body)
        m_layout->addWidget(body);
}

HomeChartFrame::HomeChartFrame(const QString &objectName, const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_card = new kit::DashChartCard(title, this);
    layout->addWidget(m_card);
}

void HomeChartFrame::setBody(QWidget *body)
{
    m_body = body;
    if (!body) {
        m_card->setChart(nullptr);
        return;
    }
    // A card stretched to its row's height keeps its title and body at the top; the spare height
    // goes below the body, never around the title.
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("home-chart-area"));
    area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto *column = tight<QVBoxLayout>(area, 0);
    column->addWidget(body);
    column->addStretch(1);
    m_card->setChart(area);
}

void HomeChartFrame::setTitle(const QString &title)
{
    m_card->setTitle(title);
}

// ---- KPI strip and open tills -------------------------------------------------------------------

HomeKpiStrip::HomeKpiStrip(QWidget *parent)
    : HomeCardFrame(QStringLiteral("home-kpi-strip"), parent)
{}

void HomeKpiStrip::setData(const HomeData &data, const state::Translator &t,
                           const AverageTicketRule &avgTicket)
{
    setBody(
        new kit::DashLedgerStrip(homeKpiItems(data.kpis(), data.kpiLoading(), t, avgTicket), true));
}

namespace {

QWidget *tillRow(const api::Till &till, const state::Translator &t, const state::DashFormat &format,
                 const design::VeltoColors &colors)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("home-till-row"));
    auto *wrap = new kit::DashWrapLayout(row, 8, 4);
    wrap->setContentsMargins(0, 8, 0, 8);
    auto *left = new QWidget(row);
    auto *leftRow = tight<QHBoxLayout>(left, 0);
    leftRow->addWidget(text(till.tellerName, DashType::bodyMedium(), colors.text, left));
    if (till.deviceCode && !till.deviceCode->isEmpty())
        leftRow->addWidget(
            text(QStringLiteral(" ") + *till.deviceCode, DashType::mono(), colors.textMuted, left));
    wrap->addWidget(left);
    auto *right = new QWidget(row);
    auto *rightWrap = tightWrap(right, 4, 4);
    const QString verification = till.verification.value();
    if (verification == QLatin1String("unverified") || verification == QLatin1String("lan")) {
        const bool unverified = verification == QLatin1String("unverified");
        auto *pill = new kit::DashStatusPill(
            t(QStringLiteral("tills.verification.") + verification),
            unverified ? design::DashTone::Warning : design::DashTone::Neutral, right);
        pill->setIcon(unverified ? QStringLiteral("shield-question") : QStringLiteral("wifi"));
        pill->setObjectName(QStringLiteral("home-till-verification"));
        rightWrap->addWidget(pill);
    }
    if (till.openedWhileAnotherOpen) {
        auto *pill = new kit::DashStatusPill(t(QStringLiteral("tills.flagged")),
                                             design::DashTone::Warning, right);
        pill->setIcon(QString());
        pill->setObjectName(QStringLiteral("home-till-flagged"));
        rightWrap->addWidget(pill);
    }
    const QString opened = api::encDateTime(till.openedAt);
    rightWrap->addWidget(text(format.fmtDuration(state::DateValue{opened.toStdString()}),
                              DashType::small(), colors.textMuted, right));
    wrap->addWidget(right);
    return row;
}

} // namespace

HomeOpenTillsCard::HomeOpenTillsCard(platform::ProviderContainer &container, QString branchId,
                                     QWidget *parent)
    : HomeCardFrame(QStringLiteral("home-open-tills"), parent)
    , m_container(container)
    , m_branchId(std::move(branchId))
    , m_watcher(this, container, [this] { update(); })
{
    update();
}

void HomeOpenTillsCard::update()
{
    const auto state = m_watcher.watch(homeOpenTillsProvider(m_branchId));
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    if (awaitingFirst(state)) {
        setBody(new HomeSkeleton(96));
        return;
    }
    QList<api::Till> tills;
    if (!failed(state) || state.value()) {
        if (const auto *value = state.value(); value && !failed(state))
            tills = *value;
    }
    const auto &colors = design::VeltoColors::of(this);
    auto *content = new QWidget;
    auto *column = tight<QVBoxLayout>(content, 0);
    auto *header = tight<QHBoxLayout>(nullptr, 8);
    auto *glyph = new kit::DashIcon(QStringLiteral("wallet"), 16, content);
    glyph->setColor(colors.textMuted);
    header->addWidget(glyph);
    header->addWidget(elided(t(QStringLiteral("dashboard.openTills")), DashType::bodyMedium(),
                             colors.text, content),
                      1);
    auto *count
        = text(format.fmtNumber(double(tills.size())), DashType::mono(), colors.text, content);
    count->setObjectName(QStringLiteral("home-open-tills-count"));
    header->addWidget(count);
    auto &container = m_container;
    auto *viewAll
        = new HomeLink({t(QStringLiteral("common.viewAll")),
                        [&container] { go(container, QStringLiteral("/tills")); },
                        [&container] { shell::prefetchRoute(container, QStringLiteral("/tills")); },
                        false, DashType::small(), colors.ink},
                       content);
    header->addWidget(viewAll);
    column->addLayout(header);
    if (tills.isEmpty()) {
        auto *none = text(t(QStringLiteral("dashboard.noOpenTill")), DashType::body(),
                          colors.textMuted, content);
        none->setObjectName(QStringLiteral("home-no-open-till"));
        column->addWidget(none);
    }
    for (qsizetype i = 0; i < tills.size(); ++i) {
        if (i > 0) {
            auto *line = new QFrame(content);
            line->setFrameShape(QFrame::HLine);
            line->setFixedHeight(1);
            column->addWidget(line);
        }
        column->addWidget(tillRow(tills[i], t, format, colors));
    }
    auto *card = new kit::DashCard(content, nullptr, 0);
    card->layout()->setContentsMargins(16, 8, 16, 8);
    setBody(card);
}

// ---- Revenue trend ------------------------------------------------------------------------------

HomeRevenueTrendCard::HomeRevenueTrendCard(platform::ProviderContainer &container, QWidget *parent)
    : HomeChartFrame(QStringLiteral("home-revenue-trend"),
                     translator(container)(QStringLiteral("dashboard.revenueTrend")), parent)
    , m_container(container)
    , m_watcher(this, container, [this] { update(); })
{}

void HomeRevenueTrendCard::setScope(const state::Scope &scope)
{
    if (scope == m_scope && body())
        return;
    m_scope = scope;
    update();
}

void HomeRevenueTrendCard::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    setTitle(t(QStringLiteral("dashboard.revenueTrend")));
    const auto key = HomeKeys::series(m_scope);
    const auto state
        = watchIf(m_watcher, key.has_value(), [&] { return homeTimeseriesProvider(*key); });
    if (awaitingFirst(state)) {
        setBody(new HomeSkeleton(256));
        return;
    }
    if (failed(state)) {
        auto &container = m_container;
        const auto series = *key;
        setBody(new HomeStateBox(
            errorState(
                t(QStringLiteral("dashboard.trendFailed")), t(QStringLiteral("common.retry")),
                [&container, series] { container.invalidate(homeTimeseriesProvider(series)); },
                state.isLoading()),
            256));
        return;
    }
    const auto *points = state.value();
    if (!points || points->isEmpty()) {
        setBody(new HomeStateBox(emptyState(t(QStringLiteral("dashboard.noSalesPeriod"))), 256));
        return;
    }
    const bool hourly = m_scope.preset == state::ScopePreset::Today
                        || m_scope.preset == state::ScopePreset::Yesterday;
    const state::DashFormat utc = format.copyWith("UTC");
    QStringList labels;
    std::vector<double> values;
    for (const auto &point : *points) {
        labels << utc.fmtPeriodNamed(
            state::DateValue{(point.period + QStringLiteral("Z")).toStdString()},
            hourly ? QStringLiteral("hourly") : QStringLiteral("daily"));
        values.push_back(double(point.revenue));
    }
    auto *chart = new kit::DashLineChart;
    chart->setObjectName(QStringLiteral("home-trend-chart"));
    chart->setChartHeight(256);
    chart->setAxisFormat([format](double value) { return format.fmtMoneyCompact(value); });
    chart->setTipFormat([format](double value) { return format.fmtMoney(value); });
    chart->setData(labels, {design::DashSeries{t(QStringLiteral("dashboard.revenue")), values,
                                               homeChartColor(design::VeltoColors::of(this), 0)}});
    setBody(chart);
}

// ---- Payment mix --------------------------------------------------------------------------------

bool homeLegendStacked(int availableWidth)
{
    return availableWidth < 288;
}

namespace {

class LegendLine : public QWidget
{
public:
    LegendLine(const QColor &color, const QString &name, const QString &amount,
               const QString &share, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("home-legend-line"));
        const auto &colors = design::VeltoColors::of(parent);
        m_dot = new QWidget(this);
        m_dot->setFixedSize(10, 10);
        m_dot->setAutoFillBackground(true);
        QPalette palette = m_dot->palette();
        palette.setColor(QPalette::Window, color);
        m_dot->setPalette(palette);
        m_name = elided(name, DashType::body(), colors.textMuted, this);
        m_amount = text(amount, DashType::monoMedium().withSize(DashType::body().size), colors.text,
                        this);
        m_share = text(share, DashType::mono().withSize(DashType::small().size), colors.textMuted,
                       this);
        m_share->setFixedWidth(44);
        m_share->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        m_layout = new QGridLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setHorizontalSpacing(8);
        m_layout->setVerticalSpacing(2);
        arrange(false);
    }
    [[nodiscard]] bool stacked() const { return m_stacked; }
    [[nodiscard]] QString amountText() const { return m_amount->text(); }
    [[nodiscard]] QString shareText() const { return m_share->text(); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        arrange(homeLegendStacked(width()));
    }

private:
    void arrange(bool stacked)
    {
        if (stacked == m_stacked && m_layout->count() > 0)
            return;
        m_stacked = stacked;
        for (QWidget *w : std::initializer_list<QWidget *>{m_dot, m_name, m_amount, m_share})
            m_layout->removeWidget(w);
        if (!stacked) {
            m_layout->addWidget(m_dot, 0, 0, Qt::AlignVCenter);
            m_layout->addWidget(m_name, 0, 1);
            m_layout->addWidget(m_amount, 0, 2);
            m_layout->addWidget(m_share, 0, 3);
            m_layout->setColumnStretch(1, 1);
            m_layout->setColumnStretch(2, 0);
        } else {
            m_layout->addWidget(m_dot, 0, 0, 2, 1, Qt::AlignTop);
            m_dot->setContentsMargins(0, 6, 0, 0);
            m_layout->addWidget(m_name, 0, 1, 1, 2);
            m_layout->addWidget(m_amount, 1, 1);
            m_layout->addWidget(m_share, 1, 2);
            m_layout->setColumnStretch(1, 1);
        }
    }

    QGridLayout *m_layout;
    QWidget *m_dot;
    QLabel *m_name;
    QLabel *m_amount;
    QLabel *m_share;
    bool m_stacked = false;
};

} // namespace

HomePaymentMixCard::HomePaymentMixCard(platform::ProviderContainer &container, QWidget *parent)
    : HomeChartFrame(QStringLiteral("home-payment-mix"),
                     translator(container)(QStringLiteral("dashboard.payments")), parent)
    , m_container(container)
{}

void HomePaymentMixCard::setData(const HomeData &data)
{
    const state::Translator t = translator(m_container);
    const state::DashFormat format = formatOf(m_container);
    setTitle(t(QStringLiteral("dashboard.payments")));
    if (data.kpiLoading()) {
        setBody(new HomeSkeleton(256));
        return;
    }
    if (data.paymentsFailed()) {
        auto &container = m_container;
        const auto branchKey = HomeKeys::branchRange(data.scope());
        const auto orgKey = HomeKeys::orgRange(data.scope());
        setBody(new HomeStateBox(
            errorState(t(QStringLiteral("dashboard.paymentsFailed")),
                       t(QStringLiteral("common.retry")),
                       [&container, branchKey, orgKey] {
                           if (branchKey)
                               container.invalidate(homeBranchSalesProvider(*branchKey));
                           else if (orgKey)
                               container.invalidate(homeComparisonProvider(*orgKey));
                       }),
            256));
        return;
    }
    const auto slices = data.payments();
    if (slices.empty()) {
        setBody(new HomeStateBox(emptyState(t(QStringLiteral("dashboard.noSalesPeriod"))), 256));
        return;
    }
    const auto &colors = design::VeltoColors::of(this);
    auto *content = new QWidget;
    auto *column = tight<QVBoxLayout>(content, 16);
    std::vector<kit::DashSlice> chartSlices;
    double total = 0;
    for (const auto &slice : slices)
        total += double(slice.value);
    for (std::size_t i = 0; i < slices.size(); ++i)
        chartSlices.push_back({paymentLabel(t, slices[i].method), double(slices[i].value),
                               homePaymentColor(colors, slices[i].method, int(i))});
    auto *donut = new kit::DashDonutChart(content);
    donut->setObjectName(QStringLiteral("home-payment-donut"));
    donut->setDiameter(144);
    donut->setShowLegend(false);
    donut->setCenter(QString(), QString());
    donut->setFormat([format](double value) { return format.fmtMoney(value); });
    donut->setSlices(chartSlices);
    column->addWidget(donut, 0, Qt::AlignHCenter);
    auto *legend = new QWidget(content);
    legend->setObjectName(QStringLiteral("home-payment-legend"));
    auto *lines = tight<QVBoxLayout>(legend, 8);
    for (std::size_t i = 0; i < slices.size(); ++i)
        lines->addWidget(new LegendLine(
            *chartSlices[i].color, chartSlices[i].label, format.fmtMoney(double(slices[i].value)),
            format.fmtPercent(total > 0 ? double(slices[i].value) / total : 0.0), legend));
    column->addWidget(legend);
    setBody(content);
}

// ---- Branch performance -------------------------------------------------------------------------

HomeBranchPerformanceCard::HomeBranchPerformanceCard(platform::ProviderContainer &container,
                                                     QWidget *parent)
    : HomeChartFrame(QStringLiteral("home-branch-performance"),
                     translator(container)(QStringLiteral("dashboard.branchPerformance")), parent)
    , m_container(container)
{}

void HomeBranchPerformanceCard::setData(const HomeData &data)
{
    const state::Translator t = translator(m_container);
    const state::DashFormat format = formatOf(m_container);
    setTitle(t(QStringLiteral("dashboard.branchPerformance")));
    if (awaitingFirst(data.comparison())) {
        setBody(new HomeSkeleton(160));
        return;
    }
    if (failed(data.comparison())) {
        auto &container = m_container;
        const auto orgKey = HomeKeys::orgRange(data.scope());
        setBody(errorState(t(QStringLiteral("dashboard.branchesFailed")),
                           t(QStringLiteral("common.retry")), [&container, orgKey] {
                               if (orgKey)
                                   container.invalidate(homeComparisonProvider(*orgKey));
                           }));
        return;
    }
    const auto ranked = data.rankedBranches();
    if (ranked.empty()) {
        setBody(emptyState(t(QStringLiteral("dashboard.noSalesPeriod"))));
        return;
    }
    const auto &colors = design::VeltoColors::of(this);
    auto *content = new QWidget;
    auto *column = tight<QVBoxLayout>(content, 4);
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const auto &entry = ranked[i];
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("home-branch-row"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 10, 8, 10);
        line->setSpacing(12);
        auto *rank = text(format.fmtNumber(double(i + 1)),
                          DashType::mono().withSize(DashType::small().size), colors.textMuted, row);
        rank->setFixedWidth(20);
        rank->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        line->addWidget(rank);
        auto *middle = tight<QVBoxLayout>(nullptr, 6);
        auto *top = tight<QHBoxLayout>(nullptr, 8);
        top->addWidget(elided(entry.row.branchName, DashType::bodyMedium(), colors.text, row), 1);
        auto *orders
            = text(state::ltr(format.fmtNumber(double(entry.row.totalOrders))) + QLatin1Char(' ')
                       + t(QStringLiteral("dashboard.ordersWord")),
                   DashType::mono().withSize(DashType::body().size), colors.textMuted, row);
        top->addWidget(orders);
        middle->addLayout(top);
        auto *bar = new kit::DashProgressBar(row);
        bar->setObjectName(QStringLiteral("home-branch-bar"));
        bar->setProgress(branchBarValue(entry.pct), 100);
        state::TranslateOptions options;
        options.args["name"] = entry.row.branchName.toStdString();
        bar->setLabel(t(QStringLiteral("dashboard.branchRevenueBar"), options));
        bar->setFixedHeight(6);
        middle->addWidget(bar);
        line->addLayout(middle, 1);
        auto *value = new kit::DashConciseValue(
            format.fmtMoney(double(entry.row.totalRevenue)),
            format.fmtMoneyCompact(double(entry.row.totalRevenue)),
            DashType::monoStrong().withSize(DashType::body().size), row);
        line->addWidget(value);
        column->addWidget(new HomeReveal(row, int(i), std::chrono::milliseconds(40)));
    }
    setBody(content);
}

// ---- Margin watch -------------------------------------------------------------------------------

namespace {

QWidget *watchList(const QString &title, const QList<api::MarginLedgerRow> &rows,
                   design::DashTone tone, const state::Translator &t,
                   const state::DashFormat &format, const design::VeltoColors &colors)
{
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("home-watch-list"));
    auto *column = tight<QVBoxLayout>(list, 8);
    auto *heading = text(title, DashType::meta().withWeight(500), colors.textMuted, list);
    heading->setAccessibleName(title);
    column->addWidget(heading);
    if (rows.isEmpty())
        column->addWidget(
            text(t(QStringLiteral("common.noResults")), DashType::body(), colors.textMuted, list));
    for (const auto &row : rows) {
        auto *line = tight<QHBoxLayout>(nullptr, 8);
        auto *dot = new QWidget(list);
        dot->setFixedSize(6, 6);
        dot->setAutoFillBackground(true);
        QPalette palette = dot->palette();
        palette.setColor(QPalette::Window, design::DashToneColors::foreground(tone, colors));
        dot->setPalette(palette);
        auto *dotBox = new QVBoxLayout;
        dotBox->setContentsMargins(0, 6, 0, 0);
        dotBox->addWidget(dot);
        dotBox->addStretch(1);
        line->addLayout(dotBox);
        auto *body = tight<QVBoxLayout>(nullptr, 2);
        auto *first = tight<QHBoxLayout>(nullptr, 8);
        QString name = row.itemName;
        if (row.sizeLabel != QLatin1String("one_size"))
            name += QStringLiteral(" · ") + row.sizeLabel;
        auto *nameLabel = elided(name, DashType::body(), colors.text, list);
        nameLabel->setObjectName(QStringLiteral("home-watch-name"));
        first->addWidget(nameLabel, 1);
        first->addWidget(text(
            format.fmtMoney(row.margin ? std::optional<double>(double(*row.margin)) : std::nullopt),
            DashType::mono().withSize(DashType::body().size), colors.text, list));
        body->addLayout(first);
        const QString reason = watchRowReason(t, format, row);
        if (!reason.isEmpty()) {
            auto *reasonLabel = elided(reason, DashType::small(), colors.textMuted, list);
            reasonLabel->setObjectName(QStringLiteral("home-watch-reason"));
            body->addWidget(reasonLabel);
        }
        line->addLayout(body, 1);
        column->addLayout(line);
    }
    column->addStretch(1);
    return list;
}

} // namespace

HomeMarginWatchCard::HomeMarginWatchCard(platform::ProviderContainer &container, QWidget *parent)
    : HomeChartFrame(QStringLiteral("home-margin-watch"),
                     translator(container)(QStringLiteral("insights.watch.title")), parent)
    , m_container(container)
    , m_watcher(this, container, [this] { update(); })
{}

void HomeMarginWatchCard::setScope(const state::Scope &scope)
{
    if (scope == m_scope && body())
        return;
    m_scope = scope;
    update();
}

void HomeMarginWatchCard::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    setTitle(t(QStringLiteral("insights.watch.title")));
    const auto key = HomeKeys::scopeRange(m_scope);
    const auto state
        = watchIf(m_watcher, key.has_value(), [&] { return homeMarginWatchProvider(*key); });
    if (awaitingFirst(state)) {
        setBody(new HomeSkeleton(160));
        return;
    }
    if (failed(state)) {
        auto &container = m_container;
        const auto range = *key;
        setBody(errorState(
            t(QStringLiteral("insights.watch.loadFailed")), t(QStringLiteral("common.retry")),
            [&container, range] { container.invalidate(homeMarginWatchProvider(range)); },
            state.isLoading()));
        return;
    }
    const api::MarginWatch *watch = state.value();
    if (marginWatchEmpty(watch)) {
        setBody(emptyState(t(QStringLiteral("insights.watch.empty"))));
        return;
    }
    const auto &colors = design::VeltoColors::of(this);
    auto *content = new QWidget;
    auto *column = tight<QVBoxLayout>(content, 16);

    auto *headline = new QWidget(content);
    headline->setObjectName(QStringLiteral("home-watch-headline"));
    auto *wrap = tightWrap(headline, 10, 4);
    auto *margin = text(format.fmtMoney(double(watch->totals.marginKnown)),
                        DashType::statFigure(24), colors.text, headline);
    margin->setObjectName(QStringLiteral("home-watch-margin"));
    wrap->addWidget(margin);
    if (watch->totals.marginPct)
        wrap->addWidget(text(format.fmtPercent(*watch->totals.marginPct / 100.0), DashType::body(),
                             colors.textMuted, headline));
    if (const auto change
        = marginChange(watch->totals.marginKnown, watch->totals.prevMarginKnown)) {
        const design::DashTone tone
            = *change >= 0 ? design::DashTone::Success : design::DashTone::Danger;
        const QColor color = design::DashToneColors::foreground(tone, colors);
        auto *pair = new QWidget(headline);
        pair->setObjectName(QStringLiteral("home-watch-change"));
        auto *row = tight<QHBoxLayout>(pair, 2);
        auto *arrow = new kit::DashIcon(*change >= 0 ? QStringLiteral("arrow-up-right")
                                                     : QStringLiteral("arrow-down-right"),
                                        12, pair);
        arrow->setObjectName(QStringLiteral("home-watch-arrow"));
        arrow->setColor(color);
        row->addWidget(arrow);
        const QString pct = format.fmtPercent(std::abs(*change));
        row->addWidget(text(pct, DashType::smallMedium(), color, pair));
        pair->setAccessibleName(pct + QLatin1Char(' ')
                                + t(QStringLiteral("insights.watch.vsPrev")));
        wrap->addWidget(pair);
    }
    column->addWidget(headline);

    if (watch->openSignals > 0 || watch->rowsCostUnknown > 0) {
        auto *counts = new QWidget(content);
        auto *countWrap = tightWrap(counts, 12, 4);
        const auto counted = [&](const char *key, qint64 count) {
            state::TranslateOptions options;
            options.count = double(count);
            options.args["count"] = count;
            auto *label = text(t(QString::fromLatin1(key), options), DashType::small(),
                               colors.textMuted, counts);
            label->setObjectName(QString::fromLatin1(key));
            countWrap->addWidget(label);
        };
        if (watch->openSignals > 0)
            counted("insights.watch.openSignals", watch->openSignals);
        if (watch->rowsCostUnknown > 0)
            counted("insights.watch.costUnknown", watch->rowsCostUnknown);
        column->addWidget(counts);
    }

    QWidget *top = watchList(t(QStringLiteral("insights.watch.top")), watch->top,
                             design::DashTone::Success, t, format, colors);
    QWidget *bottom = watchList(t(QStringLiteral("insights.watch.bottom")), watch->bottom,
                                design::DashTone::Warning, t, format, colors);
    const QWidget *window = this->window();
    if (window && window->width() >= 640) {
        auto *lists = tight<QHBoxLayout>(nullptr, 16);
        lists->addWidget(top, 1, Qt::AlignTop);
        lists->addWidget(bottom, 1, Qt::AlignTop);
        column->addLayout(lists);
    } else {
        column->addWidget(top);
        column->addWidget(bottom);
    }

    auto *footer = new QFrame(content);
    footer->setObjectName(QStringLiteral("home-watch-footer"));
    auto *footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(0, 4, 0, 0);
    auto &container = m_container;
    const QString target = QStringLiteral("/reports/operations/profitability");
    footerLayout->addWidget(
        new HomeLink({t(QStringLiteral("insights.watch.viewAll")),
                      [&container, target] { go(container, target); },
                      [&container, target] { shell::prefetchRoute(container, target); }, true,
                      std::nullopt, std::nullopt},
                     footer),
        0, Qt::AlignLeading);
    column->addWidget(footer);
    setBody(content);
}

// ---- Delivery -----------------------------------------------------------------------------------

namespace {

state::DeliverySalesReport blockReport(const api::DeliverySalesReport &report)
{
    state::DeliverySalesReport out;
    out.avgOrderValue = report.avgOrderValue;
    out.cancelledOrders = report.cancelledOrders;
    out.totalDeliveryFees = report.totalDeliveryFees;
    out.totalGoodsRevenue
        = report.totalGoodsRevenue.value_or(report.totalRevenue - report.totalDeliveryFees);
    out.totalOrders = report.totalOrders;
    out.totalRevenue = report.totalRevenue;
    for (const auto &channel : report.channels)
        out.channels.append({channel.avgOrderValue, channel.cancelledOrders, channel.channel,
                             channel.deliveryFees,
                             channel.goodsRevenue.value_or(channel.revenue - channel.deliveryFees),
                             channel.orders, channel.revenue});
    return out;
}

} // namespace

HomeDeliverySection::HomeDeliverySection(platform::ProviderContainer &container, QWidget *parent)
    : HomeCardFrame(QStringLiteral("home-delivery"), parent)
    , m_container(container)
    , m_watcher(this, container, [this] { update(); })
{}

void HomeDeliverySection::setScope(const state::Scope &scope)
{
    if (scope == m_scope && body())
        return;
    m_scope = scope;
    update();
}

void HomeDeliverySection::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const auto key = HomeKeys::scopeRange(m_scope);
    const auto state
        = watchIf(m_watcher, key.has_value(), [&] { return homeDeliveryProvider(*key); });
    auto *content = new QWidget;
    auto *column = tight<QVBoxLayout>(content, 12);
    auto *header = new kit::DashSectionHeader(t(QStringLiteral("delivery.kpisTitle")), content);
    header->setSubtitle(t(QStringLiteral("delivery.byChannel")));
    column->addWidget(header);
    if (failed(state)) {
        auto &container = m_container;
        const auto range = *key;
        column->addWidget(errorState(
            t(QStringLiteral("dashboard.deliveryFailed")), t(QStringLiteral("common.retry")),
            [&container, range] { container.invalidate(homeDeliveryProvider(range)); },
            state.isLoading()));
    } else {
        std::optional<state::DeliverySalesReport> report;
        if (const auto *value = state.value())
            report = blockReport(*value);
        const auto view = state::deliveryChannelsView(report, awaitingFirst(state), format, t);
        auto *channels = new shell::DashDeliveryChannels(view, format, content);
        channels->setObjectName(QStringLiteral("home-delivery-channels"));
        column->addWidget(channels);
    }
    setBody(content);
}

// ---- Keep building ------------------------------------------------------------------------------

HomeKeepBuildingCard::HomeKeepBuildingCard(platform::ProviderContainer &container, QWidget *parent)
    : HomeCardFrame(QStringLiteral("home-keep-building"), parent)
    , m_container(container)
{}

std::optional<std::pair<int, int>>
HomeKeepBuildingCard::visible(platform::widgets::ProviderWatcher &watcher)
{
    NudgeFacts facts;
    const auto orgId = watcher.watch(state::orgIdProvider);
    facts.orgSelected = orgId.has_value();
    if (!facts.orgSelected)
        return std::nullopt;
    facts.canEditSettings
        = watcher.watch(state::authzProvider).can(QStringLiteral("org.settings.edit"));
    if (!facts.canEditSettings)
        return std::nullopt;
    facts.dismissed = watcher.watch(homeNudgeDismissedProvider);
    if (facts.dismissed)
        return std::nullopt;
    const auto status = watcher.watch(state::onboardingStatusProvider(*orgId));
    return nudgeProgress(facts, status.value());
}

void HomeKeepBuildingCard::setProgress(std::pair<int, int> progress)
{
    const state::Translator t = translator(m_container);
    const auto &colors = design::VeltoColors::of(this);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(16, 16, 44, 16);
    if (layoutDirection() == Qt::RightToLeft)
        row->setContentsMargins(44, 16, 16, 16);
    row->setSpacing(16);
    auto *tile = new QLabel(content);
    tile->setFixedSize(40, 40);
    tile->setAutoFillBackground(false);
    auto *tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(10, 10, 10, 10);
    auto *sparkles = new kit::DashIcon(QStringLiteral("sparkles"), 20, tile);
    sparkles->setColor(colors.accent);
    tileLayout->addWidget(sparkles);
    row->addWidget(tile, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    state::TranslateOptions options;
    options.args["done"] = progress.first;
    options.args["total"] = progress.second;
    auto *title = text(t(QStringLiteral("onboarding.nudge.title"), options), DashType::bodyStrong(),
                       colors.text, content);
    title->setObjectName(QStringLiteral("home-nudge-title"));
    title->setWordWrap(true);
    texts->addWidget(title);
    auto *body = text(t(QStringLiteral("onboarding.nudge.body")), DashType::small(),
                      colors.textMuted, content);
    body->setWordWrap(true);
    texts->addWidget(body);
    row->addLayout(texts, 1);
    auto *cta = new kit::DashButton(t(QStringLiteral("onboarding.nudge.cta")), content);
    cta->setVariant(kit::DashButtonVariant::Primary);
    cta->setButtonSize(kit::DashButtonSize::Compact);
    cta->setTrailingIcon(kit::DashIcon::arrowForward(this));
    auto &container = m_container;
    cta->setAction([&container] { go(container, QStringLiteral("/onboarding")); });
    row->addWidget(cta, 0, Qt::AlignVCenter);
    auto *close = new kit::DashIconButton(QStringLiteral("x"), t(QStringLiteral("common.dismiss")),
                                          content);
    close->setObjectName(QStringLiteral("home-nudge-dismiss"));
    close->setVariant(kit::DashButtonVariant::Ghost);
    close->setIconSizePx(16);
    close->setAction([&container] { container.notifier(homeNudgeDismissedProvider).dismiss(); });
    close->move(0, 8);
    setBody(content);
    close->setParent(content);
    close->raise();
    m_close = close;
    placeClose();
}

void HomeKeepBuildingCard::paintEvent(QPaintEvent *)
{
    if (!body())
        return;
    const auto &colors = design::VeltoColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(path, homeMix(colors.surface, colors.accent, 0.05));
    painter.setPen(QPen(design::withAlpha(colors.accent, 0.2), 1));
    painter.drawPath(path);
    if (auto *tile = body()->findChild<QLabel *>()) {
        const QRect r(tile->mapTo(this, QPoint(0, 0)), tile->size());
        QPainterPath tilePath;
        tilePath.addRoundedRect(r, 12, 12);
        painter.fillPath(tilePath, design::withAlpha(colors.accent, 0.1));
    }
}

void HomeKeepBuildingCard::resizeEvent(QResizeEvent *event)
{
    HomeCardFrame::resizeEvent(event);
    placeClose();
}

void HomeKeepBuildingCard::placeClose()
{
    if (!m_close || !body())
        return;
    const QSize size = m_close->sizeHint();
    const int x = layoutDirection() == Qt::RightToLeft ? 8 : body()->width() - size.width() - 8;
    m_close->setGeometry(x, 8, size.width(), size.height());
}

} // namespace velto::home
