/*
 * Runs the three-step dialog that creates an organisation, with its first branch and owner, and
 * then uploads its logo. The base dialog drives it: follow() takes in provider answers, changed()
 * reacts to edits, stepShown() to a new step, and saving() supplies what Create will run. The
 * form's values live in the draft. saving() freezes them into a ProvisionSend for the coroutine
 * sendProvision(), which shares the created organisation's id with the wizard, so a later attempt
 * does not create it again.
 */
#include "admin/provision_wizard.h"

#include "admin/admin_form_host.h"

#include "admin/data/admin_errors.h"
#include "admin/data/branches_queries.h"
#include "admin/data/org_form.h"
#include "admin/data/orgs_queries.h"
#include "admin/org_form_editors.h"

#include "pages/form_image.h"
#include "pages/form_view.h"

#include "kit/decorative.h"
#include "kit/foundation/styled_label.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/tinted_box.h"
#include "kit/toast.h"
#include "kit/uploader.h"
#include "state/data/core_providers.h"
#include "state/format/typed_number.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include "api/client/facade.h"
#include "api/request.h"
#include "pages/declared_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

namespace {

pages::FormHostSpec wizardHost(platform::ProviderContainer &container, QPointer<QWidget> opener)
{
    return adminFormHost(container, std::move(opener), QStringLiteral("provision-wizard"),
                         QStringLiteral("wizard"), stale::orgs());
}

pages::FormDialogSpec wizardFrame(const state::Translator &t)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("orgs.editor.newTitle"));
    frame.saveLabel = t(QStringLiteral("common.create"));
    frame.saveKey = QStringLiteral("wizard-create");
    frame.progressLabel = t(QStringLiteral("orgs.editor.wizard.progress"));
    // Each step, Next checking its fields before the next shows.
    const char *const titles[] = {"orgs.editor.wizard.stepBusiness",
                                  "orgs.editor.wizard.stepBranch", "orgs.editor.wizard.stepOwner"};
    // Steps are numbered from 0, so the owner step is 2, the number showSummary() tests for. The
    // titles and provisionStepFields() have to keep the same order.
    for (int step = 0; step < 3; ++step)
        frame.steps.push_back({t(QString::fromLatin1(titles[step])), provisionStepFields(step)});
    return frame;
}

// What one press of Create sends, fixed when it is pressed.
struct ProvisionSend
{
    api::ProvisionOrgRequest request;
    std::optional<kit::DashPickedFile> logo;
    QString toast;
};

// Creates the organisation, then sends the logo. Everything is passed by value because the
// coroutine may outlive the wizard and the function object that started it; the wizard and its
// opener are QPointers for the same reason.
QCoro::Task<pages::FormSaved>
sendProvision(std::shared_ptr<api::DashboardApi> api, ProvisionSend send,
              std::shared_ptr<std::optional<QString>> created, QPointer<ProvisionWizard> wizard,
              platform::ProviderContainer *container, QPointer<QWidget> opener)
{
    const state::Translator t = container->read(state::tProvider);
    // An id already stored means an earlier run got through this stage, so the request is skipped
    // and only the logo is sent.
    if (!*created) {
        std::exception_ptr failure;
        try {
            const api::ProvisionedOrg made = co_await api->orgs().provisionOrg(send.request);
            *created = made.org.id;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // A conflict tied to a field is turned into a 409 that carries the field's name. Other
            // failures go on unchanged to the host.
            const std::optional<ProvisionConflict> conflict = provisionConflictTarget(failure, t);
            if (!conflict)
                std::rethrow_exception(failure);
            // Under the field the service named: the host brings its step back.
            boost::json::object details;
            details["vars"] = boost::json::object{{"field", conflict->field.toStdString()}};
            throw api::ApiException(409, QStringLiteral("provision_conflict"), conflict->message,
                                    std::move(details));
        }
    }
    // The organisation exists: a logo that does not go up is told, and the creation stands.
    if (send.logo) {
        // Nothing thrown here leaves the function, so a failed upload still ends in the success
        // toast, after its own error.
        try {
            api::UploadLogoMultipart body;
            body.file.filename = send.logo->name;
            body.file.bytes = send.logo->bytes;
            // The content type is worked out from the file's name, not from its bytes.
            body.file.contentType = api::contentTypeForFileName(send.logo->name);
            (void)co_await api->orgs().uploadOrgLogo(**created, std::move(body));
        } catch (...) {
            // The error appears over the wizard while it is open, else over the widget that opened
            // it. With both gone it is dropped.
            QWidget *where = wizard ? static_cast<QWidget *>(wizard.data()) : opener.data();
            if (where)
                kit::DashToast::error(where, adminErrorText(std::current_exception(), t));
        }
    }
    pages::FormSaved saved;
    saved.toast = send.toast;
    co_return saved;
}

// A bullet that only the eye reads: painted by a plain widget, which the decorative mark hides from
// a reader (a label's own reader view would still say it).
class SummaryBullet : public QWidget
{
public:
    explicit SummaryBullet(QWidget *parent)
        : QWidget(parent)
    {
        kit::dashDecorative(this);
        setFont(design::DashType::body().font());
        // As wide as the glyph in the body font, so the text beside it starts at the same distance
        // on each line of the summary.
        setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("•")));
        setMinimumHeight(fontMetrics().height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(design::VeltoTheme::of(this).colors().textMuted);
        // Drawn within one line's height from the top, not the whole widget, so the bullet stays
        // level with the first line when the text beside it wraps.
        painter.drawText(QRect(0, 0, width(), fontMetrics().height()), Qt::AlignCenter,
                         QStringLiteral("•"));
    }
};

// The summary's box: the heading, then each line after its bullet.
void fillSummary(QWidget *box, const QString &heading, const QStringList &lines)
{
    // The cast is unchecked: the box must already have a QVBoxLayout, which the wizard's
    // constructor gives it.
    auto *column = static_cast<QVBoxLayout *>(box->layout());
    while (QLayoutItem *item = column->takeAt(0)) {
        delete item->widget();
        delete item->layout();
        delete item;
    }
    const design::VeltoColors &colors = design::VeltoTheme::of(box).colors();
    QLabel *title = kit::styledLabel(heading, design::DashType::bodyMedium(), colors.text, box);
    title->setObjectName(QStringLiteral("wizard-summary-title"));
    title->setWordWrap(true);
    column->addWidget(title);
    column->addSpacing(4);
    for (const QString &line : lines) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *bullet = new SummaryBullet(box);
        bullet->setObjectName(QStringLiteral("wizard-summary-bullet"));
        row->addWidget(bullet, 0, Qt::AlignTop);
        QLabel *text = kit::styledLabel(line, design::DashType::body(), colors.textMuted, box);
        text->setObjectName(QStringLiteral("wizard-summary-line"));
        text->setWordWrap(true);
        row->addWidget(text, 1);
        column->addLayout(row);
    }
}

} // namespace

// The base class is initialised before the members, so the host gets its copy of the opener before
// the pointer is moved into m_opener.
ProvisionWizard::ProvisionWizard(platform::ProviderContainer &container,
                                 kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : FormDialog(container, route, provisionForm(), wizardHost(container, opener),
                 wizardFrame(container.read(state::tProvider)))
    , m_opener(std::move(opener))
{
    const state::Translator t = container.read(state::tProvider);

    // Nothing goes up before the organisation exists: the pick is held until Create.
    m_logo = new pages::FormImage(*this, container, orgKeys::logo);
    orgModulesChoices(*form(), t);
    // Choosing a template card writes its key to the draft. m_templates is handed over to receive
    // the cards, and follow() tests it for null before using it.
    form()->setEditor(
        orgKeys::templateKey,
        orgTemplateEditor(
            t, [this](const QString &key) { (void)draft().setValue(orgKeys::templateKey, key); },
            m_templates));
    m_summary = new kit::DashTintedBox;
    m_summary->setObjectName(QStringLiteral("wizard-summary"));
    auto *summary = new QVBoxLayout(m_summary);
    summary->setContentsMargins(kit::DashTintedBox::kPadding, kit::DashTintedBox::kPadding,
                                kit::DashTintedBox::kPadding, kit::DashTintedBox::kPadding);
    summary->setSpacing(0);
    form()->placeAfter(QStringLiteral("pin"), m_summary);
    m_summary->hide();
    // Called by hand for the first fill: while the base constructor runs, a virtual call cannot
    // reach this override.
    ProvisionWizard::follow();
}

ProvisionWizard::~ProvisionWizard() = default;

kit::DashImageUploader *ProvisionWizard::uploader() const
{
    return m_logo->uploader();
}

// Takes in the language, the time zones and the templates. Each is read through the watcher, so
// the dialog hears of later changes.
void ProvisionWizard::follow()
{
    const state::Translator t = m_container.read(state::tProvider);
    (void)m_watcher.watch(state::tProvider);
    const auto zones = m_watcher.watch(branchTimezonesProvider);
    // The draft's present time zone is passed along with the answer, which may still be missing at
    // this point.
    form()->setOptions(orgKeys::timezone,
                       timezoneOptions(draft().value(orgKeys::timezone), zones.value()));

    std::vector<OrgTemplateCards::Shape> templates;
    const auto answer = m_watcher.watch(orgTemplatesProvider);
    if (const auto *list = answer.value()) {
        // Kept for showSummary(), which needs each template's roles as well as its name. Without
        // an answer the former list stays.
        m_templateList = *list;
        // Arabic shows the Arabic name; other languages show the English one.
        const bool arabic = t.language() == QLatin1String("ar");
        for (const api::OrgTemplate &shape : *list)
            templates.push_back({shape.key, arabic ? shape.nameAr : shape.nameEn});
    }
    if (m_templates) {
        m_templates->setTemplates(std::move(templates));
        // With no template to choose, the failure says why.
        m_templates->setFailure(
            !answer.value() && answer.hasError() ? adminErrorText(answer.error(), t) : QString());
    }
}

void ProvisionWizard::changed(const QString &key)
{
    // Every edit of the name makes the slug again, over one typed by hand.
    if (key == orgKeys::name)
        (void)draft().setValue(orgKeys::slug, slugify(draft().value(orgKeys::name)));
    // These are the two answers the summary quotes. On an earlier step the call merely keeps the
    // box hidden.
    if (key == orgKeys::taxRate || key == orgKeys::templateKey)
        showSummary();
}

// Takes a snapshot of the draft, the picked logo and the toast, so edits made after the press do
// not alter what is sent.
std::optional<pages::FormSave> ProvisionWizard::saving()
{
    const state::Translator t = m_container.read(state::tProvider);
    ProvisionSend send;
    send.request = provisionRequest(draft());
    send.logo = m_logo->picked();
    state::TranslateOptions named;
    // The name is trimmed for the message, so "  Nile " is announced as "Nile".
    named.args["name"] = draft().value(orgKeys::name).trimmed().toStdString();
    send.toast = t(QStringLiteral("orgs.editor.createdToast"), named);
    // The id's holder is shared, not copied, so what one attempt stores is seen by the next. The
    // JSON body the host offers is ignored in favour of the request built above.
    return pages::FormSave(
        [send = std::move(send), created = m_created, wizard = QPointer<ProvisionWizard>(this),
         container = &m_container,
         opener = m_opener](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
            return sendProvision(std::move(api), send, created, wizard, container, opener);
        });
}

void ProvisionWizard::stepShown(int step)
{
    (void)step;
    showSummary();
}

void ProvisionWizard::showSummary()
{
    // The summary belongs to the last step only; on steps 0 and 1 it is hidden and its text is not
    // worked out.
    m_summary->setVisible(step() == 2);
    if (step() != 2)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions rate;
    rate.args["rate"]
        = state::numberFieldText(typedPercent(draft().value(orgKeys::taxRate)).value_or(0))
              .toStdString();
    // What the chosen template sets up, from its own data: a café has no waiters.
    QStringList lines;
    const QString chosen = draft().value(orgKeys::templateKey);
    const auto shape
        = std::find_if(m_templateList.begin(), m_templateList.end(),
                       [&chosen](const api::OrgTemplate &entry) { return entry.key == chosen; });
    // The draft may name no template, or one not in the list yet. The lines that depend on it are
    // then left out, leaving three: void, refund and tax. A template with a hint and a waiter role
    // gives five.
    if (shape != m_templateList.end()) {
        if (const QString hint = orgTemplateHint(t, shape->key); !hint.isEmpty())
            lines << hint;
    }
    lines << t(QStringLiteral("orgs.editor.wizard.summaryVoid"))
          << t(QStringLiteral("orgs.editor.wizard.summaryRefund"));
    if (shape != m_templateList.end() && shape->roles.contains(QStringLiteral("waiter")))
        lines << t(QStringLiteral("orgs.editor.wizard.summaryWaiter"));
    lines << t(QStringLiteral("orgs.editor.wizard.summaryTax"), rate);
    fillSummary(m_summary, t(QStringLiteral("orgs.editor.wizard.summaryTitle")), lines);
}

kit::DashOverlayRoute *showProvisionWizard(QWidget *context, platform::ProviderContainer &container)
{
    // Held weakly, because the upload error may need a place to appear after the wizard has
    // closed, and the opener may be gone by then too.
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(context, [&container, opener](kit::DashOverlayRoute *route) {
        return new ProvisionWizard(container, route, opener);
    });
}

} // namespace velto::admin

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kProvisionWizardOpens("provision-wizard", "/orgs", "orgs-new",
                                                         "platform");

} // namespace
