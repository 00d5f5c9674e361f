/*
 * Shows and saves the staff pool settings of the organisation or of the branch in scope.
 * StaffPoolPage watches language, access rights, organisation, scope and settings, sums them up in
 * one shape string and rebuilds its body only when that string changes. While the form stands, it
 * watches the same settings provider itself, so new values reach it through follow() without a
 * rebuild. Edits collect in the form's draft, and showState() derives the notes and buttons from
 * the draft, m_inherited and m_canEdit. Saving goes through the host's save function, reverting
 * through a detached coroutine that can outlive the form.
 */
#include "settings/staff_pool_page.h"

#include "settings/eligible_items.h"
#include "settings/setup_note.h"
#include "settings/setup_refusal.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/live_region.h"
#include "kit/page.h"
#include "kit/save_bar.h"
#include "kit/toast.h"
#include "pages/confirm.h"
#include "pages/first_frame.h"
#include "pages/form_view.h"
#include "pages/read_mark.h"
#include "platform/future.h"
#include "shell/access_panels.h"
#include "state/authz/gates.h"
#include "state/authz/state.h"
#include "state/errors/request_error.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "api/client/facade.h"

#include <QBoxLayout>
#include <QLabel>

namespace velto::settings {

namespace {

const QString kEligibleItems = QStringLiteral("eligible_item_ids");
const QString kEditCapability = QStringLiteral("org.settings.edit");

// Both arguments are taken by value, so they live in the coroutine's own frame while the request
// is under way.
QCoro::Task<pages::FormSaved> saveStaffPool(std::shared_ptr<api::DashboardApi> api,
                                            api::StaffPoolSettings write)
{
    const api::StaffPoolSettings saved
        = co_await api->staffPool().putStaffPoolSettings(std::move(write));
    pages::FormSaved done;
    // The record handed back is the service's answer, not the body that was sent.
    done.record = saved.toJson();
    co_return done;
}

pages::FormHostSpec staffPoolHost(platform::ProviderContainer &container,
                                  std::optional<QString> branchId, QString orgId)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("spl-form");
    host.fieldPrefix = QStringLiteral("spl");
    host.stale = stale::staffPool();
    host.successText = container.read(state::tProvider)(QStringLiteral("staffPool.saved"));
    // The ids are moved into the closure because it is kept in the host and runs long after this
    // function has returned. An empty branchId stands for the organisation's own settings.
    host.save = [branchId = std::move(branchId), orgId = std::move(orgId)](
                    std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        return saveStaffPool(std::move(api), staffPoolWrite(body, branchId, orgId));
    };
    return host;
}

// The form is held by a QPointer because the page can delete it while the request runs. The
// container is a plain pointer and has to outlive the task.
QCoro::Task<> runStaffPoolRevert(QPointer<StaffPoolSettingsForm> form,
                                 platform::ProviderContainer *container, QString branchId,
                                 std::function<void()> done)
{
    const state::StaleMarker marked(*container, stale::staffPool());
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await container->read(state::apiProvider)->staffPool().deleteStaffPoolSettings(branchId);
    } catch (...) {
        if (form)
            kit::DashToast::error(form, state::requestErrorText(std::current_exception(), t));
        // A failed delete ends here: nothing is marked stale and the form keeps its draft.
        co_return;
    }
    // Runs before the form is looked at, so the stored settings are marked stale even when the
    // form has gone in the meantime.
    marked();
    if (form) {
        // `done` captures the form as a bare pointer, so it may only be called inside this check.
        done();
        kit::DashToast::success(form, t(QStringLiteral("staffPool.reverted")));
    }
}

} // namespace

// The base class is initialised before the members, so staffPoolHost() gets its copies of branchId
// and orgId before the two moves below empty them.
StaffPoolSettingsForm::StaffPoolSettingsForm(platform::ProviderContainer &container,
                                             std::optional<QString> branchId, QString orgId,
                                             bool canEdit, QWidget *parent)
    : FormPage(container, staffPoolForm(), staffPoolHost(container, branchId, orgId), {}, parent)
    , m_branchId(std::move(branchId))
    , m_orgId(std::move(orgId))
    , m_canEdit(canEdit)
{
    // The organisation's form is named "spl-form-null"; a branch with the id "b1" gives
    // "spl-form-b1".
    setObjectName(QStringLiteral("spl-form-") + m_branchId.value_or(QStringLiteral("null")));
    const state::Translator t = container.read(state::tProvider);
    // The items section: its heading, the control and the pricing rule under it.
    auto *section = new QWidget(this);
    section->setObjectName(QStringLiteral("spl-items"));
    auto *sectionColumn = new QVBoxLayout(section);
    sectionColumn->setContentsMargins(0, 0, 0, 0);
    sectionColumn->setSpacing(8);
    QLabel *heading = kit::styledLabel(t(QStringLiteral("staffPool.items")),
                                       design::DashType::bodyStrong(), section);
    heading->setTextFormat(Qt::PlainText);
    sectionColumn->addWidget(heading);
    m_items = new EligibleItemsControl(container, section);
    sectionColumn->addWidget(m_items);
    QLabel *rule
        = kit::styledLabel(t(QStringLiteral("staffPool.pricingRule")), design::DashType::small(),
                           design::VeltoTheme::of(parent).colors().textMuted, section);
    rule->setObjectName(QStringLiteral("spl-pricing-rule"));
    rule->setTextFormat(Qt::PlainText);
    rule->setWordWrap(true);
    rule->setMaximumWidth(480);
    // In a row: a column measures a capped label at the column's full width, lines short, and
    // took the missing height from the chips above it.
    auto *ruleRow = new QHBoxLayout;
    ruleRow->setContentsMargins(0, 0, 0, 0);
    ruleRow->addWidget(rule);
    ruleRow->addStretch(1);
    sectionColumn->addLayout(ruleRow);
    // This is the way from the control to the draft; items.show below is the way back, from a
    // draft value to the chosen items. Both use the same text list form of the value.
    m_items->setOnChanged([this](const QStringList &ids) {
        draft().setValue(kEligibleItems, state::textListValue(ids));
    });
    m_items->setControlEnabled(m_canEdit);
    // A refusal of the items stands under the pricing rule.
    pages::FormEditor items
        = pages::editorWithErrorBelow(section, QStringLiteral("spl-items-error"), parent);
    items.show = [this](const QVariant &v) { m_items->setSelected(state::textsOf(v)); };
    form()->setEditor(kEligibleItems, std::move(items));
    for (const state::FormField &field : draft().spec().fields)
        form()->setFieldEnabled(field.key, m_canEdit);
    // Counts the notes already placed at the top: a read-only form has its note at 0 and the
    // inherited hint at 1, an editable one has the hint at 0.
    int at = 0;
    if (!m_canEdit) {
        auto *note = new SetupNote(t(QStringLiteral("staffPool.readOnly")), this);
        note->setObjectName(QStringLiteral("spl-ro"));
        column()->insertWidget(at++, note);
        saveBar()->hide();
    }
    m_inheritedNote = new SetupNote(t(QStringLiteral("staffPool.inheritedHint")), this);
    m_inheritedNote->setObjectName(QStringLiteral("spl-inherited"));
    column()->insertWidget(at, m_inheritedNote);
    // Made without words, since showState() picks the text by the reason the pool is off.
    m_off = new SetupNote({}, design::DashTone::Warning, this);
    m_off->setObjectName(QStringLiteral("spl-off"));
    form()->placeAfter(kEligibleItems, m_off);
    m_actions = new QWidget(this);
    auto *wrap = new kit::DashWrapLayout(m_actions, 8, 8);
    m_saveOwn = new kit::DashButton(t(QStringLiteral("staffPool.saveOwn")), m_actions);
    m_saveOwn->setObjectName(QStringLiteral("spl-save"));
    m_saveOwn->setAction([this] { save(); });
    wrap->addWidget(m_saveOwn);
    m_revert = new kit::DashButton(t(QStringLiteral("staffPool.revert")), m_actions);
    m_revert->setObjectName(QStringLiteral("spl-revert"));
    m_revert->setVariant(kit::DashButtonVariant::Outline);
    m_revert->setIcon(QStringLiteral("rotate-ccw"));
    // Confirming takes time, and the page may replace the form while the question is open. The
    // inner callback therefore holds a QPointer and does nothing once the form is gone. The
    // translator is captured by value for the same reason: the action runs after the constructor
    // has ended.
    m_revert->setAction([this, t] {
        pages::confirmThen(this, t(QStringLiteral("staffPool.revertTitle")),
                           t(QStringLiteral("staffPool.revertBody")),
                           t(QStringLiteral("staffPool.revert")),
                           t(QStringLiteral("common.cancel")), true,
                           [form = QPointer<StaffPoolSettingsForm>(this)] {
                               if (form)
                                   form->revert();
                           });
    });
    wrap->addWidget(m_revert);
    m_fixErrors
        = kit::styledLabel(t(QStringLiteral("staffPool.fixErrors")), design::DashType::body(),
                           design::VeltoTheme::of(parent).colors().danger, m_actions);
    m_fixErrors->setObjectName(QStringLiteral("spl-fix-errors"));
    m_fixErrors->setAccessibleDescription(m_fixErrors->text());
    wrap->addWidget(m_fixErrors);
    m_actions->setVisible(m_canEdit);
    // Goes in ahead of the column's last item: with three items the actions take index 2 and the
    // former last one moves to 3.
    column()->insertWidget(column()->count() - 1, m_actions);
    // Has to stay last, because follow() ends in showState(), which uses the buttons and labels
    // made above.
    StaffPoolSettingsForm::follow();
}

// Reads the settings of the branch, or those under the empty key for the organisation. An answer
// without a value leaves both the draft and m_inherited as they were.
void StaffPoolSettingsForm::follow()
{
    const auto settings
        = m_watcher.watch(staffPoolSettingsProvider(m_branchId.value_or(QString())));
    if (const api::StaffPoolSettings *value = settings.value()) {
        // Without a branch there is nothing to inherit from, so the flag stays false for the
        // organisation whatever the answer says. It is set ahead of load(), so anything load()
        // sets off already sees the new flag.
        m_inherited = m_branchId && value->inherited.value_or(false);
        load(value->toJson());
    }
    showState();
}

bool StaffPoolSettingsForm::prepare()
{
    return draft().dirty() || m_inherited;
}

void StaffPoolSettingsForm::changed(const QString &key)
{
    (void)key;
    showState();
}

void StaffPoolSettingsForm::stateChanged()
{
    // The base class goes first, so showState() reads busy() and the draft after it has dealt with
    // the change.
    FormPage::stateChanged();
    showState();
}

void StaffPoolSettingsForm::revert()
{
    // The organisation's own settings have nothing to fall back to, and a read-only form may not
    // delete.
    if (!m_branchId || !m_canEdit)
        return;
    platform::runDetached(runStaffPoolRevert(QPointer<StaffPoolSettingsForm>(this), &m_container,
                                             *m_branchId, [this] { discard(); }),
                          "revert the staff drinks settings");
}

// Brings every note and button in line with the present state. It can be called any number of
// times, so the announcements below are tied to a change and not to the call.
void StaffPoolSettingsForm::showState()
{
    // m_off is null until the constructor makes it; a change reported before that has nothing to
    // show yet.
    if (!m_off)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const QStringList ids = state::textsOf(draft().value(kEligibleItems));
    const bool enabled = draft().value(staffPoolKeys::enabled);
    m_off->setVisible(poolIsOff(enabled, ids));
    // An empty list outranks the switch: with the pool disabled and no items chosen, the note
    // speaks of the items. The switch is named only when the list has entries.
    const QString off = t(ids.isEmpty() ? QStringLiteral("staffPool.offNoItems")
                                        : QStringLiteral("staffPool.offDisabled"));
    // Told as it changes: the pool turning off by a switch or an emptied list is said at once.
    if (m_off->isVisible() && m_off->label()->text() != off)
        kit::dashAnnounce(m_off);
    m_off->label()->setText(off);
    m_inheritedNote->setVisible(m_inherited);
    // A branch that follows saves the values shown as its own even without an edit; the save bar
    // takes edits.
    m_saveOwn->setVisible(m_canEdit && m_inherited && !draft().dirty());
    m_saveOwn->setPressEnabled(!busy());
    // Needs m_inherited to be false where the save button above needs it true, so at most one of
    // the two is on show.
    m_revert->setVisible(m_canEdit && m_branchId && !m_inherited);
    // A bad allowance alone does not bring the message up; the draft must also count as tried,
    // which keeps it away while the user is still typing for the first time.
    const bool fix
        = m_canEdit && draft().tried() && draft().checkMessage(staffPoolKeys::daily_allowance);
    // Told when it comes: the save that brought it moved nothing else on screen.
    if (fix && !m_fixErrors->isVisibleTo(m_actions))
        kit::dashAnnounce(m_fixErrors);
    // Set after the check above, which compares the new state with the old one. That check uses
    // isVisibleTo(), which asks about the label itself and not about whether the page is on
    // screen.
    m_fixErrors->setVisible(fix);
    m_revert->setPressEnabled(!busy());
}

StaffPoolPage::StaffPoolPage(QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("spl-page"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // Over the form: its figures kept from an earlier answer once read again in vain.
    platform::ProviderContainer &container = m_watcher.container();
    // The scope is read each time the closure runs, so the line asks about the branch in scope at
    // that moment, not the one at construction.
    m_outer->addWidget(new pages::ReadMarkLine(container, [&container] {
        return std::vector<pages::ShownRead>{staffPoolSettingsProvider(
            container.read(state::currentScopeProvider).branchId.value_or(QString()))};
    }));
    // Must exist before the first update(), which calls m_frame->passed(). Its callback runs
    // update() again, and that turns a shape ending in "|loading" into one ending in "|form" once
    // the values are there.
    m_frame = new pages::FirstFrame(this, [this] { update(); });
    update();
}

// Runs for every watched change. The first half only works out the shape; the widgets are touched
// only after the comparison with m_built.
void StaffPoolPage::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    setLayoutDirection(t.textDirection());
    const bool canEdit = authz.loaded() && authz.can(kEditCapability);
    const QString branch = scope.branchId.value_or(QString());
    // The last part names what to show, and the parts before it hold whatever else must force a
    // rebuild. An editor in branch "b1" of organisation "o1" gets "en|o1|b1|edit|form"; losing the
    // edit right changes it to "en|o1|b1|read|form", and the form is made again.
    QString shape = t.language() + QLatin1Char('|');
    platform::AsyncValue<api::StaffPoolSettings> settings;
    if (state::gateView(authz, authz.can(QStringLiteral("org.settings.read")) || canEdit)
        == state::GateView::LoadError) {
        shape += QStringLiteral("access-error");
    } else if (!authz.loaded()) {
        shape += QStringLiteral("loading");
    } else if (!authz.can(QStringLiteral("org.settings.read")) && !canEdit) {
        shape += QStringLiteral("restricted");
    } else if (!orgId) {
        // No organisation is known, so the settings are not watched and `settings` stays empty.
        // The failure shown below then has neither an error text nor a retry.
        shape += QStringLiteral("failed");
    } else {
        settings = m_watcher.watch(staffPoolSettingsProvider(branch));
        shape += *orgId + QLatin1Char('|') + branch
                 + (canEdit ? QStringLiteral("|edit") : QStringLiteral("|read"))
                 + (settings.hasValue()
                        ? (m_frame->passed() ? QStringLiteral("|form") : QStringLiteral("|loading"))
                    // A reload after a failed first load keeps the failure, its retry busy.
                    : settings.hasError() && !settings.isRetrying()
                        ? QStringLiteral("|") + QString::number(settings.isLoading())
                              + QStringLiteral("failed")
                        : QStringLiteral("|loading"));
    }
    // m_built is empty at first, so the first call builds in any case. New settings values alone
    // leave the shape equal, and the form with its edits stays.
    if (m_built == shape)
        return;
    m_built = shape;
    // A language switch makes the form again: what the user typed goes over to the new one.
    QHash<QString, QVariant> typed;
    // Only fields the user changed are taken, and only for the same branch, so typing meant for
    // one branch does not land in another.
    if (m_form && m_form->branchId() == scope.branchId)
        for (const state::FormField &field : m_form->draft().spec().fields)
            if (m_form->draft().dirty(field.key))
                typed.insert(field.key, m_form->draft().value(field.key));
    // The old body goes before a new one is made; the QPointer then reads as null, and deleting
    // null does nothing.
    delete m_shown.data();
    m_form = nullptr;
    const QString title = t(QStringLiteral("staffPool.settingsTitle"));
    if (shape.endsWith(QLatin1String("restricted"))) {
        // Takes the scaffold and the holder inside it away together. m_holder becomes null by
        // that, so the next body that is allowed gets a new scaffold.
        delete m_content.data();
        m_content = new SetupRefusalPane({title, t(QStringLiteral("common.restrictedTitle")),
                                          t(QStringLiteral("staffPool.noAccess")),
                                          QStringLiteral("lock"), QStringLiteral("spl-restricted")},
                                         this);
        m_outer->addWidget(m_content);
        return;
    }
    QWidget *body = nullptr;
    if (shape.endsWith(QLatin1String("access-error"))) {
        body = shell::createAuthzLoadError(authz, t, [container = &m_watcher.container()] {
            platform::runDetached(container->notifier(state::authzProvider).refresh(),
                                  "refresh the access rights");
        });
        body->setObjectName(QStringLiteral("spl-access-error"));
    } else if (shape.endsWith(QLatin1String("failed"))) {
        std::function<void()> retry;
        if (orgId)
            retry = [this, branch] {
                m_watcher.container().invalidate(staffPoolSettingsProvider(branch));
            };
        auto *failed = new kit::DashErrorState(
            settings.hasError() ? state::requestErrorText(settings.error(), t) : QString(),
            std::move(retry), settings.isLoading(), false, nullptr,
            t(QStringLiteral("staffPool.loadFailed")), t(QStringLiteral("common.retry")));
        if (failed->retryButton())
            failed->retryButton()->setObjectName(QStringLiteral("spl-retry"));
        failed->setObjectName(QStringLiteral("spl-failed"));
        body = failed;
    } else if (shape.endsWith(QLatin1String("loading"))) {
        body = new QWidget;
        body->setObjectName(QStringLiteral("spl-loading"));
        body->setAccessibleName(t(QStringLiteral("common.loading")));
        auto *blocks = new QVBoxLayout(body);
        blocks->setContentsMargins(0, 0, 0, 0);
        blocks->setSpacing(12);
        blocks->addWidget(kit::dashSkeleton(std::nullopt, 112, 12, body));
        blocks->addWidget(kit::dashSkeleton(std::nullopt, 192, 12, body));
        blocks->addStretch(1);
    } else {
        m_form = new StaffPoolSettingsForm(m_watcher.container(), scope.branchId, *orgId, canEdit);
        // The constructor has already loaded the stored values through follow(), so the kept
        // typing is laid over them. The other way round, loading could overwrite it.
        for (auto at = typed.cbegin(); at != typed.cend(); ++at)
            m_form->draft().setValue(at.key(), at.value());
        body = m_form;
    }
    m_shown = body;
    // The page's frame stays while what it holds changes: made again with the form, its header
    // was measured and its entrance played a second time in the run that made the form.
    if (!m_holder || m_holderLanguage != t.language()) {
        // Removes either the scaffold in the former language or a refusal pane. The new body is in
        // neither of them yet, so it survives.
        delete m_content.data();
        m_holder = new QWidget;
        auto *holding = new QVBoxLayout(m_holder);
        holding->setContentsMargins(0, 0, 0, 0);
        holding->addWidget(body);
        kit::DashPageHeaderSpec header;
        header.title = title;
        header.subtitle = t(QStringLiteral("staffPool.settingsSubtitle"));
        m_content = new kit::DashPageScaffold(std::move(header), m_holder,
                                              kit::DashPageWidth::Reading, false, this);
        m_holderLanguage = t.language();
        m_outer->addWidget(m_content);
        return;
    }
    // Adding the body to the layout also makes the holder its parent, and so its owner.
    m_holder->layout()->addWidget(body);
}

} // namespace velto::settings
