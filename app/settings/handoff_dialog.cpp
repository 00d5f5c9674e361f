#include "settings/handoff_dialog.h"

#include "pages/declared_dialogs.h"
#include "settings/data/brand.h"
#include "settings/handoff/handoff_zip.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/foundation/styled_label.h"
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
#include <QTimeZone>

#include <chrono>

namespace velto::settings {

void HandoffArchive::build(platform::ProviderContainer &container)
{
    if (passphrase.isEmpty())
        throw handoff::InsecureRandomError();
    const auto tick = container.read(platform::clockProvider)->now();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(tick.time_since_epoch()).count(),
        QTimeZone::utc());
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

// The archive built once, on the first save, then offered through the save dialog: a file
// written counts; a cancelled pick does not.
QCoro::Task<pages::FormSaved> offer(platform::ProviderContainer *container,
                                    std::shared_ptr<HandoffArchive> archive,
                                    std::shared_ptr<int> saves)
{
    if (archive->bytes.isEmpty()) {
        archive->build(*container);
        // The dialog shows the passphrase before the save dialog, which may hold the thread, opens.
        co_await platform::yieldOnce();
    }
    const auto files = container->read(state::fileGatewayProvider);
    const std::optional<QString> path
        = co_await files->saveBytes(archive->bytes, archive->name, kZipType);
    archive->offered = true;
    if (path)
        ++*saves;
    pages::FormSaved saved;
    saved.stays = true;
    co_return saved;
}

pages::FormHostSpec handoffHost(const state::Translator &t)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("handoff-dialog");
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
    frame.saveLabel = t(QStringLiteral("settings.integrations.handoff.downloadAgain"));
    frame.saveKey = QStringLiteral("handoff-download");
    frame.cancelLabel = t(QStringLiteral("common.done"));
    frame.leaveWords = {t(QStringLiteral("settings.integrations.handoff.closeTitle")),
                        t(QStringLiteral("settings.integrations.handoff.closeHint")),
                        t(QStringLiteral("settings.integrations.handoff.closeAnyway")),
                        t(QStringLiteral("common.cancel"))};
    return frame;
}

QWidget *panel(design::DashTone tone, const QStringList &lines, const QString &key, QWidget *parent)
{
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    auto *box = new QWidget(parent);
    box->setObjectName(key);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, design::DashToneColors::soft(tone, c));
    box->setPalette(palette);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    for (const QString &line : lines) {
        QLabel *label = kit::styledLabel(line, design::DashType::small(), c.text, box);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    return box;
}

} // namespace

HandoffDialog::HandoffDialog(platform::ProviderContainer &container,
                             api::CredentialWithSecret credential, handoff::HandoffMode mode,
                             QString passphrase, kit::DashOverlayRoute *route, QWidget *parent)
    : HandoffDialog(container, std::move(credential), mode, std::move(passphrase), route,
                    std::make_shared<int>(0), parent)
{}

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
    m_ready = new QWidget(body);
    auto *ready = new QVBoxLayout(m_ready);
    ready->setContentsMargins(0, 0, 0, 0);
    ready->setSpacing(16);
    ready->addWidget(kit::styledLabel(t(QStringLiteral("settings.integrations.handoff.passphrase")),
                                      design::DashType::smallStrong(), c.textMuted, m_ready));
    auto *phraseRow = new QHBoxLayout;
    m_phrase = kit::styledLabel({}, design::DashType::mono(), c.text, m_ready);
    m_phrase->setObjectName(QStringLiteral("handoff-passphrase"));
    m_phrase->setTextFormat(Qt::PlainText);
    m_phrase->setLayoutDirection(Qt::LeftToRight);
    m_phrase->setTextInteractionFlags(Qt::TextSelectableByMouse);
    phraseRow->addWidget(m_phrase, 1);
    m_copy = new kit::DashIconButton(QStringLiteral("copy"), t(QStringLiteral("common.copy")),
                                     m_ready);
    m_copy->setObjectName(QStringLiteral("handoff-copy"));
    m_copy->setVariant(kit::DashButtonVariant::Outline);
    m_copy->setAction([this] { copy(); });
    phraseRow->addWidget(m_copy);
    ready->addLayout(phraseRow);
    QStringList steps;
    const QString stepKeys[] = {QStringLiteral("settings.integrations.handoff.step1"),
                                QStringLiteral("settings.integrations.handoff.step2"),
                                QStringLiteral("settings.integrations.handoff.step3")};
    // The number stands in a left-to-right isolate, so "1." reads the same in Arabic.
    for (int i = 0; i < 3; ++i)
        steps << QString(QChar(0x2066)) + QString::number(i + 1) + QStringLiteral(".")
                     + QString(QChar(0x2069)) + QLatin1Char(' ') + t(stepKeys[i]);
    for (const QString &step : steps) {
        QLabel *label = kit::styledLabel(step, design::DashType::small(), c.text, m_ready);
        label->setWordWrap(true);
        ready->addWidget(label);
    }
    ready->addWidget(panel(design::DashTone::Warning,
                           {t(QStringLiteral("settings.integrations.handoff.warning"))},
                           QStringLiteral("handoff-warning"), m_ready));
    column->addWidget(m_ready);

    m_failed = new QWidget(body);
    auto *failed = new QVBoxLayout(m_failed);
    failed->setContentsMargins(0, 0, 0, 0);
    auto *failedPanel = panel(design::DashTone::Danger,
                              {t(QStringLiteral("settings.integrations.handoff.failedTitle")),
                               t(QStringLiteral("settings.integrations.handoff.failedHint"))},
                              QStringLiteral("handoff-failed"), m_failed);
    m_failureText = kit::styledLabel({}, design::DashType::small(), c.textMuted, failedPanel);
    m_failureText->setWordWrap(true);
    failedPanel->layout()->addWidget(m_failureText);
    failed->addWidget(failedPanel);
    auto *retry
        = new kit::DashButton(t(QStringLiteral("settings.integrations.handoff.retry")), m_failed);
    retry->setObjectName(QStringLiteral("handoff-retry"));
    retry->setAction([this] { build(); });
    failed->addWidget(retry, 0, Qt::AlignLeading);
    column->addWidget(m_failed);

    if (cancelButton())
        cancelButton()->setObjectName(QStringLiteral("handoff-done"));

    m_copiedTimer.setSingleShot(true);
    m_copiedTimer.setInterval(kCopiedMs);
    connect(&m_copiedTimer, &QTimer::timeout, this, [this] {
        m_copied = false;
        refresh();
    });
    if (route) {
        QPointer<HandoffDialog> self(this);
        route->onFinished([self](const std::optional<QVariant> &) {
            if (self)
                self->clearClipboard();
        });
    }
    refresh();
    QTimer::singleShot(0, this, [this] { build(); });
}

HandoffDialog::~HandoffDialog()
{
    clearClipboard();
}

void HandoffDialog::build()
{
    m_status = HandoffStatus::Building;
    m_failure.clear();
    refresh();
    // Built and offered at once, as the first press of the host's save; the passphrase shows
    // once built, while the first save dialog is open.
    save();
    refresh();
}

void HandoffDialog::downloadAgain()
{
    if (m_status != HandoffStatus::Ready)
        return;
    save();
}

std::optional<pages::FormSave> HandoffDialog::saving()
{
    return pages::FormSave([container = &m_container, archive = m_archive, saves = m_saves](
                               std::shared_ptr<api::DashboardApi>, boost::json::object) {
        return offer(container, archive, saves);
    });
}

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

void HandoffDialog::clearClipboard()
{
    if (!m_clipboardHolds)
        return;
    m_clipboardHolds = false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard && clipboard->text() == m_archive->passphrase)
        clipboard->clear();
}

void HandoffDialog::requestClose()
{
    // The host's way out: it asks first while no file was saved.
    if (m_route)
        m_route->dismiss();
}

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
