// Small pieces the administration pages share: a label that shows service and user text as it
// is (never as markup), and emptying a host before it is filled again.
#pragma once

#include "design/tokens/typography.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace velto::admin {

// Removes and deletes (later) every widget of the host's layout.
void clearHostLayout(QWidget *host);

} // namespace velto::admin
