// What the combo editor's files share and nothing else reads: its list address, the skeleton
// body its page and its loading state show, and the save and delete that run on past the editor.
#pragma once

#include "offers/data/combo_draft.h"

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

// Two bars where the form will be.
[[nodiscard]] QWidget *comboSkeletonBody();

// Every toast of a save or delete goes to the window, so that it outlives the editor.
[[nodiscard]] QPointer<QWidget> comboToastContext(QWidget *page);

QCoro::Task<> runComboSave(QPointer<ComboEditor> self, platform::ProviderContainer *container,
                           std::shared_ptr<platform::widgets::PageNavigator> navigator,
                           QPointer<QWidget> toasts, QString comboId, api::ComboWrite write,
                           ComboDraft draft, std::optional<kit::DashPickedFile> image);

QCoro::Task<> runComboDelete(QPointer<ComboEditor> self, platform::ProviderContainer *container,
                             QPointer<QWidget> toasts, QString comboId);

} // namespace velto::offers
