// The branch setup page: the equipment plan of the branch chosen in the app's scope, in one
// builder per shown branch. Unsaved edits are guarded by the builder's own form page: leaving
// the page asks first, and so does choosing another branch in the scope, where a refused switch
// puts the scope's branch back.
#pragma once

#include "pages/form_page.h"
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

namespace velto::admin {

class BranchSetupPage : public QWidget
{
    Q_OBJECT
public:
    // Makes the editor of one branch: a form page whose leave guard holds its unsaved edits.
    using BuilderMaker = std::function<pages::FormPage *(const QString &branchId, QWidget *parent)>;

    // The page as its route makes it: the builder of builder_editor.h.
    BranchSetupPage(platform::ProviderContainer &container,
                    std::shared_ptr<platform::widgets::PageNavigator> navigator,
                    QWidget *parent = nullptr);
    BranchSetupPage(platform::ProviderContainer &container, BuilderMaker maker,
                    QWidget *parent = nullptr);
    ~BranchSetupPage() override;

    [[nodiscard]] const std::optional<QString> &shownBranch() const { return m_shown; }
    // The shown builder has edits its leave guard asks about.
    [[nodiscard]] bool dirty() const;
    [[nodiscard]] pages::FormPage *builder() const { return m_builder; }
    // True when the page may be left: nothing unsaved, or the user chose to drop it.
    [[nodiscard]] QCoro::Task<bool> confirmLeave();

private:
    void apply();
    void show(std::optional<QString> branchId);
    // Asks about the edits, then shows the scope's branch as it stands or puts the shown one back.
    static QCoro::Task<> switchTo(QPointer<BranchSetupPage> self);

    platform::ProviderContainer &m_container;
    BuilderMaker m_maker;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_column;
    std::optional<QString> m_shown;
    std::optional<QString> m_seen;
    bool m_asking = false;
    QPointer<pages::FormPage> m_builder;
    QPointer<QWidget> m_shownWidget;
};

} // namespace velto::admin
