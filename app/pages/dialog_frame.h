// The frame the form host's dialogs stand in (form_dialog.h): a kit surface with a title, a
// description and a body, a cancel button that closes the dialog and the one main action.
#pragma once

#include "kit/buttons.h"
#include "kit/overlays.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace velto::kit {
class DashSurface;
} // namespace velto::kit

namespace velto::pages {

struct DialogFrameSpec
{
    QString title;
    QString description;
    // The body; when none is given the frame makes a column 16 apart (`DialogFrame::column`).
    QWidget *body = nullptr;
    QString cancelLabel; // no cancel button when empty
    kit::DashButtonVariant cancelVariant = kit::DashButtonVariant::Outline;
    // Actions that stand before the cancel button.
    std::vector<QWidget *> leadingActions;
    QString submitLabel;
    QString submitKey; // the main action's element key
    kit::DashButtonVariant submitVariant = kit::DashButtonVariant::Primary;
    std::function<void()> onSubmit;
    // A dialog whose only ways out are its own buttons has no close button.
    bool showClose = true;
};

struct DialogFrame
{
    kit::DashSurface *surface = nullptr;
    QWidget *body = nullptr;
    QVBoxLayout *column = nullptr; // null when the spec brought its own body
    kit::DashButton *cancel = nullptr;
    kit::DashButton *submit = nullptr;
};

// Fills `owner` with the frame; cancel (and the surface's close button) pop `route`.
DialogFrame buildDialogFrame(QWidget *owner, kit::DashOverlayRoute *route, DialogFrameSpec spec);

} // namespace velto::pages
