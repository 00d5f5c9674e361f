#include "offers/slots_editor.h"

#include "offers/combo_form.h"
#include "offers/data/offers_format.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/number_text.h"
#include "kit/select.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSet>
#include <QTimer>

#include <cmath>
#include <limits>

namespace velto::offers {

namespace {

const QString kOneSize = QStringLiteral("one_size");

QString sizeName(const state::Translator &t, const QString &label)
{
    return label == kOneSize ? t(QStringLiteral("combos.oneSize")) : label;
}

kit::DashTextInput *textInput(const QString &name, const QString &value, bool enabled,
                              const std::function<void()> &onSubmit)
{
    auto *input = new kit::DashTextInput(value);
    input->setObjectName(name);
    input->setInputEnabled(enabled);
    input->setOnSubmitted([onSubmit](const QString &) {
        if (onSubmit)
            onSubmit();
    });
    return input;
}

QString numberWord(double value)
{
    if (std::isinf(value))
        return QStringLiteral("0");
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value);
}

QString slotTitle(const state::Translator &t, const SlotDraft &slot, int index)
{
    const QString title = slot.name.trimmed();
    if (!title.isEmpty())
        return title;
    state::TranslateOptions numbered;
    numbered.args["n"] = index + 1;
    return t(QStringLiteral("combos.slots.slotN"), numbered);
}

QString slotSubtitle(const state::Translator &t, const SlotDraft &slot)
{
    const double min = offersNumber(slot.min);
    const double max = offersNumber(slot.max);
    if (min != max) {
        state::TranslateOptions range;
        range.args["min"]
            = (slot.min.trimmed().isEmpty() ? QStringLiteral("0") : slot.min).toStdString();
        range.args["max"]
            = (slot.max.trimmed().isEmpty() ? QStringLiteral("0") : slot.max).toStdString();
        return t(QStringLiteral("combos.slots.pickRange"), range);
    }
    state::TranslateOptions exactly;
    exactly.args["count"] = numberWord(min).toStdString();
    return t(QStringLiteral("combos.slots.pickExactly"), exactly);
}

QString errorWords(const std::optional<QString> &error)
{
    return error ? *error : QStringLiteral("-");
}

// Everything the cards show but the typed words: while it stays, the cards are edited in place.
QString cardsShape(const QList<SlotDraft> &slotList, const MenuOptions &options,
                   const ComboErrors &errors, bool enabled)
{
    QStringList out{QString::number(enabled), errorWords(errors.slots_)};
    for (int i = 0; i < slotList.size(); ++i) {
        const SlotDraft &slot = slotList[i];
        out << slot.key << QString::number(offersNumber(slot.min) == 0) << slot.defaultItemId
            << slot.defaultSizeLabel;
        for (const ChoiceDraft &choice : slot.choices)
            out << choice.key << choiceTargetName(choice.target) << choice.menuItemId
                << choice.categoryId << choice.includedSizeLabel;
        const SlotErrors slotErrors
            = i < errors.slotErrors.size() ? errors.slotErrors[i] : SlotErrors();
        out << errorWords(slotErrors.name) << errorWords(slotErrors.min)
            << errorWords(slotErrors.max) << errorWords(slotErrors.choices)
            << errorWords(slotErrors.defaultItem);
        for (const ChoiceErrors &choiceErrors : slotErrors.choiceErrors) {
            QStringList bad(choiceErrors.badSizes.begin(), choiceErrors.badSizes.end());
            bad.sort();
            out << errorWords(choiceErrors.target) << errorWords(choiceErrors.surcharge)
                << bad.join(QChar(0x1d));
        }
    }
    for (const ItemOption &item : options.items()) {
        out << item.id << item.name << item.categoryId.value_or(QString())
            << QString::number(item.isActive);
        for (const SizeOption &size : item.sizes)
            out << size.label << QString::number(size.price);
    }
    for (const auto &[id, name] : options.categories())
        out << id << name;
    return out.join(QChar(0x1f));
}

} // namespace

ChoiceSizes choiceSizes(const ChoiceDraft &choice, const MenuOptions &options)
{
    ChoiceSizes sizes;
    const ItemOption *item = nullptr;
    if (choice.target == ChoiceTarget::Item) {
        item = options.item(choice.menuItemId.isEmpty() ? std::nullopt
                                                        : std::optional(choice.menuItemId));
        if (item) {
            for (const SizeOption &size : item->sizes)
                sizes.labels.push_back(size.label);
        }
    } else if (!choice.categoryId.isEmpty()) {
        sizes.labels = options.categorySizeLabels(choice.categoryId);
    }
    if (!choice.includedSizeLabel.isEmpty())
        sizes.base = choice.includedSizeLabel;
    else if (item && !item->sizes.isEmpty())
        sizes.base = item->sizes.front().label;
    for (const QString &label : sizes.labels) {
        if (label != sizes.base)
            sizes.others.push_back(label);
    }
    return sizes;
}

std::optional<qint64> choiceSizePrice(const ChoiceDraft &choice, const MenuOptions &options,
                                      const QString &label)
{
    if (choice.target != ChoiceTarget::Item || choice.menuItemId.isEmpty())
        return std::nullopt;
    if (const ItemOption *item = options.item(choice.menuItemId)) {
        for (const SizeOption &size : item->sizes) {
            if (size.label == label)
                return size.price;
        }
    }
    return std::nullopt;
}

QList<ItemOption> defaultCandidates(const SlotDraft &slot, const MenuOptions &options)
{
    QList<ItemOption> out;
    QSet<QString> seen;
    const auto take = [&](const ItemOption &item) {
        if (!seen.contains(item.id)) {
            seen.insert(item.id);
            out.push_back(item);
        }
    };
    for (const ChoiceDraft &choice : slot.choices) {
        if (choice.target == ChoiceTarget::Item) {
            if (!choice.menuItemId.isEmpty()) {
                if (const ItemOption *item = options.item(choice.menuItemId))
                    take(*item);
            }
        } else if (!choice.categoryId.isEmpty()) {
            for (const ItemOption &item : options.itemsOfCategory(choice.categoryId))
                take(item);
        }
    }
    return out;
}

SlotsEditor::SlotsEditor(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("slots-editor"));
    m_column->setContentsMargins(0, 0, 0, 0);
}

void SlotsEditor::change(QList<SlotDraft> slotList)
{
    m_slots = std::move(slotList);
    // The owner hands the list back, which rebuilds this editor: not from inside a control's
    // own callback. Edits of one event turn go out once.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        if (m_onChanged)
            m_onChanged(m_slots);
    });
}

void SlotsEditor::editSlot(int index, const std::function<void(SlotDraft &)> &apply, bool)
{
    if (index < 0 || index >= m_slots.size())
        return;
    QList<SlotDraft> next = m_slots;
    apply(next[index]);
    change(std::move(next));
}

void SlotsEditor::show(const QList<SlotDraft> &slotList, const MenuOptions &options,
                       const ComboErrors &errors, bool enabled)
{
    // The text field being typed in keeps the keyboard and its cursor across the rebuild.
    QString focusName;
    int cursor = -1;
    for (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus);
         focus = focus->parentWidget()) {
        if (auto *input = qobject_cast<kit::DashTextInput *>(focus)) {
            focusName = input->objectName();
            if (QLineEdit *line = input->lineEdit())
                cursor = line->cursorPosition();
            break;
        }
    }

    m_slots = slotList;
    m_options = options;
    m_enabled = enabled;
    const QString shape = cardsShape(slotList, options, errors, enabled);
    if (m_content && shape == m_shape) {
        editInPlace();
        return;
    }
    m_shape = shape;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const state::Translator t = m_container.read(state::tProvider);
    for (int i = 0; i < m_slots.size(); ++i)
        column->addWidget(
            card(i, i < errors.slotErrors.size() ? errors.slotErrors[i] : SlotErrors()));
    if (errors.slots_)
        column->addWidget(errorLine(this, t(*errors.slots_)));
    if (enabled) {
        auto *add = new kit::DashButton(t(QStringLiteral("combos.slots.add")));
        add->setObjectName(QStringLiteral("slots-add"));
        add->setVariant(kit::DashButtonVariant::Outline);
        add->setIcon(QStringLiteral("plus"));
        add->setAction([this] {
            QList<SlotDraft> next = m_slots;
            next.push_back(SlotDraft::empty());
            change(std::move(next));
        });
        column->addWidget(add, 0, Qt::AlignLeading);
    }
    m_column->addWidget(m_content);
    m_content->show();

    if (!focusName.isEmpty()) {
        if (auto *input = m_content->findChild<kit::DashTextInput *>(focusName)) {
            input->focusEditor();
            if (QLineEdit *line = input->lineEdit(); line && cursor >= 0)
                line->setCursorPosition(std::min(cursor, int(line->text().size())));
        }
    }
}

void SlotsEditor::editInPlace()
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto keepText = [this](const QString &name, const QString &text) {
        auto *input = m_content->findChild<kit::DashTextInput *>(name);
        if (input && input->lineEdit() && input->lineEdit()->text() != text)
            input->setValue(text);
    };
    for (int i = 0; i < m_slots.size(); ++i) {
        const SlotDraft &slot = m_slots[i];
        const QString title = slotTitle(t, slot, i);
        if (auto *card = m_content->findChild<QWidget *>(QStringLiteral("slot-") + slot.key))
            card->setAccessibleName(title);
        if (auto *label = m_content->findChild<QLabel *>(QStringLiteral("slot-title-") + slot.key))
            label->setText(title);
        if (auto *label
            = m_content->findChild<QLabel *>(QStringLiteral("slot-subtitle-") + slot.key))
            label->setText(slotSubtitle(t, slot));
        keepText(QStringLiteral("slot-name-") + slot.key, slot.name);
        keepText(QStringLiteral("slot-nameAr-") + slot.key, slot.nameAr);
        keepText(QStringLiteral("slot-min-") + slot.key, slot.min);
        keepText(QStringLiteral("slot-max-") + slot.key, slot.max);
        for (const ChoiceDraft &choice : slot.choices) {
            keepText(QStringLiteral("choice-surcharge-") + choice.key, choice.surcharge);
            for (const SizeSurchargeDraft &size : choice.sizeSurcharges)
                keepText(QStringLiteral("choice-size-%1-%2").arg(choice.key, size.label),
                         size.surcharge);
        }
    }
}

QWidget *SlotsEditor::card(int index, const SlotErrors &errors)
{
    const state::Translator t = m_container.read(state::tProvider);
    const SlotDraft slot = m_slots[index];
    const QString &key = slot.key;
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *card = new kit::DashCard(inner, nullptr, 16);
    card->setObjectName(QStringLiteral("slot-") + key);

    // Title and pick range.
    const QString title = slotTitle(t, slot, index);
    card->setAccessibleName(title);
    const QString subtitle = slotSubtitle(t, slot);
    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("slot-title-") + key);
    titleLabel->setFont(design::DashType::bodyStrong().font());
    titles->addWidget(titleLabel);
    QLabel *sub = hintLine(subtitle);
    sub->setObjectName(QStringLiteral("slot-subtitle-") + key);
    titles->addWidget(sub);
    head->addLayout(titles, 1);
    if (m_enabled) {
        auto *up = new kit::DashIconButton(QStringLiteral("arrow-up"),
                                           t(QStringLiteral("combos.slots.moveUp")));
        up->setObjectName(QStringLiteral("slot-up-") + key);
        up->setEnabled(index > 0);
        auto *down = new kit::DashIconButton(QStringLiteral("arrow-down"),
                                             t(QStringLiteral("combos.slots.moveDown")));
        down->setObjectName(QStringLiteral("slot-down-") + key);
        down->setEnabled(index + 1 < m_slots.size());
        auto *remove = new kit::DashIconButton(QStringLiteral("trash-2"),
                                               t(QStringLiteral("combos.slots.remove")));
        remove->setObjectName(QStringLiteral("slot-remove-") + key);
        remove->setIconColor(design::VeltoTheme::current().colors().danger);
        const auto moveTo = [this, index](int to) {
            QList<SlotDraft> next = m_slots;
            const SlotDraft moved = next.takeAt(index);
            next.insert(std::clamp(to, 0, int(next.size())), moved);
            change(std::move(next));
        };
        up->setAction([moveTo, index] { moveTo(index - 1); });
        down->setAction([moveTo, index] { moveTo(index + 1); });
        remove->setAction([this, index] {
            QList<SlotDraft> next = m_slots;
            next.removeAt(index);
            change(std::move(next));
        });
        head->addWidget(up);
        head->addWidget(down);
        head->addWidget(remove);
    }
    column->addLayout(head);

    // Name, Arabic name, min and max: one row from 480 wide.
    auto *name = textInput(QStringLiteral("slot-name-") + key, slot.name, m_enabled, m_onSubmit);
    name->setLabel(t(QStringLiteral("combos.slots.name")));
    name->setPlaceholder(t(QStringLiteral("combos.slots.namePlaceholder")));
    name->setInvalid(errors.name.has_value());
    name->setOnChanged([this, index](const QString &text) {
        editSlot(index, [text](SlotDraft &s) { s.name = text; });
    });
    auto *nameAr
        = textInput(QStringLiteral("slot-nameAr-") + key, slot.nameAr, m_enabled, m_onSubmit);
    nameAr->setLabel(t(QStringLiteral("combos.slots.nameAr")));
    nameAr->setPlaceholder(QStringLiteral("مشروب"));
    nameAr->setTextDirection(Qt::RightToLeft);
    nameAr->setOnChanged([this, index](const QString &text) {
        editSlot(index, [text](SlotDraft &s) { s.nameAr = text; });
    });
    const auto countInput = [&](bool isMin) {
        const QString value = isMin ? slot.min : slot.max;
        auto *input = textInput(QString::fromLatin1(isMin ? "slot-min-" : "slot-max-") + key, value,
                                m_enabled, m_onSubmit);
        input->setLabel(
            t(isMin ? QStringLiteral("combos.slots.min") : QStringLiteral("combos.slots.max")));
        input->setTextDirection(Qt::LeftToRight);
        input->setMono(true);
        const bool bad = isMin ? errors.min.has_value() : errors.max.has_value();
        input->setInvalid(bad);
        markInvalid(input, bad);
        input->setOnChanged([this, index, isMin, input](const QString &typed) {
            const std::optional<QString> kept = kit::numberTextInput(typed);
            if (!kept) {
                input->setValue(isMin ? m_slots[index].min : m_slots[index].max);
                return;
            }
            if (*kept != typed)
                input->setValue(*kept);
            editSlot(index,
                     [isMin, text = *kept](SlotDraft &s) { (isMin ? s.min : s.max) = text; });
        });
        return input;
    };
    auto *minInput = countInput(true);
    auto *maxInput = countInput(false);
    const auto caption = [](const QString &text, QWidget *field) {
        return new LabelledField(text, field, std::nullopt, std::nullopt, true);
    };
    QWidget *nameBox = caption(t(QStringLiteral("combos.slots.name")), name);
    if (errors.name) {
        markInvalid(name);
    }
    QWidget *nameArBox = caption(t(QStringLiteral("combos.slots.nameAr")), nameAr);
    QWidget *minBox = caption(t(QStringLiteral("combos.slots.min")), minInput);
    QWidget *maxBox = caption(t(QStringLiteral("combos.slots.max")), maxInput);
    auto *fields = new BreakBox(480);
    auto *fieldsLayout = new QBoxLayout(QBoxLayout::LeftToRight, fields);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    fieldsLayout->setSpacing(12);
    fieldsLayout->addWidget(nameBox, 1, Qt::AlignTop);
    fieldsLayout->addWidget(nameArBox, 1, Qt::AlignTop);
    fieldsLayout->addWidget(minBox, 0, Qt::AlignTop);
    fieldsLayout->addWidget(maxBox, 0, Qt::AlignTop);
    fields->setArrange([fieldsLayout, minBox, maxBox](bool wide) {
        fieldsLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        for (QWidget *count : {minBox, maxBox}) {
            if (wide) {
                count->setFixedWidth(80);
            } else {
                count->setMinimumWidth(0);
                count->setMaximumWidth(QWIDGETSIZE_MAX);
            }
        }
    });
    column->addWidget(fields);
    if (errors.name)
        column->addWidget(errorLine(this, t(*errors.name)));
    if (errors.min)
        column->addWidget(errorLine(this, t(*errors.min)));
    else if (errors.max)
        column->addWidget(errorLine(this, t(*errors.max)));
    if (offersNumber(slot.min) == 0) {
        {
            QLabel *optional = hintLine(t(QStringLiteral("combos.slots.optionalHint")));
            optional->setObjectName(QStringLiteral("slot-optional-") + key);
            column->addWidget(optional);
        }
    }

    // Choices.
    auto *choicesTitle = new QLabel(t(QStringLiteral("combos.slots.choices")));
    choicesTitle->setFont(design::DashType::smallStrong().font());
    column->addWidget(choicesTitle);
    for (int c = 0; c < slot.choices.size(); ++c)
        column->addWidget(choiceRow(
            index, c, c < errors.choiceErrors.size() ? errors.choiceErrors[c] : ChoiceErrors()));
    if (errors.choices)
        column->addWidget(errorLine(this, t(*errors.choices)));
    if (m_enabled) {
        auto *adds = new QHBoxLayout;
        adds->setSpacing(8);
        for (const bool category : {false, true}) {
            auto *add = new kit::DashButton(t(category ? QStringLiteral("combos.slots.addCategory")
                                                       : QStringLiteral("combos.slots.addItem")));
            add->setObjectName(
                (category ? QStringLiteral("slot-add-category-") : QStringLiteral("slot-add-item-"))
                + key);
            add->setVariant(kit::DashButtonVariant::Outline);
            add->setButtonSize(kit::DashButtonSize::Compact);
            add->setIcon(category ? QStringLiteral("folder-tree") : QStringLiteral("tag"));
            add->setAction([this, index, category] {
                editSlot(index, [category](SlotDraft &s) {
                    s.choices.push_back(
                        ChoiceDraft::empty(category ? ChoiceTarget::Category : ChoiceTarget::Item));
                });
            });
            adds->addWidget(add);
        }
        adds->addStretch(1);
        column->addLayout(adds);
    }

    // The default pick.
    column->addWidget(offersDivider());
    std::vector<kit::DashOption> candidates{
        kit::dashOption(QString(), t(QStringLiteral("combos.slots.defaultFirst")))};
    for (const ItemOption &item : defaultCandidates(slot, m_options))
        candidates.push_back(kit::dashOption(item.id, item.name));
    auto *defaultItem
        = new kit::DashSelect(std::move(candidates), t(QStringLiteral("combos.slots.default")));
    defaultItem->setObjectName(QStringLiteral("slot-default-") + key);
    defaultItem->setValue(slot.defaultItemId);
    defaultItem->setSelectEnabled(m_enabled);
    defaultItem->setInvalid(errors.defaultItem.has_value());
    defaultItem->setOnChanged([this, index](const QVariant &value) {
        editSlot(index, [id = value.toString()](SlotDraft &s) {
            s.defaultItemId = id;
            s.defaultSizeLabel.clear();
        });
    });
    auto *defaultBox = new LabelledField(t(QStringLiteral("combos.slots.default")), defaultItem,
                                         errors.defaultItem ? std::optional(t(*errors.defaultItem))
                                                            : std::nullopt,
                                         t(QStringLiteral("combos.slots.defaultHint")));
    const ItemOption *chosen
        = slot.defaultItemId.isEmpty() ? nullptr : m_options.item(slot.defaultItemId);
    if (chosen && chosen->sizes.size() >= 2) {
        std::vector<kit::DashOption> sizes{
            kit::dashOption(QString(), t(QStringLiteral("combos.slots.includedSize")))};
        for (const SizeOption &size : chosen->sizes)
            sizes.push_back(kit::dashOption(size.label, sizeName(t, size.label)));
        auto *defaultSize
            = new kit::DashSelect(std::move(sizes), t(QStringLiteral("combos.slots.defaultSize")));
        defaultSize->setObjectName(QStringLiteral("slot-default-size-") + key);
        defaultSize->setValue(slot.defaultSizeLabel);
        defaultSize->setSelectEnabled(m_enabled);
        defaultSize->setOnChanged([this, index](const QVariant &value) {
            editSlot(index,
                     [label = value.toString()](SlotDraft &s) { s.defaultSizeLabel = label; });
        });
        column->addWidget(new FieldGrid(
            {defaultBox,
             new LabelledField(t(QStringLiteral("combos.slots.defaultSize")), defaultSize)}));
    } else {
        column->addWidget(new FieldGrid({defaultBox}));
    }
    fields->start();
    return card;
}

QWidget *SlotsEditor::choiceRow(int slotIndex, int choiceIndex, const ChoiceErrors &errors)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const ChoiceDraft choice = m_slots[slotIndex].choices[choiceIndex];
    const QString &key = choice.key;
    const auto edit = [this, slotIndex, choiceIndex](std::function<void(ChoiceDraft &)> apply) {
        editSlot(slotIndex, [choiceIndex, apply](SlotDraft &s) {
            if (choiceIndex < s.choices.size())
                apply(s.choices[choiceIndex]);
        });
    };

    auto *row = new QFrame;
    row->setObjectName(QStringLiteral("choice-") + key);
    const bool gone = choice.target == ChoiceTarget::Item && !choice.menuItemId.isEmpty()
                      && !m_options.item(choice.menuItemId);
    const design::VeltoColors &colors = design::VeltoTheme::current().colors();
    row->setProperty("gone", gone);
    row->setStyleSheet(
        QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 10px; }")
            .arg(row->objectName(), (gone ? colors.warning : colors.border).name(QColor::HexArgb)));
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);

    auto *target = new kit::DashSegmentedControl(
        {kit::dashOption(QStringLiteral("item"), t(QStringLiteral("combos.choice.item"))),
         kit::dashOption(QStringLiteral("category"), t(QStringLiteral("combos.choice.category")))});
    target->setObjectName(QStringLiteral("choice-target-") + key);
    target->setValue(choiceTargetName(choice.target));
    target->setControlEnabled(m_enabled);
    target->setOnChanged([edit](const QVariant &value) {
        const ChoiceTarget to = value.toString() == QLatin1String("category")
                                    ? ChoiceTarget::Category
                                    : ChoiceTarget::Item;
        edit([to](ChoiceDraft &c) {
            if (c.target == to)
                return;
            ChoiceDraft next = ChoiceDraft::empty(to);
            next.key = c.key;
            next.id = c.id;
            next.surcharge = c.surcharge;
            c = next;
        });
    });

    // The picker with what stands under it.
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
            const QString cheapest = item.sizes.isEmpty()
                                         ? format.fmtMoney(std::nullopt)
                                         : format.fmtMoney(double(item.sizes.front().price));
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
        if (const ItemOption *item = m_options.item(choice.menuItemId); item && !item->isActive) {
            auto *inactive = new kit::DashBadge(t(QStringLiteral("common.inactive")),
                                                design::DashTone::Neutral);
            inactive->setObjectName(QStringLiteral("choice-inactive-") + key);
            pickerColumn->addWidget(inactive, 0, Qt::AlignLeading);
        }
    }

    auto *surcharge = textInput(QStringLiteral("choice-surcharge-") + key, choice.surcharge,
                                m_enabled, m_onSubmit);
    surcharge->setPlaceholder(QStringLiteral("0"));
    surcharge->setTextDirection(Qt::LeftToRight);
    surcharge->setMono(true);
    surcharge->setLabel(t(QStringLiteral("combos.choice.surcharge")));
    surcharge->setInvalid(errors.surcharge.has_value());
    surcharge->setOnChanged(
        [edit](const QString &text) { edit([text](ChoiceDraft &c) { c.surcharge = text; }); });
    auto *surchargeBox = new LabelledField(t(QStringLiteral("combos.choice.surcharge")), surcharge,
                                           std::nullopt, std::nullopt, true);
    surchargeBox->setFixedWidth(112);
    if (errors.surcharge)
        markInvalid(surcharge);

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
    top->setArrange([grid, target, pickerBox, surchargeBox, remove](bool wide) {
        for (QWidget *w :
             {static_cast<QWidget *>(target), pickerBox, static_cast<QWidget *>(surchargeBox)})
            grid->removeWidget(w);
        if (remove)
            grid->removeWidget(remove);
        for (int c = 0; c < 4; ++c)
            grid->setColumnStretch(c, 0);
        if (wide) {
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
            grid->addWidget(pickerBox, 1, 0, 1, 2);
            grid->addWidget(surchargeBox, 2, 0, Qt::AlignLeading);
            grid->setColumnStretch(1, 1);
        }
    });
    column->addWidget(top);
    if (errors.surcharge)
        column->addWidget(errorLine(this, t(*errors.surcharge)));

    // Sizes.
    const ChoiceSizes sizes = choiceSizes(choice, m_options);
    BreakBox *sizesBox = nullptr;
    if (sizes.labels.size() >= 2) {
        std::vector<kit::DashOption> included{
            kit::dashOption(QString(), t(QStringLiteral("combos.choice.cheapest")))};
        for (const QString &label : sizes.labels)
            included.push_back(kit::dashOption(label, sizeName(t, label)));
        auto *includedSelect = new kit::DashSelect(std::move(included),
                                                   t(QStringLiteral("combos.choice.includedSize")));
        includedSelect->setObjectName(QStringLiteral("choice-included-") + key);
        includedSelect->setValue(choice.includedSizeLabel);
        includedSelect->setSelectEnabled(m_enabled);
        includedSelect->setOnChanged([edit](const QVariant &value) {
            edit([label = value.toString()](ChoiceDraft &c) {
                c.includedSizeLabel = label;
                c.sizeSurcharges.removeIf(
                    [&label](const SizeSurchargeDraft &s) { return s.label == label; });
            });
        });
        auto *includedBox = new LabelledField(t(QStringLiteral("combos.choice.includedSize")),
                                              includedSelect, std::nullopt, std::nullopt, true);
        QWidget *othersBox = nullptr;
        if (!sizes.others.isEmpty()) {
            othersBox = new QWidget;
            auto *others = new QVBoxLayout(othersBox);
            others->setContentsMargins(0, 0, 0, 0);
            others->setSpacing(6);
            auto *othersTitle = new QLabel(t(QStringLiteral("combos.choice.otherSizes")));
            othersTitle->setFont(design::DashType::smallMedium().font());
            others->addWidget(othersTitle);
            const std::optional<qint64> basePrice = choiceSizePrice(choice, m_options, sizes.base);
            for (const QString &label : sizes.others) {
                QString typed;
                for (const SizeSurchargeDraft &s : choice.sizeSurcharges) {
                    if (s.label == label)
                        typed = s.surcharge;
                }
                auto *line = new QHBoxLayout;
                auto *shown = new QLabel(sizeName(t, label));
                shown->setMinimumWidth(48);
                line->addWidget(shown);
                auto *extra = textInput(QStringLiteral("choice-size-%1-%2").arg(key, label), typed,
                                        m_enabled, m_onSubmit);
                extra->setFixedWidth(112);
                extra->setTextDirection(Qt::LeftToRight);
                extra->setMono(true);
                const std::optional<qint64> price = choiceSizePrice(choice, m_options, label);
                if (price && basePrice) {
                    state::MoneyOptions bare;
                    bare.currency = false;
                    state::TranslateOptions amount;
                    amount.args["amount"]
                        = format.fmtMoney(double(std::max<qint64>(0, *price - *basePrice)), bare)
                              .toStdString();
                    extra->setPlaceholder(
                        t(QStringLiteral("combos.choice.differenceAmount"), amount));
                } else {
                    extra->setPlaceholder(t(QStringLiteral("combos.choice.difference")));
                }
                state::TranslateOptions sizeArg;
                sizeArg.args["size"] = sizeName(t, label).toStdString();
                extra->setLabel(t(QStringLiteral("combos.choice.sizeExtra"), sizeArg));
                const auto flag
                    = [extra, label, bad = errors.badSizes.contains(label)](const QString &text) {
                          const bool invalid = bad || moneyIn(text).isInvalid();
                          extra->setInvalid(invalid);
                          markInvalid(extra, invalid);
                      };
                flag(typed);
                extra->setOnChanged([edit, flag, label](const QString &text) {
                    flag(text);
                    edit([label, text](ChoiceDraft &c) { c = c.withSizeSurcharge(label, text); });
                });
                line->addWidget(extra);
                line->addStretch(1);
                others->addLayout(line);
            }
            others->addWidget(hintLine(t(QStringLiteral("combos.choice.blankMeansDifference"))));
        }
        sizesBox = new BreakBox(520);
        auto *sizesLayout = new QBoxLayout(QBoxLayout::LeftToRight, sizesBox);
        sizesLayout->setContentsMargins(0, 0, 0, 0);
        sizesLayout->setSpacing(12);
        sizesLayout->addWidget(includedBox, 0, Qt::AlignTop);
        if (othersBox)
            sizesLayout->addWidget(othersBox, 1, Qt::AlignTop);
        sizesBox->setArrange([sizesLayout, includedBox](bool wide) {
            sizesLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
            if (wide)
                includedBox->setFixedWidth(192);
            else {
                includedBox->setMinimumWidth(0);
                includedBox->setMaximumWidth(QWIDGETSIZE_MAX);
            }
        });
        column->addWidget(sizesBox);
    }
    top->start();
    if (sizesBox)
        sizesBox->start();
    return row;
}

} // namespace velto::offers
