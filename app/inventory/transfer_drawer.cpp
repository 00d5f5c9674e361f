/*
 * Builds the side panel that shows one stock transfer and offers the steps its viewer may take on
 * it. The panel keeps its own copy of the transfer, and what it shows is built again from that
 * copy after each change. The copy is replaced either by a reload of the list the panel was opened
 * from, or by the answer of a step: a dialog's result or the reply to the send request. Sending
 * runs as a detached coroutine that reports back to the panel, first to mark it busy and then with
 * the sent transfer or a failure. That coroutine and the dialogs can outlast the panel, so both
 * reach it through a guarded pointer.
 */
#include "inventory/transfer_drawer.h"

#include "inventory/data/ingredients_data.h"
#include "inventory/data/inventory_queries.h"
#include "inventory/transfer_dialog.h"
#include "inventory/transfer_dialogs.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"
#include "kit/on_hand_figure.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "pages/read_mark.h"
#include "platform/future.h"
#include "state/authz/gates.h"
#include "state/authz/state.h"
#include "state/catalog/ingredients.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include "api/client/facade.h"
#include "api/client/inventory.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace velto::inventory {

namespace {

// A status that matches none of these four gets the neutral tone, so a new status still draws a
// pill.
design::DashTone drawerTone(const QString &status)
{
    if (status == u"requested")
        return design::DashTone::Info;
    if (status == u"dispatched")
        return design::DashTone::Accent;
    if (status == u"received")
        return design::DashTone::Success;
    if (status == u"cancelled")
        return design::DashTone::Danger;
    return design::DashTone::Neutral;
}

kit::DashIcon *routeIcon(const kit::DashDirectionalIcon &name, QWidget *parent)
{
    return new kit::DashIcon(name, 14, parent);
}

// The reading direction comes from the text itself, so a name keeps its own direction whatever the
// language of the words around it. The muted colour is looked up once, here, through the parent's
// theme.
design::VeltoClippedText *drawerLabel(const QString &text, const design::VeltoTextStyle &style,
                                      QWidget *parent, bool muted = false)
{
    auto *label = new design::VeltoClippedText(text, parent);
    label->setTextStyle(style);
    label->setTextDirection(kit::dashParagraphDirectionOf(text));
    if (muted)
        label->setColor(design::VeltoTheme::of(parent).colors().textMuted);
    return label;
}

// A line's quantity: the figure in the figures' face, its unit a word beside it, at the end.
kit::OnHandFigure *amountFigure(const state::DashFormat &format, const state::Translator &t,
                                double quantity, const QString &unit, QWidget *parent)
{
    auto *figure = new kit::OnHandFigure(parent);
    figure->setValue(kit::dashFigure(format.fmtNumber(quantity)), false, QString(),
                     unitLabel(t, unit));
    return figure;
}

// The parameters are taken by value because the coroutine goes on after its caller has returned; a
// reference to the drawer's transfer could dangle by then. The container is a plain pointer and
// must outlive the request.
QCoro::Task<> sendDispatch(QPointer<TransferDrawer> drawer, platform::ProviderContainer *container,
                           QString ref, QString from, QString id)
{
    const state::Translator t = container->read(state::tProvider);
    state::TranslateOptions title;
    title.args["ref"] = ref.toStdString();
    state::TranslateOptions message;
    message.args["from"] = from.toStdString();
    kit::DashOverlayRoute *ask = kit::showDashConfirm(
        drawer, t(QStringLiteral("inventory.transfers.dispatchConfirm"), title),
        t(QStringLiteral("inventory.transfers.dispatchConsequence"), message),
        t(QStringLiteral("inventory.transfers.sendNow")));
    kit::DashRouteAwaiter answer = kit::dashRouteResult(ask);
    const std::optional<QVariant> confirmed = co_await answer;
    // Dismissing the question gives no value, refusing gives false, and the drawer may have been
    // destroyed while the question was open. In each case nothing is sent.
    if (!confirmed || !confirmed->toBool() || !drawer)
        co_return;
    // Neither a transfer nor a failure means that the request is starting: the drawer turns busy
    // and its buttons stop taking presses.
    drawer->dispatched(std::nullopt, nullptr);
    // Built from the container and not from the drawer, so the marking below still works when the
    // drawer has closed during the request.
    const state::StaleMarker marks(*container, stale::stock());
    try {
        const auto api = container->read(state::apiProvider);
        api::StockTransfer sent = co_await api->inventory().dispatchTransfer(id);
        // Comes before the drawer is looked at: the transfer has been sent whether or not the
        // panel is still open, and what was read about stock before is out of date either way.
        marks();
        if (drawer)
            drawer->dispatched(std::move(sent), nullptr);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // A transfer that changed meanwhile is read again, so the drawer shows where it stands.
        if (state::isStaleRefusal(failure))
            marks();
        // Reached for each failure of the request, stale or not. Without this call an open drawer
        // would stay busy and its steps disabled.
        if (drawer)
            drawer->dispatched(std::nullopt, failure);
    }
}

} // namespace

// Shows source, arrow and destination as one run of small widgets that can wrap onto a further
// line when names are long. The widgets are children of this one and go with it.
TransferRoute::TransferRoute(const QString &source, bool sourceWarehouse,
                             const QString &destination, bool destinationWarehouse, QWidget *parent)
    : QWidget(parent)
{
    auto *line = new kit::DashWrapLayout(this, 4, 4);
    line->setContentsMargins(0, 0, 0, 0);
    // Both halves of the pair name the same picture, so the mark does not change with the reading
    // direction.
    const kit::DashDirectionalIcon warehouse{QStringLiteral("warehouse"),
                                             QStringLiteral("warehouse")};
    // The key names the widgets of one side: "route-source" is the label, and
    // "route-source-warehouse" is the mark in front of it, which exists only when that side is a
    // warehouse.
    const auto side = [&](const QString &name, bool isWarehouse, const char *key) {
        if (isWarehouse) {
            auto *mark = routeIcon(warehouse, this);
            mark->setObjectName(QString::fromLatin1(key) + QStringLiteral("-warehouse"));
            line->addWidget(mark);
        }
        auto *label = drawerLabel(name, design::DashType::body(), this, true);
        label->setObjectName(QString::fromLatin1(key));
        line->addWidget(label);
    };
    side(source, sourceWarehouse, "route-source");
    line->addWidget(routeIcon(kit::DashDirectionalIcon::arrowForward(), this));
    side(destination, destinationWarehouse, "route-destination");
}

// Builds the fixed frame once: the read mark, the scrolling body, the footer and the surface
// around them. Later changes refill the column and the footer but leave the frame in place.
TransferDrawer::TransferDrawer(platform::ProviderContainer &container, TransfersKey listKey,
                               api::StockTransfer transfer, kit::DashOverlayRoute *route,
                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_listKey(std::move(listKey))
    , m_transfer(std::move(transfer))
    , m_route(route)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("transfer-drawer-host"));
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_body = new QWidget;
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    // The column layout is already on m_body here; a scroll area wants the layout set before it is
    // given the widget. It also takes ownership of m_body.
    scroll->setWidget(m_body);
    auto *holder = new QWidget;
    auto *holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    holderColumn->setSpacing(12);
    // Over the transfer: kept from an earlier answer once its list was read again in vain.
    holderColumn->addWidget(new pages::ReadMarkLine(
        container, [this] { return std::vector<pages::ShownRead>{transfersProvider(m_listKey)}; }));
    // The stretch gives the scrolling part the spare height, so the footer stays at the bottom and
    // does not scroll away with the lines.
    holderColumn->addWidget(scroll, 1);
    m_footer = new QWidget(holder);
    m_footer->setObjectName(QStringLiteral("transfer-drawer-steps"));
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(8);
    holderColumn->addWidget(m_footer);
    kit::DashSurfaceSpec spec;
    spec.title = m_transfer.reference;
    spec.body = holder;
    m_surface = new kit::DashSurface(std::move(spec), route, this);
    m_surface->setObjectName(QStringLiteral("transfer-drawer"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_surface);
    // Has to come last, since it fills m_column, m_footer and the titles of m_surface, which must
    // all exist by then. It also sets up the first watches.
    apply();
}

TransferDrawer::~TransferDrawer() = default;

// Takes over a newer state of the transfer straight from a step's answer, without waiting for the
// list to be read again. A later reload of the list still replaces it if it holds a row with the
// same id.
void TransferDrawer::show(const api::StockTransfer &transfer)
{
    m_transfer = transfer;
    rebuild();
}

// Runs once from the constructor and again when something watched here changes. Most watched
// values are dropped because rebuild() reads them again itself; the watch is what brings the next
// run. The permission watches come after the copy is refreshed, so they follow the branch ids of
// the newest row.
void TransferDrawer::apply()
{
    (void)m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    // A reload of the list the drawer came from shows the transfer as it now stands.
    const auto list = m_watcher.watch(transfersProvider(m_listKey));
    // While the list has no value, or when it no longer holds this transfer, the copy at hand is
    // kept and the drawer goes on showing it.
    if (const QList<api::StockTransfer> *rows = list.value()) {
        for (const api::StockTransfer &row : *rows) {
            if (row.id == m_transfer.id)
                m_transfer = row;
        }
    }
    (void)m_watcher.watch(state::authzAtProvider(m_transfer.sourceBranchId));
    (void)m_watcher.watch(state::authzAtProvider(m_transfer.destinationBranchId));
    (void)m_watcher.watch(state::activeBranchesProvider);
    rebuild();
}

// Draws from m_transfer and m_busy, so both must be set before the call. It reads the providers
// without watching them: a provider that should trigger a redraw has to be watched in apply().
void TransferDrawer::rebuild()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    m_surface->setTitles(m_transfer.reference, QString());
    while (QLayoutItem *item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    addStatusAndRoute(t);
    addLines(t, format);
    addTransitAndNote(t, format);
    addHistory(t, format);
    rebuildFooter(t);
}

void TransferDrawer::addStatusAndRoute(const state::Translator &t)
{
    const QString status = m_transfer.status.value();
    auto *pill = new kit::DashStatusPill(transferStatusLabel(t, status), drawerTone(status));
    pill->setObjectName(QStringLiteral("transfer-drawer-status"));
    // The stretch behind the pill lets it keep its natural width; added to the column directly it
    // could be drawn across the whole panel.
    auto *pillRow = new QHBoxLayout;
    pillRow->addWidget(pill);
    pillRow->addStretch(1);
    m_column->addLayout(pillRow);

    auto *route = new TransferRoute(
        m_transfer.sourceBranchName, m_transfer.sourceKind == "warehouse",
        m_transfer.destinationBranchName, m_transfer.destinationKind == "warehouse", m_body);
    route->setObjectName(QStringLiteral("transfer-drawer-route"));
    m_column->addWidget(route);
}

void TransferDrawer::addLines(const state::Translator &t, const state::DashFormat &format)
{
    const QString status = m_transfer.status.value();
    // The lines: asked or sent, and once received what arrived with the difference.
    const bool received = status == u"received";
    auto *lines = new QWidget(m_body);
    lines->setObjectName(QStringLiteral("transfer-lines"));
    auto *grid = new QVBoxLayout(lines);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // Each row is a layout of its own, so only the shared fixed widths keep the figures under
    // their headings. A null third widget leaves that column out, which must be done alike for the
    // heading and for the lines.
    const auto row = [&](QWidget *name, QWidget *sent, QWidget *got) {
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(name, 1);
        sent->setFixedWidth(96);
        line->addWidget(sent);
        if (got) {
            got->setFixedWidth(96);
            line->addWidget(got);
        }
        grid->addLayout(line);
    };
    // Only the heading depends on the status: the figures under it are qtySent in both cases, read
    // as the amount asked for while the transfer is still a request.
    auto *sentHead
        = drawerLabel(t(status == u"requested" ? QStringLiteral("inventory.transfers.asked")
                                               : QStringLiteral("inventory.transfers.sent")),
                      design::DashType::small(), lines, true);
    sentHead->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    design::VeltoClippedText *gotHead = nullptr;
    if (received) {
        gotHead = drawerLabel(t(QStringLiteral("inventory.transfers.received")),
                              design::DashType::small(), lines, true);
        gotHead->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    }
    row(drawerLabel(t(QStringLiteral("inventory.transfers.ingredient")), design::DashType::small(),
                    lines, true),
        sentHead, gotHead);
    grid->addWidget(new design::VeltoHairline(true, lines));
    for (const api::StockTransferLine &line : m_transfer.lines) {
        auto *name = new QWidget(lines);
        name->setObjectName(QStringLiteral("transfer-line-") + line.id);
        auto *nameColumn = new QVBoxLayout(name);
        nameColumn->setContentsMargins(0, 0, 0, 0);
        nameColumn->setSpacing(2);
        nameColumn->addWidget(
            drawerLabel(line.ingredientName, design::DashType::bodyMedium(), name));
        if (line.note && !line.note->isEmpty())
            nameColumn->addWidget(drawerLabel(*line.note, design::DashType::small(), name, true));
        auto *sent = amountFigure(format, t, line.qtySent, line.unit, lines);
        sent->setObjectName(QStringLiteral("transfer-line-sent-") + line.id);
        QWidget *got = nullptr;
        if (received) {
            got = new QWidget(lines);
            auto *gotColumn = new QVBoxLayout(got);
            gotColumn->setContentsMargins(0, 0, 0, 0);
            gotColumn->setSpacing(2);
            // A line without a received quantity shows 0 here but gets no difference below,
            // because that needs a recorded quantity.
            auto *figure = amountFigure(format, t, line.qtyReceived.value_or(0), line.unit, got);
            figure->setObjectName(QStringLiteral("transfer-line-got-") + line.id);
            gotColumn->addWidget(figure, 0, Qt::AlignTrailing);
            // The quantities are doubles, so an exact comparison could report a difference that is
            // only rounding: 0.1 + 0.2 received against 0.3 sent is off by less than 1e-16 and
            // counts as equal.
            if (line.qtyReceived && std::fabs(*line.qtyReceived - line.qtySent) > 1e-9) {
                const double difference = *line.qtyReceived - line.qtySent;
                state::NumberOptions signedNumber;
                // Puts a plus in front of a surplus as well: 5 sent and 5.5 received reads +0.5,
                // while 4.5 received reads -0.5.
                signedNumber.signDisplay = state::SignDisplay::ExceptZero;
                auto *diff
                    = drawerLabel(kit::dashFigure(format.fmtNumber(difference, signedNumber)),
                                  design::DashType::small(), got);
                diff->setObjectName(QStringLiteral("transfer-line-diff-") + line.id);
                diff->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
                const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
                // A surplus takes the warning colour and a shortage the danger colour, each mixed
                // half and half with the text colour. Zero cannot occur here, as the check above
                // has excluded it.
                diff->setColor(design::lerpColor(difference >= 0 ? colors.warning : colors.danger,
                                                 colors.text, 0.5));
                gotColumn->addWidget(diff);
            }
        }
        row(name, sent, got);
    }
    m_column->addWidget(lines);
}

// Adds up to two blocks, and none when the transfer has not been received and carries no note.
void TransferDrawer::addTransitAndNote(const state::Translator &t, const state::DashFormat &format)
{
    const bool received = m_transfer.status.value() == u"received";
    if (received) {
        const double value = transitValue(m_transfer);
        // The amount is rounded to whole piastres below, so a value such as 0.3 would read as zero
        // and gets no line. The sign goes into the wording and not into the figure: -1250.3 is
        // shown as 1250 piastres under the loss text.
        if (std::fabs(value) > 0.5) {
            state::TranslateOptions options;
            options.args["value"]
                = kit::dashFigure(format.fmtMoney(state::Piastres::nearest(std::fabs(value))))
                      .toStdString();
            auto *transit
                = drawerLabel(t(value >= 0 ? QStringLiteral("inventory.transfers.transitGain")
                                           : QStringLiteral("inventory.transfers.transitLoss"),
                                options),
                              design::DashType::bodyMedium(), m_body);
            transit->setObjectName(QStringLiteral("transfer-transit-value"));
            m_column->addWidget(transit);
        }
    }
    if (m_transfer.note && !m_transfer.note->isEmpty()) {
        auto *note = new QWidget(m_body);
        note->setObjectName(QStringLiteral("transfer-note"));
        auto *noteColumn = new QVBoxLayout(note);
        noteColumn->setContentsMargins(0, 0, 0, 0);
        noteColumn->setSpacing(4);
        noteColumn->addWidget(drawerLabel(t(QStringLiteral("inventory.transfers.note")),
                                          design::DashType::small(), note, true));
        auto *text = drawerLabel(*m_transfer.note, design::DashType::body(), note);
        // A long note takes six lines at most, so it cannot push the history far down the panel.
        text->setMaxLines(6);
        noteColumn->addWidget(text);
        m_column->addWidget(note);
    }
}

void TransferDrawer::addHistory(const state::Translator &t, const state::DashFormat &format)
{
    // Who did what when.
    auto *history = new QWidget(m_body);
    auto *stamps = new QVBoxLayout(history);
    stamps->setContentsMargins(0, 0, 0, 0);
    stamps->setSpacing(4);
    // A stamp that is not set adds no line, so the history lists only the steps that have
    // happened.
    const auto stamp = [&](const char *kind, const char *labelKey,
                           const std::optional<api::TransferStamp> &at) {
        if (!at)
            return;
        auto *line = new QWidget(history);
        line->setObjectName(QStringLiteral("transfer-stamp-") + QString::fromLatin1(kind));
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(
            drawerLabel(t(QString::fromLatin1(labelKey)), design::DashType::small(), line, true));
        layout->addStretch(1);
        // U+2068 and U+2069 isolate the name, so a name written right to left cannot reorder the
        // dot and the date beside it.
        auto *who = drawerLabel(QChar(0x2068) + at->byName + QChar(0x2069) + QStringLiteral(" · ")
                                    + kit::dashFigure(format.fmtDateTime(state::Instant(at->at))),
                                design::DashType::small(), line);
        // Clears the direction that drawerLabel() derived from the whole text, so the name does
        // not decide how the line as a whole runs.
        who->setTextDirection(std::nullopt);
        layout->addWidget(who);
        stamps->addWidget(line);
    };
    // The history opens with a single line: a transfer that began as a request shows who asked for
    // it, and its created stamp is then left out.
    if (m_transfer.requested)
        stamp("requested", "inventory.transfers.requestedBy", m_transfer.requested);
    else
        stamp("created", "inventory.transfers.createdBy", m_transfer.created);
    stamp("sent", "inventory.transfers.dispatchedBy", m_transfer.dispatched);
    stamp("received", "inventory.transfers.receivedBy", m_transfer.received);
    stamp("cancelled", "inventory.transfers.cancelledBy", m_transfer.cancelled);
    m_column->addWidget(history);
    // Takes up the height left over, so a short transfer sits at the top of the panel instead of
    // being spread over it.
    m_column->addStretch(1);
}

// Works out again which steps are allowed and replaces the buttons. It runs on each rebuild,
// because the answer depends on the transfer, the branches, the permissions and m_busy.
void TransferDrawer::rebuildFooter(const state::Translator &t)
{
    const QString status = m_transfer.status.value();
    // The steps the viewer may take from where it acts.
    QLayout *footer = m_footer->layout();
    // takeAt() only detaches an entry, so the button and its layout item are deleted separately.
    // The stretch has no widget, and deleting a null pointer does nothing.
    while (QLayoutItem *item = footer->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Stays empty while the active branches are not available. The watch in apply() brings another
    // run when they arrive.
    QSet<QString> locations;
    if (const state::BranchList branches = m_container.read(state::activeBranchesProvider)) {
        for (const api::Branch &branch : *branches)
            locations.insert(branch.id);
    }
    const auto sourceAuthz = m_container.read(state::authzAtProvider(m_transfer.sourceBranchId));
    const auto destinationAuthz
        = m_container.read(state::authzAtProvider(m_transfer.destinationBranchId));
    // Knows only the two ends of the transfer: a location other than the source is answered with
    // the destination's permissions. Permissions that have not loaded count as a refusal, so a
    // button can appear later but is not offered too early. It captures locals by reference and
    // must not be kept beyond this call.
    const TransferCan can = [&](const QString &capability, const QString &location) {
        const auto &answer = location == m_transfer.sourceBranchId ? sourceAuthz : destinationAuthz;
        return answer.value() && answer.value()->can(capability);
    };
    const auto rules = m_container.read(state::catalogPortProvider);
    // Without the rules no step can be judged, so none is offered.
    const QList<TransferAction> actions
        = rules ? transferActions(*rules, m_transfer, locations, can) : QList<TransferAction>{};
    // Sending is the drawer's own step; the others belong to the transfer dialogs, whose
    // answer is the transfer as it now stands.
    static_cast<QHBoxLayout *>(footer)->addStretch(1);
    // Adds a button for the action if it is allowed, else nothing; the order of the calls below is
    // the order on screen. The handlers copy what they need, because they run long after this
    // function's locals are gone.
    const auto step
        = [&](TransferAction action, const QString &label, const char *icon,
              kit::DashButtonVariant variant, std::function<kit::DashOverlayRoute *()> open,
              std::function<void()> intent = {}) {
              if (!actions.contains(action))
                  return;
              auto *button = new kit::DashButton(label);
              button->setObjectName(QStringLiteral("transfer-step-") + transferActionName(action));
              button->setIcon(QString::fromLatin1(icon));
              button->setVariant(variant);
              button->setPressEnabled(!m_busy);
              if (intent)
                  button->setOnIntent(intent);
              // The button goes with the drawer, but the dialog it opens may finish later, so the
              // handler below must be able to tell that the drawer no longer exists.
              QPointer<TransferDrawer> self(this);
              button->setAction([self, open] {
                  kit::DashOverlayRoute *dialog = open();
                  if (!dialog)
                      return;
                  // Only an answer that holds a transfer changes the drawer; a dialog closed
                  // without one leaves it as it was. Unpacking relies on the metatype declared in
                  // transfer_dialogs.h.
                  dialog->onFinished([self](const std::optional<QVariant> &answer) {
                      // The answer first: a route the drawer's own teardown ends answers
                      // nothing, and the drawer is then no drawer to point at.
                      if (answer && answer->canConvert<api::StockTransfer>() && self)
                          self->show(answer->value<api::StockTransfer>());
                  });
              });
              footer->addWidget(button);
          };
    // Withdrawing a request and cancelling a later transfer are the same action with a different
    // label; both open the closing dialog with decline set to false.
    step(TransferAction::Cancel,
         t(status == u"requested" ? QStringLiteral("inventory.transfers.withdraw")
                                  : QStringLiteral("inventory.transfers.cancel")),
         "ban", kit::DashButtonVariant::Ghost,
         [this] { return showCloseTransferDialog(this, m_container, m_transfer, false); });
    step(TransferAction::Decline, t(QStringLiteral("inventory.transfers.decline")), "x",
         kit::DashButtonVariant::Outline,
         [this] { return showCloseTransferDialog(this, m_container, m_transfer, true); });
    // Leaning on edit or accept warms what the dialog lists: a request's catalogue, else the
    // source's stock.
    const auto warmSource = [this] {
        state::DashPrefetcher(m_container).warm(branchStockProvider(m_transfer.sourceBranchId));
    };
    // The status is captured by value for the later intent. It cannot fall behind the transfer,
    // since a new state of the transfer builds new buttons. For a request with no organisation in
    // scope nothing is warmed.
    step(
        TransferAction::Edit, t(QStringLiteral("inventory.transfers.edit")), "pencil",
        kit::DashButtonVariant::Outline, [this] { return reopen(TransferDialogMode::Edit); },
        [this, status, warmSource] {
            if (status != u"requested") {
                warmSource();
                return;
            }
            if (const auto org = m_container.read(state::currentScopeProvider).orgId)
                state::DashPrefetcher(m_container).warm(state::inventoryCatalogProvider(*org));
        });
    step(
        TransferAction::Accept, t(QStringLiteral("inventory.transfers.accept")), "check",
        kit::DashButtonVariant::Primary, [this] { return reopen(TransferDialogMode::Accept); },
        warmSource);
    step(TransferAction::Receive, t(QStringLiteral("inventory.transfers.receive")), "package-check",
         kit::DashButtonVariant::Primary,
         [this] { return showReceiveTransferDialog(this, m_container, m_transfer); });
    // Not made through step(), because it opens no dialog with a transfer as its answer: it starts
    // the request itself and is the one button that shows a loading state meanwhile.
    if (actions.contains(TransferAction::Dispatch)) {
        auto *send = new kit::DashButton(t(QStringLiteral("inventory.transfers.sendNow")));
        send->setObjectName(QStringLiteral("transfer-step-dispatch"));
        send->setIcon(QStringLiteral("send"));
        send->setVariant(kit::DashButtonVariant::Primary);
        send->setLoading(m_busy);
        send->setPressEnabled(!m_busy);
        send->setAction([this] { dispatch(); });
        footer->addWidget(send);
    }
    // The stretch is always there and counts as one, so a count of 1 means no steps and the empty
    // footer is hidden. With Cancel and Dispatch allowed the count is 3.
    m_footer->setVisible(footer->count() > 1);
}

// Serves both editing and accepting, which share one dialog and differ in the mode. The dialog
// gets a copy of the transfer as it stands at the moment of the press.
kit::DashOverlayRoute *TransferDrawer::reopen(TransferDialogMode mode)
{
    TransferDialogOptions options;
    options.mode = mode;
    options.transfer = m_transfer;
    return showTransferDialog(this, m_container, std::move(options));
}

void TransferDrawer::dispatch()
{
    if (m_busy)
        return;
    // Nobody waits for the coroutine, so its outcome comes back only through dispatched().
    platform::runDetached(sendDispatch(this, &m_container, m_transfer.reference,
                                       m_transfer.sourceBranchName, m_transfer.id),
                          "dispatch the transfer");
}

// One entry for three moments: no arguments set means the request has started, a failure means it
// was refused or broke off, and a transfer means it was sent.
void TransferDrawer::dispatched(std::optional<api::StockTransfer> sent, std::exception_ptr failure)
{
    const state::Translator t = m_container.read(state::tProvider);
    if (!sent && !failure) {
        m_busy = true;
        rebuild();
        return;
    }
    // Cleared before either branch redraws, because the footer takes the state of its buttons from
    // it.
    m_busy = false;
    if (failure) {
        kit::DashToast::error(this, state::requestErrorText(failure, t));
        // The transfer is unchanged here; the redraw is needed to make the buttons usable again so
        // that the step can be retried.
        rebuild();
        return;
    }
    // A transfer is certain to be present from here on: the call with neither value and the one
    // with a failure have both returned above.
    state::TranslateOptions named;
    named.args["ref"] = sent->reference.toStdString();
    kit::DashToast::success(this, t(QStringLiteral("inventory.transfers.dispatchedToast"), named));
    show(*sent);
}

kit::DashOverlayRoute *showTransferDrawer(QWidget *context, platform::ProviderContainer &container,
                                          TransfersKey listKey, api::StockTransfer transfer)
{
    // The builder holds copies of the key and the transfer but only a reference to the container,
    // which must outlive the panel. The drawer is made without a parent and handed to the panel
    // through the return value.
    return kit::showDashSidePanel(
        context,
        [&container, listKey, transfer](kit::DashOverlayRoute *route) {
            return new TransferDrawer(container, listKey, transfer, route);
        },
        480);
}

// Loads ahead the permissions at both ends, which the footer needs before it can offer a step.
// With them at hand the buttons need not wait for those answers once the drawer opens.
void warmTransferDrawer(platform::ProviderContainer &container, const api::StockTransfer &transfer)
{
    state::DashPrefetcher prefetch(container);
    prefetch.warm(state::authzAtProvider(transfer.sourceBranchId));
    prefetch.warm(state::authzAtProvider(transfer.destinationBranchId));
}

} // namespace velto::inventory
