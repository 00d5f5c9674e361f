// The combo editor's save and delete: they run on after the editor has gone, and reach its state
// through one friend while it stands.
#include "offers/combo_editor.h"
#include "offers/combo_editor_steps.h"

#include "offers/data/combo_queries.h"
#include "offers/data/deal_queries.h"
#include "pages/form_view.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "api/client/uploads.h"
#include "api/exception.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"
#include "state/routes/navigation.h"

#include <QCoroTask>

namespace velto::offers {

// The editor's save and delete reach its state through this one friend.
class ComboSave
{
public:
    static void saved(ComboEditor &editor, const api::Combo &combo, bool created)
    {
        editor.m_formDraft->submitSucceeded(combo.toJson());
        editor.seed(combo);
        if (!created) {
            editor.m_loaded = editor.m_container.read(comboProvider(editor.m_comboId));
        }
        ++editor.m_imageTick;
        editor.m_showErrors = false;
        editor.buildForm();
    }
    static void done(ComboEditor &editor) { editor.refreshBar(); }
    // A refusal meant for a general field shows under it; answers whether one took it.
    static bool failed(ComboEditor &editor, const std::exception_ptr &failure)
    {
        const std::optional<QString> placed = editor.m_formDraft->submitFailed(failure);
        if (placed && editor.m_formView)
            editor.m_formView->focusField(*placed);
        editor.refresh();
        return placed.has_value();
    }
    static QString currentPath(const ComboEditor &editor)
    {
        return comboListPath() + QLatin1Char('/') + editor.m_comboId;
    }
    // A deleted combo leaves without asking about its edits.
    static void goBack(ComboEditor &editor)
    {
        editor.m_deleted = true;
        editor.refreshBar();
        editor.goBack();
    }
};

QCoro::Task<> runComboSave(QPointer<ComboEditor> self, platform::ProviderContainer *container,
                           std::shared_ptr<platform::widgets::PageNavigator> navigator,
                           QPointer<QWidget> toasts, QString comboId, api::ComboWrite write,
                           ComboDraft draft, std::optional<kit::DashPickedFile> image)
{
    const state::Translator t = container->read(state::tProvider);
    const auto api = container->read(state::apiProvider);
    const bool created = comboId == QLatin1String("new");
    try {
        api::Combo saved;
        if (created) {
            saved = co_await api->menu().createCombo(write);
        } else {
            saved = co_await api->menu().updateCombo(write, comboId);
        }
        if (image) {
            api::UploadImageMultipart upload;
            upload.file.filename = image->name;
            upload.file.bytes = image->bytes;
            upload.file.contentType = image->mimeType;
            try {
                (void)co_await api->uploads().uploadMenuItemImage(saved.id, std::move(upload));
            } catch (...) {
                state::TranslateOptions options;
                options.args["error"]
                    = state::errorMessage(std::current_exception(), t).toStdString();
                if (toasts)
                    kit::DashToast::error(toasts, t(QStringLiteral("combos.imageFailed"), options));
            }
        }
        if (self)
            ComboSave::saved(*self, saved, created);
        if (toasts) {
            state::TranslateOptions named;
            named.args["name"] = saved.name.toStdString();
            kit::DashToast::success(toasts, created ? t(QStringLiteral("combos.created"))
                                                    : t(QStringLiteral("combos.saved"), named));
        }
        state::markStale(*container, stale::offers());
        if (created && self) {
            const QString path = comboListPath() + QLatin1Char('/') + saved.id;
            container->read(state::dashListMemoryProvider)
                ->openedFrom(path, state::DashLocation::parse(ComboSave::currentPath(*self)));
            ComboSave::done(*self);
            navigator->go(path);
            co_return;
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        const bool placed = self && ComboSave::failed(*self, failure);
        if (!placed && toasts)
            kit::DashToast::error(toasts, comboErrorText(failure, draft, t));
    }
    if (self)
        ComboSave::done(*self);
}

QCoro::Task<> runComboDelete(QPointer<ComboEditor> self, platform::ProviderContainer *container,
                             QPointer<QWidget> toasts, QString comboId)
{
    const state::Translator t = container->read(state::tProvider);
    const auto api = container->read(state::apiProvider);
    try {
        co_await api->menu().deleteMenuItem(comboId);
    } catch (...) {
        if (toasts)
            kit::DashToast::error(toasts, state::errorMessage(std::current_exception(), t));
        co_return;
    }
    state::markStale(*container, stale::offers());
    if (toasts)
        kit::DashToast::success(toasts, t(QStringLiteral("combos.deleted")));
    if (self)
        ComboSave::goBack(*self);
}

QString comboErrorText(std::exception_ptr error, const ComboDraft &draft,
                       const state::Translator &t)
{
    if (const api::ApiException *refusal = api::apiExceptionOf(error)) {
        if (refusal->code() == QStringLiteral("COMBO_SLOT_INVALID") && refusal->details()) {
            const boost::json::value *vars = refusal->details()->if_contains("vars");
            const boost::json::value *index
                = vars && vars->is_object() ? vars->as_object().if_contains("slot_index") : nullptr;
            if (index && (index->is_int64() || index->is_uint64())) {
                const qint64 i
                    = index->is_int64()
                          ? index->as_int64()
                          : qint64(std::min<std::uint64_t>(index->as_uint64(), INT64_MAX));
                QString name;
                if (i >= 0 && i < draft.slots_.size())
                    name = draft.slots_[qsizetype(i)].name;
                if (name.isEmpty()) {
                    state::TranslateOptions numbered;
                    numbered.args["n"] = i + 1;
                    name = t(QStringLiteral("combos.slots.slotN"), numbered);
                }
                state::TranslateOptions options;
                options.args["slot"] = name.toStdString();
                return t(QStringLiteral("errors.codes.COMBO_SLOT_INVALID"), options);
            }
        }
    }
    return state::errorMessage(error, t);
}

} // namespace velto::offers
