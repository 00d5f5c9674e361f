/*
 * Builds one option's controls once, then keeps them in step with the draft in both directions. A
 * user's change goes through the dialog's edit(), mostly by way of editOption(), which finds the
 * option by its key; the default switch and the option's removal go by its position instead.
 * update() brings the draft's values and errors back into the controls and shows the swap select,
 * the flat lines or the per-size grid as the group's effect asks. syncLines() keeps one row per
 * flat line, while placeHead() rearranges the first line on resize.
 */
#include "menu/data/price_text.h"
#include "menu/group_editor.h"
#include "menu/group_editor_form.h"

#include "menu/data/group_queries.h"
#include "menu/data/menu_queries.h"
#include "menu/label_grid.h"
#include "menu/menu_controls.h"

#include "platform/widgets/providers.h"
#include "state/errors/request_error.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/lines_by_width.h"
#include "kit/foundation/press.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <cmath>

namespace velto::menu {

namespace {

using group_form::errorOf;
using group_form::showError;
using group_form::smallText;
using group_form::syncInput;
using group_form::syncText;

// A line row stands on one line from this width.
constexpr int kLineOneLine = 384;

} // namespace

// The option card.

OptionCard::OptionCard(GroupEditorDialog *dialog, QString key)
    : m_dialog(dialog)
    , m_key(std::move(key))
{
    // The card is named by the option's key, which stays the same when other options are removed,
    // while its fields are named by position in update().
    setObjectName(QStringLiteral("option-card-") + m_key);
    const state::Translator t = dialog->m_container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto *head = new QVBoxLayout;
    head->setSpacing(8);
    m_head = head;
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    m_first = first;
    m_names = new kit::DashBilingualField(t(QStringLiteral("common.name")));
    m_names->english()->setPlaceholder(t(QStringLiteral("menu.groups.editor.optionNamePh")));
    m_names->arabic()->setLabel(t(QStringLiteral("menu.groups.editor.arabicName")));
    // The handlers hold only `this` and look the option up again at each edit, so no reference
    // into the draft's list is kept between edits.
    m_names->english()->setOnChanged([this](const QString &text) {
        editOption([&](OptionDraft &option) { option.name = text; });
    });
    m_names->arabic()->setOnChanged([this](const QString &text) {
        editOption([&](OptionDraft &option) { option.nameAr = text; });
    });
    first->addWidget(m_names, 1);
    m_price = new kit::DashTextField;
    m_price->setLabel(t(QStringLiteral("menu.groups.editor.priceAdds")));
    m_price->input()->setMono(true);
    // The price reads left to right in an Arabic layout too. Its fixed width of 112 also counts in
    // placeHead()'s sum.
    m_price->input()->setTextDirection(Qt::LeftToRight);
    m_price->setFixedWidth(112);
    // Every key stays; a price that does not read is refused under the card.
    m_price->setOnChanged([this](const QString &typed) {
        editOption([&](OptionDraft &option) { option.price = typed; });
    });
    first->addWidget(m_price, 0, Qt::AlignTop);
    m_active = new kit::DashSwitch;
    m_active->setOnChanged(
        [this](bool on) { editOption([&](OptionDraft &option) { option.isActive = on; }); });
    m_activeBox = labelledSwitch(m_active, t(QStringLiteral("common.active")));
    first->addWidget(m_activeBox, 0, Qt::AlignVCenter);
    m_default = new kit::DashSwitch;
    m_default->setOnChanged([this](bool on) {
        // setDefault() takes a position, not a key, so this relies on the index that the last
        // update() stored. The local copy keeps the position steady even if the card is updated
        // while the edit runs.
        const int index = m_index;
        m_dialog->edit([&](GroupDraft &draft) { draft.setDefault(index, on); });
    });
    m_defaultBox = labelledSwitch(m_default, t(QStringLiteral("menu.groups.editor.isDefault")));
    first->addWidget(m_defaultBox, 0, Qt::AlignVCenter);
    // The spacer stands between the switches and the remove button. placeHead() later decides
    // whether it may grow.
    m_headGap = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    first->addSpacerItem(m_headGap);
    m_remove = new kit::DashIconButton(QStringLiteral("trash-2"),
                                       t(QStringLiteral("menu.groups.editor.removeOption")));
    m_remove->setVariant(kit::DashButtonVariant::Ghost);
    m_remove->setShowTooltip(true);
    m_remove->setIconColor(design::VeltoTheme::of(this).colors().danger);
    m_remove->setAction([this] {
        // Removal goes by position as well; the options after this one move down by one, and their
        // cards need an update() with the new index before they are used again.
        const int index = m_index;
        m_dialog->edit([&](GroupDraft &draft) { draft.options.removeAt(index); });
    });
    first->addWidget(m_remove, 0, Qt::AlignVCenter);
    head->addLayout(first);
    column->addLayout(head);

    m_swapBox = new QWidget;
    auto *swap = new QVBoxLayout(m_swapBox);
    swap->setContentsMargins(0, 0, 0, 0);
    swap->setSpacing(4);
    swap->addWidget(smallText(t(QStringLiteral("menu.groups.editor.usesIngredient"))));
    m_swap = new kit::DashSelect({}, t(QStringLiteral("menu.groups.editor.usesIngredient")));
    m_swap->setSearchable(true, t(QStringLiteral("common.search")));
    m_swap->setEmptyText(t(QStringLiteral("common.noResults")));
    // A cleared choice arrives as a null variant and is stored as an empty id; update() turns an
    // empty id back into a null variant.
    m_swap->setOnChanged([this](const QVariant &value) {
        editOption([&](OptionDraft &option) { option.swapIngredientId = value.toString(); });
    });
    swap->addWidget(m_swap, 0, Qt::AlignLeading);
    m_swapError = smallText(QString(), design::VeltoTheme::of(this).colors().danger);
    swap->addWidget(m_swapError);
    column->addWidget(m_swapBox);

    m_addsBox = new QWidget;
    auto *adds = new QVBoxLayout(m_addsBox);
    adds->setContentsMargins(0, 0, 0, 0);
    adds->setSpacing(6);
    auto *deducts = smallText(t(QStringLiteral("menu.groups.editor.deducts")));
    deducts->setFont(design::DashType::smallMedium().font());
    adds->addWidget(deducts);
    m_perSize = new kit::DashSwitch;
    // The size labels, the translated "all sizes" text and the rounding rule are read at the time
    // of the switch, so the change between flat lines and grid uses what the dialog holds then,
    // not what it held when the card was made.
    m_perSize->setOnChanged([this](bool on) {
        const state::Translator tr = m_dialog->m_container.read(state::tProvider);
        const QStringList labels = m_dialog->sizeLabels();
        const state::ScaleQty scale = m_dialog->scaleQty();
        editOption([&](OptionDraft &option) {
            option.togglePerSize(on, labels, tr(QStringLiteral("modeling.grid.allSizes")), scale);
        });
    });
    adds->addWidget(labelledSwitch(m_perSize, t(QStringLiteral("modeling.options.perSize"))), 0,
                    Qt::AlignLeading);
    m_flat = new QWidget;
    auto *flat = new QVBoxLayout(m_flat);
    flat->setContentsMargins(0, 0, 0, 0);
    flat->setSpacing(6);
    auto *linesBox = new QWidget;
    m_lines = new QVBoxLayout(linesBox);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(6);
    flat->addWidget(linesBox);
    auto *flatFoot = new QHBoxLayout;
    m_addLine = new kit::DashButton(t(QStringLiteral("menu.groups.editor.addLine")));
    m_addLine->setVariant(kit::DashButtonVariant::Ghost);
    m_addLine->setButtonSize(kit::DashButtonSize::Compact);
    m_addLine->setIcon(QStringLiteral("plus"));
    // The new line has no ingredient and no quantity, and its unit is "g" until an ingredient from
    // the catalogue is picked, which brings its own unit. The row itself is not made here:
    // syncLines() adds it when the card is next updated.
    m_addLine->setAction([this] {
        editOption([](OptionDraft &option) {
            option.lines << OptionLineDraft{QString(), QString(), QStringLiteral("g"),
                                            std::nullopt};
        });
    });
    flatFoot->addWidget(m_addLine);
    flatFoot->addStretch(1);
    m_cost = smallText(QString(), design::VeltoTheme::of(this).colors().textMuted);
    flatFoot->addWidget(m_cost);
    flat->addLayout(flatFoot);
    adds->addWidget(m_flat);
    m_gridBox = new QWidget;
    auto *gridBox = new QVBoxLayout(m_gridBox);
    gridBox->setContentsMargins(0, 0, 0, 0);
    gridBox->setSpacing(4);
    m_grid = new LabelGridEditor;
    // The card is filled before it is placed under the window, and its grid reads the container.
    platform::widgets::setProviderContainer(m_grid, &m_dialog->m_container);
    gridBox->addWidget(m_grid);
    m_gridError = smallText(QString(), design::VeltoTheme::of(this).colors().danger);
    gridBox->addWidget(m_gridError);
    gridBox->addWidget(smallText(t(QStringLiteral("modeling.options.perSizeHint")),
                                 design::VeltoTheme::of(this).colors().textMuted));
    adds->addWidget(m_gridBox);
    column->addWidget(m_addsBox);
}

// Applies a change to this card's option in the draft. The option is searched by key because
// positions shift: after option 0 is removed, the card that showed option 1 still edits the right
// one, even before its index is updated. When no option has the key, nothing is changed.
void OptionCard::editOption(const std::function<void(OptionDraft &)> &change)
{
    const QString key = m_key;
    m_dialog->edit([&](GroupDraft &draft) {
        for (OptionDraft &option : draft.options) {
            if (option.key == key)
                change(option);
        }
    });
}

// Returns null for an index outside the rows, and the two lookups below pass that null on, so a
// caller has to check it unless it knows the row exists.
QWidget *OptionCard::lineRow(int index) const
{
    return index >= 0 && index < m_lineRows.size() ? m_lineRows[index] : nullptr;
}

kit::DashSelect *OptionCard::lineIngredient(int index) const
{
    QWidget *row = lineRow(index);
    // The search goes by type alone, which works as long as a row holds a single select of its
    // own. The amount below is found by its object name.
    return row ? row->findChild<kit::DashSelect *>() : nullptr;
}

kit::DashTextInput *OptionCard::lineAmount(int index) const
{
    QWidget *row = lineRow(index);
    return row ? row->findChild<kit::DashTextInput *>(QStringLiteral("line-amount")) : nullptr;
}

// Brings the card in line with the draft. It may run after each keystroke, so texts are written
// only when they differ, and the parts for other effects are hidden rather than deleted.
void OptionCard::update(const OptionDraft &option, int index, const GroupDraft &draft,
                        const GroupErrors &errors)
{
    // This has to come before syncLines(), which builds its error keys from the stored index; the
    // default and remove handlers read it too.
    m_index = index;
    const bool enabled = !m_dialog->m_args.readOnly;
    // Error keys follow the option's position: for index 2 the prefix is "options.2." and the
    // name's error is looked up as "options.2.name". The errors must therefore come from the same
    // state of the draft as the index.
    const QString prefix = QStringLiteral("options.%1.").arg(index);
    // The fields are named by the option's place, which a removal before it moves.
    const QString place = QString::number(index);
    m_names->english()->setObjectName(QStringLiteral("grp-option-name-") + place);
    m_names->arabic()->setObjectName(QStringLiteral("grp-option-ar-") + place);
    m_price->setObjectName(QStringLiteral("grp-option-price-") + place);
    m_swap->setObjectName(QStringLiteral("grp-option-swap-") + place);
    syncText(m_names->english(), option.name);
    syncText(m_names->arabic(), option.nameAr);
    m_names->english()->setErrorText(errorOf(errors, prefix + QStringLiteral("name")));
    syncText(m_price, option.price);
    m_price->setErrorText(errorOf(errors, prefix + QStringLiteral("price")));
    m_active->setValue(option.isActive);
    m_default->setValue(option.isDefault);
    for (kit::DashTextField *field : {m_names->english(), m_names->arabic(), m_price})
        field->input()->setInputEnabled(enabled);
    m_active->setControlEnabled(enabled);
    m_default->setControlEnabled(enabled);
    m_remove->setEnabled(enabled);

    // At most one of the two boxes is visible; under an effect that is neither Swaps nor Adds both
    // are hidden.
    m_swapBox->setVisible(draft.effect == GroupEffect::Swaps);
    m_addsBox->setVisible(draft.effect == GroupEffect::Adds);
    if (draft.effect == GroupEffect::Swaps) {
        const state::Translator t = m_dialog->m_container.read(state::tProvider);
        std::vector<kit::DashOption> choices;
        for (const api::OrgIngredient &ingredient : m_dialog->m_ingredients) {
            // Only active ingredients of the group's chosen swap category are offered, so the list
            // is built again at each update, as the category or the catalogue may have changed.
            if (!ingredient.isActive || ingredient.categoryId != draft.swapCategoryId)
                continue;
            kit::DashOption choice = kit::dashOption(ingredient.id, ingredient.name);
            choice.detail = state::unitLabel(t, ingredient.unit);
            choices.push_back(std::move(choice));
        }
        m_swap->setOptions(std::move(choices));
        // The value is set after the options, so it is matched against the new list. An empty id
        // becomes a null variant, meaning no choice, and not an empty string to look for.
        m_swap->setValue(option.swapIngredientId.isEmpty() ? QVariant()
                                                           : QVariant(option.swapIngredientId));
        m_swap->setSelectEnabled(enabled);
        const std::optional<QString> swapError
            = errorOf(errors, prefix + QStringLiteral("swap_ingredient_id"));
        m_swap->setInvalid(swapError.has_value());
        showError(m_swapError, errors, prefix + QStringLiteral("swap_ingredient_id"));
    }
    // The line rows are left as they are while the effect is another one; they are brought up to
    // date at the next update with Adds.
    if (draft.effect != GroupEffect::Adds)
        return;
    m_perSize->setValue(option.perSize);
    m_perSize->setControlEnabled(enabled);
    m_flat->setVisible(!option.perSize);
    m_gridBox->setVisible(option.perSize);
    m_addLine->setEnabled(enabled);
    if (option.perSize) {
        const state::Translator t = m_dialog->m_container.read(state::tProvider);
        const QStringList labels = m_dialog->sizeLabels();
        const QString all = t(QStringLiteral("modeling.grid.allSizes"));
        const state::ScaleQty scale = m_dialog->scaleQty();
        // The grid shows blocks worked out from the option with the current size labels. These
        // same three inputs are captured by value in the add and remove callbacks below, since
        // those run long after this call has returned.
        const GridBlocks blocks = option.currentBlocks(labels, all, scale);
        LabelGridSpec spec;
        spec.blocks = blocks;
        for (const auto &[id, ingredient] : ingredientsById(m_dialog->m_ingredients))
            spec.ingredientsById.insert(id, ingredient);
        spec.options = ingredientOptions(m_dialog->m_ingredients, t);
        // The block keyed "*" cannot be removed, the others can: with blocks "*", "M" and "L", the
        // removable keys are "M" and "L".
        for (const GridBlockPtr &block : blocks) {
            if (block->key != QStringLiteral("*"))
                spec.removableKeys.insert(block->key);
        }
        spec.editable = enabled;
        spec.onChanged = [this](GridBlocks edited) {
            editOption([&](OptionDraft &o) { o.setBlocks(std::move(edited)); });
        };
        // Adding and removing a label start from the blocks of the option as it is in the draft at
        // that moment, not from the `blocks` shown here, so edits made in the grid since this
        // update are kept.
        spec.onAddLabel = [this, labels, all, scale](const QString &label) {
            editOption([&](OptionDraft &o) {
                o.setBlocks(addLabelColumn(o.currentBlocks(labels, all, scale), label));
            });
        };
        spec.onRemoveLabel = [this, labels, all, scale](const QString &key) {
            editOption([&](OptionDraft &o) {
                o.setBlocks(removeLabelColumn(o.currentBlocks(labels, all, scale), key));
            });
        };
        spec.onSubmit = [this] { m_dialog->save(); };
        m_grid->setSpec(std::move(spec));
        showError(m_gridError, errors, prefix + QStringLiteral("grid"));
        // The flat rows are hidden in this mode, so they are not synced; switching back leads to
        // syncLines() again.
        return;
    }
    syncLines(option, errors);
}

void OptionCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeHead();
}

// Runs at each resize but changes something only when one of its two states flips. Both states
// start unset, so the first call always applies them.
void OptionCard::placeHead()
{
    // The swap ingredient's select: 288 wide, the card's whole width on a phone.
    const bool phone = kit::DashBreakpoints::isPhone(this);
    if (!m_swapPhone || *m_swapPhone != phone) {
        m_swapPhone = phone;
        m_swap->setExpand(phone);
        m_swap->setTriggerWidth(phone ? std::nullopt : std::optional<double>(288));
        if (auto *column = qobject_cast<QBoxLayout *>(m_swapBox->layout()))
            column->setAlignment(m_swap, phone ? Qt::Alignment() : Qt::AlignLeading);
    }
    // The names share the first line while they fit beside the price and switches; in a narrow
    // dialog they take a line of their own above them, so the card never outgrows the dialog.
    // The turn is where they stop fitting, not a fixed 544: the Arabic names' room varies.
    const int spacing = m_first->spacing();
    // What the other items take up: five items on the line leave four gaps. With switches of 90
    // and 100, a remove button of 36 and a spacing of 8, that is 112 + 90 + 100 + 36 + 32 = 370.
    const int rest = m_price->width() + m_activeBox->sizeHint().width()
                     + m_defaultBox->sizeHint().width() + m_remove->sizeHint().width()
                     + 4 * spacing;
    const QMargins margins = contentsMargins() + layout()->contentsMargins();
    const int inner = width() - margins.left() - margins.right();
    // Continuing those numbers, a card 600 wide with margins of 12 has 576 inside and 206 left for
    // the names. If they need at least 240 they are stacked; at 700 wide 306 are left and they
    // share the line.
    const bool stacked = inner - rest < m_names->minimumSizeHint().width();
    if (m_stacked && *m_stacked == stacked)
        return;
    m_stacked = stacked;
    // The names are in one of the two layouts, and removing a widget from a layout that lacks it
    // does nothing, so both are asked instead of tracking which one holds them.
    m_first->removeWidget(m_names);
    m_head->removeWidget(m_names);
    if (stacked)
        m_head->insertWidget(0, m_names);
    else
        m_first->insertWidget(0, m_names, 1);
    // The gap pushes remove to the end only when the names no longer fill the line.
    m_headGap->changeSize(0, 0, stacked ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                          QSizePolicy::Minimum);
    // A spacer's new size is not noticed by its layout by itself; without this call the line could
    // keep its old arrangement.
    m_first->invalidate();
}

void OptionCard::syncLines(const OptionDraft &option, const GroupErrors &errors)
{
    const state::Translator t = m_dialog->m_container.read(state::tProvider);
    const bool enabled = !m_dialog->m_args.readOnly;
    // The row leaves the list at once but is deleted later, because this can run from a click on a
    // button or an edit inside that same row.
    while (m_lineRows.size() > option.lines.size())
        m_lineRows.takeLast()->deleteLater();
    const std::vector<kit::DashOption> choices = ingredientOptions(m_dialog->m_ingredients, t);
    while (m_lineRows.size() < option.lines.size()) {
        // The row's position is fixed for its lifetime and captured by its handlers. They check it
        // against the option's lines before use, as the draft may have fewer lines by then.
        const int j = int(m_lineRows.size());
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("line-row-%1").arg(j));
        // From 384 one line; narrower, the select above a row of the amount, unit and remove.
        auto *stack = new QBoxLayout(QBoxLayout::LeftToRight, row);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(6);
        auto *layout = new QHBoxLayout;
        layout->setSpacing(6);
        kit::dashLinesByWidth(row, stack, kLineOneLine);
        auto *select = new kit::DashSelect({}, t(QStringLiteral("recipes.ingredient")));
        select->setSearchable(true, t(QStringLiteral("common.search")));
        select->setEmptyText(t(QStringLiteral("common.noResults")));
        select->setExpand(true);
        select->setOnChanged([this, j](const QVariant &value) {
            const QString id = value.toString();
            // The picked ingredient's unit replaces the line's. If the id is not in the catalogue,
            // for instance after clearing the choice, the line keeps the unit it had.
            std::optional<QString> unit;
            for (const api::OrgIngredient &ingredient : m_dialog->m_ingredients) {
                if (ingredient.id == id)
                    unit = ingredient.unit;
            }
            editOption([&](OptionDraft &o) {
                if (j >= o.lines.size())
                    return;
                o.lines[j].ingredientId = id;
                if (unit)
                    o.lines[j].unit = *unit;
            });
        });
        stack->addWidget(select, 1);
        stack->addLayout(layout);
        auto *amount = new kit::DashTextInput;
        amount->setObjectName(QStringLiteral("line-amount"));
        amount->setLabel(t(QStringLiteral("menu.groups.editor.amount")));
        amount->setPlaceholder(t(QStringLiteral("menu.groups.editor.amount")));
        amount->setFixedWidth(96);
        amount->setMono(true);
        amount->setTextDirection(Qt::LeftToRight);
        amount->setOnChanged([this, j, amount](const QString &typed) {
            // Every key stays, Arabic digits shown as the Latin ones; a quantity that does not
            // read is refused under the card (group_form.cpp's line check).
            const QString kept = state::decimal(typed);
            editOption([&](OptionDraft &o) {
                if (j < o.lines.size())
                    o.lines[j].quantity = kept;
            });
            // The field is rewritten only after the draft holds the converted text, and only if
            // the conversion changed something, so ordinary typing does not disturb the caret.
            if (kept != typed)
                amount->setValue(kept);
        });
        amount->setOnSubmitted([this](const QString &) { m_dialog->save(); });
        layout->addWidget(amount);
        auto *unit = new QLabel;
        unit->setObjectName(QStringLiteral("line-unit"));
        unit->setMinimumWidth(32);
        layout->addWidget(unit);
        auto *remove = new kit::DashIconButton(QStringLiteral("trash-2"),
                                               t(QStringLiteral("menu.groups.editor.removeLine")));
        remove->setVariant(kit::DashButtonVariant::Ghost);
        remove->setShowTooltip(true);
        remove->setAction([this, j] {
            editOption([&](OptionDraft &o) {
                if (j < o.lines.size())
                    o.lines.removeAt(j);
            });
        });
        layout->addWidget(remove);
        // The holder keeps the row and its error label together. It is the holder that goes into
        // m_lineRows, so the lookups by child also reach the error, and deleting it removes both.
        auto *holder = new QWidget;
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        holderLayout->setSpacing(2);
        holderLayout->addWidget(row);
        auto *error = smallText(QString(), design::VeltoTheme::of(this).colors().danger);
        error->setObjectName(QStringLiteral("line-error"));
        holderLayout->addWidget(error);
        m_lines->addWidget(holder);
        m_lineRows << holder;
    }
    const QString prefix = QStringLiteral("options.%1.lines.").arg(m_index);
    // The loops above left as many rows as lines, which is why the lookups by position are used
    // here without a null check.
    for (int j = 0; j < option.lines.size(); ++j) {
        const OptionLineDraft &line = option.lines[j];
        auto *select = lineIngredient(j);
        select->setOptions(choices);
        select->setValue(line.ingredientId.isEmpty() ? QVariant() : QVariant(line.ingredientId));
        select->setSelectEnabled(enabled);
        kit::DashTextInput *amount = lineAmount(j);
        syncInput(amount, line.quantity);
        amount->setInputEnabled(enabled);
        m_lineRows[j]
            ->findChild<QLabel *>(QStringLiteral("line-unit"))
            ->setText(state::unitLabel(t, line.unit));
        const auto ingredientError
            = errorOf(errors, prefix + QStringLiteral("%1.ingredient_id").arg(j));
        const auto quantityError = errorOf(errors, prefix + QStringLiteral("%1.quantity").arg(j));
        select->setInvalid(ingredientError.has_value());
        amount->setInvalid(quantityError.has_value());
        auto *error = m_lineRows[j]->findChild<QLabel *>(QStringLiteral("line-error"));
        error->setVisible(ingredientError || quantityError);
        // Both faulty inputs are marked, but there is one label per line: the ingredient's message
        // comes first, and the quantity's shows once the ingredient has no error.
        error->setText(ingredientError.value_or(quantityError.value_or(QString())));
    }

    const QList<api::OrgIngredient> &catalogue = m_dialog->m_ingredients;
    const std::optional<double> cost = optionLinesCost(
        option.lines, [&catalogue](const QString &id) -> std::optional<IngredientCostOf> {
            // An id that is not in the catalogue, including the empty one of a new line, gives no
            // cost entry, and it is left to optionLinesCost() what that means for the total.
            const auto found = std::find_if(
                catalogue.begin(), catalogue.end(),
                [&](const api::OrgIngredient &ingredient) { return ingredient.id == id; });
            if (found == catalogue.end())
                return std::nullopt;
            return IngredientCostOf{found->costPerUnit, found->unit};
        });
    // No total means no text at all, rather than a zero that would read as a real cost. The amount
    // stays a double until here and becomes Piastres only for display.
    m_cost->setVisible(cost.has_value());
    if (cost) {
        const state::DashFormat format = m_dialog->m_container.read(state::formatProvider);
        m_cost->setText(t(QStringLiteral("menu.groups.editor.cost")) + QLatin1Char(' ')
                        + format.fmtMoney(state::Piastres::nearest(*cost)));
    }
}

} // namespace velto::menu
