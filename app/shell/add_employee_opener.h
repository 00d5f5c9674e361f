// The staff area's add-employee dialog as other areas open it. The team area fills the provider;
// without it the provider holds nothing and no area offers the action.
#pragma once

#include "platform/provider.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velto::shell {

struct AddEmployeeOpener
{
    // `title` is the opening area's words for the dialog (empty: the staff area's own).
    std::function<void(QWidget *context, std::optional<QString> userId, QString title,
                       std::function<void()> closed)>
        show;
    // Starts loading, in the container given, what the dialog reads first.
    std::function<void(platform::ProviderContainer &container)> warm;
};

extern const platform::Provider<std::optional<AddEmployeeOpener>> addEmployeeOpenerProvider;

} // namespace velto::shell
