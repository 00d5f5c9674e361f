// What the combo editor's files share and nothing else reads: its list address, the skeleton
// body its page and its loading state show, and the save and delete that run on past the editor.
#pragma once

#include "offers/data/combo_draft.h"

#include "pages/form_host.h"

#include "kit/uploader.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace velto::offers {

class ComboEditor;

[[nodiscard]] QString comboListPath();
// The right to change combos: without it the editor only shows.
[[nodiscard]] QString comboEditRight();

// Two bars where the form will be.
[[nodiscard]] QWidget *comboSkeletonBody();

// Every toast of a save or delete goes to the window, so that it outlives the editor.
[[nodiscard]] QPointer<QWidget> comboToastContext(QWidget *page);

// One save of the form: the combo's request, and the picture picked for it.
struct ComboSaving
{
    platform::ProviderContainer *container = nullptr;
    std::shared_ptr<platform::widgets::PageNavigator> navigator;
    QPointer<QWidget> toasts;
    QString comboId;  // "new" creates
    QString openedAt; // the editor's address, where a created combo's page goes back to
    api::ComboWrite write;
    std::optional<kit::DashPickedFile> image;
};

// Creates or updates the combo, then uploads its picture (a failed upload is told, the combo
// stays saved); a created combo then opens at its own address.
QCoro::Task<pages::FormSaved> saveCombo(std::shared_ptr<api::DashboardApi> api, ComboSaving run);

QCoro::Task<> runComboDelete(QPointer<ComboEditor> self, platform::ProviderContainer *container,
                             QPointer<QWidget> toasts, QString comboId);

} // namespace velto::offers
