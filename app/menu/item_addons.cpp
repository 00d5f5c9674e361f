/*
 * Lets the user pick add-ons for an item out of a grouped, searchable list. m_picked alone records
 * the choice; the pills, check chips and select-all labels are set from it. A press ends in
 * toggle() or toggleType(), which edit m_picked, redraw through refresh() and then call the
 * listener, while setPicked() leaves the listener out. A new catalogue or search goes through
 * buildPicker() first, since it makes the chips that refresh() then marks. The build steps compare
 * a text key of what they would show with the last one and keep their widgets when the two match.
 */
#include "menu/item_addons.h"

#include "menu/data/item_create.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "state/format/menu_text.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::menu {

namespace {

// The colour is read from the theme once, here; `context` only serves to find that theme and does
// not become the note's parent.
QLabel *addonsNote(const QString &text, QWidget *context, bool error = false)
{
    const design::VeltoColors &colors = design::VeltoTheme::of(context).colors();
    return kit::wrappedStyledLabel(text, design::DashType::small(),
                                   error ? colors.danger : colors.textMuted);
}

// A picked add-on's pill: fully rounded, on the muted surface.
class ItemAddonPill : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::VeltoTheme::of(this).colors().surfaceMuted);
        const QRectF box = QRectF(rect());
        // Half the height as the radius makes the ends half circles: a pill 28 high gets a radius
        // of 14, whatever its width.
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
};

// The add-on picker's frame: a one-pixel border with rounded corners.
class ItemPickerFrame : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen is centred on its path, so the path moves in by half a pixel: on a
        // widget 200 wide it runs from 0.5 to 199.5 and the line fills the outermost pixels. On
        // the bare rectangle half of the line would be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

} // namespace

// Makes only the fixed frame: m_column on top for the pills and the notice, the search and an
// empty scrolled column below. The pills come with the first refresh() and the groups with the
// first buildPicker(), so chips() is null until then.
ItemAddonsSection::ItemAddonsSection(state::Translator t, QWidget *parent)
    : QWidget(parent)
    , m_t(std::move(t))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    outer->addLayout(m_column);
    auto *picker = new ItemPickerFrame;
    auto *pickerColumn = new QVBoxLayout(picker);
    pickerColumn->setContentsMargins(12, 12, 12, 12);
    pickerColumn->setSpacing(10);
    m_search = new kit::DashSearchInput;
    m_search->setObjectName(QStringLiteral("item-addon-search"));
    m_search->setPlaceholder(m_t(QStringLiteral("menu.searchAddons")));
    m_search->setDebounce(std::nullopt);
    m_search->setOnChanged([this](const QString &text) { setSearch(text); });
    pickerColumn->addWidget(m_search);
    auto *divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, design::VeltoTheme::of(this).colors().border);
    divider->setPalette(line);
    pickerColumn->addWidget(divider);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The cap makes a long list scroll inside the frame instead of stretching the page around it.
    scroll->setMaximumHeight(208);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *scrolled = new QWidget;
    m_pickerColumn = new QVBoxLayout(scrolled);
    m_pickerColumn->setContentsMargins(0, 0, 0, 0);
    m_pickerColumn->setSpacing(12);
    scroll->setWidget(scrolled);
    pickerColumn->addWidget(scroll);
    outer->addWidget(picker);
}

ItemAddonsSection::~ItemAddonsSection() = default;

// May be called again with newer answers. m_picked is not filtered against the new list: an id the
// list lacks gets no pill but stays in picked(), and its pill returns once the add-on is back.
void ItemAddonsSection::setCatalog(QList<api::AddonItem> addons,
                                   std::optional<QList<api::GroupOut>> groups, bool groupsFailed,
                                   bool groupsLoading)
{
    m_addons = std::move(addons);
    m_groups = std::move(groups);
    m_groupsFailed = groupsFailed;
    m_groupsLoading = groupsLoading;
    buildPicker();
    refresh();
}

void ItemAddonsSection::askForGroups()
{
    // The flag stays set after the groups arrive. refreshMissing() hides the notice then because
    // it tests m_groups too, and shows it again if a later setCatalog() brings none.
    m_missingAsked = true;
    refreshMissing();
}

// Null when the add-on has no chip in the last built picker, for instance because the search
// leaves it out.
kit::DashCheckChip *ItemAddonsSection::pick(const QString &id) const
{
    return m_picks.value(id).data();
}

kit::DashButton *ItemAddonsSection::typeToggle(const QString &type) const
{
    return m_pickerTypes.value(type).toggle.data();
}

// The picker is marked again but not rebuilt, as a pick changes neither the groups' titles nor
// their members.
void ItemAddonsSection::refresh()
{
    buildChips();
    refreshPicker();
    refreshMissing();
}

void ItemAddonsSection::setPicked(QStringList ids)
{
    m_picked = std::move(ids);
    refresh();
}

void ItemAddonsSection::toggle(const QString &id)
{
    // removeAll, since setPicked() takes its list as given and an id could stand in it twice.
    if (m_picked.contains(id))
        m_picked.removeAll(id);
    else
        m_picked.append(id);
    // The widgets are brought up to date before the listener runs, so it can read picked() and
    // chips() at once.
    refresh();
    if (m_onChanged)
        m_onChanged();
}

// Works on the ids the last buildPicker() listed under the type, so add-ons a search leaves out
// keep their state. A type that is not listed has no ids: nothing is picked or dropped, but the
// listener still runs.
void ItemAddonsSection::toggleType(const QString &type)
{
    const QStringList ids = m_pickerTypes.value(type).ids;
    const bool all = std::all_of(ids.begin(), ids.end(),
                                 [this](const QString &id) { return m_picked.contains(id); });
    // With a and b listed and a picked, `all` is false: a is skipped, keeping its place without
    // being doubled, and b is appended. The next press finds both picked and removes both.
    for (const QString &id : ids) {
        if (all)
            m_picked.removeAll(id);
        else if (!m_picked.contains(id))
            m_picked.append(id);
    }
    refresh();
    if (m_onChanged)
        m_onChanged();
}

// A search leaves the picks alone: an add-on it hides keeps its pill, because buildChips() goes
// over m_addons and not over what the picker lists.
void ItemAddonsSection::setSearch(const QString &search)
{
    m_searchText = search;
    buildPicker();
    refresh();
}

// The chosen add-ons in the order of the add-on list, each with its remove button.
void ItemAddonsSection::buildChips()
{
    const state::Translator &t = m_t;
    // The key of what the pills show, an id and a name per add-on. The two control characters keep
    // fields and entries apart, so that different lists do not run together into the same text.
    QString shown;
    QList<api::AddonItem> chosen;
    for (const api::AddonItem &addon : m_addons) {
        if (!m_picked.contains(addon.id))
            continue;
        chosen << addon;
        shown += addon.id + QChar(1)
                 + state::translatedName(addon.name, addon.nameTranslations, t.language())
                 + QChar(2);
    }
    // m_chips is tested as well because an empty choice has an empty key, equal to the initial
    // m_chipsShown; on the key alone the first build would be skipped and the empty note never
    // made.
    if (m_chips && shown == m_chipsShown)
        return;
    m_chipsShown = shown;
    // deleteLater, because this can run inside the press of a remove button that sits in these
    // pills; deleting at once would destroy the button in the middle of its own handler.
    if (m_chips)
        m_chips->deleteLater();
    m_chips = new QWidget;
    m_chips->setObjectName(QStringLiteral("item-addon-chips"));
    if (chosen.isEmpty()) {
        auto *column = new QVBoxLayout(m_chips);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(addonsNote(t(QStringLiteral("menu.addonsEmpty")), this));
    } else {
        auto *wrap = new kit::DashWrapLayout(m_chips);
        for (const api::AddonItem &addon : chosen) {
            auto *pill = new ItemAddonPill;
            pill->setObjectName(QStringLiteral("addon-chip-") + addon.id);
            auto *row = new QHBoxLayout(pill);
            row->setContentsMargins(10, 0, 2, 0);
            row->setSpacing(2);
            row->addWidget(new QLabel(
                state::translatedName(addon.name, addon.nameTranslations, t.language())));
            auto *remove
                = new kit::DashIconButton(QStringLiteral("x"), t(QStringLiteral("common.remove")));
            remove->setVariant(kit::DashButtonVariant::Ghost);
            remove->setButtonSize(kit::DashButtonSize::Compact);
            // The id is captured by value: `addon` ends with this function, the button lives on.
            remove->setAction([this, id = addon.id] { toggle(id); });
            row->addWidget(remove);
            pill->setAutoFillBackground(true);
            QPalette palette = pill->palette();
            palette.setColor(QPalette::Window, design::VeltoTheme::of(this).colors().surfaceMuted);
            pill->setPalette(palette);
            wrap->addWidget(pill);
        }
    }
    // At the top, so the pills stand above the notice that refreshMissing() appends to the same
    // column.
    m_column->insertWidget(0, m_chips);
}

// The picker's groups again when the add-ons, their groups or the search changed. The onboarding
// opens this same dialog, so there too names show in the UI language and a type is titled by its
// add-on group's name, as on the menu's own pages, rather than the stored name and the bare type.
void ItemAddonsSection::buildPicker()
{
    const state::Translator &t = m_t;
    const QList<AddonPickerGroup> found = addonPickerGroups(m_addons, m_searchText, t.language());
    const QList<api::GroupOut> groups = m_groups.value_or(QList<api::GroupOut>());
    QString shown;
    // The group titles are part of the key, so groups that arrive after the add-ons rebuild the
    // picker if they change a title.
    for (const AddonPickerGroup &group : found) {
        shown += group.type + QChar(1) + addonTypeTitle(group.type, groups, t.language());
        for (const api::AddonItem &addon : group.addons)
            shown += QChar(1) + addon.id + QChar(1)
                     + state::translatedName(addon.name, addon.nameTranslations, t.language());
        shown += QChar(2);
    }
    if (m_pickerBody && shown == m_pickerShown)
        return;
    m_pickerShown = shown;
    if (m_pickerBody)
        m_pickerBody->deleteLater();
    // The old chips live until the event loop deletes them. Emptying the maps now keeps pick() and
    // refreshPicker() from reaching one that is on its way out.
    m_picks.clear();
    m_pickerTypes.clear();
    m_pickerBody = new QWidget;
    auto *column = new QVBoxLayout(m_pickerBody);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (found.isEmpty()) {
        auto *none = addonsNote(t(QStringLiteral("menu.noAddonsMatch")), this);
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
    }
    for (const AddonPickerGroup &group : found) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("addon-group-") + group.type);
        auto *groupColumn = new QVBoxLayout(box);
        groupColumn->setContentsMargins(0, 0, 0, 0);
        groupColumn->setSpacing(6);
        auto *head = new QWidget;
        head->setAutoFillBackground(true);
        QPalette tint = head->palette();
        tint.setColor(QPalette::Window, design::VeltoTheme::of(this).colors().surfaceMuted);
        head->setPalette(tint);
        auto *headRow = new QHBoxLayout(head);
        headRow->setContentsMargins(8, 2, 2, 2);
        auto *title = new QLabel(
            addonTypeTitle(group.type, groups, t.language()) + QStringLiteral("  (")
            + kit::dashFigure(kit::dashFormat(this).fmtNumber(double(group.addons.size())))
            + QLatin1Char(')'));
        title->setFont(design::DashType::smallMedium().font());
        headRow->addWidget(title, 1);
        // Made without a label: refreshPicker() writes it, which is one more reason why refresh()
        // has to follow buildPicker().
        auto *toggle = new kit::DashButton(QString());
        toggle->setVariant(kit::DashButtonVariant::Link);
        toggle->setButtonSize(kit::DashButtonSize::Compact);
        toggle->setAction([this, type = group.type] { toggleType(type); });
        headRow->addWidget(toggle);
        groupColumn->addWidget(head);
        auto *chipsBox = new QWidget;
        auto *wrap = new kit::DashWrapLayout(chipsBox);
        PickerTypeRef ref;
        ref.toggle = toggle;
        for (const api::AddonItem &addon : group.addons) {
            auto *chip = new kit::DashCheckChip(
                state::translatedName(addon.name, addon.nameTranslations, t.language()));
            chip->setObjectName(QStringLiteral("addon-pick-") + addon.id);
            // The chip's own new value is ignored: toggle() decides from m_picked, and
            // refreshPicker() then sets the chip to match.
            chip->setOnChanged([this, id = addon.id](bool) { this->toggle(id); });
            wrap->addWidget(chip);
            m_picks.insert(addon.id, chip);
            ref.ids << addon.id;
        }
        m_pickerTypes.insert(group.type, ref);
        groupColumn->addWidget(chipsBox);
        column->addWidget(box);
    }
    column->addStretch(1);
    m_pickerColumn->addWidget(m_pickerBody);
}

void ItemAddonsSection::refreshPicker()
{
    const state::Translator &t = m_t;
    for (auto it = m_picks.begin(); it != m_picks.end(); ++it) {
        if (*it)
            (*it)->setValue(m_picked.contains(it.key()));
    }
    for (const PickerTypeRef &ref : m_pickerTypes) {
        if (!ref.toggle)
            continue;
        // The same test over the same ids as in toggleType(), so the label names what the next
        // press will do.
        const bool all = std::all_of(ref.ids.begin(), ref.ids.end(),
                                     [this](const QString &id) { return m_picked.contains(id); });
        ref.toggle->setLabel(
            t(all ? QStringLiteral("common.deselectAll") : QStringLiteral("common.selectAll")));
    }
}

// The notice that the add-on groups are not there yet, with a retry after a failed first load.
void ItemAddonsSection::refreshMissing()
{
    const bool show = m_missingAsked && !m_groups;
    // The two flags as text: "01" is a first load under way, "10" a failure, "11" a failure with a
    // retry running. Going from "10" to "11" rebuilds the row, and the button then shows as
    // loading.
    const QString shape
        = show ? QStringLiteral("%1%2").arg(m_groupsFailed).arg(m_groupsLoading) : QString();
    if (m_groupsMissing && m_groupsMissing->property("shape").toString() == shape)
        return;
    // Deleted later for the same reason as the pills: a press on the retry in this row can lead
    // back here. The pointer is cleared at once so that groupsMissing() does not return the old
    // row.
    if (m_groupsMissing)
        m_groupsMissing->deleteLater();
    m_groupsMissing = nullptr;
    if (!show)
        return;
    const state::Translator &t = m_t;
    m_groupsMissing = new QWidget;
    m_groupsMissing->setObjectName(QStringLiteral("addon-groups-missing"));
    m_groupsMissing->setProperty("shape", shape);
    auto *row = new QHBoxLayout(m_groupsMissing);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(addonsNote(t(QStringLiteral("menu.addonGroupsNotReady")), this, true), 1);
    // While a first load is still running there is nothing to ask for again, so the text stands
    // alone.
    if (m_groupsFailed) {
        auto *retry = new kit::DashButton(t(QStringLiteral("common.retry")));
        retry->setVariant(kit::DashButtonVariant::Link);
        retry->setButtonSize(kit::DashButtonSize::Compact);
        retry->setLoading(m_groupsLoading);
        retry->setAction([this] {
            if (m_onRetry)
                m_onRetry();
        });
        row->addWidget(retry);
    }
    m_column->addWidget(m_groupsMissing);
}

} // namespace velto::menu
