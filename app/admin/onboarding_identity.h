// The first set-up step: the business's logo, sent the moment it is picked, and its name and
// currency, a declared form saved through the one save bar; a save moves the wizard on.
#pragma once

#include "platform/widgets/providers.h"
#include "state/forms/form_draft.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace velto::kit {
class DashImageUploader;
class DashSaveBar;
} // namespace velto::kit

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::admin {

class OnbIdentityStep : public QWidget
{
public:
    OnbIdentityStep(platform::ProviderContainer &container, QString orgId,
                    std::function<void()> completed, QWidget *parent = nullptr);
    ~OnbIdentityStep() override;

    void save();

    [[nodiscard]] kit::DashImageUploader *uploader() const { return m_uploader; }
    [[nodiscard]] pages::FormView *form() const { return m_form; }
    [[nodiscard]] kit::DashSaveBar *saveBar() const;
    [[nodiscard]] state::FormDraft &draft() { return *m_draft; }
    // Told by a save that ended while the step is shown.
    void saved(bool ok);

private:
    void update();
    void refreshBar();

    platform::ProviderContainer &m_container;
    QString m_orgId;
    std::function<void()> m_completed;
    std::unique_ptr<state::FormDraft> m_draft;
    pages::FormView *m_form = nullptr;
    kit::DashImageUploader *m_uploader = nullptr;
    QPointer<kit::DashSaveBar> m_bar;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::admin
