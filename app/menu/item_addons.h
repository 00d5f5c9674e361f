// The new item's add-ons: the picked ones as removable pills in the add-on list's order, the
// picker of every add-on under its group with a search and a select-all per group, and the notice
// that the groups are not there yet. It holds the picks and tells whoever listens that they
// changed.
#pragma once

#include "api/client/menu_addons.h"
#include "api/client/menu_groups.h"
#include "state/i18n/strings.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashCheckChip;
class DashSearchInput;
} // namespace velto::kit

namespace velto::menu {

class ItemAddonsSection : public QWidget
{
public:
    explicit ItemAddonsSection(state::Translator t, QWidget *parent = nullptr);
    ~ItemAddonsSection() override;

    // The catalogue it offers; the groups none while they load or after they failed.
    void setCatalog(QList<api::AddonItem> addons, std::optional<QList<api::GroupOut>> groups,
                    bool groupsFailed, bool groupsLoading);
    void setOnChanged(std::function<void()> changed) { m_onChanged = std::move(changed); }
    void setOnRetryGroups(std::function<void()> retry) { m_onRetry = std::move(retry); }
    // The picked add-ons' ids, in the order picked.
    [[nodiscard]] const QStringList &picked() const { return m_picked; }

    // Another picked set (an edited item's stored add-ons); tells no one.
    void setPicked(QStringList ids);
    void toggle(const QString &id);
    // All of the type picked, or none when all were.
    void toggleType(const QString &type);
    void setSearch(const QString &search);
    // A save needed the groups before they were there: the notice shows until they are.
    void askForGroups();

    [[nodiscard]] QWidget *chips() const { return m_chips; }
    [[nodiscard]] kit::DashCheckChip *pick(const QString &id) const;
    [[nodiscard]] kit::DashButton *typeToggle(const QString &type) const;
    [[nodiscard]] kit::DashSearchInput *search() const { return m_search; }
    [[nodiscard]] QWidget *groupsMissing() const { return m_groupsMissing; }

private:
    struct PickerTypeRef
    {
        QPointer<kit::DashButton> toggle;
        QStringList ids;
    };

    void refresh();
    void buildChips();
    void buildPicker();
    void refreshPicker();
    void refreshMissing();

    state::Translator m_t;
    std::function<void()> m_onChanged;
    std::function<void()> m_onRetry;
    QStringList m_picked;
    QString m_searchText;
    QList<api::AddonItem> m_addons;
    std::optional<QList<api::GroupOut>> m_groups;
    bool m_groupsFailed = false;
    bool m_groupsLoading = false;
    bool m_missingAsked = false;
    QString m_pickerShown;
    QString m_chipsShown;

    QVBoxLayout *m_column = nullptr;
    QWidget *m_chips = nullptr;
    kit::DashSearchInput *m_search = nullptr;
    QVBoxLayout *m_pickerColumn = nullptr;
    QWidget *m_pickerBody = nullptr;
    QHash<QString, QPointer<kit::DashCheckChip>> m_picks;
    QHash<QString, PickerTypeRef> m_pickerTypes;
    QWidget *m_groupsMissing = nullptr;
};

} // namespace velto::menu
