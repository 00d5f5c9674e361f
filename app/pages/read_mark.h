// The words of figures drawn from an answer older than their last read: a saved answer ("Saved
// at 09:05, could not be refreshed") or one held since an earlier read ("Loaded at 09:05, ..."),
// from the state layer's read mark; every page that shows a service read says it this way.
#pragma once

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"
#include "state/offline/state.h"

#include <QString>

#include <optional>

namespace velto::pages {

// None when the figures are the service's answer to their last read.
[[nodiscard]] std::optional<QString> readMarkText(const std::optional<state::ReadMark> &mark,
                                                  const state::Translator &t,
                                                  const state::DashFormat &format);

} // namespace velto::pages
