// A dining table's sittings over a period, as other areas show it. The floor area fills the
// provider; without it the provider holds nothing and the readers say the table cannot be shown.
#pragma once

#include "platform/provider.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velto::shell {

// The table is the branch's one table of that section (its name; empty for none) and label.
struct TableHistoryTarget
{
    QString branchId;
    QString section;
    QString label;
    // The period's bounds as the scope holds them.
    QString from;
    QString to;
    // Shown when the branch has no such table, or more than one.
    QString goneText;
    // The guest's sheet the caller shows when the app has no customers area's sheet to open (and
    // what it reads ahead of a press); none leaves the names unlinked then.
    std::function<void(QWidget *context, const QString &customerId)> openCustomer;
    std::function<void(QWidget *context, const QString &customerId)> warmCustomer;
};

struct TableHistoryOpener
{
    // The history, ready to sit in a panel of the caller's; `context` is a widget of the app's.
    std::function<QWidget *(QWidget *context, const TableHistoryTarget &target)> panel;
    // Reads ahead the branch's tables, so a later `warm` finds the table a row names.
    std::function<void(QWidget *context, const QString &branchId)> prepare;
    // Reads ahead the target's history when the branch's tables are at hand and name it once;
    // nothing otherwise.
    std::function<void(QWidget *context, const TableHistoryTarget &target)> warm;
};

extern const platform::Provider<std::optional<TableHistoryOpener>> tableHistoryOpenerProvider;

} // namespace velto::shell
