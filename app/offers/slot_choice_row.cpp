// The choice rows of a slot card (item or category, surcharge, the included size and the extras
// of the others), and what the rows and the default pick read of a choice's sizes.
#include "offers/slots_editor.h"
#include "offers/slots_editor_parts.h"

#include "offers/combo_form.h"
#include "offers/data/offers_format.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/number_text.h"
#include "kit/select.h"
#include "state/format/dash_format.h"
#include "state/format/size_names.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSet>
#include <QTimer>

#include <cmath>
#include <limits>

namespace velto::offers {

// Builds the row of one choice: the switch, the picker and the surcharge on a line that rearranges
// by width, then the sizes below when there are enough to choose from. The parts come from
// choiceTarget, choicePicker and choiceSizesBox, and their handlers all write through the one edit
// function made here. Both indexes must be in range on entry, since the slot and the choice are
// read without a check. The row has no parent when returned, so the caller has to place it.
QWidget *SlotsEditor::choiceRow(int slotIndex, int choiceIndex, const ChoiceErrors &errors)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    // A copy, so the row is built from one state of the choice. The key below refers into it and
    // ends with this call, so handlers must not hold it by reference.
    const ChoiceDraft choice = m_slots[slotIndex].choices[choiceIndex];
    const QString &key = choice.key;
    // Handlers run long after the row is built, so they carry positions and look the choice up
    // again in the slot being edited. An edit whose position is past the end is dropped: with one
    // choice left, an edit from position 1 does nothing.
    const ChoiceEdit edit
        = [this, slotIndex, choiceIndex](std::function<void(ChoiceDraft &)> apply) {
              editSlot(slotIndex, [choiceIndex, apply](SlotDraft &s) {
                  if (choiceIndex < s.choices.size())
                      apply(s.choices[choiceIndex]);
              });
          };

    auto *row = new QFrame;
    row->setObjectName(QStringLiteral("choice-") + key);
    // Picked, but no longer among the options. A choice with nothing picked yet does not count,
    // and a category is not checked here.
    const bool gone = choice.target == ChoiceTarget::Item && !choice.menuItemId.isEmpty()
                      && !m_options.item(choice.menuItemId);
    const design::VeltoColors &colors = design::VeltoTheme::current().colors();
    row->setProperty("gone", gone);
    // The rule is tied to this frame's object name, so the name has to be set first. A plain
    // QFrame rule would also put the border on the labels inside, because QLabel is a QFrame.
    row->setStyleSheet(
        QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 10px; }")
            .arg(row->objectName(), (gone ? colors.warning : colors.border).name(QColor::HexArgb)));
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);

    kit::DashSegmentedControl *target = choiceTarget(choice, edit);

    QWidget *pickerBox = choicePicker(choice, errors, edit);

    auto *surcharge = textInput(QStringLiteral("choice-surcharge-") + key, choice.surcharge,
                                m_enabled, m_onSubmit);
    surcharge->setPlaceholder(QStringLiteral("0"));
    surcharge->setTextDirection(Qt::LeftToRight);
    surcharge->setMono(true);
    surcharge->setLabel(t(QStringLiteral("combos.choice.surcharge")));
    surcharge->setInvalid(errors.surcharge.has_value());
    // The draft keeps the text exactly as typed; nothing is parsed or rounded on the way in.
    surcharge->setOnChanged(
        [edit](const QString &text) { edit([text](ChoiceDraft &c) { c.surcharge = text; }); });
    auto *surchargeBox = new LabelledField(t(QStringLiteral("combos.choice.surcharge")), surcharge,
                                           std::nullopt, std::nullopt, true);
    if (errors.surcharge)
        markInvalid(surcharge);

    // Stays null while the editor is disabled, so the arrangement below tests it before each use.
    kit::DashIconButton *remove = nullptr;
    if (m_enabled) {
        remove = new kit::DashIconButton(QStringLiteral("trash-2"),
                                         t(QStringLiteral("combos.choice.remove")));
        remove->setObjectName(QStringLiteral("choice-remove-") + key);
        remove->setIconColor(colors.danger);
        remove->setAction([this, slotIndex, choiceIndex] {
            editSlot(slotIndex, [choiceIndex](SlotDraft &s) {
                if (choiceIndex < s.choices.size())
                    s.choices.removeAt(choiceIndex);
            });
        });
    }

    // One line from 520 wide; narrower the switch and remove share a line above the picker.
    auto *top = new BreakBox(520);
    auto *grid = new QGridLayout(top);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // The grid gets its widgets only in this function, which runs again for a change of layout, so
    // it must work from any earlier arrangement as well as from an empty grid.
    top->setArrange([grid, target, pickerBox, surchargeBox, remove](bool wide) {
        // Taken out before being placed again, or a widget would keep its old cell along with the
        // new one. Removing one that is not in the grid yet does nothing, which covers the first
        // run. The widgets themselves are not deleted.
        for (QWidget *w :
             {static_cast<QWidget *>(target), pickerBox, static_cast<QWidget *>(surchargeBox)})
            grid->removeWidget(w);
        if (remove)
            grid->removeWidget(remove);
        // Stretch belongs to the column and outlives the widgets in it, so it is cleared before
        // either arrangement sets its own.
        for (int c = 0; c < 4; ++c)
            grid->setColumnStretch(c, 0);
        // A fixed width only beside the picker: in the single column the field takes the row.
        if (wide) {
            surchargeBox->setFixedWidth(112);
            grid->addWidget(target, 0, 0, Qt::AlignTop);
            grid->addWidget(pickerBox, 0, 1, Qt::AlignTop);
            grid->addWidget(surchargeBox, 0, 2, Qt::AlignTop);
            if (remove)
                grid->addWidget(remove, 0, 3, Qt::AlignTop);
            grid->setColumnStretch(1, 1);
        } else {
            grid->addWidget(target, 0, 0, Qt::AlignLeading);
            if (remove)
                grid->addWidget(remove, 0, 1, Qt::AlignTrailing);
            // The picker spans both columns, under the switch at the start and the remove button
            // at the end; the surcharge does the same one row lower.
            grid->addWidget(pickerBox, 1, 0, 1, 2);
            // A fixed width sets both the minimum and the maximum, so both are released here.
            // Otherwise the field would stay 112 wide after the row had once been wide.
            surchargeBox->setMinimumWidth(0);
            surchargeBox->setMaximumWidth(QWIDGETSIZE_MAX);
            grid->addWidget(surchargeBox, 2, 0, 1, 2);
            grid->setColumnStretch(1, 1);
        }
    });
    column->addWidget(top);
    if (errors.surcharge)
        column->addWidget(errorLine(this, t(*errors.surcharge)));

    // Null when the choice has fewer than two sizes, and the row then ends with the surcharge.
    BreakBox *sizesBox = choiceSizesBox(choice, errors, edit);
    if (sizesBox)
        column->addWidget(sizesBox);
    // Started only once the row is put together: the arrangement functions place or size widgets
    // that must all exist by then.
    top->start();
    if (sizesBox)
        sizesBox->start();
    return row;
}

// The switch between an item and a category. Its handler replaces the choice's contents instead of
// only changing the target, so nothing picked for the old target is left behind.
kit::DashSegmentedControl *SlotsEditor::choiceTarget(const ChoiceDraft &choice,
                                                     const ChoiceEdit &edit)
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString &key = choice.key;
    auto *target = new kit::DashSegmentedControl(
        {kit::dashOption(QStringLiteral("item"), t(QStringLiteral("combos.choice.item"))),
         kit::dashOption(QStringLiteral("category"), t(QStringLiteral("combos.choice.category")))});
    target->setObjectName(QStringLiteral("choice-target-") + key);
    target->setValue(choiceTargetName(choice.target));
    target->setControlEnabled(m_enabled);
    target->setOnChanged([edit](const QVariant &value) {
        // Only the category value selects a category; any other value falls back to an item.
        const ChoiceTarget to = value.toString() == QLatin1String("category")
                                    ? ChoiceTarget::Category
                                    : ChoiceTarget::Item;
        edit([to](ChoiceDraft &c) {
            // Choosing the target already set must not clear the pick, so the choice is left as it
            // is.
            if (c.target == to)
                return;
            // Starts from an empty choice of the new target and carries over just the key, the id
            // and the surcharge. An item with a surcharge of 5 that becomes a category keeps the 5
            // but loses its item. The key must survive because the row's widgets are named after
            // it.
            ChoiceDraft next = ChoiceDraft::empty(to);
            next.key = c.key;
            next.id = c.id;
            next.surcharge = c.surcharge;
            c = next;
        });
    });
    return target;
}

// The picker with what stands under it.
QWidget *SlotsEditor::choicePicker(const ChoiceDraft &choice, const ChoiceErrors &errors,
                                   const ChoiceEdit &edit)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const QString &key = choice.key;
    auto *pickerBox = new QWidget;
    auto *pickerColumn = new QVBoxLayout(pickerBox);
    pickerColumn->setContentsMargins(0, 0, 0, 0);
    pickerColumn->setSpacing(4);
    kit::DashSelect *picker = nullptr;
    if (choice.target == ChoiceTarget::Item) {
        std::vector<kit::DashOption> items;
        for (const ItemOption &item : m_options.items()) {
            kit::DashOption option = kit::dashOption(item.id, item.name);
            const QString category = m_options.categoryName(item.categoryId).value_or(QString());
            // Takes the first size's price without comparing the others, so the sizes have to
            // arrive with the lowest first for this to be the cheapest. The empty check comes
            // first because front() must not be called on an empty list.
            const QString cheapest = item.sizes.isEmpty()
                                         ? state::kMissingText
                                         : format.fmtMoney(item.sizes.front().price);
            // The separator appears only when the category has a name; without one the price
            // stands alone.
            option.detail
                = category.isEmpty() ? cheapest : category + QStringLiteral(" · ") + cheapest;
            option.keywords = category + QLatin1Char(' ') + cheapest;
            items.push_back(std::move(option));
        }
        picker = new kit::DashSelect(std::move(items), t(QStringLiteral("combos.choice.pickItem")));
        picker->setPlaceholder(t(QStringLiteral("combos.choice.pickItem")));
        picker->setSearchable(true, t(QStringLiteral("common.search")));
        picker->setEmptyText(t(QStringLiteral("common.noResults")));
        if (!choice.menuItemId.isEmpty())
            picker->setValue(choice.menuItemId);
        // The size labels belong to the item picked before, so the included size and the extras
        // are cleared with it. The choice's own surcharge does not depend on sizes and stays.
        picker->setOnChanged([edit](const QVariant &value) {
            edit([id = value.toString()](ChoiceDraft &c) {
                c.menuItemId = id;
                c.includedSizeLabel.clear();
                c.sizeSurcharges.clear();
            });
        });
    } else {
        std::vector<kit::DashOption> categories;
        for (const auto &[id, name] : m_options.categories())
            categories.push_back(kit::dashOption(id, name));
        picker = new kit::DashSelect(std::move(categories),
                                     t(QStringLiteral("combos.choice.pickCategory")));
        picker->setPlaceholder(t(QStringLiteral("combos.choice.pickCategory")));
        if (!choice.categoryId.isEmpty())
            picker->setValue(choice.categoryId);
        // Cleared for the same reason as with an item: the labels come from the category picked
        // before.
        picker->setOnChanged([edit](const QVariant &value) {
            edit([id = value.toString()](ChoiceDraft &c) {
                c.categoryId = id;
                c.includedSizeLabel.clear();
                c.sizeSurcharges.clear();
            });
        });
    }
    picker->setObjectName(QStringLiteral("choice-picker-") + key);
    picker->setExpand(true);
    picker->setSelectEnabled(m_enabled);
    picker->setInvalid(errors.target.has_value());
    markInvalid(picker, errors.target.has_value());
    pickerColumn->addWidget(picker);
    if (errors.target)
        pickerColumn->addWidget(errorLine(this, t(*errors.target)));
    // Shown as soon as a category is picked, even when it holds no items and the count is 0.
    if (choice.target == ChoiceTarget::Category && !choice.categoryId.isEmpty()) {
        state::TranslateOptions count;
        const qint64 items = qint64(m_options.itemsOfCategory(choice.categoryId).size());
        count.args["count"] = items;
        count.count = double(items);
        QLabel *hint = hintLine(t(QStringLiteral("combos.choice.categoryCount"), count));
        hint->setObjectName(QStringLiteral("choice-count-") + key);
        pickerColumn->addWidget(hint);
    }
    if (choice.target == ChoiceTarget::Item && !choice.menuItemId.isEmpty()) {
        // An item missing from the options gives null and gets no badge; choiceRow marks that case
        // with the warning border instead.
        if (const ItemOption *item = m_options.item(choice.menuItemId); item && !item->isActive) {
            auto *inactive = new kit::DashBadge(t(QStringLiteral("common.inactive")),
                                                design::DashTone::Neutral);
            inactive->setObjectName(QStringLiteral("choice-inactive-") + key);
            pickerColumn->addWidget(inactive, 0, Qt::AlignLeading);
        }
    }
    return pickerBox;
}

// The included size and the extras of the other sizes.
BreakBox *SlotsEditor::choiceSizesBox(const ChoiceDraft &choice, const ChoiceErrors &errors,
                                      const ChoiceEdit &edit)
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString &key = choice.key;
    const ChoiceSizes sizes = choiceSizes(choice, m_options);
    // With no size or just one there is nothing to choose between. The draft is not touched, and
    // the caller must accept null.
    if (sizes.labels.size() < 2)
        return nullptr;
    // The first option carries an empty value, so a choice with no included size label selects it.
    std::vector<kit::DashOption> included{
        kit::dashOption(QString(), t(QStringLiteral("combos.choice.cheapest")))};
    for (const QString &label : sizes.labels)
        included.push_back(kit::dashOption(label, state::sizeName(t, label)));
    auto *includedSelect
        = new kit::DashSelect(std::move(included), t(QStringLiteral("combos.choice.includedSize")));
    includedSelect->setObjectName(QStringLiteral("choice-included-") + key);
    includedSelect->setValue(choice.includedSizeLabel);
    includedSelect->setSelectEnabled(m_enabled);
    includedSelect->setOnChanged([edit](const QVariant &value) {
        edit([label = value.toString()](ChoiceDraft &c) {
            c.includedSizeLabel = label;
            // The size that becomes included can no longer have an extra, so its entry goes. With
            // extras typed for S and L, including L drops L's and keeps S's as typed.
            c.sizeSurcharges.removeIf(
                [&label](const SizeSurchargeDraft &s) { return s.label == label; });
        });
    });
    auto *includedBox = new LabelledField(t(QStringLiteral("combos.choice.includedSize")),
                                          includedSelect, std::nullopt, std::nullopt, true);
    QWidget *othersBox = otherSizes(choice, errors, edit, sizes);
    auto *sizesBox = new BreakBox(520);
    auto *sizesLayout = new QBoxLayout(QBoxLayout::LeftToRight, sizesBox);
    sizesLayout->setContentsMargins(0, 0, 0, 0);
    sizesLayout->setSpacing(12);
    sizesLayout->addWidget(includedBox, 0, Qt::AlignTop);
    if (othersBox)
        sizesLayout->addWidget(othersBox, 1, Qt::AlignTop);
    // Only direction, widths and stretch change here; the widgets keep their order, so nothing is
    // taken out of the layout. The extra fields are looked up among the children of the others'
    // box, which is null when there are no other sizes.
    sizesBox->setArrange([sizesLayout, includedBox, othersBox](bool wide) {
        sizesLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        QList<QWidget *> fixed{includedBox};
        if (othersBox)
            for (kit::DashTextInput *extra : othersBox->findChildren<kit::DashTextInput *>())
                fixed << extra;
        for (QWidget *widget : fixed) {
            if (wide) {
                widget->setFixedWidth(widget == includedBox ? 192 : 112);
            } else {
                widget->setMinimumWidth(0);
                widget->setMaximumWidth(QWIDGETSIZE_MAX);
            }
        }
        // The stretch after each extra field holds it at the start only beside the included size.
        if (othersBox)
            for (QHBoxLayout *line : othersBox->findChildren<QHBoxLayout *>())
                if (line->count() == 3)
                    line->setStretch(2, wide ? 1 : 0);
    });
    return sizesBox;
}

// One line for each size other than the included one, with its name and a field for the extra;
// null when there are none. What the draft holds goes in the field as text, while the price
// difference is only a placeholder and is never written to the draft.
QWidget *SlotsEditor::otherSizes(const ChoiceDraft &choice, const ChoiceErrors &errors,
                                 const ChoiceEdit &edit, const ChoiceSizes &sizes)
{
    if (sizes.others.isEmpty())
        return nullptr;
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const QString &key = choice.key;
    auto *othersBox = new QWidget;
    auto *others = new QVBoxLayout(othersBox);
    others->setContentsMargins(0, 0, 0, 0);
    others->setSpacing(6);
    auto *othersTitle = new QLabel(t(QStringLiteral("combos.choice.otherSizes")));
    othersTitle->setFont(design::DashType::smallMedium().font());
    others->addWidget(othersTitle);
    const std::optional<state::Piastres> basePrice = choiceSizePrice(choice, m_options, sizes.base);
    for (const QString &label : sizes.others) {
        // Stays blank when the draft has no entry for this size, which lets the placeholder show.
        // Should a label occur twice, the last entry wins.
        QString typed;
        for (const SizeSurchargeDraft &s : choice.sizeSurcharges) {
            if (s.label == label)
                typed = s.surcharge;
        }
        auto *line = new QHBoxLayout;
        auto *shown = new QLabel(state::sizeName(t, label));
        shown->setMinimumWidth(48);
        line->addWidget(shown);
        auto *extra = textInput(QStringLiteral("choice-size-%1-%2").arg(key, label), typed,
                                m_enabled, m_onSubmit);
        extra->setTextDirection(Qt::LeftToRight);
        extra->setMono(true);
        const std::optional<state::Piastres> price = choiceSizePrice(choice, m_options, label);
        // Needs both prices. If either is missing, or the checked subtraction has no result, the
        // field gets the general placeholder without an amount.
        const std::optional<state::Piastres> difference
            = price && basePrice ? state::Piastres::checkedSub(*price, *basePrice) : std::nullopt;
        if (difference) {
            state::MoneyOptions bare;
            bare.currency = false;
            state::TranslateOptions amount;
            // Never below zero: against a base of 80, a size at 100 suggests 20, while one at 60
            // suggests 0 and not -20.
            amount.args["amount"]
                = format.fmtMoney(std::max(state::Piastres(), *difference), bare).toStdString();
            extra->setPlaceholder(t(QStringLiteral("combos.choice.differenceAmount"), amount));
        } else {
            extra->setPlaceholder(t(QStringLiteral("combos.choice.difference")));
        }
        state::TranslateOptions sizeArg;
        sizeArg.args["size"] = state::sizeName(t, label).toStdString();
        extra->setLabel(t(QStringLiteral("combos.choice.sizeExtra"), sizeArg));
        // Combines the error known when the row was built with a check of the current text. The
        // first is copied in as a plain bool, so it holds for as long as this field lives,
        // whatever is typed, and the handler does not depend on the errors object.
        const auto flag
            = [extra, label, bad = errors.badSizes.contains(label)](const QString &text) {
                  const bool invalid = bad || moneyIn(text).isInvalid();
                  extra->setInvalid(invalid);
                  markInvalid(extra, invalid);
              };
        // Run once by hand, so text already in the draft that is not valid money is marked before
        // anyone types.
        flag(typed);
        extra->setOnChanged([edit, flag, label](const QString &text) {
            flag(text);
            edit([label, text](ChoiceDraft &c) { c = c.withSizeSurcharge(label, text); });
        });
        // Beside the included size the field is 112 wide and the stretch takes the rest; in the
        // single column it takes the row.
        line->addWidget(extra, 1);
        // This stretch is the line's third item, at index 2. The arrangement in choiceSizesBox
        // recognises these lines by their count of three and changes the stretch at that index, so
        // adding or removing an item here means changing it there too.
        line->addStretch(1);
        // Joining the box's layout makes the label and the field children of the box, which is how
        // choiceSizesBox finds the fields.
        others->addLayout(line);
    }
    others->addWidget(hintLine(t(QStringLiteral("combos.choice.blankMeansDifference"))));

    return othersBox;
}

} // namespace velto::offers
