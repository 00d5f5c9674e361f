/*
 * Creates and updates the error line through one setter, so the text, the accessible description
 * and the visibility change together.
 */
#include "offers/error_label.h"

#include "design/theme.h"

#include <QLabel>

namespace velto::offers {

QLabel *offersErrorLabel(QWidget *context, const std::optional<QString> &text)
{
    auto *label = new QLabel;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(context).colors().danger);
    label->setPalette(palette);
    showOffersError(label, text);
    return label;
}

void showOffersError(QLabel *label, const std::optional<QString> &text)
{
    label->setText(text.value_or(QString()));
    label->setAccessibleDescription(text.value_or(QString()));
    // Visibility follows the optional, not the text: an empty string that is present still shows
    // the label.
    label->setVisible(text.has_value());
}

} // namespace velto::offers
