#include "menu/studio_grid.h"

#include "menu/data/packaging_data.h"
#include "menu/menu_controls.h"
#include "menu/studio_column_menu.h"
#include "menu/studio_cost_fix.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/more_row.h"
#include "kit/select.h"
#include "pages/paced_timer.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::menu {

namespace {

// Lines of the same ingredients, units and sources in the same order: rows stay as they are.
bool studioSameLineShape(const QList<GridLine> &a, const QList<GridLine> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].ingredientId != b[i].ingredientId || a[i].unit != b[i].unit
            || a[i].source != b[i].source)
            return false;
    }
    return true;
}

// The table's rows drawn under its cells: the header and cost rows tinted, the header and price
// rows ruled off below, inherited ingredient rows shaded.
class StudioGridBackdrop : public QWidget
{
public:
    explicit StudioGridBackdrop(std::function<void(QPainter &)> paint)
        : m_paint(std::move(paint))
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_paint(painter);
    }

private:
    std::function<void(QPainter &)> m_paint;
};

} // namespace

QString StudioRecipeGrid::navigationKey(int row, const QString &blockKey)
{
    return QString::number(row) + QLatin1Char('|') + blockKey;
}

QLabel *StudioRecipeGrid::gridText(const QString &text, const design::VeltoTextStyle &style,
                                   bool muted, QWidget *near)
{
    auto *label = new kit::DashLabel(text);
    label->setFont(style.font());
    label->setWordWrap(true);
    alignAtStart(label, near);
    if (muted) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, design::VeltoTheme::of(near).colors().textMuted);
        label->setPalette(palette);
    }
    return label;
}

StudioRecipeGrid::StudioRecipeGrid(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    const state::Translator t = container.read(state::tProvider);
    setObjectName(QStringLiteral("studio-recipe-grid"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_banner = new QLabel;
    m_banner->setObjectName(QStringLiteral("studio-follows-banner"));
    m_banner->setWordWrap(true);
    m_banner->setMargin(12);
    m_banner->setAutoFillBackground(true);
    {
        QPalette palette = m_banner->palette();
        palette.setColor(QPalette::Window, design::VeltoTheme::of(this).colors().infoSoft);
        m_banner->setPalette(palette);
    }
    m_banner->hide();
    column->addWidget(m_banner);

    auto *scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    auto *table
        = new StudioGridBackdrop([this](QPainter &painter) { paintRows(painter, m_table); });
    m_table = table;
    m_grid = new QGridLayout(table);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(0);
    m_grid->setColumnStretch(0, 1);
    // The area follows the table's height once nested cells have settled theirs.
    table->installEventFilter(this);
    scroll->setWidget(table);
    column->addWidget(scroll);

    m_noLines = gridText(t(QStringLiteral("modeling.grid.noLines")), design::DashType::small(),
                         true, this);
    column->addWidget(m_noLines);
    m_more = gridText(QString(), design::DashType::small(), true, this);
    m_more->setObjectName(QStringLiteral("studio-grid-more"));
    m_more->hide();
    column->addWidget(m_more);

    m_buildTimer = new QTimer(this);
    m_buildTimer->setSingleShot(true);
    m_buildTimer->setInterval(pages::kRestPause);
    pages::pacedOn(m_buildTimer, this, [this] { buildStep(); });

    m_add = new kit::DashSelect({}, t(QStringLiteral("modeling.grid.addIngredient")));
    m_add->setObjectName(QStringLiteral("studio-add-ingredient"));
    m_add->setPlaceholder(t(QStringLiteral("modeling.grid.addIngredient")));
    m_add->setSearchable(true, t(QStringLiteral("common.search")));
    m_add->setEmptyText(t(QStringLiteral("common.noResults")));
    m_add->setTriggerWidth(288);
    m_add->setOnChanged([this](const QVariant &value) {
        const QString id = value.toString();
        m_add->setValue(QVariant());
        if (!id.isEmpty())
            addIngredientRow(id);
    });
    column->addWidget(m_add, 0, Qt::AlignLeading);
}

void StudioRecipeGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Names and cost lines are placed for the reading direction.
    if (event->type() == QEvent::LayoutDirectionChange)
        rebuild();
    if (event->type() == QEvent::PaletteChange && m_table)
        m_table->update();
}

void StudioRecipeGrid::setOnChanged(std::function<void(GridBlocks)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

bool StudioRecipeGrid::eventFilter(QObject *watched, QEvent *event)
{
    // A build under way fits the table once, when its last row stands.
    if (watched == m_table && event->type() == QEvent::LayoutRequest && !m_building)
        fitHeight(false);
    return QWidget::eventFilter(watched, event);
}

void StudioRecipeGrid::setBlocks(const GridBlocks &blocks, const QStringList &recipeDirtyKeys)
{
    m_blocks = blocks;
    m_dirtyKeys = recipeDirtyKeys;
    // A build under way starts again from these blocks.
    if (m_building || !updateInPlace())
        rebuild();
}

void StudioRecipeGrid::setIngredients(const QList<api::OrgIngredient> &ingredients, qint64 revision)
{
    // The page hands the catalogue in on every change it follows: the same answer again changes
    // nothing.
    if (m_ingredientsRevision && *m_ingredientsRevision == revision && revision != 0)
        return;
    m_ingredientsRevision = revision;
    m_ingredients = ingredients;
    m_index = indexIngredients(ingredients);
    m_costs.setCatalogue(&m_index, revision);
    rebuild();
}

void StudioRecipeGrid::setAccess(bool canEdit, const std::optional<QString> &followedName)
{
    if (m_canEdit == canEdit && m_followed == followedName)
        return;
    m_canEdit = canEdit;
    m_followed = followedName;
    // Built again in place: a quantity changes kind (input or text) under its own id, the rest
    // (a header with its open column menu among them) is kept and set from the new access, and
    // what the access no longer shows goes at the build's end.
    rebuild();
}

void StudioRecipeGrid::setSwapGroups(const QList<SwapGroup> &groups)
{
    const auto same = [](const SwapGroup &a, const SwapGroup &b) {
        return a.name == b.name && a.ingredientIds == b.ingredientIds;
    };
    if (std::equal(groups.begin(), groups.end(), m_swapGroups.begin(), m_swapGroups.end(), same))
        return;
    m_swapGroups = groups;
    rebuild();
}

void StudioRecipeGrid::setPackaging(const QList<api::PackagingRuleOut> &rules,
                                    const std::optional<QString> &itemId, const QString &categoryId)
{
    QString shown = itemId.value_or(QString()) + QChar(1) + categoryId;
    for (const api::PackagingRuleOut &rule : rules) {
        shown += QChar(2) + rule.id + QChar(1) + QString::number(int(rule.isActive))
                 + QString::number(rule.sort) + QChar(1) + rule.matchItemId.value_or(QString())
                 + QChar(1) + rule.matchCategoryId.value_or(QString()) + QChar(1)
                 + rule.matchSizeLabel.value_or(QString());
        for (const api::PackagingRuleLineOut &line : rule.lines)
            shown += QChar(3) + line.ingredientId + QChar(1) + line.usableQuantity + line.unit;
    }
    if (shown == m_packagingShown)
        return;
    m_packagingShown = shown;
    m_costs.setPackaging([rules, itemId, categoryId](const SizeBlock &block) {
        return packagingLines(packagingRuleFor(rules, itemId, categoryId, block.label),
                              block.lines);
    });
    rebuild();
}

void StudioRecipeGrid::setBaseNames(const QHash<QString, QString> &names)
{
    if (m_baseNames == names)
        return;
    m_baseNames = names;
    rebuild();
}

GridBlocks StudioRecipeGrid::visible() const
{
    GridBlocks out;
    for (const GridBlockPtr &block : m_blocks) {
        if (sizeOf(block).isActive)
            out << block;
    }
    return out;
}

void StudioRecipeGrid::set(const GridBlocks &edited)
{
    GridBlocks all = edited;
    for (const GridBlockPtr &block : m_blocks) {
        if (!sizeOf(block).isActive)
            all << block;
    }
    m_blocks = all;
    // The page answers with setBlocks and the dirty keys it works out.
    if (m_onChanged)
        m_onChanged(all);
    else
        rebuild();
}

void StudioRecipeGrid::addIngredientRow(const QString &ingredientId)
{
    const auto found = m_index.constFind(ingredientId);
    const QString unit = found == m_index.constEnd() ? QStringLiteral("g") : found->unit;
    const GridBlocks shown = visible();
    set(addRow(shown, ingredientId, unit));
    if (shown.isEmpty())
        return;
    const QString firstKey = shown.first()->key;
    // Once the row stands: the lowest editable row of the first column.
    const auto focusLast = [this, firstKey] {
        int best = -1;
        for (auto it = m_navigable.constBegin(); it != m_navigable.constEnd(); ++it) {
            const int row = it.key().section(QLatin1Char('|'), 0, 0).toInt();
            if (it.key().section(QLatin1Char('|'), 1) == firstKey && row > best)
                best = row;
        }
        if (best >= 0)
            m_navigable.value(navigationKey(best, firstKey))->focusEditor();
    };
    if (m_building)
        m_whenBuilt.push_back(focusLast);
    else
        focusLast();
}

QWidget *StudioRecipeGrid::cell(const QString &id, const std::function<QWidget *()> &make)
{
    QWidget *&slot = m_cells[id];
    if (!slot) {
        slot = make();
        slot->setObjectName(QStringLiteral("studio-cell-") + id);
        ++m_made;
    }
    return slot;
}

void StudioRecipeGrid::place(QWidget *widget, int row, int column)
{
    const QPair<int, int> at(row, column);
    const auto known = m_places.constFind(widget);
    if (known != m_places.constEnd() && *known == at)
        return;
    if (known != m_places.constEnd()) {
        m_grid->removeWidget(widget);
        m_occupants.remove(*known);
    }
    // The cell there before (a quantity of the other kind, a row moved away) is hidden until the
    // build places or drops it, rather than drawn under this one.
    if (QWidget *before = m_occupants.value(at); before && before != widget) {
        m_grid->removeWidget(before);
        m_places.remove(before);
        before->hide();
    }
    m_grid->addWidget(widget, row, column);
    if (widget->isHidden())
        widget->show();
    m_places.insert(widget, at);
    m_occupants.insert(at, widget);
}

QString StudioRecipeGrid::costLine(const Pass &pass, const ColumnCost &cost) const
{
    const state::Translator &t = pass.t;
    const state::DashFormat &format = pass.format;
    switch (cost.kind) {
    case ColumnCost::Kind::NoLines:
        return QStringLiteral("—");
    case ColumnCost::Kind::Incomplete:
        return t(QStringLiteral("menu.studio.recipe.incomplete"));
    case ColumnCost::Kind::Known:
        break;
    }
    // Each figure kept whole, so the cost reads before the margin in either direction; the mark
    // makes the line right to left on an Arabic page, where only the isolates hold strong letters.
    QString text = (layoutDirection() == Qt::RightToLeft ? QString(QChar(0x200F)) : QString())
                   + (cost.estimated ? QStringLiteral("≈ ") : QString())
                   + state::ltr(format.fmtMoney(cost.piastres));
    if (!cost.complete)
        text += QStringLiteral(" · ") + t(QStringLiteral("menu.studio.recipe.incomplete"));
    else if (cost.marginRatio) {
        // Named: under "Cost" a bare percent read as the cost's share, which the menu's cards show.
        state::TranslateOptions margin;
        margin.args["pct"] = state::ltr(format.fmtPercent(*cost.marginRatio)).toStdString();
        text += QStringLiteral(" · ") + t(QStringLiteral("modeling.preview.margin"), margin);
    }
    return text;
}

StudioRecipeGrid::Pass StudioRecipeGrid::pass() const
{
    return Pass{m_container.read(state::tProvider), m_container.read(state::formatProvider),
                m_container.read(state::catalogPortProvider), visible(), readOnly()};
}

bool StudioRecipeGrid::updateInPlace()
{
    const GridBlocks shown = visible();
    if (!m_built || m_built->size() != shown.size())
        return false;
    const GridBlocks &built = *m_built;
    for (qsizetype c = 0; c < shown.size(); ++c) {
        if (shown[c] == built[c])
            continue;
        if (shown[c]->key != built[c]->key || shown[c]->baseId != built[c]->baseId
            || !studioSameLineShape(shown[c]->lines, built[c]->lines))
            return false;
    }
    const Pass now{m_container.read(state::tProvider), m_container.read(state::formatProvider),
                   m_container.read(state::catalogPortProvider), shown, readOnly()};
    QList<QPair<int, int>> typed;
    for (int c = 0; c < int(shown.size()); ++c) {
        const GridBlockPtr &block = shown[c];
        const QString &key = block->key;
        const bool changed = block != built[c];
        const bool labelled = changed && block->label != built[c]->label;
        if (changed) {
            // Only the quantities that differ: the rows' cells, then their inputs.
            const QList<GridLine> &before = built[c]->lines;
            for (qsizetype i = 0; i < block->lines.size(); ++i) {
                const GridLine &line = block->lines[i];
                if (line.qty == before[i].qty || line.ingredientId.isEmpty())
                    continue;
                const auto row = m_rowIndex.constFind(lineSourceName(line.source) + QLatin1Char(':')
                                                      + line.ingredientId);
                if (row == m_rowIndex.constEnd() || *row >= m_rowsShown)
                    continue;
                m_rows[*row].cells.insert(key, line.qty);
                if (!labelled)
                    typed << qMakePair(*row, c);
            }
            // A renamed size names every input of its column anew.
            for (int r = 0; labelled && r < m_rowsShown; ++r)
                typed << qMakePair(r, c);
        }
        QWidget *header = m_cells.value(QStringLiteral("header|") + key);
        if (changed || m_dirtyKeys.contains(key) != m_builtDirty.contains(key)) {
            headerCell(c, now, false);
            if (changed)
                priceCell(c, now, labelled);
            costCell(c, now);
        } else if (header) {
            // Copying and scaling read the lists of today.
            menuInputs(header, c, now);
        }
    }
    for (const auto &[row, column] : std::as_const(typed))
        quantityCell(row, column, now);
    m_built = shown;
    m_builtDirty = m_dirtyKeys;
    return true;
}

void StudioRecipeGrid::fitHeight(bool settleCells)
{
    // The cost lines are sized anew with the table's structure: free first, so their columns
    // are laid out as their texts ask, then fixed at the size they were given.
    QList<QLabel *> costs;
    if (settleCells) {
        for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
            if (!it.key().startsWith(QLatin1String("cost|")))
                continue;
            auto *label = static_cast<QLabel *>(it.value());
            label->setMinimumSize(0, 0);
            label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            costs << label;
        }
    }
    if (settleCells) {
        // Cells made or changed this turn have not laid themselves out yet, and the table would
        // read their old sizes: innermost first, so each reads its children's new ones.
        const QList<QWidget *> inner = m_table->findChildren<QWidget *>();
        for (auto it = inner.crbegin(); it != inner.crend(); ++it) {
            if (QLayout *layout = (*it)->layout())
                layout->activate();
        }
    }
    // The grid scrolls sideways only: the area is as tall as the table.
    m_grid->activate();
    for (QLabel *label : std::as_const(costs))
        label->setFixedSize(label->width(), label->heightForWidth(label->width()));
    if (!costs.isEmpty())
        m_grid->activate();
    const int height
        = m_table->sizeHint().height() + m_scroll->horizontalScrollBar()->sizeHint().height();
    if (m_scroll->minimumHeight() != height || m_scroll->maximumHeight() != height)
        m_scroll->setFixedHeight(height);
}

void StudioRecipeGrid::rebuild()
{
    m_building = true;
    m_nextRow = -1;
    if (!m_buildTimer->isActive())
        m_buildTimer->start();
}

void StudioRecipeGrid::buildStep()
{
    if (!m_building)
        return;
    // The header and price rows take a rest of their own, as does the cost row with the fit.
    if (m_nextRow < 0) {
        beginBuild();
        m_buildTimer->start();
        return;
    }
    if (m_nextRow >= m_rowsShown) {
        finishBuild();
        return;
    }
    const Pass &now = *m_pass;
    const int columns = int(now.shown.size());
    // About as many cells as a frame's budget makes and lays out.
    constexpr int kCellsABatch = 24;
    int cells = 0;
    for (; m_nextRow < m_rowsShown && cells < kCellsABatch; ++m_nextRow) {
        const int r = m_nextRow;
        QWidget *name = nameCell(r, now);
        place(name, r + 2, 0);
        m_used << name;
        for (int c = 0; c < columns; ++c) {
            QWidget *quantity = quantityCell(r, c, now);
            place(quantity, r + 2, c + 1);
            m_used << quantity;
        }
        if (m_rows[r].source == LineSource::Own && !now.locked) {
            QWidget *remove = removeCell(r, now);
            place(remove, r + 2, columns + 1);
            m_used << remove;
        }
        cells += columns + 1;
    }
    m_buildTimer->start();
}

void StudioRecipeGrid::beginBuild()
{
    m_pass = pass();
    const Pass &now = *m_pass;
    const GridBlocks &shown = now.shown;
    const state::Translator &t = now.t;
    m_rows = buildGridRows(shown);
    m_rowsShown = int(kit::dashRowsShown(m_rows.size()));
    m_rowIndex.clear();
    for (int r = 0; r < m_rows.size(); ++r)
        m_rowIndex.insert(m_rows[r].rowKey, r);
    m_navigable.clear();
    m_used.clear();
    m_nextRow = 0;

    if (m_followed) {
        state::TranslateOptions named;
        named.args["name"] = m_followed->toStdString();
        m_banner->setText(t(QStringLiteral("modeling.grid.followsReadOnly"), named));
    }
    m_banner->setVisible(m_followed.has_value());

    const auto put = [&](QWidget *widget, int row, int column) {
        place(widget, row, column);
        m_used << widget;
    };
    // Header row.
    put(cell(QStringLiteral("head"),
             [&] {
                 QLabel *head = gridText(t(QStringLiteral("recipes.ingredient")),
                                         design::DashType::tableHeader(), true, this);
                 head->setMargin(4);
                 return head;
             }),
        0, 0);
    put(cell(QStringLiteral("price-label"),
             [&] {
                 QLabel *price = gridText(t(QStringLiteral("common.price")) + QStringLiteral(" (")
                                              + now.format.currencyLabel() + QLatin1Char(')'),
                                          design::DashType::smallMedium(), false, this);
                 price->setMargin(4);
                 return price;
             }),
        1, 0);
    for (int c = 0; c < int(shown.size()); ++c) {
        put(headerCell(c, now, true), 0, c + 1);
        put(priceCell(c, now, true), 1, c + 1);
    }
}

void StudioRecipeGrid::finishBuild()
{
    const Pass &now = *m_pass;
    const GridBlocks &shown = now.shown;
    const state::Translator &t = now.t;
    const bool locked = now.locked;
    const auto put = [&](QWidget *widget, int row, int column) {
        place(widget, row, column);
        m_used << widget;
    };
    // Cost row.
    const int costRow = m_rowsShown + 2;
    put(cell(QStringLiteral("cost-label"),
             [&] {
                 QLabel *cost = gridText(t(QStringLiteral("modeling.grid.cost")),
                                         design::DashType::smallMedium(), false, this);
                 cost->setMargin(4);
                 return cost;
             }),
        costRow, 0);
    for (int c = 0; c < int(shown.size()); ++c)
        put(costCell(c, now), costRow, c + 1);

    if (!locked) {
        if (!m_addSize) {
            m_addSize = new kit::DashButton(t(QStringLiteral("modeling.grid.addSize")));
            m_addSize->setObjectName(QStringLiteral("studio-add-size"));
            m_addSize->setVariant(kit::DashButtonVariant::Ghost);
            m_addSize->setButtonSize(kit::DashButtonSize::Compact);
            m_addSize->setIcon(QStringLiteral("plus"));
            m_addSize->setAction([this] { set(addSizeBlock(visible())); });
            // Whole, with the grid scrolling sideways on a narrow window rather than cutting it.
            m_addSize->setMinimumWidth(m_addSize->sizeHint().width());
            m_cells.insert(QStringLiteral("add-size"), m_addSize);
        }
        put(m_addSize, 0, int(shown.size()) + 1);
    }
    // The actions column: the add-size and remove buttons, or a margin when there are none.
    m_grid->setColumnMinimumWidth(int(shown.size()) + 1, locked ? 8 : 104);
    m_table->update();

    // Drop what this build did not use.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (m_used.contains(it.value())) {
            ++it;
            continue;
        }
        if (it.value() == m_addSize)
            m_addSize = nullptr;
        m_grid->removeWidget(it.value());
        if (const auto known = m_places.constFind(it.value()); known != m_places.constEnd()) {
            if (m_occupants.value(*known) == it.value())
                m_occupants.remove(*known);
            m_places.erase(known);
        }
        m_aria.remove(it.value());
        it.value()->deleteLater();
        it = m_cells.erase(it);
    }
    m_used.clear();

    QSet<QString> ownIds;
    for (const GridRow &row : m_rows) {
        if (row.source == LineSource::Own)
            ownIds.insert(row.ingredientId);
    }
    m_add->setOptions(ingredientOptions(m_ingredients, t, ownIds));
    m_add->setVisible(!locked);
    m_noLines->setVisible(m_rows.isEmpty());
    const qsizetype hidden = m_rows.size() - m_rowsShown;
    if (hidden > 0)
        m_more->setText(state::moreRowsText(now.format, t, hidden));
    m_more->setVisible(hidden > 0);
    m_built = shown;
    m_builtDirty = m_dirtyKeys;
    m_building = false;
    m_nextRow = -1;
    fitHeight(true);
    m_pass.reset();
    const std::vector<std::function<void()>> waiting = std::move(m_whenBuilt);
    m_whenBuilt.clear();
    for (const std::function<void()> &then : waiting)
        then();
    if (m_onBuilt)
        m_onBuilt();
}

bool StudioRecipeGrid::onKey(int row, const QString &blockKey, QKeyEvent *event)
{
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat())
        return false;
    int step = 0;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Down || (enter && !(event->modifiers() & Qt::ShiftModifier)))
        step = 1;
    else if (event->key() == Qt::Key_Up || (enter && (event->modifiers() & Qt::ShiftModifier)))
        step = -1;
    if (step == 0)
        return false;
    kit::DashTextInput *target = m_navigable.value(navigationKey(row + step, blockKey));
    if (!target)
        return false;
    target->focusEditor(Qt::TabFocusReason);
    return true;
}

kit::DashTextInput *StudioRecipeGrid::priceInput(const QString &blockKey) const
{
    const QWidget *cell = m_cells.value(QStringLiteral("price|") + blockKey);
    return cell ? cell->findChild<kit::DashTextInput *>(QStringLiteral("price-input")) : nullptr;
}

QString StudioRecipeGrid::priceRefusal(const QString &blockKey) const
{
    const QWidget *cell = m_cells.value(QStringLiteral("price|") + blockKey);
    const auto *label = cell ? cell->findChild<QLabel *>(QStringLiteral("price-refusal")) : nullptr;
    return label && !label->isHidden() ? label->text() : QString();
}

kit::DashTextInput *StudioRecipeGrid::labelInput(const QString &blockKey) const
{
    const QWidget *header = m_cells.value(QStringLiteral("header|") + blockKey);
    auto *input
        = header ? header->findChild<kit::DashTextInput *>(QStringLiteral("label")) : nullptr;
    return input && !input->isHidden() ? input : nullptr;
}

StudioColumnMenu *StudioRecipeGrid::columnMenu(const QString &blockKey) const
{
    const QWidget *header = m_cells.value(QStringLiteral("header|") + blockKey);
    auto *menu = header ? static_cast<StudioColumnMenu *>(
                     header->findChild<QWidget *>(QStringLiteral("studio-column-menu")))
                        : nullptr;
    return menu && !menu->isHidden() ? menu : nullptr;
}

StudioFixCostButton *StudioRecipeGrid::fixCostButton(const QString &rowKey) const
{
    const QWidget *name = m_cells.value(QStringLiteral("name|") + rowKey);
    return name ? static_cast<StudioFixCostButton *>(
               name->findChild<QWidget *>(QStringLiteral("studio-fix-cost")))
                : nullptr;
}

QString StudioRecipeGrid::swapText(const QString &rowKey) const
{
    const QWidget *name = m_cells.value(QStringLiteral("name|") + rowKey);
    const auto *swap = name ? name->findChild<QWidget *>(QStringLiteral("swap")) : nullptr;
    return swap && !swap->isHidden() ? swap->accessibleName() : QString();
}

QString StudioRecipeGrid::tagText(const QString &rowKey) const
{
    const QWidget *name = m_cells.value(QStringLiteral("name|") + rowKey);
    const auto *tag = name ? name->findChild<QLabel *>(QStringLiteral("tag")) : nullptr;
    if (!tag || tag->isHidden())
        return QString();
    // As drawn: cut to the room the tag has.
    return tag->fontMetrics().elidedText(tag->text(), Qt::ElideRight, tag->width());
}

kit::DashTextInput *StudioRecipeGrid::quantityInput(const QString &rowKey,
                                                    const QString &blockKey) const
{
    return static_cast<kit::DashTextInput *>(
        m_cells.value(QStringLiteral("qty|") + rowKey + QLatin1Char('|') + blockKey));
}

QString StudioRecipeGrid::costText(const QString &blockKey) const
{
    const auto *label = static_cast<QLabel *>(m_cells.value(QStringLiteral("cost|") + blockKey));
    return label ? label->text() : QString();
}

QString StudioRecipeGrid::quantityText(const QString &rowKey, const QString &blockKey) const
{
    if (kit::DashTextInput *input = quantityInput(rowKey, blockKey))
        return input->text();
    const auto *label = static_cast<QLabel *>(
        m_cells.value(QStringLiteral("qtext|") + rowKey + QLatin1Char('|') + blockKey));
    return label ? label->text() : QString();
}

} // namespace velto::menu
