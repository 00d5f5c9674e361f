/*
 * Shows an organisation's choice groups as a list of rows and carries out the reordering, deleting
 * and opening of them. State flows one way: a change in a watched provider or in the address runs
 * apply, which picks what to show, rebuilds only the widgets whose key changed and pushes fresh
 * data into the rows. Rows hold no logic of their own and call back into the page, whose private
 * members they read as a friend. A reorder is drawn before it is written, so the page keeps a
 * pending order beside the fetched one. Writes run as detached coroutines that can outlive the
 * page and therefore hold it through a QPointer.
 */
#include "menu/groups_page.h"

#include "menu/data/group_model.h"
#include "menu/data/group_queries.h"
#include "menu/data/group_writes.h"
#include "menu/data/menu_queries.h"
#include "menu/data/studio_queries.h"
#include "menu/group_badge.h"
#include "menu/group_usage_dialog.h"
#include "menu/reorder_list.h"

#include "pages/address_panel.h"
#include "pages/read_mark.h"
#include "platform/future.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/press.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/data/query_cache.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/session/org_selection.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::menu {

namespace {

// Names the address value that the panel watches and that setEdit writes.
const QString kEdit = QStringLiteral("edit");
// Stands in the address where a group id would, so it takes the same path through openEditorFor
// but matches no listed group.
const QString kNew = QStringLiteral("new");
// The row width, in pixels, from which badges, usage link and actions share the name's line.
constexpr int kWideRow = 960;

// The arguments are taken by value because the coroutine goes on after its caller has returned.
// The container is a bare pointer used after the wait, so it has to outlive the write even when
// the page does not.
QCoro::Task<> runReorder(QPointer<GroupsPage> page, platform::ProviderContainer *container,
                         QString orgId, QList<api::GroupOut> order,
                         std::function<void(bool ok, QString error)> done)
{
    // Read before the wait, so the error text is in the language in use when the write began.
    const state::Translator t = container->read(state::tProvider);
    bool ok = true;
    QString error;
    try {
        co_await saveGroupOrder(*container, std::move(order));
    } catch (...) {
        ok = false;
        error = state::requestErrorText(std::current_exception(), t);
    }
    // The page is tested after the wait and done runs at once, which lets the callback use the
    // page without a test of its own. It also runs before the refresh, so the page leaves its busy
    // state while still holding the old answer.
    if (page)
        done(ok, error);
    // The list and the catalogue are fetched again even when the page has gone.
    refreshAfterGroupWrite(*container, orgId);
}

// Nothing is removed from the screen in advance: the row stays until the refreshed list comes
// without it.
QCoro::Task<> runDelete(QPointer<GroupsPage> page, platform::ProviderContainer *container,
                        QString orgId, QString groupId)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await deleteModifierGroup(*container, groupId);
    } catch (...) {
        if (page)
            kit::DashToast::error(page, state::requestErrorText(std::current_exception(), t));
        // A failed delete ends without a refresh, unlike a failed reorder, which refreshes in both
        // cases.
        co_return;
    }
    refreshAfterGroupWrite(*container, orgId);
    if (page)
        kit::DashToast::success(page, t(QStringLiteral("common.savedChanges")));
}

// Hands over the number twice, as the options' count and as the argument named "count", so that
// callers need not fill in both.
state::TranslateOptions withCount(int count)
{
    state::TranslateOptions options;
    options.count = count;
    options.args["count"] = count;
    return options;
}

} // namespace

// Creates every widget once; place then puts the movable parts into a line and update fills in
// what depends on the group. The translated labels set here stay for the row's life, which works
// because a change of language makes the page rebuild its content.
GroupRow::GroupRow(GroupsPage *page, ReorderList *list, const api::GroupOut &group, bool canEdit)
    : m_page(page)
    , m_group(group)
{
    setObjectName(QStringLiteral("group-row-") + group.id);
    const state::Translator t = page->m_container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    m_first = new QHBoxLayout;
    m_first->setSpacing(8);
    column->addLayout(m_first);
    m_second = new QWidget;
    auto *secondLayout = new kit::DashWrapLayout(m_second);
    secondLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_second);

    const QString id = group.id;
    // Without the edit right the handle is never made, so handle() returns null, as do the
    // accessors of the up, down, edit and delete buttons.
    if (canEdit) {
        state::TranslateOptions named;
        named.args["name"] = group.name.toStdString();
        m_handle = list->makeHandle(id, t(QStringLiteral("menu.groups.dragToReorder"), named));
        m_first->addWidget(m_handle);
    }

    auto *name = new kit::DashPressable;
    name->setObjectName(QStringLiteral("group-name-") + id);
    auto *names = new QVBoxLayout(name);
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(2);
    m_nameText = new design::VeltoClippedText;
    m_nameText->setTextStyle(design::DashType::bodyMedium());
    m_arText = new design::VeltoClippedText;
    m_arText->setTextStyle(design::DashType::small());
    m_arText->setColor(design::VeltoTheme::of(this).colors().textMuted);
    m_arText->setTextDirection(Qt::RightToLeft);
    // The labels let mouse events through; otherwise they would take the presses meant for the
    // pressable area beneath them.
    for (QWidget *label : {static_cast<QWidget *>(m_nameText), static_cast<QWidget *>(m_arText)}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        names->addWidget(label);
    }
    // The group is read from m_group at the time of the tap, so the callback follows whatever
    // update stored last.
    name->setOnTap([this] {
        if (m_page)
            m_page->setEdit(m_group.id);
    });
    // Starts loading what the editor needs as soon as the user shows an intent to press, before
    // the tap itself.
    name->setOnIntent([this] {
        if (m_page)
            m_page->warmEditor(m_group);
    });
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_name = name;
    // The stretch of 1 gives the name all the width that the handle and, in a wide row, the other
    // parts leave over.
    m_first->addWidget(name, 1);

    m_badges = new QWidget;
    auto *badges = new kit::DashWrapLayout(m_badges, 6, 6);
    badges->setContentsMargins(0, 0, 0, 0);
    m_pick = new GroupBadge(QString(), GroupBadgeVariant::Outline);
    m_effect = new GroupBadge(QString(), GroupBadgeVariant::Secondary);
    m_options = new GroupBadge(QString(), GroupBadgeVariant::Secondary);
    m_inactive = new GroupBadge(t(QStringLiteral("common.inactive")), GroupBadgeVariant::Outline);
    for (GroupBadge *badge : {m_pick, m_effect, m_options, m_inactive})
        badges->addWidget(badge);

    m_usage = new kit::DashButton(QStringLiteral("…"));
    m_usage->setObjectName(QStringLiteral("group-usage-") + id);
    m_usage->setVariant(kit::DashButtonVariant::Link);
    m_usage->setButtonSize(kit::DashButtonSize::Compact);
    // Tests whether a count is present, not its value: a group used on 0 items still opens the
    // dialog, while one whose usage is loading does not.
    m_usage->setAction([this] {
        if (m_page && m_usageCount)
            m_page->openUsage(m_group);
    });
    m_usage->setOnIntent([this] {
        if (m_page && m_usageCount)
            state::DashPrefetcher(m_page->m_container)
                .warm(state::orgMenuItemsProvider(m_page->m_orgId));
    });

    m_actions = new QWidget;
    auto *actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(2);
    if (canEdit) {
        std::tie(m_up, m_down)
            = list->makeMoveButtons(id, t(QStringLiteral("menu.studio.steps.moveUp")),
                                    t(QStringLiteral("menu.studio.steps.moveDown")));
        m_edit
            = new kit::DashIconButton(QStringLiteral("pencil"), t(QStringLiteral("common.edit")));
        m_edit->setVariant(kit::DashButtonVariant::Ghost);
        m_edit->setShowTooltip(true);
        m_edit->setAction([this] {
            if (m_page)
                m_page->setEdit(m_group.id);
        });
        m_edit->setOnIntent([this] {
            if (m_page)
                m_page->warmEditor(m_group);
        });
        m_delete = new kit::DashIconButton(QStringLiteral("trash-2"),
                                           t(QStringLiteral("common.delete")));
        m_delete->setVariant(kit::DashButtonVariant::Ghost);
        m_delete->setShowTooltip(true);
        m_delete->setIconColor(design::VeltoTheme::of(this).colors().danger);
        m_delete->setAction([this] {
            if (m_page)
                m_page->deleteGroup(m_group);
        });
        for (QWidget *button : {static_cast<QWidget *>(m_up), static_cast<QWidget *>(m_down),
                                static_cast<QWidget *>(m_edit), static_cast<QWidget *>(m_delete)})
            actions->addWidget(button);
    } else {
        // The empty container is kept and hidden rather than left out, so place can move the same
        // three parts for readers and editors alike.
        m_actions->hide();
    }
    // This first call is needed although false looks like the default: m_wide is still unset, and
    // until place runs the badges, link and actions belong to no layout.
    place(false);
    // No usage is known yet, so the link starts as a disabled "…" until apply passes a count.
    update(group, std::nullopt);
}

// Called by the constructor and by apply, both with the page alive, so m_page is used here without
// the test that the callbacks make.
void GroupRow::update(const api::GroupOut &group, std::optional<int> usage)
{
    m_group = group;
    m_usageCount = usage;
    const state::Translator t = m_page->m_container.read(state::tProvider);
    m_nameText->setText(group.name);
    const QString ar = state::arOf(group.nameTranslations);
    m_arText->setText(ar);
    // Hidden when there is no Arabic name, so that an empty line adds no height to the row.
    m_arText->setVisible(!ar.isEmpty());
    static_cast<kit::DashPressable *>(m_name)->setSemanticLabel(group.name);

    // The count is optional: some badge texts carry a number and others are translated by the key
    // alone.
    const auto [pickKey, pickCount] = pickBadge(group);
    m_pick->setText(pickCount ? t(pickKey, withCount(*pickCount)) : t(pickKey));
    m_effect->setText(t(effectBadgeKey(group)));
    m_effect->setVariant(groupSwaps(group) ? GroupBadgeVariant::Filled
                                           : GroupBadgeVariant::Secondary);
    m_options->setText(
        t(QStringLiteral("menu.groups.optionCount"), withCount(int(group.options.size()))));
    m_inactive->setVisible(!group.isActive);
    m_usage->setLabel(usage ? t(QStringLiteral("menu.groups.usedOn"), withCount(*usage))
                            : QStringLiteral("…"));
    // Follows the presence of the count, in step with the check in the link's action; a count of 0
    // leaves the link enabled.
    m_usage->setPressEnabled(usage.has_value());
}

QStringList GroupRow::badgeTexts() const
{
    QStringList texts;
    // Asks for the badge's own hidden flag, since isVisible would also be false whenever a parent
    // is not on screen.
    for (const GroupBadge *badge : {m_pick, m_effect, m_options, m_inactive}) {
        if (!badge->isHidden())
            texts << badge->text();
    }
    return texts;
}

// Returns early unless the row crosses the limit, so ordinary resizing does not move widgets
// about. An unset m_wide equals neither true nor false, which lets the first call through.
void GroupRow::place(bool wide)
{
    if (m_wide == wide)
        return;
    m_wide = wide;
    QLayout *second = m_second->layout();
    for (QWidget *part : {m_badges, static_cast<QWidget *>(m_usage), m_actions}) {
        // Each part is taken out of both lines without asking which one holds it; removing a
        // widget from a layout that lacks it does nothing. The order of the loop becomes the order
        // on screen.
        m_first->removeWidget(part);
        second->removeWidget(part);
        if (wide)
            m_first->addWidget(part, 0, Qt::AlignVCenter);
        else
            second->addWidget(part);
    }
    // In a wide row the second line is left empty and would still cost the column its spacing if
    // it were shown.
    m_second->setVisible(!wide);
}

void GroupRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At 959 pixels the parts sit on the second line, at 960 they move up beside the name.
    place(width() >= kWideRow);
}

void GroupRow::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.surface);
    // The half-pixel inset centres the one-pixel pen inside the outermost pixels: in a row 200
    // wide the outline runs from 0.5 to 199.5 and covers whole pixels instead of blurring over
    // two.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

// The order of the body matters: apply needs the outer layout, to which rebuild adds the content,
// and m_edit, which syncEditor calls, so both exist before the first apply.
GroupsPage::GroupsPage(platform::ProviderContainer &container,
                       std::shared_ptr<platform::widgets::PageNavigator> navigator,
                       GroupEditorOpener openEditor, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_openEditor(std::move(openEditor))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("groups-page"));
    pages::AddressPanelSpec edit;
    edit.parameter = kEdit;
    edit.record = [this](const QString &value) { return editorRecord(value); };
    edit.open = [this](const QString &value) { return openEditorFor(value); };
    m_edit = std::make_unique<pages::AddressPanel>(this, m_navigator, std::move(edit));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A changed address goes through apply as well, which ends by syncing the editor with the new
    // value.
    m_navigator->onChangedHere(this, [this] { apply(); });
    apply();
}

// Defined here because the header only declares AddressPanel, and destroying its unique_ptr needs
// the complete type.
GroupsPage::~GroupsPage() = default;

// Null while loading, on error, for an empty list and without an organisation, since m_list exists
// only in the "list" state.
GroupRow *GroupsPage::row(const QString &groupId) const
{
    return m_list ? static_cast<GroupRow *>(m_list->row(groupId)) : nullptr;
}

void GroupsPage::rebuild(bool hasOrg, bool canEdit)
{
    const state::Translator t = m_container.read(state::tProvider);
    // Deletion waits for the event loop, so a handler of an old child that is still running can
    // finish. The pointers cleared below refer to widgets inside that content.
    if (m_content)
        m_content->deleteLater();
    m_list = nullptr;
    m_new = nullptr;
    m_state = nullptr;
    // Forgetting the key makes apply create a state widget for the new body even if the state
    // itself is the same as before.
    m_stateKey.reset();
    if (!hasOrg) {
        m_content = new kit::DashEmptyState(QString(), t(QStringLiteral("menu.pickOrg")),
                                            QStringLiteral("store"), nullptr, true);
        m_content->setObjectName(QStringLiteral("groups-no-org"));
        layout()->addWidget(m_content);
        return;
    }
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("menu.groups.title"));
    header.subtitle = t(QStringLiteral("menu.groups.subtitle"));
    if (canEdit) {
        m_new = new kit::DashButton(t(QStringLiteral("menu.groups.new")));
        m_new->setObjectName(QStringLiteral("groups-new"));
        m_new->setVariant(kit::DashButtonVariant::Primary);
        m_new->setButtonSize(kit::DashButtonSize::Compact);
        m_new->setIcon(QStringLiteral("plus"));
        m_new->setAction([this] { setEdit(kNew); });
        m_new->setOnIntent([this] { warmEditor(std::nullopt); });
        header.actions = {m_new};
    }
    m_body = new QWidget;
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    // Over the list: the groups kept from an earlier answer once read again in vain.
    body->addWidget(new pages::ReadMarkLine(m_container, [this] {
        // The organisation is read when the lambda runs. Because apply sets m_orgId after rebuild
        // returns, a copy captured here would hold the previous one.
        return std::vector<pages::ShownRead>{modifierGroupsProvider(GroupsKey{true, m_orgId})};
    }));
    // Leaves the mark line at index 0 and the stretch at 1; apply inserts the state widget at 1,
    // between the two.
    body->addStretch(1);
    m_content = new kit::DashPageScaffold(std::move(header), m_body);
    layout()->addWidget(m_content);
}

// Can run at any time and any number of times: each step compares against what is already built.
// The watch calls are what make it run again when a value changes.
void GroupsPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    m_canEdit = m_watcher.watch(state::authzProvider).can(QStringLiteral("menu.items.edit"));
    // Joins what the fixed content depends on, for example "org1|1|en". Losing the edit right
    // gives "org1|0|en" and a full rebuild, while new group data leaves the shape alone and keeps
    // the widgets.
    const QString shape
        = QStringLiteral("%1|%2|%3")
              .arg(orgId.value_or(QString()), m_canEdit ? QStringLiteral("1") : QStringLiteral("0"),
                   t.language());
    if (m_shape != shape) {
        m_shape = shape;
        m_shown.clear();
        rebuild(orgId.has_value(), m_canEdit);
    }
    if (!orgId) {
        // An empty id also makes editorRecord answer Loading, so no editor is opened without an
        // organisation.
        m_orgId.clear();
        return;
    }
    m_orgId = *orgId;

    const auto groups = m_watcher.watch(modifierGroupsProvider(GroupsKey{true, m_orgId}));
    // Stays unset until an answer has arrived, which keeps "not loaded" apart from "loaded and
    // empty".
    std::optional<QList<api::GroupOut>> shared;
    if (groups.value())
        shared = sharedGroups(*groups.value());
    // Kept only as the answer's identity and compared, never read through. Example: with answer A
    // shown, a move records A as its base; when the write succeeds, busy ends but the answer is
    // still A, so the pending order stays. Once the refresh delivers answer B, the fetched order
    // takes over.
    m_answer = groups.value();
    // A reorder stays on screen until the list fetched after it arrives.
    if (m_pendingOrder && (m_busy || m_answer == m_pendingBase))
        m_shown = *m_pendingOrder;
    else
        m_shown = shared.value_or(QList<api::GroupOut>());

    // An error counts only when there is no value, so a failed refetch leaves the earlier list in
    // place. The loading flag is part of the error key: a retry turns "error|0" into "error|1" and
    // so rebuilds the error view with its loading look.
    QString stateKey;
    if (!groups.value() && groups.hasError())
        stateKey = QStringLiteral("error|") + QLatin1Char(groups.isLoading() ? '1' : '0');
    else if (!groups.value())
        stateKey = QStringLiteral("loading");
    else if (m_shown.isEmpty())
        stateKey = QStringLiteral("empty");
    else
        stateKey = QStringLiteral("list");
    // From "list" to "list" the widget survives and is only given new rows below; it is replaced
    // when the kind of state changes.
    if (m_stateKey != stateKey) {
        m_stateKey = stateKey;
        if (m_state)
            m_state->deleteLater();
        // The list may be the very widget just scheduled for deletion, so the pointer is dropped
        // until a new list is made.
        m_list = nullptr;
        if (stateKey.startsWith(u"error")) {
            const QString message = state::requestErrorText(groups.error(), t);
            auto *error = new kit::DashErrorState(
                message,
                [this] {
                    // Uses the same key as the watch in apply, so the invalidated provider is the
                    // one this page listens to.
                    m_container.invalidate(modifierGroupsProvider(GroupsKey{true, m_orgId}));
                },
                groups.isLoading(), true, nullptr, t(QStringLiteral("common.loadFailed")),
                t(QStringLiteral("common.retry")));
            m_state = error;
        } else if (stateKey == u"loading") {
            m_state = kit::dashSkeleton(std::nullopt, 160, 12);
        } else if (stateKey == u"empty") {
            m_state = new kit::DashEmptyState(t(QStringLiteral("menu.groups.empty")), QString(),
                                              QStringLiteral("layers"));
        } else {
            m_list = new ReorderList;
            m_list->setOnMove([this](int from, int to) { move(from, to); });
            m_state = m_list;
        }
        // Cuts off the loading flag, so both "error|0" and "error|1" give the name "groups-error".
        m_state->setObjectName(QStringLiteral("groups-") + stateKey.section(u'|', 0, 0));
        static_cast<QVBoxLayout *>(m_body->layout())->insertWidget(1, m_state);
    }

    // Filled afresh on each pass, so groups no longer shown leave nothing behind. A group gets an
    // entry only once its usage has loaded.
    m_usage.clear();
    if (m_list) {
        QStringList ids;
        for (const api::GroupOut &group : m_shown)
            ids << group.id;
        const bool canEdit = m_canEdit;
        m_list->setRows(ids, [this, canEdit](const QString &id) -> QWidget * {
            // The ids were collected from m_shown just above, so the search finds the group.
            const auto found = std::find_if(m_shown.begin(), m_shown.end(),
                                            [&](const api::GroupOut &g) { return g.id == id; });
            return new GroupRow(this, m_list, *found, canEdit);
        });
        for (const api::GroupOut &group : m_shown) {
            // Each shown group has its own usage request; when one arrives, apply runs again and
            // that row's "…" turns into a count.
            const auto usage = m_watcher.watch(groupUsageProvider(group.id));
            std::optional<int> count;
            if (const auto *items = usage.value()) {
                count = int(items->size());
                QStringList itemIds;
                for (const api::GroupUsageItem &item : *items)
                    itemIds << item.itemId;
                m_usage.insert(group.id, itemIds);
            }
            // Has to come after setRows, which gives the shown ids their rows.
            row(group.id)->update(group, count);
        }
        m_list->setBusy(m_busy);
    }
    // Passes the fetched groups rather than m_shown, which is an empty list while loading and
    // would look like a finished answer. It comes last so that an editor opened now finds the
    // usage collected in this pass.
    syncEditor(shared);
}

// Changes only the address; the editor itself is opened by the panel, through openEditorFor.
void GroupsPage::setEdit(const std::optional<QString> &value)
{
    m_edit->set(value);
}

// Both positions index m_shown. A move past either end, such as up from position 0 to -1, is
// dropped, as is one that changes nothing.
void GroupsPage::move(int from, int to)
{
    if (to < 0 || to >= m_shown.size() || from < 0 || from >= m_shown.size() || from == to)
        return;
    commit(arrayMove(m_shown, from, to), m_answer);
}

// Shows the new order first and writes it afterwards. The base is the answer the order was made
// from, and apply uses it to tell when a newer one has come.
void GroupsPage::commit(QList<api::GroupOut> order, const void *base)
{
    m_pendingOrder = order;
    m_pendingBase = base;
    m_busy = true;
    apply();
    QPointer<GroupsPage> self(this);
    const state::Translator t = m_container.read(state::tProvider);
    platform::runDetached(runReorder(self, &m_container, m_orgId, std::move(order),
                                     [self, t](bool ok, QString error) {
                                         // Runs only while the page exists, because runReorder
                                         // tests its pointer just before the call.
                                         if (ok) {
                                             kit::DashToast::success(
                                                 self, t(QStringLiteral("common.savedChanges")));
                                         } else {
                                             // Dropping the pending order brings the fetched one
                                             // back on screen. After a success it is kept, or the
                                             // old order would flash up until the refresh arrives.
                                             self->m_pendingOrder.reset();
                                             kit::DashToast::error(self, error);
                                         }
                                         // Cleared before apply, which reads the flag both to
                                         // choose the order and to set the list's busy state.
                                         self->m_busy = false;
                                         self->apply();
                                     }),
                          "reorder the groups");
}

void GroupsPage::deleteGroup(const api::GroupOut &group)
{
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions named;
    named.args["name"] = shownName(group.name, group.nameTranslations, t.language()).toStdString();
    auto *route = kit::showDashConfirm(this, t(QStringLiteral("menu.groups.deleteTitle"), named),
                                       t(QStringLiteral("menu.groups.deleteConsequence")),
                                       t(QStringLiteral("common.delete")),
                                       t(QStringLiteral("common.cancel")), true);
    // The callback outlasts this call, so it keeps copies of the ids instead of the group
    // reference. The organisation is the one at the time of asking, even if another is selected
    // while the dialog is open.
    QPointer<GroupsPage> self(this);
    route->onFinished(
        [self, orgId = m_orgId, id = group.id](const std::optional<QVariant> &result) {
            // Deletes only on an explicit true: a dialog closed without a result, or with false,
            // does nothing.
            if (result && result->toBool() && self)
                platform::runDetached(runDelete(self, &self->m_container, orgId, id), "delete");
        });
}

void GroupsPage::openUsage(const api::GroupOut &group)
{
    (void)showGroupUsageDialog(this, m_container, group, m_orgId, !m_canEdit);
}

// None means the usage has not loaded; 0 means it has and no item uses the group.
std::optional<int> GroupsPage::loadedUsage(const QString &groupId) const
{
    const auto found = m_usage.find(groupId);
    return found == m_usage.end() ? std::nullopt : std::optional<int>(int(found->size()));
}

void GroupsPage::warmEditor(const std::optional<api::GroupOut> &group)
{
    state::DashPrefetcher prefetcher(m_container);
    prefetcher.warm(state::inventoryCatalogProvider(m_orgId));
    prefetcher.warm(modifierGroupsProvider(GroupsKey{false, m_orgId}));
    prefetcher.warm(state::ingredientCategoriesProvider(m_orgId));
    // A new group is used on no items, so only the shared data above is loaded for it.
    if (!group)
        return;
    // While the group's usage is still loading the lookup gives an empty list and no items are
    // fetched ahead.
    for (const QString &itemId : m_usage.value(group->id))
        prefetcher.warm(state::menuItemProvider(itemId));
}

void GroupsPage::syncEditor(const std::optional<QList<api::GroupOut>> &shared)
{
    // Stored before the sync because the panel's callbacks, editorRecord and openEditorFor, read
    // it.
    m_listed = shared;
    m_edit->sync();
}

pages::AddressRecord GroupsPage::editorRecord(const QString &value) const
{
    // Also the answer when the page was given no opener, which keeps openEditorFor from calling an
    // empty function.
    if (m_orgId.isEmpty() || !m_openEditor)
        return pages::AddressRecord::Loading;
    return pages::listedRecordOf(value, m_listed, m_canEdit);
}

// For "new" no listed id matches, so args.group stays empty, and so do the usage count and the
// link to the usage dialog.
kit::DashOverlayRoute *GroupsPage::openEditorFor(const QString &value)
{
    std::optional<api::GroupOut> group;
    for (const api::GroupOut &listed : m_listed.value_or(QList<api::GroupOut>())) {
        if (listed.id == value)
            group = listed;
    }
    QPointer<GroupsPage> self(this);
    GroupEditorArgs args;
    args.orgId = m_orgId;
    args.group = group;
    args.readOnly = !m_canEdit;
    // Captures the refetcher rather than the page, so the callback does not reach through a page
    // pointer.
    args.onSaved = [refetch = groupListRefetcher(m_container, m_orgId)](const api::GroupOut &) {
        refetch();
    };
    if (group) {
        args.usedOn = loadedUsage(group->id);
        // The group is copied into the callback, since the local one ends with this call while the
        // editor stays open.
        args.onManageItems = [self, group] {
            if (self)
                self->openUsage(*group);
        };
    }
    return m_openEditor(this, m_container, std::move(args));
}

} // namespace velto::menu
