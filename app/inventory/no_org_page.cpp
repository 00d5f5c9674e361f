/*
 * Builds a self-contained placeholder page: an empty state carrying the pick text, set as the body
 * of a titled scaffold that fills the returned widget.
 */
#include "inventory/no_org_page.h"

#include "kit/display.h"

#include <QVBoxLayout>

namespace velto::inventory {

QWidget *inventoryNoOrgPage(const QString &title, const QString &icon, kit::DashPageWidth width,
                            const QString &pickText, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("inventory-no-org"));
    auto *body = new kit::DashEmptyState(pickText, QString(), icon);
    kit::DashPageHeaderSpec header;
    header.title = title;
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, width, true);
    auto *layout = new QVBoxLayout(page);
    // Without this the layout's default margins would inset the scaffold from the page's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    return page;
}

} // namespace velto::inventory
