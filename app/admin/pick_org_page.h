// The page an administration screen shows while the scope holds no organisation: its title and
// tabs in the header, no actions, and an empty state asking for an organisation.
#pragma once

#include <QString>
#include <QWidget>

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

} // namespace velto::admin
