/*
 * Shows what to reorder for the current branch, one box per supplier group, and opens a purchase
 * order dialog filled from a group. apply() is the centre: it watches language, number format,
 * scope and the branch's suggestions, and rebuilds the column under the read mark when the print
 * kept in m_shown changes. Its tables come from reorderTable(), whose typed wrappers stay in
 * m_tables while their widgets are shown. A group's button carries a position in m_groups, which
 * createDraft() turns back into a group and reorderPrefill() into order lines.
 */
#include "inventory/purchasing_tabs.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/more_row.h"
#include "kit/on_hand_figure.h"
#include "kit/table.h"
#include "pages/read_mark.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <boost/json/serialize.hpp>

#include <QVBoxLayout>

namespace velto::inventory {

// Builds the columns but sets no rows: the caller fills the table through m_tables.back(), or
// leaves it empty and marks it as loading. The widget has no parent until the caller puts it in a
// layout.
kit::DashDataTable *ReorderTab::reorderTable(const state::Translator &t,
                                             const state::DashFormat &format, int pageSize)
{
    auto *table = new kit::DashDataTable;
    table->setPageSize(pageSize);
    table->setHideColumnMenu(true);
    table->setFramed(true);
    // The cell callbacks below keep a reference to this wrapper. It sits behind a unique_ptr, so
    // the reference stays good when m_tables grows and moves its pointers.
    m_tables.push_back(std::make_unique<kit::DashDataTableOf<api::ReorderLine>>(table));
    kit::DashDataTableOf<api::ReorderLine> &of = *m_tables.back();
    std::vector<kit::DashColumn> columns;
    kit::DashColumn name
        = of.column(QStringLiteral("ingredient_name"), t(QStringLiteral("inventory.catalog.name")),
                    [](const api::ReorderLine &line) { return line.ingredientName; });
    name.minWidth = 160;
    name.phoneRole = kit::DashPhoneRole::Title;
    name.pieces = [&of](int row) {
        return kit::DashCellPieces{false,
                                   {kit::DashCellPiece::line(of.row(row).ingredientName,
                                                             kit::DashCellPiece::Look::Medium)}};
    };
    columns.push_back(std::move(name));
    const QColor danger = design::VeltoColors::of(this).danger;
    // One pass for each quantity column, on hand first and suggested second.
    for (const bool suggested : {false, true}) {
        // Holds the flag by value, since the column callbacks that copy this lambda run after the
        // loop has ended.
        const auto quantity = [suggested](const api::ReorderLine &line) {
            return suggested ? line.suggestedQty : line.onHand;
        };
        // The column's own text joins figure and unit in one string, while bindCell gives them to
        // the cell separately.
        kit::DashColumn figure
            = of.column(suggested ? QStringLiteral("suggested") : QStringLiteral("on_hand"),
                        t(suggested ? QStringLiteral("inventory.purchasing.suggested")
                                    : QStringLiteral("inventory.catalog.onHand")),
                        [t, format, quantity](const api::ReorderLine &line) {
                            return state::quantityText(format, t, quantity(line), line.unit);
                        });
        figure.numeric = true;
        figure.minWidth = 128;
        figure.searchable = false;
        // The unit is a word of the language beside the figure, not set in the figures' face.
        figure.createCell = [suggested, danger](QWidget *parent) {
            auto *cell = new kit::OnHandFigure(parent);
            if (suggested)
                cell->setTextStyle(design::DashType::monoStrong());
            else // short of its reorder point, so in the danger colour whatever its sign
                cell->setColor(danger);
            return cell;
        };
        figure.bindCell = [&of, t, format, suggested, quantity](QWidget *cell, int row,
                                                                const kit::DashCellContext &) {
            // A cell learns its row here and not in createCell, so its name and figure are set on
            // binding. Ingredient "a1" gives "reorder-on-hand-a1" in one column and
            // "reorder-suggested-a1" in the other.
            const api::ReorderLine &line = of.row(row);
            // The cast holds because this column's createCell makes nothing but OnHandFigure;
            // change the two together.
            auto *shown = static_cast<kit::OnHandFigure *>(cell);
            shown->setObjectName((suggested ? QStringLiteral("reorder-suggested-")
                                            : QStringLiteral("reorder-on-hand-"))
                                 + line.orgIngredientId);
            shown->setValue(kit::dashFigure(format.fmtNumber(quantity(line))), false, QString(),
                            unitLabel(t, line.unit));
        };
        columns.push_back(std::move(figure));
    }
    table->setColumns(std::move(columns));
    return table;
}

// Orders the suggested quantity, not the stock: a line with 2 on hand and 10 suggested becomes an
// order line of 10. The supplier is passed on as it is, also when the group has none.
PurchaseOrderPrefill reorderPrefill(const api::ReorderSuggestion &group)
{
    PurchaseOrderPrefill prefill;
    prefill.supplierId = group.supplierId;
    for (const api::ReorderLine &line : group.lines)
        prefill.lines.append({line.orgIngredientId, line.suggestedQty});
    return prefill;
}

ReorderTab::ReorderTab(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("reorder-tab"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(16);
    // Over the suggestions: kept from an earlier answer once read again in vain.
    outer->addWidget(new pages::ReadMarkLine(container, [this]() -> std::vector<pages::ShownRead> {
        // Read when the mark asks, not when it is built, so the mark follows a change of branch.
        // Without a branch there is no read to report on.
        if (m_branchId)
            return {reorderSuggestionsProvider(*m_branchId)};
        return {};
    }));
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(32);
    outer->addLayout(m_column);
    // Last, because it fills m_column; later runs come from m_watcher.
    apply();
}

void ReorderTab::createDraft(int position)
{
    // The position comes from a button built in an earlier apply(), so it is checked against the
    // list as it is now, and the branch with it.
    if (!m_branchId || position < 0 || position >= m_groups.size())
        return;
    (void)showPurchaseOrderDialog(this, m_container, *m_branchId,
                                  reorderPrefill(m_groups[position]));
}

void ReorderTab::apply()
{
    // Watched ahead of the early returns, so a later change of language, format or scope runs this
    // again even if nothing is rebuilt now.
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    m_branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    QString shown;
    std::optional<platform::AsyncValue<QList<api::ReorderSuggestion>>> answer;
    // Without a branch nothing is asked: shown stays empty and answer unset, and the column is
    // cleared and left blank.
    if (m_branchId) {
        answer = m_watcher.watch(reorderSuggestionsProvider(*m_branchId));
        // Without a value m_groups keeps its earlier groups, but the error and loading states
        // return before drawing them. An answer that has a value counts as rows even if it also
        // carries an error.
        if (answer->value())
            m_groups = *answer->value();
        // A first failure stays while its retry runs, the retry busy.
        shown = answer->value() ? QStringLiteral("rows")
                : answer->hasError()
                    ? QString::fromLatin1(answer->isLoading() ? "retrying" : "error")
                    : QStringLiteral("loading");
    }
    // Rebuilt only when what it shows changed: a reload that answers the same keeps the widgets.
    QString print = shown;
    // Whole groups go into the print, so a suggested quantity going from 10 to 12, or a new order
    // of groups, forces a rebuild. That also keeps the positions held by the buttons in step with
    // m_groups.
    for (const api::ReorderSuggestion &group : m_groups)
        print += QString::fromStdString(boost::json::serialize(group.toJson()));
    // The labels are translated while building, so the same rows in another language need new
    // widgets.
    print += t.language();
    if (print == m_shown)
        return;
    m_shown = print;
    // takeAt() hands the item over and a layout item does not own its widget, so both are deleted.
    // A stretch has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // After the widgets, because their cell callbacks refer to these wrappers.
    m_tables.clear();
    if (!answer)
        return;
    if (shown == u"error" || shown == u"retrying") {
        const QString branchId = *m_branchId;
        m_column->addWidget(new kit::DashErrorState(
            state::requestErrorText(answer->error(), t),
            [this, branchId] { m_container.invalidate(reorderSuggestionsProvider(branchId)); },
            shown == u"retrying", true, nullptr,
            t(QStringLiteral("inventory.purchasing.reorderFailed"))));
        m_column->addStretch(1);
        return;
    }
    if (shown == u"loading") {
        auto *waiting = new QWidget;
        auto *column = new QVBoxLayout(waiting);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(kit::dashSkeleton(192, 32, 8), 0, Qt::AlignLeading);
        // The same columns as the finished tables, so the headings already stand while the rows
        // are awaited.
        auto *table = reorderTable(t, format, 10);
        table->setLoading(true);
        column->addWidget(table);
        m_column->addWidget(waiting);
        m_column->addStretch(1);
        return;
    }
    // The answer has a value by now, so an empty list means nothing to reorder, not that nothing
    // has been read.
    if (m_groups.isEmpty()) {
        auto *empty
            = new kit::DashEmptyState(t(QStringLiteral("inventory.purchasing.noReorder")),
                                      t(QStringLiteral("inventory.purchasing.noReorderHint")),
                                      QStringLiteral("trending-down"));
        empty->setObjectName(QStringLiteral("reorder-empty"));
        m_column->addWidget(empty);
        m_column->addStretch(1);
        return;
    }
    // Limits how many boxes are built; the row at the end counts the rest. With 60 groups and 40
    // shown it would speak of 20 more.
    const qsizetype groupsShown = kit::dashRowsShown(m_groups.size());
    for (int position = 0; position < groupsShown; ++position) {
        const api::ReorderSuggestion &group = m_groups[position];
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("reorder-group-")
                           + group.supplierId.value_or(QStringLiteral("none")));
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        // An absent name and an empty one both get the no-supplier heading.
        auto *header = new kit::DashSectionHeader(
            group.supplierName && !group.supplierName->isEmpty()
                ? *group.supplierName
                : t(QStringLiteral("inventory.purchasing.noSupplier")));
        header->setCount(format.fmtNumber(double(group.lines.size())));
        auto *create = new kit::DashButton(t(QStringLiteral("inventory.purchasing.createDraftPo")));
        create->setObjectName(QStringLiteral("reorder-create-") + QString::number(position));
        create->setIcon(QStringLiteral("plus-circle"));
        create->setVariant(kit::DashButtonVariant::Primary);
        create->setButtonSize(kit::DashButtonSize::Compact);
        // Captures the position and not the group, which is a reference into m_groups and would
        // not outlast a new answer.
        create->setAction([this, position] { createDraft(position); });
        header->setTrailing(create);
        column->addWidget(header);
        auto *table = reorderTable(t, format, 50);
        table->setObjectName(QStringLiteral("reorder-lines-") + QString::number(position));
        // reorderTable() has just added this table's wrapper, so back() is the matching one;
        // another call in between would fill the wrong table. Rows are keyed by ingredient id.
        m_tables.back()->setRows(
            std::vector<api::ReorderLine>(group.lines.begin(), group.lines.end()),
            [](const api::ReorderLine &line) { return QVariant(line.orgIngredientId); });
        column->addWidget(table);
        m_column->addWidget(box);
    }
    if (groupsShown < m_groups.size())
        m_column->addWidget(
            new kit::DashMoreRow(state::moreRowsText(format, t, m_groups.size() - groupsShown)));
    m_column->addStretch(1);
}

} // namespace velto::inventory
