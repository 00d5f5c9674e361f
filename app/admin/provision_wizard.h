// The provisioning wizard: a new organisation with its first branch and its owner, in the host's
// three steps (business, branch, owner) over one declared form. Next checks the step shown;
// Create checks all three and sends one provisioning request, then the picked logo. A conflict on
// the slug or the e-mail goes back to the step holding it, under the field; a logo that fails to
// upload after the creation is told and the organisation stays. A dialog creates at most once.
#pragma once

#include "pages/form_dialog.h"

#include "api/client/orgs.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace velto::kit {
class DashImageUploader;
} // namespace velto::kit

namespace velto::pages {
class FormImage;
} // namespace velto::pages

namespace velto::admin {

class OrgTemplateCards;

class ProvisionWizard : public pages::FormDialog
{
public:
    ProvisionWizard(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                    QPointer<QWidget> opener = nullptr);
    ~ProvisionWizard() override;

    // Next on steps 0 and 1, Create on step 2.
    void submit() { press(); }
    [[nodiscard]] kit::DashImageUploader *uploader() const;
    [[nodiscard]] OrgTemplateCards *templateCards() const { return m_templates; }
    // The organisation this dialog created; none before.
    [[nodiscard]] std::optional<QString> createdId() const { return *m_created; }

protected:
    void follow() override;
    void changed(const QString &key) override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    void stepShown(int step) override;

private:
    // The last step sums up what the template and the tax set up.
    void showSummary();

    std::shared_ptr<std::optional<QString>> m_created = std::make_shared<std::optional<QString>>();
    pages::FormImage *m_logo = nullptr;
    QWidget *m_summary = nullptr; // what the organisation starts with, under the owner's fields
    OrgTemplateCards *m_templates = nullptr;
    QList<api::OrgTemplate> m_templateList; // as the service lists them
    QPointer<QWidget> m_opener;
};

// Opens the wizard; the route answers true once the organisation exists.
kit::DashOverlayRoute *showProvisionWizard(QWidget *context,
                                           platform::ProviderContainer &container);

} // namespace velto::admin
