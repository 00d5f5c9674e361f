// The current set-up step in its card: title, description, the step's body and Back and
// Continue. Most bodies say how many records the step has and open the dialog that adds one;
// after every dialog, saved or not, the status is read again: no step is ever marked done here.
#pragma once

#include "admin/data/onboarding_steps.h"

#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace velto::kit {
class DashButton;
} // namespace velto::kit

namespace velto::admin {

// What a step's add button opens: `closed` is told once the dialog has gone, whatever it did.
// Answers false when no dialog could be opened.
using OnbOpenDialog = std::function<bool(QWidget *context, std::function<void()> closed)>;

// The count line and the button that adds one more record through a dialog.
class OnbAddViaDialog : public QWidget
{
    Q_OBJECT

public:
    OnbAddViaDialog(platform::ProviderContainer &container, QString orgId, OnbStep step,
                    qint64 count, OnbOpenDialog open, std::function<void()> warm,
                    QWidget *parent = nullptr);

    [[nodiscard]] kit::DashButton *button() const { return m_button; }
    // Presses the button: opens the dialog and, once it is closed, reads the status again.
    void add();

private:
    platform::ProviderContainer &m_container;
    QString m_orgId;
    OnbOpenDialog m_open;
    kit::DashButton *m_button = nullptr;
};

// The opener of each add step, from the admin area's own dialogs and the shell's openers.
[[nodiscard]] OnbOpenDialog onbStepOpener(platform::ProviderContainer &container,
                                          const QString &orgId, OnbStep step);

class OnbStepPanel : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void()> back;
        std::function<void()> next;
        std::function<void()> finish;
    };
    OnbStepPanel(platform::ProviderContainer &container, QString orgId, Callbacks callbacks,
                 QWidget *parent = nullptr);

    void setState(OnbStep step, const OnbStepMap &steps, bool canComplete, bool finishing);

    [[nodiscard]] OnbStep step() const { return m_step; }
    [[nodiscard]] QWidget *body() const { return m_body; }
    [[nodiscard]] kit::DashButton *backButton() const { return m_back; }
    [[nodiscard]] kit::DashButton *continueButton() const { return m_continue; }
    [[nodiscard]] kit::DashButton *goLiveButton() const;

private:
    QWidget *buildBody(const OnbStepMap &steps, bool canComplete, bool finishing);
    QWidget *menuItemsBody(qint64 count);
    void refreshMenuItems();
    QWidget *recipesBody();
    QWidget *goLiveBody(bool canComplete, bool finishing);
    void refreshRecipes();

    platform::ProviderContainer &m_container;
    QString m_orgId;
    Callbacks m_callbacks;
    OnbStep m_step = OnbStep::orgProfile;
    std::optional<QString> m_builtFor;
    QVBoxLayout *m_bodyBox = nullptr;
    QPointer<QWidget> m_body;
    QWidget *m_footer = nullptr;
    QWidget *m_titleLabel = nullptr;
    QWidget *m_descLabel = nullptr;
    kit::DashButton *m_back = nullptr;
    kit::DashButton *m_continue = nullptr;
    QPointer<kit::DashButton> m_goLive;
    QPointer<QVBoxLayout> m_recipeList;
    QPointer<QVBoxLayout> m_menuItemsState;
    QPointer<kit::DashButton> m_menuItemsButton;
    qint64 m_menuItemsCount = 0;
    bool m_menuItemsOpens = false;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::admin
