// The menu item chooser under the loyalty lists: a searchable select of the items that may be
// added, each with its menu price, and "Add", pressable while one is picked.
#pragma once

#include "api/client/menu_items_full.h"

#include "platform/provider_container.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace velto::kit {
class DashButton;
class DashSelect;
} // namespace velto::kit

namespace velto::settings {

class LoyaltyItemPicker : public QWidget
{
public:
    LoyaltyItemPicker(platform::ProviderContainer &container, const QString &label,
                      const QString &hint, const QString &name, QWidget *parent = nullptr);

    void setItems(const QList<api::MenuOptionItem> &items);
    void setOnAdd(std::function<void(const QString &itemId)> onAdd);
    [[nodiscard]] kit::DashSelect *select() const { return m_select; }
    [[nodiscard]] kit::DashButton *addButton() const { return m_add; }
    // The picked item, as the select's choice would set it.
    void pick(const QString &itemId);

private:
    void showPicked();

    platform::ProviderContainer &m_container;
    kit::DashSelect *m_select = nullptr;
    kit::DashButton *m_add = nullptr;
    QString m_picked;
    std::function<void(const QString &)> m_onAdd;
};

} // namespace velto::settings
