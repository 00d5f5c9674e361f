// The page an administration screen shows while the scope holds no organisation: its title and
// tabs in the header, no actions, and an empty state asking for an organisation.
#pragma once

#include "kit/equal_row.h"
#include "kit/page.h"

#include <QString>
#include <QWidget>

#include <span>
#include <utility>

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::admin {

struct PickOrgPageSpec
{
    QString title;
    QString heading;
    QString message;
    QString icon;
    // The section's tabs, when the page has them; the page takes them.
    QWidget *tabs = nullptr;
};

class PickOrgPage : public QWidget
{
public:
    explicit PickOrgPage(PickOrgPageSpec spec, QWidget *parent = nullptr);
};

// An organisation's list page: the stats row above the table under the header, and beside it
// the page asking for an organisation, one of the two shown by `showOrg`.
struct OrgListFrame
{
    kit::OpsEqualRow *stats = nullptr;
    QWidget *scaffold = nullptr;
    QWidget *pickOrg = nullptr;
    QString name;
    QString statsShown; // what the cards show, so an unchanged count makes no new cards

    void showOrg(bool held) const;
    // One card per label and count, named "<name>-stat".
    void showStats(const state::Translator &t, bool loading,
                   std::span<const std::pair<const char *, int>> cards);
};
// Lays `page` out so; the widgets are named "<name>-stats" and "<name>-pick-org".
[[nodiscard]] OrgListFrame layOutOrgList(QWidget *page, QWidget *table, const QString &name,
                                         kit::DashPageHeaderSpec header, PickOrgPageSpec pick);

} // namespace velto::admin
