/*
 * Shows a trigger with a count badge whose popover lists an organisation's menu items, each row
 * toggling one id in the excluded-items store. The list and the control do not tell each other
 * about a change: a tap writes to the store, and the watcher of each runs its own apply(), which
 * redraws from the store. The search text stays in the list itself. Names are translated first and
 * filtered after, so the search matches what the user reads.
 */
#include "pages/exclude_items.h"

#include "design/tokens/colors.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/press.h"
#include "kit/icon.h"
#include "state/data/core_providers.h"
#include "state/data/excluded_items.h"
#include "state/data/query_cache.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::pages {

namespace {

// One pressable row of the list: a check mark while excluded and the item's name.
QWidget *excludeRow(const ExcludeEntry &entry, bool excluded, std::function<void()> onTap,
                    std::function<void()> onIntent)
{
    auto *row = new kit::DashPressable;
    if (onIntent)
        row->setOnIntent(std::move(onIntent));
    row->setObjectName(QStringLiteral("exclude-items-") + entry.id);
    row->setMinimumHeight(44);
    row->setSemanticLabel(entry.name);
    row->setSelected(excluded);
    row->setOnTap(std::move(onTap));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(8);
    auto *check = new kit::DashIcon(QStringLiteral("check"), 16);
    check->setObjectName(QStringLiteral("exclude-items-check"));
    // Icon and label let the mouse through, so a press on either lands on the row.
    check->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Keeps its room while hidden, so names line up.
    QSizePolicy keep = check->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    check->setSizePolicy(keep);
    check->setVisible(excluded);
    layout->addWidget(check);
    auto *name = new QLabel(entry.name);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    // An ignored width hint with a zero minimum keeps a long name from widening the row or making
    // the list scroll sideways.
    name->setMinimumWidth(0);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // 200 is what the control's popover leaves for the name: 256 wide, less 16 for the list's
    // margins, 16 for the row's, 16 for the icon and 8 of spacing. A change to one of these needs
    // this number changed too.
    name->setText(name->fontMetrics().elidedText(entry.name, Qt::ElideRight, 200));
    layout->addWidget(name, 1);
    return row;
}

} // namespace

std::vector<ExcludeEntry> excludeEntries(const QList<api::MenuItem> &items, const QString &language)
{
    std::vector<ExcludeEntry> entries;
    entries.reserve(std::size_t(items.size()));
    for (const auto &item : items)
        entries.push_back(
            {item.id, state::translatedName(item.name, item.nameTranslations, language)});
    return entries;
}

std::vector<ExcludeEntry> visibleEntries(const std::vector<ExcludeEntry> &entries,
                                         const QString &query)
{
    // For example " Tea " becomes "tea" and finds "Iced Tea"; a query of spaces only becomes empty
    // and keeps every entry.
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return entries;
    std::vector<ExcludeEntry> visible;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(visible),
                 [&](const ExcludeEntry &entry) { return entry.name.toLower().contains(needle); });
    return visible;
}

// menuItems is kept as a reference, so the family must outlive the widget. The rows' layout has to
// exist before the first apply(), which adds to it; hence that call comes last.
ExcludeItemsList::ExcludeItemsList(platform::ProviderContainer &container,
                                   std::optional<QString> orgId, const MenuItemsFamily &menuItems,
                                   ExcludeItemsSpec spec, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_menuItems(menuItems)
    , m_spec(std::move(spec))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("exclude-items-list"));
    const state::Translator t = container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    auto *note = new QLabel(t(QStringLiteral("analytics.excludeScopeNote")));
    note->setObjectName(QStringLiteral("exclude-items-note"));
    note->setWordWrap(true);
    column->addWidget(note);
    m_search = new kit::DashSearchInput;
    m_search->setObjectName(QStringLiteral("exclude-items-search"));
    m_search->setPlaceholder(t(QStringLiteral("common.search")));
    m_search->setDebounce(std::nullopt);
    m_search->setOnChanged([this](const QString &text) { setQuery(text); });
    column->addWidget(m_search);
    // The rows have a box of their own, so apply() can replace them on each new query while the
    // search field above keeps its focus and text.
    auto *rowsBox = new QWidget;
    m_rowsHost = new QVBoxLayout(rowsBox);
    m_rowsHost->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rowsBox, 1);
    apply();
}

void ExcludeItemsList::setQuery(const QString &text)
{
    m_query = text.trimmed();
    apply();
}

// Rebuilds everything below the search field from the store, the menu items and the query. It runs
// at construction, on each new query and when a watched provider changes.
void ExcludeItemsList::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::ItemIds excluded = m_watcher.watch(state::excludedItemsProvider(m_orgId));
    std::vector<ExcludeEntry> entries;
    bool awaiting = false;
    // Without an organisation no menu is read and awaiting stays false, so the list says there are
    // no results rather than loading for ever.
    if (m_orgId) {
        const auto items = m_watcher.watch(m_menuItems(*m_orgId));
        if (const auto *value = items.value())
            entries = excludeEntries(*value, t.language());
        awaiting = state::awaitingFirst(items);
    }
    const std::vector<ExcludeEntry> visible = visibleEntries(entries, m_query);

    // A row's tap changes the store, which can bring control back here while that row is still
    // handling the tap. Deleting later keeps it alive until then, and hiding takes the old rows
    // out of the layout at once.
    if (m_rows) {
        m_rows->hide();
        m_rows->deleteLater();
    }
    m_rows = new QWidget;
    auto *rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (visible.empty()) {
        auto *empty = new QLabel(awaiting ? t(QStringLiteral("common.loading"))
                                          : t(QStringLiteral("common.noResults")));
        empty->setObjectName(QStringLiteral("exclude-items-empty"));
        empty->setAlignment(Qt::AlignCenter);
        rows->addWidget(empty);
    } else {
        auto *heading = new QLabel(t(QStringLiteral("analytics.excludedFromCount")));
        heading->setObjectName(QStringLiteral("exclude-items-heading"));
        rows->addWidget(heading);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *listBox = new QWidget;
        auto *list = new QVBoxLayout(listBox);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(0);
        for (const ExcludeEntry &entry : visible) {
            const bool isExcluded
                = std::find(excluded.begin(), excluded.end(), entry.id) != excluded.end();
            std::function<void()> warm;
            // The ids are worked out now, from this build's excluded list: with a excluded, the
            // row of b warms a and b, and the row of a warms an empty list. A change of the store
            // rebuilds the rows, so these ids stay current.
            if (m_spec.warmAfter)
                warm = [warmAfter = m_spec.warmAfter,
                        after = state::toggledIds(excluded, entry.id)] { warmAfter(after); };
            list->addWidget(excludeRow(
                entry, isExcluded,
                [this, id = entry.id] {
                    m_container.notifier(state::excludedItemsProvider(m_orgId)).toggle(id);
                },
                std::move(warm)));
        }
        list->addStretch(1);
        scroll->setWidget(listBox);
        rows->addWidget(scroll, 1);
    }
    // Depends on the store, not on the search: the button also stands when no row matches, and it
    // clears ids that the query hides.
    if (!excluded.empty()) {
        auto *clear = new kit::DashButton(t(QStringLiteral("common.clear")));
        clear->setObjectName(QStringLiteral("exclude-items-clear"));
        clear->setVariant(kit::DashButtonVariant::Ghost);
        clear->setButtonSize(kit::DashButtonSize::Compact);
        clear->setAction(
            [this] { m_container.notifier(state::excludedItemsProvider(m_orgId)).set({}); });
        if (m_spec.warmAfter)
            clear->setOnIntent([warmAfter = m_spec.warmAfter] { warmAfter({}); });
        rows->addWidget(clear, 0, Qt::AlignTrailing);
    }
    m_rowsHost->addWidget(m_rows);
}

ExcludeItemsControl::ExcludeItemsControl(platform::ProviderContainer &container,
                                         std::optional<QString> orgId,
                                         const MenuItemsFamily &menuItems, ExcludeItemsSpec spec,
                                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_menuItems(menuItems)
    , m_spec(std::move(spec))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("exclude-items"));
    const state::Translator t = container.read(state::tProvider);
    m_trigger = new kit::DashIconButton(QStringLiteral("list-filter"),
                                        t(QStringLiteral("analytics.excludeItems")), this);
    m_trigger->setObjectName(QStringLiteral("exclude-items-trigger"));
    m_trigger->setVariant(kit::DashButtonVariant::Ghost);
    m_trigger->setIconSizePx(14);
    m_trigger->setFixedSize(44, 44);
    m_trigger->setHint(t(QStringLiteral("analytics.excludeItems")));
    // Starts loading the menu before the click, so the list may find its items ready when it
    // opens.
    m_trigger->setOnIntent([this] {
        if (m_orgId)
            state::DashPrefetcher(m_container).warm(m_menuItems(*m_orgId));
    });
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("exclude-items-count"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setFixedSize(14, 14);
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont small = m_badge->font();
    small.setPixelSize(9);
    m_badge->setFont(small);
    setFixedSize(44, 44);

    // The spec is copied into each list, not moved, since a later opening builds a new list from
    // it.
    m_popover = new kit::DashPopover(m_trigger, [this](kit::DashPopoverController *) -> QWidget * {
        return new ExcludeItemsList(m_container, m_orgId, m_menuItems, m_spec);
    });
    m_popover->setWidth(256);
    m_popover->setMaxHeight(m_spec.maxHeight);
    m_popover->setAlign(kit::DashPopoverAlign::End);
    m_trigger->setAction([this] { m_popover->controller()->toggle(); });
    apply();
}

void ExcludeItemsControl::apply()
{
    const state::ItemIds excluded = m_watcher.watch(state::excludedItemsProvider(m_orgId));
    const auto &colors = design::VeltoColors::of(this);
    m_trigger->setIconColor(excluded.empty() ? std::nullopt : std::optional<QColor>(colors.accent));
    m_badge->setVisible(!excluded.empty());
    m_badge->setText(QString::number(excluded.size()));
    m_badge->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:7px;")
                               .arg(colors.accent.name(), colors.onAccent.name()));
    // Over the icon's top end corner.
    const int x = layoutDirection() == Qt::RightToLeft ? 4 : width() - 18;
    // With the fixed width of 44, x is 26 left to right, so the 14 pixel badge ends 4 pixels from
    // the right edge; right to left it starts 4 from the left.
    m_badge->move(x, 4);
    m_badge->raise();
}

} // namespace velto::pages
