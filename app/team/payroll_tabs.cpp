#include "team/payroll_tabs.h"

#include "team/data/staff_queries.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/payroll_dialogs.h"
#include "team/payroll_parts.h"
#include "team/refresh_toast.h"

#include "pages/list_page.h"

#include "kit/display.h"
#include "kit/overlays.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/data/stale_paths.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace velto::team {

namespace {

QString ptOr(const state::Translator &t, const QString &key, const QString &fallback)
{
    return t.exists(key) ? t(key) : fallback;
}

QWidget *ptCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return cell;
}

design::VeltoClippedText *ptCellText(QWidget *cell, const QString &text,
                                     const design::VeltoTextStyle &style,
                                     std::optional<QColor> colour = std::nullopt)
{
    auto *label = new design::VeltoClippedText(text, cell);
    label->setTextStyle(style);
    label->setColor(colour);
    label->setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    cell->layout()->addWidget(label);
    return label;
}

QCoro::Task<> ptDecide(QPointer<PayLinesTab> tab, platform::ProviderContainer *container,
                       api::Adjustment line, std::function<void(bool)> done)
{
    const state::Translator t = container->read(state::tProvider);
    const state::DashFormat format = container->read(state::formatProvider);
    const state::StaleMarker staffStale(*container, stale::staff());
    try {
        api::DecidePay body;
        body.approve = true;
        auto request = container->read(state::apiProvider)
                           ->staff()
                           .decideAdjustment(body, line.id, line.kind);
        (void)co_await std::move(request);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (tab) {
            done(false);
            kit::DashToast::error(tab.data(), sulvaneErrorMessage(failure, t, format));
        }
        co_return;
    }
    staffStale();
    if (tab) {
        done(true);
        kit::DashToast::success(tab.data(), t(QStringLiteral("staff.decisionSaved")));
    }
}

QCoro::Task<> ptRejectSend(std::shared_ptr<api::DashboardApi> api, QString id, QString kind,
                           QString reason)
{
    api::DecidePay body;
    body.approve = false;
    body.reason = std::move(reason);
    auto request = api->staff().decideAdjustment(std::move(body), std::move(id), std::move(kind));
    (void)co_await std::move(request);
}

design::DashTone ptLineTone(const QString &status)
{
    if (status == u"pending")
        return design::DashTone::Warning;
    if (status == u"approved")
        return design::DashTone::Success;
    if (status == u"rejected")
        return design::DashTone::Danger;
    return design::DashTone::Neutral;
}

std::vector<pages::ListColumn<SlipRow>>
ptColumns(platform::ProviderContainer &container, const std::function<PayPhase()> &phase,
          const std::function<bool()> &mayRun, const std::function<void(const SlipRow &)> &markPaid)
{
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [&container] { return container.read(state::tProvider); };
    const auto money = [&container](qint64 piastres) {
        return container.read(state::formatProvider).fmtMoney(double(piastres));
    };
    std::vector<pages::ListColumn<SlipRow>> columns;
    pages::ListColumn<SlipRow> name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("staff.name"));
    name.text = [](const SlipRow &row) { return row.name; };
    name.minWidth = 120;
    // A whole name where the room allows it: the figures keep their own widths.
    name.fitContentUpTo = 220;
    name.phoneRole = kit::DashPhoneRole::Title;
    columns.push_back(name);

    pages::ListColumn<SlipRow> base;
    base.key = QStringLiteral("base");
    base.label = t(QStringLiteral("sulvane.salary"));
    base.text = [tr, money, &container](const SlipRow &row) {
        if (row.salaryMissing)
            return tr()(QStringLiteral("sulvane.notSet"));
        const auto lines = payslipLines(row, container.read(state::formatProvider));
        return money(lines.empty() ? 0 : lines.front().piastres);
    };
    base.createCell = ptCell;
    base.bindCell
        = [tr, text = base.text](QWidget *cell, const SlipRow &row, const kit::DashCellContext &) {
              kit::dashClearCell(cell);
              static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
              if (row.salaryMissing) {
                  cell->layout()->addWidget(new kit::DashBadge(
                      tr()(QStringLiteral("sulvane.notSet")), design::DashTone::Warning, cell));
                  return;
              }
              ptCellText(cell, text(row), design::DashType::mono());
          };
    base.numeric = true;
    base.minWidth = 120;
    base.fitContentUpTo = 150;
    columns.push_back(base);

    // Every figure of a row stands, so the row adds up to its net: short of room the table
    // scrolls sideways rather than leave one out (a dropped advance could not be brought back).
    const auto figure
        = [&](const char *key, const char *label, std::function<qint64(const SlipRow &)> value) {
              pages::ListColumn<SlipRow> column;
              column.key = QString::fromLatin1(key);
              column.label = t(QString::fromLatin1(label));
              column.text = [money, value](const SlipRow &row) { return money(value(row)); };
              column.numeric = true;
              column.minWidth = 120;
              column.fitContentUpTo = 150;
              columns.push_back(column);
          };
    figure("ot", "sulvane.overtime", [](const SlipRow &row) { return row.overtimePiastres; });
    figure("bonuses", "sulvane.bonuses", [](const SlipRow &row) { return row.bonusesPiastres; });
    figure("deductions", "sulvane.deductions",
           [](const SlipRow &row) { return -row.deductionsPiastres; });
    figure("advance", "sulvane.advance", [](const SlipRow &row) { return -row.advancePiastres; });

    pages::ListColumn<SlipRow> net;
    net.key = QStringLiteral("net");
    net.label = t(QStringLiteral("sulvane.net"));
    net.text = [money](const SlipRow &row) { return money(row.netPiastres); };
    net.createCell = ptCell;
    net.bindCell = [tr, money](QWidget *cell, const SlipRow &row, const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
        design::VeltoTextStyle strong = design::DashType::mono();
        strong.weight = 600;
        ptCellText(cell, money(row.netPiastres), strong);
        if (row.carryOutPiastres > 0)
            cell->layout()->addWidget(
                new kit::DashBadge(tr()(QStringLiteral("sulvane.carries"),
                                        textArgs({{"amount", money(row.carryOutPiastres)}})),
                                   design::DashTone::Neutral, cell));
    };
    net.numeric = true;
    net.minWidth = 160;
    net.fitContentUpTo = 176;
    columns.push_back(net);

    pages::ListColumn<SlipRow> paid;
    paid.key = QStringLiteral("paid");
    paid.label = t(QStringLiteral("sulvane.paid"));
    paid.text = [tr, phase](const SlipRow &row) {
        if (row.paidMethod)
            return ptOr(tr(), QStringLiteral("sulvane.pay_") + *row.paidMethod, *row.paidMethod);
        return phase() == PayPhase::Open ? tr()(QStringLiteral("sulvane.estimate"))
                                         : QStringLiteral("—");
    };
    paid.createCell = ptCell;
    paid.bindCell = [tr, phase, mayRun, markPaid, text = paid.text](
                        QWidget *cell, const SlipRow &row, const kit::DashCellContext &context) {
        kit::dashClearCell(cell);
        if (row.paidMethod) {
            cell->layout()->addWidget(
                new kit::DashStatusPill(text(row), design::DashTone::Success, cell));
        } else if (phase() == PayPhase::Approved && mayRun()) {
            auto *button = new kit::DashButton(tr()(QStringLiteral("sulvane.markPaid")), cell);
            button->setObjectName(QStringLiteral("payroll-mark-paid-") + row.employeeId);
            button->setVariant(kit::DashButtonVariant::Outline);
            button->setButtonSize(kit::DashButtonSize::Compact);
            button->setAction([markPaid, row] { markPaid(row); });
            cell->layout()->addWidget(button);
        } else {
            const auto &colours
                = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
            ptCellText(cell, text(row), design::DashType::small(), colours.textMuted);
        }
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
    };
    // Room for the mark-paid button, and for the longest method's pill.
    paid.minWidth = 132;
    paid.fitContentUpTo = 176;
    columns.push_back(paid);
    // The name is the one column the menu may hide; the figures always stand.
    for (pages::ListColumn<SlipRow> &column : columns)
        column.toggleable = column.key == u"name";
    return columns;
}

} // namespace

QString fmtPercentOf(double percent)
{
    return state::jsNumberText(percent);
}

PayslipsTab::PayslipsTab(platform::ProviderContainer &container,
                         std::shared_ptr<platform::widgets::PageNavigator> navigator,
                         std::function<void(const SlipRow &)> open,
                         std::function<void(const SlipRow &)> markPaid, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("payroll-payslips-tab"));
    const state::Translator t = container.read(state::tProvider);
    List::Spec spec;
    spec.name = QStringLiteral("payroll-payslips");
    spec.columns = ptColumns(
        container, [this] { return m_phase; }, [this] { return m_run; }, std::move(markPaid));
    spec.provider = &payrollSlipsProvider;
    spec.key = [this](const pages::ListFilters &, int) { return std::optional<QString>(m_key); };
    spec.rows = [](const std::vector<SlipRow> &rows) { return rows; };
    spec.keepShownWhileLoading = true;
    spec.errorText = [this](const std::exception_ptr &error, const state::Translator &tr) {
        return sulvaneErrorMessage(error, tr, m_container.read(state::formatProvider));
    };
    spec.rowKey = [](const SlipRow &row) { return QVariant(row.employeeId); };
    spec.rowLabel = [](const SlipRow &row) { return row.name; };
    spec.onRowTap = std::move(open);
    spec.emptyTitle = t(QStringLiteral("sulvane.noPayslips"));
    spec.emptyBody = t(QStringLiteral("sulvane.noPayslipsHint"));
    spec.emptyIcon = QStringLiteral("banknote");
    spec.emptyName = QStringLiteral("payroll-payslips-empty");
    spec.pageSize = 10;
    m_list = std::make_unique<List>(container, m_watcher, std::move(navigator), std::move(spec),
                                    [this] { apply(); });
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_list->table());
    apply();
}

PayslipsTab::~PayslipsTab() = default;

kit::DashDataTable *PayslipsTab::table() const
{
    return m_list->table();
}

void PayslipsTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const PayrollShown shown = m_watcher.watch(payrollShownProvider);
    m_run = m_watcher.watch(state::authzProvider).can(QStringLiteral("hr.payroll.run"));
    m_phase = shown.phase;
    m_key = shown.period ? shown.period->id : QString();
    // A failed first read replaces the table; its retry reads the rows' own read again.
    const bool failed = shown.error && shown.rows.empty() && !shown.loading;
    const QString errorShown = failed ? sulvaneErrorMessage(shown.error, t, format) : QString();
    if (errorShown != m_errorShown) {
        m_errorShown = errorShown;
        delete m_error;
        m_error = nullptr;
        if (failed) {
            auto older = shown.older;
            m_error = new kit::DashErrorState(
                errorShown,
                [this, older] {
                    if (older)
                        m_container.invalidate(payrollOlderSlipsProvider(olderKey(*older)));
                    else
                        m_container.invalidate(payrollCurrentProvider);
                },
                false, true, nullptr, t(QStringLiteral("sulvane.payrollLoadError")),
                t(QStringLiteral("common.retry")));
            m_error->setObjectName(QStringLiteral("payroll-payslips-error"));
            m_layout->addWidget(m_error);
        }
    }
    m_list->table()->setVisible(!failed);
    m_list->apply();
}

PayLinesTab::PayLinesTab(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("payroll-lines-tab"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    listenStaffRefreshFailure(m_watcher, this, payrollAdjustmentsProvider);
    apply();
}

void PayLinesTab::approve(const api::Adjustment &line)
{
    if (line.status != u"pending" || m_deciding.contains(line.id))
        return;
    m_deciding.insert(line.id);
    m_signature.clear();
    apply();
    const QString id = line.id;
    QPointer<PayLinesTab> self(this);
    (void)ptDecide(self, &m_container, line, [self, id](bool sent) {
        // A decision made stays held until the read no longer lists the line pending.
        if (!sent && self) {
            self->m_deciding.remove(id);
            self->m_signature.clear();
            self->apply();
        }
    });
}

void PayLinesTab::reject(const api::Adjustment &line)
{
    if (m_deciding.contains(line.id))
        return;
    const state::Translator t = m_container.read(state::tProvider);
    (void)showRejectDialog(
        this, m_container,
        t(QStringLiteral("sulvane.rejectLineTitle"), textArgs({{"name", line.employeeName}})),
        t(QStringLiteral("sulvane.rejectWhyHint")),
        [id = line.id, kind = line.kind](std::shared_ptr<api::DashboardApi> api, QString reason) {
            return ptRejectSend(std::move(api), id, kind, std::move(reason));
        });
}

QWidget *PayLinesTab::lineRow(const api::Adjustment &line, bool mayRun, bool mayCreate,
                              const QString &today)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const bool stopped = line.endsOn && *line.endsOn < today;
    const QString figure
        = line.percentOfBase
              ? fmtPercentOf(*line.percentOfBase) + u'%'
              : format.fmtMoney(double(line.kind == u"bonus" ? line.amountPiastres.value_or(0)
                                                             : -line.amountPiastres.value_or(0)));
    std::vector<QWidget *> badges;
    badges.push_back(
        new kit::DashBadge(t(line.kind == u"bonus" ? QStringLiteral("sulvane.bonus")
                                                   : QStringLiteral("sulvane.deduction")),
                           design::DashTone::Neutral));
    static const std::pair<const char *, const char *> sources[]
        = {{"late_penalty", "sulvane.ruleSource_late"},
           {"absence", "sulvane.ruleSource_absence"},
           {"left_mid_shift", "sulvane.ruleSource_left_mid_shift"},
           {"excused_unpaid", "sulvane.ruleSource_excused_unpaid"},
           {"carry", "sulvane.ruleSource_carry"}};
    for (const auto &[source, key] : sources)
        if (line.source == QLatin1String(source))
            badges.push_back(
                new kit::DashBadge(t(QString::fromLatin1(key)), design::DashTone::Neutral));
    if (line.recurring) {
        const QString monthly
            = stopped        ? t(QStringLiteral("sulvane.stopped"))
              : !line.endsOn ? t(QStringLiteral("sulvane.monthly"))
                             : t(QStringLiteral("sulvane.monthlyUntil"),
                                 textArgs({{"date", format.fmtDate(line.endsOn->toStdString())}}));
        badges.push_back(new kit::DashBadge(monthly, design::DashTone::Neutral));
    }
    QStringList meta;
    meta << reasonText(t, line.reasonCode, line.reasonVars.value_or(boost::json::object()),
                       line.reason)
         << format.fmtDate(line.effectiveDate.toStdString());
    if (line.status == u"rejected" && line.decisionNote && !line.decisionNote->isEmpty())
        meta << t(QStringLiteral("sulvane.rejectedWhy"),
                  textArgs({{"reason", *line.decisionNote}}));
    meta.removeAll(QString());
    std::vector<QWidget *> trailing{payrollFigure(figure)};
    trailing.push_back(
        new kit::DashStatusPill(ptOr(t, QStringLiteral("sulvane.adj_") + line.status, line.status),
                                ptLineTone(line.status)));
    const QString key = QStringLiteral("payline-") + line.kind + u'-' + line.id;
    const bool held = m_deciding.contains(line.id);
    if (mayRun && line.status == u"pending") {
        auto *approve = new kit::DashButton(t(QStringLiteral("common.approve")));
        approve->setObjectName(key + QStringLiteral("-approve"));
        approve->setVariant(kit::DashButtonVariant::Outline);
        approve->setButtonSize(kit::DashButtonSize::Compact);
        approve->setEnabled(!held);
        approve->setAction([this, line] { this->approve(line); });
        trailing.push_back(approve);
        auto *reject
            = new kit::DashIconButton(QStringLiteral("x"), t(QStringLiteral("common.reject")));
        reject->setObjectName(key + QStringLiteral("-reject"));
        reject->setVariant(kit::DashButtonVariant::Ghost);
        reject->setIconSizePx(16);
        reject->setEnabled(!held);
        reject->setAction([this, line] { this->reject(line); });
        trailing.push_back(reject);
    }
    if (mayCreate && line.recurring && !line.endsOn && line.status == u"approved") {
        auto *stop = new kit::DashButton(t(QStringLiteral("sulvane.stop")));
        stop->setObjectName(key + QStringLiteral("-stop"));
        stop->setVariant(kit::DashButtonVariant::Ghost);
        stop->setButtonSize(kit::DashButtonSize::Compact);
        stop->setAction([this, line] {
            (void)showStopDialog(this, m_container, line.id, line.kind, line.reason);
        });
        trailing.push_back(stop);
    }
    QWidget *row
        = payrollRichRow(line.employeeName, badges, meta.join(QStringLiteral(" · ")), trailing);
    row->setObjectName(key);
    return row;
}

void PayLinesTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const bool mayCreate = authz.canAny(
        {QStringLiteral("hr.adjustments.create"), QStringLiteral("hr.deductions.create")});
    const bool mayRun = authz.can(QStringLiteral("hr.payroll.run"));
    const QString today = teamTodayIsoOf(m_container);
    const auto read = m_watcher.watch(payrollAdjustmentsProvider);
    if (const auto *lines = read.value(); lines && !read.isLoading()) {
        for (auto it = m_deciding.begin(); it != m_deciding.end();) {
            const bool pending = std::any_of(lines->begin(), lines->end(), [&](const auto &line) {
                return line.id == *it && line.status == u"pending";
            });
            // Held while its decision is on its way; dropped once the read has moved on.
            it = pending ? std::next(it) : m_deciding.erase(it);
        }
    }
    QString signature = t.language() + QString::number(mayCreate) + QString::number(mayRun)
                        + QString::number(read.isLoading()) + QString::number(read.hasError())
                        + today;
    if (const auto *lines = read.value())
        for (const api::Adjustment &line : *lines)
            signature += u'|' + line.id + line.status + line.endsOn.value_or(QString())
                         + QString::number(m_deciding.contains(line.id))
                         + QString::number(line.amountPiastres.value_or(0));
    if (signature == m_signature)
        return;
    m_signature = signature;
    payrollClear(m_column);
    if (mayCreate)
        m_column->addWidget(payrollAddButton(
            t(QStringLiteral("sulvane.addPayLine")), QStringLiteral("payroll-add-line"),
            [this] { (void)showAdjustmentDialog(this, m_container); }));
    ListStates states{QStringLiteral("sulvane.payLinesLoadError"),
                      QStringLiteral("sulvane.noPayLines"),
                      QStringLiteral("sulvane.noPayLinesHint"),
                      QStringLiteral("receipt-text"),
                      QStringLiteral("payroll-lines"),
                      [this] { m_container.invalidate(payrollAdjustmentsProvider); }};
    payrollStates<api::Adjustment>(m_column, read, t, format, states,
                                   [&](const QList<api::Adjustment> &lines) -> QWidget * {
                                       auto *card = new kit::DashListCard;
                                       card->setObjectName(QStringLiteral("payroll-lines-list"));
                                       for (const api::Adjustment &line : lines)
                                           card->addRow(lineRow(line, mayRun, mayCreate, today));
                                       return card;
                                   });
    m_column->addStretch(1);
}

} // namespace velto::team
