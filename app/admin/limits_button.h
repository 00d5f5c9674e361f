// The limits of one grant: a compact button ("Limit", or "Limited" when the grant has one) that
// opens a popover editing the capability's own kinds. An entry that does not read as a number,
// or stores past what a limit keeps, is marked at its field and keeps Save disabled; an empty one
// is no limit.
#pragma once

#include "api/client/authz.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "state/authz/capability_catalogue.h"
#include "state/i18n/strings.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

namespace velto::kit {
class DashPopover;
} // namespace velto::kit

class QLabel;

namespace velto::admin {

class LimitsButton : public QWidget
{
public:
    using SaveFn = std::function<void(const api::LimitsView &)>;

    LimitsButton(const state::CapabilityMeta &meta, state::Translator t, SaveFn onSave,
                 QWidget *parent = nullptr);
    ~LimitsButton() override;

    // The grant's current limits; an untouched open editor takes them at once.
    void setLimits(const std::optional<api::LimitsView> &limits);
    void setLocked(bool locked);

    void open();
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] kit::DashButton *button() const { return m_button; }
    // While open: the field of a numeric kind, the own switch and Save.
    [[nodiscard]] kit::DashTextInput *entryField(const QString &kind) const;
    [[nodiscard]] kit::DashSwitch *ownSwitch() const { return m_own; }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    void save();

private:
    QWidget *buildEditor();
    void fill();
    void typed(const QString &kind, const QString &text);
    void refreshValidity();

    const state::CapabilityMeta &m_meta;
    state::Translator m_t;
    SaveFn m_onSave;
    std::optional<api::LimitsView> m_limits;
    kit::DashButton *m_button = nullptr;
    kit::DashPopover *m_popover = nullptr;
    std::map<QString, QString> m_entries;
    bool m_ownOnly = false;
    bool m_dirty = false;
    std::map<QString, QPointer<kit::DashTextInput>> m_fields;
    std::map<QString, QPointer<QLabel>> m_errors;
    QPointer<kit::DashSwitch> m_own;
    QPointer<kit::DashButton> m_save;
};

} // namespace velto::admin
