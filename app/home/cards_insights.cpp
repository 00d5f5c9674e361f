/*
 * Fills the margin watch, the delivery section and the onboarding nudge of the home page. The
 * first two share a path: setScope() stores the scope and calls update(), which reads its
 * providers through the card's watcher, and both the watcher and the hold are given update() as
 * their callback, so it must be able to run at any time and from any state. An answer that arrives
 * while the hold is not ready is kept back until that callback runs. The nudge has no watcher of
 * its own: visible() decides through the caller's watcher, and setProgress() then builds the
 * content, while the card paints its own face behind it.
 */
#include "home/cards.h"

#include "home/card_widgets.h"

#include "home/figures.h"
#include "home/watch.h"
#include "home/widgets.h"

#include "shell/delivery_channels.h"
#include "shell/router.h"
#include "shell/services.h"

#include "api/codec.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/charts.h"
#include "kit/display.h"
#include "kit/icon.h"
#include "kit/more_row.h"
#include "kit/stats.h"
#include "platform/widgets/router.h"
#include "state/authz/state.h"
#include "state/blocks/delivery_channels.h"
#include "state/blocks/delivery_report.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/modules/state.h"
#include "state/offline/saved_reads.h"
#include "state/session/org_selection.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "kit/foundation/wrap_layout.h"

namespace velto::home {

using namespace card_widgets;

namespace {

// Builds one titled list of the margin watch, the tone colouring the dot before each row. The
// widget is returned without a parent and gets one when the layout it is put in joins the card's
// content, so a caller must place it or delete it.
QWidget *watchList(const QString &title, const QList<api::MarginLedgerRow> &rows,
                   design::DashTone tone, const state::Translator &t,
                   const state::DashFormat &format, const design::VeltoColors &colors)
{
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("home-watch-list"));
    auto *column = tight<QVBoxLayout>(list, 8);
    auto *heading = text(title, DashType::meta().withWeight(500), colors.textMuted, list);
    heading->setAccessibleName(title);
    column->addWidget(heading);
    // With no rows the heading stays and a line says so, as the card builds both lists even when
    // one side has nothing.
    if (rows.isEmpty())
        column->addWidget(
            text(t(QStringLiteral("common.noResults")), DashType::body(), colors.textMuted, list));
    // The rows beyond the cap are summed up in a last line: with 8 rows of which 5 are shown, it
    // stands for the other 3.
    const qsizetype shown = kit::dashRowsShown(rows.size(), kHomeRowsAtMost);
    for (qsizetype index = 0; index < shown; ++index) {
        const auto &row = rows[index];
        auto *line = tight<QHBoxLayout>(nullptr, 8);
        auto *dot = new QWidget(list);
        dot->setFixedSize(6, 6);
        // A plain QWidget fills itself with its palette's Window colour when this is set, so the
        // tone goes in through the palette and no painting code is needed for the dot.
        dot->setAutoFillBackground(true);
        QPalette palette = dot->palette();
        palette.setColor(QPalette::Window, design::DashToneColors::foreground(tone, colors));
        dot->setPalette(palette);
        auto *dotBox = new QVBoxLayout;
        // The top margin sets the dot at 6 to 12 pixels below the line's top, and the stretch
        // under it keeps it beside the name when a reason adds a second line.
        dotBox->setContentsMargins(0, 6, 0, 0);
        dotBox->addWidget(dot);
        dotBox->addStretch(1);
        line->addLayout(dotBox);
        auto *body = tight<QVBoxLayout>(nullptr, 2);
        auto *first = tight<QHBoxLayout>(nullptr, 8);
        QString name = row.itemName;
        // The size is named unless the item has just one: "Tea" in "large" reads "Tea · large",
        // while "one_size" leaves "Tea".
        if (row.sizeLabel != QLatin1String("one_size"))
            name += QStringLiteral(" · ") + row.sizeLabel;
        auto *nameLabel = elided(name, DashType::body(), colors.text, list);
        nameLabel->setObjectName(QStringLiteral("home-watch-name"));
        // The stretch gives the name the spare width, so a long name is what gets shortened and
        // the amount keeps its room.
        first->addWidget(nameLabel, 1);
        first->addWidget(text(format.fmtMoney(row.margin),
                              DashType::mono().withSize(DashType::body().size), colors.text, list));
        body->addLayout(first);
        const QString reason = watchRowReason(t, format, row);
        // No label is made for an empty reason, which would otherwise leave a blank second line
        // under the name.
        if (!reason.isEmpty()) {
            auto *reasonLabel = elided(reason, DashType::small(), colors.textMuted, list);
            reasonLabel->setObjectName(QStringLiteral("home-watch-reason"));
            body->addWidget(reasonLabel);
        }
        line->addLayout(body, 1);
        column->addLayout(line);
    }
    if (shown < rows.size())
        column->addWidget(
            new kit::DashMoreRow(state::moreRowsText(format, t, rows.size() - shown), list));
    // Spare height goes below the rows instead of spreading them apart.
    column->addStretch(1);
    return list;
}

} // namespace

// No body is made here; the first setScope() does that.
HomeMarginWatchCard::HomeMarginWatchCard(platform::ProviderContainer &container, QWidget *parent)
    : HomeChartFrame(QStringLiteral("home-margin-watch"),
                     translator(container)(QStringLiteral("insights.watch.title")), parent)
    , m_container(container)
    , m_watcher(this, container, [this] { update(); })
    , m_hold(this, HomeHold::kMargin, [this] { update(); })
{}

// The body() test lets the first call through even when the scope equals the default one in
// m_scope; without it the card would stay empty.
void HomeMarginWatchCard::setScope(const state::Scope &scope)
{
    if (scope == m_scope && body())
        return;
    m_scope = scope;
    update();
}

// Picks one of the placeholder, the error, the empty text or the figures, in that order. The
// providers are read before the first early return, so each run watches them whichever body it
// ends with.
void HomeMarginWatchCard::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    setTitle(t(QStringLiteral("insights.watch.title")));
    m_lists = nullptr;
    // The scope may give no range. The provider is then left unwatched, and the note's retry has
    // nothing to invalidate.
    const auto key = HomeKeys::scopeRange(m_scope);
    const auto state
        = watchIf(m_watcher, key.has_value(), [&] { return homeMarginWatchProvider(*key); });
    const state::SavedReads saved = m_watcher.watch(state::savedReadsProvider);
    // Set before the early returns below, so the note follows the current range whichever body is
    // shown. The retry holds the container and the key rather than the card.
    setSavedNote(
        savedNoteText(key ? state::readMarkOf(saved, homeMarginWatchProvider(*key)) : std::nullopt,
                      t, format),
        t(QStringLiteral("common.retry")), [&container = m_container, key] {
            if (key)
                container.invalidate(homeMarginWatchProvider(*key));
        });
    // ready() is asked only once there is an answer. If that answer is held back, a body already
    // shown stays, and the placeholder goes up just when there is none; the hold's callback then
    // brings control back here.
    if (awaitingFirst(state) || !m_hold.ready()) {
        if (awaitingFirst(state) || !body())
            setSkeleton(160);
        return;
    }
    if (failed(state)) {
        // The retry takes a reference to the container and a copy of the range, because key is a
        // local that is gone by the time the button is pressed.
        auto &container = m_container;
        const auto range = *key;
        setBody(errorState(
            t, failureWords(t(QStringLiteral("insights.watch.loadFailed")), state.error(), t),
            [&container, range] { container.invalidate(homeMarginWatchProvider(range)); },
            state.isLoading()));
        return;
    }
    const api::MarginWatch *watch = state.value();
    // value() may give a null pointer, and everything below dereferences watch, so
    // marginWatchEmpty() has to answer true for null.
    if (marginWatchEmpty(watch)) {
        setBody(emptyState(t(QStringLiteral("insights.watch.empty"))));
        return;
    }
    const auto &colors = design::VeltoColors::of(this);
    auto *content = new QWidget;
    auto *column = tight<QVBoxLayout>(content, 16);

    auto *headline = new QWidget(content);
    headline->setObjectName(QStringLiteral("home-watch-headline"));
    auto *wrap = tightWrap(headline, 10, 4);
    auto *margin = text(format.fmtMoney(watch->totals.marginKnown), DashType::statFigure(24),
                        colors.text, headline);
    margin->setObjectName(QStringLiteral("home-watch-margin"));
    wrap->addWidget(margin);
    // The service's figure is in percent and the formatter takes a ratio: 42.5 is passed as 0.425.
    // Without a percentage the headline shows the amount alone.
    if (watch->totals.marginPct)
        wrap->addWidget(text(format.fmtPercent(*watch->totals.marginPct / 100.0), DashType::body(),
                             colors.textMuted, headline));
    if (const auto change
        = marginChange(watch->totals.marginKnown, watch->totals.prevMarginKnown)) {
        // No change counts as a gain: 0 gets the success tone and the upward arrow, as does
        // anything above it.
        const design::DashTone tone
            = *change >= 0 ? design::DashTone::Success : design::DashTone::Danger;
        const QColor color = design::DashToneColors::foreground(tone, colors);
        auto *pair = new QWidget(headline);
        pair->setObjectName(QStringLiteral("home-watch-change"));
        auto *row = tight<QHBoxLayout>(pair, 2);
        auto *arrow = new kit::DashIcon(*change >= 0 ? QStringLiteral("arrow-up-right")
                                                     : QStringLiteral("arrow-down-right"),
                                        12, pair);
        arrow->setObjectName(QStringLiteral("home-watch-arrow"));
        arrow->setColor(color);
        row->addWidget(arrow);
        // The sign is dropped because arrow and colour carry the direction: -0.08 shows a downward
        // arrow beside the figure for 0.08.
        const QString pct = format.fmtPercent(std::abs(*change));
        row->addWidget(text(pct, DashType::smallMedium(), color, pair));
        // The spoken name adds what the figure is compared with, which the visible pair leaves
        // out.
        pair->setAccessibleName(pct + QLatin1Char(' ')
                                + t(QStringLiteral("insights.watch.vsPrev")));
        wrap->addWidget(pair);
    }
    column->addWidget(headline);

    // The row is made only when it has a count to show; an empty one would still cost the column
    // its 16 pixels of spacing.
    if (watch->openSignals > 0 || watch->rowsCostUnknown > 0) {
        auto *counts = new QWidget(content);
        auto *countWrap = tightWrap(counts, 12, 4);
        // Adds one count to the row. The translation key also becomes the label's object name, so
        // each count can be found by its key.
        const auto counted = [&](const char *key, qint64 count) {
            state::TranslateOptions options;
            options.count = double(count);
            options.args["count"] = count;
            auto *label = text(t(QString::fromLatin1(key), options), DashType::small(),
                               colors.textMuted, counts);
            label->setObjectName(QString::fromLatin1(key));
            countWrap->addWidget(label);
        };
        if (watch->openSignals > 0)
            counted("insights.watch.openSignals", watch->openSignals);
        if (watch->rowsCostUnknown > 0)
            counted("insights.watch.costUnknown", watch->rowsCostUnknown);
        column->addWidget(counts);
    }

    QWidget *top = watchList(t(QStringLiteral("insights.watch.top")), watch->top,
                             design::DashTone::Success, t, format, colors);
    QWidget *bottom = watchList(t(QStringLiteral("insights.watch.bottom")), watch->bottom,
                                design::DashTone::Warning, t, format, colors);
    // Built stacked; fitLists() stands them side by side when the window is wide enough.
    auto *lists = tight<QVBoxLayout>(nullptr, 16);
    lists->addWidget(top);
    lists->addWidget(bottom);
    column->addLayout(lists);
    m_lists = lists;
    // Runs before the content joins the card, which works because the width is taken from the
    // card's own window; the body then goes in with its lists already the right way round.
    fitLists();

    auto *footer = new QFrame(content);
    footer->setObjectName(QStringLiteral("home-watch-footer"));
    auto *footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(0, 4, 0, 0);
    auto &container = m_container;
    const QString target = QStringLiteral("/reports/operations/profitability");
    // The alignment keeps the link at its own width at the reading start, where it would otherwise
    // stretch across the footer.
    footerLayout->addWidget(
        new HomeLink({t(QStringLiteral("insights.watch.viewAll")),
                      [&container, target] { go(container, target); },
                      [&container, target] { shell::prefetchRoute(container, target); }, true,
                      std::nullopt, nullptr},
                     footer),
        0, Qt::AlignLeading);
    column->addWidget(footer);
    setBody(content);
}

// Turns the one box layout instead of rebuilding the lists, so it is cheap enough to call on every
// resize. Without lists, as under the placeholder or an error, it does nothing.
void HomeMarginWatchCard::fitLists()
{
    if (!m_lists)
        return;
    // A window-size breakpoint: the window's width decides, not the card's.
    const bool side = window()->width() >= design::VeltoSize::windowSm;
    const auto direction = side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Leaving early avoids a new layout pass on each resize. It is also right for freshly stacked
    // lists, whose default stretch and alignment are those the stacked form needs.
    if (m_lists->direction() == direction)
        return;
    m_lists->setDirection(direction);
    for (int i = 0; i < m_lists->count(); ++i) {
        // Side by side, equal stretches share the width; stacked, each list keeps its natural
        // height.
        m_lists->setStretch(i, side ? 1 : 0);
        // A shorter list stays at the top beside a longer one. The alignment is cleared again for
        // the stacked form.
        if (QWidget *list = m_lists->itemAt(i)->widget())
            m_lists->setAlignment(list, side ? Qt::AlignTop : Qt::Alignment());
    }
}

void HomeMarginWatchCard::resizeEvent(QResizeEvent *event)
{
    HomeChartFrame::resizeEvent(event);
    fitLists();
}

// Before the card joins its window, window() is the card itself or its topmost parent so far, so a
// direction chosen then may be wrong and is checked again on show.
void HomeMarginWatchCard::showEvent(QShowEvent *event)
{
    HomeChartFrame::showEvent(event);
    fitLists();
}

void HomeMarginWatchCard::changeEvent(QEvent *event)
{
    HomeChartFrame::changeEvent(event);
    // Covers the card itself being moved to another parent, where window() may now be a different
    // window with another width.
    if (event->type() == QEvent::ParentChange)
        fitLists();
}

// ---- Delivery -----------------------------------------------------------------------------------

HomeDeliverySection::HomeDeliverySection(platform::ProviderContainer &container, QWidget *parent)
    : HomeCardFrame(QStringLiteral("home-delivery"), parent)
    , m_container(container)
    , m_watcher(this, container, [this] { update(); })
    , m_hold(this, HomeHold::kDelivery, [this] { update(); })
{}

// As in the margin watch, the body() test makes sure the first call builds something even for a
// default scope.
void HomeDeliverySection::setScope(const state::Scope &scope)
{
    if (scope == m_scope && body())
        return;
    m_scope = scope;
    update();
}

// Unlike the margin watch it has no separate placeholder: the channels widget shows loading
// itself, so the same widget can go from loading to figures and on to later reports. The body is
// rebuilt for an error, after an error, or when the language changes.
void HomeDeliverySection::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const auto key = HomeKeys::scopeRange(m_scope);
    const auto state
        = watchIf(m_watcher, key.has_value(), [&] { return homeDeliveryProvider(*key); });
    const state::SavedReads saved = m_watcher.watch(state::savedReadsProvider);
    setSavedNote(
        savedNoteText(key ? state::readMarkOf(saved, homeDeliveryProvider(*key)) : std::nullopt, t,
                      format),
        t(QStringLiteral("common.retry")), [&container = m_container, key] {
            if (key)
                container.invalidate(homeDeliveryProvider(*key));
        });
    // Held, it shows the channels loading until its turn comes.
    const bool held = !awaitingFirst(state) && !m_hold.ready();
    // Three cases follow: an awaited answer loads; an answer that is there but held also loads,
    // even if it is a failure; once the hold is ready, a failure is broken and a value is shown.
    const bool loading = held || awaitingFirst(state);
    const bool broken = !held && failed(state);
    // Stays empty while held, so figures that have already arrived do not reach the view before
    // their turn.
    std::optional<state::DeliverySalesReport> report;
    if (const auto *value = state.value(); value && !held)
        report = state::deliverySalesOf(*value);
    // m_shownLanguage is filled only while channels are shown, so a match means they are up in the
    // right language and nothing needs redrawing while held.
    if (held && body() && m_shownLanguage == t.language())
        return;
    // A new report in the same language goes into the shown channels, whose figures have counted
    // up.
    if (!broken && body() && m_shownLanguage == t.language()) {
        // The cast is unchecked and relies on this object name being given to a
        // DashDeliveryChannels alone, as is done below. The language must match because the
        // section header is not rewritten on this path.
        if (auto *shown = body()->findChild<QWidget *>(QStringLiteral("home-delivery-channels"))) {
            static_cast<shell::DashDeliveryChannels *>(shown)->setView(
                state::deliveryChannelsView(report, loading, format, t));
            return;
        }
    }
    // Set again only when channels are built. After an error it stays cleared, so the next report
    // makes a new body instead of looking for channels in the error.
    m_shownLanguage.clear();
    auto *content = new QWidget;
    auto *column = tight<QVBoxLayout>(content, 12);
    auto *header = new kit::DashSectionHeader(t(QStringLiteral("delivery.kpisTitle")), content);
    header->setSubtitle(t(QStringLiteral("dashboard.salesByChannel")));
    column->addWidget(header);
    if (broken) {
        auto &container = m_container;
        const auto range = *key;
        column->addWidget(errorState(
            t, failureWords(t(QStringLiteral("dashboard.deliveryFailed")), state.error(), t),
            [&container, range] { container.invalidate(homeDeliveryProvider(range)); },
            state.isLoading()));
    } else {
        const auto view = state::deliveryChannelsView(report, loading, format, t);
        auto *channels = new shell::DashDeliveryChannels(view, format, content);
        channels->setObjectName(QStringLiteral("home-delivery-channels"));
        column->addWidget(channels);
        m_shownLanguage = t.language();
    }
    setBody(content);
}

// ---- Keep building ------------------------------------------------------------------------------

namespace {

// Room at the end for the dismiss button, which stands over the content.
QMargins nudgeMargins(Qt::LayoutDirection direction)
{
    // The 44 falls on the right in a left-to-right layout and on the left in a right-to-left one,
    // the side where placeClose() puts the button.
    return kit::dashDirectionalMargins(16, 16, 44, 16, direction);
}

} // namespace

HomeKeepBuildingCard::HomeKeepBuildingCard(platform::ProviderContainer &container, QWidget *parent)
    : HomeCardFrame(QStringLiteral("home-keep-building"), parent)
    , m_container(container)
{}

// Asks in steps and stops at the first refusal, so the onboarding status is watched only for a
// selected organisation whose settings the user may edit and while the nudge is not dismissed. The
// pair it returns is what setProgress() takes: done first, then total.
std::optional<std::pair<int, int>>
HomeKeepBuildingCard::visible(platform::widgets::ProviderWatcher &watcher)
{
    NudgeFacts facts;
    const auto orgId = watcher.watch(state::orgIdProvider);
    facts.orgSelected = orgId.has_value();
    if (!facts.orgSelected)
        return std::nullopt;
    facts.canEditSettings
        = watcher.watch(state::authzProvider).can(QStringLiteral("org.settings.edit"));
    if (!facts.canEditSettings)
        return std::nullopt;
    facts.dismissed = watcher.watch(homeNudgeDismissedProvider);
    if (facts.dismissed)
        return std::nullopt;
    const auto status = watcher.watch(state::onboardingStatusProvider(*orgId));
    return nudgeProgress(facts, status.value());
}

// The list of texts and colours serves twice: compared with the last one it tells whether to
// rebuild, and its first four entries are the texts the content is built from. A new entry must
// therefore go after those four, or the indexes below must change with it.
void HomeKeepBuildingCard::setProgress(std::pair<int, int> progress)
{
    const state::Translator t = translator(m_container);
    const auto &colors = design::VeltoColors::of(this);
    state::TranslateOptions options;
    options.args["done"] = progress.first;
    options.args["total"] = progress.second;
    // Each answer the page takes sets the progress again: the content is made again only when it
    // would read or look otherwise, as made anew it cost a polish and a layout of the card.
    QStringList madeFor{t(QStringLiteral("onboarding.nudge.title"), options),
                        t(QStringLiteral("onboarding.nudge.body")),
                        t(QStringLiteral("onboarding.nudge.cta")),
                        t(QStringLiteral("common.dismiss")),
                        colors.accent.name(QColor::HexArgb),
                        colors.text.name(QColor::HexArgb),
                        colors.textMuted.name(QColor::HexArgb)};
    // The progress counts only through the title, the one text given the options. The body() test
    // covers the first call.
    if (body() && madeFor == m_madeFor)
        return;
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(nudgeMargins(layoutDirection()));
    row->setSpacing(16);
    auto *tile = new QLabel(content);
    m_tile = tile;
    tile->setFixedSize(40, 40);
    // The tile paints no background; its rounded tint is drawn by paintEvent(), which finds the
    // place through m_tile.
    tile->setAutoFillBackground(false);
    auto *tileLayout = new QVBoxLayout(tile);
    // Margins of 10 on each side of the 40 pixel tile leave exactly the 20 the icon needs.
    tileLayout->setContentsMargins(10, 10, 10, 10);
    auto *sparkles = new kit::DashIcon(QStringLiteral("sparkles"), 20, tile);
    sparkles->setColor(colors.accent);
    tileLayout->addWidget(sparkles);
    row->addWidget(tile, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    auto *title = text(madeFor[0], DashType::bodyStrong(), colors.text, content);
    title->setObjectName(QStringLiteral("home-nudge-title"));
    title->setWordWrap(true);
    texts->addWidget(title);
    auto *body = text(madeFor[1], DashType::small(), colors.textMuted, content);
    body->setWordWrap(true);
    texts->addWidget(body);
    row->addLayout(texts, 1);
    auto *cta = new kit::DashButton(madeFor[2], content);
    cta->setVariant(kit::DashButtonVariant::Primary);
    cta->setButtonSize(kit::DashButtonSize::Compact);
    cta->setObjectName(QStringLiteral("home-nudge-cta"));
    cta->setDirectionalTrailingIcon(kit::DashDirectionalIcon::arrowForward());
    auto &container = m_container;
    cta->setAction([&container] { go(container, QStringLiteral("/onboarding")); });
    row->addWidget(cta, 0, Qt::AlignVCenter);
    auto *close = new kit::DashIconButton(QStringLiteral("x"), madeFor[3], content);
    close->setObjectName(QStringLiteral("home-nudge-dismiss"));
    close->setVariant(kit::DashButtonVariant::Ghost);
    close->setIconSizePx(16);
    close->setAction([&container] { container.notifier(homeNudgeDismissedProvider).dismiss(); });
    // The button is not in the row's layout, so nothing but placeClose() positions it from here
    // on.
    close->move(0, 8);
    setBody(content);
    close->setParent(content);
    // Raised over its siblings so that it stays visible and takes the clicks where it overlaps
    // them.
    close->raise();
    // Has to be set before placeClose(), which returns at once without it.
    m_close = close;
    // Moved only now, as the labels and buttons above read their texts from it.
    m_madeFor = std::move(madeFor);
    placeClose();
}

// Paints the card's face from a cached pixmap, behind the content, which consists of child
// widgets.
void HomeKeepBuildingCard::paintEvent(QPaintEvent *)
{
    if (!body())
        return;
    // Drawn once per size, tile and colours: the page repaints under its entrance every frame,
    // and stroking the antialiased outline each time waited on the painter's helper threads.
    const auto &colors = design::VeltoColors::of(this);
    // The tile's place is read on each paint, since the layout may move it without the card
    // changing size.
    const QRect tile = m_tile ? QRect(m_tile->mapTo(this, QPoint(0, 0)), m_tile->size()) : QRect();
    const QColor fill = homeMix(colors.surface, colors.accent, 0.05);
    const qreal ratio = devicePixelRatioF();
    // The size is compared in device pixels, so a move to a screen with another scale also
    // redraws: 300 by 80 at ratio 2 needs a pixmap of 600 by 160.
    if (m_face.isNull() || m_face.size() != (QSizeF(size()) * ratio).toSize() || m_faceTile != tile
        || m_faceFill != fill) {
        m_face = QPixmap((QSizeF(size()) * ratio).toSize());
        // With the ratio set, the drawing below can use the card's own coordinates.
        m_face.setDevicePixelRatio(ratio);
        // A new pixmap's pixels are undefined; cleared, the corners outside the rounded outline
        // let the page show through.
        m_face.fill(Qt::transparent);
        QPainter painter(&m_face);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half pixel inset centres the 1 pixel outline on whole pixels: a line at 0.5 covers 0
        // to 1, so it is neither clipped at the edge nor blurred along the straight sides.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        painter.fillPath(path, fill);
        painter.setPen(QPen(design::withAlpha(colors.accent, 0.2), 1));
        painter.drawPath(path);
        if (!tile.isNull()) {
            QPainterPath tilePath;
            tilePath.addRoundedRect(tile, 12, 12);
            painter.fillPath(tilePath, design::withAlpha(colors.accent, 0.1));
        }
        m_faceTile = tile;
        m_faceFill = fill;
    }
    QPainter(this).drawPixmap(0, 0, m_face);
}

void HomeKeepBuildingCard::resizeEvent(QResizeEvent *event)
{
    HomeCardFrame::resizeEvent(event);
    placeClose();
}

void HomeKeepBuildingCard::changeEvent(QEvent *event)
{
    HomeCardFrame::changeEvent(event);
    // A card filled before it joined its window keeps the room and the button at its end.
    if (event->type() == QEvent::LayoutDirectionChange && body()) {
        // Mirrors the margins in place, so a change of direction needs no new content, then moves
        // the button to the same side.
        if (QLayout *row = body()->layout())
            row->setContentsMargins(nudgeMargins(layoutDirection()));
        placeClose();
    }
}

// Puts the dismiss button 8 pixels from the top and from the end edge. In a card 400 wide, a
// button 28 wide goes to x = 400 - 28 - 8 = 364, or to 8 from right to left. Resizes that come
// before the first content find no button and are ignored.
void HomeKeepBuildingCard::placeClose()
{
    if (!m_close || !body())
        return;
    // The content fills the card, but a content made again gets the card's width only later.
    const QSize size = m_close->sizeHint();
    const int x = layoutDirection() == Qt::RightToLeft ? 8 : width() - size.width() - 8;
    m_close->setGeometry(x, 8, size.width(), size.height());
}

} // namespace velto::home
