/*
 * Edits a list of pool entries that lives in the form draft under m_key. A control's callback
 * copies m_entries, alters the copy and passes it to change(), which writes it to the draft on a
 * later turn of the event loop. The callbacks given out by formEditor() lead to refresh(), which
 * reads the draft again and rebuilds the rows if their signature differs. The widgets are
 * therefore throwaway views: the draft holds the value, and m_entries is the copy the present rows
 * were built from.
 */
#include "offers/pool_editor.h"

#include "offers/combo_form.h"
#include "offers/error_label.h"

#include "state/forms/form_draft.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/scroll_ancestor.h"
#include "kit/select.h"
#include "platform/widgets/providers.h"
#include "state/format/dash_format.h"
#include "state/format/size_names.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::offers {

// Gives the size labels an entry can be narrowed to. A category without an id, or an item id the
// options don't know, gives an empty list, and row() then leaves the size select out.
QStringList poolEntrySizes(const PoolEntryDraft &entry, const MenuOptions &options)
{
    if (entry.target == PoolTarget::Category)
        return entry.categoryId.isEmpty() ? QStringList()
                                          : options.categorySizeLabels(entry.categoryId);
    QStringList labels;
    if (const ItemOption *item = options.item(entry.menuItemId)) {
        for (const SizeOption &size : item->sizes)
            labels.push_back(size.label);
    }
    return labels;
}

// Builds no rows yet; they come with the first refresh(). The draft and the container are kept by
// reference, so both must outlive the editor. The error label goes into the column first, but
// refresh() inserts the rows at index 0, so it ends up beneath them.
PoolEditor::PoolEditor(const QString &name, platform::ProviderContainer &container,
                       state::FormDraft &draft, QString key, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_container(container)
    , m_draft(draft)
    , m_key(std::move(key))
    , m_column(new QVBoxLayout(this))
    , m_listError(offersErrorLabel(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    m_column->addWidget(m_listError);
    setAccessibleName(name);
}

// Both callbacks ignore their argument, because refresh() reads the value and the errors from the
// draft itself. The guarded pointer turns a call made after the editor is destroyed into a no-op.
pages::FormEditor PoolEditor::formEditor()
{
    QPointer<PoolEditor> self(this);
    const auto follow = [self] {
        if (self)
            self->refresh();
    };
    return {this, [follow](const QVariant &) { follow(); },
            [follow](const std::optional<QString> &) { follow(); }};
}

pages::FocusEntry PoolEditor::entryFocus()
{
    QPointer<PoolEditor> self(this);
    return [self](int index, const QString &) -> QWidget * {
        return self ? self->focusEntry(index) : nullptr;
    };
}

void PoolEditor::setOptions(const MenuOptions &options)
{
    m_options = options;
    // The options are not part of the signature, so equal entries would skip the rebuild and keep
    // the old choices. A real signature has at least the language and the enabled flag, so it
    // never equals the empty one.
    m_signature.clear();
    refresh();
}

void PoolEditor::setEditable(bool editable)
{
    // The flag is part of the signature, so a changed value is enough to rebuild and the same
    // value costs no rebuild.
    m_enabled = editable;
    refresh();
}

// Relies on m_pickers being in entry order. An index outside the list gives null. The keyboard
// goes to the select's trigger, while the picker itself is returned.
QWidget *PoolEditor::focusEntry(int index)
{
    QWidget *picker = index >= 0 && index < m_pickers.size() ? m_pickers[index].data() : nullptr;
    if (auto *select = qobject_cast<kit::DashSelect *>(picker))
        select->trigger()->setFocus(Qt::OtherFocusReason);
    return picker;
}

void PoolEditor::change(QList<PoolEntryDraft> entries)
{
    // The view hands the list back, which rebuilds the rows: not from inside a control's own
    // callback.
    QPointer<PoolEditor> self(this);
    // The new value is computed now and stored later, so it doesn't depend on what m_entries holds
    // by then. Until the draft is written and refresh() runs, the rows and m_entries stay as they
    // were.
    QTimer::singleShot(0, this, [self, entries = poolValue(entries)] {
        if (self)
            self->m_draft.setValue(self->m_key, entries);
    });
}

// Rebuilds the rows only when what they show changed: the entries, their errors, the language,
// the options or the editable state.
void PoolEditor::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    const QList<PoolEntryDraft> entries = poolEntriesOf(m_draft.value(m_key));
    QList<std::optional<QString>> errors;
    // The signature gathers what a row displays. A text that changes the look of a row must be
    // added here, or refresh() will return early and leave the old row standing.
    QStringList parts{t.language(), QString::number(m_enabled)};
    for (int i = 0; i < entries.size(); ++i) {
        const PoolEntryDraft &entry = entries[i];
        errors.push_back(m_draft.entryError(m_key, i, entry.targetKey()));
        parts << entry.key << QString::number(int(entry.target)) << entry.targetId()
              << entry.sizeLabel << errors.back().value_or(QString());
    }
    // The list's own error; an entry's stands under that entry.
    showOffersError(m_listError,
                    m_draft.firstEntryError(m_key) ? std::nullopt : m_draft.error(m_key));
    // The separator keeps neighbouring fields apart: "ab" next to "c" must not read the same as
    // "a" next to "bc".
    const QString signature = parts.join(QChar(0x1f));
    if (signature == m_signature)
        return;
    m_signature = signature;
    // Row callbacks hold an index into m_entries, so the list is replaced together with the rows
    // built from it.
    m_entries = entries;
    m_pickers.clear();
    // The control that has the keyboard keeps it across the rebuild (by its name; a removed
    // row's hands it to the add button), and the form keeps its place: hiding the old rows first
    // would hand it down the focus chain, and the scroll would follow it there.
    QString focusName;
    // The focused widget may be an unnamed part inside a control, so the walk goes up to the
    // nearest named ancestor. It stops at m_content, and does nothing on the first build, when
    // there is no content yet. Row names end in the entry's key, not its index, so a control is
    // found again after its row has moved.
    for (QWidget *focus = window()->focusWidget();
         focus && m_content && m_content->isAncestorOf(focus); focus = focus->parentWidget()) {
        if (!focus->objectName().isEmpty()) {
            focusName = focus->objectName();
            break;
        }
    }
    QPointer<QScrollBar> bar = kit::enclosingVerticalBar(this);
    const int kept = bar ? bar->value() : 0;
    // The rows and the add buttons go as one: a button row taken out as a bare layout left its
    // buttons standing where they were, under the rows of the next show.
    QPointer<QWidget> previous = m_content;
    // For a while the old and the new content exist side by side with equal object names. The
    // lookup below therefore searches m_content, which by then is the new one.
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_column->insertWidget(0, m_content);
    for (int i = 0; i < entries.size(); ++i)
        column->addWidget(row(i, errors[i]));
    if (m_enabled)
        addButtons(column);
    // A child added to a parent already on screen isn't visible until it is shown, and the focus
    // is to move to it straight away.
    m_content->show();
    if (!focusName.isEmpty()) {
        QWidget *focus = m_content->findChild<QWidget *>(focusName);
        // The named control can be missing because its row was removed or its size select is no
        // longer offered. When the editor is read-only there is no add button either, and the
        // focus is left alone.
        if (!focus)
            focus = m_content->findChild<QWidget *>(m_name + QStringLiteral("-add-item"));
        if (auto *select = qobject_cast<kit::DashSelect *>(focus))
            select->trigger()->setFocus(Qt::OtherFocusReason);
        else if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    }
    // Deletion waits for the event loop, so a control of the old rows that is still running a
    // callback stays valid until it returns. Hidden, the old content takes no room in the layout
    // meanwhile.
    if (previous) {
        previous->hide();
        previous->deleteLater();
    }
    if (bar && kept > 0)
        comboScrollBackTo(bar, kept);
}

void PoolEditor::addButtons(QVBoxLayout *column)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *adds = new QHBoxLayout;
    for (const bool category : {false, true}) {
        auto *add = new kit::DashButton(t(category ? QStringLiteral("combos.slots.addCategory")
                                                   : QStringLiteral("combos.slots.addItem")));
        add->setObjectName(
            m_name + (category ? QStringLiteral("-add-category") : QStringLiteral("-add-item")));
        add->setVariant(kit::DashButtonVariant::Outline);
        add->setIcon(category ? QStringLiteral("folder-tree") : QStringLiteral("tag"));
        // The new entry goes to the end with its target kind set. m_entries is read when the
        // button is pressed, not when it is built.
        add->setAction([this, category] {
            QList<PoolEntryDraft> next = m_entries;
            next.push_back(
                PoolEntryDraft::empty(category ? PoolTarget::Category : PoolTarget::Item));
            change(next);
        });
        adds->addWidget(add);
    }
    adds->addStretch(1);
    column->addLayout(adds);
}

// Builds the card of one entry as a grid: the kind switch in column 0, the picker in column 1,
// which takes the spare width, then the size select and the remove button when they apply. It also
// appends to m_pickers, so refresh() must call it in entry order, once per entry.
QWidget *PoolEditor::row(int index, const std::optional<QString> &error)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const PoolEntryDraft entry = m_entries[index];
    // Shared by the row's controls: it copies the whole list, lets the control alter its own entry
    // and submits the copy. The index stays right because a change in the entries rebuilds the
    // rows.
    const auto edit = [this, index](std::function<void(PoolEntryDraft &)> apply) {
        QList<PoolEntryDraft> next = m_entries;
        apply(next[index]);
        change(next);
    };
    auto *inner = new QWidget;
    auto *rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *box = new kit::DashCard(inner, nullptr, 12);
    box->setObjectName(m_name + QStringLiteral("-entry-") + entry.key);
    // The picker's reason stands under the picker, not under the item or category switch.
    auto *line = new QGridLayout;
    line->setHorizontalSpacing(8);
    line->setVerticalSpacing(4);
    line->setColumnStretch(1, 1);
    int column = 0;

    auto *target = new kit::DashSegmentedControl(
        {kit::dashOption(QStringLiteral("item"), t(QStringLiteral("combos.choice.item"))),
         kit::dashOption(QStringLiteral("category"), t(QStringLiteral("combos.choice.category")))});
    target->setValue(entry.target == PoolTarget::Category ? QStringLiteral("category")
                                                          : QStringLiteral("item"));
    target->setControlEnabled(m_enabled);
    // An id or a size chosen for one kind means nothing for the other, so switching clears all
    // three and the new picker starts without a choice.
    target->setOnChanged([edit](const QVariant &value) {
        edit([category = value.toString() == QLatin1String("category")](PoolEntryDraft &e) {
            e.target = category ? PoolTarget::Category : PoolTarget::Item;
            e.menuItemId.clear();
            e.categoryId.clear();
            e.sizeLabel.clear();
        });
    });
    line->addWidget(target, 0, column++);

    kit::DashSelect *picker = nullptr;
    if (entry.target == PoolTarget::Category) {
        std::vector<kit::DashOption> choices;
        for (const auto &[id, name] : m_options.categories())
            choices.push_back(kit::dashOption(id, name));
        picker = new kit::DashSelect(std::move(choices),
                                     t(QStringLiteral("combos.choice.pickCategory")));
        picker->setPlaceholder(t(QStringLiteral("combos.choice.pickCategory")));
        if (!entry.categoryId.isEmpty())
            picker->setValue(entry.categoryId);
        picker->setOnChanged([edit](const QVariant &value) {
            edit([id = value.toString()](PoolEntryDraft &e) {
                e.categoryId = id;
                e.sizeLabel.clear();
            });
        });
    } else {
        std::vector<kit::DashOption> choices;
        for (const ItemOption &item : m_options.items()) {
            kit::DashOption option = kit::dashOption(item.id, item.name);
            // The detail is the price of the item's first listed size, which relies on items
            // having at least one.
            option.detail = format.fmtMoney(state::Piastres(item.sizes.front().price));
            option.group = m_options.categoryName(item.categoryId).value_or(QString());
            choices.push_back(std::move(option));
        }
        picker
            = new kit::DashSelect(std::move(choices), t(QStringLiteral("combos.choice.pickItem")));
        picker->setPlaceholder(t(QStringLiteral("combos.choice.pickItem")));
        picker->setSearchable(true, t(QStringLiteral("common.search")));
        picker->setEmptyText(t(QStringLiteral("common.noResults")));
        if (!entry.menuItemId.isEmpty())
            picker->setValue(entry.menuItemId);
        // The size is dropped with the old item, since the new one may not have a size of that
        // label.
        picker->setOnChanged([edit](const QVariant &value) {
            edit([id = value.toString()](PoolEntryDraft &e) {
                e.menuItemId = id;
                e.sizeLabel.clear();
            });
        });
    }
    picker->setObjectName(m_name + QStringLiteral("-pick-") + entry.key);
    m_pickers.push_back(picker);
    picker->setInvalid(error.has_value());
    picker->setSelectEnabled(m_enabled);
    line->addWidget(picker, 0, column++);

    const QStringList sizes = poolEntrySizes(entry, m_options);
    // With one size or none there is nothing to choose. The first option has an empty value, the
    // same as a cleared sizeLabel, and stands for any size: an item with three sizes gets four
    // options.
    if (sizes.size() >= 2) {
        std::vector<kit::DashOption> options{
            kit::dashOption(QString(), t(QStringLiteral("deals.pool.anySize")))};
        // The raw label is the stored value; the translated name is for display, so a change of
        // language leaves the entry as it is.
        for (const QString &label : sizes)
            options.push_back(kit::dashOption(label, state::sizeName(t, label)));
        auto *size = new kit::DashSelect(std::move(options), t(QStringLiteral("deals.pool.size")));
        size->setObjectName(m_name + QStringLiteral("-size-") + entry.key);
        size->setTriggerWidth(144);
        size->setValue(entry.sizeLabel);
        size->setSelectEnabled(m_enabled);
        size->setOnChanged([edit](const QVariant &value) {
            edit([label = value.toString()](PoolEntryDraft &e) { e.sizeLabel = label; });
        });
        line->addWidget(size, 0, column++);
    }
    if (m_enabled) {
        auto *remove = new kit::DashIconButton(QStringLiteral("trash-2"),
                                               t(QStringLiteral("deals.pool.remove")));
        remove->setObjectName(m_name + QStringLiteral("-remove-") + entry.key);
        remove->setIconColor(design::VeltoTheme::of(this).colors().danger);
        remove->setAction([this, index] {
            QList<PoolEntryDraft> next = m_entries;
            next.removeAt(index);
            change(next);
        });
        line->addWidget(remove, 0, column++);
    }
    // The error starts under the picker and spans the columns to its right. With a size select and
    // a remove button, column has reached 4 and the span is 3; a read-only row without sizes ends
    // at 2 and spans 1.
    if (error)
        line->addWidget(offersErrorLabel(this, *error), 1, 1, 1, column - 1);
    rows->addLayout(line);
    return box;
}

} // namespace velto::offers
