/*
 * Runs two dialogs of different kinds. StartCountDialog sits on the form host: follow() fills the
 * options, shape() shows the field the chosen scope needs, and saving() hands over a closure that
 * ends in the sendStart() coroutine. VarianceReportDialog has no form: its watcher calls apply(),
 * which copies the answer into m_report, and kpis() and bindRow() draw from that copy. Both keep a
 * reference or pointer to the provider container, which has to outlive them and a start still
 * being sent.
 */
#include "inventory/count_dialogs.h"

#include "inventory/count_table.h"
#include "inventory/data/count_lines.h"
#include "inventory/data/count_queries.h"
#include "inventory/data/count_start.h"
#include "inventory/data/ingredients_data.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/on_hand_figure.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/stats.h"
#include "pages/dialog_frame.h"
#include "pages/form_dialog.h"
#include "pages/form_lines.h"
#include "pages/form_view.h"
#include "pages/read_mark.h"
#include "state/catalog/ingredients.h"
#include "state/data/stale_paths.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/session/org_selection.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "pages/declared_dialogs.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace velto::inventory {

namespace {

// The parameters are taken by value, so they live in the coroutine's frame while it waits. The
// container is a bare pointer that is read again after the wait, so it must still exist when the
// answer comes.
QCoro::Task<pages::FormSaved> sendStart(platform::ProviderContainer *container,
                                        std::shared_ptr<api::DashboardApi> api, QString branchId,
                                        api::CreateStocktakeRequest request)
{
    // If startCount() throws, the coroutine leaves here and no success message is made.
    const api::StocktakeFull made
        = co_await startCount(*container, std::move(api), branchId, std::move(request));
    // Read after the wait, so the message is in the language in force when the count was made, not
    // when the button was pressed.
    const state::Translator t = container->read(state::tProvider);
    state::TranslateOptions counted;
    // The lines the service put in the new count, not those asked for: a category that yields 12
    // items says 12.
    counted.count = double(made.items.size());
    co_return pages::FormSaved{
        std::nullopt, t(QStringLiteral("inventory.stocktakes.countStarted"), counted), {}};
}

// A free function, as startFrame() is, because its result is an argument of the base constructor,
// which runs before any member exists. The name is the one kStartCountOpens declares at the end of
// the file; change the two together.
pages::FormHostSpec startHost(QWidget *opener)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("count-scope-dialog");
    host.fieldPrefix = QStringLiteral("count-scope");
    host.toastFallback = opener;
    return host;
}

pages::FormDialogSpec startFrame(const state::Translator &t)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("inventory.stocktakes.scopeTitle"));
    frame.description = t(QStringLiteral("inventory.stocktakes.scopeHint"));
    frame.saveLabel = t(QStringLiteral("inventory.stocktakes.startCount"));
    frame.saveKey = QStringLiteral("count-scope-start");
    return frame;
}

// The start dialog: the scope, then the category or the chosen ingredients it needs.
class StartCountDialog : public pages::FormDialog
{
public:
    // The base class gets the form, host and frame first. The lines editor can be made after that,
    // since it needs the finished form().
    StartCountDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                     QString branchId, QWidget *opener)
        : FormDialog(container, route, countStartForm(), startHost(opener),
                     startFrame(container.read(state::tProvider)))
        , m_branchId(std::move(branchId))
    {
        const state::Translator t = container.read(state::tProvider);
        pages::FormLinesSpec items;
        // The same key that follow() hands the ingredient options to; the picker and its options
        // have to agree on it.
        items.pick = countItemKeys::ingredient.name();
        items.pickLabel = t(QStringLiteral("inventory.stocktakes.addItem"));
        items.pickAbove = true;
        items.boxed = true;
        m_items = new pages::FormLines(*form(), countKeys::items, t, std::move(items));
        // Gives the fields their first options and visibility. It has to come after m_items is
        // set, as follow() returns at once without it.
        StartCountDialog::follow();
    }

private:
    // Which field changed is not looked at: shape() reads the scope again from the draft, so a
    // call for another field sets the same visibility once more.
    void changed(const QString &) override
    {
        if (m_items)
            shape();
    }

    // The request is built from the draft when this is called, so later edits do not reach it. The
    // closure holds copies and the container's address but not `this`, so it does not depend on
    // the dialog still being there.
    [[nodiscard]] std::optional<pages::FormSave> saving() override
    {
        return [container = &m_container, branchId = m_branchId,
                request = countStartRequest(draft())](std::shared_ptr<api::DashboardApi> api,
                                                      boost::json::object) {
            // The lambda is not mutable, so the branch and the request are copied into each call
            // and the closure keeps its own: called a second time, it sends the same request.
            return sendStart(container, std::move(api), branchId, request);
        };
    }

    // Without an organisation, or while a list has no value yet, the list stays empty and the
    // field gets no options; it is not an error.
    void follow() override
    {
        if (!m_items)
            return;
        const std::optional<QString> org = m_watcher.watch(state::orgIdProvider);
        QList<api::IngredientCategory> categories;
        QList<api::OrgIngredient> catalog;
        if (org) {
            if (const auto *list
                = m_watcher.watch(state::ingredientCategoriesProvider(*org)).value())
                categories = *list;
            if (const auto *list = m_watcher.watch(state::inventoryCatalogProvider(*org)).value())
                catalog = *list;
        }
        std::vector<kit::DashOption> categoryOptions;
        // A category named Dairy with 12 ingredients reads "Dairy (12)".
        for (const api::IngredientCategory &category : categories)
            categoryOptions.push_back(kit::dashOption(
                category.id, category.name + QStringLiteral(" (")
                                 + QString::number(category.ingredientCount) + QLatin1Char(')')));
        form()->setOptions(countKeys::category_id, std::move(categoryOptions));
        std::vector<kit::DashOption> ingredients;
        for (const api::OrgIngredient &ingredient : catalog) {
            kit::DashOption option = kit::dashOption(ingredient.id, ingredient.name);
            option.detail = ingredient.categoryName;
            ingredients.push_back(std::move(option));
        }
        m_items->setOptions(countItemKeys::ingredient, std::move(ingredients));
        // Visibility depends on the draft and not on the options, but the constructor relies on
        // this call: no field has changed by then to bring changed() in.
        shape();
    }

    // What the scope in force shows; the other scope's choice is kept for a switch back.
    void shape()
    {
        // Scope "category" shows the category field and hides the items, "items" does the reverse,
        // and another value, an empty one included, hides both.
        const QString scope = draft().value(countKeys::scope);
        form()->setFieldVisible(countKeys::category_id, scope == u"category");
        form()->setFieldVisible(countKeys::items, scope == u"items");
    }

    QString m_branchId;
    // Null until the constructor body has made it; changed() and follow() test it, so a call that
    // comes earlier does nothing.
    pages::FormLines *m_items = nullptr;
};

state::TranslateOptions unknownCostArgs(const api::VarianceReport &report)
{
    state::TranslateOptions options;
    options.args["count"] = QString::number(report.unknownCostCount).toStdString();
    return options;
}

// The report of one count: three totals over its lines. It saves nothing: a viewer over the
// dialog frame, not a dialog of the form host.
class VarianceReportDialog : public QWidget
{
public:
    // Members are initialised in the order they are declared, so the container and the id are in
    // place before the watcher that works with them. The widgets follow in the body.
    VarianceReportDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                         QString stocktakeId)
        : m_container(container)
        , m_id(std::move(stocktakeId))
        , m_watcher(this, container, [this] { apply(); })
    {
        setObjectName(QStringLiteral("variance-report"));
        const state::Translator t = container.read(state::tProvider);
        pages::DialogFrameSpec spec;
        spec.title = t(QStringLiteral("inventory.stocktakes.varianceReport"));
        // A viewer: the report is read, not acted on, so the frame has no main action.
        const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
        m_subtitle = new design::VeltoClippedText(QString(), frame.body);
        m_subtitle->setTextStyle(design::DashType::small());
        m_subtitle->setColor(design::VeltoColors::of(this).textMuted);
        frame.column->addWidget(m_subtitle);
        // Over the figures: kept from an earlier answer once read again in vain.
        frame.column->addWidget(new pages::ReadMarkLine(
            container,
            [id = m_id] { return std::vector<pages::ShownRead>{varianceReportProvider(id)}; },
            frame.body));
        m_kpis = new kit::DashLedgerStrip({}, true, frame.body);
        m_kpis->setObjectName(QStringLiteral("variance-kpis"));
        frame.column->addWidget(m_kpis);
        // A holder that apply() empties and refills: the error box after a failure, skeleton bars
        // while waiting, nothing once there is a report.
        m_status = new QWidget(frame.body);
        (void)new QVBoxLayout(m_status);
        frame.column->addWidget(m_status);
        // bindRow() addresses cells by position in this list (0 the ingredient, 1 the book stock,
        // up to 5 the reason), so a column moved or added here must be moved there too. The
        // ingredient is the one column given no width.
        std::vector<CountColumn> columns{
            {t(QStringLiteral("inventory.stocktakes.ingredient")), std::nullopt, false},
            {t(QStringLiteral("inventory.stocktakes.bookStock")), 136, true},
            {t(QStringLiteral("inventory.stocktakes.counted")), 104, true},
            {t(QStringLiteral("inventory.stocktakes.difference")), 104, true},
            {t(QStringLiteral("inventory.stocktakes.value")), 128, true},
            {t(QStringLiteral("inventory.stocktakes.reason")), 144, false},
        };
        m_table = new CountTable(std::move(columns),
                                 [this](CountRowWidget *row, int index) { bindRow(row, index); });
        m_table->setObjectName(QStringLiteral("variance-table"));
        // Keeps room for the header and five lines, however few lines the report has.
        m_table->setMinimumHeight(CountTable::kHeaderHeight + 5 * CountTable::kRowHeight);
        frame.column->addWidget(m_table, 1);
        // Has to be last: apply() uses the status holder, the strip and the table without testing
        // them for null.
        apply();
    }

private:
    // Redraws the dialog for one of three states: failed, waiting or loaded. The watches all come
    // before the first return, so a change of language, format or answer leads back here whichever
    // state is on show.
    void apply()
    {
        const state::Translator t = m_watcher.watch(state::tProvider);
        // Not used in this method: watching it makes apply() run again when the format changes,
        // and bindRow() then reads the new one for its figures.
        const state::DashFormat format = m_watcher.watch(state::formatProvider);
        const auto answer = m_watcher.watch(varianceReportProvider(m_id));
        QLayout *status = m_status->layout();
        // takeAt() gives up the layout item but leaves its widget with the parent, so the two are
        // deleted separately. Without this, each pass would add another box below the last.
        while (QLayoutItem *item = status->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // Copied only when the answer has a value, so a later read that fails leaves the last
        // report standing.
        if (const api::VarianceReport *report = answer.value())
            m_report = *report;
        // A failure counts here only while there is no report at all. With one already shown, a
        // failed second read keeps the figures and the table.
        const bool failed = !m_report && answer.hasError();
        // The strip stays during the wait because its items have a loading look of their own; the
        // table has none and waits for the report.
        m_kpis->setVisible(!failed);
        m_table->setVisible(m_report.has_value());
        if (failed) {
            status->addWidget(new kit::DashErrorState(
                t(QStringLiteral("inventory.stocktakes.reportFailed")),
                [this] { state::markStale(m_container, {paths::varianceReport(m_id)}); },
                answer.isLoading(), true));
            return;
        }
        if (!m_report) {
            // With a null report the strip keeps its three labels and icons, and each item is
            // marked as loading with no value.
            m_kpis->setItems(kpis(t, nullptr));
            auto *loading = new QWidget(m_status);
            loading->setObjectName(QStringLiteral("variance-loading"));
            auto *bars = new QVBoxLayout(loading);
            for (int i = 0; i < 5; ++i)
                bars->addWidget(new kit::DashSkeleton(std::nullopt, 36));
            status->addWidget(loading);
            return;
        }
        m_subtitle->setText(
            t(QStringLiteral("inventory.stocktakes.unknownCost"), unknownCostArgs(*m_report)));
        m_kpis->setItems(kpis(t, &*m_report));
        (void)format;
        // Comes after m_report is set, since bindRow() takes its lines from there.
        m_table->setRowCount(static_cast<int>(m_report->rows.size()));
    }

    // Makes the same three items with or without a report, so the strip keeps its shape when the
    // answer arrives.
    std::vector<kit::DashLedgerItem> kpis(const state::Translator &t,
                                          const api::VarianceReport *report) const
    {
        const auto item
            = [&](const char *id, const char *label, std::optional<state::Piastres> value,
                  const char *icon, design::DashTone tone) {
                  kit::DashLedgerItem out;
                  out.id = QString::fromLatin1(id);
                  out.label = t(QString::fromLatin1(label));
                  if (value)
                      out.value = state::moneyMeasure(*value);
                  out.format = kit::DashStatFormat::Money;
                  out.icon = QString::fromLatin1(icon);
                  out.tone = tone;
                  out.loading = !report;
                  return out;
              };
        // Takes a pointer to the report's field, so the null test is written once for the three
        // totals; without a report it gives no value.
        const auto of = [report](state::Piastres api::VarianceReport::*figure) {
            return report ? std::optional(report->*figure) : std::nullopt;
        };
        // A net of -250 is drawn in the danger tone; zero, a surplus and a report still awaited
        // take the success tone.
        const bool netShort = report && report->netVarianceValue.isNegative();
        return {
            item("shrink", "inventory.stocktakes.shrinkage",
                 of(&api::VarianceReport::totalShrinkageValue), "arrow-down-circle",
                 design::DashTone::Danger),
            item("over", "inventory.stocktakes.overage",
                 of(&api::VarianceReport::totalOverageValue), "arrow-up-circle",
                 design::DashTone::Success),
            item("net", "inventory.stocktakes.net", of(&api::VarianceReport::netVarianceValue),
                 "scale", netShort ? design::DashTone::Danger : design::DashTone::Success),
        };
    }

    // Fills a row widget with one line of the report. The widget may have shown another line
    // before, so each text is written on each call, empty ones too; an index outside the report
    // leaves the row as it is.
    void bindRow(CountRowWidget *row, int index)
    {
        if (!m_report || index < 0 || index >= m_report->rows.size())
            return;
        const api::VarianceRow &line = m_report->rows.at(index);
        const state::Translator t = m_container.read(state::tProvider);
        const state::DashFormat format = m_container.read(state::formatProvider);
        row->setObjectName(QStringLiteral("variance-row-") + line.orgIngredientId);
        // A row's pill is made once and follows the line the row shows.
        auto *pill = row->findChild<kit::DashStatusPill *>();
        if (!pill) {
            pill = new kit::DashStatusPill(t(QStringLiteral("inventory.flagged")),
                                           design::DashTone::Warning, row);
            pill->setDense(true);
            pill->hide();
            row->setLineEnd(0, {pill});
        }
        // True when the pill's state is the wrong one: hidden on a flagged line, or shown on one
        // that is not. The row is laid out again only then, since the pill takes room beside the
        // name.
        if (pill->isHidden() == line.isFlagged) {
            pill->setVisible(line.isFlagged);
            row->placeWidgets();
        }
        // Shared by the number cells: monospaced, with the last flag true where the cells holding
        // words pass false.
        const auto figure = [](const QString &text, CountInk ink = CountInk::Text) {
            return CountText{text, &design::DashType::mono(), ink, true};
        };
        row->setText(0, 0,
                     {line.ingredientName, &design::DashType::bodyMedium(), CountInk::Text, false});
        row->setText(0, 1, {line.categoryName, &design::DashType::small(), CountInk::Muted, false});
        // The book stock's figure in the figures' face, its unit a word beside it; made once per
        // row as the pill is.
        auto *book = row->findChild<kit::OnHandFigure *>(QStringLiteral("variance-book"),
                                                         Qt::FindDirectChildrenOnly);
        if (!book) {
            book = new kit::OnHandFigure(row);
            book->setObjectName(QStringLiteral("variance-book"));
            row->setCellWidget(1, book);
        }
        book->setValue(kit::dashFigure(format.fmtNumber(line.bookQty)), false, QString(),
                       unitLabel(t, line.unit));
        // What the books said when the count started, under the figure, once they moved since.
        state::TranslateOptions atStart;
        atStart.args["qty"] = state::ltr(format.fmtNumber(line.openingQty)).toStdString();
        // A line whose book stock has not moved gets an empty text, which clears the note another
        // line may have left in this row.
        row->setText(1, 1,
                     {movedSinceStart(line.bookQty, line.openingQty)
                          ? t(QStringLiteral("inventory.stocktakes.atStart"), atStart)
                          : QString(),
                      &design::DashType::small(), CountInk::Muted, false});
        // The figure takes its place again after its value and unit were set, since their width
        // differs from line to line.
        row->placeWidgets();
        row->setText(
            2, 0,
            figure(line.countedQty ? format.fmtNumber(*line.countedQty) : state::kMissingText));
        // Signs a difference on both sides but leaves zero bare: +3, -3, 0. An uncounted line has
        // no variance and gets the missing text.
        state::NumberOptions signedNumber;
        signedNumber.signDisplay = state::SignDisplay::ExceptZero;
        row->setText(3, 0,
                     figure(line.variance ? format.fmtNumber(*line.variance, signedNumber)
                                          : state::kMissingText,
                            countSignInk(line.variance)));
        row->setText(4, 0, figure(format.fmtMoney(line.varianceValue)));
        QString reason = state::kMissingText;
        if (line.varianceReason) {
            // A code with a translation under this prefix shows the translated words; one without
            // shows the code as it came, so a reason new to the string files can still be read.
            const QString key = QStringLiteral("inventory.varianceReasons.") + *line.varianceReason;
            reason = t.exists(key) ? t(key) : *line.varianceReason;
        }
        row->setText(5, 0, {reason, &design::DashType::body(), CountInk::Text, false});
    }

    platform::ProviderContainer &m_container;
    QString m_id;
    platform::widgets::ProviderWatcher m_watcher;
    // Empty until the first answer with a value; from then on it is replaced but not cleared, and
    // the table's visibility follows it.
    std::optional<api::VarianceReport> m_report;
    design::VeltoClippedText *m_subtitle = nullptr;
    kit::DashLedgerStrip *m_kpis = nullptr;
    QWidget *m_status = nullptr;
    CountTable *m_table = nullptr;
};

} // namespace

kit::DashOverlayRoute *showStartCount(QWidget *context, platform::ProviderContainer &container,
                                      QString branchId)
{
    // Kept as a QPointer because the builder below runs later, on demand: should the opener be
    // gone by then, the dialog gets null and not a dangling pointer.
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context, [&container, branchId, opener](kit::DashOverlayRoute *route) {
            return new StartCountDialog(container, route, branchId, opener);
        });
}

// Goes through the plain dialog call, as there is no form to save. The builder copies the id but
// refers to the container, which therefore has to outlive the dialog.
kit::DashOverlayRoute *showVarianceReport(QWidget *context, platform::ProviderContainer &container,
                                          QString stocktakeId)
{
    return kit::showDashDialog(
        context,
        [&container, stocktakeId](kit::DashOverlayRoute *route) {
            return new VarianceReportDialog(container, route, stocktakeId);
        },
        true, 896);
}

} // namespace velto::inventory

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kStartCountOpens("count-scope-dialog", "/inventory/counts",
                                                    "counts-start", "branch");

} // namespace
