// The studio's save: one write per unsaved section, in a fixed order (the basics, the picture,
// the sizes with their recipes, the steps, the modifier groups, the options), each sent only when
// its section changed; the first failure ends the save, and a retry sends only what did not go
// through.
#include "menu/studio_page.h"

#include "menu/data/menu_queries.h"
#include "menu/data/studio_drafts.h"
#include "menu/data/studio_form.h"
#include "menu/studio_sections.h"
#include "menu/studio_steps.h"

#include "pages/form_view.h"
#include "state/errors/request_error.h"
#include "state/forms/form_draft.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "api/client/recipes.h"
#include "api/client/uploads.h"
#include "kit/fields.h"
#include "kit/foundation/scroll_ancestor.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/i18n/providers.h"

#include <QScrollArea>

#include <boost/json/array.hpp>

#include <exception>

namespace velto::menu {

namespace {

// A section's write that failed, named by the section, its failure as it came.
class StudioSectionFailed : public std::exception
{
public:
    // Wraps the failure of one section's write so that studioFailureText() can tell the user where
    // the save stopped.
    StudioSectionFailed(QString section, std::exception_ptr failure)
        : section(std::move(section))
        , failure(std::move(failure))
    {}
    [[nodiscard]] const char *what() const noexcept override { return "studio section failed"; }

    // The title as shown to the user, already translated.
    QString section;
    // The original exception, kept whole so the error text is drawn from it and not from what().
    std::exception_ptr failure;
};

// Looks up one section of the body. The result points into body, or to a shared empty object when
// the key is absent or holds something other than an object, so body has to outlive it and no
// caller needs a null check.
const boost::json::object &memberOf(const boost::json::object &body, const QString &key)
{
    // Static because a reference to it is returned.
    static const boost::json::object none;
    const auto *member = body.if_contains(key.toStdString());
    return member && member->is_object() ? member->get_object() : none;
}

// Sends the basics. This failure is not wrapped in StudioSectionFailed, which is why
// studioFailureText() takes the basics as its default section.
QCoro::Task<pages::FormSaved> sendItem(std::shared_ptr<api::DashboardApi> api,
                                       boost::json::object body, QString itemId)
{
    // A refusal naming one of the basics' fields goes as it came, to stand under it.
    co_await api->menu().updateMenuItem(studioItemRequest(memberOf(body, studioKeys::item)),
                                        itemId);
    co_return pages::FormSaved{};
}

// Uploads the picture, which travels in the JSON body as a name, a content type and base64 text
// and is turned back into raw bytes here.
QCoro::Task<pages::FormSaved> sendImage(std::shared_ptr<api::DashboardApi> api,
                                        boost::json::object body, QString itemId, QString section)
{
    const boost::json::object &file = memberOf(body, studioKeys::image);
    api::UploadImageMultipart upload;
    upload.file.filename = QString::fromStdString(std::string(file.at("name").as_string()));
    upload.file.contentType
        = QString::fromStdString(std::string(file.at("content_type").as_string()));
    upload.file.bytes = QByteArray::fromBase64(
        QByteArray::fromStdString(std::string(file.at("bytes").as_string())));
    try {
        (void)co_await api->uploads().uploadMenuItemImage(itemId, std::move(upload));
    } catch (...) {
        throw StudioSectionFailed(section, std::current_exception());
    }
    co_return pages::FormSaved{};
}

// The sizes, then the recipe of each new or changed column under the id the answer gives its
// label.
QCoro::Task<pages::FormSaved> sendSizes(std::shared_ptr<api::DashboardApi> api,
                                        boost::json::object body, QString itemId,
                                        state::Translator t)
{
    // A reference into body, which stays valid across the awaits because body is a by-value
    // parameter kept in the coroutine's frame.
    const boost::json::object &member = memberOf(body, studioKeys::sizes);
    // A new size has no id until the service has stored it, so the recipes are matched to sizes by
    // label. A recipe labelled "L" goes to the id that the answer gives for "L".
    QMap<QString, QString> idByLabel;
    try {
        const api::StudioAggregate stored
            = co_await api->menu().putSizes(studioSizesRequest(member), itemId);
        for (const api::SizeOut &size : stored.sizes)
            idByLabel.insert(size.label, size.id);
    } catch (...) {
        throw StudioSectionFailed(t(QStringLiteral("menu.studio.sections.sizesTitle")),
                                  std::current_exception());
    }
    // No recipe was changed, so storing the sizes was the whole job.
    const auto *recipes = member.if_contains("recipes");
    if (!recipes || !recipes->is_array())
        co_return pages::FormSaved{};
    for (const boost::json::value &entry : recipes->get_array()) {
        // A copy, because the label is taken out before the rest is read as a request; it serves
        // only to find the size.
        boost::json::object recipe = entry.as_object();
        const QString label = QString::fromStdString(std::string(recipe.at("label").as_string()));
        recipe.erase("label");
        const auto sizeId = idByLabel.constFind(label);
        // A label that the answer does not hold has no id to write to, and its recipe is passed
        // over.
        if (sizeId == idByLabel.constEnd())
            continue;
        try {
            co_await api->menu().putSizeRecipe(api::PutRecipeRequest::fromJson(recipe), *sizeId);
        } catch (...) {
            // The failure names the size whose recipe was refused. The sizes themselves and the
            // recipes sent before it are already stored by now.
            state::TranslateOptions labelled;
            labelled.args["label"] = label.toStdString();
            throw StudioSectionFailed(t(QStringLiteral("menu.studio.sectionRecipeFor"), labelled),
                                      std::current_exception());
        }
    }
    co_return pages::FormSaved{};
}

// Makes the write for a section that needs a single request: send gets just that section's object,
// and whatever it throws comes out as StudioSectionFailed under the section's title.
template<typename Send>
pages::FormWrite sectionWrite(const QString &member, QString section, Send send)
{
    pages::FormWrite write;
    write.members = {member};
    write.label = section;
    write.send
        = [member, section, send](std::shared_ptr<api::DashboardApi> api,
                                  boost::json::object body) -> QCoro::Task<pages::FormSaved> {
        // The coroutine is a lambda without captures that gets its values as parameters.
        // Parameters are moved or copied into the coroutine's frame, while captures would stay in
        // the closure and be lost if that were destroyed during a wait.
        return [](std::shared_ptr<api::DashboardApi> api, boost::json::object body, QString member,
                  QString section, Send send) -> QCoro::Task<pages::FormSaved> {
            try {
                // The send object and body both sit in this frame until the await ends, so send's
                // captured item id and the reference to the member remain valid throughout.
                co_await send(std::move(api), memberOf(body, member));
            } catch (...) {
                throw StudioSectionFailed(section, std::current_exception());
            }
            co_return pages::FormSaved{};
        }(std::move(api), std::move(body), member, section, send);
    };
    return write;
}

// Turns a failure into one sentence with the section and the reason. A StudioSectionFailed is
// unwrapped into its two parts; any other exception keeps the defaults, the basics' title and the
// failure itself.
QString studioFailureText(const std::exception_ptr &failure, const state::Translator &t)
{
    QString section = t(QStringLiteral("menu.studio.basics.title"));
    std::exception_ptr inner = failure;
    try {
        // Rethrowing is the way to learn the type behind an exception_ptr.
        std::rethrow_exception(failure);
    } catch (const StudioSectionFailed &failed) {
        section = failed.section;
        inner = failed.failure;
    } catch (...) {
    }
    state::TranslateOptions options;
    options.args["section"] = section.toStdString();
    options.args["error"] = state::requestErrorText(inner, t).toStdString();
    return t(QStringLiteral("menu.studio.saveFailedIn"), options);
}

} // namespace

pages::FormHostSpec studioHost(platform::ProviderContainer &container)
{
    const state::Translator t = container.read(state::tProvider);
    pages::FormHostSpec host;
    host.name = QStringLiteral("menu-studio-page");
    host.fieldPrefix = QStringLiteral("studio");
    // A save here also touches what the catalog shows, so its paths are added to the studio's.
    host.stale = stale::studio();
    for (const QString &path : stale::catalog())
        host.stale.push_back(path);
    host.successText = t(QStringLiteral("common.savedChanges"));
    // The translator is captured by value, as the host spec outlives this function.
    host.errorText
        = [t](const std::exception_ptr &failure) { return studioFailureText(failure, t); };
    return host;
}

// Builds the six writes, each tied to one member of the body. The item id is copied into every
// closure, since they run after this function has returned.
pages::FormSave studioWrites(const state::Translator &t, const QString &itemId)
{
    pages::FormWrite item;
    item.members = {studioKeys::item};
    item.label = t(QStringLiteral("menu.studio.basics.title"));
    item.send = [itemId](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        return sendItem(std::move(api), std::move(body), itemId);
    };
    pages::FormWrite image;
    image.members = {studioKeys::image};
    image.label = item.label;
    // The picture belongs to the basics, so its failures carry the same title. The label is copied
    // here, before item is moved into the list at the end.
    image.send = [itemId, section = item.label](std::shared_ptr<api::DashboardApi> api,
                                                boost::json::object body) {
        return sendImage(std::move(api), std::move(body), itemId, section);
    };
    pages::FormWrite sizes;
    sizes.members = {studioKeys::sizes};
    sizes.label = t(QStringLiteral("menu.studio.sections.sizesTitle"));
    sizes.send = [itemId, t](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        return sendSizes(std::move(api), std::move(body), itemId, t);
    };
    pages::FormWrite steps = sectionWrite(
        studioKeys::steps, t(QStringLiteral("menu.studio.sectionSteps")),
        [itemId](std::shared_ptr<api::DashboardApi> api,
                 const boost::json::object &member) -> QCoro::Task<> {
            co_await api->recipes().putRecipeSteps(studioStepsRequest(member), itemId);
        });
    pages::FormWrite modifiers = sectionWrite(
        studioKeys::modifiers, t(QStringLiteral("menu.studio.tabs.modifiers")),
        [itemId](std::shared_ptr<api::DashboardApi> api,
                 const boost::json::object &member) -> QCoro::Task<> {
            (void)co_await api->menu().putModifierGroups(studioModifiersRequest(member), itemId);
        });
    pages::FormWrite options = sectionWrite(
        studioKeys::options, t(QStringLiteral("menu.studio.tabs.options")),
        [itemId](std::shared_ptr<api::DashboardApi> api,
                 const boost::json::object &member) -> QCoro::Task<> {
            (void)co_await api->menu().putItemOptions(studioOptionsRequest(member), itemId);
        });
    // The order of this list is the order of the save.
    return pages::severalWrites({std::move(item), std::move(image), std::move(sizes),
                                 std::move(steps), std::move(modifiers), std::move(options)});
}

// Checks the whole studio before a save; false stops it. Until a studio has been read and the form
// seeded from it there is nothing to save.
bool MenuStudioPage::prepare()
{
    if (!m_studio || !m_seededId)
        return false;
    const state::Translator t = m_container.read(state::tProvider);
    // The first problem of all the sections is told in a toast; the basics' own checks then show
    // under their fields as the form tries them.
    if (const auto problem = validateStudio(sizes(), item(), options(), steps(), modifiers())) {
        state::TranslateOptions options;
        for (auto it = problem->vars.constBegin(); it != problem->vars.constEnd(); ++it)
            options.args[it.key().toStdString()] = it.value().toStdString();
        kit::DashToast::error(this, t(problem->key, options));
        // A step's missing title is also told under its field, brought into view.
        if (problem->key == QLatin1String("menu.studio.validate.stepName") && m_stepsSection) {
            // The first field to fix, if there is one, is scrolled into view before it gets the
            // focus.
            if (kit::DashTextField *field = m_stepsSection->markMissingTitles()) {
                if (QScrollArea *area = kit::enclosingScrollArea(field))
                    area->ensureWidgetVisible(field);
                field->input()->focusEditor();
            }
        }
        // With a problem found, the result depends on the form's own checks. If the draft is
        // invalid too, true lets the form go on and show its messages under the fields. If the
        // draft is valid, the problem lies in another section that the form would not catch, and
        // false ends the save here.
        return !draft().valid();
    }
    return true;
}

// Steps without the right to edit recipes, and options without the right to edit items, are
// shown read-only and never sent.
std::optional<pages::FormSave> MenuStudioPage::saving()
{
    const state::Authz authz = m_container.read(state::authzProvider);
    const bool recipes = authz.can(QStringLiteral("recipes.edit"));
    const bool items = authz.can(QStringLiteral("menu.items.edit"));
    // The rights are read when the save is set up and captured as plain flags. The body is the
    // closure's own copy, so erasing a member leaves the caller's object untouched.
    return [writes = m_writes, recipes, items](std::shared_ptr<api::DashboardApi> api,
                                               boost::json::object body) {
        if (!recipes)
            body.erase(studioKeys::steps.toStdString());
        if (!items)
            body.erase(studioKeys::options.toStdString());
        return writes(std::move(api), std::move(body));
    };
}

} // namespace velto::menu
