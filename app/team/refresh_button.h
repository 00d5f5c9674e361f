// The refresh control in the header of every team page: it marks the page's staff paths stale,
// so their reads run again, and turns while any of them loads (the kit's refresh button).
#pragma once

#include "kit/refresh_button.h"

#include <QStringList>

#include <functional>

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

namespace velto::team {

class SulvaneRefreshButton : public kit::DashRefreshButton
{
    Q_OBJECT
public:
    // stalePaths are marked stale on a press; onRefresh runs after them when given.
    SulvaneRefreshButton(platform::ProviderContainer &container,
                         QStringList stalePaths = {QStringLiteral("/staff")},
                         std::function<void()> onRefresh = {}, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTexts();

    platform::ProviderContainer &m_container;
    QStringList m_keys;
    std::function<void()> m_onRefresh;
};

} // namespace velto::team
