// The banner that asks for the attendance rules to be saved, or the team set-up to be finished,
// before the schedule, payroll and team board are relied on. Empty while the settings are not
// loaded or once the rules were saved. A user who may not change the rules is told to ask the
// owner, with nothing to press.
#pragma once

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace velto::kit {
class DashButton;
} // namespace velto::kit

namespace velto::team {

class RulesFirstBanner : public QWidget
{
public:
    RulesFirstBanner(platform::ProviderContainer &container,
                     std::shared_ptr<platform::widgets::PageNavigator> navigator,
                     QWidget *parent = nullptr);

    // The route the button leads to, or none while the banner is hidden.
    [[nodiscard]] const std::optional<QString> &target() const { return m_target; }
    // None for a user who may not change the rules.
    [[nodiscard]] kit::DashButton *button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void apply();
    void build();

    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::optional<QString> m_target;
    bool m_mayEdit = false;
    QString m_language;
    kit::DashButton *m_button = nullptr;
    QWidget *m_body = nullptr;
};

} // namespace velto::team
