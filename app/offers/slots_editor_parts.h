// What the slot cards and their choice rows share: a text field of a card.
#pragma once

#include "state/i18n/strings.h"

#include <QString>

#include <functional>

namespace velto::kit {
class DashTextInput;
} // namespace velto::kit

namespace velto::offers {

// A card's text field; the keyboard's done in it is the form's submit.
[[nodiscard]] kit::DashTextInput *textInput(const QString &name, const QString &value, bool enabled,
                                            const std::function<void()> &onSubmit);

} // namespace velto::offers
