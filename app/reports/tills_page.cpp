/*
 * Puts the till sessions report on the shared report page: three tab views, a count line and an
 * export over one read of the current scope's sessions. The constructor fills a spec with
 * callbacks into this page, creates the report page from it and then runs apply(). apply() watches
 * the user's rights and the sessions, keeps the rows in m_rows and m_hasRows and sets the export
 * button from them. The export writes those kept rows instead of reading again.
 */
#include "reports/tills_page.h"

#include "reports/data/tills.h"
#include "reports/fin_export.h"
#include "reports/tills_views.h"

#include "pages/page_route.h"
#include "pages/report_page.h"

#include "kit/buttons.h"
#include "kit/icon.h"

#include "platform/future.h"
#include "state/authz/authz.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

// The count of sessions under the title, or what the report lists while none has come.
class TillsCountLine : public QWidget
{
public:
    explicit TillsCountLine(platform::ProviderContainer &container)
        : m_watcher(this, container, [this] { apply(); })
        , m_text(new QLabel)
    {
        setObjectName(QStringLiteral("tills-count"));
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        auto *icon = new kit::DashIcon(QStringLiteral("calendar-range"), 14);
        icon->setColor(design::VeltoColors::of(this).textMuted);
        line->addWidget(icon);
        m_text->setTextFormat(Qt::PlainText);
        m_text->setFont(design::DashType::small().font());
        line->addWidget(m_text);
        line->addStretch(1);
        // The first run fills the text and also starts the watches that bring later runs, so
        // m_text must exist by now.
        apply();
    }

private:
    void apply()
    {
        const state::Translator t = m_watcher.watch(state::tProvider);
        const TillsLoad load = watchTillsLoad(m_watcher);
        // The presence of an answer decides, not the number of rows: an answer with no sessions
        // shows a count of 0, not the idle text.
        if (!load.hasValue) {
            m_text->setText(t(QStringLiteral("reports.tills.subtitleIdle")));
            return;
        }
        state::TranslateOptions count;
        count.count = double(load.rows->size());
        m_text->setText(t(QStringLiteral("reports.tills.subtitle"), count));
    }

    platform::widgets::ProviderWatcher m_watcher;
    QLabel *m_text;
};

// Wraps a finished config in the task type FinSheets returns. The parameter is taken by value
// because a coroutine keeps such a copy in its own frame, while a reference could outlive the
// caller's lambda.
QCoro::Task<state::ExcelConfig> tillsConfig(state::ExcelConfig config)
{
    co_return config;
}

} // namespace

shell::DashRoute tillsReportRoute()
{
    return pages::pageRoute<TillsReportPage>(QStringLiteral("/reports/tills"));
}

TillsReportPage::TillsReportPage(platform::ProviderContainer &container,
                                 std::shared_ptr<platform::widgets::PageNavigator>, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("tills-page"));
    // Every tab reads the sessions of the period and exports the sessions of the answer on
    // screen; each shows them its own way.
    const auto tab = [this](std::function<QWidget *()> view) {
        return pages::ReportTab{
            .view = std::move(view),
            .reads = [this]() -> std::vector<pages::ShownRead> {
                // Read at the moment of the call, not when the tab is built, so the provider named
                // belongs to the scope of that moment.
                const state::Scope scope = m_container.read(state::currentScopeProvider);
                return {tillSessionsProvider(finSalesRange(scope))};
            },
            .exportNow = [this]() -> std::optional<pages::ReportExport> {
                return pages::ReportExport{QStringLiteral("tills-export"), m_hasRows,
                                           QStringLiteral("tills")};
            },
            .run
            = [this](bool excel, std::function<void()> done) { runExport(excel, std::move(done)); },
            .filters = [this] { return new TillsCountLine(m_container); },
        };
    };
    pages::ReportSpec spec = pages::reportSpec<state::tabs::ReportsTills>({
        .sessions = tab([this] { return new TillSessionsView(m_container); }),
        .sales = tab([this] { return new TillSalesView(m_container); }),
        .timing = tab([this] { return new TillTimingView(m_container); }),
    });
    spec.titleKey = QStringLiteral("reports.tills.title");
    spec.noAccessKey = QStringLiteral("reports.noAccess");
    spec.name = QStringLiteral("tills");
    spec.memoryKey = QStringLiteral("reports.tills");
    spec.needs = QStringLiteral("till.read.branch");
    // m_report is null until here. apply() tests for that; the accessors below use it directly.
    m_report = new pages::ReportPage(container, std::move(spec), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_report);
    apply();
}

TillsReportPage::~TillsReportPage() = default;

void TillsReportPage::apply()
{
    // Nothing of the report is read for a user the gate keeps out.
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    // The same permission as spec.needs above, so the two must change together. The rights are
    // watched before this return, so a later change to them runs apply() again.
    if (!authz.loaded() || !authz.can(QStringLiteral("till.read.branch")))
        return;
    const TillsLoad load = watchTillsLoad(m_watcher);
    m_rows = load.rows;
    // load.rows can be tested without a null check: watchTillsLoad() makes an empty list when
    // there is no answer.
    m_hasRows = !load.rows->isEmpty();
    if (kit::DashExportButton *button = m_report ? m_report->exportButton() : nullptr)
        button->setExportEnabled(m_hasRows);
}

state::DashTabId TillsReportPage::shownTab() const
{
    return m_report->shownTab();
}

kit::DashTabStrip *TillsReportPage::tabs() const
{
    return m_report->tabs();
}

kit::DashExportButton *TillsReportPage::exportButton() const
{
    return m_report->exportButton();
}

QWidget *TillsReportPage::tabView() const
{
    return m_report->tabView();
}

void TillsReportPage::selectTab(const state::DashTabId &tab)
{
    m_report->selectTab(tab);
    // apply() asks the report page for its export button afresh, so the button found after the
    // switch gets the right enabled state.
    apply();
}

void TillsReportPage::runExport(bool excel)
{
    m_report->runExport(excel);
}

// The overload that does the writing, given to each tab as its run callback; the public one goes
// to the report page.
void TillsReportPage::runExport(bool excel, std::function<void()> done)
{
    const state::Translator t = m_container.read(state::tProvider);
    // m_rows stays null until apply() has passed the gate, which gives an export with no rows.
    QList<api::TillSessionRow> rows = m_rows ? *m_rows : QList<api::TillSessionRow>();
    state::ExcelConfig config;
    // A fixed name like the other exports: the title's space would make a name a shell splits.
    config.filePrefix = QStringLiteral("Velto-Till-Sessions");
    config.sheets = {tillsExportSheet(t, std::move(rows))};
    // The lambda owns a copy of the config, since the detached task may ask for it after this
    // method has returned.
    FinSheets sheets = [config] { return tillsConfig(config); };
    platform::ProviderContainer *container = &m_container;
    // The export can outlast the page; a QPointer turns null by itself when its widget is
    // destroyed.
    QPointer<QWidget> page(this);
    if (!excel) {
        platform::runDetached(finCsv(page, container, std::move(sheets)), "tills csv");
        // For CSV, done runs once the task has been started, while Excel hands it on to
        // finExcel(). Calling an empty std::function throws, hence the test.
        if (done)
            done();
        return;
    }
    platform::runDetached(finExcel(page, container, std::move(sheets), std::move(done)),
                          "tills excel");
}

} // namespace velto::reports
