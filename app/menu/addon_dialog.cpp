/*
 * Adds or edits one menu add-on in a form dialog built on pages::FormDialog. The constructor takes
 * the group, price and active fields out of the form view and lays them out itself, then runs
 * follow(), which watches the groups, the user's rights and the stored add-ons and brings the form
 * up to date with them. Whether m_addon is set decides the mode: a stored add-on has its group
 * locked, while a new one can have a group made on the spot through newGroup(). Saving reads the
 * draft through addonDraft() and hands it to runAddonSave().
 */
#include "menu/addon_dialog.h"

#include "menu/data/addon_form.h"
#include "menu/data/items_writes.h"
#include "menu/data/menu_queries.h"
#include "menu/group_editor.h"
#include "pages/declared_dialogs.h"

#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/authz/state.h"
#include "state/format/menu_text.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::menu {

namespace {

// The api and the draft are taken by value, so they live in the coroutine's frame across the wait.
// The container is a bare pointer and has to outlive the task.
QCoro::Task<pages::FormSaved> runAddonSave(platform::ProviderContainer *container,
                                           std::shared_ptr<api::DashboardApi> api, AddonDraft draft)
{
    const api::GroupOptionOut saved
        = co_await saveAddon(*container, std::move(api), std::move(draft));
    // Read after the wait, so the message is in the language in use when the save ends.
    const state::Translator t = container->read(state::tProvider);
    state::TranslateOptions options;
    options.args["name"]
        = state::translatedName(saved.name, saved.nameTranslations, t.language()).toStdString();
    // The host's success names what was saved, rather than the bare "common.savedChanges".
    co_return pages::FormSaved{std::nullopt, t(QStringLiteral("menu.addonSaved"), options), {}};
}

pages::FormDialogSpec addonFrame(const state::Translator &t, bool editing)
{
    pages::FormDialogSpec frame;
    frame.title = t(editing ? QStringLiteral("menu.editAddon") : QStringLiteral("menu.newAddon"));
    frame.description = t(QStringLiteral("menu.addonDesc"));
    frame.saveKey = QStringLiteral("addon-save");
    return frame;
}

pages::FormHostSpec addonHost(QWidget *opener)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("addon-dialog");
    host.fieldPrefix = QStringLiteral("addon");
    host.toastFallback = opener;
    return host;
}

} // namespace

// The base is built first and asks addon.has_value() before `addon` is moved into m_addon. A later
// step has to ask m_addon instead, as the constructor's body does.
AddonDialog::AddonDialog(platform::ProviderContainer &container, QString orgId,
                         std::optional<api::AddonItem> addon, kit::DashOverlayRoute *route,
                         QWidget *opener)
    : FormDialog(container, route, addonForm(addon.has_value()), addonHost(opener),
                 addonFrame(container.read(state::tProvider), addon.has_value()))
    , m_orgId(std::move(orgId))
    , m_addon(std::move(addon))
{
    const state::Translator t = container.read(state::tProvider);
    // The body is the draft's as the add-on writes read it, the stored add-on's names included.
    m_spec.save = [self = QPointer<AddonDialog>(this), container = &container](
                      std::shared_ptr<api::DashboardApi> api, boost::json::object) {
        return runAddonSave(container, std::move(api), self->addonDraft());
    };
    // The group is left empty, since the groups are not read yet; follow() finds and fills it at
    // the end of the constructor.
    if (m_addon)
        load(addonRecord(*m_addon, {}));
    pages::FormView *view = form();
    for (kit::DashTextField *field : {names()->english(), names()->arabic()})
        field->input()->setMaxLength(kMenuNameLength);
    view->setPlaceholder(addonKeys::group, t(QStringLiteral("common.select")));
    // The group can be chosen only for a new add-on; a stored one shows the note below instead.
    view->setFieldEnabled(addonKeys::group, !m_addon);

    // The group and the price side by side, the group's note or button under the group.
    auto *pair = new QWidget;
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *groupBox = new QWidget;
    auto *groupColumn = new QVBoxLayout(groupBox);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    groupColumn->setSpacing(4);
    groupColumn->addWidget(view->takeField(addonKeys::group));
    if (m_addon) {
        auto *locked = new kit::DashLabel(t(QStringLiteral("menu.addonTypeLocked")));
        locked->setObjectName(QStringLiteral("addon-type-locked"));
        locked->setWordWrap(true);
        locked->setFont(design::DashType::small().font());
        QPalette muted = locked->palette();
        muted.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
        locked->setPalette(muted);
        groupColumn->addWidget(locked);
    } else {
        // Shown while the user may edit items (follow()).
        m_newGroup = new kit::DashButton(t(QStringLiteral("menu.groups.new")));
        m_newGroup->setObjectName(QStringLiteral("addon-new-group"));
        m_newGroup->setVariant(kit::DashButtonVariant::Link);
        m_newGroup->setButtonSize(kit::DashButtonSize::Compact);
        m_newGroup->setIcon(QStringLiteral("plus"));
        m_newGroup->setAction([this] { newGroup(); });
        groupColumn->addWidget(m_newGroup, 0, Qt::AlignLeading);
    }
    row->addWidget(groupBox, 1, Qt::AlignTop);
    row->addWidget(view->takeField(addonKeys::price), 1, Qt::AlignTop);
    m_pair = pair;
    m_pairRow = row;
    // The pair's own width decides its layout, and that may change without the dialog knowing, so
    // its resize events are watched here.
    pair->installEventFilter(this);
    arrangePair();
    column()->addWidget(pair);
    column()->addWidget(view->takeField(addonKeys::is_active));
    // Last, because it fills the group field's options and shows or hides m_newGroup, which have
    // to be in place by then.
    AddonDialog::follow();
}

AddonDialog::~AddonDialog() = default;

// True in a right-to-left layout too: Qt mirrors the row there without changing its direction().
bool AddonDialog::groupBesidePrice() const
{
    return m_pairRow && m_pairRow->direction() == QBoxLayout::LeftToRight;
}

// The event is only looked at and goes on to the base, so the pair still handles its own resize.
bool AddonDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pair && event->type() == QEvent::Resize)
        arrangePair();
    return FormDialog::eventFilter(watched, event);
}

void AddonDialog::arrangePair()
{
    // Side by side from 512 of the pair's own width: the dialog is 512 wide at any window, so
    // the pair stacks there unless a wider frame gives it the room.
    const bool side = m_pair->width() >= 512;
    // At 511 the price goes under the group with a gap of 16; at 512 they share a row with a gap
    // of 12.
    m_pairRow->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_pairRow->setSpacing(side ? 12 : 16);
}

// The cast is unchecked: the form's "name" field has to be a bilingual one.
kit::DashBilingualField *AddonDialog::names() const
{
    return static_cast<kit::DashBilingualField *>(form()->fieldWidget(QStringLiteral("name")));
}

kit::DashSelectField *AddonDialog::groupField() const
{
    return form()->selectField(addonKeys::group);
}

kit::DashTextField *AddonDialog::priceField() const
{
    return form()->textField(addonKeys::price);
}

kit::DashSwitchField *AddonDialog::activeField() const
{
    return form()->switchField(addonKeys::is_active);
}

AddonDraft AddonDialog::addonDraft() const
{
    return addonDraftOf(draft(), m_addon);
}

// Finds the group that has the add-on among its options. Needs m_addon to be set. The answer is
// empty when no group lists it, as before the groups have come.
QString AddonDialog::storedGroup() const
{
    for (const api::GroupOut &group : m_groups) {
        for (const api::GroupOptionOut &option : group.options) {
            if (option.id == m_addon->id)
                return group.id;
        }
    }
    return {};
}

// Reads the watched data anew and applies it: first the group choices, then the button's
// visibility, and for a stored add-on its values.
void AddonDialog::follow()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto groups = m_watcher.watch(modifierGroupsProvider(GroupsKey{false, m_orgId}));
    m_groups.clear();
    if (groups.value()) {
        for (const api::GroupOut &group : *groups.value()) {
            // Only groups that carry a legacy add-on type are offered, and storedGroup() searches
            // these alone.
            if (group.legacyAddonType)
                m_groups << group;
        }
    }
    std::vector<kit::DashOption> options;
    QString shown;
    for (const api::GroupOut &group : m_groups) {
        const QString name
            = state::translatedName(group.name, group.nameTranslations, t.language());
        options.push_back(kit::dashOption(group.id, name));
        // Ids and names are strung together as a fingerprint: groups "a" Size and "b" Sauce give
        // "aSizebSauce". The options are replaced only when it differs, so a change of rights
        // leaves the field alone, while a new language or order rebuilds it.
        shown += group.id + name;
    }
    if (shown != m_groupsShown) {
        m_groupsShown = shown;
        form()->setOptions(addonKeys::group, std::move(options));
    }
    // As the user's rights stand now: they may change while the dialog is open.
    if (m_newGroup)
        m_newGroup->setVisible(
            m_watcher.watch(state::authzProvider).can(QStringLiteral("menu.items.edit")));
    // A new add-on has no stored values to follow.
    if (!m_addon)
        return;
    // A newer list refills the form while the user has not typed; typing stays.
    const auto addons = m_watcher.watch(addonItemsProvider(m_orgId));
    if (addons.value()) {
        for (const api::AddonItem &addon : *addons.value()) {
            // An add-on that is no longer in the list keeps its last known values.
            if (addon.id == m_addon->id)
                m_addon = addon;
        }
    }
    const QString group = storedGroup();
    refill(addonRecord(*m_addon, group));
    // Typed before the groups came: the group shown is still the stored one.
    fill(addonKeys::group, group);
}

void AddonDialog::chooseGroup(const QString &groupId)
{
    (void)draft().setValue(addonKeys::group, groupId);
}

void AddonDialog::presetGroup(const QString &groupId)
{
    fill(addonKeys::group, groupId);
}

void AddonDialog::newGroup()
{
    GroupEditorArgs args;
    args.orgId = m_orgId;
    // The port is read now and held by the function, which therefore does not need this dialog
    // later.
    args.scaleQty
        = [rules = m_container.read(state::catalogPortProvider)](double quantity, double factor) {
              return rules->scaleQty(quantity, factor);
          };
    kit::DashOverlayRoute *route = showGroupEditorDialog(this, m_container, std::move(args));
    QPointer<AddonDialog> self(this);
    // The result is the new group's id. None, or an empty one, changes nothing, and `self` is
    // tested because this dialog may have closed before the editor did.
    route->onFinished([self](const std::optional<QVariant> &result) {
        if (!result || result->toString().isEmpty() || !self)
            return;
        // The key has to equal the one follow() watches, or the list there would not be renewed.
        // The new group is then preset without waiting for that list.
        self->m_container.invalidate(modifierGroupsProvider(GroupsKey{false, self->m_orgId}));
        self->presetGroup(result->toString());
    });
}

// Opens the dialog, for a new add-on when `addon` is empty. The builder keeps its own copies of
// the id and the add-on and a guarded pointer to the opener; the container is held by reference
// and has to outlive the dialog.
kit::DashOverlayRoute *showAddonDialog(QWidget *context, platform::ProviderContainer &container,
                                       const QString &orgId,
                                       const std::optional<api::AddonItem> &addon)
{
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(context,
                                 [&container, orgId, addon, opener](kit::DashOverlayRoute *route) {
                                     return new AddonDialog(container, orgId, addon, route, opener);
                                 });
}

} // namespace velto::menu

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kAddonOpens("addon-dialog", "/menu/items", "menu-tab-addons", "",
                                               "menu-grid-addons-add");

} // namespace
