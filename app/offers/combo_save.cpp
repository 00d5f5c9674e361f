// The combo editor's save and delete: they run on after the editor has gone.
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

// The parameters are taken by value, so they live in the coroutine's frame across each await. The
// container is a plain pointer and has to outlive the run. A failed create or update leaves as an
// exception; a failed picture does not.
QCoro::Task<pages::FormSaved> saveCombo(std::shared_ptr<api::DashboardApi> api, ComboSaving run)
{
    const state::Translator t = run.container->read(state::tProvider);
    // The id "new" stands for a combo the service has not stored yet.
    const bool created = run.comboId == QLatin1String("new");
    api::Combo saved;
    if (created)
        saved = co_await api->menu().createCombo(run.write);
    else
        saved = co_await api->menu().updateCombo(run.write, run.comboId);
    if (run.image) {
        api::UploadImageMultipart upload;
        upload.file.filename = run.image->name;
        upload.file.bytes = run.image->bytes;
        upload.file.contentType = run.image->mimeType;
        // A request of its own, not a retry of the combo's: the app's client, without its key.
        const auto uploads = run.container->read(state::apiProvider);
        // The picture goes second because it needs the id from the answer, which a new combo gets
        // only then. Its failure ends in a toast: the combo is stored by now, and throwing on
        // would report the whole save as failed.
        try {
            (void)co_await uploads->uploads().uploadMenuItemImage(saved.id, std::move(upload));
        } catch (...) {
            state::TranslateOptions options;
            options.args["error"] = state::errorMessage(std::current_exception(), t).toStdString();
            if (run.toasts)
                kit::DashToast::error(run.toasts, t(QStringLiteral("combos.imageFailed"), options));
        }
    }
    pages::FormSaved done;
    done.record = saved.toJson();
    state::TranslateOptions named;
    named.args["name"] = saved.name.toStdString();
    done.toast
        = created ? t(QStringLiteral("combos.created")) : t(QStringLiteral("combos.saved"), named);
    if (created) {
        const QString path = comboListPath() + QLatin1Char('/') + saved.id;
        // Copies what the later step needs, as the frame is gone by then. Where the editor was
        // opened from is noted before go(), so it is in place when the new page opens.
        done.after
            = [container = run.container, navigator = run.navigator, path, from = run.openedAt] {
                  container->read(state::dashListMemoryProvider)
                      ->openedFrom(path, state::DashLocation::parse(from));
                  navigator->go(path);
              };
    }
    co_return done;
}

// Both widgets come as QPointers, which turn null when their widget is destroyed, so each is
// tested after the await.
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
    // Reached only when the delete succeeded, and run whether or not the editor is still open.
    state::markStale(*container, stale::offers());
    if (toasts)
        kit::DashToast::success(toasts, t(QStringLiteral("combos.deleted")));
    if (self)
        self->deleted();
}

QString comboErrorText(std::exception_ptr error, const ComboDraft &draft,
                       const state::Translator &t)
{
    if (const api::ApiException *refusal = api::apiExceptionOf(error)) {
        if (refusal->code() == QStringLiteral("COMBO_SLOT_INVALID") && refusal->details()) {
            // Each level is tested before it is read. Missing vars, a missing slot_index or one
            // that is not an integer lead to the general message.
            const boost::json::value *vars = refusal->details()->if_contains("vars");
            const boost::json::value *index
                = vars && vars->is_object() ? vars->as_object().if_contains("slot_index") : nullptr;
            if (index && (index->is_int64() || index->is_uint64())) {
                // Boost.JSON keeps an integer as signed or unsigned. An unsigned one is capped at
                // INT64_MAX first, so the cast cannot make it negative.
                const qint64 i
                    = index->is_int64()
                          ? index->as_int64()
                          : qint64(std::min<std::uint64_t>(index->as_uint64(), INT64_MAX));
                QString name;
                if (i >= 0 && i < draft.slots_.size())
                    name = draft.slots_[qsizetype(i)].name;
                // An unnamed slot or an index outside the draft is called by number, counted from
                // one: index 2 reads as slot 3.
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
