#include "reports/loyalty_page.h"

#include "reports/data/loyalty.h"
#include "reports/lis_gate.h"
#include "reports/loyalty_chart.h"

#include "pages/page_route.h"
#include "pages/report_page.h"

#include "kit/charts.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/more_row.h"
#include "kit/stats.h"

#include "selling/data/labels.h"

#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

// Equal to the chart's own fixed height, so the card keeps its size as the error, the skeleton,
// the empty state and the chart take turns.
constexpr int kLiabilityBody = 288;

// The page uses this both as the gate's test and for its own open flag. The same capability name
// goes to the scaffold as spec.needs, so a change here has to be made there too.
bool loyaltyAllowed(const state::Authz &authz)
{
    return authz.can(QStringLiteral("loyalty.members.list"));
}

void loyaltyMuted(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, design::VeltoColors::of(label).textMuted);
    label->setPalette(palette);
}

// The count passes through a double, which holds whole numbers exactly up to 2^53.
QString loyaltyNumber(const state::DashFormat &format, qint64 n)
{
    return format.fmtNumber(double(n));
}

// Builds all five entries on each call, for a new strip and for an update in place alike. A null b
// gives entries with the values of a default-made LoyaltyBehavior, so the strip has its full set
// while the first answer is awaited.
std::vector<kit::DashLedgerItem> overviewItems(const state::Translator &t,
                                               const state::DashFormat &format,
                                               const api::LoyaltyBehavior *b, bool loading)
{
    const auto hint
        = [&](const char *key, std::initializer_list<std::pair<const char *, qint64>> args) {
              state::TranslateOptions options;
              for (const auto &[name, value] : args)
                  options.args[name] = loyaltyNumber(format, value).toStdString();
              return t(QString::fromLatin1(key), options);
          };
    // A named object and not a temporary, since v refers to it until the function returns.
    const api::LoyaltyBehavior none;
    const api::LoyaltyBehavior &v = b ? *b : none;
    const auto item = [&](const char *id, const char *label, double value, const char *icon,
                          design::DashTone tone, QString caption) {
        kit::DashLedgerItem entry;
        entry.id = QString::fromLatin1(id);
        entry.label = t(QString::fromLatin1(label));
        entry.value = value;
        entry.format = kit::DashStatFormat::Percent;
        entry.icon = QString::fromLatin1(icon);
        entry.tone = tone;
        entry.caption = std::move(caption);
        entry.loading = loading;
        return entry;
    };
    using design::DashTone;
    // The rates are shown as answered, not worked out from the counts in their captions. The one
    // sum made here is the base of the repeat caption: 30 repeat and 70 one-time members give an
    // earning count of 100.
    return {
        item("active_member_rate", "reports.loyalty.activeRate", v.activeMemberRate, "users",
             DashTone::Accent,
             hint("reports.loyalty.activeRateHint",
                  {{"active", v.activeMembers}, {"total", v.totalMembers}})),
        item("redemption_rate", "reports.loyalty.redemptionRate", v.redemptionRate, "gift",
             DashTone::Info,
             hint("reports.loyalty.redemptionRateHint", {{"redeemed", v.membersEverRedeemed}})),
        item("redemption_ratio", "reports.loyalty.redemptionRatio", v.redemptionRatio, "percent",
             DashTone::Info, hint("reports.loyalty.redemptionRatioHint", {})),
        item("repeat_visit_rate", "reports.loyalty.repeatRate", v.repeatVisitRate, "rotate-ccw",
             DashTone::Neutral,
             hint("reports.loyalty.repeatRateHint",
                  {{"repeat", v.repeatMembers}, {"earning", v.repeatMembers + v.oneTimeMembers}})),
        item("new_member_share", "reports.loyalty.newShare", v.newMemberShare, "user-plus",
             DashTone::Warning,
             hint("reports.loyalty.newShareHint",
                  {{"new", v.newMembersActive}, {"active", v.activeMembers}})),
    };
}

// The block is returned without a parent, and the layout it is added to takes it over. It watches
// nothing itself, so a new language or answer needs a new block.
QWidget *campaignBlock(const state::Translator &t, const api::CampaignEffectivenessRow &row)
{
    const QString language = t.language();
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("campaign-") + row.campaign);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    const QString name = loyaltyCampaignName(t, row.campaign);
    // One line cut with an ellipsis, the whole name its hint: an untranslated code can be long.
    auto *title = new kit::DashElidedLabel(name);
    title->setFont(design::DashType::bodyStrong().font());
    kit::dashKeepAtStart(title);
    title->setObjectName(QStringLiteral("campaign-name"));
    // The stretch gives the title the width left over, so a long name is cut before it can push
    // the rate out of the line.
    line->addWidget(title, 1);
    QLabel *rate = kit::plainStyledLabel(loyaltyRateText(language, row.returnRate),
                                         design::DashType::mono());
    rate->setObjectName(QStringLiteral("campaign-rate"));
    rate->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    line->addWidget(rate);
    column->addLayout(line);
    auto *bar = new kit::DashProgressBar;
    bar->setObjectName(QStringLiteral("campaign-bar"));
    // The rate is measured against a whole of 1, so a returnRate of 0.25 stands for a quarter of
    // the bar.
    bar->setProgress(row.returnRate, 1);
    bar->setLabel(name);
    bar->setFixedHeight(6);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(bar);
    state::TranslateOptions counts;
    counts.args["returned"] = loyaltyCountText(language, row.returnedWithin30d).toStdString();
    counts.args["sent"] = loyaltyCountText(language, row.sent).toStdString();
    QLabel *hint = kit::plainStyledLabel(t(QStringLiteral("reports.loyalty.campaignHint"), counts),
                                         design::DashType::small());
    hint->setObjectName(QStringLiteral("campaign-hint"));
    loyaltyMuted(hint);
    column->addWidget(hint);
    return block;
}

} // namespace

shell::DashRoute loyaltyReportRoute()
{
    return pages::pageRoute<LoyaltyReportPage>(QStringLiteral("/reports/loyalty"));
}

LoyaltyTabView::LoyaltyTabView(platform::ProviderContainer &container, state::DashTabId tab,
                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_tab(tab)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("loyalty-view-") + m_tab.name());
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // This first call builds the body and also starts the watching. It adds to layout(), so the
    // box has to be set up before it.
    apply();
}

void LoyaltyTabView::apply()
{
    QString shape;
    using Tabs = state::tabs::ReportsLoyalty;
    // An id that is neither campaigns nor liability falls through to the overview.
    QWidget *next = m_tab == Tabs::campaigns   ? campaigns(shape)
                    : m_tab == Tabs::liability ? liability(shape)
                                               : overview(shape);
    // Null says that the body on screen is still right or has been updated in place.
    if (!next)
        return;
    // The builder has already moved m_strip off the old body, to the new strip or to null, so this
    // leaves no stale pointer there. Deleting at once also takes the old body out of the layout
    // before the new one goes in.
    delete m_body;
    m_body = next;
    layout()->addWidget(next);
}

QWidget *LoyaltyTabView::overview(QString &shape)
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    // The provider is chosen by a key made from the scope, so after a change of scope the next run
    // reads the answer for the new one.
    const LoyaltyKey key = loyaltyKeyOf(m_watcher.watch(state::currentScopeProvider));
    const auto value = m_watcher.watch(loyaltyBehaviorProvider(key));
    const bool failed = finFailed(value);
    const api::LoyaltyBehavior *answer = value.value() ? &*value.value() : nullptr;
    // Loading counts only after a failure, where the error panel shows that a retry is running:
    // "en|10" turns into "en|11". Waiting and answered both give "en|0", which lets new figures
    // reach the strip without a rebuild.
    shape = t.language() + u'|' + QString::number(failed)
            + (failed ? QString::number(value.isLoading()) : QString());
    if (shape == m_shape && m_strip) {
        // The strip stays and counts its new figures.
        m_strip->setItems(overviewItems(t, format, answer, state::awaitingFirst(value)));
        return nullptr;
    }
    // The same shape with no strip means the error panel is on screen, and it stays.
    if (shape == m_shape)
        return nullptr;
    m_shape = shape;
    // Cleared before the failure branch, because apply() then deletes the strip with the old body.
    // A pointer left here would send the next run with an unchanged shape into setItems() on a
    // deleted widget.
    m_strip = nullptr;
    if (failed) {
        platform::ProviderContainer *container = &m_container;
        // The retry holds a copy of the key, so it asks again for the very scope whose read
        // failed.
        return new kit::DashErrorState(
            state::requestErrorText(value.error(), t),
            [container, key] { container->invalidate(loyaltyBehaviorProvider(key)); },
            value.isLoading(), true, nullptr, {}, t(QStringLiteral("common.retry")));
    }
    m_strip
        = new kit::DashLedgerStrip(overviewItems(t, format, answer, state::awaitingFirst(value)));
    m_strip->setObjectName(QStringLiteral("loyalty-strip"));
    return m_strip;
}

QWidget *LoyaltyTabView::campaigns(QString &shape)
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const LoyaltyKey key = loyaltyKeyOf(m_watcher.watch(state::currentScopeProvider));
    const auto value = m_watcher.watch(loyaltyCampaignsProvider(key));
    const bool failed = finFailed(value);
    const api::CampaignEffectiveness *answer = value.value() ? &*value.value() : nullptr;
    // These rows can't be updated in place, so the loading flag and the answer's address are part
    // of the shape, and a change of either makes the body anew. Loading with no answer yet gives
    // "en|01|0".
    shape = t.language() + u'|' + QString::number(failed) + QString::number(value.isLoading())
            + u'|' + QString::number(quintptr(answer), 16);
    if (shape == m_shape)
        return nullptr;
    m_shape = shape;
    if (failed) {
        platform::ProviderContainer *container = &m_container;
        return new kit::DashErrorState(
            state::requestErrorText(value.error(), t),
            [container, key] { container->invalidate(loyaltyCampaignsProvider(key)); },
            value.isLoading(), true, nullptr, {}, t(QStringLiteral("common.retry")));
    }
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (!answer) {
        for (int i = 0; i < 2; ++i)
            column->addWidget(new kit::DashSkeleton(std::nullopt, 64));
        return new kit::DashCard(inner);
    }
    if (loyaltyCampaignsEmpty(answer->campaigns)) {
        // Nothing owns inner yet, as it has no parent and no card, so this branch has to delete
        // it; its column goes with it.
        delete inner;
        auto *empty = new kit::DashEmptyState(t(QStringLiteral("reports.loyalty.noCampaigns")), {},
                                              QStringLiteral("send"), nullptr, true);
        empty->setObjectName(QStringLiteral("loyalty-no-campaigns"));
        return empty;
    }
    // The list is cut to what dashRowsShown() allows, and a last row tells the remainder: 30
    // campaigns with 20 shown would leave 10. The row is left out when nothing is cut.
    const qsizetype shown = kit::dashRowsShown(answer->campaigns.size());
    for (const api::CampaignEffectivenessRow &row : answer->campaigns.mid(0, shown))
        column->addWidget(campaignBlock(t, row));
    if (shown < answer->campaigns.size())
        column->addWidget(new kit::DashMoreRow(state::moreRowsText(
            m_watcher.watch(state::formatProvider), t, answer->campaigns.size() - shown)));
    auto *card = new kit::DashCard(inner);
    card->setObjectName(QStringLiteral("loyalty-campaigns"));
    return card;
}

// Unlike the other two tabs, this one keeps the same titled card around each state, and the error,
// skeleton, empty state or chart is just the body inside it.
QWidget *LoyaltyTabView::liability(QString &shape)
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const LoyaltyKey key = loyaltyKeyOf(m_watcher.watch(state::currentScopeProvider));
    const auto value = m_watcher.watch(loyaltyLiabilityProvider(key));
    const bool failed = finFailed(value);
    const api::LiabilityTrend *answer = value.value() ? &*value.value() : nullptr;
    shape = t.language() + u'|' + QString::number(failed) + QString::number(value.isLoading())
            + u'|' + QString::number(quintptr(answer), 16);
    if (shape == m_shape)
        return nullptr;
    m_shape = shape;
    // The unit comes with the answer, so until then the subtitle is worded with points; the
    // rebuild on arrival puts the answer's own unit in.
    const QString unit = answer ? answer->currency : QStringLiteral("points");
    auto *card = new kit::DashChartCard(t(QStringLiteral("reports.loyalty.liabilityTrend")));
    card->setObjectName(QStringLiteral("loyalty-liability"));
    state::TranslateOptions named;
    named.args["unit"] = selling::loyaltyUnitLabel(t, unit).toStdString();
    card->setSubtitle(t(QStringLiteral("reports.loyalty.liabilityTrendHint"), named));
    QWidget *body = nullptr;
    if (failed) {
        platform::ProviderContainer *container = &m_container;
        body = new kit::DashErrorState(
            state::requestErrorText(value.error(), t),
            [container, key] { container->invalidate(loyaltyLiabilityProvider(key)); },
            value.isLoading(), false, nullptr, {}, t(QStringLiteral("common.retry")));
        body->setFixedHeight(kLiabilityBody);
    } else if (!answer) {
        body = new kit::DashSkeleton(std::nullopt, kLiabilityBody);
    } else if (answer->points.isEmpty()) {
        body = new kit::DashEmptyState(t(QStringLiteral("reports.loyalty.noLiability")), {},
                                       QStringLiteral("star"), nullptr, true);
        body->setObjectName(QStringLiteral("loyalty-no-liability"));
        body->setFixedHeight(kLiabilityBody);
    } else {
        QStringList labels;
        QList<double> values;
        QList<qint64> balances;
        // The three lists are filled in step, so index i is the same week in each. The chart draws
        // from doubles, while the balances stay whole numbers for the tooltip.
        for (const api::LiabilityTrendPoint &point : answer->points) {
            labels << format.fmtDate(point.week);
            values << double(point.outstanding);
            balances << point.outstanding;
        }
        body = new LiabilityChart(
            labels, values, [format](double v) { return format.fmtNumber(v); },
            [t, format, unit, balances](int i) {
                // The chart passes index 0 even when it has no bars, hence the range check. The
                // unit is asked for with the count here, unlike in the subtitle.
                const qint64 n = i >= 0 && i < balances.size() ? balances.at(i) : 0;
                return format.fmtNumber(double(n)) + u' ' + selling::loyaltyUnitLabel(t, unit, n);
            });
    }
    card->setChart(body);
    return card;
}

LoyaltyReportPage::LoyaltyReportPage(platform::ProviderContainer &container,
                                     std::shared_ptr<platform::widgets::PageNavigator>,
                                     QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("loyalty-page"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    apply();
}

LoyaltyReportPage::~LoyaltyReportPage() = default;

void LoyaltyReportPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const bool open = authz.loaded() && loyaltyAllowed(authz);
    // After the language come loaded, failed and open: "en|101" is the report, "en|100" no access,
    // "en|010" a failed load and "en|000" still loading. Refreshed rights that leave these as they
    // were keep the report and the tab on screen.
    const QString shape = t.language() + u'|' + QString::number(authz.loaded())
                          + QString::number(authz.failed()) + QString::number(open);
    if (shape == m_shape)
        return;
    m_shape = shape;
    delete m_content;
    m_content
        = lisGate(m_container, authz, loyaltyAllowed, t(QStringLiteral("reports.loyalty.title")), t,
                  QStringLiteral("loyalty"), this);
    if (!m_content) {
        using Tabs = state::tabs::ReportsLoyalty;
        platform::ProviderContainer *container = &m_container;
        // Makes a tab from its id and a function that leads from a key to a provider. The scope is
        // read when reads is called, not when the page is built, so it names the provider for the
        // scope of that moment.
        const auto tab = [container](const state::DashTabId &id, auto read) {
            return pages::ReportTab{
                .view = [container, id] { return new LoyaltyTabView(*container, id); },
                .reads = [container, read]() -> std::vector<pages::ShownRead> {
                    return {read(loyaltyKeyOf(container->read(state::currentScopeProvider)))};
                },
            };
        };
        // Each provider given here has to be the one that the tab's builder watches, or the
        // scaffold would be told of a read other than the one on screen.
        pages::ReportSpec spec = pages::reportSpec<Tabs>({
            .overview = tab(Tabs::overview,
                            [](const LoyaltyKey &key) { return loyaltyBehaviorProvider(key); }),
            .campaigns = tab(Tabs::campaigns,
                             [](const LoyaltyKey &key) { return loyaltyCampaignsProvider(key); }),
            .liability = tab(Tabs::liability,
                             [](const LoyaltyKey &key) { return loyaltyLiabilityProvider(key); }),
        });
        spec.titleKey = QStringLiteral("reports.loyalty.title");
        spec.noAccessKey = QStringLiteral("reports.noAccess");
        spec.name = QStringLiteral("loyalty");
        spec.memoryKey = QStringLiteral("reports.loyalty");
        spec.needs = QStringLiteral("loyalty.members.list");
        m_report = new pages::ReportPage(m_container, std::move(spec), this);
        m_content = m_report;
    }
    layout()->addWidget(m_content);
}

} // namespace velto::reports
