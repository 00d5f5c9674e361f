/*
 * Runs the loyalty settings page: a sign-up card with a QR code, a row of tabs, and one pane at a
 * time under them. The page's update() watches language, organisation, scope, branches and access,
 * and folds them with the window width into a shape string; a new shape rebuilds the content
 * through build(), an unchanged one reaches just buildPane(). buildPane() picks a skeleton, a
 * failure with a retry, or the pane of the current tab, and may prepare the programme form hidden
 * for revealStaged() to swap in. The programme pane keeps the last answer and its branch in a
 * shared scope, loads them into a form draft, and recomputes every dependent note and button in
 * showCounted(). Saving, reverting and fetching the code are coroutines that can outlast their
 * widgets, so those that touch a widget hold it by QPointer and test it after each wait.
 */
#include "settings/loyalty_page.h"

#include "settings/data/loyalty_reads.h"
#include "settings/loyalty_overview.h"
#include "settings/loyalty_rewards_pane.h"
#include "settings/qr_view.h"
#include "settings/setup_note.h"

#include "pages/confirm.h"
#include "pages/first_frame.h"
#include "pages/form_view.h"
#include "pages/paced_timer.h"
#include "selling/data/labels.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/heading_role.h"
#include "kit/icon.h"
#include "kit/page.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "shell/access_panels.h"
#include "shell/loyalty_members_pane.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/catalog/menu_items.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/errors/request_error.h"
#include "state/forms/form_body.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "api/client/facade.h"

#include <QBoxLayout>
#include <QLabel>

#include <QCoroTask>

namespace velto::settings {

namespace {

// From this window width the sign-up card is one row.
constexpr int kLoyaltyRowWidth = 640;

// Both parameters are taken by value: the coroutine may be suspended after its caller has
// returned, and the copied shared_ptr keeps the api object alive for the whole request.
QCoro::Task<pages::FormSaved> saveLoyalty(std::shared_ptr<api::DashboardApi> api,
                                          boost::json::object body)
{
    const api::LoyaltySettings saved
        = co_await api->loyalty().putLoyaltySettings(state::requestOf<api::LoyaltySettings>(body));
    pages::FormSaved done;
    // The record handed back is the service's answer, not the body that was sent, so a value the
    // service adjusted comes back as stored.
    done.record = saved.toJson();
    co_return done;
}

pages::FormHostSpec loyaltyHost(const state::Translator &t)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("loyalty-program");
    host.fieldPrefix = QStringLiteral("loyalty");
    // The same stale path that revertLoyalty marks, so a save and a revert put the same reads out
    // of date.
    host.stale = stale::loyaltyProgramme();
    host.successText = t(QStringLiteral("settings.loyalty.saved"));
    host.save = saveLoyalty;
    return host;
}

// Builds the wrapping labels of both the pane and the page. Plain text is set explicitly because a
// QLabel otherwise guesses the format and could read a text with angle brackets as rich text.
QLabel *loyaltyLabel(const QString &text, const design::VeltoTextStyle &style, const QColor &color,
                     QWidget *parent)
{
    QLabel *label = kit::styledLabel(text, style, color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Fetches the code, releases the button through done and then opens the preview. The container is
// a plain pointer and must outlive the request; the page may go meanwhile, which the guarded
// pointer shows. The done callback reads the page without a test of its own, so it may be called
// only where the page was just found alive.
QCoro::Task<> showLoyaltyCode(QPointer<LoyaltyPage> page, platform::ProviderContainer *container,
                              LoyaltyQrKey key, std::function<void()> done)
{
    // Stays empty when the read throws, and that is what keeps the preview from opening after the
    // error toast.
    std::optional<api::QrResponse> answer;
    try {
        auto read = platform::readFuture(*container, loyaltyQrProvider(key));
        answer = co_await std::move(read);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // The failed read is dropped from the container, so that the next press asks the service
        // again instead of meeting the kept failure. It happens even if the page is gone, since
        // the container is shared.
        container->invalidate(loyaltyQrProvider(key));
        if (page)
            kit::DashToast::error(
                page, state::requestErrorText(failure, container->read(state::tProvider)));
    }
    // Reached after success and failure alike: without it a failed request would leave the page
    // busy and the button loading.
    if (page)
        done();
    if (answer && page)
        (void)showQrPreview(
            page, *container, *answer,
            container->read(state::tProvider)(QStringLiteral("settings.loyalty.joinQr")));
}

// The branch's own programme removed: it follows the organisation's again.
QCoro::Task<> revertLoyalty(QPointer<LoyaltyProgramPane> pane,
                            platform::ProviderContainer *container, QString branchId,
                            std::function<void()> done)
{
    // The marker and the translator are taken before the wait, so nothing after it depends on the
    // pane still being there to supply them.
    const state::StaleMarker marked(*container, stale::loyaltyProgramme());
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await container->read(state::apiProvider)->loyalty().deleteLoyaltySettings(branchId);
    } catch (...) {
        if (pane)
            kit::DashToast::error(pane, state::requestErrorText(std::current_exception(), t));
        // Leaves before the marker and done run: a refused removal keeps the branch's programme,
        // the typed edits and the loaded state as they were.
        co_return;
    }
    // Not tied to the pane: the programme has been removed on the service even if the user left
    // the page in the meantime, and other readers of it must learn so.
    marked();
    if (pane) {
        done();
        kit::DashToast::success(pane, t(QStringLiteral("settings.loyalty.reverted")));
    }
}

} // namespace

// Makes the shared scope and hands it to the other constructor. It must exist before the base
// class is built, because the form's description, an argument of that base, already refers to it.
LoyaltyProgramPane::LoyaltyProgramPane(platform::ProviderContainer &container, QString orgId,
                                       std::optional<QString> branchId, bool editable,
                                       QWidget *parent)
    : LoyaltyProgramPane(container, std::make_shared<LoyaltyProgramScope>(), std::move(orgId),
                         std::move(branchId), editable, parent)
{}

// Base classes are initialised before members, so loyaltyProgramForm gets its scope before the
// parameter is moved into m_scope. The organisation and branch are filled in only in the body; the
// form's description shares the same object, so nothing in it may rely on them while it is being
// made.
LoyaltyProgramPane::LoyaltyProgramPane(platform::ProviderContainer &container,
                                       std::shared_ptr<LoyaltyProgramScope> scope, QString orgId,
                                       std::optional<QString> branchId, bool editable,
                                       QWidget *parent)
    : FormPage(container, loyaltyProgramForm(scope), loyaltyHost(container.read(state::tProvider)),
               {}, parent)
    , m_scope(std::move(scope))
    , m_editable(editable)
{
    setObjectName(QStringLiteral("loyalty-program"));
    m_scope->orgId = std::move(orgId);
    m_scope->branchId = std::move(branchId);
    addGroups();
    // Platform staff see whether the pass channels are set up, under the pass's own fields.
    if (container.read(state::authzProvider).platform()) {
        // Both widgets are placed after the same field and the later one stands first, so the
        // hairline ends up between the terms and the wallet panel. Swapping the two calls would
        // put the line under the panel.
        m_wallet = new LoyaltyWalletPanel(container, m_scope->branchId, this);
        form()->placeAfter(QStringLiteral("terms"), m_wallet);
        form()->placeAfter(QStringLiteral("terms"), new design::VeltoHairline(true));
    }
    LoyaltyProgramPane::follow();
    // follow() returns early while there is no record, without reaching its own showCounted(), so
    // the first visibility of fields, notes and buttons is settled here.
    showCounted();
}

// Keeps the birthday preview in step with the draft. It starts from the stored record and lays
// over it the name, the mode, the gift and both messages as typed, so fields that the preview
// doesn't take from the draft keep their stored values. Called on each edit and each answer;
// before the first answer, or with the greeting off, there is no preview at all.
void LoyaltyProgramPane::previewBirthday()
{
    if (!m_loaded || !draft().value(loyaltyProgramKeys::birthday_enabled)) {
        // Switched off and on again, the greeting is asked for anew.
        delete m_preview.data();
        return;
    }
    if (!m_preview) {
        m_preview = new LoyaltyBirthdayPreview(m_container, this);
        form()->placeAfter(QStringLiteral("birthday_message_ar"), m_preview);
    }
    // A copy, since the overlay below must not reach m_scope->loaded: that is the last answer,
    // which showCounted() and showCapNote() read too.
    boost::json::object record = m_scope->loaded;
    // A name being retyped greets with the stored one meanwhile.
    if (const QString name = draft().value(loyaltyProgramKeys::program_name).trimmed();
        !name.isEmpty())
        record["program_name"] = name.toStdString();
    // The mode comes from the draft, so switching from points to visits changes the greeting
    // before anything is saved.
    record["mode"] = draft().value(loyaltyProgramKeys::mode).toStdString();
    if (const auto gift = loyaltyCount(draft().text(QStringLiteral("birthday_reward_amount"))))
        record["birthday_reward_amount"] = *gift;
    else
        record["birthday_reward_amount"] = nullptr;
    // A message of nothing but blanks is sent as null, while one with words goes in untrimmed: "
    // " becomes null, and " Happy birthday" keeps its leading space.
    for (const char *key : {"birthday_message", "birthday_message_ar"}) {
        const QString text = draft().text(QString::fromLatin1(key));
        if (text.trimmed().isEmpty())
            record[key] = nullptr;
        else
            record[key] = text.toStdString();
    }
    m_preview->schedule(state::requestOf<api::LoyaltySettings>(record));
}

// Copies just the dirty fields of the pane being replaced. Copying them all would lay its old
// stored values over the ones this pane has loaded. Both panes must be alive, which
// LoyaltyPage::build() sees to by holding the old one until it returns.
void LoyaltyProgramPane::takeEdits(const LoyaltyProgramPane &from)
{
    for (const state::FormField &field : from.draft().spec().fields)
        if (from.draft().dirty(field.key))
            draft().setValue(field.key, from.draft().value(field.key));
    showCounted();
}

// The key is ignored on purpose of the dependencies: a single field, such as the mode, decides
// over several others, so everything derived is worked out again.
void LoyaltyProgramPane::changed(const QString &)
{
    showCounted();
    previewBirthday();
}

// Places the headings, notes and buttons around the form's fields once, at construction. What is
// seen of them afterwards is decided in showCounted(), so a widget added here that depends on the
// draft needs its line there as well.
void LoyaltyProgramPane::addGroups()
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    // The limits are a group of their own inside the collecting card.
    auto *limits = new QWidget;
    limits->setObjectName(QStringLiteral("loyalty-group-limits"));
    auto *lines = new QVBoxLayout(limits);
    lines->setContentsMargins(0, 8, 0, 0);
    lines->setSpacing(4);
    QLabel *heading = loyaltyLabel(t(QStringLiteral("settings.loyalty.limits")),
                                   design::DashType::sectionTitle(), colors.text, limits);
    heading->setAccessibleDescription(heading->text());
    kit::dashHeading(heading);
    lines->addWidget(heading);
    lines->addWidget(loyaltyLabel(t(QStringLiteral("settings.loyalty.limitsHint")),
                                  design::DashType::body(), colors.textMuted, limits));
    form()->placeBefore(QStringLiteral("balance_cap_enabled"), limits);

    m_tipsNote = addNote(QStringLiteral("earn_include_tax"),
                         t(QStringLiteral("settings.loyalty.tipsNeverEarn")),
                         QStringLiteral("loyalty-tips-note"));
    // A stamps programme says which items stamp, and that a free item earns none; placed in turn
    // after the switch, so the last placed stands first.
    m_freeItemNote = addNote(QStringLiteral("stamp_per_line_item"),
                             t(QStringLiteral("settings.loyalty.stampFreeItemHint")),
                             QStringLiteral("loyalty-stamp-free-item"));
    m_stampWhich = addNote(QStringLiteral("stamp_per_line_item"),
                           t(QStringLiteral("settings.loyalty.stampPerItemWhich")),
                           QStringLiteral("loyalty-stamp-which"));
    // Placed with no text, because the figure depends on the record and the mode; showCapNote()
    // fills it in before it matters.
    m_capDerived
        = addNote(QStringLiteral("balance_cap"), QString(), QStringLiteral("loyalty-cap-derived"));
    // Without a geofenced branch, a pass never comes up by itself near a branch.
    m_noGeofence = new QWidget;
    m_noGeofence->setObjectName(QStringLiteral("loyalty-no-geofence"));
    auto *notice = new QHBoxLayout(m_noGeofence);
    notice->setContentsMargins(0, 0, 0, 0);
    notice->setSpacing(8);
    auto *pin = new kit::DashIcon(QStringLiteral("map-pin"), 16, m_noGeofence);
    notice->addWidget(pin, 0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(loyaltyLabel(t(QStringLiteral("settings.loyalty.noGeofence")),
                                  design::DashType::bodyStrong(), colors.text, m_noGeofence));
    words->addWidget(loyaltyLabel(t(QStringLiteral("settings.loyalty.noGeofenceHint")),
                                  design::DashType::small(), colors.textMuted, m_noGeofence));
    notice->addLayout(words, 1);
    form()->placeAfter(QStringLiteral("terms"), m_noGeofence);
    m_noGeofence->hide();

    // Made after all the notes above, and showCounted() relies on that order: it takes a null
    // m_actions to mean that the notes can't be used yet.
    m_actions = new QWidget(this);
    m_actions->setObjectName(QStringLiteral("loyalty-actions"));
    auto *wrap = new kit::DashWrapLayout(m_actions, 8, 8);
    m_saveOwn = new kit::DashButton(t(QStringLiteral("settings.loyalty.saveOwn")), m_actions);
    m_saveOwn->setObjectName(QStringLiteral("loyalty-save-own"));
    m_saveOwn->setAction([this] { save(); });
    wrap->addWidget(m_saveOwn);
    m_revert = new kit::DashButton(t(QStringLiteral("settings.loyalty.revert")), m_actions);
    m_revert->setObjectName(QStringLiteral("loyalty-revert"));
    m_revert->setVariant(kit::DashButtonVariant::Outline);
    m_revert->setIcon(QStringLiteral("rotate-ccw"));
    m_revert->setAction([this, t] {
        // The question is answered later, when the pane may have been replaced by a rebuild of the
        // page, so the answer goes through a guarded pointer and not through a captured this.
        pages::confirmThen(this, t(QStringLiteral("settings.loyalty.revertTitle")),
                           t(QStringLiteral("settings.loyalty.revertBody")),
                           t(QStringLiteral("settings.loyalty.revert")),
                           t(QStringLiteral("common.cancel")), true,
                           [pane = QPointer<LoyaltyProgramPane>(this)] {
                               if (pane)
                                   pane->revert();
                           });
    });
    wrap->addWidget(m_revert);
    // After a refused save, beside the buttons: the refusals stand under their fields above.
    m_fixErrors = loyaltyLabel(t(QStringLiteral("settings.loyalty.fixErrors")),
                               design::DashType::small(), colors.errorText(), m_actions);
    m_fixErrors->setObjectName(QStringLiteral("loyalty-fix-errors"));
    // Undoes the wrapping that loyaltyLabel turns on, so that the text stands as one line beside
    // the buttons in the wrap layout.
    m_fixErrors->setWordWrap(false);
    m_fixErrors->setAccessibleDescription(m_fixErrors->text());
    wrap->addWidget(m_fixErrors);
    // The row goes directly below the form, wherever the form stands in the column; a fixed index
    // would shift once follow() inserts its notes at the top.
    column()->insertWidget(column()->indexOf(form()) + 1, m_actions);
}

// The note starts without a parent and is handed to the form, which places it behind the named
// field. Notes behind the same field stand in reverse order of these calls. The pointer is
// returned so that showCounted() can show and hide it.
QLabel *LoyaltyProgramPane::addNote(const QString &afterKey, const QString &text,
                                    const QString &name)
{
    QLabel *note = loyaltyLabel(text, design::DashType::small(),
                                design::VeltoTheme::of(this).colors().textMuted, nullptr);
    note->setObjectName(name);
    form()->placeAfter(afterKey, note);
    return note;
}

// Does nothing for the organisation's own programme, for a reader, or while another request runs.
// The callback captures this unguarded, which holds because revertLoyalty calls it only after
// finding the pane alive.
void LoyaltyProgramPane::revert()
{
    if (!m_scope->branchId || !m_editable || busy())
        return;
    platform::runDetached(revertLoyalty(QPointer<LoyaltyProgramPane>(this), &m_container,
                                        *m_scope->branchId,
                                        [this] {
                                            // The organisation's programme comes in whole, over
                                            // whatever was typed.
                                            discard();
                                            // With the flag cleared, the next answer goes through
                                            // load() in follow(), as a first one does, and not
                                            // through refill(). Until then the notes and buttons
                                            // that need a loaded record count as not loaded.
                                            m_loaded = false;
                                        }),
                          "revert the loyalty programme");
}

void LoyaltyProgramPane::stateChanged()
{
    // The base class goes first, since showCounted() may write the refusal text into the save bar
    // and that has to be the last word on it.
    FormPage::stateChanged();
    showCounted();
}

// Derives every visibility and enabled state from the draft, the last record and the flags, with
// no memory of the previous call. It can therefore be run at any time and in any number, and
// callers run it after whatever change they made.
void LoyaltyProgramPane::showCounted()
{
    for (const state::FormField &field : draft().spec().fields) {
        if (field.counts)
            form()->setFieldVisible(field.key, field.counts(draft()));
        // Fields are only ever disabled here, never enabled again: m_editable is fixed at
        // construction, and a change of the right to edit gives the page a new shape and with it a
        // new pane.
        if (!m_editable)
            form()->setFieldEnabled(field.key, false);
    }
    if (!m_actions)
        return;
    // Points are earned on the amount paid, how is asked only of a points programme; the stamp
    // rule only of a stamps one.
    const bool points = draft().value(loyaltyProgramKeys::mode) != u"visits";
    for (const char *key : {"earn_on_discounted", "earn_include_tax"})
        form()->setFieldVisible(QString::fromLatin1(key), points);
    form()->setFieldVisible(loyaltyProgramKeys::stamp_per_line_item, !points);
    m_tipsNote->setVisible(points);
    m_stampWhich->setVisible(!points && draft().value(loyaltyProgramKeys::stamp_per_line_item));
    m_freeItemNote->setVisible(!points);
    showCapNote(points);
    // Missing, not a number, zero and below all count as no geofenced branch: a count of 0 or an
    // absent key shows the notice, a count of 2 hides it. Before the first record it stays hidden,
    // since nothing is known yet.
    const boost::json::value *geofenced = m_scope->loaded.if_contains("geofenced_branches");
    m_noGeofence->setVisible(
        m_loaded && (!geofenced || !geofenced->is_number() || geofenced->to_number<double>() <= 0));
    // A branch that follows saves the programme shown as its own even without an edit; the save
    // bar takes edits.
    m_saveOwn->setVisible(m_editable && m_loaded && m_inherited && !draft().dirty());
    m_saveOwn->setPressEnabled(!busy());
    // Needs a branch with a programme of its own: at organisation level there is nothing to fall
    // back to, and a branch that inherits has nothing to remove. With m_inherited the other way
    // round this is the counterpart of the button above, so the two aren't shown together.
    m_revert->setVisible(m_editable && m_loaded && m_scope->branchId && !m_inherited);
    m_revert->setPressEnabled(!busy());
    // Once a save was refused by the checks, until they pass: beside the bar's buttons while it
    // shows (there are edits), else beside the row's.
    const bool errors = m_editable && draft().tried() && draft().firstError().has_value();
    if (errors && draft().dirty())
        saveBar()->setState(draft().isNew(), true, draft().submitting(), m_fixErrors->text());
    // Reached without edits when a branch that inherits tried to save the shown programme as its
    // own and the checks refused it.
    m_fixErrors->setVisible(errors && !draft().dirty());
    // Asks whether each child would show if the row did. Plain isVisible() is false for children
    // of a hidden parent, so once hidden the row could not come back.
    m_actions->setVisible(m_saveOwn->isVisibleTo(m_actions) || m_revert->isVisibleTo(m_actions)
                          || m_fixErrors->isVisibleTo(m_actions));
}

void LoyaltyProgramPane::showCapNote(bool points)
{
    // With the cap on and left empty, the service caps balances by itself: the note says at
    // what, in the programme's unit.
    const bool shown = m_loaded && draft().value(loyaltyProgramKeys::balance_cap_enabled)
                       && draft().text(QStringLiteral("balance_cap")).trimmed().isEmpty();
    // Hidden without touching the text, which is written anew each time the note is shown.
    m_capDerived->setVisible(shown);
    if (!shown)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    // The record carries the cap the service applies; where it holds no number, the note uses the
    // wording for a programme without rewards and names no figure.
    const boost::json::value *cap = m_scope->loaded.if_contains("effective_balance_cap");
    if (!cap || !cap->is_number()) {
        m_capDerived->setText(t(QStringLiteral("settings.loyalty.capBalanceNoRewards")));
        return;
    }
    // Whole numbers are taken as they are, others pass through double and lose their fraction: 500
    // stays 500, and 500.7 becomes 500. The same amount then picks the unit's wording, so in a
    // points programme the figure reads 500 followed by the points label for 500.
    const qint64 amount = cap->is_int64() ? cap->get_int64() : qint64(cap->to_number<double>());
    state::TranslateOptions args;
    args.args["amount"]
        = kit::dashFigure(
              QString::number(amount) + QLatin1Char(' ')
              + selling::loyaltyUnitLabel(
                  t, points ? QStringLiteral("points") : QStringLiteral("visits"), amount))
              .toStdString();
    m_capDerived->setText(t(QStringLiteral("settings.loyalty.capBalanceDerived"), args));
}

// Takes in each answer for the branch's settings. The order matters: the record goes into the
// scope and the form first, then m_inherited is set, and only then does showCounted() read them
// all.
void LoyaltyProgramPane::follow()
{
    const auto settings = m_watcher.watch(selling::loyaltySettingsProvider(m_scope->branchId));
    const api::LoyaltySettings *value = settings.value();
    // No answer yet: the form, the notes and the flags are left alone.
    if (!value)
        return;
    m_scope->loaded = value->toJson();
    if (!m_loaded) {
        m_loaded = true;
        load(m_scope->loaded);
    } else {
        refill(m_scope->loaded);
    }
    const state::Translator t = m_container.read(state::tProvider);
    const bool inherited = loyaltySettingsInherited(*value, m_scope->branchId);
    m_inherited = inherited;
    showCounted();
    // A reader of a branch that follows is told both: that it may only read, and whose
    // programme it reads.
    delete m_readOnlyNote.data();
    delete m_inheritedNote.data();
    // The notes are removed above and made again on each answer, because whether the programme is
    // inherited can change with it, after a save or a revert for instance.
    const auto note = [this, &t](const char *key, const char *name, int at) {
        auto *made = new SetupNote(t(QString::fromLatin1(key)), this);
        made->setObjectName(QString::fromLatin1(name));
        column()->insertWidget(at, made);
        return made;
    };
    if (!m_editable)
        m_readOnlyNote = note("settings.loyalty.readOnly", "loyalty-program-note", 0);
    // Below the read-only note where there is one, else at the top: index 1 for a reader, 0 for an
    // editor.
    if (inherited)
        m_inheritedNote
            = note("settings.loyalty.inherited", "loyalty-inherited-note", m_editable ? 0 : 1);
    // Comes last because the preview needs m_loaded and the draft filled by load() or refill().
    previewBirthday();
}

// The layout, the timer and the remembered state are all in place before update() runs at the end,
// since that call builds the content and uses each of them.
LoyaltyPage::LoyaltyPage(QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("loyalty-page"));
    m_frame = new pages::FirstFrame(this, [this] { buildPane(); });
    m_reveal.setSingleShot(true);
    m_reveal.setInterval(pages::kRestPause);
    pages::pacedOn(&m_reveal, this, [this] { revealStaged(); });
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    std::vector<std::pair<LoyaltyTab, QString>> tabs;
    for (const LoyaltyTab tab :
         {LoyaltyTab::Program, LoyaltyTab::Rewards, LoyaltyTab::Members, LoyaltyTab::Overview})
        tabs.emplace_back(tab, QString::fromLatin1(loyaltyTabName(tab)));
    m_memory = std::make_unique<state::DashRememberedState>(
        m_watcher.container(),
        state::DashRememberedState::Page{
            QStringLiteral("setup.loyalty"),
            [this] {
                return QVariantMap{
                    {QStringLiteral("tab"), QString::fromLatin1(loyaltyTabName(m_tab))}};
            },
            [this, tabs](const state::DashMemo &memo) {
                // A remembered name that matches none of the four tabs falls back to the programme
                // tab.
                m_tab = memo.enumOr(QStringLiteral("tab"), tabs, LoyaltyTab::Program);
                // If the memory answers before the first build() there are no tabs yet; setting
                // m_tab is then enough, as build() starts from it.
                if (m_tabs) {
                    m_tabs->setValue(QString::fromLatin1(loyaltyTabName(m_tab)));
                    buildPane();
                }
            }});
    update();
}

// Runs on every watched change and every resize, and so must be cheap when nothing relevant moved:
// the shape string decides whether the content is rebuilt.
void LoyaltyPage::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    const state::ScopeState scope = m_watcher.watch(state::scopeProvider);
    const auto branches = m_watcher.watch(state::branchesProvider);
    m_access = m_watcher.watch(selling::loyaltyAccessProvider);
    m_orgId = orgId.value_or(QString());
    m_branchId = scope.branchId;
    // Cleared on each run and set only from an active branch in the list, so a name from the
    // previous scope can't linger. While the list is still being read the name stays empty, and
    // its arrival changes the shape and rebuilds the card.
    m_branchName.reset();
    if (const auto *list = branches.value(); list && *list && m_branchId)
        for (const api::Branch &branch : **list)
            if (branch.isActive && branch.id == *m_branchId)
                m_branchName = branch.name;
    setLayoutDirection(t.textDirection());
    // Whatever build() bakes into widgets has to be part of this string, or a change of it would
    // go unseen. A wide window on branch b2 named Main, with all three rights, gives for example
    // "en|o1|b2|Main|row|1|1|1"; at a width of 639 "row" turns into "col" and the content is
    // rebuilt.
    const QString shape = QStringList{t.language(),
                                      m_orgId,
                                      m_branchId.value_or(QStringLiteral("org")),
                                      m_branchName.value_or(QString()),
                                      window()->width() >= kLoyaltyRowWidth ? QStringLiteral("row")
                                                                            : QStringLiteral("col"),
                                      QString::number(m_access.canEditProgram),
                                      QString::number(m_access.canListMembers),
                                      QString::number(m_access.canViewCustomers)}
                              .join(QLatin1Char('|'));
    if (m_builtShape != shape) {
        m_builtShape = shape;
        build();
    } else {
        // The programme's record came in: its form takes the skeleton's place.
        buildPane();
    }
}

void LoyaltyPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Most resizes end at an unchanged shape; crossing the 640 boundary in either direction is
    // what rebuilds.
    update();
}

// Replaces all the content in a fixed order: rescue the pane with typing in it, delete the old
// widgets, make the new ones, then copy the typing over. The rescued pane is owned by the local
// pointer and is destroyed on return.
void LoyaltyPage::build()
{
    const state::Translator t = m_watcher.container().read(state::tProvider);
    // The programme typed so far goes with the old content; the typing must not.
    std::unique_ptr<QWidget> previous;
    if (auto *program = dynamic_cast<LoyaltyProgramPane *>(m_pane.data());
        program && program->draft().dirty())
        previous.reset(program);
    // Unlike the programme, the rewards pane is carried over whether or not it has edits. m_pane
    // is one object, so at most one of the two casts succeeds and takes ownership.
    if (auto *rewards = dynamic_cast<LoyaltyRewardsPane *>(m_pane.data()))
        previous.reset(rewards);
    if (previous) {
        previous->hide();
        // Detached before the content is deleted: as a child it would be destroyed with its
        // parent, and the owning pointer would then delete it a second time.
        previous->setParent(nullptr);
        m_pane = nullptr;
    }
    delete m_content.data();
    // Forgotten together with the old pane, so that buildPane() can't take the new, empty box for
    // one already filled.
    m_paneShape.reset();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(signUpCard(body));

    auto *tabs = new kit::DashSegmentedControl(loyaltyTabOptions(t, m_access.canListMembers), body);
    tabs->setObjectName(QStringLiteral("loyalty-tabs"));
    tabs->setLabel(t(QStringLiteral("nav.loyalty")));
    tabs->setValue(QString::fromLatin1(loyaltyTabName(m_tab)));
    // A tab with unsaved edits asks before it goes, as leaving the page does.
    tabs->setOnChanged([this](const QVariant &value) {
        const LoyaltyTab tab = loyaltyTabNamed(value.toString());
        // The first callback goes to the chosen tab. The second sets the current tab again, which
        // moves the control back from the option the user pressed, as the control has already
        // changed by then.
        shell::switchAwayAsking(
            m_pane, [this, tab] { setTab(tab); }, [this] { setTab(m_tab); });
    });
    // Starts the reads a tab will need as soon as the pointer or focus suggests it, before the
    // press. Nothing here changes what is shown.
    tabs->setOnIntent([this](const QVariant &value) {
        state::DashPrefetcher prefetcher(m_watcher.container());
        if (value.toString() == QLatin1String("rewards"))
            warmRewards(prefetcher);
        else if (value.toString() == QLatin1String("program"))
            prefetcher.warm(selling::loyaltySettingsProvider(m_branchId));
        else if (value.toString() == QLatin1String("members")) {
            if (const auto warmer = m_watcher.container().read(shell::loyaltyMembersWarmerProvider);
                warmer && *warmer)
                (*warmer)(m_watcher.container(), m_branchId);
        } else if (value.toString() == QLatin1String("overview")) {
            prefetcher.warm(overviewAnalyticsProvider(m_branchId));
            prefetcher.warm(overviewMembersProvider(m_branchId));
        }
    });
    m_tabs = tabs;
    column->addWidget(tabs, 0, Qt::AlignLeading);
    // Over the programme's form and the rewards: what they show may be held from an earlier answer
    // after a failed read. The overview and the members' list mark their own.
    m_readMark = new pages::ReadMarkLine(
        m_watcher.container(), [this] { return shownReads(); }, body);
    column->addWidget(m_readMark);
    m_paneBox = new QVBoxLayout;
    m_paneBox->setContentsMargins(0, 4, 0, 0);
    column->addLayout(m_paneBox);
    column->addStretch(1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("nav.loyalty"));
    header.subtitle = t(QStringLiteral("settings.loyalty.subtitle"));
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Reading,
                                               false, this);
    m_content = scaffold;
    m_outer->addWidget(scaffold);
    // Passing true when a programme pane was rescued makes buildPane() put up the real form at
    // once, with neither skeleton nor hidden stage, because the copy below needs a form in m_pane.
    buildPane(previous && dynamic_cast<LoyaltyProgramPane *>(previous.get()));
    auto *before = dynamic_cast<LoyaltyProgramPane *>(previous.get());
    if (auto *program = dynamic_cast<LoyaltyProgramPane *>(m_pane.data()); program && before)
        program->takeEdits(*before);
    auto *rewardsBefore = dynamic_cast<LoyaltyRewardsPane *>(previous.get());
    if (auto *rewards = dynamic_cast<LoyaltyRewardsPane *>(m_pane.data()); rewards && rewardsBefore)
        rewards->takeEdits(*rewardsBefore);
}

void LoyaltyPage::warmRewards(state::DashPrefetcher &prefetcher)
{
    prefetcher.warm(rewardItemsProvider(m_branchId));
    prefetcher.warm(selling::loyaltySettingsProvider(m_branchId));
    // The option items are asked for only with an organisation chosen, as they are read without a
    // branch and depend on one being there.
    if (!m_orgId.isEmpty())
        prefetcher.warm(state::menuOptionItemsProvider);
    // The earning items only for a stamps programme already read.
    const auto settings = m_watcher.container().read(selling::loyaltySettingsProvider(m_branchId));
    if (const auto *programme = settings.value();
        programme && selling::loyaltyModeOf(*programme) == QLatin1String("visits"))
        prefetcher.warm(earningItemsProvider(m_branchId));
}

// Also used with the tab already current, to set the control right after a refused switch;
// buildPane() then finds its pane in place and returns. The change goes through the memory's
// setState, so that the tab is remembered with it.
void LoyaltyPage::setTab(LoyaltyTab tab)
{
    m_memory->setState([this, tab] { m_tab = tab; });
    if (m_tabs)
        m_tabs->setValue(QString::fromLatin1(loyaltyTabName(tab)));
    buildPane();
    update();
}

void LoyaltyPage::buildPane(bool keepsEdits)
{
    auto &container = m_watcher.container();
    // A change of tab or branch makes a fresh pane; the members pane keeps its own list memory.
    const QString made = QString::fromLatin1(loyaltyTabName(m_tab)) + QLatin1Char('-')
                         + m_branchId.value_or(QStringLiteral("org"));
    // The quick way out, when the final pane of this tab and branch is there. It also holds while
    // a form is waiting hidden: the shape is already the final one and m_pane is still the
    // skeleton, so a second form isn't made.
    if (m_paneShape == made && m_pane)
        return;
    // Until the programme's first record is in and the page's first frame is out, a skeleton
    // holds the form's place: the form is long, and made before that frame it held the frame back
    // (a failed read counts as in). Typing carried over from another pane needs the form now.
    const auto read = m_watcher.watch(selling::loyaltySettingsProvider(m_branchId));
    const bool unread = state::awaitingFirst(read);
    // Without a record there is no programme to show: the failure, and a retry.
    const bool failed = m_tab == LoyaltyTab::Program && !keepsEdits && !read.hasValue()
                        && read.hasError() && !unread;
    // True only on the programme tab, until both the read and the first frame are through. Each of
    // the two calls back in here: the read by way of update(), the frame by way of its own
    // callback.
    const bool awaitingProgramme
        = m_tab == LoyaltyTab::Program && !keepsEdits && (unread || !m_frame->passed());
    const QString shape
        = failed
              ? made + (read.isLoading() ? QStringLiteral("-retrying") : QStringLiteral("-failed"))
          : awaitingProgramme ? made + QStringLiteral("-awaiting")
                              : made;
    // The suffix keeps the stages apart: "program-org-awaiting" gives way to "program-org" when
    // the record comes, and "program-org-failed" to "program-org-retrying" when a retry starts.
    // The same stage twice leaves the widget alone.
    if (m_paneShape == shape && m_pane)
        return;
    m_paneShape = shape;
    if (m_readMark)
        m_readMark->refresh();
    // A form still waiting for its turn belongs to an earlier shape. The timer may be running yet,
    // but revealStaged() returns when it finds no form.
    delete m_staged.data();
    auto *host = m_paneBox->parentWidget();
    // In place of a skeleton or failure on screen, the form is made hidden now and shown in a run
    // of its own.
    if (m_tab == LoyaltyTab::Program && !failed && !awaitingProgramme && !keepsEdits && m_pane
        && m_pane->isVisible()) {
        auto *staged
            = new LoyaltyProgramPane(container, m_orgId, m_branchId, m_access.canEditProgram, host);
        // Out of the layout until shown: placed now, it laid the page out again in this run.
        staged->hide();
        m_staged = staged;
        m_reveal.start();
        // m_pane is still the skeleton or the failure here, so something stays on screen until the
        // timer fires.
        return;
    }
    // From here the swap is immediate: the old pane goes before its successor is made, so two of
    // them don't stand in the box together.
    delete m_pane.data();
    QWidget *pane = nullptr;
    switch (m_tab) {
    case LoyaltyTab::Program:
        if (failed)
            pane = programmeFailed(host, read.isLoading(), read.error());
        else if (awaitingProgramme)
            pane = programmeSkeleton(host);
        else
            pane = new LoyaltyProgramPane(container, m_orgId, m_branchId, m_access.canEditProgram,
                                          host);
        break;
    case LoyaltyTab::Rewards:
        pane
            = new LoyaltyRewardsPane(container, m_orgId, m_branchId, m_access.canEditProgram, host);
        break;
    case LoyaltyTab::Overview:
        // Without the right to list members there is no overview: the body stays empty.
        if (m_access.canListMembers)
            pane = new LoyaltyOverviewPane(container, m_branchId, host);
        break;
    case LoyaltyTab::Members: {
        // The pane comes from a maker held by a provider, which may be absent or empty. Without
        // it, or without the right to list members, the restricted notice takes its place.
        const auto maker = container.read(shell::loyaltyMembersPaneProvider);
        if (maker && *maker && m_access.canListMembers) {
            pane = (*maker)(m_branchId, host);
        } else {
            const state::Translator t = container.read(state::tProvider);
            pane = shell::createRestricted(t(QStringLiteral("settings.loyalty.tabMembers")),
                                           std::nullopt, t, nullptr, shell::RestrictedAt::Pane);
            pane->setObjectName(QStringLiteral("loyalty-members-restricted"));
        }
        break;
    }
    }
    // Null for an overview without the right to it. The early returns above need a pane, so such a
    // call runs through again each time, which costs little as nothing is built.
    m_pane = pane;
    if (pane)
        m_paneBox->addWidget(pane);
}

// Completes the swap begun in buildPane(). It can fire after the staged form was dropped by a
// change of tab or a rebuild, in which case the pane in place is left as it is.
void LoyaltyPage::revealStaged()
{
    if (!m_staged)
        return;
    delete m_pane.data();
    m_pane = m_staged;
    m_staged = nullptr;
    m_paneBox->addWidget(m_pane);
    // Needed after the layout has taken the form: a widget hidden explicitly stays hidden when it
    // is added.
    m_pane->show();
}

QWidget *LoyaltyPage::programmeSkeleton(QWidget *parent)
{
    // Two short bars while the programme is read.
    auto *skeleton = new QWidget(parent);
    skeleton->setObjectName(QStringLiteral("loyalty-program-loading"));
    auto *lines = new QVBoxLayout(skeleton);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(12);
    lines->addWidget(kit::dashSkeleton(108, 16, 6, skeleton), 0, Qt::AlignLeading);
    lines->addWidget(kit::dashSkeleton(192, 16, 6, skeleton), 0, Qt::AlignLeading);
    return skeleton;
}

// The retry only drops the failed read. The page watches that read, so update() runs and
// buildPane() replaces this widget with one made with retrying set, then with the form or the
// failure again.
QWidget *LoyaltyPage::programmeFailed(QWidget *parent, bool retrying,
                                      const std::exception_ptr &error)
{
    platform::ProviderContainer *container = &m_watcher.container();
    const state::Translator t = container->read(state::tProvider);
    // The retry callback keeps the container's address and a copy of the branch id, not the page,
    // so it asks for the branch this failure was about.
    auto *failed = new kit::DashErrorState(
        state::requestErrorText(error, t),
        [container, branchId = m_branchId] {
            container->invalidate(selling::loyaltySettingsProvider(branchId));
        },
        retrying, true, parent, t(QStringLiteral("settings.loyalty.loadFailed")),
        t(QStringLiteral("common.retry")));
    failed->setObjectName(QStringLiteral("loyalty-program-failed"));
    return failed;
}

// Made only by build(), so the branch name, the texts and the direction of the row are fixed for
// the card's life; they change through a new shape. The width test must stay the same as the one
// in update(), or the card would miss its rebuild.
QWidget *LoyaltyPage::signUpCard(QWidget *parent)
{
    auto &container = m_watcher.container();
    const state::Translator t = container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *content = new QWidget;
    const bool row = window()->width() >= kLoyaltyRowWidth;
    auto *layout = new QBoxLayout(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *chip = new QWidget(content);
    chip->setObjectName(QStringLiteral("loyalty-scope"));
    chip->setToolTip(t(QStringLiteral("settings.loyalty.scopeLocked")));
    chip->setMinimumHeight(44);
    auto *chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    chipRow->addWidget(new kit::DashIcon(QStringLiteral("lock"), 14, chip));
    // One line, cut with an ellipsis: a long branch name leaves the tip its room.
    auto *scopeName = new design::VeltoClippedText(
        m_branchName.value_or(t(QStringLiteral("settings.loyalty.wholeOrg"))), chip);
    scopeName->setObjectName(QStringLiteral("loyalty-scope-name"));
    scopeName->setTextStyle(design::DashType::body());
    scopeName->setColor(c.text);
    scopeName->setMaxLines(1);
    chipRow->addWidget(scopeName, 1);
    if (row)
        chip->setMaximumWidth(256);
    layout->addWidget(chip);
    QLabel *tip = loyaltyLabel(t(m_branchName ? QStringLiteral("settings.loyalty.qrPerBranch")
                                              : QStringLiteral("settings.loyalty.qrOrgTip")),
                               design::DashType::small(), c.textMuted, content);
    tip->setObjectName(QStringLiteral("loyalty-qr-tip"));
    layout->addWidget(tip, 1);
    auto *button = new kit::DashButton(t(m_branchId ? QStringLiteral("settings.loyalty.counterQr")
                                                    : QStringLiteral("settings.loyalty.orgQr")),
                                       content);
    button->setObjectName(QStringLiteral("loyalty-code"));
    button->setVariant(kit::DashButtonVariant::Outline);
    button->setIcon(QStringLiteral("qr-code"));
    button->setPressEnabled(!m_orgId.isEmpty());
    button->setAction([this] { showCode(); });
    // Warms the very key that showCode() reads, branch and organisation together, so a press soon
    // after can use the answer already under way.
    button->setOnIntent([this] {
        if (!m_orgId.isEmpty())
            state::DashPrefetcher(m_watcher.container())
                .warm(loyaltyQrProvider(LoyaltyQrKey{m_branchId, m_orgId}));
    });
    m_code = button;
    layout->addWidget(button, 0, row ? Qt::AlignVCenter : Qt::AlignLeading);
    auto *card = new kit::DashCard(content, parent, 16);
    card->setObjectName(QStringLiteral("loyalty-signup-code"));
    return card;
}

// One request at a time: m_busy is set before the coroutine starts and cleared by its callback, so
// a second press in between is ignored. Without an organisation there is no code to ask for.
void LoyaltyPage::showCode()
{
    if (m_busy || m_orgId.isEmpty())
        return;
    m_busy = true;
    if (m_code)
        m_code->setLoading(true);
    QPointer<LoyaltyPage> self(this);
    platform::runDetached(showLoyaltyCode(self, &m_watcher.container(),
                                          LoyaltyQrKey{m_branchId, m_orgId},
                                          [self] {
                                              // The page is used here without a test because
                                              // showLoyaltyCode has just made one. The button is
                                              // tested on its own, since a rebuild during the
                                              // request may have replaced it.
                                              self->m_busy = false;
                                              if (self->m_code)
                                                  self->m_code->setLoading(false);
                                          }),
                          "show the loyalty code");
}

} // namespace velto::settings
