/*
 * Shows the studio's recipe link and base picker from values handed in through setInputs, and
 * writes their changes straight to the service. Each widget keeps a string summing up what it
 * shows and remakes its buttons or options only when that string differs, so setInputs may be
 * called often. A write starts from unlink() or choose() and runs as a detached coroutine holding
 * a QPointer to its widget, which may be destroyed while the request is under way. After a
 * successful write the studio's cached queries are marked stale. The container has to outlive the
 * widgets and their running writes.
 */
#include "menu/studio_recipe_link.h"

#include "menu/data/menu_queries.h"
#include "menu/data/studio_queries.h"
#include "menu/studio_sections.h"

#include "platform/future.h"
#include "state/errors/request_error.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"
#include "state/routes/navigation.h"

#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::menu {

namespace {

// The right that decides whether the bar offers its unlink button; the links themselves are shown
// without it.
const QString kLinkEditItems = QStringLiteral("menu.items.edit");

} // namespace

StudioRecipeLinkBar::StudioRecipeLinkBar(
    platform::ProviderContainer &container,
    std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { rebuild(); })
{
    setObjectName(QStringLiteral("studio-recipe-link"));
    new kit::DashWrapLayout(this, 6, 4);
    layout()->setContentsMargins(0, 0, 0, 0);
    // Hidden until rebuild() finds a source or a copy to show.
    hide();
}

// Stores the inputs and lets rebuild() decide whether anything visible changed, so repeated calls
// with equal values cost no widgets.
void StudioRecipeLinkBar::setInputs(const QString &itemId,
                                    const std::optional<QString> &recipeSourceItemId,
                                    const QStringList &linkedCopyIds,
                                    const std::optional<api::RecipeLinkInfo> &linkInfo)
{
    m_itemId = itemId;
    m_sourceId = recipeSourceItemId;
    m_copyIds = linkedCopyIds;
    m_linkInfo = linkInfo;
    rebuild();
}

// Empties the layout for rebuild(). A layout item does not own its widget, so the two are released
// separately: the item at once, the widget through deleteLater, which keeps it alive until control
// is back in the event loop, even if the rebuild was set off from one of its own handlers.
void StudioRecipeLinkBar::clear()
{
    while (QLayoutItem *item = layout()->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The widgets behind these pointers are on their way out, so linkTexts(), outOfSyncBadge() and
    // unlinkButton() must not hand them on.
    m_links.clear();
    m_outOfSync = nullptr;
    m_unlink = nullptr;
}

// Runs after setInputs and again whenever a watched provider changes. It first gathers all that
// the bar depends on, returns if that equals what is already shown, and otherwise empties the bar
// and builds it anew.
void StudioRecipeLinkBar::rebuild()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const bool canEdit = m_watcher.watch(state::authzProvider).can(kLinkEditItems);
    QStringList copyNames;
    // Copies are listed only for an item that follows no other, so their names are not asked for
    // when there is a source.
    if (!m_sourceId) {
        for (const QString &copyId : std::as_const(m_copyIds)) {
            const auto item = m_watcher.watch(state::menuItemProvider(copyId));
            // A name not read yet goes in as an empty string, which keeps copyNames in step with
            // m_copyIds; the label then falls back to a number.
            copyNames << (item.value() ? item.value()->name : QString());
        }
    }
    const std::optional<QString> sourceName
        = m_linkInfo ? m_linkInfo->recipeSourceItemName : std::nullopt;
    // Without link info the bar shows no warning badge.
    const bool outOfSync = m_linkInfo && m_linkInfo->inSync == false;
    // Anything that alters the bar's look or the targets of its links has to be part of this
    // string, or the change would not be drawn. Item "a" with copies "b" and "c" and no names yet
    // has "b,c" as its third part; when the name of "b" arrives only the fourth part differs, and
    // the bar is rebuilt. The \x01 mark tells an absent source from an empty one.
    const QString shape = QStringList{m_itemId,
                                      m_sourceId.value_or(QStringLiteral("\x01")),
                                      m_copyIds.join(QLatin1Char(',')),
                                      copyNames.join(QChar(0x1f)),
                                      sourceName.value_or(QStringLiteral("\x01")),
                                      QString::number(outOfSync),
                                      QString::number(canEdit),
                                      t.language()}
                              .join(QChar(0x1e));
    if (shape == m_shape)
        return;
    m_shape = shape;
    clear();
    // Neither a source nor copies: the bar, already emptied, takes no room. The shape was stored
    // above, so equal inputs later return early and leave it hidden.
    if (!m_sourceId && m_copyIds.isEmpty()) {
        hide();
        return;
    }
    auto *icon = new kit::DashIcon(QStringLiteral("link-2"), 16);
    layout()->addWidget(icon);
    if (m_sourceId) {
        layout()->addWidget(kit::styledLabel(t(QStringLiteral("modeling.linked.follows")),
                                             design::DashType::small()));
        // Kept in a member because unlink() names the source in its question.
        m_shownName = sourceName.value_or(QStringLiteral("—"));
        layout()->addWidget(itemLink(m_shownName, *m_sourceId));
        if (outOfSync) {
            auto *badge = new kit::DashBadge(t(QStringLiteral("modeling.linked.outOfSync")),
                                             design::DashTone::Warning);
            badge->setOutline(true);
            badge->setObjectName(QStringLiteral("studio-link-out-of-sync"));
            m_outOfSync = badge;
            layout()->addWidget(badge);
        }
        // Without the right, m_unlink stays null as clear() left it, so callers of unlinkButton()
        // have to expect that.
        if (canEdit) {
            m_unlink = new kit::DashButton(t(QStringLiteral("modeling.linked.unlink")));
            m_unlink->setObjectName(QStringLiteral("studio-unlink"));
            m_unlink->setVariant(kit::DashButtonVariant::Ghost);
            m_unlink->setButtonSize(kit::DashButtonSize::Compact);
            m_unlink->setIcon(QStringLiteral("unlink"));
            m_unlink->setAction([this] { unlink(); });
            layout()->addWidget(m_unlink);
        }
    } else {
        layout()->addWidget(kit::styledLabel(t(QStringLiteral("modeling.linked.copies")),
                                             design::DashType::small()));
        // With copies "b" and "c", where only "b" has a name, the first pass puts the link and a
        // comma in one widget, and the second adds a bare link numbered n = 2.
        for (int i = 0; i < m_copyIds.size(); ++i) {
            QString label = copyNames.value(i);
            if (label.isEmpty()) {
                state::TranslateOptions numbered;
                numbered.args["n"] = i + 1;
                label = t(QStringLiteral("modeling.linked.copyN"), numbered);
            }
            // The separator stays with the link before it.
            kit::DashButton *link = itemLink(label, m_copyIds[i]);
            if (i + 1 < m_copyIds.size()) {
                auto *pair = new QWidget;
                auto *row = new QHBoxLayout(pair);
                row->setContentsMargins(0, 0, 0, 0);
                row->setSpacing(0);
                row->addWidget(link);
                row->addWidget(kit::styledLabel(QStringLiteral(","), design::DashType::small()));
                layout()->addWidget(pair);
            } else {
                layout()->addWidget(link);
            }
        }
    }
    show();
}

// Makes a link to another item's page and notes it in m_links, in the order shown. The caller
// places it in the layout, which gives it its parent.
kit::DashButton *StudioRecipeLinkBar::itemLink(const QString &label, const QString &targetId)
{
    auto *link = new kit::DashButton(label);
    link->setObjectName(QStringLiteral("studio-item-link"));
    link->setVariant(kit::DashButtonVariant::Link);
    link->setButtonSize(kit::DashButtonSize::Compact);
    const QString path = QStringLiteral("/menu/items/") + targetId;
    // The path is captured by value, since the action runs long after this function returns. The
    // present location is recorded before go(), which would otherwise have replaced it.
    link->setAction([this, path] {
        m_container.read(state::dashListMemoryProvider)
            ->openedFrom(path, state::DashLocation::parse(m_navigator->location().toString()));
        m_navigator->go(path);
    });
    // Warms the target's queries as soon as the user seems about to follow the link, so that the
    // page has less to wait for.
    link->setOnIntent([this, targetId] {
        state::DashPrefetcher prefetcher(m_container);
        prefetcher.warm(menuStudioProvider(targetId));
        prefetcher.warm(recipeLinkProvider(targetId));
        prefetcher.warm(state::menuItemProvider(targetId));
    });
    m_links << link;
    return link;
}

QStringList StudioRecipeLinkBar::linkTexts() const
{
    QStringList out;
    for (const kit::DashButton *link : m_links)
        out << link->label();
    return out;
}

// Asks for confirmation first; nothing is written until the dialog finishes with a true value.
// Closing it without a result changes nothing.
void StudioRecipeLinkBar::unlink()
{
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions named;
    named.args["name"] = m_shownName.toStdString();
    kit::DashOverlayRoute *route
        = kit::showDashConfirm(this, t(QStringLiteral("modeling.linked.unlinkTitle")),
                               t(QStringLiteral("modeling.linked.unlinkDesc"), named),
                               t(QStringLiteral("modeling.linked.unlink")));
    // The dialog stays open while the event loop runs, so the bar may be gone when the answer
    // comes.
    QPointer<StudioRecipeLinkBar> self(this);
    // Copied now, so the confirmed item is the one the question was about even if setInputs
    // switches the bar to another meanwhile.
    const QString itemId = m_itemId;
    route->onFinished([self, itemId](const std::optional<QVariant> &result) {
        // The check on self has to come before self->m_container is touched.
        if (result && result->toBool() && self)
            platform::runDetached(runUnlink(self, &self->m_container, itemId), "unlink the recipe");
    });
}

// Static, with its arguments by value: they live in the coroutine's own frame, so nothing here
// reaches through a bar that may vanish during the request. Self is used for toasts alone and
// tested before each.
QCoro::Task<> StudioRecipeLinkBar::runUnlink(QPointer<StudioRecipeLinkBar> self,
                                             platform::ProviderContainer *container, QString itemId)
{
    const state::Translator t = container->read(state::tProvider);
    const std::shared_ptr<api::DashboardApi> api = container->read(state::apiProvider);
    try {
        co_await api->menu().deleteRecipeLink(itemId);
    } catch (...) {
        if (self)
            kit::DashToast::error(self, state::requestErrorText(std::current_exception(), t));
        // A refused request leaves the caches as they are.
        co_return;
    }
    // Done even when the bar is gone, because other views may hold the same studio data.
    state::markStale(*container, stale::studio());
    if (self)
        kit::DashToast::success(self, t(QStringLiteral("modeling.linked.unlinked")));
}

StudioBasePicker::StudioBasePicker(platform::ProviderContainer &container,
                                   std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                   QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
{
    setObjectName(QStringLiteral("studio-base-row"));
    const state::Translator t = container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *label
        = kit::styledLabel(t(QStringLiteral("modeling.base.label")), design::DashType::small());
    row->addWidget(label);
    m_select = new kit::DashSelect({}, t(QStringLiteral("modeling.base.label")));
    m_select->setObjectName(QStringLiteral("studio-base-picker"));
    m_select->setTriggerWidth(192);
    m_select->setOnChanged([this](const QVariant &value) { choose(value.toString()); });
    row->addWidget(m_select);
    auto *manage = new kit::DashButton(t(QStringLiteral("modeling.base.manage")));
    manage->setObjectName(QStringLiteral("studio-base-manage"));
    manage->setVariant(kit::DashButtonVariant::Link);
    manage->setButtonSize(kit::DashButtonSize::Compact);
    manage->setAction([this] { m_navigator->go(QStringLiteral("/menu/bases")); });
    manage->setOnIntent(
        [this] { shell::prefetchRoute(m_container, QStringLiteral("/menu/bases")); });
    row->addWidget(manage);
    row->addStretch(1);
    column->addLayout(row);
    m_saveFirst = new StudioHint(t(QStringLiteral("modeling.base.saveFirst")));
    m_saveFirst->setObjectName(QStringLiteral("studio-base-save-first"));
    // Its line stays taken while hidden: shown as the first size is edited, it pushed the grid
    // under the pointer down by its height.
    QSizePolicy policy = m_saveFirst->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_saveFirst->setSizePolicy(policy);
    m_saveFirst->hide();
    column->addWidget(m_saveFirst);
}

// Takes the saved sizes, not the edited ones; sizesDirty tells that the two differ, which locks
// the picker until the sizes are saved.
void StudioBasePicker::setInputs(const QList<SavedSizeBase> &sizes,
                                 const QList<api::RecipeBaseOut> &bases, bool sizesDirty,
                                 bool canEdit)
{
    m_sizes = sizes;
    m_bases = bases;
    m_sizesDirty = sizesDirty;
    m_canEdit = canEdit;
    refresh();
}

// Brings the options, the chosen value and the enabled state in line with the members. It is
// called after new inputs and whenever m_busy changes.
void StudioBasePicker::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    const BaseValue current = baseValueOf(m_sizes);
    std::vector<kit::DashOption> options;
    QString shape = t.language();
    options.push_back(kit::dashOption(QString::fromLatin1(kBaseNoneValue),
                                      t(QStringLiteral("modeling.base.none"))));
    // Lets the select show that the sizes do not share one base. The entry is disabled, and
    // choose() turns the value down as well.
    if (current.kind == BaseValue::Kind::Mixed) {
        kit::DashOption mixed = kit::dashOption(QString::fromLatin1(kBaseMixedValue),
                                                t(QStringLiteral("modeling.base.mixed")));
        mixed.enabled = false;
        options.push_back(mixed);
        shape += QStringLiteral("~mixed");
    }
    for (const api::RecipeBaseOut &base : std::as_const(m_bases)) {
        const bool used = std::any_of(m_sizes.begin(), m_sizes.end(),
                                      [&](const SavedSizeBase &s) { return s.baseId == base.id; });
        // An inactive base stays listed while a size uses it.
        if (!base.isActive && !used)
            continue;
        options.push_back(kit::dashOption(base.id, base.name));
        shape += QChar(0x1e) + base.id + QChar(0x1f) + base.name;
    }
    // The list is replaced only when the language, the mixed entry or a listed base's id or name
    // changed. Renaming a base changes the string; a mere change of m_busy does not.
    if (shape != m_optionsShape) {
        m_optionsShape = shape;
        m_select->setOptions(std::move(options));
    }
    // Set on each pass, even with the options unchanged, as the sizes may have moved to another
    // base that was already listed.
    m_select->setValue(current.selectValue());
    // An item with no saved sizes has nothing a base could be put on.
    m_select->setSelectEnabled(m_canEdit && !m_sizesDirty && !m_busy && !m_sizes.isEmpty());
    m_saveFirst->setVisible(m_sizesDirty);
}

void StudioBasePicker::choose(const QString &value)
{
    const QString current = baseValueOf(m_sizes).selectValue();
    // Nothing to write, or a write is still running: the select goes back to the stored value, so
    // it does not show a choice that was never sent.
    if (m_busy || value == QLatin1String(kBaseMixedValue) || value == current) {
        m_select->setValue(current);
        return;
    }
    const std::optional<QString> baseId
        = value == QLatin1String(kBaseNoneValue) ? std::nullopt : std::optional<QString>(value);
    // The ids are collected up front, so a later setInputs does not alter a run already started.
    QStringList sizeIds;
    for (const SavedSizeBase &size : std::as_const(m_sizes))
        sizeIds << size.id;
    // Set before refresh(), which reads it to disable the select; runApply() clears it at the end.
    m_busy = true;
    refresh();
    platform::runDetached(runApply(QPointer<StudioBasePicker>(this), &m_container, sizeIds, baseId),
                          "apply the change");
}

// Writes the sizes one after another and stops at the first failure. With three sizes and a
// refusal on the second, the first keeps its new base and the third is never sent. If the picker
// is destroyed midway the remaining sizes are still written, only without toasts.
QCoro::Task<> StudioBasePicker::runApply(QPointer<StudioBasePicker> self,
                                         platform::ProviderContainer *container,
                                         QStringList sizeIds, std::optional<QString> baseId)
{
    const state::Translator t = container->read(state::tProvider);
    const std::shared_ptr<api::DashboardApi> api = container->read(state::apiProvider);
    bool failed = false;
    for (const QString &sizeId : std::as_const(sizeIds)) {
        api::PutSizeBaseRequest request;
        request.baseId = baseId;
        request.explicitNulls = {QStringLiteral("base_id")};
        try {
            co_await api->menu().putSizeBase(request, sizeId);
        } catch (...) {
            failed = true;
            if (self)
                kit::DashToast::error(self, state::requestErrorText(std::current_exception(), t));
        }
        if (failed)
            break;
    }
    if (!failed && self) {
        if (baseId) {
            state::TranslateOptions counted;
            counted.count = double(sizeIds.size());
            counted.args["count"] = sizeIds.size();
            kit::DashToast::success(self, t(QStringLiteral("modeling.base.applied"), counted));
        } else {
            kit::DashToast::success(self, t(QStringLiteral("modeling.base.cleared")));
        }
    }
    // Reloaded either way, so the picker shows what the service now holds.
    state::markStale(*container, stale::studio());
    if (self) {
        // Cleared before refresh(), or the select would stay disabled.
        self->m_busy = false;
        self->refresh();
    }
}

} // namespace velto::menu
