#include "floor/dialogs.h"

#include "floor/data/clipboard.h"
#include "floor/data/floor_queries.h"
#include "floor/data/forms.h"
#include "selling/data/tables.h"

#include "pages/dialog_frame.h"
#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::floor {

namespace {

constexpr int kDialogWidth = 384;

QCoro::Task<> runCreateTable(QPointer<AddTableDialog> dialog, QPointer<kit::DashOverlayRoute> route,
                             platform::ProviderContainer *container,
                             api::CreateFloorTableRequest request,
                             std::function<void(std::exception_ptr)> failed)
{
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker floorStale(*container, stale::floor());
    try {
        (void)co_await container->read(state::apiProvider)
            ->reservations()
            .createFloorTable(std::move(request));
    } catch (...) {
        // The form tells the failure: under its field when it names one, else in a toast.
        failed(std::current_exception());
        co_return;
    }
    floorStale();
    pages::dialogSucceeded(dialog.data(), route, t(QStringLiteral("floor.tableCreated")));
}

QCoro::Task<> runSaveSection(QPointer<SectionDialog> dialog, QPointer<kit::DashOverlayRoute> route,
                             platform::ProviderContainer *container, QString branchId,
                             std::optional<QString> sectionId, QString name, qint64 ordering,
                             std::function<void(const QString &)> onCreated,
                             std::function<void(std::exception_ptr)> failed)
{
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker floorStale(*container, stale::floor());
    const auto api = container->read(state::apiProvider);
    QString toast;
    try {
        if (sectionId) {
            api::UpdateSectionRequest request;
            request.name = name;
            (void)co_await api->reservations().updateSection(*sectionId, std::move(request));
            toast = t(QStringLiteral("floor.sectionUpdated"));
        } else {
            api::CreateSectionRequest request;
            request.branchId = branchId;
            request.name = name;
            request.ordering = ordering;
            const api::FloorSection created
                = co_await api->reservations().createSection(std::move(request));
            toast = t(QStringLiteral("floor.sectionCreated"));
            // The page chooses the new section even when the dialog is gone.
            if (onCreated)
                onCreated(created.id);
        }
    } catch (...) {
        // The form tells the failure: under its field when it names one, else in a toast.
        failed(std::current_exception());
        co_return;
    }
    floorStale();
    pages::dialogSucceeded(dialog.data(), route, toast);
}

} // namespace

AddTableDialog::AddTableDialog(platform::ProviderContainer &container, QString branchId,
                               std::optional<QString> sectionId, QList<api::FloorSection> sections,
                               QList<api::FloorTable> tables, kit::DashOverlayRoute *route,
                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_branchId(std::move(branchId))
    , m_tables(std::move(tables))
    , m_route(route)
{
    setObjectName(QStringLiteral("floor-add-table"));
    const state::Translator t = container.read(state::tProvider);
    QStringList labels;
    for (const api::FloorTable &table : m_tables)
        labels << table.label;
    m_draft = std::make_unique<state::FormDraft>(addTableForm(suggestLabel(labels), sectionId), t);

    pages::DialogFrameSpec spec;
    spec.title = t(QStringLiteral("floor.newTable"));
    spec.description = t(QStringLiteral("floor.tableHint"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("floor.addTable"));
    spec.submitKey = QStringLiteral("floor-add-submit");
    spec.onSubmit = [this] { submit(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_submit = frame.submit;

    m_form = new pages::FormView(*m_draft, t, QStringLiteral("floor-add"));
    m_form->setPlaceholder(QStringLiteral("label"), QStringLiteral("T1"));
    m_form->textField(QStringLiteral("label"))->input()->setAutofocus(true);
    std::vector<kit::DashOption> sectionOptions{
        kit::dashOption(QString(), t(QStringLiteral("floor.noSection")))};
    for (const api::FloorSection &section : sections)
        sectionOptions.push_back(kit::dashOption(section.id, section.name));
    m_form->setOptions(QStringLiteral("section"), std::move(sectionOptions));
    m_form->placeSideBySide({QStringLiteral("seats"), QStringLiteral("shape")});
    m_form->setOnSubmit([this] { submit(); });
    m_form->setOnChanged([this](const QString &) { m_submit->setLoading(busy()); });
    m_form->guardLeaving(route);
    frame.column->addWidget(m_form);
}

AddTableDialog::~AddTableDialog() = default;

bool AddTableDialog::busy() const
{
    return m_draft->submitting();
}

void AddTableDialog::submit()
{
    if (!m_form->submit())
        return;
    const QString shape = m_draft->text(QStringLiteral("shape"));
    const QString sectionId = m_draft->text(QStringLiteral("section"));
    const std::optional<QString> section
        = sectionId.isEmpty() ? std::nullopt : std::optional<QString>(sectionId);
    const QSizeF size = defaultTableSize(shape);
    std::vector<SpawnItem> items;
    for (const api::FloorTable &table : m_tables)
        if (table.sectionId == section)
            items.push_back({table.height, table.posX, table.posY});
    const QPointF at = spawnPosition(items);
    api::CreateFloorTableRequest request;
    request.branchId = m_branchId;
    // A label of blanks is no label: the check refused it.
    request.label = m_draft->text(QStringLiteral("label")).trimmed();
    request.seats = parseSeats(m_draft->text(QStringLiteral("seats"))).value_or(0);
    request.shape = shape;
    request.sectionId = section;
    if (!section)
        request.explicitNulls.append(QStringLiteral("section_id"));
    request.posX = at.x();
    request.posY = at.y();
    request.width = size.width();
    request.height = size.height();
    request.rotation = 0;
    QPointer<AddTableDialog> self(this);
    runCreateTable(self, m_route, &m_container, std::move(request),
                   [self](std::exception_ptr failure) {
                       if (self)
                           self->m_form->failed(failure);
                   });
}

SectionDialog::SectionDialog(platform::ProviderContainer &container, QString branchId,
                             std::optional<api::FloorSection> section, qint64 sectionCount,
                             std::function<void(const QString &)> onCreated,
                             kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_branchId(std::move(branchId))
    , m_section(std::move(section))
    , m_count(sectionCount)
    , m_onCreated(std::move(onCreated))
    , m_route(route)
    , m_draft(std::make_unique<state::FormDraft>(sectionForm(), container.read(state::tProvider)))
    , m_watcher(this, container, [this] { follow(); })
{
    setObjectName(QStringLiteral("floor-section-dialog"));
    const state::Translator t = container.read(state::tProvider);
    if (m_section)
        m_draft->load(boost::json::object{{"name", m_section->name.toStdString()}});
    pages::DialogFrameSpec spec;
    spec.title = t(m_section ? QStringLiteral("floor.sectionSettings")
                             : QStringLiteral("floor.newSection"));
    spec.description = t(QStringLiteral("floor.sectionHint"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("common.save"));
    spec.submitKey = QStringLiteral("floor-section-save");
    spec.onSubmit = [this] { submit(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_submit = frame.submit;
    m_form = new pages::FormView(*m_draft, t, QStringLiteral("floor-section"));
    m_form->setPlaceholder(QStringLiteral("name"),
                           t(QStringLiteral("floor.sectionNamePlaceholder")));
    m_form->textField(QStringLiteral("name"))->input()->setAutofocus(true);
    m_form->setOnSubmit([this] { submit(); });
    m_form->setOnChanged([this](const QString &) { m_submit->setLoading(m_draft->submitting()); });
    m_form->guardLeaving(route);
    frame.column->addWidget(m_form);
    follow();
}

SectionDialog::~SectionDialog() = default;

QString SectionDialog::name() const
{
    return m_draft->text(QStringLiteral("name"));
}

void SectionDialog::follow()
{
    // Until the user types, the field follows a rename made elsewhere.
    if (!m_section)
        return;
    const auto sections = m_watcher.watch(selling::floorSectionsProvider(m_branchId));
    if (const auto *list = sections.value())
        for (const api::FloorSection &section : *list)
            if (section.id == m_section->id)
                m_draft->load(boost::json::object{{"name", section.name.toStdString()}});
}

void SectionDialog::submit()
{
    if (!m_form->submit())
        return;
    QPointer<SectionDialog> self(this);
    runSaveSection(self, m_route, &m_container, m_branchId,
                   m_section ? std::optional<QString>(m_section->id) : std::nullopt,
                   name().trimmed(), m_count, m_onCreated, [self](std::exception_ptr failure) {
                       if (self)
                           self->m_form->failed(failure);
                   });
}

kit::DashOverlayRoute *showAddTableDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &branchId,
                                          const std::optional<QString> &sectionId,
                                          const QList<api::FloorSection> &sections,
                                          const QList<api::FloorTable> &tables)
{
    return kit::showDashDialog(
        context,
        [&container, branchId, sectionId, sections, tables](kit::DashOverlayRoute *route) {
            return new AddTableDialog(container, branchId, sectionId, sections, tables, route);
        },
        true, kDialogWidth);
}

kit::DashOverlayRoute *showSectionDialog(QWidget *context, platform::ProviderContainer &container,
                                         const QString &branchId, qint64 sectionCount,
                                         std::function<void(const QString &)> onCreated,
                                         const std::optional<api::FloorSection> &section)
{
    return kit::showDashDialog(
        context,
        [&container, branchId, sectionCount, onCreated, section](kit::DashOverlayRoute *route) {
            return new SectionDialog(container, branchId, section, sectionCount, onCreated, route);
        },
        true, kDialogWidth);
}

} // namespace velto::floor
