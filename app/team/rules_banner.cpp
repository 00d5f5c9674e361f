/*
 * Turns three watched values (the translator, the team set-up data and the right to edit rules)
 * into one optional route, and draws a banner around it. The watcher calls apply again when one of
 * them changes; apply compares the outcome with what was last built and, if it differs, throws the
 * whole body away and builds it anew. The route held in m_target drives the rest: visibility, the
 * button's words and destination, and whether anything is painted.
 */
#include "team/rules_banner.h"

#include "team/data/setup_data.h"

#include "kit/buttons.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/i18n/providers.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::team {

namespace {

const QString kSetupPath = QStringLiteral("/staff/setup");
const QString kRulesPath = QStringLiteral("/staff/rules");

} // namespace

RulesFirstBanner::RulesFirstBanner(platform::ProviderContainer &container,
                                   std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                   QWidget *parent)
    : QWidget(parent)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("rules-first-banner"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout has to exist by now: build adds the body through layout().
    apply();
}

void RulesFirstBanner::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const TeamSetupData data = m_watcher.watch(teamSetupDataProvider);
    const bool mayEdit = m_watcher.watch(state::authzProvider).can(QStringLiteral("hr.rules.edit"));
    std::optional<QString> target;
    // With progress loaded and 2 steps done the route is the set-up page; with 3 done, or progress
    // not loaded yet, it is the rules page.
    if (data.settings && !data.settings->rulesSavedAt) {
        const state::SetupProgress progress = data.progress();
        target = progress.loaded && progress.done < 3 ? kSetupPath : kRulesPath;
    }
    // Set-up data can change without altering what is shown. Returning here keeps the present
    // button, and any focus on it, instead of replacing it.
    if (target == m_target && mayEdit == m_mayEdit && t.language() == m_language)
        return;
    const bool appeared = target && !m_target;
    m_target = target;
    m_mayEdit = mayEdit;
    m_language = t.language();
    // The button is a child of the body and dies with it, so both pointers are cleared before the
    // early return for a hidden banner.
    delete m_body;
    m_body = nullptr;
    m_button = nullptr;
    setVisible(target.has_value());
    if (!target)
        return;
    build();
    // Announced when the banner goes from no route to one while on screen; a change of language or
    // route rebuilds it silently.
    if (appeared && isVisible()) {
        QAccessibleEvent event(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}

void RulesFirstBanner::build()
{
    // Read without watching, since apply already watches the translator and rebuilds on a new
    // language.
    const state::Translator t = m_watcher.container().read(state::tProvider);
    m_body = new QWidget(this);
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto *icon = new kit::DashIcon(QStringLiteral("scale"), 20, m_body);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new kit::DashLabel(t(m_mayEdit ? QStringLiteral("sulvane.rulesFirstTitle")
                                                 : QStringLiteral("staff.rulesNotSetAsk")),
                                     m_body);
    title->setObjectName(QStringLiteral("rules-first-title"));
    title->setFont(design::DashType::bodyStrong().font());
    title->setWordWrap(true);
    auto *hint = new kit::DashLabel(t(QStringLiteral("sulvane.rulesFirstHint")), m_body);
    hint->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(hint);
    row->addLayout(texts, 1);
    setAccessibleName(title->text());
    layout()->addWidget(m_body);
    if (!m_mayEdit)
        return;
    const bool setup = m_target == kSetupPath;
    m_button = new kit::DashButton(t(setup ? QStringLiteral("sulvane.setupFinish")
                                           : QStringLiteral("sulvane.rulesFirstAction")),
                                   m_body);
    m_button->setObjectName(QStringLiteral("rules-first-action"));
    m_button->setVariant(kit::DashButtonVariant::Primary);
    // Copied for the press handler, so it does not depend on m_target, which apply may reset.
    const QString path = *m_target;
    shell::prefetchOnIntent(m_button, path);
    m_button->setAction([this, path] { m_navigator->go(path); });
    row->addWidget(m_button, 0, Qt::AlignVCenter);
}

void RulesFirstBanner::paintEvent(QPaintEvent *)
{
    if (!m_target)
        return;
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = c.accent;
    fill.setAlphaF(0.08);
    QColor border = c.accent;
    border.setAlphaF(0.4);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace velto::team
