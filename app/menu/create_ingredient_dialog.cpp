#include "menu/create_ingredient_dialog.h"

#include "menu/data/menu_queries.h"
#include "menu/menu_controls.h"

#include "pages/dialog_frame.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"
#include "state/i18n/providers.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::menu {

namespace {

const QStringList kUnits{QStringLiteral("g"), QStringLiteral("kg"), QStringLiteral("ml"),
                         QStringLiteral("l"), QStringLiteral("pcs")};

// A toast in the dialog while it is shown, else in the opener while that is, else none.
void ingredientToast(const QPointer<QWidget> &dialog, const QPointer<QWidget> &host,
                     const std::function<void(QWidget *)> &show)
{
    if (dialog && dialog->isVisible())
        show(dialog);
    else if (host)
        show(host);
}

QCoro::Task<> runIngredientCreate(QPointer<QWidget> dialog, QPointer<QWidget> host,
                                  QPointer<kit::DashOverlayRoute> route,
                                  platform::ProviderContainer *container, NewIngredient draft,
                                  std::function<void(api::OrgIngredient)> onCreated,
                                  std::function<void()> failed)
{
    const state::Translator t = container->read(state::tProvider);
    api::OrgIngredient created;
    try {
        created = co_await createIngredient(*container, std::move(draft));
    } catch (...) {
        const QString error = state::requestErrorText(std::current_exception(), t);
        ingredientToast(dialog, host, [&](QWidget *at) { kit::DashToast::error(at, error); });
        if (dialog)
            failed();
        co_return;
    }
    // The ingredient exists: the dialog closes whatever the opener does with it.
    ingredientToast(dialog, host, [&](QWidget *at) {
        kit::DashToast::success(at, t(QStringLiteral("common.savedChanges")));
    });
    if (route)
        route->pop(QVariant(created.id));
    try {
        onCreated(created);
    } catch (...) {
        const QString error = state::requestErrorText(std::current_exception(), t);
        if (host)
            kit::DashToast::error(host, error);
    }
}

} // namespace

CreateIngredientDialog::CreateIngredientDialog(platform::ProviderContainer &container,
                                               QString orgId,
                                               std::function<void(api::OrgIngredient)> onCreated,
                                               QWidget *host, kit::DashOverlayRoute *route,
                                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_onCreated(std::move(onCreated))
    , m_host(host)
    , m_route(route)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("create-ingredient-dialog"));
    m_draft.orgId = std::move(orgId);
    const state::Translator t = container.read(state::tProvider);
    pages::DialogFrameSpec spec;
    spec.title = t(QStringLiteral("recipes.createIngredient"));
    spec.description = t(QStringLiteral("recipes.subtitle"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("common.save"));
    spec.submitKey = QStringLiteral("create-ingredient-save");
    spec.onSubmit = [this] { submit(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    frame.column->setSpacing(12);
    m_save = frame.submit;

    m_nameField = new kit::DashTextField;
    m_nameField->setLabel(t(QStringLiteral("inventory.catalog.name")));
    m_nameField->input()->setAutofocus(true);
    m_nameField->setOnChanged([this](const QString &text) {
        m_draft.name = text;
        refresh();
    });
    frame.column->addWidget(m_nameField);

    auto *pair = new QWidget;
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_categoryField = new kit::DashSelectField({}, t(QStringLiteral("inventory.catalog.category")));
    m_categoryField->select()->setOnChanged([this](const QVariant &value) {
        m_draft.categoryId = value.toString();
        m_categoryChosen = true;
    });
    row->addWidget(m_categoryField, 1, Qt::AlignTop);
    std::vector<kit::DashOption> units;
    for (const QString &unit : kUnits)
        units.push_back(kit::dashOption(unit, unitWord(t, unit)));
    m_unitField = new kit::DashSelectField(units, t(QStringLiteral("inventory.catalog.unit")));
    m_unitField->select()->setValue(m_draft.unit);
    m_unitField->select()->setOnChanged([this](const QVariant &value) {
        m_draft.unit = value.toString();
        m_unitField->select()->setValue(m_draft.unit);
    });
    row->addWidget(m_unitField, 1, Qt::AlignTop);
    frame.column->addWidget(pair);

    m_categoriesFailed = new QWidget;
    m_categoriesFailed->setLayout(new QVBoxLayout);
    m_categoriesFailed->layout()->setContentsMargins(0, 0, 0, 0);
    frame.column->addWidget(m_categoriesFailed);

    m_costField = new kit::DashTextField;
    m_costField->setLabel(t(QStringLiteral("inventory.catalog.costPerUnit")));
    m_costField->setPlaceholder(state::kMissingText);
    m_costField->input()->setTextDirection(Qt::LeftToRight);
    m_costField->setOnChanged([this](const QString &typed) {
        // Only what the fine cost kind could still read is kept.
        if (state::typableFineCost(typed))
            m_draft.costText = typed;
        if (m_costField->value() != m_draft.costText)
            m_costField->setValue(m_draft.costText);
        m_costField->setErrorText(std::nullopt);
    });
    frame.column->addWidget(m_costField);
    apply();
}

void CreateIngredientDialog::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto categories = m_watcher.watch(state::ingredientCategoriesProvider(m_draft.orgId));
    const QList<api::IngredientCategory> loaded
        = categories.value() ? *categories.value() : QList<api::IngredientCategory>();
    // The default until a category is chosen, by it or by the user.
    if (!m_categoryChosen && !m_draft.categoryId) {
        if (const auto category = defaultIngredientCategory(loaded))
            m_draft.categoryId = category->id;
    }
    std::vector<kit::DashOption> options;
    QString shown = state::awaitingFirst(categories) ? QStringLiteral("…") : QString();
    for (const api::IngredientCategory &category : loaded) {
        options.push_back(kit::dashOption(category.id, category.name));
        shown += category.id + category.name;
    }
    const bool failed = state::failedFirst(categories);
    shown += failed ? (categories.isLoading() ? u'r' : u'f') : u'-';
    if (shown != m_categoriesShown) {
        m_categoriesShown = shown;
        kit::DashSelect *select = m_categoryField->select();
        select->setOptions(std::move(options));
        select->setPlaceholder(t(state::awaitingFirst(categories)
                                     ? QStringLiteral("common.loading")
                                     : QStringLiteral("inventory.catalog.category")));
        select->setSelectEnabled(!loaded.isEmpty());
        while (QLayoutItem *item = m_categoriesFailed->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (failed && !categories.isLoading()) {
            auto *banner = new kit::DashErrorState(
                state::requestErrorText(categories.error(), t),
                [this] {
                    m_container.invalidate(state::ingredientCategoriesProvider(m_draft.orgId));
                },
                categories.isLoading(), true, nullptr,
                t(QStringLiteral("inventory.settings.categoriesFailed")),
                t(QStringLiteral("common.retry")));
            banner->setObjectName(QStringLiteral("ingredient-categories-failed"));
            m_categoriesFailed->layout()->addWidget(banner);
        }
    }
    m_categoryField->select()->setValue(m_draft.categoryId ? QVariant(*m_draft.categoryId)
                                                           : QVariant());
    refresh();
}

void CreateIngredientDialog::refresh()
{
    m_save->setEnabled(!m_draft.name.trimmed().isEmpty() || m_saving);
    m_save->setLoading(m_saving);
}

void CreateIngredientDialog::submit()
{
    if (m_saving || m_draft.name.trimmed().isEmpty())
        return;
    // A blank cost is none; any other that does not read is refused under the field.
    const state::TypedValue<double> cost = state::readFineCost(m_draft.costText);
    if (!cost.ok() && !cost.blank()) {
        const state::Translator t = m_container.read(state::tProvider);
        m_costField->setErrorText(cost.refusal == state::NumberRefusal::TooLarge
                                      ? t(QStringLiteral("menu.costTooLarge"))
                                      : t(QString::fromLatin1(state::numberRefusalKey(
                                          state::NumberKind::FineCost, cost.refusal))));
        m_costField->input()->focusEditor();
        return;
    }
    m_saving = true;
    refresh();
    QPointer<CreateIngredientDialog> self(this);
    runIngredientCreate(QPointer<QWidget>(this), m_host, m_route, &m_container, m_draft,
                        m_onCreated, [self] {
                            if (!self)
                                return;
                            self->m_saving = false;
                            self->refresh();
                        });
}

kit::DashOverlayRoute *showCreateIngredientDialog(QWidget *context,
                                                  platform::ProviderContainer &container,
                                                  const QString &orgId,
                                                  std::function<void(api::OrgIngredient)> onCreated)
{
    QPointer<QWidget> host(context);
    return kit::showDashDialog(
        context, [&container, orgId, onCreated, host](kit::DashOverlayRoute *route) {
            return new CreateIngredientDialog(container, orgId, onCreated, host, route);
        });
}

} // namespace velto::menu
