/*
 * Makes caption labels, looks up messages in the group's errors by exact key, such as
 * "options.2.price" (the first entry with the key wins), and writes draft text back into input
 * fields.
 */
#include "menu/group_editor_form.h"

#include "kit/fields.h"

#include "design/tokens/typography.h"

#include <QLabel>
#include <QPalette>

#include <algorithm>

namespace velto::menu {

namespace group_form {

QLabel *smallText(const QString &text, std::optional<QColor> color)
{
    // The label starts without a parent, so the caller has to put it in a layout or under a widget
    // that will own it.
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(design::DashType::small().font());
    if (color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *color);
        label->setPalette(palette);
    }
    return label;
}

// Without an entry for the key the label is hidden and keeps its old text unseen; with one it is
// shown with that entry's message.
void showError(QLabel *label, const GroupErrors &errors, const QString &key)
{
    const auto found = std::find_if(errors.begin(), errors.end(),
                                    [&](const auto &entry) { return entry.first == key; });
    label->setVisible(found != errors.end());
    if (found != errors.end())
        label->setText(found->second);
}

std::optional<QString> errorOf(const GroupErrors &errors, const QString &key)
{
    for (const auto &[errorKey, message] : errors) {
        if (errorKey == key)
            return message;
    }
    return std::nullopt;
}

// Writes a field's text only when it differs, so the caret stays where the user types.
void syncText(kit::DashTextField *field, const QString &text)
{
    if (field->value() != text)
        field->setValue(text);
}

void syncInput(kit::DashTextInput *input, const QString &text)
{
    if (input->text() != text)
        input->setValue(text);
}
} // namespace group_form

} // namespace velto::menu
