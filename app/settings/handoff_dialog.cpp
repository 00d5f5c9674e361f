#include "settings/handoff_dialog.h"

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

namespace {

constexpr int kCopiedMs = 1500;
const QString kZipType = QStringLiteral("application/zip");

QCoro::Task<> offer(QPointer<HandoffDialog> dialog, platform::ProviderContainer *container,
                    QByteArray archive, QString name, std::function<void(bool saved)> done,
                    std::function<void(std::exception_ptr)> failed)
{
    const auto files = container->read(state::fileGatewayProvider);
    std::optional<QString> path;
    try {
        path = co_await files->saveBytes(std::move(archive), std::move(name), kZipType);
    } catch (...) {
        if (dialog)
            failed(std::current_exception());
        co_return;
    }
    if (dialog)
        done(path.has_value());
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
    : QWidget(parent)
    , m_container(container)
    , m_credential(std::move(credential))
    , m_mode(mode)
    , m_passphrase(std::move(passphrase))
    , m_route(route)
{
    setObjectName(QStringLiteral("handoff-dialog"));
    const state::Translator t = container.read(state::tProvider);
    setLayoutDirection(t.textDirection());
    const bool rotated = mode == handoff::HandoffMode::Rotated;
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    state::TranslateOptions named;
    named.args["name"] = m_credential.name.toStdString();

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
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

    m_download
        = new kit::DashButton(t(QStringLiteral("settings.integrations.handoff.downloadAgain")));
    m_download->setObjectName(QStringLiteral("handoff-download"));
    m_download->setVariant(kit::DashButtonVariant::Outline);
    m_download->setAction([this] { downloadAgain(); });
    auto *done = new kit::DashButton(t(QStringLiteral("common.done")));
    done->setObjectName(QStringLiteral("handoff-done"));
    done->setAction([this] { requestClose(); });

    kit::DashSurfaceSpec spec;
    spec.title = t(rotated ? QStringLiteral("settings.integrations.handoff.rotatedTitle")
                           : QStringLiteral("settings.integrations.handoff.createdTitle"),
                   named);
    spec.subtitle = t(rotated ? QStringLiteral("settings.integrations.handoff.rotatedHint")
                              : QStringLiteral("settings.integrations.handoff.createdHint"));
    spec.body = body;
    spec.actions = {m_download, done};
    spec.onClose = [this] { requestClose(); };
    auto *surface = new kit::DashSurface(std::move(spec), route, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);

    m_copiedTimer.setSingleShot(true);
    m_copiedTimer.setInterval(kCopiedMs);
    connect(&m_copiedTimer, &QTimer::timeout, this, [this] {
        m_copied = false;
        refresh();
    });
    if (route) {
        // Escape, the barrier and the close button become a close request.
        QPointer<HandoffDialog> self(this);
        route->setCloseGuard([self] {
            if (self)
                self->requestClose();
            return !self;
        });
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
    *m_alive = false;
    clearClipboard();
}

void HandoffDialog::build()
{
    m_status = HandoffStatus::Building;
    m_failure.clear();
    refresh();
    const state::Translator t = m_container.read(state::tProvider);
    try {
        if (m_passphrase.isEmpty())
            throw handoff::InsecureRandomError();
        const auto tick = m_container.read(platform::clockProvider)->now();
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(tick.time_since_epoch()).count(),
            QTimeZone::utc());
        handoff::HandoffInput input{m_credential.name,
                                    m_credential.username,
                                    m_credential.secret,
                                    m_credential.branchName,
                                    now,
                                    m_mode,
                                    QString::fromLatin1(kProductionApi)};
        m_archive
            = handoff::encryptedHandoffZip(handoff::buildHandoffFiles(input), m_passphrase, now);
        m_fileName = handoff::handoffFilename(m_credential.username, now);
    } catch (const handoff::InsecureRandomError &) {
        m_failure = t(QStringLiteral("settings.integrations.handoff.noSecureRandom"));
        m_status = HandoffStatus::Failed;
        refresh();
        return;
    } catch (...) {
        m_failure = state::requestErrorText(std::current_exception(), t);
        m_status = HandoffStatus::Failed;
        refresh();
        return;
    }
    platform::runDetached(offer(
                              this, &m_container, m_archive, m_fileName,
                              [this](bool saved) {
                                  m_saves += saved ? 1 : 0;
                                  m_status = HandoffStatus::Ready;
                                  refresh();
                              },
                              [this, t](std::exception_ptr failure) {
                                  m_failure = state::requestErrorText(failure, t);
                                  m_status = HandoffStatus::Failed;
                                  refresh();
                              }),
                          "offer the hand-off");
}

void HandoffDialog::downloadAgain()
{
    if (m_status != HandoffStatus::Ready || m_archive.isEmpty())
        return;
    const state::Translator t = m_container.read(state::tProvider);
    platform::runDetached(offer(
                              this, &m_container, m_archive, m_fileName,
                              [this](bool saved) { m_saves += saved ? 1 : 0; },
                              [this, t](std::exception_ptr failure) {
                                  kit::DashToast::error(this, state::requestErrorText(failure, t));
                              }),
                          "offer the hand-off");
}

void HandoffDialog::copy()
{
    if (m_status != HandoffStatus::Ready)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        kit::DashToast::error(this, m_container.read(state::tProvider)(QStringLiteral(
                                        "settings.integrations.handoff.copyFailed")));
        return;
    }
    clipboard->setText(m_passphrase);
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
    if (clipboard && clipboard->text() == m_passphrase)
        clipboard->clear();
}

void HandoffDialog::requestClose()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_saves > 0) {
        if (m_route)
            m_route->pop();
        m_closing = false;
        return;
    }
    const state::Translator t = m_container.read(state::tProvider);
    kit::DashOverlayRoute *confirm = kit::showDashConfirm(
        this, t(QStringLiteral("settings.integrations.handoff.closeTitle")),
        t(QStringLiteral("settings.integrations.handoff.closeHint")),
        t(QStringLiteral("settings.integrations.handoff.closeAnyway")), {}, true);
    // The confirm is the dialog's child, so it may answer while the dialog is half destroyed.
    confirm->onFinished([self = this, alive = m_alive](const std::optional<QVariant> &answer) {
        if (!*alive)
            return;
        self->m_closing = false;
        if (answer && answer->toBool() && self->m_route)
            self->m_route->pop();
    });
}

void HandoffDialog::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    m_failed->setVisible(m_status == HandoffStatus::Failed);
    m_ready->setVisible(m_status != HandoffStatus::Failed);
    m_failureText->setText(m_failure);
    m_phrase->setText(m_status == HandoffStatus::Building
                          ? t(QStringLiteral("settings.integrations.handoff.building"))
                          : m_passphrase);
    m_copy->setIcon(m_copied ? QStringLiteral("check") : QStringLiteral("copy"));
    m_copy->setEnabled(m_status == HandoffStatus::Ready);
    m_download->setEnabled(m_status == HandoffStatus::Ready);
    m_download->setLoading(m_status == HandoffStatus::Building);
}

kit::DashOverlayRoute *showHandoffDialog(QWidget *context, platform::ProviderContainer &container,
                                         api::CredentialWithSecret credential,
                                         handoff::HandoffMode mode, QString passphrase)
{
    return kit::showDashDialog(
        context,
        [&container, credential = std::move(credential), mode,
         passphrase = std::move(passphrase)](kit::DashOverlayRoute *route) {
            return new HandoffDialog(container, credential, mode, passphrase, route);
        },
        false, 560);
}

} // namespace velto::settings
