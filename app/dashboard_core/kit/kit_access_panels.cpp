#include "dashboard_core/kit/kit_access_panels.h"

#include "dashboard_kit/display.h"
#include "dashboard_kit/foundation/styled_label.h"
#include "design_system/tokens/colors.h"
#include "design_system/tokens/typography.h"

#include <QAccessible>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::core {

QWidget *createRestricted(const QString &title, const std::optional<QString> &message,
                          const Translator &t, QWidget *parent)
{
    // An absent message is passed on as it is; the body text is settled in restrictedTexts.
    const auto texts = restrictedTexts(title, message, t);
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("Restricted"));
    panel->setAccessibleName(texts.heading);
    auto *layout = new QVBoxLayout(panel);
    // No margins of its own, so the panel lines up with the space its page gives it.
    layout->setContentsMargins(0, 0, 0, 0);
    // The kit's section heading, as the page's level-2 heading.
    auto *heading = kit::styledLabel(texts.heading, design::DashType::sectionTitle(),
                                     design::VeltoColors::of(panel).text, panel);
    heading->setObjectName(QStringLiteral("RestrictedHeading"));
    heading->setAccessibleName(texts.heading);
    // A label is exposed to assistive tools as static text, so the description says in words that
    // this is a heading.
    heading->setAccessibleDescription(QStringLiteral("heading"));
    layout->addWidget(heading);
    auto *empty = new kit::DashEmptyState(texts.title, texts.body, QStringLiteral("lock"), nullptr,
                                          false, panel);
    empty->setObjectName(QStringLiteral("RestrictedPanel"));
    // The panel takes all the height below the heading.
    layout->addWidget(empty, 1);
    return panel;
}

QWidget *createAuthzLoadError(const Authz &authz, const Translator &t, std::function<void()> retry,
                              QWidget *parent)
{
    const auto texts = authzLoadErrorTexts(authz, t);
    // The callback moves into the panel, so whatever it captures must live as long as the panel
    // does.
    auto *panel = new kit::DashErrorState(texts.message, std::move(retry), false, false, parent,
                                          texts.title, texts.retryLabel);
    panel->setObjectName(QStringLiteral("AuthzLoadError"));
    return panel;
}

} // namespace velto::core
