/*
 * Builds a dialog's surface inside its owner widget, with the body and then the actions in the
 * order leading actions, cancel, submit. The returned struct points at the built widgets, so the
 * caller can fill the column or change the buttons later.
 */
#include "pages/dialog_frame.h"

#include "kit/overlays.h"
#include "kit/toast.h"

#include <QVBoxLayout>

namespace velto::pages {

DialogFrame buildDialogFrame(QWidget *owner, kit::DashOverlayRoute *route, DialogFrameSpec spec)
{
    DialogFrame frame;
    frame.body = spec.body;
    if (!frame.body) {
        frame.body = new QWidget;
        frame.column = new QVBoxLayout(frame.body);
        frame.column->setContentsMargins(0, 0, 0, 0);
        frame.column->setSpacing(16);
    }
    // The cancel action may outlive the route, so it holds a guarded pointer and does nothing once
    // the route is gone.
    QPointer<kit::DashOverlayRoute> guard(route);
    std::vector<QWidget *> actions = std::move(spec.leadingActions);
    if (!spec.cancelLabel.isEmpty()) {
        frame.cancel = new kit::DashButton(spec.cancelLabel);
        frame.cancel->setVariant(spec.cancelVariant);
        frame.cancel->setAction([guard] {
            if (guard)
                guard->dismiss();
        });
        actions.push_back(frame.cancel);
    }
    // Built even when its label is empty, so frame.submit is never null for callers; it is then
    // parented to the owner, which deletes it, since the surface's actions do not take it in.
    frame.submit = new kit::DashButton(spec.submitLabel);
    if (!spec.submitKey.isEmpty())
        frame.submit->setObjectName(spec.submitKey);
    frame.submit->setVariant(spec.submitVariant);
    frame.submit->setAction(std::move(spec.onSubmit));
    // A dialog without a main action (one that only shows something) gets no blank button and,
    // with nothing else, no empty action bar.
    if (spec.submitLabel.isEmpty()) {
        frame.submit->setParent(owner);
        frame.submit->hide();
    } else {
        actions.push_back(frame.submit);
    }

    kit::DashSurfaceSpec surface;
    surface.title = spec.title;
    surface.subtitle = spec.description;
    surface.body = frame.body;
    surface.actions = std::move(actions);
    surface.showClose = spec.showClose;
    frame.surface = new kit::DashSurface(std::move(surface), route, owner);
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame.surface);
    return frame;
}

} // namespace velto::pages
