/*
 * Draws a combo's slots as editable cards and turns what the user does in them into a new list of
 * slots. An edit goes from a control's callback, through editSlot or straight to change, which
 * stores the list and passes it to the owner once per event turn; the owner answers by calling
 * show. There cardsShape decides between building the cards again and editInPlace, which finds
 * labels and fields by object names made from slot and choice keys, so both paths must spell those
 * names alike. Callbacks hold a slot's index rather than its key, so a change of order has to
 * rebuild the cards.
 */
#include "offers/slots_editor.h"
#include "offers/slots_editor_parts.h"

#include "offers/combo_form.h"
#include "offers/data/offers_format.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/scroll_ancestor.h"
#include "kit/select.h"
#include "state/format/dash_format.h"
#include "state/format/size_names.h"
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
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace velto::offers {

// The submit handler is copied into the field's callback, so a field keeps the one it was built
// with: a handler set after show() reaches only cards built later. An empty handler is accepted
// and submitting then does nothing.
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

namespace {

// A name made only of spaces counts as no name, and the slot is then titled by its place counted
// from one: index 1 gives n = 2. Such a title changes when slots move, so it is worked out again
// from the index at each build and in-place edit.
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
    // A range that does not read as one says why rather than "Pick 3 to 1".
    const PickRange range = readPickRange(slot);
    // The minimum's reason goes first. Without a minError the maxError is dereferenced unchecked,
    // so this relies on readPickRange giving at least one of them whenever a bound is unread or
    // the bounds are crossed, as with 3 and 1.
    if (!range.min || !range.max || *range.min > *range.max)
        return t(range.minError ? *range.minError : *range.maxError);
    if (range.min != range.max) {
        state::TranslateOptions between;
        // The bounds go in as they were typed, only trimmed, and a blank one is shown as 0: a
        // blank minimum beside a maximum of 3 is worded with 0 and 3.
        between.args["min"]
            = (slot.min.trimmed().isEmpty() ? QStringLiteral("0") : slot.min.trimmed())
                  .toStdString();
        between.args["max"]
            = (slot.max.trimmed().isEmpty() ? QStringLiteral("0") : slot.max.trimmed())
                  .toStdString();
        return t(QStringLiteral("combos.slots.pickRange"), between);
    }
    state::TranslateOptions exactly;
    // Equal bounds are worded with the number that was read, not the typed text, so two different
    // spellings of the same count still give one plain figure.
    exactly.args["count"] = QString::number(*range.min).toStdString();
    return t(QStringLiteral("combos.slots.pickExactly"), exactly);
}

QString errorWords(const std::optional<QString> &error)
{
    // A missing error still takes its place in the list, as a dash. Without it, an error that
    // moved from the name to the minimum could leave the joined text unchanged.
    return error ? *error : QStringLiteral("-");
}

// Everything the cards show but the typed words: while it stays, the cards are edited in place.
QString cardsShape(const QList<SlotDraft> &slotList, const MenuOptions &options,
                   const ComboErrors &errors, bool enabled)
{
    // The typed words (names, counts, surcharges) are left out on purpose, since editInPlace
    // writes those. Anything new that a card shows must either be added here or be updated in
    // editInPlace, or it goes stale while the shape stays equal.
    QStringList out{QString::number(enabled), errorWords(errors.slots_)};
    for (int i = 0; i < slotList.size(); ++i) {
        const SlotDraft &slot = slotList[i];
        // Of the typed minimum only whether it reads as 0 counts, because that adds or removes the
        // optional hint in cardFields. Going from 1 to 2 keeps the cards; going from 1 to 0 builds
        // them again. The key comes first, so moving, adding or removing a slot changes the shape
        // too.
        out << slot.key << QString::number(readPickCount(slot.min).value == 0) << slot.defaultItemId
            << slot.defaultSizeLabel;
        for (const ChoiceDraft &choice : slot.choices)
            out << choice.key << choiceTargetName(choice.target) << choice.menuItemId
                << choice.categoryId << choice.includedSizeLabel;
        // The error list may be shorter than the slot list; a slot past its end counts as having
        // no errors. show() fills the gap in the same way when it builds the cards.
        const SlotErrors slotErrors
            = i < errors.slotErrors.size() ? errors.slotErrors[i] : SlotErrors();
        out << errorWords(slotErrors.name) << errorWords(slotErrors.min)
            << errorWords(slotErrors.max) << errorWords(slotErrors.choices)
            << errorWords(slotErrors.defaultItem);
        for (const ChoiceErrors &choiceErrors : slotErrors.choiceErrors) {
            // Sorted, so that the same sizes met in another order do not pass for a change and
            // rebuild the cards under the user.
            QStringList bad(choiceErrors.badSizes.begin(), choiceErrors.badSizes.end());
            bad.sort();
            out << errorWords(choiceErrors.target) << errorWords(choiceErrors.surcharge)
                << bad.join(QChar(0x1d));
        }
    }
    // The menu is part of the shape because the pickers list its items and categories by name: a
    // renamed item, a new size or a changed price has to rebuild them, even when the slots are the
    // same.
    for (const ItemOption &item : options.items()) {
        out << item.id << item.name << item.categoryId.value_or(QString())
            << QString::number(item.isActive);
        for (const SizeOption &size : item.sizes)
            out << size.label << QString::number(size.price.value());
    }
    for (const auto &[id, name] : options.categories())
        out << id << name;
    // The separator keeps neighbouring entries apart: "ab" then "c" must not join to the same text
    // as "a" then "bc". The bad sizes above use a different one, so their inner list cannot be
    // mistaken for entries of the outer one.
    return out.join(QChar(0x1f));
}

// Where the keyboard was inside the editor: the nearest named widget around the focused one
// (names carry the slot's or choice's key, so the rebuilt cards have the same), the place of
// the focused widget among that one's focusable widgets, and a text field's cursor.
struct SlotsKeptFocus
{
    // An empty name means there is nothing to restore. A text field fills in the cursor, any other
    // widget the index, and the one that does not apply stays at -1.
    QString name;
    int index = -1;
    int cursor = -1;
};

// The widget itself comes first if it takes focus, then its descendants in the order findChildren
// gives. A position in this list means the same after a rebuild only because the new widget is put
// together in the same order as the old one.
QList<QWidget *> slotsFocusables(QWidget *named)
{
    QList<QWidget *> out;
    if (named->focusPolicy() != Qt::NoFocus)
        out.append(named);
    for (QWidget *child : named->findChildren<QWidget *>())
        if (child->focusPolicy() != Qt::NoFocus)
            out.append(child);
    return out;
}

SlotsKeptFocus slotsFocusIn(QWidget *editor)
{
    SlotsKeptFocus kept;
    // The window's own focus: a toast over it may hold the application's.
    QWidget *focus = editor->window()->focusWidget();
    if (!focus || !editor->isAncestorOf(focus))
        return kept;
    // Text fields are looked for first, all the way up. The focus usually sits on the line edit
    // inside the input, while the name that the rebuilt card will carry again is the input's. An
    // input without a line edit is still remembered, only without a cursor.
    for (QWidget *up = focus; up && up != editor; up = up->parentWidget()) {
        if (auto *input = qobject_cast<kit::DashTextInput *>(up)) {
            kept.name = input->objectName();
            if (QLineEdit *line = input->lineEdit())
                kept.cursor = line->cursorPosition();
            return kept;
        }
    }
    // The walk stops below the editor, so the editor's own name is never kept: it is not inside
    // the content that slotsRestoreFocus searches.
    for (QWidget *up = focus; up && up != editor; up = up->parentWidget()) {
        if (!up->objectName().isEmpty()) {
            kept.name = up->objectName();
            // If the named widget itself has the focus this is 0; if its second focusable part has
            // it, 1.
            kept.index = int(slotsFocusables(up).indexOf(focus));
            return kept;
        }
    }
    return kept;
}

void slotsRestoreFocus(QWidget *content, const SlotsKeptFocus &kept)
{
    if (kept.name.isEmpty())
        return;
    // The widget may be gone, for instance when its slot was just removed; the focus is then left
    // as it is.
    QWidget *named = content->findChild<QWidget *>(kept.name);
    if (!named)
        return;
    if (auto *input = qobject_cast<kit::DashTextInput *>(named)) {
        input->focusEditor();
        // The new text can be shorter than the old: a cursor kept at 5 in a text that now has 3
        // characters goes to 3, its end.
        if (QLineEdit *line = input->lineEdit(); line && kept.cursor >= 0)
            line->setCursorPosition(std::min(kept.cursor, int(line->text().size())));
        return;
    }
    const QList<QWidget *> focusables = slotsFocusables(named);
    // When the rebuilt widget has fewer focusable parts than before, the named widget itself is
    // asked to take the focus instead.
    if (kept.index >= 0 && kept.index < focusables.size())
        focusables[kept.index]->setFocus(Qt::OtherFocusReason);
    else
        named->setFocus(Qt::OtherFocusReason);
}

} // namespace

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
    // Stored at once, before the owner hears of it, so a second edit in the same turn starts from
    // the first one's result instead of undoing it.
    m_slots = std::move(slotList);
    // The owner hands the list back, which rebuilds this editor: not from inside a control's
    // own callback. Edits of one event turn go out once.
    if (m_pending)
        return;
    m_pending = true;
    // The list is read when the timer fires, not when it is set, so two edits in one turn reach
    // the owner as a single call carrying both. With this editor as its context, the timer is
    // dropped if the editor is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the call, so that a change made from within the owner's callback can
        // schedule a round of its own.
        m_pending = false;
        if (m_onChanged)
            m_onChanged(m_slots);
    });
}

void SlotsEditor::editSlot(int index, const std::function<void(SlotDraft &)> &apply, bool)
{
    // The index comes from a callback that was made when the card was built, so it is checked
    // against the list as it is now; an edit for a place that no longer exists is dropped.
    if (index < 0 || index >= m_slots.size())
        return;
    // The edit is applied to a copy and goes out through change, which keeps the storing of the
    // list and the delayed call in one place.
    QList<SlotDraft> next = m_slots;
    apply(next[index]);
    change(std::move(next));
}

void SlotsEditor::show(const QList<SlotDraft> &slotList, const MenuOptions &options,
                       const ComboErrors &errors, bool enabled)
{
    // The control that holds the keyboard keeps it across the rebuild (a text field its cursor
    // too): left to Qt, it passed down the focus chain, to the slot's remove button.
    const SlotsKeptFocus kept = slotsFocusIn(this);
    m_slots = slotList;
    m_options = options;
    m_enabled = enabled;
    const QString shape = cardsShape(slotList, options, errors, enabled);
    // On the first call there is no content yet, so the cards are built whatever the shape. Equal
    // shapes mean the same slot keys in the same order, which keeps the indexes held by the
    // existing callbacks right.
    if (m_content && shape == m_shape) {
        editInPlace();
        return;
    }
    m_shape = shape;
    // Made again (an error came or went with a key): the form keeps its place, as it does when
    // the cards are edited in place.
    QPointer<QScrollBar> bar = kit::enclosingVerticalBar(this);
    const int keptScroll = bar ? bar->value() : 0;
    // The old cards go once the new ones hold the keyboard: hiding the field that has it first
    // would hand it down the focus chain, and the scroll would follow it there.
    QPointer<QWidget> previous = m_content;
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
        // Starts from the list as it is when the button is pressed, not as it was when the button
        // was made: typing edited in place has changed m_slots since then.
        add->setAction([this] {
            QList<SlotDraft> next = m_slots;
            next.push_back(SlotDraft::empty());
            change(std::move(next));
        });
        column->addWidget(add, 0, Qt::AlignLeading);
    }
    m_column->addWidget(m_content);
    // Shown explicitly before the focus is restored, because Qt gives a hidden widget the focus
    // only once it becomes visible.
    m_content->show();

    slotsRestoreFocus(m_content, kept);
    if (previous) {
        previous->hide();
        // Not deleted at once: show() may be running on behalf of a control in the old cards.
        // Until the event loop removes them, old and new widgets share object names, so lookups go
        // through m_content and not through the whole editor.
        previous->deleteLater();
    }
    // A form that stood at its top has no place to go back to. The bar is held by a guarded
    // pointer, as it belongs to a widget outside this editor.
    if (bar && keptScroll > 0)
        comboScrollBackTo(bar, keptScroll);
}

void SlotsEditor::editInPlace()
{
    const state::Translator t = m_container.read(state::tProvider);
    // A field is written only if its text differs. The one being typed in normally holds the new
    // text already and is left alone, while the others catch up with what the owner handed back. A
    // field that is not found is skipped.
    const auto keepText = [this](const QString &name, const QString &text) {
        auto *input = m_content->findChild<kit::DashTextInput *>(name);
        if (input && input->lineEdit() && input->lineEdit()->text() != text)
            input->setValue(text);
    };
    for (int i = 0; i < m_slots.size(); ++i) {
        const SlotDraft &slot = m_slots[i];
        const QString title = slotTitle(t, slot, i);
        // The slot's title and its range line depend on typed words, which the shape ignores, so
        // they are renewed here on each pass.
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
            // An extra may be stored for a size that has no field on the card; the lookup then
            // finds nothing and the amount stays in the draft only. The two-argument form of arg
            // fills both places in one pass, so a percent sign in a key or label is not expanded
            // again.
            for (const SizeSurchargeDraft &size : choice.sizeSurcharges)
                keepText(QStringLiteral("choice-size-%1-%2").arg(choice.key, size.label),
                         size.surcharge);
        }
    }
}

QWidget *SlotsEditor::card(int index, const SlotErrors &errors)
{
    const state::Translator t = m_container.read(state::tProvider);
    // A copy, so the parts of the card are all built from one state of the slot.
    const SlotDraft slot = m_slots[index];
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *card = new kit::DashCard(inner, nullptr, 16);
    card->setObjectName(QStringLiteral("slot-") + slot.key);
    card->setAccessibleName(slotTitle(t, slot, index));
    column->addLayout(cardHead(slot, index));
    BreakBox *fields = cardFields(column, slot, index, errors);
    cardChoices(column, slot, index, errors);
    cardDefault(column, slot, index, errors);
    // cardFields hands its box back for this call, so it starts only after its arrange function is
    // set and the rest of the card is in place.
    fields->start();
    return card;
}

// Title and pick range, and the move and remove buttons.
QHBoxLayout *SlotsEditor::cardHead(const SlotDraft &slot, int index)
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString &key = slot.key;
    const QString title = slotTitle(t, slot, index);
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
        // The first slot cannot go up and the last cannot go down. These states are set only at
        // build time, which is enough because adding, removing or moving a slot changes the shape.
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
            // The target counts in the list with the slot already taken out. With A, B, C, moving
            // B down asks for 2: A, C remain, and inserting at 2 gives A, C, B. Moving it up asks
            // for 0 and gives B, A, C. The clamp uses the shortened size, so the end stays a valid
            // place.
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
    return head;
}

BreakBox *SlotsEditor::cardFields(QVBoxLayout *column, const SlotDraft &slot, int index,
                                  const SlotErrors &errors)
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString &key = slot.key;
    // Name, Arabic name, min and max: one row from 480 wide.
    auto *name = textInput(QStringLiteral("slot-name-") + key, slot.name, m_enabled, m_onSubmit);
    name->setLabel(t(QStringLiteral("combos.slots.name")));
    name->setPlaceholder(t(QStringLiteral("combos.slots.namePlaceholder")));
    name->setInvalid(errors.name.has_value());
    // The callback takes only the index and the new text. It must not hold the slot passed in
    // here, a reference to card's local copy that is gone once the card is built.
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
    // Builds the minimum and the maximum field alike. It runs only within this function and so may
    // capture by reference; the callback it installs lives on with the field and captures by
    // value.
    const auto countInput = [&](bool isMin) {
        const QString value = isMin ? slot.min : slot.max;
        auto *input = textInput(QString::fromLatin1(isMin ? "slot-min-" : "slot-max-") + key, value,
                                m_enabled, m_onSubmit);
        input->setLabel(
            t(isMin ? QStringLiteral("combos.slots.min") : QStringLiteral("combos.slots.max")));
        // A count is set left to right in a right-to-left layout as well.
        input->setTextDirection(Qt::LeftToRight);
        input->setMono(true);
        const bool bad = isMin ? errors.min.has_value() : errors.max.has_value();
        input->setInvalid(bad);
        markInvalid(input, bad);
        input->setOnChanged([this, index, isMin, input](const QString &typed) {
            // Text that typablePickCount refuses never reaches the draft: the field is put back to
            // the last accepted value. That value is read from m_slots, since the one the field
            // was built with is out of date after the first accepted key.
            if (!typablePickCount(typed)) {
                input->setValue(isMin ? m_slots[index].min : m_slots[index].max);
                return;
            }
            editSlot(index, [isMin, typed](SlotDraft &s) { (isMin ? s.min : s.max) = typed; });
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
    // Called with whether the box counts as wide. The names share the spare width through their
    // stretch of 1, while the two counts keep 80 each; when narrow, the four fields stand one
    // below the other.
    fields->setArrange([fieldsLayout, minBox, maxBox](bool wide) {
        fieldsLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        for (QWidget *count : {minBox, maxBox}) {
            if (wide) {
                count->setFixedWidth(80);
            } else {
                // setFixedWidth sets both the minimum and the maximum width, so both have to be
                // undone, or the counts would stay 80 wide in the stacked form.
                count->setMinimumWidth(0);
                count->setMaximumWidth(QWIDGETSIZE_MAX);
            }
        }
    });
    column->addWidget(fields);
    if (errors.name)
        column->addWidget(errorLine(this, t(*errors.name)));
    // One line serves both counts, and the minimum's error wins. If both are wrong, both fields
    // are marked but only the minimum's reason is written until it is corrected.
    if (errors.min)
        column->addWidget(errorLine(this, t(*errors.min)));
    else if (errors.max)
        column->addWidget(errorLine(this, t(*errors.max)));
    // The same test as in cardsShape; if one changes, the other must too, or the hint would no
    // longer appear and go as the minimum is typed.
    if (readPickCount(slot.min).value == 0) {
        {
            QLabel *optional = hintLine(t(QStringLiteral("combos.slots.optionalHint")));
            optional->setObjectName(QStringLiteral("slot-optional-") + key);
            column->addWidget(optional);
        }
    }
    return fields;
}

void SlotsEditor::cardChoices(QVBoxLayout *column, const SlotDraft &slot, int index,
                              const SlotErrors &errors)
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString &key = slot.key;
    // Choices.
    auto *choicesTitle = new QLabel(t(QStringLiteral("combos.slots.choices")));
    choicesTitle->setFont(design::DashType::smallStrong().font());
    column->addWidget(choicesTitle);
    // As with the slots, the choices' errors may be fewer than the choices, and a row past their
    // end gets none.
    for (int c = 0; c < slot.choices.size(); ++c)
        column->addWidget(choiceRow(
            index, c, c < errors.choiceErrors.size() ? errors.choiceErrors[c] : ChoiceErrors()));
    if (errors.choices)
        column->addWidget(errorLine(this, t(*errors.choices)));
    if (m_enabled) {
        auto *adds = new QHBoxLayout;
        adds->setSpacing(8);
        // One pass per kind of choice, first the item button, then the category button. Both
        // append an empty choice of their kind at the end; its new key changes the shape, so the
        // next show() builds its row.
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
        // Takes up the rest of the row, so the two buttons stay together at its leading edge.
        adds->addStretch(1);
        column->addLayout(adds);
    }
}

void SlotsEditor::cardDefault(QVBoxLayout *column, const SlotDraft &slot, int index,
                              const SlotErrors &errors)
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString &key = slot.key;
    // The default pick.
    column->addWidget(offersDivider());
    // The first option has an empty id, which is how the draft says that no default was picked;
    // choosing it again clears the default.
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
            // A size label belongs to the item it was picked for, so a new default item starts
            // without one. The changed item id also alters the shape, which rebuilds the card with
            // the size picker that fits the new item, or with none.
            s.defaultSizeLabel.clear();
        });
    });
    auto *defaultBox = new LabelledField(t(QStringLiteral("combos.slots.default")), defaultItem,
                                         errors.defaultItem ? std::optional(t(*errors.defaultItem))
                                                            : std::nullopt,
                                         t(QStringLiteral("combos.slots.defaultHint")));
    // The item may be missing from the menu, so the result is tested before its sizes are read;
    // the card then shows the default picker alone.
    const ItemOption *chosen
        = slot.defaultItemId.isEmpty() ? nullptr : m_options.item(slot.defaultItemId);
    // With no size or a single one there is nothing to choose, so the picker needs at least two.
    // Its first option is again an empty value, standing for the included size.
    if (chosen && chosen->sizes.size() >= 2) {
        std::vector<kit::DashOption> sizes{
            kit::dashOption(QString(), t(QStringLiteral("combos.slots.includedSize")))};
        for (const SizeOption &size : chosen->sizes)
            sizes.push_back(kit::dashOption(size.label, state::sizeName(t, size.label)));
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
}

} // namespace velto::offers
