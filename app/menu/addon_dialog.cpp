#include "menu/addon_dialog.h"

#include "menu/data/menu_queries.h"
#include "menu/data/price_text.h"
#include "menu/group_editor.h"
#include "menu/menu_controls.h"

#include "pages/dialog_frame.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::menu {

namespace {

QCoro::Task<> runAddonSave(QPointer<QWidget> dialog, QPointer<kit::DashOverlayRoute> route,
                           platform::ProviderContainer *container, AddonDraft draft,
                           std::function<void()> failed)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await saveAddon(*container, std::move(draft));
    } catch (...) {
        pages::dialogFailed(dialog, state::requestErrorText(std::current_exception(), t), failed);
        co_return;
    }
    pages::dialogSucceeded(dialog, route, t(QStringLiteral("common.savedChanges")));
}

} // namespace

AddonDialog::AddonDialog(platform::ProviderContainer &container, QString orgId,
                         std::optional<api::AddonItem> addon, kit::DashOverlayRoute *route,
                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_route(route)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("addon-dialog"));
    m_draft.stored = std::move(addon);
    m_draft.price = QStringLiteral("0");
    if (m_draft.stored) {
        m_draft.name = m_draft.stored->name;
        m_draft.nameAr = state::arOf(m_draft.stored->nameTranslations);
        m_draft.price = state::egpText(m_draft.stored->defaultPrice);
        m_draft.active = m_draft.stored->isActive;
    }
    const state::Translator t = container.read(state::tProvider);
    pages::DialogFrameSpec spec;
    spec.title
        = t(m_draft.stored ? QStringLiteral("menu.editAddon") : QStringLiteral("menu.newAddon"));
    spec.description = t(QStringLiteral("menu.addonDesc"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("common.save"));
    spec.submitKey = QStringLiteral("addon-save");
    spec.onSubmit = [this] { save(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_save = frame.submit;

    m_names = menuNameField(
        t(QStringLiteral("common.name")),
        [this](const QString &text) {
            m_touched = true;
            m_draft.name = text;
        },
        [this](const QString &text) {
            m_touched = true;
            m_draft.nameAr = text;
        },
        [this] { save(); });
    frame.column->addWidget(m_names);

    auto *pair = new QWidget;
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *groupBox = new QWidget;
    auto *groupColumn = new QVBoxLayout(groupBox);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    groupColumn->setSpacing(4);
    m_groupField = new kit::DashSelectField({}, t(QStringLiteral("menu.groups.addonGroup")));
    m_groupField->select()->setPlaceholder(t(QStringLiteral("common.select")));
    m_groupField->select()->setOnChanged(
        [this](const QVariant &value) { chooseGroup(value.toString()); });
    groupColumn->addWidget(m_groupField);
    if (m_draft.stored) {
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
    m_priceField = new MenuPriceField(
        t(QStringLiteral("menu.defaultPrice")), m_draft.price,
        [this](const QString &price) {
            m_touched = true;
            m_draft.price = price;
            if (m_priceError) {
                m_priceError.reset();
                m_priceField->setErrorText(m_priceError);
            }
        },
        [this] { save(); });
    row->addWidget(m_priceField, 1, Qt::AlignTop);
    frame.column->addWidget(pair);

    m_activeField = new kit::DashSwitchField(t(QStringLiteral("common.active")));
    m_activeField->toggle()->setOnChanged([this](bool on) {
        m_touched = true;
        m_draft.active = on;
        refresh();
    });
    frame.column->addWidget(m_activeField);
    apply();
}

std::optional<QString> AddonDialog::groupOf(const QList<api::GroupOut> &groups) const
{
    if (!m_draft.stored)
        return m_chosenGroup;
    for (const api::GroupOut &group : groups) {
        for (const api::GroupOptionOut &option : group.options) {
            if (option.id == m_draft.stored->id)
                return group.id;
        }
    }
    return std::nullopt;
}

void AddonDialog::apply()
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
        m_groupField->select()->setOptions(std::move(options));
    }
    if (m_draft.stored) {
        const auto addons = m_watcher.watch(addonItemsProvider(m_orgId));
        // Until the user edits, a fresh list shows the stored values.
        if (addons.value() && addons.value() != m_seen) {
            const bool first = m_seen == nullptr;
            m_seen = addons.value();
            if (!m_touched && !first) {
                for (const api::AddonItem &addon : *addons.value()) {
                    if (addon.id != m_draft.stored->id)
                        continue;
                    m_draft.name = addon.name;
                    m_draft.nameAr = state::arOf(addon.nameTranslations);
                    m_draft.price = state::egpText(addon.defaultPrice);
                    m_draft.active = addon.isActive;
                    break;
                }
            }
        }
    }
    refresh();
}

void AddonDialog::refresh()
{
    if (m_names->english()->value() != m_draft.name)
        m_names->english()->setValue(m_draft.name);
    if (m_names->arabic()->value() != m_draft.nameAr)
        m_names->arabic()->setValue(m_draft.nameAr);
    m_names->english()->setErrorText(m_nameError);
    const std::optional<QString> group = groupOf(m_groups);
    m_groupField->select()->setValue(group ? QVariant(*group) : QVariant());
    m_groupField->select()->setSelectEnabled(!m_draft.stored);
    m_groupField->setErrorText(m_groupError);
    m_priceField->setPrice(m_draft.price);
    m_priceField->setErrorText(m_priceError);
    m_activeField->toggle()->setValue(m_draft.active);
    m_save->setLoading(m_saving);
}

void AddonDialog::save()
{
    if (m_saving)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const std::optional<QString> group = groupOf(m_groups);
    m_nameError = m_draft.name.isEmpty() ? std::optional(t(QStringLiteral("common.requiredField")))
                                         : std::nullopt;
    m_groupError = !group || group->isEmpty()
                       ? std::optional(t(QStringLiteral("common.requiredField")))
                       : std::nullopt;
    const state::TypedAmount price = readPrice(m_draft.price);
    m_priceError = price.tooLarge() ? std::optional(t(QStringLiteral("menu.priceTooLarge")))
                   : price.ok() || price.blank()
                       ? std::nullopt
                       : std::optional(t(QLatin1String(state::amountRefusalKey(price.refusal))));
    if (m_nameError || m_groupError || m_priceError) {
        refresh();
        return;
    }
    m_saving = true;
    refresh();
    AddonDraft draft = m_draft;
    draft.groupId = *group;
    QPointer<AddonDialog> self(this);
    runAddonSave(QPointer<QWidget>(this), m_route, &m_container, std::move(draft), [self] {
        if (!self)
            return;
        self->m_saving = false;
        self->refresh();
    });
}

void AddonDialog::chooseGroup(const QString &groupId)
{
    m_touched = true;
    m_chosenGroup = groupId;
    m_groupError.reset();
    refresh();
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
        if (!self || !result || result->toString().isEmpty())
            return;
        self->m_container.invalidate(modifierGroupsProvider(GroupsKey{false, self->m_orgId}));
        self->m_chosenGroup = result->toString();
        self->m_groupError.reset();
        self->refresh();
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
