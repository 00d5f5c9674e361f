// A team page shown only to users whose capabilities the page's rule accepts; others see the
// restricted panel with the page's title and explanation. While the authorisation is still
// loading the page shows.
#pragma once

#include "platform/widgets/providers.h"

#include <QWidget>

#include <functional>

namespace velto::state {
class Authz;
} // namespace velto::state

namespace velto::team {

class TeamPageGate : public QWidget
{
public:
    using Rule = std::function<bool(const state::Authz &)>;

    // Takes child; titleKey and bodyKey name the texts of the refusal.
    TeamPageGate(Rule allows, QString titleKey, QString bodyKey, QWidget *child,
                 QWidget *parent = nullptr);

    // Whether the page's body is shown rather than the restricted panel.
    [[nodiscard]] bool showsChild() const { return m_child->isVisibleTo(this); }

private:
    void apply();

    Rule m_allows;
    QString m_titleKey;
    QString m_bodyKey;
    QWidget *m_child;
    QWidget *m_restricted = nullptr;
    QString m_restrictedLanguage;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::team
