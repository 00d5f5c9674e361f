// The data table's grid as assistive technology sees it: a list whose shown rows are items with a
// press action. The grid installs the factory once.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace velto::kit {

// Qt's accessible factory for a DashTableGrid; none for any other object.
[[nodiscard]] QAccessibleInterface *dashTableGridAccessible(const QString &key, QObject *object);

} // namespace velto::kit
