#include "menu/addon_dialog.h"

#include "menu/data/addon_form.h"
#include "menu/data/items_writes.h"
#include "menu/data/menu_queries.h"
#include "menu/group_editor.h"

#include "pages/dialog_frame.h"
#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/authz/state.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::menu {

namespace {

QCoro::Task<> runAddonSave(QPointer<AddonDialog> dialog, QPointer<kit::DashOverlayRoute> route,
                           platform::ProviderContainer *container, AddonDraft draft)
{
    const state::Translator t = container->read(state::tProvider);
    std::exception_ptr failure;
    try {
        co_await saveAddon(*container, std::move(draft));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!dialog)
        co_return;
    dialog->finish(failure);
    if (!failure)
        pages::dialogSucceeded(dialog.data(), route, t(QStringLiteral("common.savedChanges")));
}

} // namespace

AddonDialog::AddonDialog(platform::ProviderContainer &container, QString orgId,
                         std::optional<api::AddonItem> addon, kit::DashOverlayRoute *route,
                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_addon(std::move(addon))
    , m_route(route)
    , m_draft(std::make_unique<state::FormDraft>(addonForm(m_addon.has_value()),
                                                 container.read(state::tProvider)))
    , m_watcher(this, container, [this] { follow(); })
{
    setObjectName(QStringLiteral("addon-dialog"));
    const state::Translator t = container.read(state::tProvider);
    if (m_addon)
        m_draft->load(addonRecord(*m_addon, {}));
    pages::DialogFrameSpec spec;
    spec.title = t(m_addon ? QStringLiteral("menu.editAddon") : QStringLiteral("menu.newAddon"));
    spec.description = t(QStringLiteral("menu.addonDesc"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("common.save"));
    spec.submitKey = QStringLiteral("addon-save");
    spec.onSubmit = [this] { save(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_save = frame.submit;
    m_form = new pages::FormView(*m_draft, t, QStringLiteral("addon"));
    for (kit::DashTextField *field : {names()->english(), names()->arabic()}) {
        field->input()->setMaxLength(kMenuNameLength);
        field->input()->setOnSubmitted([this](const QString &) { save(); });
    }
    m_form->setOnSubmit([this] { save(); });
    m_form->setOnChanged([this](const QString &) { m_save->setLoading(saving()); });
    m_form->setPlaceholder(QStringLiteral("group"), t(QStringLiteral("common.select")));
    m_form->setFieldEnabled(QStringLiteral("group"), !m_addon);
    m_form->guardLeaving(route);
    frame.column->addWidget(m_form);

    // The group and the price side by side, the group's note or button under the group.
    auto *pair = new QWidget;
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *groupBox = new QWidget;
    auto *groupColumn = new QVBoxLayout(groupBox);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    groupColumn->setSpacing(4);
    groupColumn->addWidget(m_form->takeField(QStringLiteral("group")));
    if (m_addon) {
        auto *locked = new QLabel(t(QStringLiteral("menu.addonTypeLocked")));
        locked->setWordWrap(true);
        groupColumn->addWidget(locked);
    } else if (m_watcher.watch(state::authzProvider).can(QStringLiteral("menu.items.edit"))) {
        m_newGroup = new kit::DashButton(t(QStringLiteral("menu.groups.new")));
        m_newGroup->setObjectName(QStringLiteral("addon-new-group"));
        m_newGroup->setVariant(kit::DashButtonVariant::Ghost);
        m_newGroup->setButtonSize(kit::DashButtonSize::Compact);
        m_newGroup->setIcon(QStringLiteral("plus"));
        m_newGroup->setAction([this] { newGroup(); });
        groupColumn->addWidget(m_newGroup, 0, Qt::AlignLeading);
    }
    row->addWidget(groupBox, 1, Qt::AlignTop);
    row->addWidget(m_form->takeField(QStringLiteral("price")), 1, Qt::AlignTop);
    frame.column->addWidget(pair);
    frame.column->addWidget(m_form->takeField(QStringLiteral("is_active")));
    follow();
}

AddonDialog::~AddonDialog() = default;

kit::DashBilingualField *AddonDialog::names() const
{
    return static_cast<kit::DashBilingualField *>(m_form->fieldWidget(QStringLiteral("name")));
}

kit::DashSelectField *AddonDialog::groupField() const
{
    return m_form->selectField(QStringLiteral("group"));
}

kit::DashTextField *AddonDialog::priceField() const
{
    return m_form->textField(QStringLiteral("price"));
}

kit::DashSwitchField *AddonDialog::activeField() const
{
    return m_form->switchField(QStringLiteral("is_active"));
}

AddonDraft AddonDialog::draft() const
{
    return addonDraftOf(*m_draft, m_addon);
}

bool AddonDialog::saving() const
{
    return m_draft->submitting();
}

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

void AddonDialog::follow()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto groups = m_watcher.watch(modifierGroupsProvider(GroupsKey{false, m_orgId}));
    m_groups.clear();
    if (groups.value()) {
        for (const api::GroupOut &group : *groups.value()) {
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
        shown += group.id + name;
    }
    if (shown != m_groupsShown) {
        m_groupsShown = shown;
        m_form->setOptions(QStringLiteral("group"), std::move(options));
    }
    if (!m_addon)
        return;
    // A newer list refills the form while the user has not typed; typing stays.
    const auto addons = m_watcher.watch(addonItemsProvider(m_orgId));
    if (addons.value()) {
        for (const api::AddonItem &addon : *addons.value()) {
            if (addon.id == m_addon->id)
                m_addon = addon;
        }
    }
    const QString group = storedGroup();
    m_draft->load(addonRecord(*m_addon, group));
    // Typed before the groups came: the group shown is still the stored one.
    (void)m_draft->assign(QStringLiteral("group"), group);
}

void AddonDialog::save()
{
    if (!m_form->submit())
        return;
    m_save->setLoading(true);
    runAddonSave(QPointer<AddonDialog>(this), m_route, &m_container, draft());
}

void AddonDialog::finish(const std::exception_ptr &failure)
{
    if (failure)
        m_form->failed(failure);
    else
        m_draft->submitSucceeded();
    m_save->setLoading(saving());
}

void AddonDialog::chooseGroup(const QString &groupId)
{
    (void)m_draft->setValue(QStringLiteral("group"), groupId);
}

void AddonDialog::newGroup()
{
    GroupEditorArgs args;
    args.orgId = m_orgId;
    args.scaleQty
        = [rules = m_container.read(state::catalogPortProvider)](double quantity, double factor) {
              return rules->scaleQty(quantity, factor);
          };
    kit::DashOverlayRoute *route = showGroupEditorDialog(this, m_container, std::move(args));
    QPointer<AddonDialog> self(this);
    route->onFinished([self](const std::optional<QVariant> &result) {
        if (!result || result->toString().isEmpty() || !self)
            return;
        self->m_container.invalidate(modifierGroupsProvider(GroupsKey{false, self->m_orgId}));
        self->chooseGroup(result->toString());
    });
}

kit::DashOverlayRoute *showAddonDialog(QWidget *context, platform::ProviderContainer &container,
                                       const QString &orgId,
                                       const std::optional<api::AddonItem> &addon)
{
    return kit::showDashDialog(context, [&container, orgId, addon](kit::DashOverlayRoute *route) {
        return new AddonDialog(container, orgId, addon, route);
    });
}

} // namespace velto::menu
