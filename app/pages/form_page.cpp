/*
 * Puts a declared form into a page with a leave guard and a save bar that floats over the scrolled
 * content. The constructor builds the fields, the leave question, the guard and the bar in that
 * order; load() then fills the draft from a record. Draft, guard and bar meet in stateChanged(),
 * which takes the answer of barState() and passes it to the other two. With a kept key, the
 * destructor stores the unsaved edits and the first load() brings them back.
 */
#include "pages/form_page.h"

#include "pages/confirm.h"
#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::pages {

namespace {

// The user chose to drop the edits: they go now, so nothing that outlives the question (the page
// made again in another language, which takes over what is typed) brings them back.
QCoro::Task<bool> leaveDropping(std::function<QCoro::Task<bool>()> ask, QPointer<FormPage> page)
{
    // The page may be deleted while the question is open, so it is touched afterwards only if it
    // still exists.
    const bool leave = co_await ask();
    if (leave && page)
        page->discard();
    co_return leave;
}

QCoro::Task<bool> nothingToLose()
{
    co_return true;
}

} // namespace

FormPage::FormPage(platform::ProviderContainer &container, state::FormSpec form, FormHostSpec host,
                   FormPageSpec page, QWidget *parent)
    : FormHost(container, std::move(form), std::move(host), parent)
    , m_stepPrompt(std::move(page.stepPrompt))
    , m_barAfterFailure(page.barAfterFailure)
    , m_keptUnder(std::move(page.keptUnder))
{
    const state::Translator t = container.read(state::tProvider);
    auto *content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(
        0, 0, 0, page.bar && page.keepsRoom ? kit::DashSaveBar::reservedHeight() : 0);
    m_column->setSpacing(16);
    buildForm(m_column);
    m_column->addStretch(1);
    auto ask = page.leaveTitleKey.isEmpty()
                   ? leavingQuestion(this, container)
                   : leavingQuestion(this, container, page.leaveTitleKey, page.leaveBodyKey);
    // A button label of the page's own replaces the question chosen above. Title and body fall
    // back to the common texts separately, and all are translated when the question is asked, so
    // they follow the language of that moment.
    if (!page.leaveLabelKey.isEmpty())
        ask = [self = QPointer<QWidget>(this), provided = &container,
               title = page.leaveTitleKey.isEmpty() ? QStringLiteral("common.forms.leaveTitle")
                                                    : page.leaveTitleKey,
               body = page.leaveBodyKey.isEmpty() ? QStringLiteral("common.forms.leaveBody")
                                                  : page.leaveBodyKey,
               leave = page.leaveLabelKey]() -> QCoro::Task<bool> {
            const state::Translator t = provided->read(state::tProvider);
            return confirmLeaving(self, self ? t(title) : QString(), self ? t(body) : QString(),
                                  self ? t(leave) : QString(),
                                  self ? t(QStringLiteral("common.forms.keepEditing")) : QString());
        };
    // Without a kept key, agreeing to leave discards the draft at once. With one the draft stays
    // as it is, for the destructor to take the edits from.
    if (m_keptUnder.isEmpty())
        m_leave = [ask = std::move(ask), self = QPointer<FormPage>(this)] {
            return leaveDropping(ask, self);
        };
    else
        m_leave = std::move(ask); // kept when the page goes
    m_guard = new shell::DashLeaveGuard(content, m_leave, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_guard);
    kit::DashSaveBarTexts texts = std::move(page.texts);
    const auto fillUnset = [&t](QString &text, const char *key) {
        if (text.isEmpty())
            text = t(QString::fromLatin1(key));
    };
    fillUnset(texts.unsaved, "common.forms.unsaved");
    fillUnset(texts.notSavedYet, "common.forms.notSavedYet");
    fillUnset(texts.allSaved, "common.forms.allSaved");
    fillUnset(texts.discard, "common.forms.discard");
    fillUnset(texts.save, "common.save");
    if (page.bar)
        m_bar = new kit::DashSaveBar(
            this, std::move(texts), [this] { discard(); }, [this] { save(); }, page.style);
    // Called from the constructor, this reaches the barState() of this class, not a derived
    // page's; for a page with a bar, showEvent() asks again later.
    stateChanged();
}

QCoro::Task<bool> FormPage::confirmLeave()
{
    if (!m_guard->dirty())
        return nothingToLose();
    return m_leave();
}

FormPage::~FormPage()
{
    // The bar may stand on a viewport that outlives the page. If that viewport went first, the
    // pointer is already null and the delete does nothing.
    delete m_bar.data();
    // A page that never loaded must stop here: going on would hand an empty map to the key and
    // lose what was kept.
    if (m_keptUnder.isEmpty() || !m_loaded)
        return;
    QVariantMap kept;
    for (const state::FormField &field : draft().spec().fields)
        if (userSet(field.key) && draft().dirty(field.key))
            kept.insert(field.key, draft().value(field.key));
    m_container.read(state::dashListMemoryProvider)
        ->remember(m_keptUnder,
                   kept.isEmpty() ? QVariantMap() : QVariantMap{{QStringLiteral("draft"), kept}});
}

void FormPage::floatBar()
{
    // The nearest scroll area wins: a scrolled tab inside a scrolled page gets the bar on the
    // tab's own viewport. Callers must have checked m_bar.
    QWidget *host = this;
    for (QWidget *up = parentWidget(); up; up = up->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(up)) {
            host = area->viewport();
            break;
        }
    m_bar->setHost(host);
}

bool FormPage::barFloatsElsewhere() const
{
    return m_bar && m_bar->parentWidget() != this;
}

void FormPage::showEvent(QShowEvent *event)
{
    FormHost::showEvent(event);
    if (!m_bar)
        return;
    floatBar();
    // Hidden with the page, or set while the page was hidden: the bar shows as the form stands.
    stateChanged();
}

void FormPage::hideEvent(QHideEvent *event)
{
    FormHost::hideEvent(event);
    // Beside the page rather than in it, the bar does not hide with it by itself.
    if (barFloatsElsewhere())
        m_bar->hide();
}

void FormPage::load(const boost::json::object &record)
{
    // The record goes in first and the kept edits on top, or the refill would overwrite them. Only
    // the first load recalls them, so they do not land on a record loaded later.
    refill(record);
    if (!m_loaded && !m_keptUnder.isEmpty()) {
        // What the user left unsaved here earlier is theirs again, as typed.
        const QVariantMap kept = m_container.read(state::dashListMemoryProvider)
                                     ->recall(m_keptUnder)
                                     .values()
                                     .value(QStringLiteral("draft"))
                                     .toMap();
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            (void)draft().setValue(it.key(), it.value());
    }
    m_loaded = true;
    stateChanged();
}

FormPage::BarState FormPage::barState() const
{
    const state::FormDraft &held = draft();
    const bool step = !m_stepPrompt.isEmpty();
    BarState state;
    // What the page holds beside the form (a picture picked for the save) is unsaved too.
    state.dirty = held.dirty() || editsToLose();
    state.saving = held.submitting();
    // A wizard's step counts as new even over a saved record. Untouched it gives isNew true, dirty
    // false and the prompt; the first edit takes the prompt away.
    state.isNew = step || held.isNew();
    if (step && !state.dirty && !state.saving)
        state.message = m_stepPrompt;
    return state;
}

void FormPage::stateChanged()
{
    if (!m_guard)
        return;
    const BarState state = barState();
    // The guard is told before the bar is looked at, so a page without a bar still asks. A hidden
    // state leaves the guard nothing to ask about.
    m_guard->setDirty(state.dirty && !state.hidden);
    if (!m_bar)
        return;
    if (state.hidden) {
        m_bar->hide();
        return;
    }
    // Saved as typed, the bar has nothing to offer until a save failed.
    const bool shown = !m_barAfterFailure || lastSaveFailed();
    m_bar->setState(state.isNew && shown, state.dirty && shown, state.saving && shown,
                    shown ? state.message : std::nullopt);
    if (state.saveHeld)
        m_bar->saveButton()->setEnabled(false);
    // The state can change while the page is hidden, and a bar on a shared viewport must not then
    // appear over whatever is shown there instead.
    if (barFloatsElsewhere() && !isVisible())
        m_bar->hide();
}

void FormPage::finished(const QString &toast)
{
    if (!toast.isEmpty())
        kit::DashToast::success(this, toast);
}

} // namespace velto::pages
