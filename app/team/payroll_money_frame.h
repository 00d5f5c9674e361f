// The frame every payroll money dialog and reason prompt shares: a declared form in the kit's
// dialog frame, one idempotency key for all the dialog's tries, one request at a time, the
// payroll error text of a failure (the dialog stays open with its values), and after a success
// the "/staff" reads made stale, even when the dialog was closed while its request ran.
#pragma once

#include "team/data/payroll_errors.h"

#include "state/forms/form_spec.h"

#include "platform/widgets/providers.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::state {
class FormDraft;
class Translator;
} // namespace velto::state

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::team {

struct MoneyFrameSpec
{
    QString name; // the dialog's object name; its fields are "<name>-<key>"
    QString title;
    QString hint;
    QString saveLabel; // "common.save" when empty
    bool destructive = false;
    PayrollErrorContext errors;
};

// The dialog's request, sent with the dialog's client; answers its success toast. It must hold
// its values itself: the dialog may be gone when it runs to its end.
using MoneyCall = std::function<QCoro::Task<QString>(std::shared_ptr<api::DashboardApi> api)>;

class MoneyDialog : public QWidget
{
public:
    MoneyDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                state::FormSpec form, MoneyFrameSpec spec, QWidget *parent = nullptr);
    ~MoneyDialog() override;

    [[nodiscard]] state::FormDraft &draft() const { return *m_draft; }
    [[nodiscard]] pages::FormView *form() const { return m_form; }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] kit::DashOverlayRoute *route() const { return m_route; }
    [[nodiscard]] bool busy() const;
    // The user has focused or changed a field: live data no longer refills the form.
    [[nodiscard]] bool touched() const;
    // The checks, then the request once; a second press while it runs sends nothing.
    void save();

protected:
    // Reads the live data the dialog follows (watched through m_watcher); a dialog that follows
    // any calls it at the end of its constructor.
    virtual void follow() {}
    // A field changed (by the user or by fill).
    virtual void changed(const QString &key) { (void)key; }
    // The user set the field themselves.
    [[nodiscard]] bool userSet(const QString &key) const { return m_userKeys.contains(key); }
    // The request of the values now in the form; none sends nothing.
    [[nodiscard]] virtual std::optional<MoneyCall> request() = 0;
    // The hint under the title, for a dialog whose hint follows live data.
    void setHint(const QString &hint);
    // Values the dialog sets itself without the user (live data) through here.
    void fill(const QString &key, const QVariant &value);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_column = nullptr;

private:
    // A select field shown as segments; they write the draft like any field.
    void segment(const state::FormField &field, const state::Translator &t);

    kit::DashOverlayRoute *m_route;
    MoneyFrameSpec m_spec;
    std::unique_ptr<state::FormDraft> m_draft;
    pages::FormView *m_form = nullptr;
    kit::DashButton *m_save = nullptr;
    class QLabel *m_hint = nullptr;
    QString m_key; // one idempotency key for every try of this dialog
    bool m_focused = false;
    bool m_filling = false;
    bool m_userEdited = false;
    QSet<QString> m_userKeys;
};

// Opens a money dialog made by `make` in a dialog route.
kit::DashOverlayRoute *showMoneyDialog(QWidget *context,
                                       std::function<QWidget *(kit::DashOverlayRoute *)> make);

} // namespace velto::team
