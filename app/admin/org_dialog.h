// The organisation editor: one organisation's logo, name, slug, currency, tax and service
// charge, time zone, receipt footer, flags and (for a platform operator) modules. The
// organisations page opens it from its address ("?edit=<id>"); a newer copy in the list refills
// it until the user types. The logo uploads and is removed at once, apart from the save.
#pragma once

#include "pages/form_dialog.h"

#include "api/client/orgs.h"

#include <QPointer>

namespace velto::kit {
class DashImageUploader;
struct DashPickedFile;
} // namespace velto::kit

namespace velto::admin {

class OrgDialog : public pages::FormDialog
{
public:
    OrgDialog(platform::ProviderContainer &container, api::Org org, kit::DashOverlayRoute *route,
              QPointer<QWidget> opener = nullptr);

    void submit() { save(); }
    [[nodiscard]] kit::DashImageUploader *uploader() const { return m_logo; }

protected:
    void follow() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;

private:
    void upload(const kit::DashPickedFile &file,
                std::function<void(std::optional<QString>, std::exception_ptr)> done);
    void removeLogo(std::function<void(std::exception_ptr)> done);

    api::Org m_org;
    bool m_platform = false;
    kit::DashImageUploader *m_logo = nullptr;
};

// Opens the editor of the organisation; the route answers true after a save.
kit::DashOverlayRoute *showOrgDialog(QWidget *context, platform::ProviderContainer &container,
                                     const api::Org &org);

} // namespace velto::admin
