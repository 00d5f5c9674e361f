/*
 * Keeps an ordered list of chosen ids and draws a trigger label and a row of chips from it. Each
 * change to the ids drops the saved shape and runs update(), which reads the translator and the
 * menu items again and goes on to showChips() only when the shape differs. showChips() compares a
 * narrower key, then either renames the chips in place or makes them anew. toggle() and the Clear
 * button report the new ids through the callback, while setSelected() changes them silently.
 */
#include "settings/eligible_items.h"

#include "settings/setup_note.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/more_row.h"
#include "kit/select.h"
#include "kit/tinted_box.h"
#include "state/catalog/menu_items.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

namespace velto::settings {

namespace {} // namespace

// The watcher calls update() again when a provider watched there changes, so the first call, at
// the end, is also what subscribes. It has to come last: it writes to the trigger and the chips'
// widget and may add a row to m_moreColumn.
EligibleItemsControl::EligibleItemsControl(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { update(); })
{
    setObjectName(QStringLiteral("spl-items-control"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_trigger = new kit::DashButton({}, this);
    m_trigger->setObjectName(QStringLiteral("spl-items-trigger"));
    m_trigger->setVariant(kit::DashButtonVariant::Outline);
    m_trigger->setIcon(QStringLiteral("cup-soda"));
    column->addWidget(m_trigger, 0, Qt::AlignLeading);
    m_popover = new kit::DashPopover(m_trigger,
                                     [this](kit::DashPopoverController *) { return buildList(); });
    m_popover->setWidth(288);
    m_popover->setMaxHeight(420);
    m_popover->setAlign(kit::DashPopoverAlign::Start);
    // No warm-up on intent: the control reads the one menu items read from the start.
    m_trigger->setAction([this] {
        // Read at each press, so setControlEnabled() need not set another action.
        if (m_enabled)
            m_popover->controller()->toggle();
    });
    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("spl-chips"));
    new kit::DashWrapLayout(m_chips, 8, 8);
    column->addWidget(m_chips);
    // Kept because showChips() adds the line for the remaining items later; appended to this
    // column, it lands under the chips.
    m_moreColumn = column;
    update();
}

void EligibleItemsControl::setSelected(const QStringList &ids)
{
    // The comparison minds order: the same ids in another order make new chips. Since the callback
    // is not run from here, an owner may hand back the ids it was just given without starting a
    // loop.
    if (m_ids == ids)
        return;
    m_ids = ids;
    m_shape.reset();
    update();
}

void EligibleItemsControl::setOnChanged(std::function<void(const QStringList &)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void EligibleItemsControl::setControlEnabled(bool enabled)
{
    // Set before update(), which puts the flag into the shape. The chips' key holds it too, so the
    // chips are made again with their remove buttons on or off.
    m_enabled = enabled;
    m_trigger->setPressEnabled(enabled);
    m_shape.reset();
    update();
}

void EligibleItemsControl::toggle(const QString &id)
{
    if (!m_enabled)
        return;
    m_ids = toggledItem(m_ids, id);
    m_shape.reset();
    // The trigger and chips are brought up to date before the callback, so a listener that looks
    // at the control finds the new choice.
    update();
    if (m_onChanged)
        m_onChanged(m_ids);
}

void EligibleItemsControl::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto items = m_watcher.watch(state::menuOptionItemsProvider);
    // Loading is said only while the first list is awaited: a failed read finds no results.
    m_loaded = !state::awaitingFirst(items);
    // While there is no value the list is empty, yet m_ids is left alone: a choice outlasts
    // loading and a failed read.
    m_items = items.value() ? staffPoolItems(*items.value(), t.language())
                            : std::vector<StaffPoolItem>{};
    state::TranslateOptions count;
    count.count = double(m_ids.size());
    const QString summary = m_ids.isEmpty() ? t(QStringLiteral("staffPool.itemsNoneChosen"))
                                            : t(QStringLiteral("staffPool.itemsChosen"), count);
    m_trigger->setLabel(summary);
    m_trigger->setAccessibleName(t(QStringLiteral("staffPool.items")) + QStringLiteral(": ")
                                 + summary);
    // All that the chips depend on, in one string: with language "en", ids a and b, and one item a
    // named Tea, it reads "en|on|a,b|aTea". A renamed item changes it, and so does a new order of
    // the ids. The trigger's label is set above, ahead of the early return, so it doesn't depend
    // on this.
    QString shape = t.language() + (m_enabled ? QStringLiteral("|on|") : QStringLiteral("|off|"))
                    + m_ids.join(QLatin1Char(','));
    for (const StaffPoolItem &item : m_items)
        shape += QLatin1Char('|') + item.id + item.name;
    // After a reset the optional is empty and equals no string, so showChips() is sure to run.
    if (m_shape == shape)
        return;
    m_shape = shape;
    showChips();
}

void EligibleItemsControl::showChips()
{
    // Read, not watched: update() already watches the translator and leads here.
    const state::Translator t = m_watcher.container().read(state::tProvider);
    const auto removeName = [&t](const QString &name) {
        state::TranslateOptions args;
        args.args["item"] = name.toStdString();
        return t(QStringLiteral("staffPool.itemRemove"), args);
    };
    // The same chips with other names (the menu's answer came, another language): renamed in
    // place rather than made again.
    const QString chipsFor = t.language()
                             + (m_enabled ? QStringLiteral("|on|") : QStringLiteral("|off|"))
                             + m_ids.join(QLatin1Char(','));
    // The first chosen items have chips; the rest are told in one line and stay chosen.
    const qsizetype shown = kit::dashRowsShown(m_ids.size());
    // The key is the shape without the items, so it matches when only names have changed. It
    // always contains "|on|" or "|off|", so the empty m_chipsFor of a new control never matches
    // and the first run makes the chips.
    if (chipsFor == m_chipsFor) {
        for (const QString &id : m_ids.first(shown)) {
            const QString name = staffPoolItemName(m_items, id);
            if (auto *label = m_chips->findChild<QLabel *>(QStringLiteral("spl-chip-name-") + id))
                label->setText(name);
            if (auto *remove
                = m_chips->findChild<QWidget *>(QStringLiteral("spl-chip-remove-") + id))
                remove->setAccessibleName(removeName(name));
        }
        return;
    }
    m_chipsFor = chipsFor;
    // Direct children only: a chip takes its label and button with it, and a deeper search would
    // list those too and delete them twice.
    for (QWidget *chip : m_chips->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete chip;
    // Hidden when empty, so the column leaves no spacing for it.
    m_chips->setVisible(!m_ids.isEmpty());
    // The QPointer turns null with the deletion, so when no new row follows, the next run deletes
    // null, which does nothing. Were 10 of 13 items shown, the new row would tell of 3.
    delete m_more;
    if (shown < m_ids.size()) {
        m_more = new kit::DashMoreRow(
            state::moreRowsText(m_watcher.container().read(state::formatProvider), t,
                                m_ids.size() - shown),
            this);
        m_more->setObjectName(QStringLiteral("spl-chips-more"));
        m_moreColumn->addWidget(m_more);
    }
    for (const QString &id : m_ids.first(shown)) {
        const QString name = staffPoolItemName(m_items, id);
        // A chosen item's chip in a bordered box with rounded corners. Painted: a style sheet on
        // each chip had its label and button polished and measured through the style sheet's rules.
        auto *chip = new kit::DashPaintedBox(
            nullptr, [](const design::VeltoColors &c) { return c.border; }, 8, m_chips);
        chip->setObjectName(QStringLiteral("spl-chip-") + id);
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(8, 2, 8, 2);
        row->setSpacing(4);
        QLabel *label = kit::styledLabel(name, design::DashType::smallStrong(), chip);
        // The renaming branch above finds the label and the button by these names, prefix and id
        // together, so the two places must change together.
        label->setObjectName(QStringLiteral("spl-chip-name-") + id);
        // Item names are data: left to guess, QLabel would render a name containing tags as rich
        // text.
        label->setTextFormat(Qt::PlainText);
        row->addWidget(label);
        auto *remove = new kit::DashButton({}, chip);
        remove->setObjectName(QStringLiteral("spl-chip-remove-") + id);
        remove->setVariant(kit::DashButtonVariant::Ghost);
        remove->setButtonSize(kit::DashButtonSize::Compact);
        remove->setIcon(QStringLiteral("x"));
        remove->setAccessibleName(removeName(name));
        // Set only when the chip is made, which is why the chips' key includes the enabled flag.
        remove->setPressEnabled(m_enabled);
        // The id is captured by value, as the loop's reference into m_ids doesn't outlive this
        // run.
        remove->setAction([this, id] { toggle(id); });
        row->addWidget(remove);
        m_chips->layout()->addWidget(chip);
    }
}

// Builds the popover's content from m_items and m_loaded as they stand at the call; the body has
// no parent here and is handed to the popover.
QWidget *EligibleItemsControl::buildList()
{
    const state::Translator t = m_watcher.container().read(state::tProvider);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("spl-picker"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    auto *note = new SetupNote(t(QStringLiteral("staffPool.itemsPickerNote")), body);
    note->setObjectName(QStringLiteral("spl-picker-note"));
    note->label()->setFont(design::DashType::small().font());
    column->addWidget(note);
    std::vector<kit::DashOption> options;
    for (const StaffPoolItem &item : m_items) {
        kit::DashOption option = kit::dashOption(item.id, item.name);
        option.group = t(QStringLiteral("staffPool.itemsHeading"));
        options.push_back(std::move(option));
    }
    // The first callback looks into m_ids whenever the list asks, so it answers for the current
    // choice and not for the one at building time.
    auto *list = new kit::DashOptionList(
        std::move(options), [this](const QVariant &id) { return m_ids.contains(id.toString()); },
        [this](const QVariant &id) { toggle(id.toString()); }, body);
    list->setSearchable(true, t(QStringLiteral("common.search")));
    list->setEmptyText(
        t(m_loaded ? QStringLiteral("common.noResults") : QStringLiteral("common.loading")));
    column->addWidget(list, 1);
    // Decided once, at building: a list built with nothing chosen has no Clear button, even after
    // a first tap.
    if (!m_ids.isEmpty()) {
        auto *clear = new kit::DashButton(t(QStringLiteral("common.clear")), body);
        clear->setObjectName(QStringLiteral("spl-items-clear"));
        clear->setVariant(kit::DashButtonVariant::Ghost);
        clear->setButtonSize(kit::DashButtonSize::Compact);
        // Empties the ids directly, not by toggling each, so the callback runs once with an empty
        // list.
        clear->setAction([this] {
            m_ids.clear();
            m_shape.reset();
            update();
            if (m_onChanged)
                m_onChanged(m_ids);
            // Closed after: the list was made for the items chosen, its Clear among them.
            m_popover->controller()->close();
        });
        column->addWidget(clear, 0, Qt::AlignLeading);
    }
    return body;
}

} // namespace velto::settings
