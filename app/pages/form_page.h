// A declared form as (part of) a routed page, over the form host (form_host.h): the fields in a
// column the page places, the save bar floating over what is seen of the page while there is
// something to save (discard goes back to the record), leaving the page asking first while edits
// are unsaved, and the success text once saved; the page stays with the saved record.
//
// The form page is the body of its page's scaffold (or stands in it, as one tab's pane): the bar
// floats over the viewport of the scroll area the form scrolls in, so it stays in view however
// far the form is scrolled, and the column keeps the bar's room at its end, so the page's last
// line clears it. A form page outside any scroll area floats its bar over itself.
#pragma once

#include "pages/form_host.h"

#include "kit/save_bar.h"

#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace velto::shell {
class DashLeaveGuard;
} // namespace velto::shell

namespace velto::pages {

struct FormPageSpec
{
    // The bar's texts; the forms' common texts ("Unsaved changes", "Discard", "Save") when empty.
    kit::DashSaveBarTexts texts;
    kit::DashSaveBarStyle style = kit::DashSaveBarStyle::WhileDirty;
    // A wizard's step: always there to be saved (its save moves the wizard on), the bar saying
    // this while nothing is edited or saving. Empty for a page of its own.
    QString stepPrompt;
    // The form's column keeps the bar's room at its end. A form standing among more in its scroll
    // area (a drawer's levels above its history) keeps none: that column keeps it at its own
    // end, under the last of what scrolls, so no room stands empty under the fields.
    bool keepsRoom = true;
    // The leave question's title and body keys; the forms' own when empty.
    QString leaveTitleKey;
    QString leaveBodyKey;
    // False for a page whose own header offers its save and discard (a canvas): no bar, and no
    // room kept for one; the leave guard asks all the same.
    bool bar = true;
    // A form saved as it is typed (`FormHostSpec::savePause`): the bar shows only once a save
    // failed, while the edits it left stand; the leave guard asks whenever edits stand.
    bool barAfterFailure = false;
    // The list memory's key under which the user's edits are kept for the session when the page
    // goes with them (leaving keeps them rather than dropping them), given back as the user's
    // edits when a page of the same key loads its first record. Empty: leaving drops them.
    QString keptUnder;
    // The leave question's button that leaves (kept edits are not discarded); the forms' own
    // ("Discard changes") when empty.
    QString leaveLabelKey;
};

class FormPage : public FormHost
{
public:
    FormPage(platform::ProviderContainer &container, state::FormSpec form, FormHostSpec host,
             FormPageSpec page = {}, QWidget *parent = nullptr);
    ~FormPage() override;

    [[nodiscard]] kit::DashSaveBar *saveBar() const { return m_bar.data(); }
    [[nodiscard]] shell::DashLeaveGuard *leaveGuard() const { return m_guard; }
    // The leave guard's question asked by the page itself (another record chosen in place):
    // true at once with nothing to lose; leaving drops the edits.
    [[nodiscard]] QCoro::Task<bool> confirmLeave();

    // What the bar shows: a record not saved yet, edits unsaved (the leave guard asks while
    // they stand), a save running, a status text of the page's own, and a save held back
    // (a problem the page shows that a save would not get past). Hidden: no bar at all (a
    // user who may only read).
    struct BarState
    {
        bool isNew = false;
        bool dirty = false;
        bool saving = false;
        std::optional<QString> message;
        bool saveHeld = false;
        bool hidden = false;
    };
    // The record the page edits.
    void load(const boost::json::object &record);

protected:
    // The column the form stands in, for a page that adds widgets of its own.
    [[nodiscard]] QVBoxLayout *column() const { return m_column; }
    void stateChanged() override;
    // The draft's state, widened by what the page holds beside it (`editsToLose`); a page that
    // says more overrides it.
    [[nodiscard]] virtual BarState barState() const;
    void finished(const QString &toast) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The bar over the viewport the form scrolls in, else over the form page.
    void floatBar();
    [[nodiscard]] bool barFloatsElsewhere() const;

    // Not a child of the page once it floats over the viewport: the page deletes it.
    QPointer<kit::DashSaveBar> m_bar;
    shell::DashLeaveGuard *m_guard = nullptr;
    QVBoxLayout *m_column = nullptr;
    std::function<QCoro::Task<bool>()> m_leave;
    QString m_stepPrompt;
    bool m_barAfterFailure = false;
    QString m_keptUnder;
    bool m_loaded = false;
};

} // namespace velto::pages
