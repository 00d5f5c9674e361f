/*
 * Shows and edits a table of ingredient quantities, with a row for each grid row and a column for
 * each block, and tools under it for adding ingredients and labels. The owner passes a spec to
 * setSpec, which builds the rows, calls relayout when the table's shape differs, and ends with
 * refresh. An edit does not touch the rows here: its handler works out new blocks and gives them
 * to onChanged, and the table follows at the next setSpec. Before a save, refuseUnreadQuantities
 * looks for a refused quantity, and the grid marks its cell.
 */
#include "menu/label_grid.h"

#include "state/format/dash_format.h"

#include "menu/menu_controls.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"
#include "state/i18n/providers.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include "platform/widgets/providers.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

namespace velto::menu {

namespace {

// A cell typed but not a quantity ("12,5"): marked, as its line does not save.
bool unreadable(const QString &text)
{
    // Blank text is not an error: an empty or all-space cell passes unmarked, and only text that
    // readQuantity refuses counts.
    return !text.trimmed().isEmpty() && !state::readQuantity(text).ok();
}

constexpr int kCellWidth = 128;

state::Translator translatorOf(QWidget *widget)
{
    return platform::widgets::containerOf(widget).read(state::tProvider);
}

// Scrolls the grid sideways only: it stands as tall as its rows (and the bar under them while
// the columns are wider than the room). As a plain scroll area it asked for no height, and a
// dialog gave the "Different per size" table one row with a scroll of its own.
class SidewaysScroll : public QScrollArea
{
public:
    SidewaysScroll()
    {
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Fixed makes the height from sizeHint binding, so a layout neither squeezes the rows nor
        // stretches the area past them.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The bar's range tells whether rowsHeight counts the bar, so a change of range must make
        // the layout ask for the size again.
        connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this,
                [this] { updateGeometry(); });
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        return {QScrollArea::sizeHint().width(), rowsHeight()};
    }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        return {QScrollArea::minimumSizeHint().width(), rowsHeight()};
    }

protected:
    // The scroll area watches its grid: rows added or gone ask for another height.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        // The base class still needs the event: it follows its widget's size through this same
        // filter.
        return QScrollArea::eventFilter(watched, event);
    }

private:
    // Adds up rows, bar and both frame edges. With rows 120 high, a bar of 14 and no frame it
    // gives 134, or 120 once the columns fit. The bar's maximum is read, not its visibility, so
    // the answer holds before the area is shown.
    [[nodiscard]] int rowsHeight() const
    {
        const int rows = widget() ? widget()->sizeHint().height() : 0;
        const int bar
            = horizontalScrollBar()->maximum() > 0 ? horizontalScrollBar()->sizeHint().height() : 0;
        return rows + bar + 2 * frameWidth();
    }
};

// The rounded box around the table and its empty note: a line in the border colour, radius 12.
class GridFrame : public QWidget
{
public:
    static constexpr int kRadius = 12;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(design::VeltoTheme::of(this).colors().border, 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the middle of the 1px pen on pixel centres, so the straight
        // edges fill whole pixels and stay inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }
};

// The table's own rows: the header's band in the header background with a line under it, and a
// line under every ingredient row but the last, each across the table's whole width.
class GridTable : public QWidget
{
public:
    // The count must match the rows laid out in the grid, as paintEvent asks the layout for the
    // place of each one.
    void setBodyRows(int rows)
    {
        m_bodyRows = rows;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The cast holds only while this widget's layout is the QGridLayout the editor's
        // constructor gives it.
        auto *grid = static_cast<QGridLayout *>(layout());
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        const auto between = [grid](int row) {
            // The middle of the gap between two rows. QRect's bottom() is the last pixel inside,
            // hence the + 1: with row 0 ending at 39 and row 1 starting at 46, the line falls at
            // (39 + 46 + 1) / 2 = 43.
            return (grid->cellRect(row, 0).bottom() + grid->cellRect(row + 1, 0).top() + 1) / 2;
        };
        // Without body rows there is no row 1 to measure against, so the header band takes the
        // full height.
        const int headerBottom = m_bodyRows > 0 ? between(0) : height();
        painter.fillRect(QRect(0, 0, width(), headerBottom), c.surfaceMuted);
        painter.fillRect(QRect(0, headerBottom - 1, width(), 1), c.border);
        // Starts at 1 because the header's line is drawn above, and stops before the last row: 3
        // body rows get lines under rows 1 and 2.
        for (int row = 1; row < m_bodyRows; ++row)
            painter.fillRect(QRect(0, between(row), width(), 1), c.border);
    }

private:
    int m_bodyRows = 0;
};

// The box's corners clip what it holds: the table's top corners always, its bottom ones while it
// ends the box (no empty note under it).
void clipToBox(QWidget *viewport, bool bottomToo)
{
    // One less than the frame's radius, since the content lies 1px inside the border and has to
    // follow the line's inner edge.
    const int radius = GridFrame::kRadius - 1;
    const QRectF box(viewport->rect());
    QPainterPath path;
    // While the bottom corners stay square, the path runs 11px past the viewport. At a height of
    // 100 the lower arcs lie between 100 and 111, and the intersection with the viewport's rect
    // cuts them off.
    path.addRoundedRect(box.adjusted(0, 0, 0, bottomToo ? 0 : radius), radius, radius);
    viewport->setMask(QRegion(path.toFillPolygon().toPolygon()) & QRegion(viewport->rect()));
}

} // namespace

LabelGridEditor::LabelGridEditor(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("label-grid"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *frame = new GridFrame;
    frame->setObjectName(QStringLiteral("label-grid-box"));
    // As tall as what it holds: a taller box stood the table off its top border.
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *inside = new QVBoxLayout(frame);
    inside->setContentsMargins(1, 1, 1, 1);
    inside->setSpacing(0);
    m_scroll = new SidewaysScroll;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The mask is a fixed region that does not grow with the viewport, so the editor watches for
    // resizes and cuts it again in eventFilter.
    m_scroll->viewport()->installEventFilter(this);
    m_table = new GridTable;
    m_grid = new QGridLayout(m_table);
    m_grid->setContentsMargins(8, 6, 8, 6);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(6);
    m_scroll->setWidget(m_table);
    inside->addWidget(m_scroll);
    auto *noLines = kit::wrappedStyledLabel(QString(), design::DashType::body(),
                                            design::VeltoTheme::of(this).colors().textMuted);
    noLines->setObjectName(QStringLiteral("label-grid-no-lines"));
    noLines->setAlignment(Qt::AlignCenter);
    noLines->setContentsMargins(16, 16, 16, 16);
    m_noLines = noLines;
    inside->addWidget(m_noLines);
    column->addWidget(frame);

    m_tools = new QWidget;
    auto *tools = new kit::DashWrapLayout(m_tools);
    tools->setContentsMargins(0, 0, 0, 0);
    m_picker = new kit::DashSelect({}, QString());
    m_picker->setTriggerWidth(256);
    m_picker->setOnChanged([this](const QVariant &value) {
        const QString id = value.toString();
        // The picker works as an add button, not as a field: its value is emptied after each
        // choice. The id is read first, as it would be lost here.
        m_picker->setValue(QVariant());
        if (id.isEmpty() || !m_spec.onChanged)
            return;
        const auto found = m_spec.ingredientsById.find(id);
        // An ingredient that is not in ingredientsById still gets a row, counted in grams.
        const QString unit
            = found == m_spec.ingredientsById.end() ? QStringLiteral("g") : found->unit;
        m_spec.onChanged(addRow(m_spec.blocks, id, unit));
    });
    tools->addWidget(m_picker);
    m_labelInput = new kit::DashTextInput;
    m_labelInput->setFixedWidth(176);
    // Every key runs refresh, because whether the add button is enabled depends on the text typed
    // so far.
    m_labelInput->setOnChanged([this](const QString &text) {
        m_labelText = text;
        refresh();
    });
    // Enter has two meanings here: with a label typed it adds the label, and with the field blank
    // it submits the surrounding form.
    m_labelInput->setOnSubmitted([this](const QString &) {
        if (!m_labelText.trimmed().isEmpty())
            addLabel();
        else if (m_spec.onSubmit)
            m_spec.onSubmit();
    });
    tools->addWidget(m_labelInput);
    m_addLabel = new kit::DashButton;
    m_addLabel->setVariant(kit::DashButtonVariant::Outline);
    m_addLabel->setButtonSize(kit::DashButtonSize::Compact);
    m_addLabel->setIcon(QStringLiteral("plus"));
    m_addLabel->setAction([this] { addLabel(); });
    tools->addWidget(m_addLabel);
    column->addWidget(m_tools);
}

bool LabelGridEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        clipToBox(m_scroll->viewport(), !m_rows.isEmpty());
    return QWidget::eventFilter(watched, event);
}

// Cells are stored under the row number and the block key, as in "2|abc" for row 2. The result is
// null when no such cell is laid out, so callers test it.
kit::DashTextInput *LabelGridEditor::cell(int row, const QString &key) const
{
    return m_cells.value(QString::number(row) + QLatin1Char('|') + key);
}

void LabelGridEditor::setSpec(LabelGridSpec spec)
{
    m_spec = std::move(spec);
    m_rows = buildGridRows(m_spec.blocks);
    // The shape holds what decides which widgets exist: row keys, block keys with their labels,
    // and whether the grid is editable. Rows a and b with one block s labelled Small give a, b, |,
    // s=Small, edit. While it stays equal the fields are kept, and with them the focus and caret;
    // refresh then brings the texts up to date.
    QStringList shape;
    for (const GridRow &row : m_rows)
        shape << row.rowKey;
    shape << QStringLiteral("|");
    for (const GridBlockPtr &block : m_spec.blocks)
        shape << block->key + QLatin1Char('=') + block->label;
    shape << (m_spec.editable ? QStringLiteral("edit") : QStringLiteral("read"));
    if (shape != m_shape) {
        m_shape = shape;
        relayout();
    }
    refresh();
}

void LabelGridEditor::relayout()
{
    const state::Translator t = translatorOf(this);
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        // Deleted later, not at once: a press on a remove button can lead back here through the
        // owner's setSpec while that button's own handler is still running. Deleting the layout
        // item does not delete its widget.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // Both maps point at the widgets just given up, so they are emptied before the new cells are
    // entered.
    m_cells.clear();
    m_refusals.clear();
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    auto *heading = kit::styledLabel(t(QStringLiteral("recipes.ingredient")),
                                     design::DashType::tableHeader(), colors.textMuted, nullptr);
    m_grid->addWidget(heading, 0, 0);
    for (int c = 0; c < m_spec.blocks.size(); ++c) {
        const GridBlockPtr &block = m_spec.blocks[c];
        auto *head = new QWidget;
        auto *headLayout = new QHBoxLayout(head);
        headLayout->setContentsMargins(0, 0, 0, 0);
        // One line, cut with an ellipsis: a long size label never widens its column.
        auto *label = kit::elidedStyledLabel(block->label, design::DashType::tableHeader(),
                                             colors.textMuted, nullptr);
        label->setObjectName(QStringLiteral("label-head-") + block->key);
        label->setContentsMargins(8, 8, 8, 8);
        kit::dashKeepAtStart(label);
        headLayout->addWidget(label, 1);
        if (m_spec.editable && m_spec.onRemoveLabel && m_spec.removableKeys.contains(block->key)) {
            auto *remove = new kit::DashIconButton(QStringLiteral("x"),
                                                   t(QStringLiteral("modeling.grid.removeColumn")));
            remove->setObjectName(QStringLiteral("label-remove-") + block->key);
            remove->setVariant(kit::DashButtonVariant::Ghost);
            remove->setIconSizePx(14);
            remove->setShowTooltip(true);
            // Handlers keep copies of keys and ids, because the blocks and rows they come from are
            // replaced by the next setSpec.
            const QString key = block->key;
            remove->setAction([this, key] {
                if (m_spec.onRemoveLabel)
                    m_spec.onRemoveLabel(key);
            });
            headLayout->addWidget(remove);
        }
        head->setFixedWidth(kCellWidth + 8);
        // Column 0 holds the names, so block c stands in column c + 1, and the row's remove button
        // comes after the last block.
        m_grid->addWidget(head, 0, c + 1);
    }
    for (int r = 0; r < m_rows.size(); ++r) {
        const GridRow &row = m_rows[r];
        const auto found = m_spec.ingredientsById.find(row.ingredientId);
        const QString name = found == m_spec.ingredientsById.end()
                                 ? t(QStringLiteral("modeling.grid.unknownIngredient"))
                                 : found->name;
        auto *nameLabel = kit::plainStyledLabel(name, design::DashType::bodyMedium());
        nameLabel->setContentsMargins(12, 4, 12, 4);
        kit::dashKeepAtStart(nameLabel);
        m_grid->addWidget(nameLabel, r + 1, 0);
        for (int c = 0; c < m_spec.blocks.size(); ++c) {
            const GridBlockPtr &block = m_spec.blocks[c];
            const QString key = block->key;
            auto *input = new kit::DashTextInput;
            input->setFixedWidth(kCellWidth);
            input->setMono(true);
            input->setPlaceholder(QStringLiteral("—"));
            // Quantities read left to right even when the interface language runs the other way.
            input->setFieldDirection(Qt::LeftToRight);
            state::TranslateOptions aria;
            aria.args["ingredient"]
                = (found == m_spec.ingredientsById.end() ? QString() : found->name).toStdString();
            aria.args["size"] = block->label.toStdString();
            input->setLabel(t(QStringLiteral("modeling.grid.cellAria"), aria));
            input->setAlignEnd(true);
            input->setSuffix(state::unitLabel(t, row.unit));
            input->setInputEnabled(m_spec.editable);
            const QString ingredientId = row.ingredientId;
            const QString rowUnit = row.unit;
            input->setOnChanged([this, r, key, ingredientId, rowUnit, input](const QString &text) {
                // Every key stays, marked while it does not read. Arabic digits are kept, and
                // shown, as the Latin ones.
                const QString typed = state::decimal(text);
                // Written back only when decimal changed something, as setting the same text again
                // could move the caret.
                if (typed != text)
                    input->setValue(typed);
                input->setInvalid(unreadable(typed));
                clearRefusal(r, key);
                if (m_spec.onChanged)
                    m_spec.onChanged(setCell(m_spec.blocks, key, ingredientId, typed, rowUnit));
            });
            input->setOnKeyEvent(
                [this, r, key](QKeyEvent *event) { return onCellKey(r, key, event); });
            // The reason a save refused this cell stands under it, hidden until then.
            auto *place = new QWidget;
            auto *stack = new QVBoxLayout(place);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(2);
            stack->addWidget(input);
            auto *refusal
                = kit::wrappedStyledLabel(QString(), design::DashType::small(),
                                          design::VeltoTheme::of(this).colors().danger, place);
            refusal->setFixedWidth(kCellWidth);
            refusal->setVisible(false);
            stack->addWidget(refusal);
            // Must be built just as cell() and refusal() build it, or their lookups find nothing.
            const QString cellKey = QString::number(r) + QLatin1Char('|') + key;
            refusal->setObjectName(QStringLiteral("grid-refusal-") + cellKey);
            m_cells.insert(cellKey, input);
            m_refusals.insert(cellKey, refusal);
            // Top alignment keeps the fields of a row level when one of them has a refusal under
            // it and makes the row taller.
            m_grid->addWidget(place, r + 1, c + 1, Qt::AlignTop);
        }
        if (m_spec.editable) {
            auto *remove = new kit::DashIconButton(
                QStringLiteral("trash-2"), t(QStringLiteral("recipes.builder.removeIngredient")));
            remove->setVariant(kit::DashButtonVariant::Ghost);
            remove->setIconSizePx(16);
            remove->setIconColor(design::VeltoTheme::of(this).colors().danger);
            remove->setShowTooltip(true);
            const QString ingredientId = row.ingredientId;
            remove->setAction([this, ingredientId] {
                if (m_spec.onChanged)
                    m_spec.onChanged(removeRow(m_spec.blocks, ingredientId));
            });
            m_grid->addWidget(remove, r + 1, int(m_spec.blocks.size()) + 1);
        }
    }
    m_grid->setColumnStretch(0, 1);
    // The remove buttons' column keeps its 52 (with the spacing and the table's side) in the
    // header row too, where its cell is empty, and while the grid is read only.
    m_grid->setColumnMinimumWidth(int(m_spec.blocks.size()) + 1, 36);
    // Set once the rows are in the layout, because painting measures their cells.
    static_cast<GridTable *>(m_table)->setBodyRows(int(m_rows.size()));
    static_cast<QLabel *>(m_noLines)->setText(t(QStringLiteral("modeling.grid.noLines")));
    m_picker->setPlaceholder(t(QStringLiteral("modeling.grid.addIngredient")));
    m_picker->trigger()->setLabel(t(QStringLiteral("modeling.grid.addIngredient")));
    m_picker->setSearchable(true, t(QStringLiteral("common.search")));
    m_picker->setEmptyText(t(QStringLiteral("common.noResults")));
    m_labelInput->setPlaceholder(t(QStringLiteral("modeling.grid.sizeLabelPh")));
    m_labelInput->setLabel(t(QStringLiteral("modeling.grid.sizeLabelPh")));
    m_addLabel->setLabel(t(QStringLiteral("modeling.grid.addLabel")));
}

void LabelGridEditor::refresh()
{
    for (int r = 0; r < m_rows.size(); ++r) {
        for (const GridBlockPtr &block : m_spec.blocks) {
            kit::DashTextInput *input = cell(r, block->key);
            // A row without an entry for this block gives an empty text, and so a blank cell.
            const QString text = m_rows[r].cells.value(block->key);
            // Only a changed text is written back, so the caret stays where the user types.
            if (input && input->text() != text)
                input->setValue(text);
            if (input)
                input->setInvalid(unreadable(text));
        }
    }
    m_noLines->setVisible(m_rows.isEmpty());
    // The rows can come or go without the viewport changing size, so the mask is cut here as well
    // as on a resize.
    clipToBox(m_scroll->viewport(), !m_rows.isEmpty());
    m_tools->setVisible(m_spec.editable);
    QSet<QString> present;
    for (const GridRow &row : m_rows)
        present.insert(row.ingredientId);
    std::vector<kit::DashOption> choices;
    for (const kit::DashOption &option : m_spec.options) {
        // An ingredient that already has a row is not offered, whatever the source of that row.
        if (!present.contains(option.value.toString()))
            choices.push_back(option);
    }
    m_picker->setOptions(std::move(choices));
    m_labelInput->setVisible(bool(m_spec.onAddLabel));
    m_addLabel->setVisible(bool(m_spec.onAddLabel));
    const QString label = m_labelText.trimmed();
    const bool taken
        = std::any_of(m_spec.blocks.begin(), m_spec.blocks.end(),
                      [&](const GridBlockPtr &block) { return block->label == label; });
    m_addLabel->setEnabled(!label.isEmpty() && !taken);
}

void LabelGridEditor::addLabel()
{
    const QString label = m_labelText.trimmed();
    if (label.isEmpty() || !m_spec.onAddLabel)
        return;
    // The field is emptied before the owner is told, so a setSpec made from within onAddLabel
    // already finds it blank. The label lives on in the local copy.
    m_labelText.clear();
    m_labelInput->setValue(QString());
    m_spec.onAddLabel(label);
    refresh();
}

// Returns true when the key is used up and false when the text field should handle it. Down and
// Enter go one row down, Up and Shift+Enter one row up, staying in the same column. With 3 rows,
// Down in row 2 aims at row 3 and is left to the field, while Enter there submits; Up in row 0
// aims at -1 and is left alone too.
bool LabelGridEditor::onCellKey(int row, const QString &key, QKeyEvent *event)
{
    // A held arrow moves one row: its repeats go to the text field.
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat())
        return false;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    int target;
    if (event->key() == Qt::Key_Down || (enter && !shift))
        target = row + 1;
    else if (event->key() == Qt::Key_Up || (enter && shift))
        target = row - 1;
    else
        return false;
    if (target >= 0 && target < m_rows.size()) {
        if (kit::DashTextInput *next = cell(target, key))
            next->focusEditor(Qt::TabFocusReason);
        return true;
    }
    // Enter past the last row saves the form the grid stands in, as Enter in its other fields.
    if (enter && !shift) {
        if (m_spec.onSubmit)
            m_spec.onSubmit();
        return true;
    }
    return false;
}

void LabelGridEditor::markRefused(const QString &ingredientId, const QString &key,
                                  const QString &reason)
{
    for (int r = 0; r < m_rows.size(); ++r) {
        // Only the grid's own lines can be refused; a row from another source may name the same
        // ingredient and must not take the mark. The search ends at the first match.
        if (m_rows[r].source != LineSource::Own || m_rows[r].ingredientId != ingredientId)
            continue;
        if (kit::DashTextInput *input = cell(r, key)) {
            input->setInvalid(true);
            // A form that focuses the grid for its refusal lands on this cell.
            setFocusProxy(input->lineEdit());
            input->focusEditor(Qt::OtherFocusReason);
        }
        if (QLabel *shown = refusal(r, key)) {
            shown->setText(reason);
            // An empty reason leaves the cell marked but shows no line under it.
            shown->setVisible(!reason.isEmpty());
        }
        return;
    }
}

QLabel *LabelGridEditor::refusal(int row, const QString &key) const
{
    return m_refusals.value(QString::number(row) + QLatin1Char('|') + key);
}

// Runs on each edit of the cell, so a reason given for the old text does not stay under the new
// one.
void LabelGridEditor::clearRefusal(int row, const QString &key)
{
    if (QLabel *shown = refusal(row, key); shown && shown->isVisible()) {
        shown->clear();
        shown->setVisible(false);
    }
}

// Returns true when a quantity was refused and the user has been told, so the caller can give up
// the save; false means no line was refused. One refusal is handled at a time: its cell gets the
// mark, the focus and the reason, and the toast repeats that reason.
bool refuseUnreadQuantities(QWidget *host, platform::ProviderContainer &container,
                            LabelGridEditor *grid)
{
    const std::optional<GridCellRefusal> refused = gridLineRefusal(grid->blocks());
    if (!refused)
        return false;
    const state::Translator t = container.read(state::tProvider);
    const QString reason = t(QString::fromLatin1(
        state::numberRefusalKey(state::NumberKind::Quantity, refused->refusal)));
    grid->markRefused(refused->ingredientId, refused->key, reason);
    kit::DashToast::error(host, reason);
    return true;
}

} // namespace velto::menu
