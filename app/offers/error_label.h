// The small error line the offers editors put under a field or a list: danger colour, and the
// text announced to assistive technology. Hidden while it has no text.
#pragma once

#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace velto::offers {

[[nodiscard]] QLabel *offersErrorLabel(QWidget *context, const std::optional<QString> &text = {});
void showOffersError(QLabel *label, const std::optional<QString> &text);

} // namespace velto::offers
