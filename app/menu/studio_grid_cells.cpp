// The cells of the studio's recipe grid, each made once by id and set again from the pass.
#include "menu/studio_grid.h"

#include "state/format/dash_format.h"

#include "menu/data/price_text.h"
#include "menu/menu_controls.h"
#include "menu/studio_column_menu.h"
#include "menu/studio_cost_fix.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/icon.h"
#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"
#include "state/session/org_selection.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::menu {

namespace {

// A one-line label that cuts its text with an ellipsis where it has no room; text() stays whole.
class StudioElidedLabel : public QLabel
{
public:
    StudioElidedLabel() { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred); }
    [[nodiscard]] QSize sizeHint() const override
    {
        // One pixel more than the measured text, so a label given its hinted width has room for
        // the whole string and shows no ellipsis.
        return {fontMetrics().horizontalAdvance(text()) + 1, fontMetrics().height()};
    }
    // A plain one-line QLabel reports its full text width as its minimum. Zero here lets the
    // layout squeeze the tag to the width of its column, and paintEvent then cuts the text.
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    // Replaces QLabel's own painting, so alignment or margins set on this label have no effect.
    // The cut is worked out from the current width at paint time, so text() can still be read in
    // full.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeading,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

// The fully rounded, thinly bordered pill of an inherited row's tag.
class StudioTagPill : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen is centred on its path, so the box is drawn in by half a pixel to keep
        // the border crisp and inside the widget. A pill 20 pixels high gets a box of 19 and a
        // radius of 9.5, which makes both ends half circles.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
};

} // namespace

namespace {

// Minimum width shared by the header, the quantity field and the read-only quantity, so a size
// column keeps its width whichever kind of cell it holds.
constexpr int kStudioColumnWidth = 168;
constexpr int kStudioNameWidth = 176;

void studioSetText(kit::DashTextInput *input, const QString &text)
{
    // Writes the field only when its text differs, so a pass over text the field already holds
    // does not set it again while someone is typing.
    if (input->text() != text)
        input->setValue(text);
}

// The tint of a changed header or price.
void studioTintable(QWidget *widget)
{
    // Sets only the colour. It shows while autoFillBackground is on, which headerCell and
    // priceCell switch on each pass according to what has changed.
    QPalette palette = widget->palette();
    QColor tint = design::VeltoTheme::of(widget).colors().accent;
    tint.setAlphaF(0.08);
    palette.setColor(QPalette::Window, tint);
    widget->setPalette(palette);
}

} // namespace

// Paints the backgrounds that run across whole rows, behind the cells. The layout rows are the
// header at 0, the prices at 1, recipe row r at r + 2 and the costs after the last shown row. With
// three rows shown, the recipe rows are 2 to 4 and the costs are row 5. Any change to the order in
// which rows are placed must be matched here.
void StudioRecipeGrid::paintRows(QPainter &painter, const QWidget *table) const
{
    if (!m_grid || m_grid->rowCount() == 0)
        return;
    const design::VeltoColors &colors = design::VeltoTheme::of(table).colors();
    // From the first column's cell of the row to the next row's (the layout's own cell
    // rectangles lag behind its builds).
    const auto topOf = [&](int row) -> std::optional<int> {
        const QLayoutItem *item = m_grid->itemAtPosition(row, 0);
        // isHidden() tells of an explicit hide, unlike isVisible(), which is also false while the
        // window itself is not on screen.
        if (!item || !item->widget() || item->widget()->isHidden())
            return std::nullopt;
        return item->geometry().top();
    };
    const auto band = [&](int row) {
        // A row without a visible first cell gives an empty rectangle, and the callers below skip
        // the painting for it.
        const std::optional<int> top = topOf(row);
        if (!top)
            return QRect();
        const std::optional<int> next = topOf(row + 1);
        // QRect::bottom() is the last pixel inside the rectangle, hence the + 1. A last cell with
        // top 100 and height 40 has bottom 139, so the band ends at 140 and is 40 high. Where a
        // next row exists, its top is used instead, so the spacing between the two belongs to the
        // upper band.
        const int bottom = next ? *next : m_grid->itemAtPosition(row, 0)->geometry().bottom() + 1;
        return QRect(0, *top, table->width(), bottom - *top);
    };
    const auto ruleBelow = [&](const QRect &line) {
        // The rule takes the last pixel line inside the band, not the first one below it, so the
        // next row's fill does not cover it.
        painter.fillRect(QRect(line.left(), line.bottom(), line.width(), 1), colors.divider);
    };
    QColor shade = colors.border;
    shade.setAlphaF(0.25);
    if (const QRect head = band(0); !head.isEmpty()) {
        painter.fillRect(head, colors.surfaceMuted);
        ruleBelow(head);
    }
    if (const QRect price = band(1); !price.isEmpty())
        ruleBelow(price);
    // Both limits are needed: m_rowsShown counts rows in the layout and m_rows holds the data, and
    // the index must stay inside the data if the two differ.
    for (int r = 0; r < m_rowsShown && r < m_rows.size(); ++r) {
        // The recipe's own lines keep the plain background; lines from a base, a rule or a
        // followed recipe are shaded.
        if (m_rows[r].source == LineSource::Own)
            continue;
        if (const QRect row = band(r + 2); !row.isEmpty())
            painter.fillRect(row, shade);
    }
    if (const QRect cost = band(m_rowsShown + 2); !cost.isEmpty())
        painter.fillRect(cost, colors.surfaceMuted);
}

// Gives the header for one size, found again by the size's key. The lambda holds what is built
// once; everything after it runs on each pass and brings the label, the edit right, the menu and
// the tint up to date.
QWidget *StudioRecipeGrid::headerCell(int column, const Pass &pass, bool full)
{
    const SizeBlock &block = sizeOf(pass.shown[column]);
    const QString key = block.key;
    const state::Translator &t = pass.t;
    // The size's name (a fixed text for the single unnamed size) and, for editors, its menu.
    QWidget *header = cell(QStringLiteral("header|") + key, [&] {
        auto *box = new QWidget;
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        auto *fixed = gridText(t(QStringLiteral("menu.priceSection")),
                               design::DashType::smallStrong(), false, this);
        // The object names are how later passes find these children again with findChild, so a
        // name changed here must be changed there too.
        fixed->setObjectName(QStringLiteral("fixed"));
        fixed->setMinimumHeight(44);
        line->addWidget(fixed, 1);
        auto *input = new kit::DashTextInput;
        input->setObjectName(QStringLiteral("label"));
        input->setPlaceholder(t(QStringLiteral("menu.studio.sizes.labelPh")));
        input->setLabel(t(QStringLiteral("menu.sizeLabel")));
        // The key is captured by value because the callback outlives this pass, while block and
        // pass are references that do not.
        input->setOnChanged([this, key](const QString &text) {
            GridBlocks next;
            // Builds a new list in which the matching size is replaced by a relabelled copy and
            // the other pointers are passed on as they are. The blocks already held are not edited
            // in place.
            for (const GridBlockPtr &b : visible())
                next << (b->key == key ? sizeOf(b).withLabel(text) : b);
            set(next);
        });
        line->addWidget(input, 1);
        auto *menu = new StudioColumnMenu(m_container,
                                          [rules = pass.rules](double quantity, double factor) {
                                              return rules->scaleQty(quantity, factor);
                                          });
        line->addWidget(menu, 0, Qt::AlignVCenter);
        box->setMinimumWidth(kStudioColumnWidth);
        return box;
    });
    if (full)
        studioTintable(header);
    // Both the fixed text and the field exist in each header and one of them is shown. For the
    // "one_size" label the field is not filled either, so that internal word does not reach it.
    const bool fixedLabel = block.label == QLatin1String("one_size");
    header->findChild<QLabel *>(QStringLiteral("fixed"))->setVisible(fixedLabel);
    auto *input = header->findChild<kit::DashTextInput *>(QStringLiteral("label"));
    input->setVisible(!fixedLabel);
    if (!fixedLabel)
        studioSetText(input, block.label);
    input->setInputEnabled(m_canEdit);
    menuInputs(header, column, pass);
    // The header is tinted when its column is dirty, when the size has no id yet, or when its
    // label differs from the saved one. A missing saved label counts as empty, so a size labelled
    // "Large" with nothing saved is tinted.
    header->setAutoFillBackground(m_dirtyKeys.contains(key) || !block.id
                                  || block.label != block.savedLabel.value_or(QString()));
    return header;
}

void StudioRecipeGrid::menuInputs(QWidget *header, int column, const Pass &pass)
{
    // The lookup goes by object name and the cast is unchecked, so within a header that name must
    // belong to a StudioColumnMenu.
    auto *menu = static_cast<StudioColumnMenu *>(
        header->findChild<QWidget *>(QStringLiteral("studio-column-menu")));
    // The menu needs the edit right; a followed recipe locks copying and scaling.
    menu->setVisible(m_canEdit);
    // Without the edit right the menu is hidden and its inputs are left as they were. With it they
    // are replaced on each pass, so the menu works on the blocks now shown and on the column's
    // present position.
    if (m_canEdit)
        menu->setInputs(pass.shown[column], column, pass.shown, m_followed.has_value(),
                        [this](GridBlocks blocks) { set(blocks); });
}

QWidget *StudioRecipeGrid::priceCell(int column, const Pass &pass, bool full)
{
    const SizeBlock &block = sizeOf(pass.shown[column]);
    const QString key = block.key;
    // Set by the builder, so that a fresh cell gets its accessible label below even when the pass
    // is not a full one.
    bool made = false;
    QWidget *price = cell(QStringLiteral("price|") + key, [&] {
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto *input = new kit::DashTextInput;
        input->setObjectName(QStringLiteral("price-input"));
        input->setTextDirection(Qt::LeftToRight);
        // Every key stays; a price that does not read is refused under it ("price-refusal").
        input->setOnChanged([this, key](const QString &text) {
            GridBlocks next;
            for (const GridBlockPtr &b : visible())
                next << (b->key == key ? sizeOf(b).withPrice(text) : b);
            set(next);
        });
        // Row -1 stands for the price row, in key handling here and in the navigation key below.
        // Recipe rows count from 0.
        input->setOnKeyEvent([this, key](QKeyEvent *event) { return onKey(-1, key, event); });
        column->addWidget(input);
        QLabel *refusal = gridText(QString(), design::DashType::small(), false, this);
        refusal->setObjectName(QStringLiteral("price-refusal"));
        refusal->hide();
        column->addWidget(refusal);
        made = true;
        return box;
    });
    auto *priceInput = price->findChild<kit::DashTextInput *>(QStringLiteral("price-input"));
    if (full)
        studioTintable(priceInput);
    // The accessible name carries the size's label, so that price fields side by side can be told
    // apart by a screen reader.
    if (full || made) {
        state::TranslateOptions sized;
        sized.args["size"] = block.label.toStdString();
        priceInput->setLabel(pass.t(QStringLiteral("modeling.grid.priceAria"), sized));
    }
    studioSetText(priceInput, block.price);
    priceInput->setInputEnabled(m_canEdit);
    // The reason the save would refuse this price, under its cell, as the item dialog says it.
    const std::optional<QString> refused = priceRefusalKey(block.price);
    // The field is marked invalid but keeps its text, and the reason below it comes and goes with
    // the same optional.
    priceInput->setInvalid(refused.has_value());
    auto *refusal = price->findChild<QLabel *>(QStringLiteral("price-refusal"));
    // Colour and text are set only when there is a reason to show. Otherwise the label is hidden
    // and may keep the last one.
    if (refused) {
        QPalette palette = refusal->palette();
        palette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().errorText());
        refusal->setPalette(palette);
        refusal->setText(pass.t(*refused));
    }
    refusal->setVisible(refused.has_value());
    // The prices are compared as text, not as numbers, so "5" against a saved "5.0" counts as
    // changed. A price with nothing saved is compared with the empty string.
    priceInput->setAutoFillBackground(block.price != block.savedPrice.value_or(QString()));
    // Enters the field under its row and size key. A read-only grid enters no price fields.
    if (m_canEdit)
        m_navigable.insert(navigationKey(-1, key), priceInput);
    return price;
}

QWidget *StudioRecipeGrid::nameCell(int r, const Pass &pass)
{
    const GridRow &row = m_rows[r];
    const state::Translator &t = pass.t;
    // The row may name an ingredient the index does not hold. found may be read only when known is
    // true, and the branches below keep to that.
    const auto found = m_index.constFind(row.ingredientId);
    const bool known = found != m_index.constEnd();
    const bool own = row.source == LineSource::Own;
    // The builder makes empty, hidden places for the tag, the swap badge and the cost button. The
    // rest of the method fills and shows them as the row's state asks, so an ordinary row is just
    // its name.
    QWidget *name = cell(QStringLiteral("name|") + row.rowKey, [&] {
        auto *box = new QWidget;
        auto *lines = new QVBoxLayout(box);
        lines->setContentsMargins(4, 4, 4, 4);
        lines->setSpacing(2);
        auto *label = gridText(QString(), design::DashType::body(), !own, this);
        label->setObjectName(QStringLiteral("name"));
        lines->addWidget(label);
        // An inherited row's tag: a lock and where the line comes from, in a pill.
        auto *pill = new StudioTagPill;
        pill->setObjectName(QStringLiteral("tag-pill"));
        auto *pillLine = new QHBoxLayout(pill);
        pillLine->setContentsMargins(6, 1, 8, 1);
        pillLine->setSpacing(4);
        pillLine->addWidget(new kit::DashIcon(QStringLiteral("lock"), 12));
        auto *tag = new StudioElidedLabel;
        tag->setFont(design::DashType::meta().font());
        tag->setObjectName(QStringLiteral("tag"));
        QPalette muted = tag->palette();
        muted.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
        tag->setPalette(muted);
        pillLine->addWidget(tag, 1);
        pill->hide();
        lines->addWidget(pill, 0, Qt::AlignLeading);
        auto *swap = new QWidget;
        swap->setObjectName(QStringLiteral("swap"));
        auto *swapLine = new QHBoxLayout(swap);
        swapLine->setContentsMargins(0, 0, 0, 0);
        // The stretch comes first so that the badge, inserted later at index 0, sits at the
        // leading edge at its own size.
        swapLine->addStretch(1);
        swap->hide();
        lines->addWidget(swap);
        auto *fix = new QWidget;
        fix->setObjectName(QStringLiteral("fix"));
        auto *fixLine = new QHBoxLayout(fix);
        fixLine->setContentsMargins(0, 0, 0, 0);
        fixLine->addStretch(1);
        fix->hide();
        lines->addWidget(fix);
        box->setMinimumWidth(kStudioNameWidth);
        return box;
    });
    auto *nameLabel = name->findChild<QLabel *>(QStringLiteral("name"));
    nameLabel->setText(known ? found->name : t(QStringLiteral("modeling.grid.unknownIngredient")));
    // The grid may have been built before it joined a right-to-left window.
    alignAtStart(nameLabel, this);
    auto *tag = name->findChild<QLabel *>(QStringLiteral("tag"));
    QString tagText;
    if (row.source == LineSource::Base) {
        // The base of the first column that holds the line.
        std::optional<QString> baseId;
        for (const GridBlockPtr &b : pass.shown) {
            if (!row.sizeKeys.isEmpty() && b->key == row.sizeKeys.first()) {
                baseId = b->baseId;
                break;
            }
        }
        // A dash stands in at either step: when the column has no base id, and when the id has no
        // name in m_baseNames.
        state::TranslateOptions named;
        named.args["name"]
            = (baseId ? m_baseNames.value(*baseId, QStringLiteral("—")) : QStringLiteral("—"))
                  .toStdString();
        tagText = t(QStringLiteral("modeling.grid.tagBase"), named);
    } else if (row.source == LineSource::Rule) {
        tagText = t(QStringLiteral("modeling.grid.tagRule"));
    } else if (row.source == LineSource::Linked) {
        state::TranslateOptions named;
        named.args["name"] = m_followed.value_or(QStringLiteral("—")).toStdString();
        tagText = t(QStringLiteral("modeling.grid.tagLinked"), named);
    }
    // One of the recipe's own lines matches none of the cases above, so tagText is empty and both
    // the tag and the pill around it are hidden.
    tag->setText(tagText);
    tag->setVisible(!tagText.isEmpty());
    if (QWidget *pill = name->findChild<QWidget *>(QStringLiteral("tag-pill")))
        pill->setVisible(!tagText.isEmpty());
    {
        // An ingredient an attached group swaps (milk, coffee beans) says which group.
        std::optional<QString> group;
        // Lines that come from a rule get no swap badge, nor do ingredients missing from the
        // index.
        if (known && row.source != LineSource::Rule) {
            const auto slugOf = [this](const QString &id) -> std::optional<QString> {
                const auto ingredient = m_index.constFind(id);
                // An ingredient without a category answers the same as an unknown one, so an empty
                // slug is not passed on as if it were a category.
                if (ingredient == m_index.constEnd() || ingredient->categorySlug.isEmpty())
                    return std::nullopt;
                return ingredient->categorySlug;
            };
            group = swapGroupFor(slugOf(row.ingredientId), m_swapGroups, slugOf);
        }
        QString swapText;
        if (group) {
            state::TranslateOptions named;
            named.args["group"] = group->toStdString();
            swapText = t(QStringLiteral("modeling.grid.swappable"), named);
        }
        auto *swap = name->findChild<QWidget *>(QStringLiteral("swap"));
        // The accessible name doubles as the record of which badge is in place. The badge is
        // rebuilt only when the text differs, for instance after a change of group or language.
        // Deleting a null pointer does nothing, which covers the first badge, and a deleted widget
        // leaves its layout by itself.
        if (swap->accessibleName() != swapText) {
            swap->setAccessibleName(swapText);
            delete swap->findChild<kit::DashBadge *>();
            if (!swapText.isEmpty())
                static_cast<QHBoxLayout *>(swap->layout())
                    ->insertWidget(0, new kit::DashBadge(swapText, design::DashTone::Neutral));
        }
        swap->setVisible(!swapText.isEmpty());
    }
    {
        auto *fix = name->findChild<QWidget *>(QStringLiteral("fix"));
        auto *button = static_cast<StudioFixCostButton *>(
            fix->findChild<QWidget *>(QStringLiteral("studio-fix-cost")));
        // The button is offered for a known ingredient that has no unit cost, as long as the grid
        // is not locked.
        const bool wanted = known && !found->costPerUnit && !pass.locked;
        // Three cases keep the button in step: wanted and missing, it is made; wanted and present,
        // it gets the current ingredient and organisation; no longer wanted, it is deleted.
        // Keeping the same button across passes lets an open popover survive them.
        if (wanted && !button) {
            button = new StudioFixCostButton(m_container, *found,
                                             m_container.read(state::orgIdProvider));
            static_cast<QHBoxLayout *>(fix->layout())->insertWidget(0, button);
        } else if (wanted) {
            button->setIngredient(*found, m_container.read(state::orgIdProvider));
        } else if (button) {
            // Its popover and state go with it.
            delete button;
        }
        fix->setVisible(wanted);
    }
    return name;
}

// Gives a field for the recipe's own line in an unlocked grid and a plain label otherwise. The two
// kinds use different id prefixes, "qty|" and "qtext|", so a row that changes between them gets
// the other widget, and the casts below match what was built.
QWidget *StudioRecipeGrid::quantityCell(int r, int column, const Pass &pass)
{
    const GridRow &row = m_rows[r];
    const state::Translator &t = pass.t;
    const SizeBlock &block = sizeOf(pass.shown[column]);
    const QString key = block.key;
    const auto value = row.cells.constFind(key);
    QWidget *widget;
    if (row.source == LineSource::Own && !pass.locked) {
        widget = cell(QStringLiteral("qty|") + row.rowKey + QLatin1Char('|') + key, [&] {
            auto *input = new kit::DashTextInput;
            // A row keeps its unit: the cell is keyed by the row.
            input->setTrailing(
                gridText(state::unitLabel(t, row.unit), design::DashType::small(), true, this));
            input->setPlaceholder(QStringLiteral("—"));
            input->setTextDirection(Qt::LeftToRight);
            input->setSelectAllOnFocus(true);
            // Copies for the callbacks, which outlive the row reference: m_rows may be rebuilt
            // between this pass and the next keystroke.
            const QString ingredientId = row.ingredientId;
            const QString unit = row.unit;
            const QString rowKey = row.rowKey;
            input->setOnChanged([this, key, ingredientId, unit](const QString &text) {
                // Every key stays; a quantity that does not read is refused at the save.
                set(setCell(visible(), key, ingredientId, text, unit));
            });
            input->setOnKeyEvent([this, rowKey, key](QKeyEvent *event) {
                // The row's position is looked up when the key is pressed, because rows added or
                // removed since the build may have moved it. A row that is gone leaves the event
                // unhandled.
                const auto at = m_rowIndex.constFind(rowKey);
                return at != m_rowIndex.constEnd() && onKey(*at, key, event);
            });
            input->setMinimumWidth(kStudioColumnWidth);
            return input;
        });
        auto *input = static_cast<kit::DashTextInput *>(widget);
        studioSetText(input, value == row.cells.constEnd() ? QString() : *value);
        // Named anew only when the ingredient or the size label changed.
        const auto found = m_index.constFind(row.ingredientId);
        const QString name = found != m_index.constEnd() ? found->name : QString();
        // The entry starts empty, while ariaKey holds at least the separator, so a new field is
        // labelled on its first pass. The separator also keeps "ab" with "c" apart from "a" with
        // "bc".
        QString &aria = m_aria[input];
        const QString ariaKey = name + QChar(0x1f) + block.label;
        if (aria != ariaKey) {
            aria = ariaKey;
            state::TranslateOptions named;
            named.args["ingredient"] = name.toStdString();
            named.args["size"] = block.label.toStdString();
            input->setLabel(t(QStringLiteral("modeling.grid.cellAria"), named));
        }
        m_navigable.insert(navigationKey(r, key), input);
        return widget;
    }
    widget = cell(QStringLiteral("qtext|") + row.rowKey + QLatin1Char('|') + key, [&] {
        auto *label = gridText(QString(), design::DashType::mono(), true, this);
        label->setMargin(4);
        label->setMinimumWidth(kStudioColumnWidth);
        return label;
    });
    // A dash and a figure stand at the same edge whatever their script.
    alignAtEnd(static_cast<QLabel *>(widget), this);
    // A missing entry shows a dash and no unit. A present one is wrapped by ltr() before the unit
    // is added, so the figure keeps its order in right-to-left text.
    static_cast<QLabel *>(widget)->setText(value != row.cells.constEnd()
                                               ? state::ltr(*value) + QLatin1Char(' ')
                                                     + state::unitLabel(t, row.unit)
                                               : QStringLiteral("—"));
    return widget;
}

QWidget *StudioRecipeGrid::removeCell(int r, const Pass &pass)
{
    const GridRow &row = m_rows[r];
    return cell(QStringLiteral("remove|") + row.rowKey, [&] {
        auto *button = new kit::DashIconButton(
            QStringLiteral("trash-2"), pass.t(QStringLiteral("recipes.builder.removeIngredient")));
        button->setVariant(kit::DashButtonVariant::Ghost);
        button->setShowTooltip(true);
        const QString ingredientId = row.ingredientId;
        // visible() is read at the click, so the removal applies to the blocks as they stand then
        // and not as they stood when the button was built. The row is named by its ingredient id,
        // which does not depend on its position.
        button->setAction([this, ingredientId] { set(removeRow(visible(), ingredientId)); });
        return button;
    });
}

QWidget *StudioRecipeGrid::costCell(int column, const Pass &pass)
{
    const SizeBlock &block = sizeOf(pass.shown[column]);
    QWidget *cost = cell(QStringLiteral("cost|") + block.key, [&] {
        auto *label = gridText(QString(), design::DashType::small(), true, this);
        label->setMargin(4);
        return label;
    });
    auto *label = static_cast<QLabel *>(cost);
    alignAtEnd(label, this);
    const ColumnCost figure = m_costs.of(*pass.rules, block, m_dirtyKeys.contains(block.key));
    label->setText(costLine(pass, figure));
    // A known figure is set in the mono face. The other kinds take the small text style.
    const QFont font = figure.kind == ColumnCost::Kind::Known ? design::DashType::mono().font()
                                                              : design::DashType::small().font();
    if (label->font() != font)
        label->setFont(font);
    // Must come after the text and the font are set, since the wrapped height depends on both.
    keepCostSize(label);
    return cost;
}

// Corrects the height of a cost label whose size the table has already fixed, when new text wraps
// onto more or fewer lines at the same width. Equal minimum and maximum sizes are the sign that
// the size was fixed.
void StudioRecipeGrid::keepCostSize(QLabel *label)
{
    // Not fixed yet: the table's next fit places and fixes it.
    if (label->minimumSize() != label->maximumSize())
        return;
    const int height = label->heightForWidth(label->width());
    if (height != label->height())
        label->setFixedHeight(height);
}

} // namespace velto::menu
