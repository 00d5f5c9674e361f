/*
 * Turns a till's state into small widgets in two steps: plain functions first choose a pill's key,
 * words, tone and icon, then tillPillWidget makes the widget from them. The choosing step can so
 * be used without creating widgets. tillBadges joins the pieces in a fixed order and leaves out
 * those that do not apply. The widgets are created without a parent, so the caller has to place
 * them in a layout or otherwise own them.
 */
#include "tills/badges.h"

#include "tills/data/tills_queries.h"

#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "state/i18n/providers.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace velto::tills {

using design::DashTone;

// A status without a translation still gets a readable pill: its raw text becomes the label, in
// the neutral tone with the plain circle unless it is one of the two statuses handled below.
TillPill tillStatusPill(const state::Translator &t, const QString &status)
{
    TillPill pill;
    pill.key = QStringLiteral("till-status");
    const QString key = QStringLiteral("tillStatus.") + status;
    if (t.exists(key)) {
        pill.label = t(key);
    } else {
        pill.label = status;
        // Just the first underscore becomes a space: "on_hold" reads "on hold", while "a_b_c"
        // would read "a b_c".
        if (const auto at = pill.label.indexOf(QLatin1Char('_')); at >= 0)
            pill.label[at] = QLatin1Char(' ');
    }
    if (status == QStringLiteral("open")) {
        pill.tone = DashTone::Success;
        pill.icon = QStringLiteral("circle-dot");
    } else if (status == QStringLiteral("force_closed")) {
        pill.tone = DashTone::Warning;
        pill.icon = QStringLiteral("alert-triangle");
    } else {
        pill.tone = DashTone::Neutral;
        pill.icon = QStringLiteral("circle");
    }
    return pill;
}

bool verificationShows(const QString &verification)
{
    return verification == QStringLiteral("unverified") || verification == QStringLiteral("lan");
}

std::optional<TillPill> verificationPill(const state::Translator &t, const QString &verification)
{
    if (verification == QStringLiteral("lan"))
        return TillPill{QStringLiteral("verification-badge"),
                        t(QStringLiteral("tills.verification.lan")), DashTone::Neutral,
                        QStringLiteral("wifi")};
    if (verification == QStringLiteral("unverified"))
        return TillPill{QStringLiteral("verification-badge"),
                        t(QStringLiteral("tills.verification.unverified")), DashTone::Warning,
                        QStringLiteral("shield-question")};
    return std::nullopt;
}

bool disagreementShows(const api::Till &till)
{
    // Both must hold: a status that is absent compares unequal to "disagreed", and a disagreed
    // status with a count of 0 shows nothing.
    return till.reconciliationStatus == std::optional<QString>(QStringLiteral("disagreed"))
           && till.disagreementCount > 0;
}

std::optional<TillPill> disagreementPill(const state::Translator &t, const api::Till &till)
{
    if (!disagreementShows(till))
        return std::nullopt;
    // The number is given both as the options' count and as the argument named "count", the second
    // being what the text can insert.
    state::TranslateOptions options;
    options.count = double(till.disagreementCount);
    options.args["count"] = till.disagreementCount;
    return TillPill{QStringLiteral("disagreement-badge"),
                    t(QStringLiteral("tills.reconciliation.disagreements"), options),
                    DashTone::Danger, QString()};
}

QWidget *tillPillWidget(const TillPill &pill)
{
    // The pill's key becomes the object name, by which the widget can be found, and its label is
    // repeated as the accessible name.
    auto *widget = new kit::DashStatusPill(pill.label, pill.tone);
    widget->setDense(true);
    if (!pill.icon.isEmpty())
        widget->setIcon(pill.icon);
    widget->setObjectName(pill.key);
    widget->setAccessibleName(pill.label);
    return widget;
}

TillFlagLink::TillFlagLink(const QString &label, std::function<void()> onTap,
                           std::function<void()> onIntent, QWidget *parent)
    : kit::DashPressable(parent)
    , m_label(label)
{
    setObjectName(QStringLiteral("flag-link"));
    setSemanticLabel(label);
    setAccessibleName(label);
    setOnTap(std::move(onTap));
    setOnIntent(std::move(onIntent));
    // Matches the height in sizeHint, so a layout cannot squeeze the press area below 44 even
    // though the text is much lower.
    setMinimumHeight(44);
}

QSize TillFlagLink::sizeHint() const
{
    // Measured in the same font that paintFace draws with; change one and the other must follow,
    // or the text is cut. The 2 extra pixels leave a little room at the edge.
    const QFontMetrics metrics(design::DashType::smallMedium().font());
    return {metrics.horizontalAdvance(m_label) + 2, 44};
}

void TillFlagLink::paintFace(QPainter &painter, const QRectF &rect,
                             const kit::DashPressState &state)
{
    QFont font = design::DashType::smallMedium().font();
    font.setUnderline(true);
    painter.setFont(font);
    painter.setPen(state.highlighted() ? colors().text : colors().textMuted);
    painter.drawText(rect, int(Qt::AlignVCenter | Qt::AlignLeading), m_label);
}

QWidget *flagBadge(platform::ProviderContainer &container, const api::Till &till,
                   std::function<void(const QString &tillId)> openTill)
{
    // Callers must handle the null result, as tillBadges does before adding the badge.
    if (!till.openedWhileAnotherOpen)
        return nullptr;
    const state::Translator t = container.read(state::tProvider);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("flag-badge"));
    auto *wrap = new kit::DashWrapLayout(box, 6, 4);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(
        tillPillWidget({QStringLiteral("flagged-pill"), t(QStringLiteral("tills.flagged")),
                        DashTone::Warning, QString()}));
    if (till.otherTillId && !till.otherTillId->isEmpty() && openTill) {
        // The id is copied because both closures outlive this call and the till is only borrowed.
        // The container is kept as a pointer and must outlive the link. Pressing opens the other
        // till; showing intent merely warms its report beforehand.
        const QString other = *till.otherTillId;
        auto *link = new TillFlagLink(
            t(QStringLiteral("tills.flaggedLink")), [openTill, other] { openTill(other); },
            [container = &container, other] { warmTillReport(*container, other); });
        wrap->addWidget(link);
    }
    return box;
}

std::vector<QWidget *> tillBadges(platform::ProviderContainer &container, const api::Till &till,
                                  std::function<void(const QString &tillId)> openTill)
{
    const state::Translator t = container.read(state::tProvider);
    std::vector<QWidget *> badges{tillPillWidget(tillStatusPill(t, till.status.value()))};
    if (const auto pill = verificationPill(t, till.verification.value()))
        badges.push_back(tillPillWidget(*pill));
    // The open action is moved here because nothing after this needs it.
    if (auto *flag = flagBadge(container, till, std::move(openTill)))
        badges.push_back(flag);
    if (const auto pill = disagreementPill(t, till))
        badges.push_back(tillPillWidget(*pill));
    return badges;
}

ReportLine::ReportLine(const QString &label, const QString &value, std::optional<QColor> color,
                       bool small, bool indent, QWidget *parent)
    : QWidget(parent)
{
    // A given colour paints label and figure alike. Without one the label is muted and the figure
    // takes the normal text colour.
    const auto &colors = design::VeltoTheme::of(this).colors();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (indent)
        row->addSpacing(12);
    m_label = kit::styledLabel(label, small ? design::DashType::small() : design::DashType::body(),
                               color.value_or(colors.textMuted), this);
    m_label->setObjectName(QStringLiteral("report-line-label"));
    m_label->setWordWrap(true);
    // The stretch of 1 against 0 for the figure makes a long label wrap in the remaining width
    // while the figure keeps its own. Both align to the top, so the figure stays beside the
    // label's first line.
    row->addWidget(m_label, 1, Qt::AlignTop);
    const auto figure = design::DashType::monoMedium().withSize(small ? 12 : 14);
    m_value = kit::styledLabel(kit::dashFigure(value), figure, color.value_or(colors.text), this);
    m_value->setObjectName(QStringLiteral("report-line-value"));
    m_value->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
    row->addWidget(m_value, 0, Qt::AlignTop);
}

} // namespace velto::tills
