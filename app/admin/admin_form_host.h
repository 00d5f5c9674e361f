// The form host every administration dialog stands on: its name and field prefix, the reads a save
// makes stale, refusals in the organisation's words and toasts falling back to the opener.
#pragma once

#include "kit/select.h"
#include "pages/form_host.h"
#include "platform/provider_container.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

namespace velto::admin {

// Whether the signed-in person is the platform's operator rather than an organisation's.
[[nodiscard]] bool signedInAsPlatform(platform::ProviderContainer &container);

[[nodiscard]] pages::FormHostSpec adminFormHost(platform::ProviderContainer &container,
                                                QPointer<QWidget> opener, QString name,
                                                QString fieldPrefix,
                                                decltype(pages::FormHostSpec::stale) stale);

// The time zones an editor offers, as select options: the service's list, with the stored zone
// kept selectable first while the list loads, fails or lacks it.
[[nodiscard]] std::vector<kit::DashOption> timezoneOptions(const QString &current,
                                                           const QList<QString> *listed);

} // namespace velto::admin
