// The page at "/settings/loyalty": the programme of the organisation, or of the branch picked at
// the top, with its sign-up code card and its tabs: the programme form, the rewards that apply,
// and the members (the customers area's pane, through the shell). Given to the settings frame
// through its loyalty seam.
#pragma once

#include "settings/data/loyalty_program.h"
#include "settings/loyalty_panels.h"

#include "pages/form_page.h"
#include "selling/data/loyalty.h"

#include "kit/buttons.h"
#include "kit/controls.h"

#include "platform/widgets/providers.h"
#include "state/memory/remembered_state.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velto::pages {
class FirstFrame;
class ReadMarkLine;
} // namespace velto::pages

namespace velto::state {
class DashPrefetcher;
} // namespace velto::state

namespace velto::settings {

enum class LoyaltyTab { Program, Rewards, Members, Overview };
// The name a tab's control and the page's memory know it by, and back (the programme for none).
[[nodiscard]] const char *loyaltyTabName(LoyaltyTab tab);
[[nodiscard]] LoyaltyTab loyaltyTabNamed(const QString &name);
// The tabs' choices; the overview only for one who may list the members its figures count.
[[nodiscard]] std::vector<kit::DashOption> loyaltyTabOptions(const state::Translator &t,
                                                             bool overview);

// The programme form of one scope, saved with the one save bar; read only without the right to
// change the programme.
class LoyaltyProgramPane : public pages::FormPage
{
public:
    LoyaltyProgramPane(platform::ProviderContainer &container, QString orgId,
                       std::optional<QString> branchId, bool editable, QWidget *parent = nullptr);

    // Takes over what was typed in the pane made before it (another language's).
    void takeEdits(const LoyaltyProgramPane &from);
    [[nodiscard]] LoyaltyBirthdayPreview *birthdayPreview() const { return m_preview; }
    [[nodiscard]] LoyaltyWalletPanel *walletPanel() const { return m_wallet; }
    [[nodiscard]] kit::DashButton *saveOwnButton() const { return m_saveOwn; }
    [[nodiscard]] kit::DashButton *revertButton() const { return m_revert; }
    // A branch with a programme of its own goes back to the organisation's.
    void revert();

protected:
    void follow() override;
    void changed(const QString &key) override;
    void stateChanged() override;

private:
    // A switched-off part (the earn rate of a stamps programme, a gift that is off) is hidden.
    void showCounted();
    // The greeting follows the typed name, mode, gift and messages while birthdays are on.
    void previewBirthday();
    // The groups' headings and notes between the fields, and the actions under them.
    void addGroups();
    QLabel *addNote(const QString &afterKey, const QString &text, const QString &name);
    void showCapNote(bool points);
    LoyaltyProgramPane(platform::ProviderContainer &container,
                       std::shared_ptr<LoyaltyProgramScope> scope, QString orgId,
                       std::optional<QString> branchId, bool editable, QWidget *parent);

    std::shared_ptr<LoyaltyProgramScope> m_scope;
    bool m_editable = true;
    bool m_loaded = false;
    QPointer<QWidget> m_readOnlyNote;
    QPointer<QWidget> m_inheritedNote;
    QPointer<LoyaltyBirthdayPreview> m_preview;
    QPointer<LoyaltyWalletPanel> m_wallet;
    bool m_inherited = false;
    QLabel *m_tipsNote = nullptr;
    QLabel *m_stampWhich = nullptr;
    QLabel *m_freeItemNote = nullptr;
    QLabel *m_capDerived = nullptr;
    QLabel *m_fixErrors = nullptr;
    QWidget *m_noGeofence = nullptr;
    QWidget *m_actions = nullptr;
    kit::DashButton *m_saveOwn = nullptr;
    kit::DashButton *m_revert = nullptr;
};

class LoyaltyPage : public QWidget
{
public:
    explicit LoyaltyPage(QWidget *parent = nullptr);

    [[nodiscard]] LoyaltyTab tab() const { return m_tab; }
    void setTab(LoyaltyTab tab);
    [[nodiscard]] kit::DashSegmentedControl *tabs() const { return m_tabs; }
    [[nodiscard]] kit::DashButton *codeButton() const { return m_code; }
    [[nodiscard]] QWidget *pane() const { return m_pane; }
    // Opens the sign-up code of the scope.
    void showCode();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void update();
    void build();
    void buildPane(bool keepsEdits = false);
    // The programme's form made in place of what holds its place takes that place in a run of its
    // own: making the long form and laying it out in one run held the window past a frame.
    void revealStaged();
    [[nodiscard]] QWidget *programmeSkeleton(QWidget *parent);
    [[nodiscard]] QWidget *programmeFailed(QWidget *parent, bool retrying,
                                           const std::exception_ptr &error);
    [[nodiscard]] QWidget *signUpCard(QWidget *parent);
    void warmRewards(state::DashPrefetcher &prefetcher);

    platform::widgets::ProviderWatcher m_watcher;
    // The programme's form waits for the page's first frame.
    pages::FirstFrame *m_frame = nullptr;
    LoyaltyTab m_tab = LoyaltyTab::Program;
    // The tab, remembered per organisation ("setup.loyalty").
    std::unique_ptr<state::DashRememberedState> m_memory;
    QString m_orgId;
    std::optional<QString> m_branchId;
    std::optional<QString> m_branchName;
    selling::LoyaltyAccess m_access;
    std::optional<QString> m_builtShape;
    std::optional<QString> m_paneShape;
    bool m_busy = false;
    QVBoxLayout *m_outer = nullptr;
    // Over the programme and the rewards: kept from an earlier answer once read again in vain
    // (the overview marks its own figures, the members list its rows).
    pages::ReadMarkLine *m_readMark = nullptr;
    QPointer<QWidget> m_content;
    QVBoxLayout *m_paneBox = nullptr;
    QPointer<QWidget> m_pane;
    // The programme's form made hidden, shown in m_pane's place once the loop has rested.
    QPointer<QWidget> m_staged;
    QTimer m_reveal;
    QPointer<kit::DashSegmentedControl> m_tabs;
    QPointer<kit::DashButton> m_code;
};

} // namespace velto::settings
