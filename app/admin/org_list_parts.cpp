#include "admin/org_list_parts.h"

#include "pages/list_export.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/table_cells.h"
#include "state/i18n/strings.h"
#include "state/providers/export_cover.h"

#include <QHBoxLayout>
#include <QPointer>

#include <QCoroTask>

namespace velto::admin {

QString orgListTextOrDash(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("—");
}

QString orgListStatusText(const state::Translator &t, bool active)
{
    return t(active ? QStringLiteral("common.active") : QStringLiteral("common.inactive"));
}

QWidget *orgListCell(QWidget *parent, int spacing)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return cell;
}

void bindOrgListPhone(QWidget *cell, const std::optional<QString> &phone,
                      const kit::DashCellContext &context)
{
    kit::dashClearCell(cell);
    const design::VeltoColors &colors
        = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
    const bool has = phone && !phone->isEmpty();
    auto *text = new design::VeltoClippedText(orgListTextOrDash(phone), cell);
    // Read left to right, yet at the page's start edge like the column's other texts.
    text->setTextDirection(Qt::LeftToRight);
    if (!has)
        text->setColor(colors.textMuted);
    cell->layout()->addWidget(text);
}

void bindOrgListStatus(QWidget *cell, const state::Translator &t, bool active)
{
    kit::dashClearCell(cell);
    cell->layout()->addWidget(new kit::DashStatusPill(
        orgListStatusText(t, active),
        active ? design::DashTone::Success : design::DashTone::Neutral, cell));
    static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
}

kit::DashButton *orgListNewButton(const state::Translator &t, const QString &name,
                                  std::function<void()> onTap, std::function<void()> onIntent)
{
    auto *button = new kit::DashButton(t(QStringLiteral("common.new")));
    button->setObjectName(name + QStringLiteral("-new"));
    button->setIcon(QStringLiteral("plus"));
    button->setVariant(kit::DashButtonVariant::Primary);
    button->setAction(std::move(onTap));
    button->setOnIntent(std::move(onIntent));
    return button;
}

} // namespace velto::admin
