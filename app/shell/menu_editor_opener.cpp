/*
 * Defines the menu editors' provider, whose default is an empty optional, not an opener with empty
 * functions.
 */
#include "shell/menu_editor_opener.h"

namespace velto::shell {

const platform::Provider<std::optional<MenuEditorOpener>> menuEditorOpenerProvider{
    "menuEditorOpenerProvider",
    [](const platform::Ref &) { return std::optional<MenuEditorOpener>(); }};

} // namespace velto::shell
