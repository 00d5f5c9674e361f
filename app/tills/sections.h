// The building blocks of the tills page: the KPI strip, the open-now section with its open-bills
// line, and the till history's columns and heading. They fetch nothing; the page hands in the
// provider values and callbacks and calls apply() when they change.
#pragma once

#include "tills/data/tills_queries.h"

#include "pages/list_columns.h"

#include "kit/display.h"
#include "kit/foundation/popover.h"
#include "kit/stats.h"

#include "platform/async_value.h"
#include "platform/provider_container.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashDataTable;
class DashSectionHeader;
} // namespace velto::kit

namespace velto::tills {

// The parsed page query; rebuilt from the query on every use.
struct TillsSearch
{
    std::optional<QString> report;
    std::optional<QString> status;
    std::optional<QString> teller;
    std::optional<QString> device;
    bool flagged = false;
    bool today = false;
    bool operator==(const TillsSearch &) const = default;

    [[nodiscard]] static TillsSearch fromQuery(const TillsQuery &query);
};

// The four cards of the strip: open now, open bills, old bills, flagged. A card whose read failed
// has no figure ("—"), never 0. Without `notice` (the bills are not the person's to read) the two
// bill cards are left out.
[[nodiscard]] std::vector<kit::DashLedgerItem>
tillsKpiItems(const state::Translator &t, const platform::AsyncValue<QList<api::Till>> &open,
              const platform::AsyncValue<api::OpenBillsNotice> *notice,
              const QList<api::Till> &listed, bool listAwaiting, bool listFailed = false);

// The open-bills line's main text.
[[nodiscard]] QString openBillsText(const state::Translator &t, const state::DashFormat &format,
                                    const api::OpenBillsNotice &notice);

class OpenBillsLine : public QWidget
{
public:
    OpenBillsLine(platform::ProviderContainer &container, const api::OpenBillsNotice &notice,
                  QWidget *parent = nullptr);
    [[nodiscard]] QLabel *mainLabel() const { return m_main; }
    [[nodiscard]] QLabel *amountLabel() const { return m_amount; }

private:
    QLabel *m_main;
    QLabel *m_amount;
};

// When a till ran: its opening, and its close after an arrow that points the way the line reads
// (" → ", " ← " in Arabic); a close less than a day after the opening (late in the evening or past
// midnight) shows its time alone, so the range fits under the teller.
[[nodiscard]] QString tillRangeText(const state::DashFormat &format, const api::Till &till);

// The subtitle of an open till's row: device code, label and time open, joined by " · ".
[[nodiscard]] QString openTillSubtitle(const state::DashFormat &format, const api::Till &till);

// One open till: the glyph, teller and subtitle; badges and money from 640 wide, money alone
// below.
class OpenNowRow : public kit::DashCard
{
public:
    OpenNowRow(platform::ProviderContainer &container, const api::Till &till,
               std::function<void(const QString &)> openReport, QWidget *parent = nullptr);
    [[nodiscard]] QWidget *badges() const { return m_badges; }
    [[nodiscard]] QLabel *subtitleLabel() const { return m_subtitle; }
    [[nodiscard]] QLabel *nameLabel() const { return m_name; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_badges = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_subtitle = nullptr;
};

class OpenNowSection : public QWidget
{
public:
    OpenNowSection(platform::ProviderContainer &container,
                   std::function<void(const QString &)> openReport, std::function<void()> retry,
                   QWidget *parent = nullptr);
    void apply(const platform::AsyncValue<QList<api::Till>> &open,
               const std::optional<api::OpenBillsNotice> &notice);
    // The body shown: "open-now-loading", "open-now-error", "open-now-empty" or "open-now-list".
    [[nodiscard]] QString bodyKey() const;

private:
    platform::ProviderContainer &m_container;
    std::function<void(const QString &)> m_openReport;
    std::function<void()> m_retry;
    QString m_signature;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
};

// Choices of the teller and device filters: (id, label) in order of first appearance.
[[nodiscard]] std::vector<std::pair<QString, QString>>
tellerChoices(const QList<api::Till> &listed);
[[nodiscard]] std::vector<std::pair<QString, QString>>
deviceChoices(const QList<api::Till> &listed);

// The columns of the till history and of its workbook; the branch column shows while
// `branchColumn` holds.
[[nodiscard]] std::vector<pages::ListColumn<api::Till>>
tillsColumns(platform::ProviderContainer &container,
             std::function<void(const QString &)> openReport, std::function<bool()> branchColumn);

// The till history: its heading with the count, over the list's table.
class AllTillsSection : public QWidget
{
public:
    AllTillsSection(platform::ProviderContainer &container, kit::DashDataTable *table,
                    QWidget *parent = nullptr);
    void setCount(const QString &count);

    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }
    [[nodiscard]] kit::DashSectionHeader *header() const { return m_header; }
    [[nodiscard]] const QString &countText() const { return m_count; }

private:
    QString m_count;
    kit::DashSectionHeader *m_header = nullptr;
    kit::DashDataTable *m_table = nullptr;
};

} // namespace velto::tills
