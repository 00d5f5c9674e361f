/*
 * Asks for confirmation, runs the given delete as a detached task and reports the outcome in a
 * toast. The page is held by QPointer throughout, because it may be closed while the request is
 * under way.
 */
#include "admin/delete_action.h"

#include "admin/data/admin_errors.h"

#include "kit/toast.h"
#include "pages/confirm.h"
#include "platform/future.h"
#include "state/i18n/providers.h"

namespace velto::admin {

QCoro::Task<> runAdminDelete(QPointer<QWidget> page, platform::ProviderContainer *container,
                             std::function<QCoro::Task<>()> remove, QString successKey)
{
    // Read before the request, so the container is not touched after the await.
    const state::Translator t = container->read(state::tProvider);
    try {
        // `remove` sits in the coroutine frame, so what a lambda coroutine captured stays alive
        // until its task ends.
        QCoro::Task<> removal = remove();
        co_await std::move(removal);
    } catch (...) {
        if (page)
            kit::DashToast::error(page, adminErrorText(std::current_exception(), t));
        co_return;
    }
    if (page)
        kit::DashToast::success(page, t(successKey));
}

void confirmAdminDelete(QWidget *page, platform::ProviderContainer &container, const QString &name,
                        AdminDeleteTexts texts, std::function<QCoro::Task<>()> remove)
{
    const state::Translator t = container.read(state::tProvider);
    state::TranslateOptions options;
    // The name goes to the title alone, as UTF-8.
    options.args["name"] = name.toStdString();
    pages::confirmThen(page, t(texts.titleKey, options), t(texts.descriptionKey),
                       t(QStringLiteral("common.delete")), t(QStringLiteral("common.cancel")), true,
                       [page = QPointer<QWidget>(page), container = &container,
                        remove = std::move(remove), successKey = texts.successKey] {
                           platform::runDetached(
                               runAdminDelete(page, container, remove, successKey), "delete");
                       });
}

} // namespace velto::admin
