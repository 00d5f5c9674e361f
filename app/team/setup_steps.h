// The set-up wizard's people, shifts and rules steps. People and shifts show what the reads hold
// and open the team's own dialogs; the rules step saves the stored or suggested rules as the
// organisation's in one press. None of them reports back to the wizard: the reads their writes
// make stale carry the progress.
#pragma once

#include "team/data/rules_values.h"
#include "team/data/setup_data.h"

#include "api/client/staff_people.h"
#include "api/client/staff_shifts.h"

#include <QPointer>
#include <QWidget>

#include <optional>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace velto::platform {
class ProviderContainer;
namespace widgets {
class PageNavigator;
}
} // namespace velto::platform

namespace velto::kit {
class DashButton;
}

namespace velto::team {

// A thin line in the theme's divider colour.
[[nodiscard]] QWidget *setupDivider();
// A box with the theme's border and rounded corners, for rows laid inside it.
[[nodiscard]] QWidget *setupBox();

struct SetupPeopleActions
{
    std::function<void()> add;
    std::function<void()> import;
    std::function<void()> warm; // the add button's early signal
};

class SetupPeopleStep : public QWidget
{
public:
    SetupPeopleStep(platform::ProviderContainer &container, SetupPeopleActions actions,
                    QWidget *parent = nullptr);
    void setEmployees(const QList<api::Employee> &employees, bool mayCreate);

private:
    void rebuild();

    platform::ProviderContainer &m_container;
    SetupPeopleActions m_actions;
    QList<api::Employee> m_employees;
    bool m_mayCreate = false;
    QString m_signature;
    QVBoxLayout *m_column;
};

// The texts of one active shift's row.
struct SetupShiftTexts
{
    QString times;
    QString length;    // empty when the times do not read or the shift has no length
    QString overnight; // empty unless it ends the next day
    QString subtitle;
};

[[nodiscard]] SetupShiftTexts
setupShiftTexts(platform::ProviderContainer &container, const api::WorkShift &shift,
                const std::function<QString(const std::optional<QString> &)> &branchName);

class SetupShiftsStep : public QWidget
{
public:
    using BranchName = std::function<QString(const std::optional<QString> &)>;
    SetupShiftsStep(platform::ProviderContainer &container,
                    std::shared_ptr<platform::widgets::PageNavigator> navigator,
                    std::function<void()> newShift, QWidget *parent = nullptr);
    void setShifts(const QList<api::WorkShift> &shifts, BranchName branchName, bool mayCreate,
                   const QString &branchesSignature);

private:
    void rebuild();

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    std::function<void()> m_newShift;
    QList<api::WorkShift> m_shifts;
    BranchName m_branchName;
    bool m_mayCreate = false;
    QString m_signature;
    QVBoxLayout *m_column;
};

// The body the rules step sends: the settings as read, unchecked, as the organisation's, with
// the suggested ladder when the rules were never saved and none is stored.
[[nodiscard]] boost::json::object setupRulesBody(const api::AttendanceSettings &settings,
                                                 bool withGender);

class SetupRulesStep : public QWidget
{
public:
    SetupRulesStep(platform::ProviderContainer &container,
                   std::shared_ptr<platform::widgets::PageNavigator> navigator,
                   QWidget *parent = nullptr);
    void setSettings(StaffSettings settings, bool withGender);
    void save();
    [[nodiscard]] bool busy() const { return m_busy; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    [[nodiscard]] QWidget *ladder(const RulesValues &values);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    StaffSettings m_settings;
    bool m_withGender = false;
    bool m_busy = false;
    QString m_signature;
    // Whether the facts were last laid out for a phone; none before the first build.
    std::optional<bool> m_builtPhone;
    QVBoxLayout *m_column;
    QPointer<kit::DashButton> m_save;
};

} // namespace velto::team
