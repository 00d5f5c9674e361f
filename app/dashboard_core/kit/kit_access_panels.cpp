#include "dashboard_core/kit/kit_access_panels.h"

#include "dashboard_kit/display.h"

#include <QAccessible>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::core {

QWidget *createRestricted(const QString &title, const std::optional<QString> &message, const Translator &t,
                          QWidget *parent)
{
    const auto texts = restrictedTexts(title, message, t);
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("Restricted"));
    panel->setAccessibleName(texts.heading);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QLabel(texts.heading, panel);
    heading->setObjectName(QStringLiteral("RestrictedHeading"));
    heading->setAccessibleName(texts.heading);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    layout->addWidget(heading);
    auto *empty = new kit::DashEmptyState(texts.title, texts.body, QStringLiteral("lock"), nullptr, false, panel);
    empty->setObjectName(QStringLiteral("RestrictedPanel"));
    // The panel takes all the height below the heading.
    layout->addWidget(empty, 1);
    return panel;
}

QWidget *createAuthzLoadError(const Authz &authz, const Translator &t, std::function<void()> retry, QWidget *parent)
{
    const auto texts = authzLoadErrorTexts(authz, t);
    auto *panel = new kit::DashErrorState(texts.message, std::move(retry), false, false, parent, texts.title,
                                          texts.retryLabel);
    panel->setObjectName(QStringLiteral("AuthzLoadError"));
    return panel;
}

} // namespace velto::core
