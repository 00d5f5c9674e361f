/*
 * Builds the frame shared by pages that list an organisation's records, and the empty page shown
 * in its place. layOutOrgList() puts both into the same layout and returns pointers to them; the
 * caller then switches between them with showOrg() and fills the cards with showStats().
 */
#include "admin/pick_org_page.h"

#include "design/tokens/spacing.h"
#include "kit/display.h"
#include "kit/equal_row.h"
#include "kit/page.h"
#include "kit/stats.h"
#include "state/i18n/strings.h"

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

void OrgListFrame::showOrg(bool held) const
{
    // Exactly one of the two is left visible. Before the first call neither has been hidden, so a
    // page should call this once it is laid out.
    pickOrg->setVisible(!held);
    scaffold->setVisible(held);
}

void OrgListFrame::showStats(const state::Translator &t, bool loading,
                             std::span<const std::pair<const char *, int>> cards)
{
    // The key joins language, loading flag and counts: English, loaded, with 3 and 12 gives
    // "en0|3|12". A change of language alone therefore makes new cards with translated labels.
    QString shown = t.language() + QString::number(loading);
    for (const auto &card : cards)
        shown += QLatin1Char('|') + QString::number(card.second);
    if (shown == statsShown)
        return;
    statsShown = shown;
    std::vector<QWidget *> cells;
    for (const auto &[label, value] : cards) {
        kit::DashStatCardSpec spec;
        spec.label = t(QString::fromLatin1(label));
        spec.value = value;
        spec.loading = loading;
        auto *card = new kit::DashStatCard(std::move(spec));
        card->setObjectName(name + QStringLiteral("-stat"));
        cells.push_back(card);
    }
    stats->setCells(std::move(cells));
}

OrgListFrame layOutOrgList(QWidget *page, QWidget *table, const QString &name,
                           kit::DashPageHeaderSpec header, PickOrgPageSpec pick)
{
    OrgListFrame frame;
    frame.name = name;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(design::VeltoSpace::xxxl);
    // Four cards to a row from a width of 1024, two below it. The row starts empty until
    // showStats() gives it cells.
    frame.stats = new kit::OpsEqualRow(
        {}, [](int width) { return width >= 1024 ? 4 : 2; }, content);
    frame.stats->setObjectName(name + QStringLiteral("-stats"));
    column->addWidget(frame.stats);
    column->addWidget(table, 1);
    frame.scaffold
        = new kit::DashPageScaffold(std::move(header), content, kit::DashPageWidth::Full);
    frame.pickOrg = new PickOrgPage(std::move(pick));
    frame.pickOrg->setObjectName(name + QStringLiteral("-pick-org"));
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame.scaffold);
    outer->addWidget(frame.pickOrg);
    return frame;
}

} // namespace velto::admin
