/*
 * Lists the organisation's recipe bases and lets a user with the right create, edit and delete
 * them. The page's apply() turns its watched reads into one list state and leaves the widgets
 * alone when nothing shown has changed. The editor is a form of names, an active flag and lines: a
 * new base goes as one create, an edit as a write of the names followed by a write of the lines.
 * Those two writes and the dialog share one BaseSaveState, which follow() renews when a fresher
 * copy of the base arrives, so that a save sends just what differs.
 */
#include "menu/bases_page.h"

#include "menu/data/base_writes.h"
#include "menu/data/items_writes.h"
#include "menu/data/label_model.h"
#include "menu/data/menu_queries.h"
#include "menu/ingredient_lines_spec.h"
#include "menu/menu_controls.h"
#include "menu/modeling.h"

#include "pages/confirm.h"
#include "pages/form_lines.h"
#include "pages/form_view.h"
#include "platform/future.h"
#include "state/errors/request_error.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/format/number_kinds.h"
#include "state/format/size_names.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/session/org_selection.h"

#include "design/theme.h"
#include "pages/declared_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::menu {

namespace {

namespace baseKeys {
// The key names double as member names of the body: bodyLines, bodyActive and the groups in
// baseHost look for the same text, so a renamed key must change there too.
inline constexpr state::FormKey<QVariantList> lines{"lines"};
inline constexpr state::FormKey<bool> is_active{"is_active"};
} // namespace baseKeys

// One right covers all three actions: without it the page has no button for a new base, and its
// rows get no edit or delete handler.
const QString kBasesEditRight = QStringLiteral("menu.items.edit");

state::TranslateOptions baseCount(qint64 count)
{
    state::TranslateOptions options;
    options.count = int(count);
    options.args["count"] = count;
    return options;
}

// The figures go in as text, since the direction marks can only be put round a string.
QString baseAffects(const state::Translator &t, qint64 items, qint64 sizes)
{
    // Figures inside Arabic text stay left to right.
    const auto figure = [&](qint64 value) {
        const QString text = QString::number(value);
        return (t.isRtl() ? state::ltr(text) : text).toStdString();
    };
    state::TranslateOptions options;
    options.args["items"] = figure(items);
    options.args["sizes"] = figure(sizes);
    return t(QStringLiteral("modeling.bases.affects"), options);
}

// The returned function shares ownership of the port, so it can be kept in a form's callbacks
// after this call has ended.
state::ScaleQty baseScaleRule(platform::ProviderContainer &container)
{
    const std::shared_ptr<state::CatalogPort> rules = container.read(state::catalogPortProvider);
    return [rules](double quantity, double factor) { return rules->scaleQty(quantity, factor); };
}

} // namespace

// The watcher runs apply() again whenever a watched read changes. The first call is made by hand,
// because nothing is watched until apply() has asked for it.
RecipeBasesPage::RecipeBasesPage(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("recipe-bases-page"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    apply();
}

QList<ModelingRow *> RecipeBasesPage::rows() const
{
    return m_list.rows();
}

QString RecipeBasesPage::stateName() const
{
    return m_list.state();
}

// Works in two steps with a guard each: the header is rebuilt when the language or the edit right
// changes, the body when the state or the list does.
void RecipeBasesPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    m_orgId = m_watcher.watch(state::orgIdProvider);
    const bool canEdit = m_watcher.watch(state::authzProvider).can(kBasesEditRight);
    // For example "en|1" for a user who may edit and "en|0" for one who may not.
    const QString shape = t.language() + QLatin1Char('|') + QString::number(canEdit);
    if (shape != m_shape) {
        m_shape = shape;
        kit::DashPageHeaderSpec header;
        header.title = t(QStringLiteral("modeling.bases.title"));
        header.subtitle = t(QStringLiteral("modeling.bases.subtitle"));
        // Cleared first, so that it stays null when the right has been taken away.
        m_new = nullptr;
        if (canEdit) {
            m_new = new kit::DashButton(t(QStringLiteral("modeling.bases.new")));
            m_new->setObjectName(QStringLiteral("bases-new"));
            m_new->setVariant(kit::DashButtonVariant::Primary);
            m_new->setButtonSize(kit::DashButtonSize::Compact);
            m_new->setIcon(QStringLiteral("plus"));
            // Reads m_orgId at the click, so the editor opens for the organisation selected then,
            // not the one at build time.
            m_new->setAction(
                [this] { (void)showBaseEditor(this, m_container, std::nullopt, m_orgId); });
            header.actions = {m_new};
        }
        // The reads are given as a function, so the organisation is looked up whenever the list
        // asks for them.
        m_list.build(this, std::move(header), &m_container,
                     [this]() -> std::vector<pages::ShownRead> {
                         if (m_orgId)
                             return {recipeBasesProvider(*m_orgId),
                                     state::inventoryCatalogProvider(*m_orgId)};
                         return {};
                     });
    }

    // `bases` points at the value held by `loaded`, which is therefore declared out here and lives
    // until the rows are made.
    const QList<api::RecipeBaseOut> *bases = nullptr;
    platform::AsyncValue<QList<api::RecipeBaseOut>> loaded;
    // The catalogue's value is not used on this page; watching it has it at hand for the editor.
    // Its changes also run apply(), which then stops at the guard below.
    if (m_orgId) {
        (void)m_watcher.watch(state::inventoryCatalogProvider(*m_orgId));
        loaded = m_watcher.watch(recipeBasesProvider(*m_orgId));
        bases = loaded.value();
    }
    const QString stateKey
        = modelingListState(m_orgId.has_value(), loaded.hasError(), loaded.isLoading(), bases,
                            bases && bases->isEmpty());
    // In the list state the answer's address is compared, not its content: an answer at a new
    // address redraws the rows, even with equal bases. Other states are compared by name alone.
    if (stateKey == m_list.state() && (stateKey != u"list" || bases == m_shown))
        return;
    m_shown = bases;
    ModelingListBodySpec body;
    body.name = QStringLiteral("bases");
    if (stateKey == u"error") {
        // The retry keeps its own copy, so it asks again for the list that failed even if the
        // selected organisation has changed since.
        const QString orgId = *m_orgId;
        body.errorText = state::requestErrorText(loaded.error(), t);
        body.retrying = loaded.isLoading();
        body.onRetry = [this, orgId] { m_container.invalidate(recipeBasesProvider(orgId)); };
        body.errorTitle = t(QStringLiteral("modeling.bases.loadError"));
        body.retryLabel = t(QStringLiteral("common.retry"));
    } else if (stateKey == u"empty") {
        body.emptyTitle = t(QStringLiteral("modeling.bases.empty"));
        body.emptyHint = t(QStringLiteral("modeling.bases.emptyHint"));
        body.emptyIcon = QStringLiteral("layers-3");
    } else if (stateKey == u"list") {
        for (const api::RecipeBaseOut &base : *bases) {
            ModelingRowSpec spec;
            spec.title = base.name;
            spec.subtitle
                = baseAffects(t, base.itemCount, base.sizeCount) + QStringLiteral(" · ")
                  + t(QStringLiteral("modeling.bases.lineCount"), baseCount(base.lines.size()));
            spec.active = base.isActive;
            spec.inactiveLabel = t(QStringLiteral("common.inactive"));
            spec.editLabel = t(QStringLiteral("common.edit"));
            spec.deleteLabel = t(QStringLiteral("common.delete"));
            // Without the right the labels are still set, but the handlers stay empty.
            if (canEdit) {
                // The base is copied into the handlers, because a refresh can replace the list it
                // comes from before the user clicks.
                spec.onEdit
                    = [this, base] { (void)showBaseEditor(this, m_container, base, m_orgId); };
                spec.onDelete = [this, base] { deleteBase(base); };
            }
            // Warms the read that the editor's follow() watches, so the usage may be in by the
            // time the dialog opens.
            spec.onEditIntent = [this, id = base.id] {
                state::DashPrefetcher(m_container).warm(baseUsageProvider(id));
            };
            body.rows.emplace_back(QStringLiteral("base-") + base.id, std::move(spec));
        }
    }
    m_list.show(stateKey, std::move(body));
}

// The delete runs detached after the confirmation and may outlast the page, so it gets a guarded
// pointer to the page and a container pointer of its own.
void RecipeBasesPage::deleteBase(const api::RecipeBaseOut &base)
{
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions named;
    named.args["name"] = base.name.toStdString();
    pages::confirmThen(
        this, t(QStringLiteral("modeling.bases.deleteTitle"), named),
        t(QStringLiteral("modeling.bases.deleteDesc")), t(QStringLiteral("common.delete")),
        t(QStringLiteral("common.cancel")), true, [this, id = base.id] {
            platform::runDetached(runDelete(QPointer<RecipeBasesPage>(this), &m_container, id),
                                  "delete");
        });
}

QCoro::Task<> RecipeBasesPage::runDelete(QPointer<RecipeBasesPage> self,
                                         platform::ProviderContainer *container, QString id)
{
    // The translator and the service are taken before the wait, so nothing after it needs the page
    // to be alive.
    const state::Translator t = container->read(state::tProvider);
    const std::shared_ptr<api::DashboardApi> api = container->read(state::apiProvider);
    try {
        co_await api->menu().deleteBase(id);
    } catch (...) {
        // A failed delete ends here without touching the cached reads. The message is shown only
        // while the page still exists.
        if (self)
            kit::DashToast::error(self, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    // Stands outside the check of the page: the base is gone from the service, so the cached reads
    // are out of date even when the page has closed.
    invalidateBases(*container);
    if (self)
        kit::DashToast::success(self, t(QStringLiteral("modeling.bases.deleted")));
}

// What an edit's writes compare with and keep between tries: the stored base, its lines'
// signature, and the sizes the names' write changed before the lines' went.
struct BaseSaveState
{
    // Empty for a new base, which is how baseHost chooses between the create and the two writes of
    // an edit.
    std::optional<api::RecipeBaseOut> base;
    QString pristine;
    // Grows with each names' write and goes back to zero once the lines' write has finished.
    qint64 sizesSaved = 0;
};

namespace {

// The field's key. The field holds both languages and writes two members, "name" and "name_ar".
const QString kBaseName = QStringLiteral("name");

// Every write of a base reaches the list, its usage and the catalogue.
state::StalePaths baseStale()
{
    state::StalePaths paths = stale::catalog();
    paths.push_back(QStringLiteral("/recipe-bases"));
    return paths;
}

// The stored lines go through the same seeding and payload steps as lines being saved. Comparing
// the raw lines instead could report a change that comes from the seeding alone.
QString baseSeedSig(const api::RecipeBaseOut &base, const state::ScaleQty &scale)
{
    return baseLinesSig(baseLinePayload(baseSeedLines(base, scale)));
}

// A missing member, a null and a value of another type all read as the empty string, so a null
// "name_ar" comes back as no Arabic name.
QString jsonString(const boost::json::object &body, const char *member)
{
    const boost::json::value *value = body.if_contains(member);
    if (!value || !value->is_string())
        return {};
    return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
}

// The lines the body carries, each with its nulls (a line of every size has a null label).
QList<api::RecipeBaseLineInput> bodyLines(const boost::json::object &body)
{
    // A body without a "lines" array gives an empty list, and entries that are not objects are
    // passed over.
    QList<api::RecipeBaseLineInput> lines;
    if (const boost::json::value *sent = body.if_contains("lines"); sent && sent->is_array()) {
        for (const boost::json::value &line : sent->get_array())
            if (line.is_object())
                lines << state::requestOf<api::RecipeBaseLineInput>(line.get_object());
    }
    return lines;
}

QString bodyName(const boost::json::object &body)
{
    return jsonString(body, "name");
}

QString bodyNameAr(const boost::json::object &body)
{
    return jsonString(body, "name_ar");
}

// A missing flag reads as inactive, so a write that uses this needs "is_active" in its body.
bool bodyActive(const boost::json::object &body)
{
    const boost::json::value *active = body.if_contains("is_active");
    return active && active->is_bool() && active->get_bool();
}

// A new base: one create that carries its lines.
QCoro::Task<pages::FormSaved> createBaseWrite(std::shared_ptr<api::DashboardApi> api,
                                              boost::json::object body)
{
    (void)co_await api->menu().createBase(
        createBaseRequest(bodyName(body), bodyNameAr(body), bodyActive(body), bodyLines(body)));
    // Carries no text of its own, as baseHost sets the success text for a create.
    co_return pages::FormSaved{};
}

// An edit's names and flag, sent when they differ from the stored base.
QCoro::Task<pages::FormSaved> patchBaseWrite(std::shared_ptr<api::DashboardApi> api,
                                             std::shared_ptr<BaseSaveState> saving,
                                             boost::json::object body)
{
    // Needs a stored base, which baseHost sees to by using this for edits only. Without a
    // difference there is no patch: no request goes out and the save moves on to the lines.
    const std::optional<api::PatchRecipeBaseRequest> patch
        = patchBaseRequest(*saving->base, bodyName(body), bodyNameAr(body), bodyActive(body));
    if (patch) {
        const api::RecipeBaseSaveResult result
            = co_await api->menu().patchBase(*patch, saving->base->id);
        // Added up, not assigned: if the lines' write fails and the user changes the names again
        // before the next try, the sizes of both names' writes count.
        saving->sizesSaved += result.sizesChanged;
        // What the service holds now, should the names change again before the lines go.
        if (saving->base) {
            saving->base->name = patch->name;
            saving->base->nameAr = patch->nameAr;
            saving->base->isActive = patch->isActive;
        }
    }
    co_return pages::FormSaved{};
}

// An edit's lines, sent when they save otherwise than the stored ones; the last write, so it tells
// the sizes both changed.
QCoro::Task<pages::FormSaved> putLinesWrite(std::shared_ptr<api::DashboardApi> api,
                                            std::shared_ptr<BaseSaveState> saving,
                                            state::Translator t, boost::json::object body)
{
    api::PutRecipeBaseLinesRequest request;
    request.lines = bodyLines(body);
    // Starts from what the names' write changed. If that touched 4 sizes and the lines touch 3,
    // the message says 7; with the lines unchanged it says 4.
    qint64 changed = saving->sizesSaved;
    // The whole list is replaced by this request, so it is left out when the signature shows
    // nothing to replace.
    if (baseLinesSig(request.lines) != saving->pristine) {
        const api::RecipeBaseSaveResult result
            = co_await api->menu().putBaseLines(request, saving->base->id);
        changed += result.sizesChanged;
    }
    // Reached only after the lines are in. A failed request throws before it, so the count is
    // still there for the next try.
    saving->sizesSaved = 0;
    co_return pages::FormSaved{
        std::nullopt, t(QStringLiteral("modeling.bases.saved"), baseCount(changed)), {}};
}

} // namespace

// Each field with a reader and a writer turns the record into the field's value and back. The
// scale rule is copied into the lines' reader, which runs after this function has returned.
state::FormSpec baseForm(const state::ScaleQty &scale)
{
    state::FormSpec spec;
    spec.fields = {
        state::bilingualField(kBaseName, QStringLiteral("common.name"))
            .maxLength(kMenuNameLength)
            // The English name is the base's; an Arabic one alone is no name.
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // Position 0 is the English name. The trim makes a name of blanks count as empty,
                // and a list without entries is refused as well.
                if (value.toStringList().value(0).trimmed().isEmpty())
                    return QStringLiteral("common.requiredField");
                return std::nullopt;
            })
            .readWith([](const boost::json::object &record) -> QVariant {
                const api::RecipeBaseOut base = api::RecipeBaseOut::fromJson(record);
                // A base without an Arabic name gets an empty second entry, so the value has two
                // entries either way.
                return QStringList{base.name, base.nameAr.value_or(QString())};
            })
            .writeWith([](boost::json::object &body, const QVariant &value) {
                const QStringList names = value.toStringList();
                body["name"] = names.value(0).trimmed().toStdString();
                // A blank Arabic name is sent as null, not as an empty string: "  Dough " with " "
                // gives the name "Dough" and a null "name_ar".
                const QString arabic = names.value(1).trimmed();
                body["name_ar"] = arabic.isEmpty() ? boost::json::value(nullptr)
                                                   : boost::json::value(arabic.toStdString());
            }),
        state::switchField(baseKeys::is_active, QStringLiteral("common.active")).startingAt(true),
        state::subFormsField(baseKeys::lines, QStringLiteral("recipes.quantity"),
                             ingredientLineEntry(true))
            .readWith([scale](const boost::json::object &record) -> QVariant {
                return ingredientLinesValue(
                    baseSeedLines(api::RecipeBaseOut::fromJson(record), scale));
            })
            .writeWith([](boost::json::object &body, const QVariant &value) {
                // Goes through the request type's own JSON, so that bodyLines can read the lines
                // back in the same shape when the write runs.
                api::PutRecipeBaseLinesRequest lines;
                lines.lines = baseLinePayload(ingredientLinesOf(value));
                body["lines"] = lines.toJson().at("lines");
            }),
    };
    return spec;
}

namespace {

pages::FormHostSpec baseHost(platform::ProviderContainer &container,
                             std::shared_ptr<BaseSaveState> saving)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("base-editor");
    host.fieldPrefix = QStringLiteral("base");
    host.stale = baseStale();
    const state::Translator t = container.read(state::tProvider);
    // Decided once, when the dialog is made: it creates or edits for its whole life.
    if (!saving->base) {
        host.successText = t(QStringLiteral("modeling.bases.created"));
        host.save = createBaseWrite;
        return host;
    }
    // The names, then the lines: a retry after the lines failed sends only the lines.
    host.save = pages::severalWrites({
        {{QStringLiteral("name"), QStringLiteral("name_ar"), QStringLiteral("is_active")},
         [saving](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
             // The members listed above are the ones patchBaseWrite reads, so a new member in that
             // write has to be added to the list as well.
             return patchBaseWrite(std::move(api), saving, std::move(body));
         }},
        {{QStringLiteral("lines")},
         [saving, t](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
             // The translator is copied, so the success text uses the language the dialog was
             // opened in.
             return putLinesWrite(std::move(api), saving, t, std::move(body));
         }},
    });
    return host;
}

pages::FormDialogSpec baseFrame(const state::Translator &t, bool editing)
{
    pages::FormDialogSpec frame;
    frame.title
        = t(editing ? QStringLiteral("modeling.bases.edit") : QStringLiteral("modeling.bases.new"));
    frame.hint = t(QStringLiteral("modeling.bases.editorDesc"));
    frame.saveKey = QStringLiteral("base-save");
    return frame;
}

// Shared because the dialog renews it in follow() while the writes held by the host read it. For a
// new base the signature stays empty and is not used.
std::shared_ptr<BaseSaveState> baseSaveState(const std::optional<api::RecipeBaseOut> &base,
                                             const state::ScaleQty &scale)
{
    auto saving = std::make_shared<BaseSaveState>();
    saving->base = base;
    if (base)
        saving->pristine = baseSeedSig(*base, scale);
    return saving;
}

} // namespace

// Delegates so that one save state exists before the base class is built: the host's writes and
// m_saving have to hold the same object. `base` is passed without a move because two arguments use
// it, and their order of evaluation is not fixed.
BaseEditorDialog::BaseEditorDialog(platform::ProviderContainer &container,
                                   std::optional<QString> orgId,
                                   std::optional<api::RecipeBaseOut> base,
                                   kit::DashOverlayRoute *route, QWidget *parent)
    : BaseEditorDialog(container, std::move(orgId), base, route,
                       baseSaveState(base, baseScaleRule(container)), parent)
{}

BaseEditorDialog::BaseEditorDialog(platform::ProviderContainer &container,
                                   std::optional<QString> orgId,
                                   const std::optional<api::RecipeBaseOut> &base,
                                   kit::DashOverlayRoute *route,
                                   std::shared_ptr<BaseSaveState> saving, QWidget *parent)
    : FormDialog(container, route, baseForm(baseScaleRule(container)), baseHost(container, saving),
                 baseFrame(container.read(state::tProvider), base.has_value()), parent)
    , m_orgId(std::move(orgId))
    , m_saving(std::move(saving))
{
    const state::Translator t = container.read(state::tProvider);
    m_description = t(QStringLiteral("modeling.bases.editorDesc"));
    // The lines are the host's lines, each with its size label, not a grid of label columns: the
    // one way a dialog edits lines here.
    m_lines = new pages::FormLines(*form(), baseKeys::lines, t,
                                   ingredientLinesSpec(t, m_ingredients, true));
    // A new base skips this and keeps the form's starting values: no names, active, no lines.
    if (base)
        load(base->toJson());
    // Comes after m_lines is set, since follow() fills the lines' catalogue only when they exist.
    BaseEditorDialog::follow();
}

BaseEditorDialog::~BaseEditorDialog() = default;

kit::DashBilingualField *BaseEditorDialog::names() const
{
    // Null when the form has no such widget or it is of another type, so a caller must check.
    return dynamic_cast<kit::DashBilingualField *>(form()->fieldWidget(kBaseName));
}

// The three reads arrive in their own time, so each part stands alone and the function copes with
// being run again for any of them.
void BaseEditorDialog::follow()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    BaseSaveState &saving = *m_saving;
    if (saving.base && m_orgId) {
        const auto list = m_watcher.watch(recipeBasesProvider(*m_orgId));
        // A newer copy of the base fills the dialog until the user edits, and is what a save
        // compares with from then on.
        if (list.value() && list.value() != m_seenList) {
            // Remembers the answer by address, so a run caused by the catalogue or the usage does
            // not fill the form again from the same list.
            m_seenList = list.value();
            for (const api::RecipeBaseOut &fresh : *list.value()) {
                if (fresh.id == saving.base->id) {
                    // The base and the signature change together. With the old signature kept,
                    // lines the user has not touched would look changed and be sent.
                    saving.base = fresh;
                    saving.pristine = baseSeedSig(fresh, baseScaleRule(m_container));
                    refill(fresh.toJson());
                }
            }
        }
    }
    if (m_orgId && m_lines) {
        const auto catalog = m_watcher.watch(state::inventoryCatalogProvider(*m_orgId));
        // The lines pick from the catalogue once it is in.
        if (catalog.value() && catalog.value() != m_seenCatalog) {
            // The lines were given m_ingredients in the constructor, so the list is written into
            // that same object instead of pointing at a new one, and refresh() makes the lines
            // take it up.
            m_seenCatalog = catalog.value();
            *m_ingredients = *catalog.value();
            m_lines->refresh();
        }
    }
    // The general text stands until the usage is in, and stays for a new base, which has no usage
    // to ask for.
    m_description = t(QStringLiteral("modeling.bases.editorDesc"));
    if (saving.base) {
        const auto usage = m_watcher.watch(baseUsageProvider(saving.base->id));
        if (const api::RecipeBaseUsage *loaded = usage.value()) {
            m_description = baseAffects(t, loaded->itemCount, loaded->sizeCount);
            showUsage(*loaded);
        }
    }
    setHint(m_description);
}

void BaseEditorDialog::showUsage(const api::RecipeBaseUsage &usage)
{
    const state::Translator t = m_container.read(state::tProvider);
    // Joins the id, item name and size label of each size, so a renamed item or size counts as a
    // change as much as an added one.
    QString shape;
    for (const api::RecipeBaseUsageSize &size : usage.sizes)
        shape += size.sizeId + size.menuItemName + size.sizeLabel + QLatin1Char('|');
    // follow() calls this on each run with a loaded usage. Stopping here on the same content keeps
    // the widget, and whatever state it is in, as the user left it.
    if (shape == m_usageShape || usage.sizes.isEmpty())
        return;
    m_usageShape = shape;
    if (m_usage)
        m_usage->deleteLater();
    auto *lines = new QWidget;
    auto *rows = new QVBoxLayout(lines);
    rows->setContentsMargins(0, 0, 0, 0);
    const QColor secondary = design::VeltoTheme::of(this).colors().textMuted;
    for (const api::RecipeBaseUsageSize &size : usage.sizes) {
        // The item's name, then its size in the secondary colour.
        auto *line = new QWidget;
        line->setObjectName(QStringLiteral("usage-") + size.sizeId);
        auto *parts = new QHBoxLayout(line);
        parts->setContentsMargins(0, 0, 0, 0);
        parts->setSpacing(0);
        parts->addWidget(new QLabel(size.menuItemName + QStringLiteral(" · ")));
        auto *label = new QLabel(state::sizeName(t, size.sizeLabel));
        label->setObjectName(QStringLiteral("usage-size"));
        // Starts from a copy of the label's own palette, so just the text colour differs and the
        // other colours stay.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, secondary);
        label->setPalette(palette);
        parts->addWidget(label);
        // Takes up the spare width, so the name and its size stay together at the start of the
        // line.
        parts->addStretch(1);
        rows->addWidget(line);
    }
    m_usage = new ModelingDisclosure(t(QStringLiteral("modeling.bases.usedBy")), lines);
    column()->addWidget(m_usage);
}

// Replaces one language and keeps the other. The list is padded to two entries first, so an empty
// value given "Dough" becomes "Dough" and an empty Arabic name.
void BaseEditorDialog::setName(const QString &name)
{
    QStringList names = draft().value(kBaseName).toStringList();
    while (names.size() < 2)
        names.append(QString());
    names[0] = name;
    (void)draft().setValue(kBaseName, names);
}

void BaseEditorDialog::setNameAr(const QString &nameAr)
{
    // The same padding matters more here: writing position 1 of a list with one entry would be out
    // of range.
    QStringList names = draft().value(kBaseName).toStringList();
    while (names.size() < 2)
        names.append(QString());
    names[1] = nameAr;
    (void)draft().setValue(kBaseName, names);
}

void BaseEditorDialog::setActive(bool active)
{
    (void)draft().setValue(baseKeys::is_active, active);
}

QString BaseEditorDialog::description() const
{
    return m_description;
}

// Without a base the dialog creates one. The base and the organisation are copied into the
// function, but the container is held by reference and must outlive the dialog.
kit::DashOverlayRoute *showBaseEditor(QWidget *context, platform::ProviderContainer &container,
                                      const std::optional<api::RecipeBaseOut> &base,
                                      const std::optional<QString> &orgId)
{
    return pages::showFormDialog(
        context,
        [&container, orgId, base](kit::DashOverlayRoute *route) {
            return new BaseEditorDialog(container, orgId, base, route);
        },
        768);
}

} // namespace velto::menu

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kBaseEditorOpens("base-editor", "/menu/bases", "bases-new");

} // namespace
