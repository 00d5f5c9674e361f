/*
 * Builds the dialogs that add a table and create or rename a section, both as settings of the
 * shared FormDialog. Each constructor hands the base a form, a host spec with the save coroutine,
 * and a frame with translated texts. On saving, the form's JSON body becomes an API request. The
 * show functions wrap the constructors in factories that receive the overlay route, and the
 * constants at the end declare where a user opens each dialog.
 */
#include "floor/dialogs.h"

#include "floor/data/floor_queries.h"
#include "floor/data/forms.h"
#include "selling/data/tables.h"

#include "pages/form_view.h"

#include "kit/select.h"
#include "state/data/core_providers.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"
#include "pages/declared_dialogs.h"

#include <QCoroTask>

namespace velto::floor {

namespace {

constexpr int kDialogWidth = 384;

// The parameters are taken by value because the coroutine outlives the call that starts it: its
// frame must own them across co_await, where a reference could dangle.
QCoro::Task<pages::FormSaved> createTable(std::shared_ptr<api::DashboardApi> api,
                                          boost::json::object body)
{
    (void)co_await api->reservations().createFloorTable(
        state::requestOf<api::CreateFloorTableRequest>(body));
    co_return pages::FormSaved{};
}

// A present sectionId means an update, an absent one a new section. Only creation calls onCreated,
// since an update yields no new id to choose.
QCoro::Task<pages::FormSaved> saveSection(std::shared_ptr<api::DashboardApi> api,
                                          boost::json::object body,
                                          std::optional<QString> sectionId,
                                          std::function<void(const QString &)> onCreated)
{
    if (sectionId) {
        (void)co_await api->reservations().updateSection(
            *sectionId, state::requestOf<api::UpdateSectionRequest>(body));
        co_return pages::FormSaved{};
    }
    const api::FloorSection created = co_await api->reservations().createSection(
        state::requestOf<api::CreateSectionRequest>(body));
    // The page chooses the new section even when the dialog is gone.
    if (onCreated)
        onCreated(created.id);
    co_return pages::FormSaved{};
}

pages::FormHostSpec floorHost(QString name, QString fieldPrefix, QString successText,
                              pages::FormSave save)
{
    pages::FormHostSpec host;
    host.name = std::move(name);
    host.fieldPrefix = std::move(fieldPrefix);
    // Both dialogs mark the same floor data stale, so a change to that set belongs in this one
    // place.
    host.stale = stale::floor();
    host.successText = std::move(successText);
    host.save = std::move(save);
    return host;
}

// Two names are easily mixed up here: saveKey is the translation key behind the button's label,
// while saveButton goes untranslated into the frame's own saveKey. The texts are translated once,
// when the frame is built.
pages::FormDialogSpec floorFrame(platform::ProviderContainer &container, const QString &titleKey,
                                 const QString &hintKey, const QString &saveKey, QString saveButton)
{
    const state::Translator t = container.read(state::tProvider);
    pages::FormDialogSpec frame;
    frame.title = t(titleKey);
    frame.description = t(hintKey);
    frame.saveLabel = t(saveKey);
    frame.saveKey = std::move(saveButton);
    return frame;
}

// The suggestion takes account only of the tables passed in, so the caller's list decides which
// labels count as used.
QString suggestedTableLabel(const QList<api::FloorTable> &tables)
{
    QStringList labels;
    for (const api::FloorTable &table : tables)
        labels << table.label;
    return suggestLabel(labels);
}

} // namespace

// The translator is read again in the body because the base class is initialised first, from
// arguments that cannot use a local variable.
AddTableDialog::AddTableDialog(platform::ProviderContainer &container, const QString &branchId,
                               const std::optional<QString> &sectionId,
                               const QList<api::FloorSection> &sections,
                               const QList<api::FloorTable> &tables, kit::DashOverlayRoute *route)
    : FormDialog(
        container, route, addTableForm(suggestedTableLabel(tables), sectionId, branchId, tables),
        floorHost(QStringLiteral("floor-add-table"), QStringLiteral("floor-add"),
                  container.read(state::tProvider)(QStringLiteral("floor.tableCreated")),
                  createTable),
        floorFrame(container, QStringLiteral("floor.newTable"), QStringLiteral("floor.tableHint"),
                   QStringLiteral("floor.addTable"), QStringLiteral("floor-add-submit")))
{
    const state::Translator t = container.read(state::tProvider);
    // The choice of no section comes first and carries an empty id; the real sections follow in
    // the order given.
    std::vector<kit::DashOption> options{
        kit::dashOption(QString(), t(QStringLiteral("floor.noSection")))};
    for (const api::FloorSection &section : sections)
        options.push_back(kit::dashOption(section.id, section.name));
    form()->setOptions(floorKeys::section, std::move(options));
}

// Whether section is present decides everything that differs: form, success text, title and save
// call. The base is initialised before the members, so its arguments can still read branchId and
// section, which are moved from only afterwards.
SectionDialog::SectionDialog(platform::ProviderContainer &container, QString branchId,
                             std::optional<api::FloorSection> section, qint64 sectionCount,
                             std::function<void(const QString &)> onCreated,
                             kit::DashOverlayRoute *route)
    : FormDialog(
        container, route,
        sectionForm(section ? std::nullopt : std::optional<NewSection>({branchId, sectionCount})),
        floorHost(QStringLiteral("floor-section-dialog"), QStringLiteral("floor-section"),
                  container.read(state::tProvider)(section
                                                       ? QStringLiteral("floor.sectionUpdated")
                                                       : QStringLiteral("floor.sectionCreated")),
                  [id = section ? std::optional<QString>(section->id) : std::nullopt,
                   onCreated = std::move(onCreated)](std::shared_ptr<api::DashboardApi> api,
                                                     boost::json::object body) {
                      // The id and the callback are copied into each call instead of moved, so
                      // saving again after a failed attempt still has both.
                      return saveSection(std::move(api), std::move(body), id, onCreated);
                  }),
        floorFrame(container,
                   section ? QStringLiteral("floor.sectionSettings")
                           : QStringLiteral("floor.newSection"),
                   QStringLiteral("floor.sectionHint"), QStringLiteral("common.save"),
                   QStringLiteral("floor-section-save")))
    , m_branchId(std::move(branchId))
    , m_section(std::move(section))
{
    if (m_section)
        load(boost::json::object{{"name", m_section->name.toStdString()}});
    // Runs once here to start the watch. Naming the class makes plain that this version runs, as
    // an override in a further subclass could not be reached from the constructor.
    SectionDialog::follow();
}

QString SectionDialog::name() const
{
    return draft().value(floorKeys::name);
}

// Until the user types, the field follows a rename made elsewhere.
void SectionDialog::follow()
{
    // A section still being created has no entry elsewhere whose name could be followed.
    if (!m_section)
        return;
    const auto sections = m_watcher.watch(selling::floorSectionsProvider(m_branchId));
    // While the list has no value, or no longer holds this section, the field keeps the text it
    // has.
    if (const auto *list = sections.value())
        for (const api::FloorSection &section : *list)
            if (section.id == m_section->id)
                refill(boost::json::object{{"name", section.name.toStdString()}});
}

kit::DashOverlayRoute *showAddTableDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &branchId,
                                          const std::optional<QString> &sectionId,
                                          const QList<api::FloorSection> &sections,
                                          const QList<api::FloorTable> &tables)
{
    // The factory copies the lists and ids, so it does not depend on the caller's references. The
    // container is captured by reference and must outlive the dialog.
    return pages::showFormDialog(
        context,
        [&container, branchId, sectionId, sections, tables](kit::DashOverlayRoute *route) {
            return new AddTableDialog(container, branchId, sectionId, sections, tables, route);
        },
        kDialogWidth);
}

kit::DashOverlayRoute *showSectionDialog(QWidget *context, platform::ProviderContainer &container,
                                         const QString &branchId, qint64 sectionCount,
                                         std::function<void(const QString &)> onCreated,
                                         const std::optional<api::FloorSection> &section)
{
    // The argument order changes here: section comes last in this function but third in the
    // constructor. Leaving it empty opens the dialog for a new section.
    return pages::showFormDialog(
        context,
        [&container, branchId, sectionCount, onCreated, section](kit::DashOverlayRoute *route) {
            return new SectionDialog(container, branchId, section, sectionCount, onCreated, route);
        },
        kDialogWidth);
}

} // namespace velto::floor

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kAddTableOpens("floor-add-table", "/floor", "floor-lock",
                                                  "branch", "floor-add-table-button");
// The first argument repeats the name that SectionDialog passes to floorHost, so the two strings
// have to change together. Only the way to a new section is declared, not the one to an existing
// section's settings.
const velto::pages::DeclaredDialog kSectionDialogOpens("floor-section-dialog", "/floor",
                                                       "floor-lock", "branch", "floor-add-section");

} // namespace
