// The first set-up step on the form host: the business's logo, an image field sent the moment it
// is picked, and its name and currency, saved through the page's bar; a save moves the wizard on.
#pragma once

#include "pages/form_page.h"

#include <QString>

#include <functional>

namespace velto::kit {
class DashImageUploader;
} // namespace velto::kit

namespace velto::pages {
class FormImage;
} // namespace velto::pages

namespace velto::admin {

class OnbIdentityStep : public pages::FormPage
{
public:
    OnbIdentityStep(platform::ProviderContainer &container, QString orgId,
                    std::function<void()> completed, QWidget *parent = nullptr);
    ~OnbIdentityStep() override;

    [[nodiscard]] kit::DashImageUploader *uploader() const;

protected:
    void follow() override;
    void finished(const QString &toast) override;

private:
    QString m_orgId;
    std::function<void()> m_completed;
    pages::FormImage *m_logo = nullptr;
};

} // namespace velto::admin
