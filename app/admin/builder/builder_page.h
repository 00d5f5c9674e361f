// The branch setup page: the equipment plan of the branch chosen in the app's scope, in one
// builder per shown branch. Unsaved edits are guarded: leaving the page, or choosing another
// branch in the scope, asks first, and a refused switch puts the scope's branch back.
#pragma once

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::shell {
class DashLeaveGuard;
}

namespace velto::admin {

class BranchSetupPage : public QWidget
{
    Q_OBJECT
public:
    // Makes the editor of one branch; it reports its draft's unsaved state through `dirty`.
    using BuilderMaker = std::function<QWidget *(
        const QString &branchId, std::function<void(bool dirty)> dirty, QWidget *parent)>;

    // The page as its route makes it: the builder of builder_editor.h.
    BranchSetupPage(platform::ProviderContainer &container,
                    std::shared_ptr<platform::widgets::PageNavigator> navigator,
                    QWidget *parent = nullptr);
    BranchSetupPage(platform::ProviderContainer &container, BuilderMaker maker,
                    QWidget *parent = nullptr);
    ~BranchSetupPage() override;

    [[nodiscard]] const std::optional<QString> &shownBranch() const { return m_shown; }
    [[nodiscard]] bool dirty() const { return m_dirty; }
    [[nodiscard]] QWidget *builder() const { return m_builder; }
    // True when the page may be left: nothing unsaved, or the user chose to drop it.
    [[nodiscard]] QCoro::Task<bool> confirmLeave();

private:
    void apply();
    void show(std::optional<QString> branchId);
    void setDirty(bool dirty);
    static QCoro::Task<> switchTo(QPointer<BranchSetupPage> self, std::optional<QString> branchId);

    platform::ProviderContainer &m_container;
    BuilderMaker m_maker;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_column;
    std::optional<QString> m_shown;
    std::optional<QString> m_seen;
    bool m_dirty = false;
    bool m_asking = false;
    QPointer<shell::DashLeaveGuard> m_guard;
    QPointer<QWidget> m_builder;
    QPointer<QWidget> m_shownWidget;
};

} // namespace velto::admin
