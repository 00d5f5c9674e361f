// The menu's editors as the shell opener gives them to other areas: the dialogs the menu pages
// open, each warming the reads it shows first.
#pragma once

#include "shell/menu_editor_opener.h"

namespace velto::menu {

[[nodiscard]] shell::MenuEditorOpener menuEditorOpener();

} // namespace velto::menu
