/*
 * Draws the home page's cards. Two frames, a plain one and a titled chart one, hold a replaceable
 * body and an optional saved-answer note, and the cards derive from them. The open tills and
 * revenue trend cards watch their providers and redraw in update(); the KPI strip, payment mix and
 * branch performance cards are handed HomeData through setData(). Apart from the KPI strip, which
 * is refilled, a redraw chooses between skeleton, error with retry, empty state and content, and
 * puts in a new body. The three chart cards also wait for their hold before they show an answer.
 */
#include "home/cards.h"

#include "home/card_widgets.h"

#include "home/figures.h"
#include "home/watch.h"
#include "home/widgets.h"

#include "shell/delivery_channels.h"
#include "shell/router.h"
#include "shell/services.h"

#include "api/codec.h"
#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/charts.h"
#include "kit/display.h"
#include "kit/icon.h"
#include "kit/more_row.h"
#include "kit/saved_note.h"
#include "kit/stats.h"
#include "platform/widgets/router.h"
#include "state/authz/state.h"
#include "state/blocks/delivery_channels.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/modules/state.h"
#include "state/offline/saved_reads.h"
#include "state/session/org_selection.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "kit/foundation/wrap_layout.h"

namespace velto::home {

using namespace card_widgets;

// ---- Frames -----------------------------------------------------------------------------------

HomeCardFrame::HomeCardFrame(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    m_layout = tight<QVBoxLayout>(this, 0);
}

// The text is what tells one note from another: an equal text returns at once, so a redraw with
// nothing new leaves the note standing. A changed text replaces the note, and an empty optional
// only takes it away.
void HomeCardFrame::setSavedNote(const std::optional<QString> &text, const QString &retryLabel,
                                 std::function<void()> retry)
{
    if (text == m_noteText)
        return;
    m_noteText = text;
    if (m_note) {
        // deleteLater waits for the event loop, so the old note is hidden first; otherwise it
        // would stand beside its successor for a moment.
        m_note->hide();
        m_note->deleteLater();
    }
    if (!text)
        return;
    auto *note = new kit::DashSavedNote(*text, retryLabel, std::move(retry), this);
    note->setContentsMargins(0, 0, 0, 8);
    m_note = note;
    // Index 0 keeps the note above the body, whichever of the two was set first.
    m_layout->insertWidget(0, note);
}

// Takes ownership of the body: adding it to the layout makes the frame its parent, and the next
// call disposes of it. Pass a new widget each time, since the one already set would be hidden and
// scheduled for deletion. Null leaves the frame without a body.
void HomeCardFrame::setBody(QWidget *body)
{
    if (m_body) {
        // Deletion is deferred because the old body can hold the Retry button whose click led to
        // this redraw; destroying it at once would pull the button away from under its own
        // handler.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    if (body)
        m_layout->addWidget(body);
}

namespace {

// The heights are compared exactly, which holds because the cards pass fixed whole numbers (96,
// 160 or 256). A null body, or one that is no skeleton, fails the cast and gives false.
bool showsSkeleton(const QWidget *body, double height)
{
    const auto *skeleton = dynamic_cast<const HomeSkeleton *>(body);
    return skeleton && skeleton->skeletonHeight() == height;
}

} // namespace

// A card can be redrawn several times while it loads. A skeleton of the same height is kept
// through that; another height or real content makes way for a new one.
void HomeCardFrame::setSkeleton(double height)
{
    if (!showsSkeleton(m_body, height))
        setBody(new HomeSkeleton(height));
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
    // Remembers the widget the caller gave, not the area wrapped around it below. showsSkeleton
    // casts this pointer, so storing the area would hide the skeleton from it and rebuild it on
    // each redraw.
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
    // A body that grows (the trend's chart) takes that height itself instead of leaving a band.
    const bool grows = body->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
    column->addWidget(body, grows ? 1 : 0);
    if (!grows)
        column->addStretch(1);
    m_card->setChart(area);
    homeSettleNow(area);
}

void HomeChartFrame::setSkeleton(double height)
{
    if (!showsSkeleton(m_body, height))
        setBody(new HomeSkeleton(height));
}

void HomeChartFrame::setSavedNote(const std::optional<QString> &text, const QString &retryLabel,
                                  std::function<void()> retry)
{
    if (text == m_noteText)
        return;
    m_noteText = text;
    // The chart card places the note itself, so nothing is inserted here; without a text it is
    // handed null.
    m_card->setNote(text ? new kit::DashSavedNote(*text, retryLabel, std::move(retry)) : nullptr);
}

void HomeChartFrame::setTitle(const QString &title)
{
    m_card->setTitle(title);
}

// ---- KPI strip and open tills -------------------------------------------------------------------

HomeKpiStrip::HomeKpiStrip(QWidget *parent)
    : HomeCardFrame(QStringLiteral("home-kpi-strip"), parent)
{}

// The first call finds no strip in the body and builds one; later calls find it through the cast
// and pass only new items. Loading and failure go into homeKpiItems along with the figures, so the
// strip stays in place for them and no skeleton or error box takes over.
void HomeKpiStrip::setData(const HomeData &data, const state::Translator &t,
                           const AverageTicketRule &avgTicket)
{
    auto items = homeKpiItems(data.kpis(), data.kpiLoading(), data.kpiFailed(), t, avgTicket);
    // The same strip takes new figures, so they count up once and not at every refresh.
    if (auto *strip = qobject_cast<kit::DashLedgerStrip *>(body()))
        strip->setItems(std::move(items));
    else
        setBody(new kit::DashLedgerStrip(std::move(items), true));
}

namespace {

// Builds one till's row from two groups, who and where on the left, flags and duration on the
// right. Each group is a widget of its own so that the wrap layout moves it to the next line as a
// whole when the row is narrow.
QWidget *tillRow(const api::Till &till, const state::Translator &t, const state::DashFormat &format,
                 const design::VeltoColors &colors)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("home-till-row"));
    auto *wrap = new kit::DashWrapLayout(row, 8, 4);
    wrap->setContentsMargins(0, 8, 0, 8);
    auto *left = new QWidget(row);
    // The gap is the layout's: a leading space in the code's own label went to the label's far
    // side in Arabic and the code touched the name.
    auto *leftRow = tight<QHBoxLayout>(left, 6);
    leftRow->addWidget(text(till.tellerName, DashType::bodyMedium(), colors.text, left));
    // A missing code and an empty one are treated alike: no label is added, so no stray 6 pixel
    // gap follows the name.
    if (till.deviceCode && !till.deviceCode->isEmpty()) {
        auto *code = text(*till.deviceCode, DashType::mono(), colors.textMuted, left);
        code->setObjectName(QStringLiteral("home-till-device"));
        leftRow->addWidget(code);
    }
    wrap->addWidget(left);
    auto *right = new QWidget(row);
    auto *rightWrap = tightWrap(right, 4, 4);
    const QString verification = till.verification.value();
    // Only these two values earn a pill; with anything else the row says nothing about
    // verification. The check also bounds the translation key built below to two endings, so a new
    // value needs both its text and a place in this condition.
    if (verification == QLatin1String("unverified") || verification == QLatin1String("lan")) {
        const bool unverified = verification == QLatin1String("unverified");
        auto *pill = new kit::DashStatusPill(
            t(QStringLiteral("dashboard.tillVerification.") + verification),
            unverified ? design::DashTone::Warning : design::DashTone::Neutral, right);
        pill->setIcon(unverified ? QStringLiteral("shield-question") : QStringLiteral("wifi"));
        pill->setObjectName(QStringLiteral("home-till-verification"));
        rightWrap->addWidget(pill);
    }
    // Independent of the verification pill: a till can carry both, one or neither.
    if (till.openedWhileAnotherOpen) {
        auto *pill = new kit::DashStatusPill(t(QStringLiteral("dashboard.tillFlagged")),
                                             design::DashTone::Warning, right);
        pill->setIcon(QString());
        pill->setObjectName(QStringLiteral("home-till-flagged"));
        rightWrap->addWidget(pill);
    }
    // The opening time goes to the formatter in its encoded text form. This label is added for
    // every till, so the right group is never empty even when no pill applies.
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
    // Draws the card at once, as its branch is known from the start. Later runs come from the
    // watcher's callback. The trend card differs: it stays undrawn until setScope gives it a
    // scope.
    update();
}

void HomeOpenTillsCard::update()
{
    // The state, the language, the format and the saved marks are all watched before the first
    // early return, so a run that ends at the skeleton has asked for the same things as a full
    // one.
    const auto state = m_watcher.watch(homeOpenTillsProvider(m_branchId));
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    // The note is settled before the body is chosen, so it can stand above a skeleton or an error
    // as well as above the rows.
    setSavedNote(savedNoteText(state::readMarkOf(m_watcher.watch(state::savedReadsProvider),
                                                 homeOpenTillsProvider(m_branchId)),
                               t, format),
                 t(QStringLiteral("common.retry")),
                 [&container = m_container, branchId = m_branchId] {
                     container.invalidate(homeOpenTillsProvider(branchId));
                 });
    if (awaitingFirst(state)) {
        setSkeleton(96);
        return;
    }
    // A read that failed is said so with its retry: never "no till is open", which is a fact.
    const bool readFailed = failed(state);
    QList<api::Till> tills;
    // A failed read discards any earlier value the state still carries. The list then stays empty,
    // the count is left out of the header and the row loop below does nothing. The branch
    // performance card does the opposite and keeps its earlier ranking.
    if (const auto *value = state.value(); value && !readFailed)
        tills = *value;
    const auto &colors = design::VeltoColors::of(this);
    auto *content = new QWidget;
    auto *column = tight<QVBoxLayout>(content, 0);
    // Made without an owner because it is nested: addLayout below hands it to the column. Its
    // labels are given `content` as their parent directly.
    auto *header = tight<QHBoxLayout>(nullptr, 8);
    auto *glyph = new kit::DashIcon(QStringLiteral("wallet"), 16, content);
    glyph->setColor(colors.textMuted);
    header->addWidget(glyph);
    header->addWidget(elided(t(QStringLiteral("dashboard.openTills")), DashType::bodyMedium(),
                             colors.text, content),
                      1);
    if (!readFailed) {
        auto *count
            = text(format.fmtNumber(double(tills.size())), DashType::mono(), colors.text, content);
        count->setObjectName(QStringLiteral("home-open-tills-count"));
        header->addWidget(count);
    }
    // The callbacks hold the container by reference and the branch id by value, and not the card
    // itself. The container must therefore outlive the widgets made here.
    auto &container = m_container;
    auto *viewAll
        = new HomeLink({t(QStringLiteral("common.viewAll")),
                        [&container] { go(container, QStringLiteral("/tills")); },
                        [&container] { shell::prefetchRoute(container, QStringLiteral("/tills")); },
                        false, DashType::small(), &design::VeltoColors::ink},
                       content);
    viewAll->setObjectName(QStringLiteral("home-open-tills-all"));
    header->addWidget(viewAll);
    column->addLayout(header);
    // Failure is tested first because it also leaves the list empty; with the order turned round,
    // a failed read would claim that no till is open.
    if (readFailed) {
        const QString branchId = m_branchId;
        column->addWidget(errorState(
            t, failureWords(t(QStringLiteral("dashboard.openTillsFailed")), state.error(), t),
            [&container, branchId] { container.invalidate(homeOpenTillsProvider(branchId)); },
            state.isLoading()));
    } else if (tills.isEmpty()) {
        auto *none = text(t(QStringLiteral("dashboard.noOpenTill")), DashType::body(),
                          colors.textMuted, content);
        none->setObjectName(QStringLiteral("home-no-open-till"));
        column->addWidget(none);
    }
    // The first tills of the answer; the rest are told, and "View all" leads to them.
    const qsizetype shownTills = kit::dashRowsShown(tills.size(), kHomeRowsAtMost);
    for (qsizetype i = 0; i < shownTills; ++i) {
        if (i > 0) {
            // The theme's divider: a frame's line took the text's ink and drew black rules.
            auto *line = new design::VeltoHairline(true, content);
            line->setObjectName(QStringLiteral("home-till-divider"));
            column->addWidget(line);
        }
        column->addWidget(tillRow(tills[i], t, format, colors));
    }
    // The remainder is counted from what was really drawn: with 12 tills and 8 rows the line
    // speaks of 4. When all are shown there is no such line.
    if (shownTills < tills.size())
        column->addWidget(
            new kit::DashMoreRow(state::moreRowsText(format, t, tills.size() - shownTills)));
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
    , m_hold(this, HomeHold::kTrend, [this] { update(); })
{}

// An unchanged scope needs no redraw, since the watcher covers changes in the data. The body check
// lets the first call through even when the given scope equals the member's initial value; without
// it the card could stay blank.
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
    // Not every scope has a series key. The provider is therefore built inside a lambda, under the
    // has_value condition, because *key may be read only when there is one. The saved mark and the
    // retry below make the same check.
    const auto key = HomeKeys::series(m_scope);
    const auto state
        = watchIf(m_watcher, key.has_value(), [&] { return homeTimeseriesProvider(*key); });
    const state::SavedReads saved = m_watcher.watch(state::savedReadsProvider);
    setSavedNote(
        savedNoteText(key ? state::readMarkOf(saved, homeTimeseriesProvider(*key)) : std::nullopt,
                      t, format),
        t(QStringLiteral("common.retry")), [&container = m_container, key] {
            if (key)
                container.invalidate(homeTimeseriesProvider(*key));
        });
    if (awaitingFirst(state) || !m_hold.ready()) {
        // Two waits meet here. While the first answer is out, the skeleton is shown. When the
        // answer is in but the hold is not ready, a body already drawn stays as it is, and only an
        // empty card gets the skeleton; the hold's callback runs update() again.
        if (awaitingFirst(state) || !body())
            setSkeleton(256);
        return;
    }
    // A failed read and a series of which no point reads show the same error, with retry.
    const auto showFailed = [&] {
        // The key is copied out so that the retry owns its own and does not refer to this run's
        // local variables, which are gone by the time of a click.
        auto &container = m_container;
        const auto series = *key;
        setBody(new HomeStateBox(
            errorState(
                t, failureWords(t(QStringLiteral("dashboard.trendFailed")), state.error(), t),
                [&container, series] { container.invalidate(homeTimeseriesProvider(series)); },
                state.isLoading()),
            256));
    };
    if (failed(state)) {
        showFailed();
        return;
    }
    const auto *points = state.value();
    if (!points || points->isEmpty()) {
        setBody(new HomeStateBox(emptyState(t(QStringLiteral("dashboard.noSalesPeriod"))), 256));
        return;
    }
    // One day is drawn by the hour and any other preset by the day; this only chooses how the
    // labels are worded, as the points come from the answer as they are.
    const bool hourly = m_scope.preset == state::ScopePreset::Today
                        || m_scope.preset == state::ScopePreset::Yesterday;
    // A period is the zone's wall clock, read at the answer's decode: its UTC fields are the
    // label. A point whose period did not read is left out; a series of none shows the error.
    const state::DashFormat utc = format.copyWith("UTC");
    QStringList labels;
    std::vector<double> values;
    // Label and value are added in the same pass, and a skipped point adds neither, so both lists
    // stay equally long and index i means the same point in each. Of 24 points with 2 unreadable
    // periods, 22 labels and 22 values remain.
    for (const auto &point : *points) {
        if (!point.period.wallClock)
            continue;
        labels << utc.fmtPeriodNamed(*point.period.wallClock,
                                     hourly ? QStringLiteral("hourly") : QStringLiteral("daily"));
        values.push_back(state::moneyMeasure(point.revenue));
    }
    if (labels.isEmpty()) {
        showFailed();
        return;
    }
    auto *chart = new kit::DashLineChart;
    chart->setObjectName(QStringLiteral("home-trend-chart"));
    // The skeleton, error and empty boxes use 256 too, so the card keeps its height when one gives
    // way to another.
    chart->setChartHeight(256);
    // Expanding is what HomeChartFrame::setBody looks for when it decides that a body grows;
    // without it the spare height would go to a stretch below the chart.
    chart->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The chart works in doubles and may ask for a value between two piastres, so both formatters
    // round to the nearest first. They capture the format by value because the chart calls them
    // after update() has returned.
    chart->setAxisFormat(
        [format](double value) { return format.fmtMoneyCompact(state::Piastres::nearest(value)); });
    chart->setTipFormat(
        [format](double value) { return format.fmtMoney(state::Piastres::nearest(value)); });
    chart->setData(labels,
                   {design::DashSeries{t(QStringLiteral("dashboard.revenue")), values,
                                       kit::opsChartColor(design::VeltoColors::of(this), 0)}});
    setBody(chart);
}

// ---- Payment mix --------------------------------------------------------------------------------

// The legend's shares stand in one column: each with one decimal, so "14.0%" lines up with
// "42.6%" where one said "14%".
QString homeLegendShare(const state::DashFormat &format, double ratio)
{
    // The ratio is a fraction of one: 0.125 becomes 12.5 before formatting. Minimum and maximum
    // decimals are both 1, so the digits after the point do not vary from line to line.
    state::NumberOptions options;
    options.minDp = 1;
    options.maxDp = 1;
    const QString number = format.fmtNumber(ratio * 100, options);
    // The sign keeps its place after the figure in a right-to-left line, as fmtPercent's does.
    return format.isArabic() ? number + QChar(0x200E) + QLatin1Char('%') + QChar(0x200E)
                             : number + QLatin1Char('%');
}

// The limit itself still fits on one line: 288 gives false and 287 gives true.
bool homeLegendStacked(int availableWidth)
{
    return availableWidth < 288;
}

namespace {

// One payment method in the legend: dot, name, amount and share. It lays itself out again from its
// own width, on one line or two, and moves the same four widgets between grid cells without making
// new ones.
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
        // Every line has a grid of its own, so nothing but this fixed width makes the shares of
        // different lines stand in one column. Trailing alignment follows the reading direction.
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
        // Decided after each resize from the new width; arrange() returns early unless the 288
        // limit was crossed.
        arrange(homeLegendStacked(width()));
    }

private:
    void arrange(bool stacked)
    {
        // The constructor calls arrange(false) while m_stacked is already false, so the item count
        // is what lets that first call through. Afterwards the grid is filled and only a real
        // change goes on.
        if (stacked == m_stacked && m_layout->count() > 0)
            return;
        m_stacked = stacked;
        // removeWidget takes a widget out of the grid but neither deletes it nor changes its
        // parent, so all four can be added again at new cells. Without this step they would be
        // entered in the grid twice.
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
            // The dot spans both rows and the name spans columns 1 and 2, with the amount and the
            // share beneath it. Column 3, used by the one-line form, stays empty.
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
    , m_hold(this, HomeHold::kPayments, [this] {
        // The held data is taken out before it is built, so it is drawn at most once, and a
        // callback that finds nothing held does nothing.
        if (auto data = std::exchange(m_held, std::nullopt))
            build(*data);
    })
{}

// Loading data goes straight to build(), which shows the skeleton. An answer that arrives before
// the hold is ready is copied and left for the hold's callback; a later one overwrites it, so only
// the newest is drawn.
void HomePaymentMixCard::setData(const HomeData &data)
{
    if (!data.kpiLoading() && !m_hold.ready()) {
        m_held = data;
        if (!body())
            setSkeleton(256);
        return;
    }
    // Drops any older answer still waiting, so that the hold's callback cannot draw it over the
    // newer one.
    m_held.reset();
    build(data);
}

void HomePaymentMixCard::build(const HomeData &data)
{
    // Language and format are read here and not watched, so new words or number forms appear with
    // the next build.
    const state::Translator t = translator(m_container);
    const state::DashFormat format = formatOf(m_container);
    setTitle(t(QStringLiteral("dashboard.payments")));
    if (data.kpiLoading()) {
        setSkeleton(256);
        return;
    }
    if (data.kpiFailed()) {
        auto &container = m_container;
        // The keys are copied into the retry because `data` is only borrowed for this call. With a
        // branch key the retry reads that branch's sales again, otherwise the organisation's
        // comparison; with neither it does nothing.
        const auto branchKey = HomeKeys::branchRange(data.scope());
        const auto orgKey = HomeKeys::orgRange(data.scope());
        setBody(new HomeStateBox(
            errorState(t,
                       failureWords(t(QStringLiteral("dashboard.paymentsFailed")),
                                    data.scope().branchId ? data.branch().error()
                                                          : data.comparison().error(),
                                    t),
                       [&container, branchKey, orgKey] {
                           if (branchKey)
                               container.invalidate(homeBranchSalesProvider(*branchKey));
                           else if (orgKey)
                               container.invalidate(homeComparisonProvider(*orgKey));
                       }),
            256));
        return;
    }
    auto slices = data.payments();
    // The methods past the first are one slice and one line, "N more": the answer may name any
    // number of them.
    if (qsizetype(slices.size()) > kHomeRowsAtMost) {
        // The folded slice takes a place of its own, so one method more than the surplus goes into
        // it. With 11 methods and a limit of 8, the count is 11 - 8 + 1 = 4: indexes 7 to 10 are
        // summed, 7 methods are kept, and 8 slices result.
        PaymentSlice rest{
            state::moreRowsText(format, t, qint64(slices.size()) - kHomeRowsAtMost + 1), 0};
        for (std::size_t i = std::size_t(kHomeRowsAtMost) - 1; i < slices.size(); ++i)
            rest.value += slices[i].value;
        // Must follow the summing, as it cuts off the very slices that were added up.
        slices.resize(std::size_t(kHomeRowsAtMost) - 1);
        slices.push_back(rest);
    }
    if (slices.empty()) {
        setBody(new HomeStateBox(emptyState(t(QStringLiteral("dashboard.noSalesPeriod"))), 256));
        return;
    }
    const auto &colors = design::VeltoColors::of(this);
    auto *content = new QWidget;
    auto *column = tight<QVBoxLayout>(content, 16);
    std::vector<kit::DashSlice> chartSlices;
    // Summed after the folding, which moves amounts but loses none, so the total still covers
    // every method and the shares are parts of the whole.
    double total = 0;
    for (const auto &slice : slices)
        total += double(slice.value);
    for (std::size_t i = 0; i < slices.size(); ++i)
        chartSlices.push_back({paymentLabel(t, slices[i].method), double(slices[i].value),
                               kit::opsPaymentColor(colors, slices[i].method, int(i))});
    auto *donut = new kit::DashDonutChart(content);
    donut->setObjectName(QStringLiteral("home-payment-donut"));
    donut->setDiameter(144);
    donut->setShowLegend(false);
    donut->setCenter(QString(), QString());
    donut->setFormat(
        [format](double value) { return format.fmtMoney(state::Piastres::nearest(value)); });
    donut->setSlices(chartSlices);
    column->addWidget(donut, 0, Qt::AlignHCenter);
    auto *legend = new QWidget(content);
    legend->setObjectName(QStringLiteral("home-payment-legend"));
    auto *lines = tight<QVBoxLayout>(legend, 8);
    // Colour and name come from the chart's own slices, so a legend line matches its arc. A value
    // of 12500 in a total of 50000 gives 0.25; a total of zero or less gives 0, which avoids a
    // division by zero.
    for (std::size_t i = 0; i < slices.size(); ++i)
        lines->addWidget(new LegendLine(
            *chartSlices[i].color, chartSlices[i].label,
            format.fmtMoney(state::Piastres(slices[i].value)),
            homeLegendShare(format, total > 0 ? double(slices[i].value) / total : 0.0), legend));
    column->addWidget(legend);
    setBody(content);
}

// ---- Branch performance -------------------------------------------------------------------------

HomeBranchPerformanceCard::HomeBranchPerformanceCard(platform::ProviderContainer &container,
                                                     QWidget *parent)
    : HomeChartFrame(QStringLiteral("home-branch-performance"),
                     translator(container)(QStringLiteral("dashboard.branchPerformance")), parent)
    , m_container(container)
    , m_hold(this, HomeHold::kBranches, [this] {
        if (auto data = std::exchange(m_held, std::nullopt))
            build(*data);
    })
{}

void HomeBranchPerformanceCard::setData(const HomeData &data)
{
    // Follows the payment card's pattern, but looks only at the comparison, the one answer this
    // card draws from.
    if (!awaitingFirst(data.comparison()) && !m_hold.ready()) {
        m_held = data;
        if (!body())
            setSkeleton(160);
        return;
    }
    m_held.reset();
    build(data);
}

// Goes through loading, failure, no branches and ranking in that order. A failure gives the error
// box only when no earlier value exists; with one, the code goes on and ranks it. The retry needs
// an organisation key and does nothing without it.
void HomeBranchPerformanceCard::build(const HomeData &data)
{
    const state::Translator t = translator(m_container);
    const state::DashFormat format = formatOf(m_container);
    setTitle(t(QStringLiteral("dashboard.branchPerformance")));
    if (awaitingFirst(data.comparison())) {
        setSkeleton(160);
        return;
    }
    // Read again in vain, the earlier answer's ranking stays, marked with its time.
    if (failed(data.comparison()) && !data.comparison().hasValue()) {
        auto &container = m_container;
        const auto orgKey = HomeKeys::orgRange(data.scope());
        setBody(errorState(t,
                           failureWords(t(QStringLiteral("dashboard.branchesFailed")),
                                        data.comparison().error(), t),
                           [&container, orgKey] {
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
    // The rows keep the order rankedBranches() gave them; the rank shown is only the position plus
    // one, so the first entry reads 1.
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const auto &entry = ranked[i];
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("home-branch-row"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 10, 8, 10);
        line->setSpacing(12);
        auto *rank = text(format.fmtNumber(double(i + 1)),
                          DashType::mono().withSize(DashType::small().size), colors.textMuted, row);
        // Rows are separate widgets, so the fixed width is what makes the names and bars start at
        // the same place whether the rank is 9 or 10.
        rank->setFixedWidth(20);
        rank->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        line->addWidget(rank);
        // This layout and the next have no owner yet; addLayout attaches them to the row further
        // down. The widgets in them are given `row` as parent from the start.
        auto *middle = tight<QVBoxLayout>(nullptr, 6);
        auto *top = tight<QHBoxLayout>(nullptr, 8);
        auto *name = elided(entry.row.branchName, DashType::bodyMedium(), colors.text, row);
        name->setObjectName(QStringLiteral("home-branch-name"));
        // The name takes the stretch and is elided, so a long branch name gives way and the order
        // count beside it keeps its room.
        top->addWidget(name, 1);
        auto *orders
            = text(state::ltr(format.fmtNumber(double(entry.row.totalOrders))) + QLatin1Char(' ')
                       + t(QStringLiteral("dashboard.ordersWord")),
                   DashType::mono().withSize(DashType::body().size), colors.textMuted, row);
        top->addWidget(orders);
        middle->addLayout(top);
        auto *bar = new kit::DashProgressBar(row);
        bar->setObjectName(QStringLiteral("home-branch-bar"));
        // Progress is given out of 100, so branchBarValue has to turn the entry's pct into that
        // scale.
        bar->setProgress(branchBarValue(entry.pct), 100);
        state::TranslateOptions options;
        options.args["name"] = entry.row.branchName.toStdString();
        bar->setLabel(t(QStringLiteral("dashboard.branchRevenueBar"), options));
        bar->setFixedHeight(6);
        middle->addWidget(bar);
        line->addLayout(middle, 1);
        // Both forms of the amount are handed over, full and compact, so the widget has a shorter
        // one to use.
        auto *value = new kit::DashConciseValue(
            format.fmtMoney(entry.row.totalRevenue), format.fmtMoneyCompact(entry.row.totalRevenue),
            DashType::monoStrong().withSize(DashType::body().size), row);
        line->addWidget(value);
        column->addWidget(new HomeReveal(row, int(i), std::chrono::milliseconds(40)));
    }
    setBody(content);
}

// ---- Margin watch -------------------------------------------------------------------------------

} // namespace velto::home
