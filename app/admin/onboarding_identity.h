// The first set-up step on the form host: the business's logo, an image field sent the moment it
// is picked, and its name and currency, saved through the page's bar; a save moves the wizard on.
// Only the platform's operator may change the name and currency: anyone else sees them as values,
// with no save, and a line saying who changes them; the logo still goes up on pick.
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
    // The name and currency are fields with a save, not values shown as they stand.
    [[nodiscard]] bool editable() const { return m_editable; }
    // The logo's side: 45 % of the step's width, from 96 to 200.
    [[nodiscard]] static int logoSide(int width);

protected:
    void follow() override;
    void finished(const QString &toast) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_orgId;
    std::function<void()> m_completed;
    bool m_editable = false;
    pages::FormImage *m_logo = nullptr;
};

} // namespace velto::admin
