#include "floor/dialogs.h"

#include "floor/data/clipboard.h"
#include "floor/data/forms.h"
#include "selling/data/tables.h"

#include "pages/dialog_frame.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/data/realtime_bus.h"
#include "state/i18n/providers.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::floor {

namespace {

constexpr int kDialogWidth = 384;

QCoro::Task<> runCreateTable(QPointer<AddTableDialog> dialog, QPointer<kit::DashOverlayRoute> route,
                             platform::ProviderContainer *container,
                             api::CreateFloorTableRequest request, std::function<void()> failed)
{
    const state::Translator t = container->read(state::tProvider);
    const auto bus = container->read(state::realtimeBusProvider);
    try {
        (void)co_await container->read(state::apiProvider)
            ->reservations()
            .createFloorTable(std::move(request));
    } catch (...) {
        pages::dialogFailed(dialog.data(), state::requestErrorText(std::current_exception(), t),
                            failed);
        co_return;
    }
    bus->invalidate({QStringLiteral("/floor")});
    pages::dialogSucceeded(dialog.data(), route, t(QStringLiteral("floor.tableCreated")));
}

QCoro::Task<> runSaveSection(QPointer<SectionDialog> dialog, QPointer<kit::DashOverlayRoute> route,
                             platform::ProviderContainer *container, QString branchId,
                             std::optional<QString> sectionId, QString name, qint64 ordering,
                             std::function<void(const QString &)> onCreated,
                             std::function<void()> failed)
{
    const state::Translator t = container->read(state::tProvider);
    const auto bus = container->read(state::realtimeBusProvider);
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
        pages::dialogFailed(dialog.data(), state::requestErrorText(std::current_exception(), t),
                            failed);
        co_return;
    }
    bus->invalidate({QStringLiteral("/floor")});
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
    , m_section(std::move(sectionId))
{
    setObjectName(QStringLiteral("floor-add-table"));
    const state::Translator t = container.read(state::tProvider);
    QStringList labels;
    for (const api::FloorTable &table : m_tables)
        labels << table.label;
    m_label = suggestLabel(labels);

    pages::DialogFrameSpec spec;
    spec.title = t(QStringLiteral("floor.newTable"));
    spec.description = t(QStringLiteral("floor.tableHint"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("floor.addTable"));
    spec.submitKey = QStringLiteral("floor-add-submit");
    spec.onSubmit = [this] { submit(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_submit = frame.submit;

    m_labelField = new kit::DashTextField;
    m_labelField->setObjectName(QStringLiteral("floor-add-label"));
    m_labelField->setLabel(t(QStringLiteral("floor.tableLabel")));
    m_labelField->setPlaceholder(QStringLiteral("T1"));
    m_labelField->setValue(m_label);
    m_labelField->input()->setMaxLength(kTableLabelMax);
    m_labelField->input()->setAutofocus(true);
    m_labelField->setOnChanged([this](const QString &text) {
        m_label = text;
        refresh();
    });
    m_labelField->input()->setOnSubmitted([this](const QString &) { submit(); });
    frame.column->addWidget(m_labelField);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    m_seatsField = new kit::DashTextField;
    m_seatsField->setObjectName(QStringLiteral("floor-add-seats"));
    m_seatsField->setLabel(t(QStringLiteral("floor.seats")));
    m_seatsField->setValue(m_seats);
    m_seatsField->input()->setTextDirection(Qt::LeftToRight);
    m_seatsField->setOnChanged([this](const QString &text) {
        m_seats = text;
        refresh();
    });
    m_seatsField->input()->setOnSubmitted([this](const QString &) { submit(); });
    row->addWidget(m_seatsField, 1);
    auto *shape = new kit::DashSelectField(
        {kit::dashOption(QStringLiteral("rect"), t(QStringLiteral("floor.shapeRect"))),
         kit::dashOption(QStringLiteral("circle"), t(QStringLiteral("floor.shapeCircle")))},
        t(QStringLiteral("floor.shape")));
    shape->setObjectName(QStringLiteral("floor-add-shape"));
    shape->select()->setValue(m_shape);
    shape->select()->setOnChanged([this](const QVariant &value) { m_shape = value.toString(); });
    row->addWidget(shape, 1);
    frame.column->addLayout(row);

    std::vector<kit::DashOption> sectionOptions{
        kit::dashOption(QString(), t(QStringLiteral("floor.noSection")))};
    for (const api::FloorSection &section : sections)
        sectionOptions.push_back(kit::dashOption(section.id, section.name));
    auto *sectionField
        = new kit::DashSelectField(std::move(sectionOptions), t(QStringLiteral("floor.section")));
    sectionField->setObjectName(QStringLiteral("floor-add-section"));
    sectionField->select()->setValue(m_section.value_or(QString()));
    sectionField->select()->setOnChanged([this](const QVariant &value) {
        const QString id = value.toString();
        m_section = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });
    frame.column->addWidget(sectionField);
    refresh();
}

void AddTableDialog::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    m_labelField->setErrorText(m_tried && m_label.trimmed().isEmpty() ? std::optional<QString>(
                                   t(QStringLiteral("common.requiredField")))
                                                                      : std::nullopt);
    m_seatsField->setErrorText(m_tried && !parseSeats(m_seats)
                                   ? std::optional<QString>(t(QStringLiteral("floor.errSeats")))
                                   : std::nullopt);
    m_submit->setLoading(m_busy);
}

void AddTableDialog::submit()
{
    const auto seats = parseSeats(m_seats);
    // A label of blanks is no label.
    if (m_label.trimmed().isEmpty() || !seats) {
        m_tried = true;
        refresh();
        return;
    }
    if (m_busy)
        return;
    const QSizeF size = defaultTableSize(m_shape);
    std::vector<SpawnItem> items;
    for (const api::FloorTable &table : m_tables)
        if (table.sectionId == m_section)
            items.push_back({table.height, table.posX, table.posY});
    const QPointF at = spawnPosition(items);
    api::CreateFloorTableRequest request;
    request.branchId = m_branchId;
    request.label = m_label.trimmed();
    request.seats = *seats;
    request.shape = m_shape;
    request.sectionId = m_section;
    if (!m_section)
        request.explicitNulls.append(QStringLiteral("section_id"));
    request.posX = at.x();
    request.posY = at.y();
    request.width = size.width();
    request.height = size.height();
    request.rotation = 0;
    m_busy = true;
    refresh();
    QPointer<AddTableDialog> self(this);
    runCreateTable(self, m_route, &m_container, std::move(request), [self] {
        if (!self)
            return;
        self->m_busy = false;
        self->refresh();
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
    , m_watcher(this, container, [this] { follow(); })
{
    setObjectName(QStringLiteral("floor-section-dialog"));
    const state::Translator t = container.read(state::tProvider);
    m_name = m_section ? m_section->name : QString();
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
    m_nameField = new kit::DashTextField;
    m_nameField->setObjectName(QStringLiteral("floor-section-name"));
    m_nameField->setLabel(t(QStringLiteral("floor.sectionName")));
    m_nameField->setPlaceholder(t(QStringLiteral("floor.sectionNamePlaceholder")));
    m_nameField->input()->setAutofocus(true);
    m_nameField->setValue(m_name);
    m_nameField->setOnChanged([this](const QString &text) {
        m_name = text;
        m_touched = true;
        refresh();
    });
    m_nameField->input()->setOnSubmitted([this](const QString &) { submit(); });
    frame.column->addWidget(m_nameField);
    follow();
}

void SectionDialog::follow()
{
    // Until the user types, the field follows a rename made elsewhere.
    if (m_section && !m_touched) {
        const auto sections = m_watcher.watch(selling::floorSectionsProvider(m_branchId));
        if (const auto *list = sections.value())
            for (const api::FloorSection &section : *list)
                if (section.id == m_section->id)
                    m_name = section.name;
    }
    refresh();
}

void SectionDialog::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    if (m_nameField->value() != m_name)
        m_nameField->setValue(m_name);
    m_nameField->setErrorText(m_tried && m_name.trimmed().isEmpty() ? std::optional<QString>(
                                  t(QStringLiteral("common.requiredField")))
                                                                    : std::nullopt);
    m_submit->setLoading(m_busy);
}

void SectionDialog::submit()
{
    if (m_name.trimmed().isEmpty()) {
        m_tried = true;
        refresh();
        return;
    }
    if (m_busy)
        return;
    m_busy = true;
    refresh();
    QPointer<SectionDialog> self(this);
    runSaveSection(self, m_route, &m_container, m_branchId,
                   m_section ? std::optional<QString>(m_section->id) : std::nullopt,
                   m_name.trimmed(), m_count, m_onCreated, [self] {
                       if (!self)
                           return;
                       self->m_busy = false;
                       self->refresh();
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
