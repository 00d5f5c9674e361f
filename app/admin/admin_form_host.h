// The form host every administration dialog stands on: its name and field prefix, the reads a save
// makes stale, refusals in the organisation's words and toasts falling back to the opener.
#pragma once

#include "pages/form_host.h"
#include "platform/provider_container.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace velto::admin {

[[nodiscard]] pages::FormHostSpec adminFormHost(platform::ProviderContainer &container,
                                                QPointer<QWidget> opener, QString name,
                                                QString fieldPrefix,
                                                decltype(pages::FormHostSpec::stale) stale);

} // namespace velto::admin
