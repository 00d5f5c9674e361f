/*
 * Turns prepared lines of rule changes into a dialog body and hands it, with the captions and a
 * submit action, to the shared dialog frame. The body is built in a callback run with the route,
 * so the callback holds its own copies of the texts and lines and not the caller's references. The
 * caller gets the route back and listens on it for the answer.
 */
#include "team/rules_confirm.h"

#include "team/rules_cards.h"

#include "pages/dialog_frame.h"

#include "kit/overlays.h"

#include "design/tokens/typography.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace velto::team {

kit::DashOverlayRoute *showRulesConfirm(QWidget *context, const QString &title, const QString &hint,
                                        const std::vector<ConfirmLine> &lines,
                                        const QString &confirmLabel, const QString &cancelLabel)
{
    return kit::showDashDialog(
        context,
        [=](kit::DashOverlayRoute *route) -> QWidget * {
            auto *dialog = new QWidget;
            dialog->setObjectName(QStringLiteral("rules-confirm"));
            auto *body = new QWidget;
            auto *column = new QVBoxLayout(body);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(10);
            // Names carry the line's index, so a second line without a change gives
            // rules-confirm-label-1 but no rules-confirm-change-1; the change numbers may have
            // gaps.
            for (std::size_t i = 0; i < lines.size(); ++i) {
                QLabel *label = rulesText(lines[i].label, false, false);
                label->setFont(design::DashType::bodyMedium().font());
                label->setObjectName(QStringLiteral("rules-confirm-label-") + QString::number(i));
                column->addWidget(label);
                if (!lines[i].change.isEmpty()) {
                    QLabel *change = rulesText(lines[i].change, true, true);
                    change->setObjectName(QStringLiteral("rules-confirm-change-")
                                          + QString::number(i));
                    column->addWidget(change);
                }
            }
            // The buttons stack below the kit's one phone width (760), not 640: every dialog of
            // the app stacks them at the same width.
            pages::DialogFrameSpec frame;
            frame.title = title;
            frame.description = hint;
            frame.body = body;
            frame.cancelLabel = cancelLabel;
            frame.submitLabel = confirmLabel;
            frame.submitKey = QStringLiteral("rules-confirm-save");
            // The submit action is kept by the frame and could be called when the route is already
            // gone; the guarded pointer then turns the press into nothing.
            QPointer<kit::DashOverlayRoute> guard(route);
            frame.onSubmit = [guard] {
                if (guard)
                    guard->pop(true);
            };
            (void)pages::buildDialogFrame(dialog, route, std::move(frame));
            return dialog;
        },
        true, 512);
}

} // namespace velto::team
