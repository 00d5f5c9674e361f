// The studio's modifier groups: a card per attached group with its options as chips to offer or
// hold back on this item, the option details (recipe, cost), and the item's own required flag,
// minimum and maximum; the picker that attaches one of the organisation's groups and the button
// that makes a new group and attaches it. The section holds no draft: it shows the list it is
// handed and hands back a whole new list after every change.
#pragma once

#include "menu/data/studio_drafts.h"
#include "pages/row_pacer.h"

#include "api/client/menu_groups.h"
#include "platform/provider_container.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashIconButton;
class DashPressable;
class DashSelect;
class DashSwitch;
class DashTextInput;
} // namespace velto::kit

namespace velto::menu {

class StudioModifiersSection : public QWidget
{
public:
    StudioModifiersSection(platform::ProviderContainer &container,
                           std::shared_ptr<platform::widgets::PageNavigator> navigator,
                           QWidget *parent = nullptr);

    void setOnChanged(std::function<void(QList<AttachDraft>)> onChanged);
    void setAttachments(const QList<AttachDraft> &attachments);

    struct Card
    {
        QWidget *card = nullptr;
        QMap<QString, kit::DashPressable *> chips; // by option id
        QList<QWidget *> details;
        kit::DashButton *edit = nullptr;
        kit::DashIconButton *detach = nullptr;
        kit::DashSwitch *required = nullptr;
        kit::DashTextInput *min = nullptr;
        kit::DashTextInput *max = nullptr;
    };
    [[nodiscard]] const QList<Card> &cards() const { return m_cards; }
    [[nodiscard]] QWidget *emptyState() const { return m_empty; }
    [[nodiscard]] kit::DashSelect *attachPicker() const { return m_picker; }
    [[nodiscard]] kit::DashButton *newGroupButton() const { return m_newGroup; }
    // Attaches the listed group of that id; an id no longer listed attaches nothing.
    void attach(const QString &groupId);
    void newGroup();
    // Whether every card stands (they are made a few a turn).
    [[nodiscard]] bool built() const;

private:
    void apply();
    void rebuild();
    // Makes the next card still to come; whether more are left.
    bool makeNextCard();
    // Under the chips, when an option deducts stock: each option's price, recipe and cost.
    void addOptionDetails(QVBoxLayout *column, const AttachDraft &d, Card &c,
                          const state::Translator &t, const state::DashFormat &format);
    // Required, minimum and maximum of the attached group.
    [[nodiscard]] QWidget *groupFooter(int i, Card &c, const state::Translator &t);
    void fill();
    void fillCard(int index);
    void update(int index, AttachDraft draft);
    void hand(QList<AttachDraft> attachments);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::function<void(QList<AttachDraft>)> m_onChanged;
    QList<AttachDraft> m_attachments;
    QList<api::GroupOut> m_groups;
    std::optional<QString> m_orgId;
    bool m_canEdit = false;
    QString m_shape;
    QString m_candidatesShape;
    QWidget *m_empty;
    QVBoxLayout *m_list;
    kit::DashSelect *m_picker;
    kit::DashButton *m_newGroup;
    QList<Card> m_cards;
    QPointer<QWidget> m_more;
    pages::RowPacer m_pacer;
};

} // namespace velto::menu
