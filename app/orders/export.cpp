/*
 * Shows a side panel in which the user picks a preset, may tick the sheets by hand, names the file
 * and exports the filtered orders to an Excel workbook. The controls are built once; handlers then
 * change members, and refresh() brings the controls in line with those members and with the
 * watched queries. runExport() checks the choice, sets the busy flag and hands copies of the state
 * to a detached coroutine, which fetches the orders, writes the workbook and calls finish() if the
 * sheet still exists. While the flag is set, disabled buttons and an event filter keep the panel
 * from being dismissed.
 */
#include "orders/export.h"

#include "orders/data/lines.h"
#include "orders/sheet.h"

#include "pages/list_export.h"

#include "design/tokens/colors.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/press.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "shell/services.h"
#include "state/authz/gates.h"
#include "state/data/core_providers.h"
#include "state/exports/gather.h"
#include "state/format/time_zones.h"
#include "state/i18n/providers.h"
#include "state/providers/exporter.h"
#include "state/scope/state.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <map>

namespace velto::orders {

namespace {

// Runs detached from the sheet, so the values it needs come in as copies held by the coroutine,
// and the sheet itself as a QPointer. The sheet can be destroyed during any co_await; self has to
// be tested again after each one before it is used.
QCoro::Task<> exportTask(QPointer<OrdersExportSheet> self, platform::ProviderContainer *container,
                         OrdersExportFilters merged, std::set<ExportGrain> grains, QString fileName,
                         QString branchName)
{
    // Read outside the try because the handler at the end needs it for the error text.
    const state::Translator t = container->read(state::tProvider);
    try {
        const auto api = state::apiWithHeaders(container->read(state::transportProvider));
        // The grains are not part of the request. They only decide which sheets are built from the
        // answer, so the same orders are fetched whatever is ticked.
        api::OrderFilters filters;
        filters.branchId = merged.branchId;
        filters.tillId = merged.tillId;
        filters.tellerName = merged.tellerName;
        filters.waiterName = merged.waiterName;
        filters.paymentMethod = merged.paymentMethod;
        filters.status = merged.status;
        filters.from = state::periodInstant(merged.from);
        filters.to = state::periodInstant(merged.to);
        const api::ExportResponse answer = co_await api->orders().exportOrders(filters);
        if (!self)
            co_return;
        // An empty answer writes no file and leaves the sheet open, ready for another preset or
        // another try.
        if (answer.data.isEmpty()) {
            kit::DashToast::error(self, t(QStringLiteral("ordersExport.noOrders")));
            self->finish();
            co_return;
        }
        const state::DashFormat format = container->read(state::formatProvider);
        std::optional<api::PublicBrand> brand;
        try {
            brand = co_await platform::readFuture(*container, shell::publicBrandProvider);
        } catch (...) {
            // The workbook goes out without the logo.
        }
        if (!self)
            co_return;
        state::ExcelConfig config;
        config.logoUrl = state::exportLogoUrl(brand);
        config.filePrefix = fileName;
        // The name carries the period's own dates ("…_to_2026-10-08"), not the export's day again.
        config.datedName = false;
        config.meta = exportMeta(branchName, merged, format, t);
        config.sheets = buildExportSheets(container->read(state::catalogPortProvider), format,
                                          grains, t.language(), answer.data, t);
        // The result is discarded, so the sheet closes after any normal return; only an exception
        // keeps it open, with a toast.
        const auto exporter = container->read(state::exporterProvider);
        (void)co_await pages::runExcelExport(self.data(), exporter, t, std::move(config));
        if (!self)
            co_return;
        // Comes before the pop: finish() clears the busy flag and takes the event filters off the
        // application and the overlay entry while the route is still there.
        self->finish();
        if (auto *route = self->route())
            route->pop();
    } catch (...) {
        // Every failure outside the logo step ends here. Without finish() the sheet would stay
        // busy, with its buttons disabled and dismissal blocked.
        const auto error = std::current_exception();
        if (self) {
            kit::DashToast::error(self, state::errorMessage(error, t));
            self->finish();
        }
    }
}

} // namespace
namespace {

// The label is returned without a parent; the widget whose layout it is added to becomes its
// owner.
QLabel *upperHeading(const QString &text, const QString &name)
{
    auto *label = new QLabel(text.toUpper());
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(11);
    label->setFont(font);
    return label;
}

// A label over a value in the filter summary.
QWidget *snapshotItem(const QString &label, QLabel *value, Qt::LayoutDirection reading)
{
    auto *item = new QWidget;
    auto *column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *caption = new QLabel(label);
    // A caption takes no input, so disabling it only gives it the muted colour of the disabled
    // palette.
    caption->setEnabled(false);
    column->addWidget(caption);
    value->setWordWrap(true);
    // A label lines its text up by the text's own direction: a Latin value (the dates, a branch
    // named in Latin) stood at the far edge of an Arabic panel. It starts where the panel reads.
    value->setAlignment(Qt::AlignAbsolute | Qt::AlignTop
                        | (reading == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    column->addWidget(value);
    return item;
}

// A preset card: its icon in a small box, its label and its description.
kit::DashPressable *presetCard(const state::Translator &t, const ExportPreset &preset)
{
    auto *card = new kit::DashPressable;
    // refresh() finds the selected card by this name and also uses it as a style sheet selector,
    // so preset ids have to be unique and valid in a selector. The translations go by labelKey
    // instead, which may differ from the id.
    card->setObjectName(QStringLiteral("preset-") + preset.id);
    const QString stem = QStringLiteral("ordersExport.presets.") + preset.labelKey;
    card->setSemanticLabel(t(stem + QStringLiteral(".label")));
    card->setMinimumHeight(64);
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);
    auto *icon = new kit::DashIcon(preset.icon, 16);
    // The icon and both labels let the mouse through, so that a press on them lands on the card.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *label = new QLabel(t(stem + QStringLiteral(".label")));
    QFont strong = label->font();
    strong.setBold(true);
    label->setFont(strong);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *description = new QLabel(t(stem + QStringLiteral(".desc")));
    description->setWordWrap(true);
    description->setEnabled(false);
    description->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(label);
    texts->addWidget(description);
    layout->addLayout(texts, 1);
    return card;
}

} // namespace

// Creates the controls and wires their handlers; values that can change are left to refresh().
// Texts translated here are read once and stay as they are, while those set in refresh() follow
// the watched translator.
OrdersExportSheet::OrdersExportSheet(platform::ProviderContainer &container,
                                     OrdersExportFilters filters, OrdersListKey listKey,
                                     kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { refresh(); })
    , m_filters(std::move(filters))
    , m_listKey(std::move(listKey))
    , m_route(route)
{
    setObjectName(QStringLiteral("orders-export-sheet"));
    const state::Translator t = container.read(state::tProvider);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setSpacing(20);

    // Presets.
    auto *presets = new QWidget;
    auto *presetsColumn = new QVBoxLayout(presets);
    presetsColumn->setContentsMargins(0, 0, 0, 0);
    presetsColumn->addWidget(upperHeading(t(QStringLiteral("ordersExport.presets.title")),
                                          QStringLiteral("export-presets-title")));
    m_presetGrid = new QGridLayout;
    m_presetGrid->setSpacing(8);
    for (const ExportPreset &preset : exportPresets()) {
        auto *card = presetCard(t, preset);
        // The id is captured by value because the handler runs long after this loop variable is
        // gone.
        card->setOnTap([this, id = preset.id] { pick(id); });
        m_presetCards.push_back(card);
    }
    presetsColumn->addLayout(m_presetGrid);
    column->addWidget(presets);
    // A sheet without a parent is its own window, which placeCards() treats as narrow, so this
    // gives one column until showEvent() lays the cards out again.
    placeCards();

    // Customise: the sheets, free to choose only under the custom preset.
    m_customize = new kit::DashButton(t(QStringLiteral("ordersExport.customizeBtn")));
    m_customize->setObjectName(QStringLiteral("export-customize"));
    m_customize->setVariant(kit::DashButtonVariant::Link);
    m_customize->setAction([this] { setCustomizeOpen(!m_customizeOpen); });
    column->addWidget(m_customize, 0, Qt::AlignLeading);
    m_grainsBox = new QWidget;
    m_grainsBox->setObjectName(QStringLiteral("export-grains"));
    auto *grains = new QVBoxLayout(m_grainsBox);
    grains->setContentsMargins(12, 12, 12, 12);
    for (ExportGrain grain : {ExportGrain::Order, ExportGrain::LineItem, ExportGrain::Payment,
                              ExportGrain::Deduction}) {
        auto *box = new kit::DashCheckbox;
        box->setObjectName(QStringLiteral("grain-") + grainKey(grain));
        box->setLabel(t(QStringLiteral("ordersExport.grains.") + grainKey(grain)));
        box->setAlignStart(true);
        // The handler edits a copy and leaves the decision to setGrains(). The refresh that
        // follows sets each box from m_grains again, so a tick that was not accepted does not stay
        // on screen.
        box->setOnChanged([this, grain](bool checked) {
            std::set<ExportGrain> next = m_grains;
            if (checked)
                next.insert(grain);
            else
                next.erase(grain);
            setGrains(std::move(next));
        });
        // refresh() reaches this effect through a static_cast, so every grain box must keep a
        // QGraphicsOpacityEffect. The box owns it.
        box->setGraphicsEffect(new QGraphicsOpacityEffect(box));
        m_grainBoxes.emplace_back(grain, box);
        grains->addWidget(box);
    }
    m_lockedHint = new QWidget;
    m_lockedHint->setObjectName(QStringLiteral("export-grains-locked"));
    auto *hint = new QHBoxLayout(m_lockedHint);
    hint->setContentsMargins(0, 4, 0, 0);
    hint->addWidget(new kit::DashIcon(QStringLiteral("alert-triangle"), 14));
    auto *hintText = new QLabel(t(QStringLiteral("ordersExport.lockedGrainsHint")));
    hintText->setWordWrap(true);
    hintText->setEnabled(false);
    hint->addWidget(hintText, 1);
    grains->addWidget(m_lockedHint);
    m_grainsBox->setVisible(false);
    column->addWidget(m_grainsBox);

    // What the export will be filtered by.
    auto *snapshot = new QWidget;
    snapshot->setObjectName(QStringLiteral("export-snapshot"));
    auto *snapshotColumn = new QVBoxLayout(snapshot);
    snapshotColumn->setContentsMargins(0, 0, 0, 0);
    snapshotColumn->addWidget(upperHeading(t(QStringLiteral("ordersExport.filtersSummary")),
                                           QStringLiteral("export-snapshot-title")));
    auto *snapshotGrid = new QGridLayout;
    // snapshotItem() aligns with AlignAbsolute, under which Qt no longer swaps left and right for
    // a right-to-left layout, so the direction has to be passed in.
    const Qt::LayoutDirection reading = t.textDirection();
    m_snapshotBranch = new QLabel;
    m_snapshotBranch->setObjectName(QStringLiteral("snapshot-branch"));
    // Ten characters are the date part of an ISO timestamp: "2026-10-01T00:00:00" shows as
    // "2026-10-01", and a shorter text is kept whole. No method here changes the period, so this
    // is set once.
    m_snapshotDate = new QLabel(
        state::ltr(m_filters.from.left(10) + QStringLiteral(" → ") + m_filters.to.left(10)));
    m_snapshotDate->setObjectName(QStringLiteral("snapshot-date"));
    m_snapshotPayment = new QLabel;
    m_snapshotPayment->setObjectName(QStringLiteral("snapshot-payment"));
    m_snapshotStatus = new QLabel;
    m_snapshotStatus->setObjectName(QStringLiteral("snapshot-status"));
    snapshotGrid->addWidget(
        snapshotItem(t(QStringLiteral("orders.branch")), m_snapshotBranch, reading), 0, 0);
    snapshotGrid->addWidget(snapshotItem(t(QStringLiteral("common.date")), m_snapshotDate, reading),
                            0, 1);
    snapshotGrid->addWidget(
        snapshotItem(t(QStringLiteral("orders.payment")), m_snapshotPayment, reading), 1, 0);
    snapshotGrid->addWidget(
        snapshotItem(t(QStringLiteral("common.status")), m_snapshotStatus, reading), 1, 1);
    snapshotColumn->addLayout(snapshotGrid);
    column->addWidget(snapshot);

    m_name = new kit::DashTextField;
    m_name->setObjectName(QStringLiteral("export-filename"));
    m_name->setLabel(t(QStringLiteral("ordersExport.filename")));
    m_name->setDescription(t(QStringLiteral("ordersExport.filenameHint")));
    m_name->setOnChanged([this](const QString &text) { setFileName(text); });
    column->addWidget(m_name);
    column->addStretch(1);

    m_estimate = new QLabel;
    m_estimate->setObjectName(QStringLiteral("export-estimate"));
    m_cancel = new kit::DashButton(t(QStringLiteral("common.cancel")));
    m_cancel->setObjectName(QStringLiteral("export-cancel"));
    m_cancel->setVariant(kit::DashButtonVariant::Outline);
    // Cancel and the panel's own close request follow the same rule: neither pops the route during
    // an export.
    m_cancel->setAction([this] {
        if (!m_busy && m_route)
            m_route->pop();
    });
    m_run = new kit::DashButton(t(QStringLiteral("ordersExport.exportButton")));
    m_run->setObjectName(QStringLiteral("export-run"));
    m_run->setAction([this] { runExport(); });
    kit::DashSurfaceSpec spec;
    spec.title = t(QStringLiteral("ordersExport.title"));
    spec.subtitle = t(QStringLiteral("ordersExport.subtitle"));
    spec.body = body;
    spec.actions = {m_estimate, m_cancel, m_run};
    spec.onClose = [this] {
        if (!m_busy && m_route)
            m_route->pop();
    };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_surface = new kit::DashSurface(std::move(spec), route);
    layout->addWidget(m_surface);
    // Has to stay last, since refresh() uses nearly all the controls created above and starts the
    // watches that can call it again.
    refresh();
}

void OrdersExportSheet::placeCards()
{
    // Two to a row on a window at least 640 wide, else one.
    const QWidget *host = window();
    // The limit is inclusive: a host 640 wide gets two columns, one 639 wide gets one.
    const int perRow = host && host != this && host->width() >= 640 ? 2 : 1;
    // removeWidget() only takes a card out of the grid; the card lives on and is added again
    // below. Without this step a second call would add cards that the layout already holds.
    for (auto *card : m_presetCards)
        m_presetGrid->removeWidget(card);
    // With two to a row, card index 3 goes to row 1, column 1; with one to a row, it goes to row
    // 3, column 0.
    for (std::size_t i = 0; i < m_presetCards.size(); ++i)
        m_presetGrid->addWidget(m_presetCards[i], int(i) / perRow, int(i) % perRow);
    // Both columns are set each time, because a stretch left on column 1 from a two-column layout
    // would keep half the width empty.
    for (int c = 0; c < 2; ++c)
        m_presetGrid->setColumnStretch(c, c < perRow ? 1 : 0);
}

// By now the sheet sits in its host window, whose width placeCards() needs.
void OrdersExportSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeCards();
}

qint64 OrdersExportSheet::rowEstimate() const
{
    return m_estimateCount;
}

// The preset id goes between the two dates. All four arguments are strings, so a swapped pair
// would still compile. The result changes once the branch name has loaded.
QString OrdersExportSheet::defaultFileName() const
{
    return exportFilename(branchSlug(m_branchName), m_filters.from, m_preset, m_filters.to);
}

// Replaces the ticked grains with the preset's own, so choices made by hand are lost, even when
// the custom preset is picked again. An unknown id changes nothing and only refreshes.
void OrdersExportSheet::pick(const QString &presetId)
{
    for (const auto &preset : exportPresets()) {
        if (preset.id == presetId) {
            m_preset = presetId;
            m_grains = std::set<ExportGrain>(preset.grains.begin(), preset.grains.end());
        }
    }
    refresh();
}

// Under any preset but "custom" the new set is dropped, which keeps the grains equal to the
// preset's. The refresh runs either way, to put the box back.
void OrdersExportSheet::setGrains(std::set<ExportGrain> grains)
{
    if (m_preset == QStringLiteral("custom"))
        m_grains = std::move(grains);
    refresh();
}

// Needs no refresh: the field already shows the text, and runExport() reads the member when it
// starts.
void OrdersExportSheet::setFileName(const QString &name)
{
    m_fileName = name;
}

void OrdersExportSheet::setCustomizeOpen(bool open)
{
    m_customizeOpen = open;
    refresh();
}

// The single place where state reaches the controls, run for a handler's change as well as for a
// change in a watched provider. It must be callable at any time and any number of times with the
// same result.
void OrdersExportSheet::refresh()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    // The first preset is the fallback when m_preset matches none, so the pointer is never null;
    // the list must not be empty.
    const ExportPreset *preset = &exportPresets().front();
    for (const auto &candidate : exportPresets()) {
        if (candidate.id == m_preset)
            preset = &candidate;
    }
    // runExport() merges the same way, so the summary shown here matches the filters that are
    // sent.
    const OrdersExportFilters merged = mergedFilters(m_filters, *preset);
    // The estimate counts what the export writes: the list under the preset's status and payment
    // (voided orders counted in an export of completed ones). The estimate and the branch name
    // follow their queries; a failed reload keeps the last value.
    OrdersListKey estimateKey = m_listKey;
    estimateKey.status = merged.status;
    estimateKey.payment = merged.paymentMethod;
    const auto list = m_watcher.watch(ordersListProvider(estimateKey));
    if (const auto *value = list.value())
        m_estimateCount = value->total;
    // Without a branch there is no query to watch; an empty name then shows as the missing text,
    // and the export button stays disabled.
    if (m_filters.branchId) {
        const auto branch = m_watcher.watch(ordersExportBranchProvider(*m_filters.branchId));
        if (const auto *value = branch.value())
            m_branchName = value->name;
    }
    const auto &colors = design::VeltoColors::of(this);
    for (auto *card : m_presetCards) {
        const bool selected = card->objectName() == QStringLiteral("preset-") + m_preset;
        card->setSelected(selected);
        // The "#name" selector keeps the border on the card itself. A bare rule would also apply
        // to the labels inside it.
        card->setStyleSheet(
            selected ? QStringLiteral("#%1{border:2px solid %2;border-radius:10px;background:%3;}")
                           .arg(card->objectName(), colors.accent.name(), colors.infoSoft.name())
                     : QStringLiteral("#%1{border:1px solid %2;border-radius:10px;}")
                           .arg(card->objectName(), colors.border.name()));
        // A QWidget subclass does not paint a style sheet's background by itself; this attribute
        // makes Qt draw it.
        card->setAttribute(Qt::WA_StyledBackground, true);
    }
    const bool custom = m_preset == QStringLiteral("custom");
    m_customize->setTrailingIcon(m_customizeOpen ? QStringLiteral("chevron-up")
                                                 : QStringLiteral("chevron-down"));
    m_customize->setExpanded(m_customizeOpen);
    m_grainsBox->setVisible(m_customizeOpen);
    for (auto &[grain, box] : m_grainBoxes) {
        box->setValue(m_grains.count(grain) > 0);
        box->setControlEnabled(custom && !m_busy);
        static_cast<QGraphicsOpacityEffect *>(box->graphicsEffect())
            ->setOpacity(custom ? 1.0 : 0.7);
    }
    // The hint lies inside the grains box, so it appears only when that box is open and the preset
    // is not the custom one.
    m_lockedHint->setVisible(!custom);

    m_snapshotBranch->setText(m_branchName.isEmpty() ? state::kMissingText : m_branchName);
    m_snapshotPayment->setText(
        merged.paymentMethod ? state::textOr(t, QStringLiteral("payments.") + *merged.paymentMethod,
                                             *merged.paymentMethod)
                             : t(QStringLiteral("orders.allPayments")));
    m_snapshotStatus->setText(
        merged.status
            ? state::textOr(t, QStringLiteral("orderStatus.") + *merged.status, *merged.status)
            : t(QStringLiteral("orders.allStatuses")));

    m_name->setPlaceholder(defaultFileName());
    m_name->input()->setInputEnabled(!m_busy);
    state::TranslateOptions options;
    // Grouped like every other count on screen ("8,601"), not raw digits.
    options.args["count"]
        = m_watcher.watch(state::formatProvider).fmtNumber(double(m_estimateCount)).toStdString();
    m_estimate->setText(t(QStringLiteral("ordersExport.rowEstimate"), options));
    // The two conditions mirror the checks in runExport(). Busy is not among them; it shows as
    // loading, and runExport() ignores a second press.
    m_run->setEnabled(!m_grains.empty() && m_filters.branchId.has_value());
    m_run->setLoading(m_busy);
    m_cancel->setEnabled(!m_busy);
    if (auto *close = m_surface ? m_surface->closeButton() : nullptr)
        close->setEnabled(!m_busy);
    guardDismissal(m_busy);
}

// Called at the end of every refresh, so it acts only when the state flips. m_guarding remembers
// whether the filters are installed, which pairs each install with one removal.
void OrdersExportSheet::guardDismissal(bool busy)
{
    if (busy == m_guarding)
        return;
    m_guarding = busy;
    kit::DashOverlayEntry *entry = m_route ? m_route->entry() : nullptr;
    if (busy) {
        // A filter on the application sees Escape whichever widget has the focus. It also sees
        // every other event, so it stays installed only during an export.
        qApp->installEventFilter(this);
        if (entry)
            entry->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        if (entry)
            entry->removeEventFilter(this);
    }
}

// Returning true swallows the event and false lets it through, so everything but Escape and
// presses on the barrier goes on as usual.
bool OrdersExportSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_busy)
        return false;
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Key events also pass through objects that are not widgets, such as the native window;
        // those are let through and caught when they reach a widget. Escape in another window of
        // the application keeps working.
        auto *target = qobject_cast<QWidget *>(watched);
        return target && target->window() == window();
    }
    // A press on the barrier around the panel; presses inside reach the panel's controls.
    if (event->type() == QEvent::MouseButtonPress && m_route && watched == m_route->entry()) {
        auto *entry = m_route->entry();
        // The position is relative to the entry and the geometry to the surface's parent, so the
        // test holds while the surface is a direct child of the entry. With no surface, every
        // press on the entry is swallowed.
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        return !(entry->surface() && entry->surface()->geometry().contains(at));
    }
    return false;
}

// The flag is cleared first because refresh() reads it to enable the controls and to lift the
// dismissal guard.
void OrdersExportSheet::finish()
{
    m_busy = false;
    refresh();
}

// Checks the state again rather than relying on the button being disabled, and reports a missing
// branch or an empty choice of sheets as a toast.
void OrdersExportSheet::runExport()
{
    const state::Translator t = m_container.read(state::tProvider);
    if (m_busy)
        return;
    if (!m_filters.branchId) {
        kit::DashToast::error(this, t(QStringLiteral("ordersExport.selectBranchError")));
        return;
    }
    if (m_grains.empty()) {
        kit::DashToast::error(this, t(QStringLiteral("ordersExport.noGrainsSelected")));
        return;
    }
    // Set before the task is created: a QCoro task starts running at once, and one that failed
    // before its first suspension would already have called finish(). Setting the flag afterwards
    // would leave the sheet busy for good.
    m_busy = true;
    refresh();
    const ExportPreset *preset = &exportPresets().front();
    for (const auto &candidate : exportPresets()) {
        if (candidate.id == m_preset)
            preset = &candidate;
    }
    // The task gets m_grains, not the preset's grains, since the custom preset lets them differ.
    // The values are copied, so later changes in the sheet do not affect the running export. An
    // empty file name is replaced by the default one shown as the placeholder.
    platform::runDetached(exportTask(QPointer<OrdersExportSheet>(this), &m_container,
                                     mergedFilters(m_filters, *preset), m_grains,
                                     m_fileName.isEmpty() ? defaultFileName() : m_fileName,
                                     m_branchName),
                          "export the orders");
}

// The filters and the list key are copied into the builder, so the caller's objects may go away
// after the call. The container is held by reference and must outlive the panel and any export
// started from it.
kit::DashOverlayRoute *showOrdersExport(QWidget *context, platform::ProviderContainer &container,
                                        const OrdersExportFilters &filters,
                                        const OrdersListKey &listKey)
{
    return kit::showDashSidePanel(
        context,
        [&container, filters, listKey](kit::DashOverlayRoute *route) {
            return new OrdersExportSheet(container, filters, listKey, route);
        },
        512);
}

} // namespace velto::orders
