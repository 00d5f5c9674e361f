#include "pages/form_page.h"

#include "pages/confirm.h"
#include "pages/form_view.h"

#include "kit/toast.h"
#include "shell/services.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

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
    const bool leave = co_await ask();
    if (leave && page)
        page->discard();
    co_return leave;
}

} // namespace

FormPage::FormPage(platform::ProviderContainer &container, state::FormSpec form, FormHostSpec host,
                   FormPageSpec page, QWidget *parent)
    : FormHost(container, std::move(form), std::move(host), parent)
    , m_stepPrompt(std::move(page.stepPrompt))
    , m_unsavedText(std::move(page.unsavedText))
{
    const state::Translator t = container.read(state::tProvider);
    auto *content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, kit::DashSaveBar::reservedHeight());
    m_column->setSpacing(16);
    buildForm(m_column);
    m_column->addStretch(1);
    m_guard = new shell::DashLeaveGuard(
        content,
        [ask = leavingQuestion(this, container), self = QPointer<FormPage>(this)] {
            return leaveDropping(ask, self);
        },
        this);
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
    m_bar = new kit::DashSaveBar(
        this, std::move(texts), [this] { discard(); }, [this] { save(); }, page.style);
    stateChanged();
}

FormPage::~FormPage()
{
    delete m_bar.data();
}

void FormPage::floatBar()
{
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
    refill(record);
    stateChanged();
}

void FormPage::stateChanged()
{
    if (!m_bar)
        return;
    const state::FormDraft &held = draft();
    const bool step = !m_stepPrompt.isEmpty();
    // What the page holds beside the form (a picture picked for the save) is unsaved too.
    const bool dirty = held.dirty() || editsToLose();
    const bool idle = !dirty && !held.submitting();
    std::optional<QString> message;
    if (step && idle)
        message = m_stepPrompt;
    else if (m_unsavedText && dirty)
        message = m_unsavedText();
    m_bar->setState(step || held.isNew(), dirty, held.submitting(), message);
    if (barFloatsElsewhere() && !isVisible())
        m_bar->hide();
    m_guard->setDirty(dirty);
}

void FormPage::finished(const QString &toast)
{
    if (!toast.isEmpty())
        kit::DashToast::success(this, toast);
}

} // namespace velto::pages
