// What an inventory page shows while no organisation is chosen: its own title over an empty state
// asking for one.
#pragma once

#include "kit/page.h"

#include <QWidget>

namespace velto::inventory {

// title is translated already; icon is a kit glyph name.
[[nodiscard]] QWidget *inventoryNoOrgPage(const QString &title, const QString &icon,
                                          kit::DashPageWidth width, const QString &pickText,
                                          QWidget *parent = nullptr);

} // namespace velto::inventory
