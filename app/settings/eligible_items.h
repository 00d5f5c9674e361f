// The staff drinks' eligible items: a trigger with the count chosen opening a searchable list of
// the organisation's menu items (a tap adds or removes one), and a chip per chosen item, in the
// order chosen, whose button removes it; past the kit's row cap the rest are told in one line. The
// item names come from the one menu items read.
#pragma once

#include "settings/data/staff_pool.h"

#include "platform/widgets/providers.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashPopover;
} // namespace velto::kit

namespace velto::settings {

class EligibleItemsControl : public QWidget
{
public:
    explicit EligibleItemsControl(platform::ProviderContainer &container,
                                  QWidget *parent = nullptr);

    void setSelected(const QStringList &ids);
    [[nodiscard]] const QStringList &selected() const { return m_ids; }
    void setOnChanged(std::function<void(const QStringList &ids)> onChanged);
    void setControlEnabled(bool enabled);
    [[nodiscard]] kit::DashButton *trigger() const { return m_trigger; }
    [[nodiscard]] kit::DashPopover *popover() const { return m_popover; }
    // A tap on the item in the list, or on its chip's remove button.
    void toggle(const QString &id);

private:
    void update();
    void showChips();
    QWidget *buildList();

    platform::widgets::ProviderWatcher m_watcher;
    QStringList m_ids;
    std::vector<StaffPoolItem> m_items;
    bool m_loaded = false;
    bool m_enabled = true;
    std::function<void(const QStringList &)> m_onChanged;
    kit::DashButton *m_trigger = nullptr;
    kit::DashPopover *m_popover = nullptr;
    QWidget *m_chips = nullptr;
    // Under the chips: how many chosen items have none.
    QPointer<QWidget> m_more;
    QVBoxLayout *m_moreColumn = nullptr;
    std::optional<QString> m_shape;
    QString m_chipsFor; // the language, whether on, and the ids the chips were made for
};

} // namespace velto::settings
