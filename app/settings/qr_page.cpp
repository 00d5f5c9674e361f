/*
 * Holds the state and the requests behind the QR codes page and its section for a branch's tables,
 * up to the printed sheet. In both widgets update() watches the providers, sums up what matters as
 * a shape string and builds again only when that string changes. Reading and printing run as
 * detached coroutines that take their arguments by value and hold the widget through a QPointer,
 * since it may be gone when they end. The results come back through generated(), madeAll() or the
 * print callback, which clear the busy state and then show the outcome.
 */
#include "settings/qr_page.h"

#include "settings/data/links.h"
#include "settings/qr_view.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "pages/first_frame.h"
#include "pages/form_view.h"
#include "pages/paced_timer.h"
#include "pages/read_mark.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/providers/export_cover.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "platform/future.h"
#include "platform/pool_job.h"
#include "platform/provider_container.h"
#include "platform/svg_print/svg_print.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace velto::settings {

namespace {

// Reads one code and gives the page either an answer or an error text. The parameters are values
// because the coroutine goes on after generate() has returned; the container is a plain pointer
// and has to outlive the read.
QCoro::Task<> runGenerate(QPointer<QrPage> page, platform::ProviderContainer *container,
                          QrKind kind, QrCodeKey key)
{
    const state::Translator t = container->read(state::tProvider);
    std::optional<api::QrResponse> answer;
    std::optional<QString> error;
    try {
        auto read = platform::readFuture(*container, qrCodeProvider(key));
        answer = co_await std::move(read);
    } catch (...) {
        // Turned into words here, so generated() handles plain values and no exception.
        error = state::requestErrorText(std::current_exception(), t);
    }
    // The next press asks the service again.
    container->invalidate(qrCodeProvider(key));
    // Null when the page was closed during the read. The entry above is invalidated in that case
    // too.
    if (page)
        page->generated(kind, key, std::move(answer), std::move(error));
}

// Makes the codes of the given tables as one set: if the read throws, the section gets none of
// them. The list is a copy, so a change of m_tables meanwhile does not touch it.
QCoro::Task<> runMakeAll(QPointer<QrTableCodes> section, platform::ProviderContainer *container,
                         QString branchId, QList<api::BranchTable> tables)
{
    std::optional<std::vector<QrTableCode>> codes;
    try {
        auto read = readTableCodes(*container, branchId, tables);
        codes = co_await std::move(read);
    } catch (...) {
        // No value means failure to madeAll(), which is different from a set that is empty.
        codes.reset();
    }
    // Runs after success and failure alike, with the same branch and tables that were read, and
    // whether or not the section still exists.
    forgetTableCodes(*container, branchId, tables);
    if (section)
        section->madeAll(branchId, std::move(codes));
}

// Goes through the same read as runMakeAll() and drops the result: what counts is what the read
// leaves in the container.
QCoro::Task<void> warmTableCodes(platform::ProviderContainer *container, QString branchId,
                                 QList<api::BranchTable> tables)
{
    try {
        auto read = readTableCodes(*container, branchId, tables);
        (void)co_await std::move(read);
    } catch (...) {
        // A failed read ahead is the make's to tell.
    }
}

// Draws the sheet and reports once through done: null when it went well, the exception otherwise.
// The shared printer keeps the job alive while the pool draws on its device.
QCoro::Task<> paintForPrinter(std::shared_ptr<platform::svg_print::PrintJob> printer,
                              std::vector<QrSheetEntry> codes, bool rtl,
                              std::function<void(std::exception_ptr)> done)
{
    // Decoding and drawing 60 codes takes a while: on the pool, so the spinner keeps turning.
    std::exception_ptr failure;
    try {
        // The codes move into the job, which then needs nothing from this coroutine's frame. The
        // true it returns is discarded by the await.
        platform::PoolJob job([printer, codes = std::move(codes), rtl] {
            paintQrSheet(printer->device(), codes, rtl);
            return true;
        });
        (void)co_await job;
    } catch (...) {
        // Kept and passed on after the catch, so both outcomes leave through the one call below.
        failure = std::current_exception();
    }
    done(failure);
}

// Asks for a printer and draws the sheet. Each way out ends in done: an error when the print
// module is not there, null when the user declines, and the result of the drawing otherwise. A
// path without it would leave the print button spinning.
void printSheet(QWidget *context, std::vector<QrSheetEntry> codes, bool rtl, QString jobName,
                std::function<void(std::exception_ptr)> done)
{
    QString error;
    platform::svg_print::SvgPrint *module = platform::svg_print::svgPrint(&error);
    if (!module)
        return done(std::make_exception_ptr(std::runtime_error(error.toStdString())));
    std::shared_ptr<platform::svg_print::PrintJob> printer = module->printJob(jobName, 72);
    // The callback holds the job as well, so it lives on while the question is open. The codes are
    // moved out on acceptance, so the callback is good for one answer.
    printer->ask(context, [printer, codes = std::move(codes), rtl, done](bool accepted) mutable {
        if (!accepted)
            return done(nullptr);
        platform::runDetached(paintForPrinter(printer, std::move(codes), rtl, std::move(done)),
                              "print the QR codes");
    });
}

} // namespace

// print() takes the function from the container and does not call printSheet() by name.
const platform::Provider<QrSheetPrinter> qrSheetPrinterProvider{
    "qrSheetPrinterProvider", [](const platform::Ref &) { return QrSheetPrinter(printSheet); }};

// The section is made for one branch, or for none; the page makes a new one when the branch
// changes.
QrTableCodes::QrTableCodes(std::optional<QString> branchId, QWidget *parent)
    : QWidget(parent)
    , m_branchId(std::move(branchId))
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("qr-tables"));
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12);
    // Over the card: the branch's tables may be held from an earlier answer after a failed read.
    platform::ProviderContainer &container = m_watcher.container();
    // Added to the column first. rebuild() appends its card after it, so this line stays on top.
    m_readMark = new pages::ReadMarkLine(
        container,
        [this]() -> std::vector<pages::ShownRead> {
            if (!m_branchId)
                return {};
            return {qrTablesProvider(*m_branchId)};
        },
        this);
    m_body->addWidget(m_readMark);
    // Last, because the first rebuild adds its card to m_body.
    update();
}

// Gives the number of columns for the built shape at the window's width, or 0 where nothing stands
// in columns. At 700 pixels the loading tiles get 4 and the codes 3; at 500 both get 2; from 1024
// on both get 4. It reads m_builtShape, so that has to be set first.
int QrTableCodes::columnsWanted() const
{
    const int width = window()->width();
    if (m_builtShape.endsWith(QLatin1String("loading")))
        return width >= 640 ? 4 : 2;
    if (m_builtShape.endsWith(QLatin1String("listed")) && !m_codes.empty())
        return width >= 1024 ? 4 : width >= 640 ? 3 : 2;
    return 0;
}

void QrTableCodes::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only what stands in columns is made again, and only for another count of them.
    if (columnsWanted() != m_builtColumns)
        rebuild(m_watcher.container().read(state::tProvider));
}

// Watches the translator and the branch's tables and puts them into a shape such as "en|listed".
// The ending tells rebuild() which state to draw.
void QrTableCodes::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    QString shape = t.language() + QLatin1Char('|');
    if (!m_branchId) {
        shape += QStringLiteral("pick");
    } else {
        const auto tables = m_watcher.watch(qrTablesProvider(*m_branchId));
        // The value is asked for before the error, so tables held from an earlier answer stay
        // listed when a later read fails.
        if (tables.value()) {
            // Stored before the shapes are compared, so makeAll() works with the latest list even
            // when nothing is built again.
            m_tables = *tables.value();
            shape += m_tables.isEmpty() ? QStringLiteral("none") : QStringLiteral("listed");
        } else if (tables.hasError()) {
            // Retry keeps the error state, in its retrying look, until the list reads again.
            m_tablesError = state::requestErrorText(tables.error(), t);
            m_tablesRetrying = tables.isLoading();
            // The retrying flag and the text are part of the shape, as in "en|failed1" and then
            // the message, so a change in either one draws the error state again.
            shape += QStringLiteral("failed") + QString::number(int(m_tablesRetrying))
                     + m_tablesError;
        } else {
            shape += QStringLiteral("loading");
        }
    }
    if (shape == m_builtShape)
        return;
    // Set before rebuild(), which picks its branch from it, as columnsWanted() does for the count.
    m_builtShape = shape;
    rebuild(t);
}

// Draws the card for m_builtShape. It is also called with the shape unchanged, when the codes, the
// making state or the number of columns differ. The states are taken in turn and return early;
// what is left at the end is a list with at least one table.
void QrTableCodes::rebuild(const state::Translator &t)
{
    // Later: the press that asked for the rebuild may come from a button being replaced.
    if (m_shown) {
        // Hidden at once, since deleteLater() waits for the event loop and the old card would
        // stand above the new one until then.
        m_shown->hide();
        m_shown->deleteLater();
    }
    // Its words are the settings area's own keys ("settings.qr.tables.*"), the area's prefix.
    auto *shown = new QWidget;
    auto *card = new kit::DashCard(shown, this, 16);
    m_shown = card;
    m_body->addWidget(card);
    auto *content = new QVBoxLayout(shown);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new design::VeltoIcon(QStringLiteral("table-2"), 18, shown));
    QLabel *title = kit::plainTextLabel(t(QStringLiteral("settings.qr.tables.title")),
                                        design::DashType::sectionTitle(), c.text, shown);
    title->setObjectName(QStringLiteral("qr-tables-title"));
    head->addWidget(title, 1);
    content->addLayout(head);
    content->addWidget(kit::plainTextLabel(t(QStringLiteral("settings.qr.tables.description")),
                                           design::DashType::body(), c.textMuted, shown));
    // Set before the grids, which divide by it. It is at least 2 in the two states that draw a
    // grid, so the 0 of the other states is never a divisor.
    m_builtColumns = columnsWanted();
    if (m_builtShape.endsWith(QLatin1String("pick"))) {
        content->addWidget(kit::plainTextLabel(t(QStringLiteral("settings.qr.tables.pickBranch")),
                                               design::DashType::body(), c.textMuted, shown));
        return;
    }
    if (m_builtShape.endsWith(QLatin1String("loading"))) {
        auto *tiles = new QWidget(shown);
        tiles->setObjectName(QStringLiteral("qr-tables-loading"));
        auto *grid = new QGridLayout(tiles);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(8);
        const int across = m_builtColumns;
        // Four placeholders fill one row at 4 columns and two rows at 2: there, tile 3 goes to row
        // 1, column 1.
        for (int i = 0; i < 4; ++i)
            grid->addWidget(kit::dashSkeleton(std::nullopt, 80, 12, tiles), i / across, i % across);
        for (int column = 0; column < across; ++column)
            grid->setColumnStretch(column, 1);
        content->addWidget(tiles);
        return;
    }
    if (m_builtShape.contains(QLatin1String("|failed"))) {
        auto &container = m_watcher.container();
        const QString branch = *m_branchId;
        // Retry invalidates the provider, and the watch in update() then follows the new read. The
        // branch is copied into the callback, so it does not depend on this section's members.
        auto *failed = new kit::DashErrorState(
            m_tablesError, [&container, branch] { container.invalidate(qrTablesProvider(branch)); },
            m_tablesRetrying, false, shown, t(QStringLiteral("common.loadFailed")),
            t(QStringLiteral("common.retry")));
        failed->setObjectName(QStringLiteral("qr-tables-failed"));
        content->addWidget(failed);
        return;
    }
    if (m_builtShape.endsWith(QLatin1String("none"))) {
        QLabel *none = kit::plainTextLabel(t(QStringLiteral("settings.qr.tables.none")),
                                           design::DashType::body(), c.textMuted, shown);
        none->setObjectName(QStringLiteral("qr-tables-none"));
        content->addWidget(none);
        return;
    }
    // The two wrap rather than squeeze their labels in a narrow card.
    auto *buttonRow = new QWidget(shown);
    auto *buttons = new kit::DashWrapLayout(buttonRow, 8, 8);
    buttons->setContentsMargins(0, 0, 0, 0);
    // The label counts the tables and changes while the codes are being made; makeAll() and
    // madeAll() rebuild the card to switch it.
    auto *make = new kit::DashButton(textWith(t,
                                              m_making ? QStringLiteral("settings.qr.tables.making")
                                                       : QStringLiteral("settings.qr.tables.make"),
                                              "count", QString::number(m_tables.size()),
                                              double(m_tables.size())),
                                     this);
    make->setObjectName(QStringLiteral("qr-tables-make"));
    make->setIcon(QStringLiteral("qr-code"));
    make->setVariant(kit::DashButtonVariant::Primary);
    make->setLoading(m_making);
    make->setAction([this] { makeAll(); });
    // Resting on it reads the codes ahead; the make then finds the entries filled.
    make->setOnIntent([this] {
        if (m_branchId && !m_tables.isEmpty())
            platform::runDetached(warmTableCodes(&m_watcher.container(), *m_branchId, m_tables),
                                  "qr-tables-warm");
    });
    buttons->addWidget(make);
    if (!m_codes.empty()) {
        auto *print = new kit::DashButton(t(QStringLiteral("settings.qr.tables.print")), shown);
        print->setObjectName(QStringLiteral("qr-tables-print"));
        print->setIcon(QStringLiteral("printer"));
        // A rebuild can come in the middle of a print, for example from a resize, so the new
        // button takes up the running state.
        print->setLoading(m_printing);
        print->setAction([this] { this->print(); });
        // Remembered so that setPrinting() can turn the spinner on and off without a rebuild.
        m_printButton = print;
        buttons->addWidget(print);
    }
    content->addWidget(buttonRow);
    // Before the first make the card ends with its buttons.
    if (m_codes.empty())
        return;
    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    auto &container = m_watcher.container();
    for (std::size_t i = 0; i < m_codes.size(); ++i) {
        const auto &[table, answer] = m_codes[i];
        const QString alt
            = textWith(t, QStringLiteral("settings.qr.tables.imageAlt"), "label", table.label);
        auto *face = new QWidget;
        auto *column = new QVBoxLayout(face);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        column->addWidget(new QrImage(answer.qrDataUrl, alt, face));
        QLabel *label
            = kit::styledLabel(table.label, design::DashType::sectionTitle(), c.text, face);
        // Keeps a label that looks like markup from being read as rich text: it is shown as typed.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        // The kit's pressable card: under the pointer it takes the card's own lighter fill, as
        // every pressable card does, rather than the full selection fill.
        auto *tile = new kit::DashCard(face, this, 12);
        tile->setObjectName(QStringLiteral("qr-table-") + table.id);
        tile->setSemanticLabel(alt);
        tile->setHint(t(QStringLiteral("settings.qr.tables.previewHint")));
        // Copies, because the tap comes long after this loop and a new make may have replaced
        // m_codes by then.
        const api::QrResponse shown = answer;
        const QString title
            = textWith(t, QStringLiteral("settings.qr.tables.previewTitle"), "label", table.label);
        QPointer<QrTableCodes> self(this);
        tile->setOnTap([self, &container, shown, title] {
            if (self)
                (void)showQrPreview(self, container, shown, title);
        });
        // Fills the rows from the start: with 3 columns, the code at index 4 goes to row 1, column
        // 1.
        grid->addWidget(tile, int(i) / m_builtColumns, int(i) % m_builtColumns, Qt::AlignTop);
    }
    // Equal stretch keeps the columns the same width, also when the last row is not full.
    for (int column = 0; column < m_builtColumns; ++column)
        grid->setColumnStretch(column, 1);
    content->addLayout(grid);
}

// Starts one make for the whole list. A press while one is running is ignored, so two sets never
// run side by side for this section.
void QrTableCodes::makeAll()
{
    if (!m_branchId || m_tables.isEmpty() || m_making)
        return;
    m_making = true;
    // Comes after the flag is set, so the new button shows the making label and its spinner.
    rebuild(m_watcher.container().read(state::tProvider));
    platform::runDetached(runMakeAll(this, &m_watcher.container(), *m_branchId, m_tables),
                          "make the tables' QR codes");
}

// Ends a make. On failure the codes from an earlier make stay on show and a toast tells of it; the
// rebuild is needed either way, to give the button back its normal look.
void QrTableCodes::madeAll(const QString &branchId, std::optional<std::vector<QrTableCode>> codes)
{
    m_making = false;
    const state::Translator t = m_watcher.container().read(state::tProvider);
    if (branchId != m_branchId)
        return;
    if (codes)
        m_codes = std::move(*codes);
    else
        kit::DashToast::error(this, t(QStringLiteral("settings.qr.tables.failed")));
    rebuild(t);
}

// Puts back codes saved from the section before this one. It does not check the branch: the caller
// has to, as QrPage::build() does.
void QrTableCodes::keepCodes(std::vector<QrTableCode> codes)
{
    m_codes = std::move(codes);
    rebuild(m_watcher.container().read(state::tProvider));
}

void QrTableCodes::print()
{
    if (m_printing || m_codes.empty())
        return;
    const state::Translator t = m_watcher.container().read(state::tProvider);
    std::vector<QrSheetEntry> entries;
    // The sheet follows the order of the tiles on the page.
    for (const auto &[table, answer] : m_codes)
        entries.push_back({table.label, answer.qrDataUrl});
    // Set before the printer is called, because done may come back within that call, as it does
    // when the print module is missing. Set afterwards, it would leave the button spinning.
    setPrinting(true);
    QPointer<QrTableCodes> self(this);
    const QrSheetPrinter printer = m_watcher.container().read(qrSheetPrinterProvider);
    printer(this, std::move(entries), t.isRtl(),
            qrSheetName(state::branchCover(m_watcher.container(), m_branchId)),
            [self](std::exception_ptr failure) {
                if (!self)
                    return;
                // Reached after success, refusal and failure alike. A refusal arrives as null,
                // just as success does, so neither raises a toast.
                self->setPrinting(false);
                if (failure)
                    kit::DashToast::error(
                        self, state::requestErrorText(
                                  failure, self->m_watcher.container().read(state::tProvider)));
            });
}

// Changes the button in place. The flag is kept as well, for a button made by a later rebuild.
void QrTableCodes::setPrinting(bool printing)
{
    m_printing = printing;
    if (m_printButton)
        m_printButton->setLoading(printing);
}

// The place draft takes its translator from the parent's container, so it does not depend on
// m_watcher being made already.
QrPage::QrPage(QWidget *parent)
    : QWidget(parent)
    , m_place(qrPlaceForm(), platform::widgets::containerOf(parent).read(state::tProvider))
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("qr-page"));
    m_place.loadNew();
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_laterTimer = new QTimer(this);
    // Single shot, so each piece asks for the next one and the timer falls silent when the queue
    // is empty.
    m_laterTimer->setSingleShot(true);
    m_laterTimer->setInterval(pages::kRestPause);
    pages::pacedOn(m_laterTimer, this, [this] { buildLater(); });
    // Starts the queue after the first frame; from then on the timer carries it.
    m_frame = new pages::FirstFrame(this, [this] { buildLater(); });
    // Last, because build() uses m_outer, m_frame and m_laterTimer.
    update();
}

// Follows the language and the scope, drops results that no longer belong to the scope, and builds
// the page again when the language, the organisation or the branch has changed.
void QrPage::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    setLayoutDirection(t.textDirection());
    // Compared with the old ids, which are overwritten just below. Another organisation clears
    // everything. Another branch clears the codes and errors of the branch kinds, and a code for
    // the whole organisation stays.
    if (scope.orgId != m_orgId) {
        m_answers.clear();
        m_errors.clear();
    } else if (scope.branchId != m_branchId) {
        std::erase_if(m_answers,
                      [](const auto &entry) { return !qrKindInfo(entry.first).orgWide; });
        std::erase_if(m_errors, [](const auto &entry) { return !qrKindInfo(entry.first).orgWide; });
    }
    m_orgId = scope.orgId;
    m_branchId = scope.branchId;
    // For example "en|o1|b1"; an id that is not set leaves its place empty, as in "en|o1|".
    const QString shape = t.language() + QLatin1Char('|') + m_orgId.value_or(QString())
                          + QLatin1Char('|') + m_branchId.value_or(QString());
    if (shape == m_builtShape)
        return;
    m_builtShape = shape;
    // The draft is kept and given the new language before build(), which queues the form that
    // shows it.
    m_place.setTranslator(t);
    build(t);
}

// The two groups exclude each other: organisation-wide kinds need that no branch is chosen, the
// others need one. Whether there is an organisation at all is checked in keyFor().
bool QrPage::available(QrKind kind) const
{
    return qrKindInfo(kind).orgWide ? !m_branchId.has_value() : m_branchId.has_value();
}

// Collects what a code depends on from the options, the scope and the place draft as they are now.
// It returns nothing without an organisation, or when a branch kind has no branch.
std::optional<QrCodeKey> QrPage::keyFor(QrKind kind) const
{
    const QrKindInfo &info = qrKindInfo(kind);
    const std::optional<QString> id = info.orgWide ? m_orgId : m_branchId;
    if (!m_orgId || !id)
        return std::nullopt;
    QrCodeKey key{m_card, m_dpi, *id, kind, std::nullopt};
    // The other kinds leave the place empty, so what is typed in the form does not change their
    // keys.
    if (kind == QrKind::BranchOrderInMall)
        key.place = QrPlace{m_place.text(QStringLiteral("floor")),
                            m_place.text(QStringLiteral("place_name")),
                            m_place.text(QStringLiteral("unit_number"))};
    return key;
}

void QrPage::setCard(bool card)
{
    m_card = card;
    refreshCards();
}

void QrPage::setDpi(int dpi)
{
    // Nothing needs a refresh: the cards do not show the resolution, and the next key picks it up.
    m_dpi = dpi;
}

// Checks the scope, the key and, for the in-mall kind, the place before it touches any state, so a
// refused press leaves the code on show as it was.
void QrPage::generate(QrKind kind)
{
    if (!available(kind))
        return;
    const auto key = keyFor(kind);
    if (!key)
        return;
    // The place is checked on its draft, so a press that comes before the card is made (from
    // code, not the window) meets the same check; the card shows the refusals once it is made.
    if (kind == QrKind::BranchOrderInMall) {
        if (!m_place.beginSubmit()) {
            // The first wrong field gets the focus, provided the form exists and the refusal was
            // not due to a submit still under way.
            if (m_placeForm && !m_place.submitting())
                m_placeForm->focusFirstError();
            return;
        }
        // The draft serves only for the check here, so its submit ends at once. The request itself
        // is tracked by m_busy.
        m_place.submitSucceeded();
    }
    // The old code and error go before the new read starts, so the card shows nothing but the
    // spinner until the outcome is in.
    m_busy = kind;
    m_answers.erase(kind);
    m_errors.erase(kind);
    refreshCards();
    platform::runDetached(runGenerate(this, &m_watcher.container(), kind, *key),
                          "make the QR code");
}

// Takes in the outcome of runGenerate() and stores it under its kind for refreshCards() to show.
void QrPage::generated(QrKind kind, const QrCodeKey &key, std::optional<api::QrResponse> answer,
                       std::optional<QString> error)
{
    const auto now = keyFor(kind);
    // A code asked for before the organisation or branch changed is dropped.
    if (now && now->id == key.id) {
        if (answer)
            m_answers[kind] = std::move(*answer);
        if (error)
            m_errors[kind] = std::move(*error);
    }
    // Cleared for a dropped outcome too, or the button would keep spinning.
    m_busy.reset();
    refreshCards();
}

} // namespace velto::settings
