/*
 * Hands out a function that shows one order sheet at a time for a widget, opening it from the
 * event loop rather than in the call. Requests share a SingleSheet whose `current` is the id last
 * asked for, and each deferred step compares its own id with it, so an overtaken request drops
 * out. An open sheet is dismissed first and its successor follows a turn later.
 */
#include "selling/order_opener.h"

#include "shell/order_sheet_opener.h"

#include "kit/foundation/overlay_layer.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace velto::selling {

namespace {

struct SingleSheet
{
    // Turns null when the widget is destroyed, which the deferred steps check before using it.
    QPointer<QWidget> context;
    std::optional<QString> current;
};

std::optional<shell::OrderSheetOpener> orderOpenerOf(QWidget *context)
{
    auto opener = platform::widgets::containerOf(context).read(shell::orderSheetOpenerProvider);
    if (!opener || !opener->open)
        return std::nullopt;
    return opener;
}

void showFor(const std::shared_ptr<SingleSheet> &state, const QString &orderId,
             const OrderOpen &self)
{
    if (!state->context || state->current != orderId)
        return;
    const auto opener = orderOpenerOf(state->context);
    if (!opener) {
        // With no sheet to show, the id is cleared so that the next request does not count as a
        // replacement.
        state->current.reset();
        return;
    }
    std::weak_ptr<SingleSheet> weak = state;
    opener->open(state->context, orderId, self, [weak, orderId] {
        // When B replaces A, `current` is already B by the time A reports its closing, so the
        // comparison keeps A from clearing B's entry.
        if (auto held = weak.lock(); held && held->current == orderId)
            held->current.reset();
    });
}

} // namespace

OrderOpen singleOrderSheet(QWidget *context)
{
    auto state = std::make_shared<SingleSheet>();
    state->context = context;
    auto self = std::make_shared<OrderOpen>();
    std::weak_ptr<OrderOpen> weakSelf = self;
    *self = [state, weakSelf](const QString &orderId) {
        // Must be read before the next line overwrites `current`.
        const bool wasOpen = state->current.has_value();
        state->current = orderId;
        if (!state->context)
            return;
        // After the frame, and only for the last request of it.
        QTimer::singleShot(0, state->context, [state, orderId, wasOpen, weakSelf] {
            if (!state->context || state->current != orderId)
                return;
            const auto selfFn = weakSelf.lock();
            // Once the returned function and its copies are gone, the sheet receives an empty
            // OrderOpen.
            const OrderOpen again = selfFn ? *selfFn : OrderOpen();
            if (!wasOpen) {
                showFor(state, orderId, again);
                return;
            }
            if (auto *layer = kit::DashOverlayLayer::of(state->context); layer && layer->top())
                layer->top()->dismiss();
            // The dismissal gets a turn of its own before the new sheet opens; showFor checks the
            // id again because another request may arrive in between.
            QTimer::singleShot(0, state->context,
                               [state, orderId, again] { showFor(state, orderId, again); });
        });
    };
    // The returned function holds itself only weakly through the sheets it opens.
    return [self](const QString &orderId) { (*self)(orderId); };
}

void warmOrderSheet(QWidget *context, const QString &orderId)
{
    if (!context)
        return;
    const auto opener
        = platform::widgets::containerOf(context).read(shell::orderSheetOpenerProvider);
    if (opener && opener->warm)
        opener->warm(context, orderId);
}

} // namespace velto::selling
