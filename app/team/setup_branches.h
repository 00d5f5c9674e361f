// The set-up wizard's first step: each branch's map point and geofence radius, entered by
// pasting coordinates or a map link, or by asking the device where it is; a save patches the
// branch and reloads the branches, which moves the wizard on.
#pragma once

#include "team/data/setup_pin.h"

#include "state/forms/form_draft.h"

#include "api/client/branches.h"
#include "platform/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace velto::platform {
class ProviderContainer;
namespace widgets {
class PageNavigator;
}
} // namespace velto::platform

namespace velto::kit {
class DashButton;
class DashListRow;
class DashNumberInput;
} // namespace velto::kit

namespace velto::pages {
class FormView;
}

namespace velto::team {

// Why no position could be had; the first means the platform offers none.
enum class LocationFailure { Unsupported, Denied, Unavailable };

struct LocationResult
{
    std::optional<LatLng> point;
    std::optional<LocationFailure> failure;
};

class SetupLocator
{
public:
    virtual ~SetupLocator() = default;
    [[nodiscard]] virtual QCoro::Task<LocationResult> locate() = 0;
};

// The desktop has no position service: every ask answers so at once.
class UnsupportedLocator : public SetupLocator
{
public:
    [[nodiscard]] QCoro::Task<LocationResult> locate() override;
};

// The locator the step asks; a platform with positions puts its own here.
extern const platform::Provider<std::shared_ptr<SetupLocator>> setupLocatorProvider;

// The pin editor's declared form: the pasted text (kept, not sent), the radius and the point.
[[nodiscard]] const state::FormSpec &branchPinForm();

class SetupBranchPin : public QWidget
{
public:
    SetupBranchPin(platform::ProviderContainer &container, api::Branch branch, bool mayEdit,
                   std::function<void()> toggle, std::function<void()> saved,
                   QWidget *parent = nullptr);
    ~SetupBranchPin() override;

    void setBranch(const api::Branch &branch, bool mayEdit);
    void setOpen(bool open);
    [[nodiscard]] bool isOpen() const { return m_open; }

    void paste(const QString &text);
    void setRadius(std::optional<double> radius);
    void locate();
    void save();

    [[nodiscard]] state::FormDraft &draft() const { return *m_draft; }
    [[nodiscard]] const std::optional<LatLng> &pin() const { return m_pin; }
    [[nodiscard]] std::optional<double> radius() const;
    [[nodiscard]] std::optional<QString> pasteError() const;
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool touched() const { return m_touched; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] std::optional<LocationFailure> locateFailure() const { return m_failure; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void arrange();
    void buildEditor();
    void seed();
    void refresh();
    [[nodiscard]] std::optional<LatLng> savedPin() const;
    [[nodiscard]] double savedRadius() const;

    platform::ProviderContainer &m_container;
    api::Branch m_branch;
    bool m_mayEdit;
    std::function<void()> m_toggle;
    std::function<void()> m_saved;
    std::unique_ptr<state::FormDraft> m_draft;
    std::optional<LatLng> m_pin;
    QString m_lastPaste;
    bool m_open = false;
    bool m_touched = false;
    bool m_saving = false;
    bool m_locating = false;
    std::optional<LocationFailure> m_failure;

    kit::DashListRow *m_header = nullptr;
    QWidget *m_editor = nullptr;
    QBoxLayout *m_entryLine = nullptr;
    QBoxLayout *m_barLine = nullptr;
    pages::FormView *m_form = nullptr;
    kit::DashNumberInput *m_radius = nullptr;
    kit::DashButton *m_locate = nullptr;
    QLabel *m_pasteError = nullptr;
    QLabel *m_locateError = nullptr;
    QLabel *m_radiusError = nullptr;
    QLabel *m_summary = nullptr;
    QWidget *m_pinLine = nullptr;
    QLabel *m_pinAt = nullptr;
    QLabel *m_notEgypt = nullptr;
    kit::DashButton *m_saveButton = nullptr;
};

class SetupBranchesStep : public QWidget
{
public:
    SetupBranchesStep(platform::ProviderContainer &container,
                      std::shared_ptr<platform::widgets::PageNavigator> navigator,
                      QWidget *parent = nullptr);
    void setBranches(const QList<api::Branch> &branches, bool mayEdit);

    [[nodiscard]] const std::optional<QString> &openId() const { return m_open; }
    [[nodiscard]] SetupBranchPin *row(const QString &id) const;

private:
    void toggle(const QString &id);
    void saved(const QString &id);
    void rebuild();
    void showOpen();

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    QList<api::Branch> m_branches;
    bool m_mayEdit = false;
    bool m_seeded = false;
    std::optional<QString> m_open;
    QString m_structure;
    std::map<QString, QPointer<SetupBranchPin>> m_rows;
    QVBoxLayout *m_column;
};

} // namespace velto::team
