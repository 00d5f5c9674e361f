// What a declared form's dialog (form_dialog.h) and page (form_page.h) share: the draft and its
// view, and the save as one function from the body the draft declares to the record the service
// saved. The host sends one save at a time, each write under the idempotency key of its request
// (state::WriteKeys: a retry of the same request reuses it, a changed body or a save after a
// success mints another, whatever the save sends beside the draft's body), marks the
// stale paths once the service took the save (even when the host has gone by then), shows a
// refusal under its field and focuses it, and tells the success text. After a refusal a press
// sends nothing until the form changes, and once the host has finished no press reaches it. A
// field it checks as typed (`FormTypedCheck`) says why it does not read as it is left.
//
//     pages::FormHostSpec spec;
//     spec.name = QStringLiteral("customer-dialog");
//     spec.stale = stale::people();
//     spec.successText = savedText;
//     spec.save = [id](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
//         return saveCustomer(std::move(api), id, std::move(body)); // a coroutine answering
//     };                                                           // pages::FormSaved
#pragma once

#include "state/data/stale_paths.h"
#include "state/forms/form_spec.h"

#include "platform/widgets/providers.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <boost/json/object.hpp>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class QTimer;
class QVBoxLayout;

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::state {
class FormDraft;
class Translator;
class WriteKeys;
} // namespace velto::state

namespace velto::pages {

class FormView;

// What a save answers: the saved record (the draft compares with it from then on; none keeps
// the values sent), a success text that replaces the host's, what runs once the host has
// finished (closed), even when it has gone, and what a dialog's route answers (true when null).
// A save that `stays` is one action among the host's (a refresh whose answer the dialog shows):
// the host does not finish, and takes the next press. A field saved as it changes is a field
// write instead (`FieldWrite`).
struct FormSaved
{
    std::optional<boost::json::object> record;
    QString toast;
    std::function<void()> after;
    QVariant result = {};
    bool stays = false;
};

// The save of one body. It holds its values itself: the host may be gone when it ends.
using FormSave = std::function<QCoro::Task<FormSaved>(std::shared_ptr<api::DashboardApi> api,
                                                      boost::json::object body)>;

// One of the writes a save is made of (the order's names, then its lines): sent when the body
// holds one of its members (a patch holds only the changed ones), and, once it went through, not
// sent again while its members hold what it sent. A write with no members is sent with the rest
// of the body, the members no other write names.
struct FormWrite
{
    QStringList members;
    FormSave send;
    QString label = {}; // names the write when the host tells which writes failed
    // A record of its own beside the save's (a branch's switch of a deal): sent under a key of
    // its own that its retries of the same part keep, and its failure does not stop the writes
    // after it, as in `EachOnItsOwn`.
    bool apart = false;
    // Where its failure stands: under this field, or, with `entry`, under that line's field of
    // a list of sub-forms. Nowhere when empty: the host tells it.
    QString field = {};
    int entry = -1;
    QString entryField = {};
};

enum class FormWritesMode {
    // One change in parts: the first failure ends the save, under the submission's one key; the
    // writes that went through before it mark the stale paths, and the retry sends the rest.
    StopAtFailure,
    // Records of their own (one per imported row): every write is tried, each under a key of
    // its own that its retries keep, and the save then fails with `FormWritesFailed`.
    EachOnItsOwn,
};

// The writes of their own (`EachOnItsOwn`, `apart`) that failed, by index in the list, with their
// failures and where each stands.
class FormWritesFailed : public std::exception
{
public:
    struct Failure
    {
        std::size_t index = 0;
        QString label;
        std::exception_ptr failure;
        QString field = {};
        int entry = -1;
        QString entryField = {};
    };
    std::vector<Failure> failures;
    std::size_t through = 0; // writes of this press that went through
    std::size_t saved = 0;   // writes of the save that stand saved, by this press or an earlier

    [[nodiscard]] const char *what() const noexcept override { return "writes failed"; }
};

// A save of several writes, in order (a retry resends only what did not go through). The saved
// record gathers the writes' records (a later write's members over an earlier's); the last
// toast, route answer and after stand. When writes of their own failed, a write that names its
// field has its reason under it, and the host tells once how many stand saved and how many
// failed, with the first failure's reason; writes that went through mark the stale paths even
// so.
[[nodiscard]] FormSave severalWrites(std::vector<FormWrite> writes,
                                     FormWritesMode mode = FormWritesMode::StopAtFailure);

// A write sent the moment a field changes, apart from the form's save (a logo uploaded or
// removed, a switch saved as it is flipped); `FormHost::writeField` sends it.
struct FieldWrite
{
    QString field; // where its refusal shows
    // One line of a list of sub-forms: the line's index and the field of it the write saves.
    int entry = -1;
    QString entryField;
    QString id; // what it writes (the field, one line's record): one write of an id at a time
    // What it sends: a retry of the same is the same write to the service and keeps its key.
    boost::json::object sent;
    FormSave send;
    state::StalePaths stale; // marked once the service took it
    // The field's value once it went through, when the answer holds no record to read it from.
    QVariant value;
    // Told how it ended (after the host has settled or reverted the field), if the host lives.
    std::function<void(const std::exception_ptr &failure)> done;
};

// A field that says why it does not read before a save is tried: once the user changed it and
// leaves it, its check's reason stands under it and from then on follows the typing, gone as
// soon as the value reads. The host runs it; a dialog declares it in `FormHostSpec::typedChecks`.
//
//     spec.typedChecks = {{employeeKeys::phone, phoneWhole, phoneTaken(container), needsPhone}};
struct FormTypedCheck
{
    state::AnyFormKey key;
    // The value is whole as typed (a phone of all its digits): its reason shows then, before
    // the field is left. None: once left.
    std::function<bool(const QVariant &value)> whole = {};
    // What only the service can tell (a phone someone already signs in with): asked once the
    // typing pauses (`kTypedAskPause`) or the field is left, while the field's own check passes
    // and `asks` holds; its reason stands under the field until the value changes. An answer for
    // a value the field no longer holds is dropped, and one that fails says nothing (the save
    // will tell).
    std::function<QCoro::Task<std::optional<QString>>(QVariant value)> ask = {};
    std::function<bool(const state::FormDraft &draft)> asks = {};
};

// How long the typing pauses before a typed check asks the service.
inline constexpr std::chrono::milliseconds kTypedAskPause{400};

struct FormHostSpec
{
    QString name;        // the host's object name
    QString fieldPrefix; // the fields are "<fieldPrefix>-<key>"; the name when empty
    state::StalePaths stale;
    QString successText; // the toast once saved; none when empty
    // The text of a failure no field takes; the request's error text when none.
    std::function<QString(const std::exception_ptr &failure)> errorText;
    FormSave save; // the host's own save; a host may answer another (`FormHost::saving`)
    // A failure after which what the reads show is out of date anyway (someone else decided it
    // first): the stale paths are marked as on a success.
    std::function<bool(const std::exception_ptr &failure)> staleAfter;
    // Where the success text shows when the host has gone before the answer (the page that
    // opened a dialog); nowhere when none.
    QPointer<QWidget> toastFallback;
    // The fields checked as they are typed and left.
    std::vector<FormTypedCheck> typedChecks;
    // The words of the one toast that tells a save of writes of their own where some failed,
    // from how many stand saved and how many failed; the forms' own when none.
    std::function<QString(std::size_t saved, std::size_t failed)> writesFailedTitle;
    // A form saved as it is typed (a count's lines): once the user's changes pause this long the
    // host saves as a press would; each change waits again, and a pause that ends while a save
    // runs saves once it has ended. None: only a press saves.
    std::optional<std::chrono::milliseconds> savePause;
    // Fields whose widgets the page makes later (`FormView::buildHeld`), when the card holding
    // them opens: made with the rest they would hold the page's first frame back.
    QStringList heldFields;
    // The body's own member that the service knows a repeated write by (a cash movement's
    // "client_ref"): set to a key of the body without it, kept while the body stays the same.
    QString keyMember;
};

class FormHost : public QWidget
{
public:
    ~FormHost() override;

    [[nodiscard]] state::FormDraft &draft() const { return *m_draft; }
    [[nodiscard]] FormView *form() const { return m_form; }
    [[nodiscard]] bool busy() const;
    // The user has focused or changed a field: live values no longer fill the form.
    [[nodiscard]] bool touched() const;
    // A field the user set holds other than the record: leaving would drop it. Values the host
    // filled itself are not the user's to lose.
    [[nodiscard]] bool unsaved() const;
    // The checks, then the save once; a second press while it runs, after a refusal until the
    // form changes, or after the host finished, sends nothing.
    void save();
    // The service refused the last save and nothing changed since; the field it named, if any.
    [[nodiscard]] bool refused() const { return m_refused; }
    [[nodiscard]] const QString &refusedKey() const { return m_refusedKey; }
    // Back to the record's values; live values fill the form again.
    void discard();
    // Sends a field's own write now, under a key of its own that a retry of the same `sent`
    // keeps; a write of an id already running sends nothing (a second press). Once taken the
    // field holds what the record answers (or `value`) as the record's, the stale paths are
    // marked and its toast told; a failure puts the field back and stands under it. Answers
    // whether it went.
    bool writeField(FieldWrite write);
    // A write or read of this id runs.
    [[nodiscard]] bool fieldBusy(const QString &id) const { return m_fieldWrites.contains(id); }
    // Fills a text field from a read the user asked for (a suggested PIN) as the user's edit: the
    // field's trailing action shows the read running and a press meanwhile asks nothing; a
    // failure stands under the field.
    void fillFromRead(const QString &key, std::function<QCoro::Task<QString>()> read);
    // The typing pause (`FormHostSpec::savePause`) still owes a save: it runs, or it ended while
    // a save ran.
    [[nodiscard]] bool saveOwed() const;
    // The last save failed and none went through since (nor was the form discarded).
    [[nodiscard]] bool lastSaveFailed() const { return m_lastFailed; }
    // The key the running or last press sent its first write with; empty before the first.
    [[nodiscard]] QString idempotencyKey() const;

    // A field's own write or read ended (called by the host's run of it).
    void fieldWriteEnded(const FieldWrite &write, const std::optional<FormSaved> &saved,
                         const std::exception_ptr &failure);
    void fieldReadEnded(const QString &key, const QString &text, const std::exception_ptr &failure);
    // A typed check's service answer for `value`, asked as the `generation`th ask of the field.
    void typedAnswered(const QString &key, const QVariant &value, int generation,
                       const std::optional<QString> &reason);

    // The save ended (called by the host's save, possibly after the host's own end).
    void saveFailed(const std::exception_ptr &failure);
    void saveSucceeded(const FormSaved &saved);

protected:
    FormHost(platform::ProviderContainer &container, state::FormSpec form, FormHostSpec spec,
             QWidget *parent);

    // Makes the view over the draft in `column` (called once by the dialog or page).
    void buildForm(QVBoxLayout *column);
    // A note above the form that a write of this kind got no answer within the minute, or none.
    [[nodiscard]] QWidget *unknownOutcomeWarning(const state::Translator &t) const;
    // Reads the live data the host follows (watched through m_watcher); a host that follows
    // any calls it at the end of its constructor.
    virtual void follow() {}
    // A field changed (by the user, by fill or by a newer record).
    virtual void changed(const QString &key) { (void)key; }
    // The form went back to the record (discard): a host holding state of its own beside the
    // form drops it too.
    virtual void discarded() {}
    // What leaving would lose: the user's unsaved edits, or more for a host that holds state of
    // its own beside the form (its override adds to `unsaved()`).
    [[nodiscard]] virtual bool editsToLose() const { return unsaved(); }
    // Brings a refused field into view before it takes the focus (a wizard goes to its step).
    virtual void reveal(const QString &key) { (void)key; }
    // Asked first on every save: false sends nothing (the host has told the user why).
    [[nodiscard]] virtual bool prepare() { return true; }
    // The save of the values now in the form; none sends nothing and counts as saved.
    [[nodiscard]] virtual std::optional<FormSave> saving() { return m_spec.save; }
    // The saving state or the values changed: the buttons follow.
    virtual void stateChanged() {}
    // A failure no field takes is told (in a toast unless the host has a place of its own).
    virtual void failureTold(const QString &text);
    // The save went through and the success text (maybe empty) is to be told.
    virtual void finished(const QString &toast) = 0;
    // The text of a failure no field takes (the spec's `errorText`, else the host's own).
    [[nodiscard]] std::function<QString(const std::exception_ptr &failure)> failureText() const;
    // The user set the field themselves.
    [[nodiscard]] bool userSet(const QString &key) const { return m_userKeys.contains(key); }
    // A value the host sets itself (live data): the field does not count as the user's.
    void fill(const QString &key, const QVariant &value);
    // The same two through a field's handle (state/forms/form_key.h).
    template<typename T> [[nodiscard]] bool userSet(const state::FormKey<T> &key) const
    {
        return userSet(key.name());
    }
    template<typename T>
    void fill(const state::FormKey<T> &key, const std::type_identity_t<T> &value)
    {
        fill(key.name(), QVariant::fromValue(value));
    }
    // A newer record of what the form edits: refills the fields while the user has not typed;
    // once edited the typing stays and the record becomes what the form compares with.
    void refill(const boost::json::object &record);
    // The next save is another write even with the same body (the record it goes to changed).
    void newSubmission();
    // The user changed what the host holds beside the form (its own rows or sides): a refusal
    // of the form as it was no longer holds the next press back.
    void editedBeside() { m_refused = false; }
    // The host has finished for good (a dialog closing): no press reaches it from now on.
    void ended() { m_finished = true; }
    // A refused field takes the focus; one the user cannot see is named in the failure text.
    void pointAt(const QString &key);
    // What the last successful save answered for the route; null before one.
    [[nodiscard]] const QVariant &savedResult() const { return m_result; }

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    FormHostSpec m_spec;

private:
    // The writes of their own that failed, each under the field it names, and the one toast
    // that counts them; the first field that took one, if any.
    std::optional<QString> placeWriteFailures(const FormWritesFailed &failed);
    // Brings the field into view with the focus; false when it cannot be seen.
    bool focusOn(const QString &key);
    [[nodiscard]] const FormTypedCheck *typedCheck(const QString &key) const;
    // The user changed the field, or left it (the focus went from `old` to `now`).
    void typedChanged(const QString &key);
    void typedLeft(QWidget *old, QWidget *now);
    // Shows the field's reason if its check refuses it and none shows yet.
    void showTypedReason(const QString &key);
    // The typing pause ended: the save it owes goes now, or once the running one has ended.
    void pauseEnded();
    void pauseAfterSave();
    // A typed check's service ask after the pause, or now.
    void askLater(const FormTypedCheck &check);
    void askNow(const QString &key);

    std::unique_ptr<state::FormDraft> m_draft;
    FormView *m_form = nullptr;
    std::shared_ptr<state::WriteKeys> m_keys;
    // A press of this form that got no answer, and the keys it sent: a press answered with all
    // of them again knows the entry is there once.
    std::optional<std::chrono::system_clock::time_point> m_unknownAt;
    QStringList m_unknownKeys;
    QVariant m_result;
    bool m_focused = false;
    bool m_refused = false;  // refused by the service; cleared by the next change
    bool m_finished = false; // saved and gone (a dialog): no press reaches it any more
    bool m_lastFailed = false;
    QTimer *m_pause = nullptr; // the typing pause of a form saved as it is typed
    bool m_pauseOwed = false;  // it ended while a save ran
    // Such a form's values as its running save sent them: what changed meanwhile stays an edit.
    QHash<QString, QVariant> m_sentValues;
    QString m_refusedKey;
    // Ended before the members go: the focus watch reads the form, a child deleted after them.
    QMetaObject::Connection m_focusWatch;
    bool m_filling = false;
    bool m_userEdited = false;
    QSet<QString> m_userKeys;
    // The field writes running, by id, and the keys of each id's writes until one went through.
    QSet<QString> m_fieldWrites;
    QHash<QString, std::shared_ptr<state::WriteKeys>> m_fieldKeys;
    // The typed checks' asks of the service, by field: the pause before the next, and how many
    // were asked (an answer of an older one is stale).
    struct TypedAsk
    {
        QTimer *pause = nullptr;
        int generation = 0;
    };
    QHash<QString, TypedAsk> m_typedAsks;
};

} // namespace velto::pages
