// The organisation editor: one organisation's logo, name, slug, currency, tax and service
// charge, time zone, receipt footer, flags and (for a platform operator) modules. The
// organisations page opens it from its address ("?edit=<id>"); a newer copy in the list refills
// it until the user types. The logo uploads and is removed at once, apart from the save: each a
// field write of the host's.
#pragma once

#include "pages/form_dialog.h"

#include "api/client/orgs.h"

#include <QPointer>

namespace velto::kit {
class DashImageUploader;
} // namespace velto::kit

namespace velto::pages {
class FormImage;
} // namespace velto::pages

namespace velto::admin {

class OrgDialog : public pages::FormDialog
{
public:
    OrgDialog(platform::ProviderContainer &container, api::Org org, kit::DashOverlayRoute *route,
              QPointer<QWidget> opener = nullptr);

    void submit() { save(); }
    [[nodiscard]] kit::DashImageUploader *uploader() const;

protected:
    void follow() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;

private:
    api::Org m_org;
    bool m_platform = false;
    pages::FormImage *m_logo = nullptr;
};

// Opens the editor of the organisation; the route answers true after a save.
kit::DashOverlayRoute *showOrgDialog(QWidget *context, platform::ProviderContainer &container,
                                     const api::Org &org);

} // namespace velto::admin
