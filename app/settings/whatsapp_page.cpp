/*
 * Shows the platform operator the state of the WhatsApp gateway, with pairing, unlinking and
 * pausing, and shows a refusal to others. update() is the centre: watched providers, resizes and
 * actions lead to it, it sums up what the cards depend on in a string, and it rebuilds the content
 * only when that string differs from m_built. A rebuild deletes the old widgets, then build() lays
 * the frame and showStatus() fills the m_cards column that build() has just made. Polling,
 * Refresh, Retry and a return from the background only invalidate the status provider, whose new
 * answer comes back through the watcher. Presses go through act(), which keeps the action marked
 * busy until runAction() ends.
 */
#include "settings/whatsapp_page.h"

#include "settings/data/qr.h"
#include "settings/setup_refusal.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/toast.h"
#include "pages/read_mark.h"
#include "platform/future.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace velto::settings {

namespace {

// Milliseconds between two polls, so at most 24 reads a minute from the timer.
constexpr int kPollMs = 2500;
// Seconds away from which a return reads again; the limit itself counts.
constexpr int kStaleAfterHiddenSecs = 30;
// The side of the code's box. The 8 pixels kept free on each edge leave 224 for the image.
constexpr int kQrSide = 240;

QLabel *textLabel(const QString &text, const design::VeltoTextStyle &style, QWidget *parent,
                  bool muted = false)
{
    auto *label = new QLabel(text, parent);
    // Plain text, so that a session name or message holding markup is shown as written and not
    // rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(style.font());
    if (muted) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, design::VeltoColors::of(label).textMuted);
        label->setPalette(palette);
    }
    return label;
}

// The order of the tests decides the wording: configured and reachable come before loggedIn, so a
// linked account behind an unreachable gateway reads as offline, not connected. Without a status
// the pill stays at "checking" in the neutral tone.
kit::DashStatusPill *statusPill(const state::Translator &t,
                                const std::optional<api::WhatsappStatus> &status)
{
    QString key = QStringLiteral("settings.whatsapp.checking");
    design::DashTone tone = design::DashTone::Neutral;
    QString icon;
    if (status && (!status->configured || !status->reachable)) {
        key = QStringLiteral("settings.whatsapp.offline");
        tone = design::DashTone::Warning;
    } else if (status && !status->loggedIn) {
        key = QStringLiteral("settings.whatsapp.awaitingScan");
        tone = design::DashTone::Accent;
        icon = QStringLiteral("qr-code");
    } else if (status) {
        key = QStringLiteral("settings.whatsapp.connected");
        tone = design::DashTone::Success;
    }
    auto *pill = new kit::DashStatusPill(t(key), tone);
    // Only the state awaiting a scan has an icon of its own.
    if (!icon.isEmpty())
        pill->setIcon(icon);
    pill->setObjectName(QStringLiteral("whatsapp-status"));
    return pill;
}

// A painted box under its content: a rounded fill (a tone's soft colour, or the muted surface),
// with a border when asked, or a circle.
class WhatsappBox : public QWidget
{
public:
    // The fill is a function of the colours, not a colour, so each paint takes it from the theme
    // in force. A negative radius asks for a circle.
    WhatsappBox(std::function<QColor(const design::VeltoColors &)> fill, double radius,
                bool bordered = false, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_fill(std::move(fill))
        , m_radius(radius)
        , m_bordered(bordered)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        // Half a pixel in on each side, so that the one-pixel border lies on whole pixels and is
        // not cut off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(m_bordered ? QPen(c.border, 1) : Qt::NoPen);
        painter.setBrush(m_fill(c));
        // Half the height rounds a square into a circle: a tile 48 high gives a box of 47 and a
        // radius of 23.5.
        const double radius = m_radius < 0 ? box.height() / 2 : m_radius;
        painter.drawRoundedRect(box, radius, radius);
    }

private:
    std::function<QColor(const design::VeltoColors &)> m_fill;
    double m_radius;
    bool m_bordered;
};

QColor mutedFill(const design::VeltoColors &c)
{
    return c.surfaceMuted;
}

// An icon in the middle of a tinted square (a card's) or circle (radius -1).
QWidget *glyphTile(const QString &icon, int side, double radius, double glyph, QWidget *parent)
{
    auto *tile = new WhatsappBox(mutedFill, radius, false, parent);
    tile->setFixedSize(side, side);
    auto *centre = new QHBoxLayout(tile);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(new kit::DashIcon(icon, glyph, tile), 0, Qt::AlignCenter);
    return tile;
}

// The card's head: its glyph on a tinted square, the title over the subtitle (a mono tail after
// it, as the session's name), and what stands at its end.
QWidget *cardHead(const QString &icon, const QString &title, const QString &subtitle,
                  QWidget *trailing, const QString &monoTail = {}, int subtitleMost = 0)
{
    // Made without a parent: it passes to the card when the caller adds it to the card's column.
    auto *head = new QWidget;
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(glyphTile(icon, 36, 10, 16, head), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLabel(title, design::DashType::sectionTitle(), head));
    QLabel *sub = textLabel(subtitle, design::DashType::small(), head, true);
    // Zero means no limit. The pause card passes 320, so its hint wraps instead of running towards
    // the switch.
    if (subtitleMost > 0)
        sub->setMaximumWidth(subtitleMost);
    if (monoTail.isEmpty()) {
        texts->addWidget(sub);
    } else {
        auto *line = new QHBoxLayout;
        line->setSpacing(0);
        // Neither label may wrap here, so the words and the session's name read as one line; the
        // stretch after them takes the room left over.
        sub->setWordWrap(false);
        line->addWidget(sub);
        QLabel *tail = textLabel(monoTail, design::DashType::mono(), head, true);
        tail->setWordWrap(false);
        // The mono face keeps its family but takes the small style's size, so that the name
        // matches the words before it.
        QFont small = tail->font();
        small.setPointSizeF(design::DashType::small().font().pointSizeF());
        tail->setFont(small);
        line->addWidget(tail);
        line->addStretch(1);
        texts->addLayout(line);
    }
    row->addLayout(texts, 1);
    if (trailing) {
        // At the head's end, whatever room the words leave.
        trailing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        row->addStretch(0);
        row->addWidget(trailing, 0, Qt::AlignTop);
    }
    return head;
}

// A bordered card and the column its parts stand in, 16 apart.
struct WhatsappCard
{
    kit::DashCard *card;
    QVBoxLayout *column;
};

// The caller fills the column and places the card. The column belongs to the inner widget handed
// to the card, so both pointers hold only as long as the card does.
WhatsappCard card(const QString &name)
{
    auto *inside = new QWidget;
    auto *column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *box = new kit::DashCard(inside, nullptr, 20);
    box->setObjectName(name);
    return {box, column};
}

// A full-width block on a tone's soft fill: its glyph in the tone's colour beside the words.
QWidget *toneBlock(design::DashTone tone, const QString &icon, double glyph, QWidget *words)
{
    auto *box = new WhatsappBox(
        [tone](const design::VeltoColors &c) { return design::DashToneColors::soft(tone, c); }, 12);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto *mark = new kit::DashIcon(icon, glyph, box);
    mark->setColor(design::DashToneColors::foreground(tone, design::VeltoTheme::of(box).colors()));
    row->addWidget(mark, 0, Qt::AlignTop);
    // The words may come without a parent, as a notice's do, or under another one, as the linked
    // label does; from here on they belong to this block.
    words->setParent(box);
    row->addWidget(words, 1);
    return box;
}

// Serves both a gateway that is not configured and one out of reach, so the two share one object
// name and differ only in their words.
QWidget *notice(const QString &title, const QString &message)
{
    auto *texts = new QWidget;
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(textLabel(title, design::DashType::bodyStrong(), texts));
    column->addWidget(textLabel(message, design::DashType::body(), texts, true));
    QWidget *box
        = toneBlock(design::DashTone::Warning, QStringLiteral("alert-triangle"), 20, texts);
    box->setObjectName(QStringLiteral("whatsapp-notice"));
    return box;
}

// The pairing code on a white bordered box, drawn sharp at the size that fits.
class WhatsappQr : public QWidget
{
public:
    WhatsappQr(QPixmap pixmap, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_pixmap(std::move(pixmap))
    {
        // A fixed size, so that no layout can squeeze the code or stretch it.
        setFixedSize(kQrSide, kQrSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(design::VeltoTheme::of(this).colors().border, 1));
        // White in every theme and not a theme colour: a code is scanned as dark marks on a light
        // ground.
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // Bytes that could not be read as an image leave a null pixmap, and the box then stays
        // empty.
        if (m_pixmap.isNull())
            return;
        const QRect inside = rect().adjusted(8, 8, -8, -8);
        // The largest size with the same proportions that fits: a 300 by 300 image becomes 224 by
        // 224, and a single pixel is blown up to the same square.
        const QSize shown = m_pixmap.size().scaled(inside.size(), Qt::KeepAspectRatio);
        // Smoothing would blur the edges between the code's squares when the image is scaled.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawPixmap(
            QRect(inside.center() - QPoint(shown.width() / 2, shown.height() / 2), shown),
            m_pixmap);
    }

private:
    QPixmap m_pixmap;
};

// Runs one action and reports back to the page, which may be destroyed during the wait. The
// QPointer tells whether it was; busy points into the page and done calls back into it, so neither
// may be touched before that check. The arguments are taken by value, so they live in the
// coroutine and not in the caller.
QCoro::Task<> runAction(QPointer<WhatsappPage> page, platform::ProviderContainer *container,
                        WhatsappAction action, bool *busy,
                        std::function<void(const std::optional<api::WhatsappStatus> &)> done)
{
    // Read before the wait, so that the container is not needed after it.
    const state::Translator t = container->read(state::tProvider);
    std::optional<api::WhatsappStatus> answer;
    try {
        answer = co_await runWhatsappAction(*container, action);
    } catch (...) {
        // A failure frees the button, shows the service's reason and calls done without a status,
        // so that the page redraws what it still holds.
        if (page) {
            *busy = false;
            kit::DashToast::error(page, state::requestErrorText(std::current_exception(), t));
            done(std::nullopt);
        }
        co_return;
    }
    if (!page)
        co_return;
    *busy = false;
    // Reached only when the action answered, so the value is there. The page is rebuilt before the
    // toast, which hangs on the page itself and not on the content being replaced.
    done(*answer);
    // Pairing gets no toast. Pause and Resume share one branch and word it by the state the
    // gateway answered with, not by the action that was asked.
    if (action == WhatsappAction::Logout)
        kit::DashToast::success(page, t(QStringLiteral("settings.whatsapp.unlinkedToast")));
    else if (action != WhatsappAction::Pair)
        kit::DashToast::success(page, t(answer->paused
                                            ? QStringLiteral("settings.whatsapp.pausedToast")
                                            : QStringLiteral("settings.whatsapp.resumedToast")));
}

// Asks first and only then acts. The translator is a copy, because the button that started this
// can be deleted by a rebuild while the dialog is open.
QCoro::Task<> confirmUnlink(QPointer<WhatsappPage> page, state::Translator t)
{
    const auto answer = co_await kit::dashRouteResult(
        kit::showDashConfirm(page, t(QStringLiteral("settings.whatsapp.unlinkTitle")),
                             t(QStringLiteral("settings.whatsapp.unlinkHint")),
                             t(QStringLiteral("settings.whatsapp.unlink")), {}, true));
    // All three must hold: the page still exists, the dialog gave an answer, and the answer is
    // yes. A dialog closed without an answer counts as no.
    if (page && answer && answer->toBool())
        page->act(WhatsappAction::Logout);
}

} // namespace

WhatsappPage::WhatsappPage(QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("whatsapp-page"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // Only the interval is set here; update() starts the timer once the user is known to be the
    // operator.
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
    // With the page as context the connection ends with it, so no change of state reaches a
    // deleted page.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { appStateChanged(state); });
    // Last, because the first pass already needs the outer layout and may start the timer.
    update();
}

// One tick of the timer. It reads nothing for a refused user, in the background or while another
// read is running.
void WhatsappPage::poll()
{
    if (!m_platform)
        return;
    // Inactive still counts as in use: the window may be in view without the focus. Hidden and
    // suspended do not.
    const Qt::ApplicationState state = QGuiApplication::applicationState();
    if (state != Qt::ApplicationActive && state != Qt::ApplicationInactive)
        return;
    // A read under way is left to finish. If an answer takes 4 seconds, the tick at 2.5 is skipped
    // and the one at 5 reads again; restarting at each tick could keep a slow answer from ever
    // arriving.
    if (m_watcher.container().read(whatsappStatusProvider).isLoading())
        return;
    m_watcher.container().invalidate(whatsappStatusProvider);
}

void WhatsappPage::appStateChanged(Qt::ApplicationState state)
{
    // The app's clock, so that a time away is the one the rest of the app counts.
    const platform::Clock::TimePoint now = m_watcher.container().clock()->now();
    // Going away only notes the time; whether to read is decided on the return.
    if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) {
        m_hiddenAt = now;
        return;
    }
    // Inactive passes through here and keeps the noted time, so a return by way of Inactive is
    // still measured when Active comes. Without a noted time, as at the first start, there is
    // nothing to measure.
    if (state != Qt::ApplicationActive || !m_hiddenAt)
        return;
    const auto away = now - *m_hiddenAt;
    // Cleared whether or not a read follows, so that each absence is counted once.
    m_hiddenAt.reset();
    if (m_platform && away >= std::chrono::seconds(kStaleAfterHiddenSecs))
        m_watcher.container().invalidate(whatsappStatusProvider);
}

// Starts an action unless the same one is still running. The others have flags of their own; the
// buttons and the switch keep conflicting ones apart by disabling themselves.
void WhatsappPage::act(WhatsappAction action)
{
    // Points into the page's own array, with one place for each action, so it is good only while
    // the page lives.
    bool *busy = &m_busy[int(action)];
    if (*busy)
        return;
    *busy = true;
    // The flags are part of the shape, so this pass shows the control as busy before the request
    // has an answer.
    update();
    platform::runDetached(runAction(this, &m_watcher.container(), action, busy,
                                    [this](const std::optional<api::WhatsappStatus> &) {
                                        // A taken action has marked the status stale: the read
                                        // follows it.
                                        m_built.reset();
                                        // With m_built empty no shape can match, so the content is
                                        // built anew even after a refusal. That puts a switch the
                                        // user has flipped back to the status still held.
                                        update();
                                    }),
                          "run the WhatsApp action");
}

// Brings the page in line with language, rights, status, width and running actions. It may be
// called at any time and as often as needed: when nothing that shows has changed, it leaves the
// widgets alone.
void WhatsappPage::update()
{
    // Watched, not merely read, so that a change of language or rights calls update() again.
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    setLayoutDirection(t.textDirection());
    // Until the rights have loaded nobody counts as the operator, so no status request can go out
    // too early.
    m_platform = authz.loaded() && authz.platform();
    if (!m_platform) {
        m_poll.stop();
        const QString shape = QStringLiteral("forbidden") + t.language();
        // The refusal depends on the language alone, so any other change keeps the pane that
        // stands.
        if (m_built == shape)
            return;
        m_built = shape;
        delete m_content;
        m_content = new SetupRefusalPane({t(QStringLiteral("settings.whatsapp.title")),
                                          t(QStringLiteral("settings.whatsapp.forbidden")),
                                          {},
                                          QStringLiteral("message-circle"),
                                          QStringLiteral("whatsapp-forbidden")},
                                         this);
        m_outer->addWidget(m_content);
        return;
    }
    // Started only when it is idle: start() on a running QTimer begins the interval again, and
    // frequent updates would keep pushing the next poll back.
    if (!m_poll.isActive())
        m_poll.start();
    // Watched only past the refusal above. Watching it earlier would send the status request for
    // users who may not read it.
    const auto read = m_watcher.watch(whatsappStatusProvider);
    std::optional<api::WhatsappStatus> status;
    if (read.hasValue())
        status = *read.value();
    // The shape lists what the cards are drawn from. An idle English page in a wide window begins
    // "pageen00": the first digit is for loading, the second for a window under 640, so 639 gives
    // 1 and 640 gives 0.
    QString shape = QStringLiteral("page") + t.language() + QString::number(read.isLoading())
                    + QString::number(window() && window()->width() < 640);
    // While a status is held, a failed reread adds nothing here, as the line over the cards
    // reports it. Anything new that the cards draw from the status must be added to the shape, or
    // its change will not show.
    if (status)
        shape += QString::number(int(whatsappShapeOf(*status))) + status->session
                 + QString::number(status->paused) + QString::number(status->configured);
    else
        shape += read.hasError() ? QStringLiteral("error") : QStringLiteral("wait");
    // One digit for each action, so that both its start and its end redraw the controls.
    for (const bool busy : m_busy)
        shape += busy ? QLatin1Char('1') : QLatin1Char('0');
    if (m_built == shape)
        return;
    // Noted before the widgets are made, so that an update() arriving during the build finds its
    // shape and returns instead of building again.
    m_built = shape;
    // Deleted at once, not later, so old and new cards never stand side by side. Every pointer
    // into the old content, m_cards included, is void from here until build().
    delete m_content;
    build(t);
    showStatus(t, read);
}

void WhatsappPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only crossing the 640 limit changes the shape: from 900 to 700 nothing is rebuilt, from 700
    // to 600 the page is rebuilt once.
    update();
}

void WhatsappPage::build(const state::Translator &t)
{
    auto *body = new QWidget;
    // Kept for showStatus(), which adds the cards to it. The column belongs to the content and
    // goes with it.
    m_cards = new QVBoxLayout(body);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(12);
    // Over the cards: a status kept from an earlier answer once read again in vain.
    m_cards->addWidget(new pages::ReadMarkLine(m_watcher.container(), [] {
        return std::vector<pages::ShownRead>{whatsappStatusProvider};
    }));
    auto *refresh = new kit::DashButton(t(QStringLiteral("common.refresh")));
    refresh->setObjectName(QStringLiteral("whatsapp-refresh"));
    refresh->setIcon(QStringLiteral("refresh-cw"));
    // A plain read is enough, since update() already watches this provider and has loading in its
    // shape.
    refresh->setLoading(m_watcher.container().read(whatsappStatusProvider).isLoading());
    refresh->setAction([this] { m_watcher.container().invalidate(whatsappStatusProvider); });
    kit::DashPageHeaderSpec header;
    // The page's words are the settings area's own keys (the area's string prefix), where they
    // were asked under `whatsapp.*`.
    header.title = t(QStringLiteral("settings.whatsapp.title"));
    header.subtitle = t(QStringLiteral("settings.whatsapp.subtitle"));
    header.actions = {refresh};
    m_content = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Reading,
                                          false, this);
    m_outer->addWidget(m_content);
}

void WhatsappPage::showStatus(const state::Translator &t,
                              const platform::AsyncValue<api::WhatsappStatus> &read)
{
    // Taken from whatever value the read holds, so a status from an earlier answer is still drawn
    // while a new read runs or after one has failed.
    const std::optional<api::WhatsappStatus> status
        = read.value() ? std::optional(*read.value()) : std::nullopt;
    const WhatsappCard connection = card(QStringLiteral("whatsapp-connection"));
    connection.column->addWidget(cardHead(
        QStringLiteral("message-circle"), t(QStringLiteral("settings.whatsapp.connection")),
        t(QStringLiteral("settings.whatsapp.session")) + QStringLiteral(": "),
        statusPill(t, status), status ? status->session : QStringLiteral("—")));
    connection.column->addWidget(connectionBody(t, read));
    m_cards->addWidget(connection.card);
    // Without a configured gateway there is nothing to pause. Being out of reach does not remove
    // the card.
    if (status && status->configured) {
        const WhatsappCard pause = card(QStringLiteral("whatsapp-pause"));
        auto *toggle = new kit::DashSwitch;
        toggle->setObjectName(QStringLiteral("whatsapp-pause-switch"));
        toggle->setLabel(t(QStringLiteral("settings.whatsapp.pauseTitle")));
        // Set before the handler is attached, so that filling in the state cannot be taken for a
        // press.
        toggle->setValue(status->paused);
        // One switch stands for two actions, so either of them running locks it.
        const bool pausing
            = m_busy[int(WhatsappAction::Pause)] || m_busy[int(WhatsappAction::Resume)];
        toggle->setControlEnabled(!pausing);
        toggle->setOnChanged(
            [this](bool on) { act(on ? WhatsappAction::Pause : WhatsappAction::Resume); });
        auto *trailing = new QWidget;
        auto *row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        if (status->paused)
            row->addWidget(new kit::DashStatusPill(t(QStringLiteral("settings.whatsapp.paused")),
                                                   design::DashTone::Warning, trailing));
        row->addWidget(toggle);
        pause.column->addWidget(cardHead(
            QStringLiteral("pause-circle"), t(QStringLiteral("settings.whatsapp.pauseTitle")),
            t(QStringLiteral("settings.whatsapp.pauseHint")), trailing, {}, 320));
        m_cards->addWidget(pause.card);
    }
    // Takes the height left over, so that the cards stay at the top at their own size.
    m_cards->addStretch(1);
}

// Picks the card's body: bars while the first answer is awaited, an error when there is no status
// to show, and otherwise the body for the gateway's shape. A status already held wins over an
// error.
QWidget *WhatsappPage::connectionBody(const state::Translator &t,
                                      const platform::AsyncValue<api::WhatsappStatus> &read)
{
    const std::optional<api::WhatsappStatus> status
        = read.value() ? std::optional(*read.value()) : std::nullopt;
    if (!status && state::awaitingFirst(read)) {
        auto *wait = new QWidget;
        wait->setObjectName(QStringLiteral("whatsapp-skeleton"));
        auto *bars = new QVBoxLayout(wait);
        bars->setContentsMargins(0, 0, 0, 0);
        bars->setSpacing(12);
        bars->addWidget(kit::dashSkeleton(std::nullopt, 48, 8, wait));
        bars->addWidget(kit::dashSkeleton(std::nullopt, 40, 8, wait));
        return wait;
    }
    // Reached with no status and no first answer to wait for. Retry invalidates the provider, and
    // the new state comes back through update().
    if (!status) {
        auto *error = new kit::DashErrorState(
            read.hasError() ? state::requestErrorText(read.error(), t) : QString(),
            [this] { m_watcher.container().invalidate(whatsappStatusProvider); }, read.isLoading(),
            false, nullptr, t(QStringLiteral("common.loadFailed")));
        error->setObjectName(QStringLiteral("whatsapp-error"));
        return error;
    }
    // Each case returns its own body except Linked, which goes on below the switch. A new shape
    // without a case would land there too and be shown as linked.
    switch (whatsappShapeOf(*status)) {
    case WhatsappShape::NotConfigured:
        return notice(t(QStringLiteral("settings.whatsapp.notConfigured")),
                      t(QStringLiteral("settings.whatsapp.notConfiguredHint")));
    case WhatsappShape::Unreachable:
        return notice(t(QStringLiteral("settings.whatsapp.unreachable")),
                      t(QStringLiteral("settings.whatsapp.unreachableHint")));
    case WhatsappShape::Pairing: {
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        QPixmap pixmap;
        // Both dereferences need an image that is there and can be decoded to bytes. They rest on
        // the Pairing shape being given only then; an answer whose image is "not-an-image" is
        // shown as not linked instead.
        pixmap.loadFromData(*qrImageBytes(*status->qrImage));
        auto *image = new WhatsappQr(std::move(pixmap), box);
        image->setObjectName(QStringLiteral("whatsapp-qr"));
        // The code is only painted, so a screen reader needs these words in its place.
        image->setAccessibleName(t(QStringLiteral("settings.whatsapp.qrAlt")));
        column->addWidget(image, 0, Qt::AlignHCenter);
        // Each step after its number in a column of its own, the whole at most 320 wide.
        auto *steps = new QWidget(box);
        steps->setMaximumWidth(320);
        auto *grid = new QGridLayout(steps);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(0);
        grid->setVerticalSpacing(4);
        // A fixed least width for the numbers, so that the three texts start on one line below
        // each other.
        grid->setColumnMinimumWidth(0, 20);
        const char *keys[]
            = {"settings.whatsapp.step1", "settings.whatsapp.step2", "settings.whatsapp.step3"};
        // Counts from 0 for the rows and keys but from 1 for the reader: row 0 shows "1." beside
        // step1.
        for (int step = 0; step < 3; ++step) {
            grid->addWidget(textLabel(QString::number(step + 1) + QLatin1Char('.'),
                                      design::DashType::small(), steps, true),
                            step, 0, Qt::AlignTop);
            grid->addWidget(textLabel(t(QString::fromLatin1(keys[step])), design::DashType::small(),
                                      steps, true),
                            step, 1);
        }
        grid->setColumnStretch(1, 1);
        column->addWidget(steps, 0, Qt::AlignHCenter);
        return box;
    }
    case WhatsappShape::NotLinked: {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("whatsapp-not-linked"));
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        // The radius of -1 makes this tile a circle.
        column->addWidget(glyphTile(QStringLiteral("qr-code"), 48, -1, 20, box), 0,
                          Qt::AlignHCenter);
        column->addWidget(textLabel(t(QStringLiteral("settings.whatsapp.notLinked")),
                                    design::DashType::body(), box, true),
                          0, Qt::AlignHCenter);
        auto *pair = new kit::DashButton(t(QStringLiteral("settings.whatsapp.startPairing")));
        pair->setObjectName(QStringLiteral("whatsapp-pair"));
        pair->setIcon(QStringLiteral("smartphone"));
        pair->setVariant(kit::DashButtonVariant::Primary);
        pair->setLoading(m_busy[int(WhatsappAction::Pair)]);
        // Pairing and logging out shut each other out, as both change the same link; the unlink
        // button below has the same rule.
        pair->setPressEnabled(!m_busy[int(WhatsappAction::Pair)]
                              && !m_busy[int(WhatsappAction::Logout)]);
        pair->setAction([this] { act(WhatsappAction::Pair); });
        column->addWidget(pair, 0, Qt::AlignHCenter);
        return box;
    }
    case WhatsappShape::Linked:
        break;
    }
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    QLabel *linked = textLabel(t(QStringLiteral("settings.whatsapp.linked")),
                               design::DashType::bodyStrong(), box);
    QPalette palette = linked->palette();
    // The palette is a copy of the label's own, so only the text colour changes and it has to be
    // set back on the label.
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().success);
    linked->setPalette(palette);
    QWidget *done
        = toneBlock(design::DashTone::Success, QStringLiteral("check-circle-2"), 16, linked);
    done->setObjectName(QStringLiteral("whatsapp-linked"));
    column->addWidget(done);
    auto *unlink = new kit::DashButton(t(QStringLiteral("settings.whatsapp.unlink")));
    unlink->setObjectName(QStringLiteral("whatsapp-unlink"));
    unlink->setIcon(QStringLiteral("power"));
    // The kit's outlined danger button, not a button of the page's own drawing.
    unlink->setVariant(kit::DashButtonVariant::OutlineDanger);
    // Across the whole card on a narrow window.
    const bool narrow = window() && window()->width() < 640;
    unlink->setExpand(narrow);
    unlink->setLoading(m_busy[int(WhatsappAction::Logout)]);
    unlink->setPressEnabled(!m_busy[int(WhatsappAction::Pair)]
                            && !m_busy[int(WhatsappAction::Logout)]);
    // Only opens the question; the log-out goes through act() after a yes. The translator is
    // captured by value, since the press comes long after this call has returned.
    unlink->setAction(
        [this, t] { platform::runDetached(confirmUnlink(this, t), "unlink WhatsApp"); });
    // Added without an alignment the button fills the column. AlignLeading follows the layout
    // direction instead: left in English, right in Arabic.
    if (narrow)
        column->addWidget(unlink);
    else
        column->addWidget(unlink, 0, Qt::AlignLeading);
    return box;
}

} // namespace velto::settings
