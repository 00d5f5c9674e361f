/*
 * Shows a branch's loyalty figures from two reads, the analytics and the members, as five cards
 * with a list of top rewards under them. The constructor, a change in a watched provider and a
 * resize all lead to update, which sums up what matters in a shape string and calls build only
 * when that string has changed. build throws the old content away and makes either a failure state
 * or the cards and the list. The read mark line lives outside that content, so it survives each
 * rebuild.
 */
#include "settings/loyalty_overview.h"

#include "settings/data/loyalty_reads.h"

#include "selling/data/labels.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/heading_role.h"
#include "kit/stats.h"
#include "pages/read_mark.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

namespace velto::settings {

namespace {

// From this window width the figures stand three to a row.
constexpr int kOverviewWideWidth = 1024;

// Plain text keeps Qt from guessing at markup, so a "<" in a text is shown as it stands.
QLabel *overviewLabel(const QString &text, const design::VeltoTextStyle &style, const QColor &color,
                      QWidget *parent)
{
    QLabel *label = kit::styledLabel(text, style, color, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

LoyaltyOverviewPane::LoyaltyOverviewPane(platform::ProviderContainer &container,
                                         std::optional<QString> branchId, QWidget *parent)
    : QWidget(parent)
    , m_branchId(std::move(branchId))
    , m_watcher(this, container, [this] { update(); })
{
    setObjectName(QStringLiteral("loyalty-overview"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Over the figures: they may be held from an earlier answer after a failed read.
    m_readMark = new pages::ReadMarkLine(
        container, [branch = m_branchId]() -> std::vector<pages::ShownRead> {
            // The callback holds its own copy of the branch and names the same two reads that
            // update watches, so the mark speaks for the figures shown below it.
            return {overviewAnalyticsProvider(branch), overviewMembersProvider(branch)};
        });
    // The layout gives the line its parent, as none was passed. It has to be added before the
    // first update, because build appends its content to the end of this same layout.
    column->addWidget(m_readMark);
    update();
}

void LoyaltyOverviewPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The pane's resize serves as the signal to measure the window again. By width alone, a
    // rebuild comes only when the window crosses 1024: going from 1100 to 1200 leaves the shape as
    // it was.
    update();
}

// Hides QWidget::update, so a call to update() in this class compares and perhaps rebuilds; it
// doesn't ask for a repaint.
void LoyaltyOverviewPane::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    const auto analytics = m_watcher.watch(overviewAnalyticsProvider(m_branchId));
    const auto members = m_watcher.watch(overviewMembersProvider(m_branchId));
    // Answers are told apart by the address of the held value, not by comparing their contents,
    // and a read without a value counts as address zero. The error and loading flags each cover
    // both reads together. Anything new that should cause a rebuild has to be added to this
    // string.
    const QString shape = QStringLiteral("%1|%2|%3|%4|%5|%6")
                              .arg(t.language())
                              .arg(quintptr(analytics.value()))
                              .arg(quintptr(members.value()))
                              .arg(analytics.hasError() || members.hasError())
                              .arg(analytics.isLoading() || members.isLoading())
                              .arg(window()->width() >= kOverviewWideWidth);
    if (shape == m_shape)
        return;
    // Stored before building, so that an update reached while build is still running finds the
    // same shape and returns instead of starting a second build.
    m_shape = shape;
    build();
}

void LoyaltyOverviewPane::build()
{
    auto &container = m_watcher.container();
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const auto analytics = m_watcher.watch(overviewAnalyticsProvider(m_branchId));
    const auto members = m_watcher.watch(overviewMembersProvider(m_branchId));
    // Deleting the old content takes its cards, rows and failure state with it, and Qt removes it
    // from the layout. No pointer to anything inside the content may be kept across an update. On
    // the first build there is nothing to delete, and deleting null does nothing.
    delete m_content.data();
    auto *content = new QWidget(this);
    m_content = content;
    layout()->addWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // A first load that failed replaces the figures; the analytics' failure is told first.
    const auto failedFirst = [](const auto &value) {
        // A read that still holds an earlier value keeps its figures after a failed refresh. One
        // that is retrying without a value doesn't count as failed either, so it leads to the
        // loading cards below.
        return value.hasError() && !value.hasValue() && !value.isRetrying();
    };
    if (failedFirst(analytics) || failedFirst(members)) {
        const std::exception_ptr error
            = failedFirst(analytics) ? analytics.error() : members.error();
        auto *failed = new kit::DashErrorState(
            state::requestErrorText(error, t),
            [&container, branch = m_branchId] {
                // Both reads are invalidated, even when only one of them failed.
                container.invalidate(overviewAnalyticsProvider(branch));
                container.invalidate(overviewMembersProvider(branch));
            },
            analytics.isLoading() || members.isLoading(), true, content,
            t(QStringLiteral("settings.loyalty.overviewFailed")),
            t(QStringLiteral("common.retry")));
        failed->setObjectName(QStringLiteral("loyalty-overview-failed"));
        column->addWidget(failed);
        return;
    }
    // One missing read puts all five cards into loading, even those whose own figures have
    // arrived.
    const bool loading = !analytics.hasValue() || !members.hasValue();
    // Until the analytics arrive, a default object stands in, so the cards can be made without a
    // null check at each figure.
    const api::LoyaltyAnalytics figures
        = analytics.value() ? *analytics.value() : api::LoyaltyAnalytics{};
    // An answer without a currency counts as points.
    const QString unit = figures.liability.currency.isEmpty() ? QStringLiteral("points")
                                                              : figures.liability.currency;
    // Only "visits" takes the count of visits; any other unit takes the points. The same unit and
    // amount choose the word after the number on the card, so the two agree.
    const qint64 outstanding = unit == QLatin1String("visits")
                                   ? figures.liability.outstandingVisits
                                   : figures.liability.outstandingPoints;
    // The key becomes the card's object name, while the label is a translation key. The lambda
    // captures build's locals by reference, so it must not be kept after build returns.
    const auto card
        = [&](const char *key, const char *label, const char *icon, design::DashTone tone,
              std::optional<QString> value, std::optional<QString> hint) {
              kit::DashStatCardSpec spec;
              spec.label = t(QString::fromLatin1(label));
              spec.valueText = std::move(value);
              spec.icon = QString::fromLatin1(icon);
              spec.tone = tone;
              spec.caption = std::move(hint);
              spec.loading = loading;
              auto *stat = new kit::DashStatCard(std::move(spec), content);
              stat->setObjectName(QString::fromLatin1(key));
              return stat;
          };
    // The formatter is given a double, which holds whole numbers exactly up to 2 to the power of
    // 53.
    const auto number = [&](qint64 value) { return format.fmtNumber(double(value)); };
    // The order here is the order in the grid. Without a valued amount the liability card shows
    // the missing text and the caption for no redemptions. The last card carries a hint only from
    // one refused redemption upwards, so a zero isn't mentioned.
    std::vector<QWidget *> cards{
        card("stat-members", "settings.loyalty.statMembers", "users", design::DashTone::Neutral,
             number(members.value() ? members.value()->total : 0), std::nullopt),
        card("stat-outstanding", "settings.loyalty.statOutstanding", "coins",
             design::DashTone::Neutral,
             number(outstanding) + QLatin1Char(' ')
                 + selling::loyaltyUnitLabel(t, unit, outstanding),
             selling::translateWith(t, QStringLiteral("settings.loyalty.statOutstandingHint"),
                                    {{"count", number(figures.liability.membersWithBalance)}})),
        card("stat-liability", "settings.loyalty.statLiability", "wallet",
             design::DashTone::Warning,
             figures.liability.valuedMinor ? format.fmtMoney(*figures.liability.valuedMinor)
                                           : state::kMissingText,
             t(figures.liability.valuedMinor
                   ? QStringLiteral("settings.loyalty.statLiabilityValued")
                   : QStringLiteral("settings.loyalty.statLiabilityNoRedemptions"))),
        card("stat-redemptions", "settings.loyalty.statRedemptions", "gift",
             design::DashTone::Neutral, number(figures.redemptions),
             selling::translateWith(t, QStringLiteral("settings.loyalty.statRedemptionsHint"),
                                    {{"units", number(figures.redeemedUnits)}})),
        card("stat-value", "settings.loyalty.statValueGiven", "hand-coins",
             design::DashTone::Neutral, format.fmtMoney(figures.redeemedValueMinor),
             figures.refusedRedemptions >= 1 ? std::optional<QString>(
                 selling::translateWith(t, QStringLiteral("settings.loyalty.statValueGivenHint"),
                                        {{"refused", number(figures.refusedRedemptions)}}))
                                             : std::nullopt),
    };
    // Rows of three (two in a narrower window), a short last row padded so every card keeps
    // the same width.
    const int perRow = window()->width() >= kOverviewWideWidth ? 3 : 2;
    // The index gives the place: at three to a row the fifth card (i = 4) lands in row 1, column 1
    // and leaves column 2 empty; at two to a row it stands alone in row 2, column 0.
    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    for (std::size_t i = 0; i < cards.size(); ++i)
        grid->addWidget(cards[i], int(i) / perRow, int(i) % perRow);
    for (int i = 0; i < perRow; ++i)
        grid->setColumnStretch(i, 1);
    column->addLayout(grid);

    // Without analytics the empty text would claim there are no rewards, so the list is left out.
    // With analytics but no members yet, the list already stands under the loading cards.
    if (!analytics.value())
        return;
    // Made without a parent, since it is handed to the card at the end, once it is filled.
    auto *top = new QWidget;
    auto *list = new QVBoxLayout(top);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(10);
    QLabel *heading = overviewLabel(t(QStringLiteral("settings.loyalty.topRewards")),
                                    design::DashType::bodyStrong(), c.text, top);
    heading->setObjectName(QStringLiteral("loyalty-top-rewards-title"));
    kit::dashHeading(heading);
    list->addWidget(heading);
    if (figures.topRewards.isEmpty())
        list->addWidget(overviewLabel(t(QStringLiteral("settings.loyalty.topRewardsEmpty")),
                                      design::DashType::body(), c.textMuted, top));
    // Rewards keep the order of the answer. The loop variable must stay a reference: the test for
    // the first reward compares addresses, and a copy would never match, giving the first row a
    // hairline too. As figures is const, front() doesn't detach the list and the addresses stay
    // comparable.
    for (const api::TopReward &reward : figures.topRewards) {
        // A hairline between rewards, none above the first.
        if (&reward != &figures.topRewards.front()) {
            auto *rule = new design::VeltoHairline(false, top);
            rule->setObjectName(QStringLiteral("top-reward-rule"));
            list->addWidget(rule);
        }
        auto *row = new QWidget(top);
        // The row's name carries the menu item's id, while the names of the rule and the clipped
        // text inside repeat from reward to reward; look a reward up by its row first.
        row->setObjectName(QStringLiteral("top-reward-") + reward.menuItemId);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *names = new QVBoxLayout;
        names->setSpacing(2);
        // One line, cut with an ellipsis: a long name leaves the amount its room.
        auto *name = new design::VeltoClippedText(reward.name, row);
        name->setObjectName(QStringLiteral("top-reward-name"));
        name->setTextStyle(design::DashType::body());
        name->setColor(c.text);
        name->setMaxLines(1);
        names->addWidget(name);
        names->addWidget(overviewLabel(
            selling::translateWith(
                t, QStringLiteral("settings.loyalty.topRewardsTimes"),
                {{"count", number(reward.redemptions)}, {"units", number(reward.units)}}),
            design::DashType::small(), c.textMuted, row));
        // The names take all the spare width, which leaves the amount at its own width on the end
        // side.
        line->addLayout(names, 1);
        line->addWidget(overviewLabel(kit::dashFigure(format.fmtMoney(reward.valueMinor)),
                                      design::DashType::mono(), c.text, row));
        list->addWidget(row);
    }
    auto *topCard = new kit::DashCard(top, content, 16);
    topCard->setObjectName(QStringLiteral("loyalty-top-rewards"));
    column->addWidget(topCard);
}

} // namespace velto::settings
