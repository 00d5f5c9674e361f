#include "tills/sections.h"

#include "tills/badges.h"

#include "pages/request_error.h"

#include "kit/buttons.h"
#include "kit/filters.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/misc.h"
#include "kit/table.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::tills {

namespace {

std::optional<QString> sectionNonEmpty(const std::optional<QString> &value)
{
    return value && !value->isEmpty() ? value : std::nullopt;
}

bool sectionFlag(const std::optional<QString> &value)
{
    return value == std::optional<QString>(QStringLiteral("true"))
           || value == std::optional<QString>(QStringLiteral("1"));
}

std::optional<QString> queryLookup(const TillsQuery &query, const char *key)
{
    for (const auto &[name, value] : query) {
        if (name == QLatin1String(key))
            return value;
    }
    return std::nullopt;
}

QString tillTimeText(const state::DashFormat &format, const api::ApiDateTime &instant)
{
    try {
        return format.fmtDateTime(state::Instant(instant));
    } catch (const std::exception &) {
        return state::kMissingText;
    }
}

std::optional<QVariant> sectionVariant(const std::optional<QString> &value)
{
    return value ? std::optional<QVariant>(*value) : std::nullopt;
}

std::optional<QString> choiceText(const std::optional<QVariant> &value)
{
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

void clearSectionLayout(QVBoxLayout *layout)
{
    while (auto *item = layout->takeAt(0)) {
        if (auto *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

TillsSearch TillsSearch::fromQuery(const TillsQuery &query)
{
    TillsSearch search;
    search.report = sectionNonEmpty(queryLookup(query, "report"));
    const auto status = queryLookup(query, "status");
    if (status == std::optional<QString>(QStringLiteral("open"))
        || status == std::optional<QString>(QStringLiteral("closed"))
        || status == std::optional<QString>(QStringLiteral("force_closed")))
        search.status = status;
    search.teller = sectionNonEmpty(queryLookup(query, "teller"));
    search.device = sectionNonEmpty(queryLookup(query, "device"));
    search.flagged = sectionFlag(queryLookup(query, "flagged"));
    search.today = sectionFlag(queryLookup(query, "today"));
    return search;
}

std::vector<kit::DashLedgerItem>
tillsKpiItems(const state::Translator &t, const platform::AsyncValue<QList<api::Till>> &open,
              const platform::AsyncValue<api::OpenBillsNotice> &notice,
              const QList<api::Till> &listed, bool listAwaiting)
{
    using design::DashTone;
    const int openCount = open.value() ? int(open.value()->size()) : 0;
    const api::OpenBillsNotice *bills = notice.value();
    const bool noticeAwaiting = state::awaitingFirst(notice);
    std::vector<kit::DashLedgerItem> items;

    kit::DashLedgerItem openItem;
    openItem.id = QStringLiteral("open");
    openItem.label = t(QStringLiteral("tills.openNow"));
    openItem.value = openCount;
    openItem.icon = QStringLiteral("clock");
    openItem.tone = openCount >= 1 ? DashTone::Success : DashTone::Neutral;
    openItem.loading = state::awaitingFirst(open);
    items.push_back(openItem);

    kit::DashLedgerItem billsItem;
    billsItem.id = QStringLiteral("bills");
    billsItem.label = t(QStringLiteral("tills.openBills"));
    billsItem.value = bills ? double(bills->openBillsCount) : 0.0;
    billsItem.icon = QStringLiteral("receipt-text");
    if (bills && bills->openBillsCount > 0)
        billsItem.caption = QString(); // filled by the page's formatter
    billsItem.loading = noticeAwaiting;
    items.push_back(billsItem);

    kit::DashLedgerItem oldItem;
    oldItem.id = QStringLiteral("old");
    state::TranslateOptions hours;
    hours.args["hours"] = bills ? bills->oldBillHours : 3;
    oldItem.label = t(QStringLiteral("tills.oldBillsKpi"), hours);
    const qint64 old = bills ? bills->oldBillsCount : 0;
    oldItem.value = double(old);
    oldItem.icon = QStringLiteral("alert-triangle");
    oldItem.tone = old >= 1 ? DashTone::Warning : DashTone::Neutral;
    oldItem.loading = noticeAwaiting;
    items.push_back(oldItem);

    kit::DashLedgerItem flaggedItem;
    flaggedItem.id = QStringLiteral("flagged");
    flaggedItem.label = t(QStringLiteral("tills.flaggedKpi"));
    const auto flagged = std::count_if(listed.begin(), listed.end(), isFlaggedTill);
    flaggedItem.value = double(flagged);
    flaggedItem.tone = flagged >= 1 ? DashTone::Warning : DashTone::Neutral;
    flaggedItem.loading = listAwaiting;
    items.push_back(flaggedItem);
    return items;
}

QString openBillsText(const state::Translator &t, const state::DashFormat &format,
                      const api::OpenBillsNotice &notice)
{
    state::TranslateOptions options;
    options.count = double(notice.openBillsCount);
    options.args["count"] = notice.openBillsCount;
    if (!notice.since)
        return t(QStringLiteral("tills.openBillsCount"), options);
    options.args["since"] = tillTimeText(format, *notice.since).toStdString();
    return t(QStringLiteral("tills.openBillsNotice"), options);
}

OpenBillsLine::OpenBillsLine(platform::ProviderContainer &container,
                             const api::OpenBillsNotice &notice, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("open-bills-notice"));
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    const auto &colors = design::VeltoTheme::of(this).colors();
    auto *wrap = new kit::DashWrapLayout(this, 4, 4);
    wrap->setContentsMargins(0, 0, 0, 0);
    m_main = kit::styledLabel(openBillsText(t, format, notice), design::DashType::body(),
                              colors.text, this);
    wrap->addWidget(m_main);
    m_amount = kit::styledLabel(
        QStringLiteral(" ")
            + state::isolate(QStringLiteral("(") + format.fmtMoney(double(notice.openBillsAmount))
                             + QStringLiteral(")")),
        design::DashType::mono().withSize(12), colors.textMuted, this);
    m_amount->setObjectName(QStringLiteral("open-bills-amount"));
    wrap->addWidget(m_amount);
    if (notice.oldBillsCount > 0) {
        state::TranslateOptions options;
        options.count = double(notice.oldBillsCount);
        options.args["count"] = notice.oldBillsCount;
        options.args["hours"] = notice.oldBillHours;
        wrap->addWidget(tillPillWidget({QStringLiteral("old-bills"),
                                        t(QStringLiteral("tills.oldBills"), options),
                                        design::DashTone::Warning, QString()}));
    }
}

QString openTillSubtitle(const state::DashFormat &format, const api::Till &till)
{
    QStringList parts;
    if (till.deviceCode && !till.deviceCode->isEmpty())
        parts.append(*till.deviceCode);
    if (till.deviceLabel && !till.deviceLabel->isEmpty())
        parts.append(*till.deviceLabel);
    const auto openedMs = state::floorMillis(state::Instant(till.openedAt));
    const auto nowMs = state::floorMillis(format.now());
    // A till without a readable opening time has the zero instant.
    parts.append(till.openedAt.time_since_epoch().count() == 0
                     ? state::kMissingText
                     : format.fmtElapsedMs(nowMs - openedMs));
    return parts.join(QStringLiteral(" · "));
}

OpenNowRow::OpenNowRow(platform::ProviderContainer &container, const api::Till &till,
                       std::function<void(const QString &)> openReport, QWidget *parent)
    : kit::DashCard(nullptr, parent, 12)
{
    setObjectName(QStringLiteral("open-now-") + till.id);
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    const auto &colors = design::VeltoTheme::of(this).colors();
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The glyph tile: a success-tinted square with the wallet, hidden from assistive technology.
    auto *tile = new QLabel;
    tile->setFixedSize(36, 36);
    tile->setAccessibleName(QString());
    tile->setStyleSheet(QStringLiteral("background:%1;border-radius:10px;")
                            .arg(design::DashToneColors::soft(design::DashTone::Success, colors)
                                     .name(QColor::HexArgb)));
    auto *glyph = new kit::DashIcon(QStringLiteral("wallet"), 16, tile);
    glyph->move(10, 10);
    row->addWidget(tile, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        kit::styledLabel(till.tellerName, design::DashType::bodyStrong(), colors.text, content));
    m_subtitle = kit::styledLabel(openTillSubtitle(format, till), design::DashType::small(),
                                  colors.textMuted, content);
    m_subtitle->setObjectName(QStringLiteral("open-now-subtitle"));
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_badges = new QWidget;
    m_badges->setObjectName(QStringLiteral("open-now-badges"));
    auto *badgeRow = new QHBoxLayout(m_badges);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->setSpacing(6);
    if (const auto pill = verificationPill(t, till.verification.value()))
        badgeRow->addWidget(tillPillWidget(*pill));
    if (auto *flag = flagBadge(container, till, {}))
        badgeRow->addWidget(flag);
    row->addWidget(m_badges, 0, Qt::AlignVCenter);
    auto *money = kit::styledLabel(kit::dashFigure(format.fmtMoney(double(till.openingCash))),
                                   design::DashType::monoStrong(), colors.text, content);
    money->setObjectName(QStringLiteral("open-now-money"));
    row->addWidget(money, 0, Qt::AlignVCenter);
    setChild(content);
    setSemanticLabel(till.tellerName);
    const QString id = till.id;
    setOnTap([openReport, id] {
        if (openReport)
            openReport(id);
    });
    setOnIntent([c = &container, id] { warmTillReport(*c, id); });
}

void OpenNowRow::resizeEvent(QResizeEvent *event)
{
    kit::DashCard::resizeEvent(event);
    m_badges->setVisible(width() >= 640);
}

OpenNowSection::OpenNowSection(platform::ProviderContainer &container,
                               std::function<void(const QString &)> openReport,
                               std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_openReport(std::move(openReport))
    , m_retry(std::move(retry))
{
    setObjectName(QStringLiteral("open-now"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
}

QString OpenNowSection::bodyKey() const
{
    return m_content ? m_content->property("tillsBody").toString() : QString();
}

void OpenNowSection::apply(const platform::AsyncValue<QList<api::Till>> &open,
                           const std::optional<api::OpenBillsNotice> &notice)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    QString body;
    if (state::awaitingFirst(open))
        body = QStringLiteral("open-now-loading");
    else if (state::failedFirst(open))
        body = QStringLiteral("open-now-error");
    else if (!open.value() || open.value()->isEmpty())
        body = QStringLiteral("open-now-empty");
    else
        body = QStringLiteral("open-now-list");
    QStringList signature{body, t.language(), QString::number(open.isLoading())};
    if (open.value()) {
        for (const auto &till : *open.value())
            signature << till.id << till.tellerName << QString::number(till.openingCash)
                      << till.verification.value() << QString::number(till.openedWhileAnotherOpen);
    }
    if (notice)
        signature << QString::number(notice->openBillsCount)
                  << QString::number(notice->openBillsAmount)
                  << QString::number(notice->oldBillsCount) << QString::number(notice->oldBillHours)
                  << QString::number(notice->since ? notice->since->time_since_epoch().count() : 0);
    const QString joined = signature.join(QLatin1Char('|'));
    if (joined == m_signature && m_content)
        return;
    m_signature = joined;
    clearSectionLayout(m_layout);

    m_content = new QWidget;
    m_content->setProperty("tillsBody", body);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *header = new kit::DashSectionHeader(t(QStringLiteral("tills.openNow")));
    const int count = open.value() ? int(open.value()->size()) : 0;
    header->setCount(QString::number(count),
                     count > 0 ? std::optional<design::DashTone>(design::DashTone::Success)
                               : std::nullopt);
    column->addWidget(header);
    if (notice && notice->openBillsCount > 0)
        column->addWidget(new OpenBillsLine(m_container, *notice));
    QWidget *content = nullptr;
    if (body == QStringLiteral("open-now-loading")) {
        content = kit::dashSkeleton(std::nullopt, 72, 12);
    } else if (body == QStringLiteral("open-now-error")) {
        content = new kit::DashErrorState(pages::requestErrorText(open.error(), t), m_retry,
                                          open.isLoading());
    } else if (body == QStringLiteral("open-now-empty")) {
        content = new kit::DashEmptyState(t(QStringLiteral("dashboard.noOpenTill")),
                                          t(QStringLiteral("tills.noOpenHint")),
                                          QStringLiteral("wallet"));
    } else {
        content = new kit::DashListCard;
        for (const auto &till : *open.value())
            static_cast<kit::DashListCard *>(content)->addRow(
                new OpenNowRow(m_container, till, m_openReport));
    }
    content->setObjectName(body);
    column->addWidget(content);
    m_layout->addWidget(m_content);
}

std::vector<std::pair<QString, QString>> tellerChoices(const QList<api::Till> &listed)
{
    std::vector<std::pair<QString, QString>> choices;
    for (const auto &till : listed) {
        if (std::none_of(choices.begin(), choices.end(),
                         [&](const auto &choice) { return choice.first == till.tellerId; }))
            choices.emplace_back(till.tellerId, till.tellerName);
    }
    return choices;
}

std::vector<std::pair<QString, QString>> deviceChoices(const QList<api::Till> &listed)
{
    std::vector<std::pair<QString, QString>> choices;
    for (const auto &till : listed) {
        if (!till.deviceId || till.deviceId->isEmpty())
            continue;
        if (std::any_of(choices.begin(), choices.end(),
                        [&](const auto &choice) { return choice.first == *till.deviceId; }))
            continue;
        QString label = state::kMissingText;
        if (till.deviceLabel && !till.deviceLabel->isEmpty())
            label = *till.deviceLabel;
        else if (till.deviceCode && !till.deviceCode->isEmpty())
            label = *till.deviceCode;
        choices.emplace_back(*till.deviceId, label);
    }
    return choices;
}

TillFiltersBar::TillFiltersBar(platform::ProviderContainer &container, PatchAction onChange,
                               PatchAction onPreview, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_onChange(std::move(onChange))
    , m_onPreview(std::move(onPreview))
{
    setObjectName(QStringLiteral("tills-filters"));
    const state::Translator t = container.read(state::tProvider);
    std::vector<std::pair<QString, QString>> statuses;
    for (const char *status : {"open", "closed", "force_closed"})
        statuses.emplace_back(QString::fromLatin1(status),
                              tillStatusLabel(t, QString::fromLatin1(status)));
    m_status = choiceSelect(QStringLiteral("status"), t(QStringLiteral("common.status")),
                            t(QStringLiteral("tills.allStatuses")), statuses, 128);
    m_status->setObjectName(QStringLiteral("filter-status"));
    m_tellerHost = new QWidget;
    new QHBoxLayout(m_tellerHost);
    m_tellerHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_deviceHost = new QWidget;
    new QHBoxLayout(m_deviceHost);
    m_deviceHost->layout()->setContentsMargins(0, 0, 0, 0);
    const auto toggle = [this](const char *key, const QString &label) {
        auto *chip = new kit::DashFilterToggle(
            label, false, [this, key = QString::fromLatin1(key)](bool on) {
                if (m_onChange)
                    m_onChange({{key, on ? std::optional<QString>(QStringLiteral("true"))
                                         : std::nullopt}});
            });
        chip->setOnIntent([this, key = QString::fromLatin1(key)] {
            const bool on = key == QStringLiteral("today") ? m_search.today : m_search.flagged;
            if (m_onPreview)
                m_onPreview(
                    {{key, !on ? std::optional<QString>(QStringLiteral("true")) : std::nullopt}});
        });
        return chip;
    };
    m_today = toggle("today", t(QStringLiteral("tills.filters.today")));
    m_today->setObjectName(QStringLiteral("filter-today"));
    m_flagged = toggle("flagged", t(QStringLiteral("tills.filters.flagged")));
    m_flagged->setObjectName(QStringLiteral("filter-flagged"));
    auto *bar = new kit::DashFilterBar({m_status, m_tellerHost, m_deviceHost, m_today, m_flagged});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    apply(TillsSearch(), {});
}

kit::DashFilterSelect *
TillFiltersBar::choiceSelect(const QString &key, const QString &label, const QString &allLabel,
                             const std::vector<std::pair<QString, QString>> &choices, double width)
{
    std::vector<kit::DashOption> options;
    for (const auto &[value, text] : choices)
        options.push_back(kit::dashOption(value, text));
    auto *select = new kit::DashFilterSelect(label, allLabel, std::move(options));
    select->setMinWidth(width);
    select->setOnChanged([this, key](const std::optional<QVariant> &value) {
        if (m_onChange)
            m_onChange({{key, choiceText(value)}});
    });
    select->setOnIntent([this, key](const std::optional<QVariant> &value) {
        if (m_onPreview)
            m_onPreview({{key, choiceText(value)}});
    });
    return select;
}

void TillFiltersBar::apply(const TillsSearch &search, const QList<api::Till> &listed)
{
    const state::Translator t = m_container.read(state::tProvider);
    m_search = search;
    auto tellers = tellerChoices(listed);
    if (!m_teller || tellers != m_tellers) {
        m_tellers = std::move(tellers);
        if (m_teller)
            m_teller->deleteLater();
        m_teller = choiceSelect(QStringLiteral("teller"), t(QStringLiteral("tills.teller")),
                                t(QStringLiteral("tills.allTellers")), m_tellers, 144);
        m_teller->setObjectName(QStringLiteral("filter-teller"));
        m_tellerHost->layout()->addWidget(m_teller);
    }
    auto devices = deviceChoices(listed);
    if (!m_device || devices != m_devices) {
        m_devices = std::move(devices);
        if (m_device)
            m_device->deleteLater();
        m_device = choiceSelect(QStringLiteral("device"), t(QStringLiteral("tills.device")),
                                t(QStringLiteral("tills.allDevices")), m_devices, 144);
        m_device->setObjectName(QStringLiteral("filter-device"));
        m_deviceHost->layout()->addWidget(m_device);
    }
    m_status->setValue(sectionVariant(search.status));
    m_teller->setValue(sectionVariant(search.teller));
    m_device->setValue(sectionVariant(search.device));
    m_today->setValue(search.today);
    m_flagged->setValue(search.flagged);
}

AllTillsSection::AllTillsSection(
    platform::ProviderContainer &container, std::function<void(const QString &)> openReport,
    std::function<void()> retry,
    std::function<std::vector<TillMenuItem>(const api::Till &)> rowMenu, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_openReport(std::move(openReport))
    , m_retry(std::move(retry))
    , m_rowMenu(std::move(rowMenu))
{
    setObjectName(QStringLiteral("all-tills"));
    const state::Translator t = container.read(state::tProvider);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    m_header = new kit::DashSectionHeader(t(QStringLiteral("tills.history")));
    m_layout->addWidget(m_header);
    m_table = new kit::DashDataTable;
    m_table->setObjectName(QStringLiteral("tills-table"));
    m_table->setPageSize(20);
    m_table->setHideColumnMenu(true);
    auto *empty
        = new kit::DashEmptyState(t(QStringLiteral("tills.empty")),
                                  t(QStringLiteral("tills.emptyHint")), QStringLiteral("clock"));
    empty->setObjectName(QStringLiteral("tills-empty"));
    m_table->setEmpty(empty);
    m_table->setRowLabel([this](int row) { return m_rows[row].tellerName; });
    m_table->setOnRowTap([this](int row) {
        if (m_openReport)
            m_openReport(m_rows[row].id);
    });
    m_table->setOnRowIntent([this](int row) { warmTillReport(m_container, m_rows[row].id); });
    m_table->setActionsCell(
        [](QWidget *parent) {
            auto *button
                = new kit::DashIconButton(QStringLiteral("more-horizontal"), QString(), parent);
            button->setVariant(kit::DashButtonVariant::Ghost);
            return static_cast<QWidget *>(button);
        },
        [this](QWidget *cell, int row, const kit::DashCellContext &) {
            auto *button = static_cast<kit::DashIconButton *>(cell);
            const api::Till till = m_rows[row];
            const state::Translator tr = m_container.read(state::tProvider);
            button->setObjectName(QStringLiteral("till-actions-") + till.id);
            button->setAccessibleName(tr(QStringLiteral("common.actions")));
            std::vector<kit::DashMenuItem> items;
            for (const auto &entry : m_rowMenu(till)) {
                kit::DashMenuItem item;
                item.label = tr(entry.labelKey);
                item.icon = entry.icon;
                item.destructive = entry.destructive;
                item.onTap = entry.onTap;
                item.onIntent = entry.onIntent;
                items.push_back(std::move(item));
            }
            auto *menu = button->findChild<kit::DashMenu *>();
            if (!menu) {
                menu = new kit::DashMenu(button, std::move(items));
                menu->setWidth(224);
                menu->setAlign(kit::DashPopoverAlign::End);
            } else {
                menu->setItems(std::move(items));
            }
            button->setAction([menu] { menu->controller()->toggle(); });
        },
        60);
    m_layout->addWidget(m_table, 1);
}

void AllTillsSection::buildColumns(bool branchColumn)
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto format = [this] { return m_container.read(state::formatProvider); };
    std::vector<kit::DashColumn> columns;
    kit::DashColumn teller;
    teller.key = QStringLiteral("teller");
    teller.label = t(QStringLiteral("tills.teller"));
    teller.value = [this](int row) { return m_rows[row].tellerName; };
    teller.flex = 3;
    teller.minWidth = 150;
    teller.phoneRole = kit::DashPhoneRole::Title;
    teller.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 6, 0, 6);
        column->setSpacing(2);
        auto *name = new QLabel(cell);
        name->setObjectName(QStringLiteral("teller-name"));
        name->setFont(design::DashType::bodyStrong().font());
        auto *range = new QLabel(cell);
        range->setObjectName(QStringLiteral("teller-range"));
        range->setFont(design::DashType::mono().withSize(12).font());
        column->addWidget(name);
        column->addWidget(range);
        return cell;
    };
    teller.bindCell = [this, format](QWidget *cell, int row, const kit::DashCellContext &) {
        const api::Till &till = m_rows[row];
        const state::DashFormat f = format();
        auto *name = cell->findChild<QLabel *>(QStringLiteral("teller-name"));
        name->setText(till.tellerName);
        if (const auto direction = kit::dashTextDirectionOf(till.tellerName))
            name->setLayoutDirection(*direction);
        QString range = state::isolate(tillTimeText(f, till.openedAt));
        if (till.closedAt)
            range += QStringLiteral(" → ") + state::isolate(tillTimeText(f, *till.closedAt));
        cell->findChild<QLabel *>(QStringLiteral("teller-range"))->setText(range);
    };
    columns.push_back(teller);
    if (branchColumn) {
        kit::DashColumn branch;
        branch.key = QStringLiteral("branch");
        branch.label = t(QStringLiteral("tills.branch"));
        branch.value = [this](int row) {
            const auto &name = m_rows[row].branchName;
            return name && !name->isEmpty() ? *name : state::kMissingText;
        };
        branch.flex = 2;
        branch.minWidth = 120;
        columns.push_back(branch);
    }
    kit::DashColumn device;
    device.key = QStringLiteral("device");
    device.label = t(QStringLiteral("tills.device"));
    device.value = [this](int row) {
        const api::Till &till = m_rows[row];
        if (till.deviceCode && !till.deviceCode->isEmpty() && till.deviceLabel
            && !till.deviceLabel->isEmpty())
            return *till.deviceCode + QStringLiteral("  ") + *till.deviceLabel;
        if (till.deviceCode && !till.deviceCode->isEmpty())
            return *till.deviceCode;
        if (till.deviceLabel && !till.deviceLabel->isEmpty())
            return *till.deviceLabel;
        return state::kMissingText;
    };
    device.flex = 2;
    device.minWidth = 110;
    columns.push_back(device);
    kit::DashColumn status;
    status.key = QStringLiteral("status");
    status.label = t(QStringLiteral("common.status"));
    status.value = [this](int row) {
        return tillStatusLabel(m_container.read(state::tProvider), m_rows[row].status.value());
    };
    status.flex = 3;
    status.minWidth = 140;
    status.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *wrap = new kit::DashWrapLayout(cell, 6, 4);
        wrap->setContentsMargins(0, 4, 0, 4);
        return cell;
    };
    status.bindCell = [this](QWidget *cell, int row, const kit::DashCellContext &) {
        const api::Till &till = m_rows[row];
        cell->setObjectName(QStringLiteral("till-badges-") + till.id);
        auto *layout = cell->layout();
        while (auto *item = layout->takeAt(0)) {
            if (auto *widget = item->widget())
                widget->deleteLater();
            delete item;
        }
        for (auto *badge : tillBadges(m_container, till, m_openReport)) {
            badge->setParent(cell);
            layout->addWidget(badge);
            badge->show();
        }
    };
    columns.push_back(status);
    kit::DashColumn opening;
    opening.key = QStringLiteral("opening");
    opening.label = t(QStringLiteral("tills.openingCash"));
    opening.value
        = [this, format](int row) { return format().fmtMoney(double(m_rows[row].openingCash)); };
    opening.numeric = true;
    opening.minWidth = 130;
    columns.push_back(opening);
    kit::DashColumn discrepancy;
    discrepancy.key = QStringLiteral("discrepancy");
    discrepancy.label = t(QStringLiteral("tills.discrepancy"));
    discrepancy.value = [this, format](int row) {
        return discrepancyText(format(), m_rows[row].cashDiscrepancy);
    };
    discrepancy.numeric = true;
    discrepancy.minWidth = 130;
    discrepancy.createCell = [](QWidget *parent) {
        auto *label = new QLabel(parent);
        label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        return static_cast<QWidget *>(label);
    };
    discrepancy.bindCell = [this, format](QWidget *cell, int row,
                                          const kit::DashCellContext &context) {
        const api::Till &till = m_rows[row];
        auto *label = static_cast<QLabel *>(cell);
        label->setObjectName(QStringLiteral("discrepancy-") + till.id);
        const bool off = till.cashDiscrepancy && *till.cashDiscrepancy != 0;
        label->setText(kit::dashFigure(discrepancyText(format(), till.cashDiscrepancy)));
        label->setFont((off ? design::DashType::monoStrong() : design::DashType::mono()).font());
        const auto &colors
            = context.colors ? *context.colors : design::VeltoTheme::of(label).colors();
        const QColor color
            = off ? design::DashToneColors::foreground(design::DashTone::Danger, colors)
                  : colors.textMuted;
        label->setProperty("tillsTone", off ? QStringLiteral("danger") : QStringLiteral("muted"));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    };
    columns.push_back(discrepancy);
    m_table->setColumns(std::move(columns));
}

void AllTillsSection::apply(const platform::AsyncValue<api::PaginatedTills> &list,
                            const QList<api::Till> &rows, bool branchColumn)
{
    const state::Translator t = m_container.read(state::tProvider);
    if (m_branchColumn != branchColumn) {
        m_branchColumn = branchColumn;
        buildColumns(branchColumn);
    }
    m_rows = rows;
    m_count = QString::number(list.value() ? list.value()->total : qint64(rows.size()));
    m_header->setCount(m_count);
    m_table->setRows(int(m_rows.size()), [this](int row) { return QVariant(m_rows[row].id); });
    m_table->setLoading(state::awaitingFirst(list));
    if (list.hasError() && !list.isRetrying() && !list.hasValue())
        m_table->setError(pages::requestErrorText(list.error(), t), m_retry, list.isLoading());
    else
        m_table->setError(std::nullopt);
}

} // namespace velto::tills
