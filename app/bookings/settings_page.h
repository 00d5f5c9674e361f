// The bookings area's page in the settings: pick a selling branch, then open its rules dialog.
// The branch picked here is the page's own; it neither follows nor changes the app's branch.
#pragma once

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashSelect;
} // namespace velto::kit

namespace velto::bookings {

class BookingRulesPage : public QWidget
{
public:
    explicit BookingRulesPage(QWidget *parent = nullptr);

    [[nodiscard]] const std::optional<QString> &branchId() const { return m_branchId; }
    void pickBranch(std::optional<QString> branchId);
    // Opens the rules dialog of the picked branch; nothing while none is picked.
    void editRules();

    [[nodiscard]] kit::DashSelect *branchSelect() const;
    [[nodiscard]] kit::DashButton *editButton() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void update();
    void rebuild();

    std::optional<QString> m_branchId;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_card;
    QPointer<kit::DashSelect> m_select;
    QPointer<kit::DashButton> m_edit;
    QString m_builtShape;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::bookings
