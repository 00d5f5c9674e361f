/*
 * Builds two self-contained widgets that call the loyalty service through the provider container
 * and draw the answer in place. Both start a detached coroutine that holds its widget through a
 * QPointer, catches every failure, and calls back only while the widget still exists. The wallet
 * panel asks on a press, keeps its last good status next to a newer error, and refuses a second
 * check while one is running. The birthday preview is driven by schedule(): a typing pause leads
 * to ask(), whose answer is matched by key, measured, and drawn by showPreview() after a second
 * timer. The container is kept by reference and used after the awaits, so it must outlive the
 * widgets and their pending calls.
 */
#include "settings/loyalty_panels.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "pages/paced_timer.h"
#include "platform/future.h"
#include "state/data/core_providers.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>

#include <QCoroTask>

namespace velto::settings {

namespace {

// Plain text is forced because service replies and typed greetings pass through here; QLabel's
// automatic format could otherwise take something like "<b>" in them as markup.
QLabel *lpanelText(const QString &text, const design::VeltoTextStyle &style, const QColor &color,
                   QWidget *parent)
{
    QLabel *label = kit::styledLabel(text, style, color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The arguments are taken by value so that they live in the coroutine's frame across the await. An
// exception becomes display text, so done gets either a status or an error and the caller can
// always end its busy state.
QCoro::Task<> lpanelCheck(QPointer<LoyaltyWalletPanel> panel,
                          platform::ProviderContainer *container, std::optional<QString> branchId,
                          std::function<void(std::optional<api::WalletStatus>, QString)> done)
{
    std::optional<api::WalletStatus> status;
    QString error;
    try {
        auto call = container->read(state::apiProvider)->loyalty().getLoyaltyWalletStatus(branchId);
        status = co_await std::move(call);
    } catch (...) {
        error
            = state::requestErrorText(std::current_exception(), container->read(state::tProvider));
    }
    // The panel may have been destroyed during the await. This test is what lets the callback use
    // its own pointer without testing it again.
    if (panel)
        done(std::move(status), error);
}

// Failure is reported as an empty preview, with no error text: the greeting is only an aid to the
// form, and an empty value makes the panel hide.
QCoro::Task<> lpanelPreview(QPointer<LoyaltyBirthdayPreview> panel,
                            platform::ProviderContainer *container, api::LoyaltySettings settings,
                            std::function<void(std::optional<api::BirthdayPreview>)> done)
{
    std::optional<api::BirthdayPreview> preview;
    try {
        auto call = container->read(state::apiProvider)
                        ->loyalty()
                        .previewLoyaltyBirthdayMessage(std::move(settings));
        preview = co_await std::move(call);
    } catch (...) {
        preview.reset();
    }
    if (panel)
        done(std::move(preview));
}

// Builds the identity of a greeting from the fields that count as a change to it; edits elsewhere
// in the programme give the same key and so cause no request. A field left out here would not
// refresh the preview when edited.
QString lpanelKey(const api::LoyaltySettings &s)
{
    // The prefix keeps a missing message apart from an empty one: missing gives "0", empty gives
    // "1", and the text "0" gives "10".
    const auto part = [](const std::optional<QString> &text) {
        return text ? QStringLiteral("1") + *text : QStringLiteral("0");
    };
    // The separator is a control character not normally typed, so text moving from one field to
    // the next still changes the key. An amount of 50, no first message and an empty second one
    // end the key with 50, 0 and 1.
    return QStringList{s.programName, s.mode,
                       s.birthdayRewardAmount ? QString::number(*s.birthdayRewardAmount)
                                              : QStringLiteral("-"),
                       part(s.birthdayMessage), part(s.birthdayMessageAr)}
        .join(QChar(0x1f));
}

} // namespace

LoyaltyWalletPanel::LoyaltyWalletPanel(platform::ProviderContainer &container,
                                       std::optional<QString> branchId, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_branchId(std::move(branchId))
{
    setObjectName(QStringLiteral("loyalty-wallet-status"));
    const state::Translator t = container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new kit::DashIcon(QStringLiteral("wallet"), 16, this));
    titleRow->addWidget(lpanelText(t(QStringLiteral("settings.loyalty.walletStatus")),
                                   design::DashType::bodyStrong(), c.text, this),
                        1);
    titles->addLayout(titleRow);
    titles->addWidget(lpanelText(t(QStringLiteral("settings.loyalty.walletStatusHint")),
                                 design::DashType::small(), c.textMuted, this));
    heading->addLayout(titles, 1);
    m_check = new kit::DashButton(t(QStringLiteral("settings.loyalty.walletCheck")), this);
    m_check->setObjectName(QStringLiteral("loyalty-wallet-check"));
    m_check->setVariant(kit::DashButtonVariant::Outline);
    m_check->setButtonSize(kit::DashButtonSize::Compact);
    m_check->setAction([this] { check(); });
    heading->addWidget(m_check, 0, Qt::AlignTop);
    column->addLayout(heading);
    // Stays empty until the first check; showResult() refills this layout alone, so the heading
    // and button above are never rebuilt.
    m_result = new QVBoxLayout;
    m_result->setSpacing(8);
    column->addLayout(m_result);
}

// Only the error is cleared at the start, so an earlier status stays readable while the new answer
// is awaited. The busy flag matters because answers carry no key: with two checks in flight, the
// later arrival would win whichever was asked first.
void LoyaltyWalletPanel::check()
{
    if (m_busy)
        return;
    m_busy = true;
    m_error.reset();
    m_check->setLoading(true);
    showResult();
    QPointer<LoyaltyWalletPanel> self(this);
    platform::runDetached(
        lpanelCheck(self, &m_container, m_branchId,
                    [self](std::optional<api::WalletStatus> status, const QString &error) {
                        // A failed check keeps the status shown before it.
                        if (status)
                            self->m_status = std::move(status);
                        else
                            self->m_error = error;
                        // Reached after success and failure alike; if either path skipped it, the
                        // guard in check() would turn away every later press.
                        self->m_busy = false;
                        self->m_check->setLoading(false);
                        self->showResult();
                    }),
        "check the loyalty pass");
}

// Redraws from m_error and m_status, so it can be called at any point of a check. Both may be set,
// in which case the error stands above the older status; with neither, the area is left empty.
void LoyaltyWalletPanel::showResult()
{
    while (QLayoutItem *item = m_result->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        else if (QLayout *layout = item->layout())
            delete layout;
        delete item;
    }
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    if (m_error) {
        QLabel *error = lpanelText(*m_error, design::DashType::small(), c.errorText(), this);
        error->setObjectName(QStringLiteral("loyalty-wallet-error"));
        m_result->addWidget(error);
    }
    if (!m_status)
        return;
    auto *grid = new QWidget(this);
    auto *boxes = new QGridLayout(grid);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->setSpacing(12);
    // The width is read when the boxes are built, so a later resize changes the columns only at
    // the next redraw.
    const int perRow = window()->width() >= 640 ? 2 : 1;
    // The label column holds translation keys, turned into text in the loop. The pointers reach
    // into m_status, which must not be reassigned while this table is in use.
    const struct
    {
        const char *name;
        QString label;
        const api::WalletProvider *provider;
    } providers[]{{"apple", QStringLiteral("settings.loyalty.walletApple"), &m_status->apple},
                  {"apns", QStringLiteral("settings.loyalty.walletApns"), &m_status->apns},
                  {"google", QStringLiteral("settings.loyalty.walletGoogle"), &m_status->google}};
    int index = 0;
    for (const auto &[name, label, provider] : providers) {
        auto *box = new QWidget(grid);
        box->setObjectName(QStringLiteral("loyalty-wallet-") + QString::fromLatin1(name));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // Readiness picks only the icon and its colour; the lines of text below follow the
        // missing, detail and configured fields on their own.
        const bool healthy = provider->isReady();
        auto *icon = new kit::DashIcon(
            healthy ? QStringLiteral("circle-check") : QStringLiteral("alert-circle"), 16, box);
        icon->setObjectName(healthy ? QStringLiteral("healthy") : QStringLiteral("warning"));
        icon->setColor(healthy ? c.success : c.warning);
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(2);
        lines->addWidget(lpanelText(t(label), design::DashType::bodyStrong(), c.text, box));
        if (!provider->missing.isEmpty()) {
            lines->addWidget(lpanelText(t(QStringLiteral("settings.loyalty.walletMissing")),
                                        design::DashType::small(), c.warning, box));
            for (const QString &missing : provider->missing) {
                QLabel *item = lpanelText(missing, design::DashType::mono(), c.textMuted, box);
                // Qt mirrors AlignLeft in a right-to-left widget, so the direction is fixed as
                // well to keep these entries at the left on an Arabic page.
                item->setLayoutDirection(Qt::LeftToRight);
                item->setAlignment(Qt::AlignLeft);
                lines->addWidget(item);
            }
        }
        // The service's own detail takes the place of the general ready line. A provider with no
        // detail that is not configured gets neither.
        if (provider->detail)
            lines->addWidget(
                lpanelText(*provider->detail, design::DashType::small(), c.textMuted, box));
        else if (provider->configured)
            lines->addWidget(lpanelText(t(QStringLiteral("settings.loyalty.walletReady")),
                                        design::DashType::small(), c.textMuted, box));
        row->addLayout(lines, 1);
        // With two per row, indexes 0, 1 and 2 land at row 0 column 0, row 0 column 1 and row 1
        // column 0; with one per row they stack.
        boxes->addWidget(box, index / perRow, index % perRow, Qt::AlignTop);
        ++index;
    }
    m_result->addWidget(grid);
}

LoyaltyBirthdayPreview::LoyaltyBirthdayPreview(platform::ProviderContainer &container,
                                               QWidget *parent)
    : pages::FormPanel(parent)
    , m_container(container)
{
    setObjectName(QStringLiteral("loyalty-birthday-preview"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(kBirthdayPreviewDelayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { ask(); });
    m_show.setSingleShot(true);
    m_show.setInterval(pages::kRestPause);
    pages::pacedOn(&m_show, this, [this] { showPreview(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(design::VeltoSpace::md, design::VeltoSpace::md,
                               design::VeltoSpace::md, design::VeltoSpace::md);
    column->setSpacing(8);
    // An empty tinted box would show otherwise; from here on showPreview() decides the visibility.
    hide();
}

// Starting a running timer restarts it, so changes at 0, 150 and 300 ms lead to one request at 700
// ms. The key is stored at once, not when the request leaves, which makes answers to older text
// stale from the first new keystroke. An unchanged key returns early, even after a failed request.
void LoyaltyBirthdayPreview::schedule(const api::LoyaltySettings &settings)
{
    const QString key = lpanelKey(settings);
    if (m_key == key)
        return;
    m_key = key;
    m_pending = settings;
    m_timer.start();
}

void LoyaltyBirthdayPreview::ask()
{
    if (!m_pending)
        return;
    QPointer<LoyaltyBirthdayPreview> self(this);
    // The key is copied to travel with the request, since m_key may move on before the answer. If
    // the text goes from A to B and back to A, the first answer for A is accepted again.
    const QString key = m_key.value_or(QString());
    platform::runDetached(lpanelPreview(self, &m_container, *m_pending,
                                        [self, key](std::optional<api::BirthdayPreview> preview) {
                                            // An answer for an older greeting is not shown.
                                            if (self->m_key != key)
                                                return;
                                            self->m_preview = std::move(preview);
                                            // A run of its own for the lines' fonts, one for
                                            // their layout: both in one held the window past a
                                            // frame.
                                            self->measurePreview();
                                            // A newer answer within the pause restarts it, so only
                                            // the latest preview is drawn.
                                            self->m_show.start();
                                        }),
                          "preview the loyalty pass");
}

void LoyaltyBirthdayPreview::measurePreview() const
{
    if (!m_preview)
        return;
    // The widths are thrown away; the measuring itself is the point, as it makes Qt find fonts for
    // the characters. The widget's font fills in what the body style leaves unset.
    const QFontMetricsF metrics(design::DashType::body().font().resolve(font()));
    (void)metrics.horizontalAdvance(m_preview->en);
    (void)metrics.horizontalAdvance(m_preview->ar);
}

// Children are deleted at once, which also takes them out of the layout before new lines are
// added. The layout is not a widget, so the search passes over it and it is reused. An empty
// preview, as after a failure, clears the old lines and hides the box.
void LoyaltyBirthdayPreview::showPreview()
{
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    setVisible(m_preview.has_value());
    if (!m_preview)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    // The cast relies on the constructor having installed a QVBoxLayout.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->addWidget(lpanelText(t(QStringLiteral("settings.loyalty.birthdayPreview")),
                                 design::DashType::small(), c.textMuted, this));
    QLabel *english = lpanelText(m_preview->en, design::DashType::body(), c.text, this);
    english->setObjectName(QStringLiteral("loyalty-birthday-preview-en"));
    // AlignLeading follows the label's own direction, so the English line starts at the left and
    // the Arabic one at the right, whatever the direction of the page.
    english->setLayoutDirection(Qt::LeftToRight);
    english->setAlignment(Qt::AlignLeading);
    column->addWidget(english);
    QLabel *arabic = lpanelText(m_preview->ar, design::DashType::body(), c.text, this);
    arabic->setObjectName(QStringLiteral("loyalty-birthday-preview-ar"));
    arabic->setLayoutDirection(Qt::RightToLeft);
    arabic->setAlignment(Qt::AlignLeading);
    column->addWidget(arabic);
}

} // namespace velto::settings
