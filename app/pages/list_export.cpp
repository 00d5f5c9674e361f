/*
 * Drives a list's Excel export from the button's press to the closing toast. ListExport::run()
 * starts the spec's coroutine, which may gather rows first through exportGathered(); that passes
 * the finished config to exportWorkbook(), which adds the cover and logo and awaits
 * runExcelExport(), where the exporter is called. The page is held as a QPointer and checked again
 * after a wait, because it can close meanwhile. GatherProgress shares its toast and stop flag with
 * the reader through callbacks that hold them weakly.
 */
#include "pages/list_export.h"

#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/foundation/l10n.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/exports/gather.h"
#include "state/i18n/providers.h"
#include "state/providers/export_cover.h"
#include "state/providers/exporter.h"

#include "platform/provider_async.h"

#include <QDir>

namespace velto::pages {

QString savedPathText(const QString &path)
{
    return kit::ltr(QDir::toNativeSeparators(path));
}

QCoro::Task<state::ExportOutcome>
runExcelExport(QPointer<QWidget> context, std::shared_ptr<const state::DashExporter> exporter,
               state::Translator t, state::ExcelConfig config)
{
    if (!state::exportHasRows(config)) {
        const state::ExportOutcome nothing = state::ExportNothing{};
        if (context)
            kit::DashToast::error(context, nothing.message(t));
        co_return nothing;
    }
    // Stays a default handle when the context is already gone; the export still runs, and the
    // calls below go to that handle.
    kit::DashToastHandle toast;
    if (context)
        toast = kit::DashToast::loading(context, t(QStringLiteral("excel.generating")));
    const state::ExportOutcome outcome = co_await exporter->exportToExcel(std::move(config));
    const auto *done = outcome.as<state::ExportDone>();
    if (done && !done->path) {
        // The user cancelled the save dialog: nothing was written and there is nothing to say.
        toast.dismiss();
    } else if (done) {
        toast.update(kit::DashToastKind::Success, outcome.message(t), savedPathText(*done->path));
    } else {
        toast.update(kit::DashToastKind::Error, outcome.message(t));
    }
    co_return outcome;
}

QCoro::Task<> exportWorkbook(QPointer<QWidget> page, platform::ProviderContainer *container,
                             state::ExcelConfig config)
{
    const state::Translator t = container->read(state::tProvider);
    // A list names the scope's branch (or all branches) and the day it was made unless its
    // export names what it covers itself; taken before anything is awaited.
    if (!config.cover)
        config.cover = state::scopeCover(*container);
    try {
        std::optional<api::PublicBrand> brand;
        try {
            brand = co_await platform::readFuture(*container, shell::publicBrandProvider);
        } catch (...) {
            // The workbook goes out without the logo.
        }
        // The page may have closed while the brand was read; the exporter is not called for a page
        // that is gone.
        if (!page)
            co_return;
        config.logoUrl = state::exportLogoUrl(brand);
        const auto exporter = container->read(state::exporterProvider);
        (void)co_await runExcelExport(page, exporter, t, std::move(config));
    } catch (...) {
        const auto error = std::current_exception();
        if (page)
            kit::DashToast::error(page, state::requestErrorText(error, t));
    }
}

QCoro::Task<> exportGathered(QPointer<QWidget> page, platform::ProviderContainer *container,
                             GatherProgress::Text progressText, GatheredWorkbook gather,
                             std::function<void()> finished)
{
    const state::Translator t = container->read(state::tProvider);
    std::optional<state::ExcelConfig> workbook;
    {
        // Lives in this inner block so that its toast is dismissed before exportWorkbook() below
        // shows its own. Without `progressText` it stays empty and gather() gets a default watch.
        std::optional<GatherProgress> progress;
        if (progressText)
            progress.emplace(page, std::move(progressText), t(QStringLiteral("common.cancel")));
        try {
            auto reading = gather(progress ? progress->watch() : state::ExportGatherWatch{});
            workbook = co_await std::move(reading);
        } catch (const state::ExportStoppedError &) {
            // The user stopped it: nothing to say.
        } catch (const state::ExportTooLargeError &tooLarge) {
            if (page)
                kit::DashToast::error(page, tooLarge.message(t));
        } catch (...) {
            if (page)
                kit::DashToast::error(page, state::requestErrorText(std::current_exception(), t));
        }
    }
    if (workbook && page)
        co_await exportWorkbook(page, container, std::move(*workbook));
    if (page && finished)
        finished();
}

// The button is made without a parent, since the page places it later, and begins disabled because
// `m_available` starts false. `m_spec` is declared before `m_button`, so it is ready when the
// initialiser asks whether there is a CSV routine.
ListExport::ListExport(QWidget *page, ListExportSpec spec)
    : QObject(page)
    , m_spec(std::move(spec))
    , m_button(new kit::DashExportButton([this] { run(); },
                                         m_spec.csv ? std::function<void()>([this] { runCsv(); })
                                                    : std::function<void()>()))
{
    m_button->setObjectName(m_spec.name);
    refresh();
}

// A placed button belongs to its parent and is left to it; the QPointer reads null if the button
// went first.
ListExport::~ListExport()
{
    // A page that takes its button out while it rebuilds may end before placing it again.
    if (m_button && !m_button->parent())
        delete m_button.data();
}

kit::DashExportButton *ListExport::button() const
{
    return m_button.data();
}

void ListExport::setAvailable(bool available)
{
    if (m_available == available)
        return;
    m_available = available;
    refresh();
}

void ListExport::run()
{
    if (m_running || !m_available || !m_spec.excel)
        return;
    m_running = true;
    refresh();
    // The task may still be running when this object goes. `m_running` falls in this callback
    // alone, so the task has to end before the button can be pressed again.
    QPointer<ListExport> self(this);
    QCoro::connect(m_spec.excel(), this, [self] {
        if (!self)
            return;
        self->m_running = false;
        self->refresh();
    });
}

void ListExport::runCsv()
{
    if (m_available && m_spec.csv)
        m_spec.csv();
}

void ListExport::refresh()
{
    m_button->setLoading(m_running);
    m_button->setExportEnabled(m_available && !m_running);
}

std::function<QCoro::Task<>()> workbookExport(QPointer<QWidget> page,
                                              platform::ProviderContainer *container,
                                              std::function<state::ExcelConfig()> workbook)
{
    // `workbook` is called at the press, and on a live page only. With the page gone,
    // exportWorkbook() gets an empty config and returns at its page check before exporting.
    return [page, container, workbook = std::move(workbook)] {
        return exportWorkbook(page, container, page ? workbook() : state::ExcelConfig{});
    };
}

// Owned by the GatherProgress; the toast's action and the watch hold it weakly, so either may
// outlive it and then does not touch it.
struct GatherProgress::Shared
{
    Text text;
    kit::DashToastHandle toast;
    bool stopped = false;
};

GatherProgress::GatherProgress(QWidget *context, Text text, const QString &cancelLabel)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->text = std::move(text);
    kit::DashToastOptions options;
    options.kind = kit::DashToastKind::Loading;
    options.actionLabel = cancelLabel;
    const std::weak_ptr<Shared> weak = m_shared;
    options.onAction = [weak] {
        if (const auto shared = weak.lock())
            shared->stopped = true;
    };
    m_shared->toast = kit::DashToast::show(context, m_shared->text(0, std::nullopt), options);
}

GatherProgress::~GatherProgress()
{
    done();
}

// `stopped` answers true once the GatherProgress is gone as well as after Cancel, so a reader left
// behind is told to end. `progress` skips a toast that is no longer shown.
state::ExportGatherWatch GatherProgress::watch() const
{
    state::ExportGatherWatch watch;
    const std::weak_ptr<Shared> weak = m_shared;
    watch.progress = [weak](std::int64_t read, std::optional<std::int64_t> total) {
        if (const auto shared = weak.lock(); shared && shared->toast.isShown())
            shared->toast.update(kit::DashToastKind::Loading, shared->text(read, total));
    };
    watch.stopped = [weak] {
        const auto shared = weak.lock();
        return !shared || shared->stopped;
    };
    return watch;
}

bool GatherProgress::stopped() const
{
    return m_shared->stopped;
}

void GatherProgress::stop()
{
    // Raises the flag alone: the reader sees it when it next asks, and the toast stays until
    // done().
    m_shared->stopped = true;
}

void GatherProgress::done()
{
    m_shared->toast.dismiss();
}

} // namespace velto::pages
