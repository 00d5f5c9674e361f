// The loyalty page's overview tab: the programme's size, what it owes its members and what it
// gave in rewards, in five figures, and the rewards taken most.
#pragma once

#include "platform/widgets/providers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace velto::pages {
class ReadMarkLine;
} // namespace velto::pages

namespace velto::settings {

class LoyaltyOverviewPane : public QWidget
{
public:
    LoyaltyOverviewPane(platform::ProviderContainer &container, std::optional<QString> branchId,
                        QWidget *parent = nullptr);

    // The line over the figures saying they are held from an earlier answer.
    [[nodiscard]] pages::ReadMarkLine *readMark() const { return m_readMark; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void update();
    void build();

    std::optional<QString> m_branchId;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_shape;
    QPointer<QWidget> m_content;
    pages::ReadMarkLine *m_readMark = nullptr;
};

} // namespace velto::settings
