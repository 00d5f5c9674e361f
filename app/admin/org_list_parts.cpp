/*
 * Turns optional texts and active flags into what an organisation list shows, and builds its row
 * cell and New button. The phone cell and the phone export both take their dash from one function,
 * and the status text and pill take their word from another, so the table and the workbook agree.
 */
#include "admin/org_list_parts.h"

#include "pages/list_export.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/table_cells.h"
#include "platform/future.h"
#include "state/i18n/strings.h"
#include "state/providers/export_cover.h"

#include <QHBoxLayout>
#include <QPointer>

#include <QCoroTask>

namespace velto::admin {

QString orgListTextOrDash(const std::optional<QString> &text)
{
    // A present but empty text counts as none: both nullopt and "" give the dash.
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

kit::DashCellPieces orgListPhoneCell(const std::optional<QString> &phone)
{
    using Piece = kit::DashCellPiece;
    // Asked of the phone itself, since after the fallback a dash is text like any other and could
    // not pick the quiet look.
    const bool has = phone && !phone->isEmpty();
    // Its digits read left to right, at the page's start edge like the column's other texts.
    return {false,
            {Piece::line(orgListTextOrDash(phone), has ? Piece::Look::Body : Piece::Look::Quiet)}};
}

kit::DashCellPieces orgListStatusCell(const state::Translator &t, bool active)
{
    return {
        false,
        {kit::DashCellPiece::pill(orgListStatusText(t, active),
                                  active ? design::DashTone::Success : design::DashTone::Neutral)}};
}

kit::DashButton *orgListNewButton(const state::Translator &t, const QString &name,
                                  std::function<void()> onTap, std::function<void()> onIntent)
{
    // Made without a parent, so the caller has to place it.
    auto *button = new kit::DashButton(t(QStringLiteral("common.new")));
    button->setObjectName(name + QStringLiteral("-new"));
    button->setIcon(QStringLiteral("plus"));
    button->setVariant(kit::DashButtonVariant::Primary);
    button->setAction(std::move(onTap));
    button->setOnIntent(std::move(onIntent));
    return button;
}

} // namespace velto::admin
