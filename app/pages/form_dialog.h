// A declared form in the dialog frame (dialog_frame.h), over the form host (form_host.h): its
// title, an optional hint that may follow live data, cancel and the one save, the leave guard
// (Escape, the barrier, × and cancel ask alike before dropping edits; no dialog turns it off),
// steps when the form is walked as a wizard, and closing with the success text once saved (the
// route answers true; a press landing just after the close reaches nothing behind). Closed while
// its save runs, the dialog takes the answer as a host that has gone does, whether the answer
// comes before its deferred delete or after: the reads are marked, and only the opener's page
// (`FormHostSpec::toastFallback`) tells the success.
//
//     auto *dialog = new pages::FormDialog(container, route, customerForm(rule, editing),
//                                          std::move(host), std::move(frame));
//     dialog->load(customer.toJson());   // or nothing for a new record
//     return pages::showFormDialog(context, [..](auto *route) { return ...; });
#pragma once

#include "pages/declared_dialogs.h"
#include "pages/form_host.h"
#include "pages/form_view.h"

#include "kit/buttons.h"

#include <vector>

namespace velto::kit {
class DashOverlayRoute;
class DashSurface;
} // namespace velto::kit

namespace velto::pages {

// One step of a dialog that walks its form in steps (a wizard): its title and the fields it
// shows, by their handles. A field in no step shows on every step.
struct FormStep
{
    QString title;
    std::vector<state::AnyFormKey> keys;
};

struct FormDialogSpec
{
    QString title;
    QString description; // under the title, in the frame
    QString hint;        // a note above the fields ("<name>-hint"), which `setHint` can change
    QString saveLabel;   // "common.save" when empty
    QString cancelLabel; // "common.cancel" when empty
    QString saveKey;     // the save button's element key; "<name>-save" when empty
    bool destructive = false;
    // A confirmation answered by its two buttons only has no close button.
    bool showClose = true;
    kit::DashButtonVariant cancelVariant = kit::DashButtonVariant::Outline;
    // Walked in steps: Next checks the step's fields before the next shows, Back goes back, and
    // the last step's press saves. A refusal brings its field's step back.
    std::vector<FormStep> steps;
    // What the row of steps is called aloud; "common.forms.progress" when empty.
    QString progressLabel;
    int spacing = 16; // between the hint and the fields
    // Buttons of the dialog's own that stand before cancel in the action bar.
    std::vector<QWidget *> leadingActions;
    // What leaving with something to lose asks, for a dialog that loses more than typing.
    LeaveWords leaveWords;
};

class FormDialog : public FormHost
{
public:
    FormDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
               state::FormSpec form, FormHostSpec host, FormDialogSpec dialog,
               QWidget *parent = nullptr);
    ~FormDialog() override;

    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] kit::DashOverlayRoute *route() const;
    // The route finished (the dialog was closed): an answer that comes now tells nothing here.
    [[nodiscard]] bool closed() const { return m_closed; }
    [[nodiscard]] kit::DashButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] kit::DashButton *backButton() const { return m_back; }
    // The step shown, from 0; 0 for a dialog without steps.
    [[nodiscard]] int step() const { return m_step; }
    // The row of steps above the fields; none for a dialog without steps.
    [[nodiscard]] class FormStepRow *stepRow() const { return m_stepRow; }
    // The main press: Next on a step before the last, else the save.
    void press();
    // Back to the step before (nothing on the first, or while the save runs).
    void back();

    // The record the dialog edits (a new record's form needs nothing).
    void load(const boost::json::object &record);

protected:
    void setHint(const QString &hint);
    // The title and description follow the record (a newer copy renamed it).
    void setTitles(const QString &title, const QString &description);
    // The column above and around the form, for a dialog that adds widgets of its own.
    [[nodiscard]] QVBoxLayout *column() const { return m_column; }
    void stateChanged() override;
    void finished(const QString &toast) override;
    void failureTold(const QString &text) override;
    void reveal(const QString &key) override;
    // A step came into view (a wizard's last step may sum up what the others hold).
    virtual void stepShown(int step) { (void)step; }

private:
    void showStep(int step);
    void closing();
    [[nodiscard]] int stepOf(const QString &key) const;
    [[nodiscard]] QStringList stepKeys(int step) const;

    // Deletes itself later once it finishes, maybe before the dialog goes.
    QPointer<kit::DashOverlayRoute> m_route;
    bool m_closed = false;
    std::vector<FormStep> m_steps;
    int m_step = 0;
    QString m_saveLabel;
    QString m_nextLabel;
    kit::DashButton *m_back = nullptr;
    class QLabel *m_stepLine = nullptr;
    class FormStepRow *m_stepRow = nullptr;
    kit::DashButton *m_save = nullptr;
    kit::DashButton *m_cancel = nullptr;
    kit::DashSurface *m_surface = nullptr;
    QVBoxLayout *m_column = nullptr;
    class QLabel *m_hint = nullptr;
};

// Opens a form dialog made by `make` in a dialog route, the barrier closing it (asking first).
kit::DashOverlayRoute *showFormDialog(QWidget *context,
                                      std::function<QWidget *(kit::DashOverlayRoute *)> make,
                                      int width = 0);

} // namespace velto::pages
