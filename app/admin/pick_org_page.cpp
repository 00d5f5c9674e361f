#include "admin/pick_org_page.h"

#include "kit/display.h"
#include "kit/page.h"

#include <QVBoxLayout>

namespace velto::admin {

PickOrgPage::PickOrgPage(PickOrgPageSpec spec, QWidget *parent)
    : QWidget(parent)
{
    auto *empty = new kit::DashEmptyState(spec.heading, spec.message, spec.icon);
    empty->setObjectName(QStringLiteral("pick-org-empty"));
    kit::DashPageHeaderSpec header;
    header.title = spec.title;
    header.tabs = spec.tabs;
    auto *scaffold = new kit::DashPageScaffold(std::move(header), empty, kit::DashPageWidth::Full);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
}

} // namespace velto::admin
