// The branch editor: creates a branch or a warehouse of the scope's organisation, or edits one,
// with its till settings, printer, location and (for a platform operator) its tax override. The
// branches page opens it from its address ("?edit="). A newer copy of the branch refills it until
// the user types; the branch deleted elsewhere closes it.
#pragma once

#include "pages/form_dialog.h"

#include "api/client/branches.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace velto::admin {

class BranchDialog : public pages::FormDialog
{
public:
    BranchDialog(platform::ProviderContainer &container, std::optional<api::Branch> branch,
                 const QString &kind, kit::DashOverlayRoute *route,
                 QPointer<QWidget> opener = nullptr);

    void submit() { save(); }
    // The branch an earlier attempt created, when the update after it failed.
    [[nodiscard]] std::optional<QString> createdId() const { return *m_created; }

protected:
    void follow() override;
    void changed(const QString &key) override;
    bool prepare() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;

private:
    void applySections();

    std::optional<api::Branch> m_branch;
    QWidget *m_printerBox = nullptr;
    QWidget *m_taxBox = nullptr;
    class QLabel *m_kindWarning = nullptr;
    bool m_platform = false;
    bool m_closing = false;
    std::optional<QString> m_orgId;
    // Shared with a save that may end after the dialog: the creation happens at most once.
    std::shared_ptr<std::optional<QString>> m_created = std::make_shared<std::optional<QString>>();
};

// Opens the editor for the branch, or for a new one of the kind ("branch" or "warehouse"); the
// route answers true after a save.
kit::DashOverlayRoute *showBranchDialog(QWidget *context, platform::ProviderContainer &container,
                                        std::optional<api::Branch> branch, const QString &kind);

} // namespace velto::admin
