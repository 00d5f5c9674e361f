// The group editor's small form helpers, shared by the dialog and its option cards: caption text,
// error lookup and writing a field's text only when it changed.
#pragma once

#include "menu/data/group_form.h"

#include <QColor>
#include <QString>

#include <optional>

class QLabel;

namespace velto::kit {
class DashTextField;
class DashTextInput;
} // namespace velto::kit

namespace velto::menu::group_form {

QLabel *smallText(const QString &text, std::optional<QColor> color = std::nullopt);
void showError(QLabel *label, const GroupErrors &errors, const QString &key);
std::optional<QString> errorOf(const GroupErrors &errors, const QString &key);
// Writes a field's text only when it differs, so the caret stays where the user types.
void syncText(kit::DashTextField *field, const QString &text);
void syncInput(kit::DashTextInput *input, const QString &text);

} // namespace velto::menu::group_form
