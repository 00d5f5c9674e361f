// The studio's meal link: the item tied to one combo and the slot it is sold in, the price the
// meal adds over the item alone (priced by the native combo rules), saved on its own by the
// section. It follows the saved link until the user picks otherwise, and takes it again when the
// saved link changes.
#pragma once

#include "api/client/menu_combos.h"
#include "platform/provider_container.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <utility>

class QBoxLayout;

namespace velto::kit {
class DashButton;
class DashIcon;
class DashSelect;
} // namespace velto::kit

namespace velto::menu {

class StudioMealSection : public QWidget
{
public:
    StudioMealSection(platform::ProviderContainer &container,
                      std::shared_ptr<platform::widgets::PageNavigator> navigator, QString itemId,
                      QWidget *parent = nullptr);
    void setCategoryId(const std::optional<QString> &categoryId);

    [[nodiscard]] const QString &comboId() const { return m_comboId; }
    [[nodiscard]] const QString &slotId() const { return m_slotId; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool hasChange() const;
    [[nodiscard]] const std::optional<api::Piastres> &delta() const { return m_delta; }
    [[nodiscard]] kit::DashSelect *comboSelect() const { return m_combo; }
    [[nodiscard]] kit::DashSelect *slotSelect() const { return m_slot; }
    [[nodiscard]] QLabel *slotError() const { return m_slotError; }
    [[nodiscard]] QLabel *deltaLabel() const { return m_deltaText; }
    [[nodiscard]] kit::DashButton *applyButton() const { return m_apply; }
    [[nodiscard]] kit::DashButton *discardButton() const { return m_discard; }
    // The note shown instead of the fields (the item is a combo, or there is none), else null.
    [[nodiscard]] QWidget *note() const;
    [[nodiscard]] kit::DashButton *noteLink() const { return m_noteLink; }

    void chooseCombo(const QString &comboId);
    void chooseSlot(const QString &slotId);
    void apply();
    void discard();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static QCoro::Task<> runApply(QPointer<StudioMealSection> self,
                                  platform::ProviderContainer *container, QString itemId,
                                  QString comboId, QString slotId);
    void update();
    void showNote(const QString &text, const QString &icon, const QString &link, QString to);
    [[nodiscard]] std::pair<QString, QString> saved() const;

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    QString m_itemId;
    std::optional<QString> m_categoryId;
    platform::widgets::ProviderWatcher m_watcher;

    QString m_comboId;
    QString m_slotId;
    bool m_busy = false;
    std::optional<std::pair<std::optional<QString>, std::optional<QString>>> m_followed;
    std::optional<api::Combo> m_loadedCombo; // the chosen combo as last read
    std::optional<api::Piastres> m_delta;
    QString m_noteKind;
    QString m_optionsShape;
    QString m_slotsShape;

    QWidget *m_noteBox;
    kit::DashIcon *m_noteIcon;
    QLabel *m_noteText;
    kit::DashButton *m_noteLink;
    QString m_noteTo;
    QWidget *m_form;
    QBoxLayout *m_fields;
    kit::DashSelect *m_combo;
    QWidget *m_slotBox;
    kit::DashSelect *m_slot;
    QLabel *m_slotError;
    QWidget *m_deltaBox;
    QLabel *m_deltaText;
    QWidget *m_buttons;
    kit::DashButton *m_apply;
    kit::DashButton *m_discard;
};

} // namespace velto::menu
