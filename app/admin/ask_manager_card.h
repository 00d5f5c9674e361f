// The ask-manager card of the roles page: for each capability that can wait for approval,
// whether people who lack it see nothing or may ask a manager. Changes of several capabilities
// may overlap; each control stays locked until its own write and the reload after it end. Its
// rows are made when it shows: the page shows it once the cards above it stand.
#pragma once

#include "platform/widgets/providers.h"

#include <QWidget>

#include <map>
#include <set>

namespace velto::kit {
class DashSegmentedControl;
} // namespace velto::kit

namespace velto::admin {

class AskManagerCard : public QWidget
{
public:
    explicit AskManagerCard(platform::ProviderContainer &container, QWidget *parent = nullptr);
    ~AskManagerCard() override;

    [[nodiscard]] kit::DashSegmentedControl *control(const QString &capability) const;
    [[nodiscard]] bool isPending(const QString &capability) const
    {
        return m_pending.count(capability) > 0;
    }
    void change(const QString &capability, bool askManager);
    void endPending(const QString &capability);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void apply();
    void applyControls();

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    // Every policy change in flight keeps its own lock: one shared mark cleared by whichever
    // change ended first unlocked a control whose own change still ran.
    std::set<QString> m_pending;
    std::set<QString> m_asked;
    QString m_shown;
    // An answer came while the card was hidden: its rows are made when it shows.
    bool m_owed = false;
    QWidget *m_body = nullptr;
    std::map<QString, kit::DashSegmentedControl *> m_controls;
};

} // namespace velto::admin
