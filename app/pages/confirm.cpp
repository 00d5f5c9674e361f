/*
 * Opens the kit's confirmation dialog and turns its answer into a callback or an awaitable bool.
 * Both paths take only a stored true as yes, so a dialog closed without a result counts as no.
 * Pages are held through QPointer, because a page can be destroyed while the question stands.
 */
#include "pages/confirm.h"

#include "kit/overlays.h"
#include "platform/provider_container.h"
#include "state/i18n/providers.h"

#include <QPointer>
#include <QWidget>

namespace velto::pages {

void confirmThen(QWidget *page, const QString &title, const QString &description,
                 const QString &confirmLabel, const QString &cancelLabel, bool destructive,
                 std::function<void()> confirmed)
{
    kit::DashOverlayRoute *route
        = kit::showDashConfirm(page, title, description, confirmLabel, cancelLabel, destructive);
    QPointer<QWidget> guard(page);
    route->onFinished(
        [guard, confirmed = std::move(confirmed)](const std::optional<QVariant> &result) {
            // An absent result, a stored false and a page already destroyed each drop the
            // callback, which may hold pointers into the page.
            if (guard && result && result->toBool())
                confirmed();
        });
}

QCoro::Task<bool> confirmLeaving(QPointer<QWidget> page, QString title, QString description,
                                 QString leaveLabel, QString stayLabel)
{
    // With no page left there are no edits to protect, so leaving is allowed without a dialog.
    if (!page)
        co_return true;
    kit::DashOverlayRoute *route
        = kit::showDashConfirm(page, title, description, leaveLabel, stayLabel, true);
    // The awaiter in its own statement: GCC 12 destroys an awaited temporary twice.
    kit::DashRouteAwaiter answer = kit::dashRouteResult(route);
    const std::optional<QVariant> result = co_await answer;
    co_return result && result->toBool();
}

std::function<QCoro::Task<bool>()> leavingQuestion(QWidget *page,
                                                   platform::ProviderContainer &container,
                                                   QString titleKey, QString bodyKey)
{
    // The container outlives the page; it is read only while the page still stands.
    return [self = QPointer<QWidget>(page), provided = &container, titleKey = std::move(titleKey),
            bodyKey = std::move(bodyKey)]() -> QCoro::Task<bool> {
        if (!self)
            return confirmLeaving(nullptr, {}, {}, {}, {});
        // The texts are translated before the coroutine starts and passed by value, so its frame
        // owns them across the wait and needs nothing from this closure.
        const state::Translator t = provided->read(state::tProvider);
        return confirmLeaving(self.data(), t(titleKey), t(bodyKey),
                              t(QStringLiteral("common.forms.leave")),
                              t(QStringLiteral("common.forms.keepEditing")));
    };
}

} // namespace velto::pages
