// The assistant's small pieces of text: service and user words shown as plain text, never as
// markup, in the given type and the normal or muted colour.
#pragma once

#include "design/tokens/typography.h"
#include "state/i18n/strings.h"

#include <boost/json/value.hpp>

#include <QLabel>

namespace velto::reports {

enum class OrvikaTone { Normal, Muted, Danger };

[[nodiscard]] QLabel *orvikaText(const QString &text, const design::VeltoTextStyle &style,
                                 OrvikaTone tone = OrvikaTone::Normal, QWidget *parent = nullptr);
// The assistant's text of a key, with its variables.
[[nodiscard]] QString
orvikaT(const state::Translator &t, const char *key,
        std::initializer_list<std::pair<const char *, boost::json::value>> args = {});
// The caption size of the assistant's views.
[[nodiscard]] const design::VeltoTextStyle &orvikaCaption();

} // namespace velto::reports
