/*
 * Builds the encrypted archive of a credential, offers it for saving and shows its passphrase. The
 * constructor queues build(), which calls the host's save(); the task from saving() runs offer(),
 * and that makes the archive and opens the save dialog. The outcome comes back through
 * stateChanged() or failureTold(), which move m_status from Building to Ready or Failed, and
 * refresh() redraws the widgets from it. The archive and the count of written files are shared
 * with the task, so it can finish after the dialog is gone.
 */
#include "settings/handoff_dialog.h"

#include "pages/declared_dialogs.h"
#include "settings/data/brand.h"
#include "settings/handoff/handoff_zip.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "platform/clock.h"
#include "platform/future.h"
#include "state/data/core_providers.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QTimeZone>

#include <chrono>

namespace velto::settings {

// Takes the clock once, so the issue time in the text, the time given to the archive and the date
// in the file name agree. When the encryption throws, bytes stays empty, and the next offer()
// builds again.
void HandoffArchive::build(platform::ProviderContainer &container)
{
    // Told as the same error as a missing random source, so handoffHost() gives both the same
    // message.
    if (passphrase.isEmpty())
        throw handoff::InsecureRandomError();
    const auto tick = container.read(platform::clockProvider)->now();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(tick.time_since_epoch()).count(),
        QTimeZone::utc());
    // Filled by position: the order must follow HandoffInput's fields, and two neighbouring texts
    // that trade places would still compile.
    handoff::HandoffInput input{credential.name,
                                credential.username,
                                credential.secret,
                                credential.branchName,
                                now,
                                mode,
                                QString::fromLatin1(kProductionApi)};
    bytes = handoff::encryptedHandoffZip(handoff::buildHandoffFiles(input), passphrase, now);
    name = handoff::handoffFilename(credential.username, now);
}

namespace {

constexpr int kCopiedMs = 1500;
const QString kZipType = QStringLiteral("application/zip");

// The archive built on the first save (and again on a retry), then offered through the save
// dialog: a file written counts; a cancelled pick does not.
QCoro::Task<pages::FormSaved> offer(platform::ProviderContainer *container,
                                    std::shared_ptr<HandoffArchive> archive,
                                    std::shared_ptr<int> saves)
{
    // Empty bytes mean not built yet. Later saves find them filled and write the very same
    // archive, with the same salt and time.
    if (archive->bytes.isEmpty()) {
        archive->build(*container);
        // The dialog shows the passphrase before the save dialog, which may hold the thread, opens.
        co_await platform::yieldOnce();
    }
    const auto files = container->read(state::fileGatewayProvider);
    const std::optional<QString> path
        = co_await files->saveBytes(archive->bytes, archive->name, kZipType);
    // Set after the wait, for a cancelled pick too: stateChanged() takes it as the end of the
    // first offer. When building or saving throws, this line is not reached and the status stays
    // Building until failureTold() turns it to Failed.
    archive->offered = true;
    if (path)
        ++*saves;
    pages::FormSaved saved;
    // Keeps the dialog open after a save, since the passphrase must still be read and passed on.
    saved.stays = true;
    co_return saved;
}

pages::FormHostSpec handoffHost(const state::Translator &t)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("handoff-dialog");
    // Rethrows to learn the type, so the pointer must not be null. A missing secure source has its
    // own words; the rest go to the general request text.
    host.errorText = [t](const std::exception_ptr &failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const handoff::InsecureRandomError &) {
            return t(QStringLiteral("settings.integrations.handoff.noSecureRandom"));
        } catch (...) {
            return state::requestErrorText(failure, t);
        }
    };
    return host;
}

pages::FormDialogSpec handoffFrame(const state::Translator &t,
                                   const api::CredentialWithSecret &credential,
                                   handoff::HandoffMode mode)
{
    const bool rotated = mode == handoff::HandoffMode::Rotated;
    state::TranslateOptions named;
    named.args["name"] = credential.name.toStdString();
    pages::FormDialogSpec frame;
    frame.title = t(rotated ? QStringLiteral("settings.integrations.handoff.rotatedTitle")
                            : QStringLiteral("settings.integrations.handoff.createdTitle"),
                    named);
    frame.description = t(rotated ? QStringLiteral("settings.integrations.handoff.rotatedHint")
                                  : QStringLiteral("settings.integrations.handoff.createdHint"));
    // The host's save button gets the words for a repeated download because build() makes the
    // first save without a press.
    frame.saveLabel = t(QStringLiteral("settings.integrations.handoff.downloadAgain"));
    frame.saveKey = QStringLiteral("handoff-download");
    frame.cancelLabel = t(QStringLiteral("common.done"));
    frame.cancelVariant = kit::DashButtonVariant::Primary;
    frame.leaveWords = {t(QStringLiteral("settings.integrations.handoff.closeTitle")),
                        t(QStringLiteral("settings.integrations.handoff.closeHint")),
                        t(QStringLiteral("settings.integrations.handoff.closeAnyway")),
                        t(QStringLiteral("common.cancel"))};
    return frame;
}

// A framed note in a tone: its soft fill, a border in the tone, the warning mark and its lines.
class HandoffPanel : public QWidget
{
public:
    HandoffPanel(design::DashTone tone, const QString &key, QWidget *parent)
        : QWidget(parent)
        , m_tone(tone)
    {
        setObjectName(key);
        const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(10);
        auto *icon = new kit::DashIcon(QStringLiteral("triangle-alert"), 16, this);
        icon->setColor(design::DashToneColors::foreground(tone, c));
        row->addWidget(icon, 0, Qt::AlignTop);
        m_lines = new QVBoxLayout;
        m_lines->setContentsMargins(0, 0, 0, 0);
        m_lines->setSpacing(0);
        row->addLayout(m_lines, 1);
    }

    // A line in the small style, wrapped; its lines keep the font's own spacing, not 1.6 of its
    // size: the kit's labels have no line height of their own.
    QLabel *addLine(const QString &text, int weight = 400)
    {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QLabel *label
            = kit::styledLabel(text, design::DashType::small().withWeight(weight), c.text, this);
        // Shows the text as it is: without this, QLabel would guess and might read a text with
        // tags as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        kit::dashKeepAtStart(label, Qt::AlignTop);
        m_lines->addWidget(label);
        return label;
    }
    void addWidget(QWidget *widget) { m_lines->addWidget(widget); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        // Moved in by half a pixel so that the 1-wide border is not cut off: at a width of 100 the
        // box runs from 0.5 to 99.5 and its stroke covers 0 to 100.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(
            QPen(design::withAlpha(design::DashToneColors::foreground(m_tone, c), 0.3), 1));
        painter.setBrush(design::DashToneColors::soft(m_tone, c));
        painter.drawRoundedRect(box, 12, 12);
    }

private:
    design::DashTone m_tone;
    QVBoxLayout *m_lines = nullptr;
};

} // namespace

HandoffDialog::HandoffDialog(platform::ProviderContainer &container,
                             api::CredentialWithSecret credential, handoff::HandoffMode mode,
                             QString passphrase, kit::DashOverlayRoute *route, QWidget *parent)
    : HandoffDialog(container, std::move(credential), mode, std::move(passphrase), route,
                    std::make_shared<int>(0), parent)
{}

// The base is built before the members, so handoffFrame() still reads the credential's name before
// m_archive moves the credential away.
HandoffDialog::HandoffDialog(platform::ProviderContainer &container,
                             api::CredentialWithSecret credential, handoff::HandoffMode mode,
                             QString passphrase, kit::DashOverlayRoute *route,
                             std::shared_ptr<int> saves, QWidget *parent)
    : pages::FormDialog(container, route, state::FormSpec{},
                        handoffHost(container.read(state::tProvider)),
                        handoffFrame(container.read(state::tProvider), credential, mode), parent)
    , m_archive(std::make_shared<HandoffArchive>(
          HandoffArchive{std::move(credential), mode, std::move(passphrase), {}, {}, false}))
    , m_route(route)
    , m_saves(std::move(saves))
{
    const state::Translator t = container.read(state::tProvider);
    setLayoutDirection(t.textDirection());
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QWidget *body = this;
    // The panels are the dialog's own: the form declares no field and takes no room.
    form()->hide();
    QVBoxLayout *column = FormDialog::column();
    // m_ready and m_failed share the column; refresh() shows one and hides the other.
    m_ready = new QWidget(body);
    auto *ready = new QVBoxLayout(m_ready);
    ready->setContentsMargins(0, 0, 0, 0);
    ready->setSpacing(16);
    // The label over its box, as a field's label stands over its input.
    auto *phraseBlock = new QVBoxLayout;
    phraseBlock->setContentsMargins(0, 0, 0, 0);
    phraseBlock->setSpacing(6);
    phraseBlock->addWidget(
        kit::styledLabel(t(QStringLiteral("settings.integrations.handoff.passphrase")),
                         design::DashType::smallStrong(), c.textMuted, m_ready));
    auto *phraseRow = new QHBoxLayout;
    phraseRow->setSpacing(8);
    // The passphrase stands in a field's frame, its symbols a tenth of the size apart.
    const design::VeltoTextStyle phraseStyle
        = design::DashType::mono().withLetterSpacing(design::DashType::mono().size / 10);
    auto *phraseBox = new kit::DashFieldShell(m_ready);
    phraseBox->setObjectName(QStringLiteral("handoff-passphrase"));
    // Starts empty; refresh() writes either the passphrase or the building text.
    m_phrase = kit::styledLabel({}, phraseStyle, c.text, phraseBox);
    m_phrase->setObjectName(QStringLiteral("handoff-passphrase-text"));
    m_phrase->setTextFormat(Qt::PlainText);
    // A direction set here is not replaced by the dialog's, so the passphrase reads from left to
    // right in an Arabic layout too.
    m_phrase->setLayoutDirection(Qt::LeftToRight);
    m_phrase->setTextInteractionFlags(Qt::TextSelectableByMouse);
    phraseBox->setContent(m_phrase);
    phraseRow->addWidget(phraseBox, 1);
    m_copy = new kit::DashIconButton(QStringLiteral("copy"), t(QStringLiteral("common.copy")),
                                     m_ready);
    m_copy->setObjectName(QStringLiteral("handoff-copy"));
    m_copy->setVariant(kit::DashButtonVariant::Outline);
    m_copy->setAction([this] { copy(); });
    phraseRow->addWidget(m_copy);
    phraseBlock->addLayout(phraseRow);
    ready->addLayout(phraseBlock);
    QStringList steps;
    const QString stepKeys[] = {QStringLiteral("settings.integrations.handoff.step1"),
                                QStringLiteral("settings.integrations.handoff.step2"),
                                QStringLiteral("settings.integrations.handoff.step3")};
    // The number stands in a left-to-right isolate, so "1." reads the same in Arabic.
    for (int i = 0; i < 3; ++i)
        steps << QString(QChar(0x2066)) + QString::number(i + 1) + QStringLiteral(".")
                     + QString(QChar(0x2069)) + QLatin1Char(' ') + t(stepKeys[i]);
    // The steps' lines keep the font's spacing as the panels' do; the steps stand 6 apart.
    auto *stepList = new QVBoxLayout;
    stepList->setContentsMargins(0, 0, 0, 0);
    stepList->setSpacing(6);
    for (const QString &step : steps) {
        QLabel *label = kit::styledLabel(step, design::DashType::small(), c.text, m_ready);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        kit::dashKeepAtStart(label, Qt::AlignTop);
        stepList->addWidget(label);
    }
    ready->addLayout(stepList);
    auto *warning
        = new HandoffPanel(design::DashTone::Warning, QStringLiteral("handoff-warning"), m_ready);
    warning->addLine(t(QStringLiteral("settings.integrations.handoff.warning")));
    ready->addWidget(warning);
    // Room the frame gives beyond the parts' own stays under them, not between them.
    ready->addStretch(1);
    column->addWidget(m_ready);

    m_failed = new QWidget(body);
    auto *failed = new QVBoxLayout(m_failed);
    failed->setContentsMargins(0, 0, 0, 0);
    auto *failedPanel
        = new HandoffPanel(design::DashTone::Danger, QStringLiteral("handoff-failed"), m_failed);
    failedPanel->addLine(t(QStringLiteral("settings.integrations.handoff.failedTitle")), 600);
    failedPanel->addLine(t(QStringLiteral("settings.integrations.handoff.failedHint")));
    m_failureText = kit::styledLabel({}, design::DashType::small(), c.textMuted, failedPanel);
    m_failureText->setTextFormat(Qt::PlainText);
    m_failureText->setWordWrap(true);
    failedPanel->addWidget(m_failureText);
    failed->addWidget(failedPanel);
    auto *retry
        = new kit::DashButton(t(QStringLiteral("settings.integrations.handoff.retry")), m_failed);
    retry->setObjectName(QStringLiteral("handoff-retry"));
    // The status is Failed whenever this button can be seen, so build() drops the old archive
    // first.
    retry->setAction([this] { build(); });
    failed->addWidget(retry, 0, Qt::AlignLeading);
    column->addWidget(m_failed);

    if (cancelButton())
        cancelButton()->setObjectName(QStringLiteral("handoff-done"));
    // Saving again is the lesser action, Done the main one; they stand in the host's order, its
    // way out before its save.
    if (kit::DashButton *download = saveButton()) {
        download->setVariant(kit::DashButtonVariant::Outline);
        download->setIcon(QStringLiteral("download"));
    }

    // A new copy() restarts the timer, so the check mark lasts 1500 ms from the last press: copied
    // at 0 and at 1000, it goes at 2500.
    m_copiedTimer.setSingleShot(true);
    m_copiedTimer.setInterval(kCopiedMs);
    connect(&m_copiedTimer, &QTimer::timeout, this, [this] {
        m_copied = false;
        refresh();
    });
    if (route) {
        // The route can finish after the dialog was deleted; the pointer is then null and the
        // destructor has already cleared the clipboard.
        QPointer<HandoffDialog> self(this);
        route->onFinished([self](const std::optional<QVariant> &) {
            if (self)
                self->clearClipboard();
        });
    }
    // Draws the building state first. The build waits for the event loop, so the constructor
    // returns before the save dialog can open; with this as context the call is dropped if the
    // dialog is deleted before.
    refresh();
    QTimer::singleShot(0, this, [this] { build(); });
}

// Covers a dialog deleted without its route finishing; after a finished route the flag is down and
// this does nothing.
HandoffDialog::~HandoffDialog()
{
    clearClipboard();
}

void HandoffDialog::build()
{
    // A retry makes the archive again (a new salt and time, the same passphrase).
    if (m_status == HandoffStatus::Failed) {
        // Empty bytes make offer() build anew, and offered must fall, or stateChanged() could take
        // the old offer's end for the new one's. The count of saves stays.
        m_archive->bytes.clear();
        m_archive->name.clear();
        m_archive->offered = false;
    }
    // Set before save(), because stateChanged() and failureTold() act on this status and may be
    // called while save() runs.
    m_status = HandoffStatus::Building;
    m_failure.clear();
    refresh();
    // Built and offered at once, as the first press of the host's save; the passphrase shows
    // once built, while the first save dialog is open.
    save();
    refresh();
}

// Only a Ready archive is offered again: during Building its first offer is not over, and after
// Failed the retry has to make a new one.
void HandoffDialog::downloadAgain()
{
    if (m_status != HandoffStatus::Ready)
        return;
    save();
}

// Captures the container's address and the shared pointers, not this, so the task never touches
// the dialog. The container itself must outlive the task. The API and the form's values are left
// unnamed, as saving a local file needs neither.
std::optional<pages::FormSave> HandoffDialog::saving()
{
    return pages::FormSave([container = &m_container, archive = m_archive, saves = m_saves](
                               std::shared_ptr<api::DashboardApi>, boost::json::object) {
        return offer(container, archive, saves);
    });
}

// m_ready is null until the constructor has made the panels, so an earlier call changes nothing
// here. A cancelled first pick leads to Ready as well, with the count still 0; a failed one leaves
// offered false and the status to failureTold().
void HandoffDialog::stateChanged()
{
    pages::FormDialog::stateChanged();
    // The first offer ended: the archive is there to save again.
    if (m_ready && !busy() && m_status == HandoffStatus::Building && m_archive->offered) {
        m_status = HandoffStatus::Ready;
        refresh();
    }
}

void HandoffDialog::failureTold(const QString &text)
{
    // The archive not built or its first offer failing leaves the dialog's own panel with a
    // retry; a later one a toast.
    if (m_status == HandoffStatus::Building) {
        m_failure = text;
        m_status = HandoffStatus::Failed;
        refresh();
        return;
    }
    pages::FormDialog::failureTold(text);
}

void HandoffDialog::copy()
{
    // Bytes can be filled while the status is Failed, when the archive was built but its first
    // offer threw. The retry replaces that archive, so its passphrase is not handed out yet.
    if (m_archive->bytes.isEmpty() || m_status == HandoffStatus::Failed)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        kit::DashToast::error(this, m_container.read(state::tProvider)(QStringLiteral(
                                        "settings.integrations.handoff.copyFailed")));
        return;
    }
    clipboard->setText(m_archive->passphrase);
    m_clipboardHolds = true;
    m_copied = true;
    m_copiedTimer.start();
    refresh();
}

// The flag lets this run twice, from the route's end and then from the destructor. The text is
// compared first, so something the user copied since, say an email address, stays.
void HandoffDialog::clearClipboard()
{
    if (!m_clipboardHolds)
        return;
    m_clipboardHolds = false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard && clipboard->text() == m_archive->passphrase)
        clipboard->clear();
}

// m_route turns null once the route is gone, and the call then does nothing.
void HandoffDialog::requestClose()
{
    // The host's way out: it asks first while no file was saved.
    if (m_route)
        m_route->dismiss();
}

// Redraws from m_status, the archive's bytes, m_failure, m_copied and busy(), and keeps no state
// of its own, so it must run after a change to these. While Building with bytes filled, the
// passphrase is shown and can be copied, but the download button stays off; Ready turns it on once
// the save is over.
void HandoffDialog::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    m_failed->setVisible(m_status == HandoffStatus::Failed);
    m_ready->setVisible(m_status != HandoffStatus::Failed);
    m_failureText->setText(m_failure);
    // Shown as soon as the archive is made, also while its first save dialog is open.
    const bool built = !m_archive->bytes.isEmpty() && m_status != HandoffStatus::Failed;
    m_phrase->setText(built ? m_archive->passphrase
                            : t(QStringLiteral("settings.integrations.handoff.building")));
    m_copy->setIcon(m_copied ? QStringLiteral("check") : QStringLiteral("copy"));
    m_copy->setIconColor(m_copied ? std::optional(design::VeltoTheme::of(this).colors().success)
                                  : std::nullopt);
    m_copy->setEnabled(built);
    if (kit::DashButton *download = saveButton()) {
        download->setPressEnabled(m_status == HandoffStatus::Ready && !busy());
        download->setLoading(m_status == HandoffStatus::Building || busy());
    }
}

kit::DashOverlayRoute *showHandoffDialog(QWidget *context, platform::ProviderContainer &container,
                                         api::CredentialWithSecret credential,
                                         handoff::HandoffMode mode, QString passphrase)
{
    // The credential and passphrase are held by the callback and copied into the dialog when it is
    // made; the container is held by reference and must outlive the callback.
    return pages::showFormDialog(
        context,
        [&container, credential = std::move(credential), mode,
         passphrase = std::move(passphrase)](kit::DashOverlayRoute *route) {
            return new HandoffDialog(container, credential, mode, passphrase, route);
        },
        560);
}

} // namespace velto::settings

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kHandoffOpens("handoff-dialog", "/settings/integrations",
                                                 "integrations-rotate-*", "platform-org:Oakrun",
                                                 "dash-confirm-accept");

} // namespace
