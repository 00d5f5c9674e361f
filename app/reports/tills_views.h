// The three tabs of the till sessions report over its one read: the sessions table (its variance
// by value, the page painted alone), the sales totals and ranking, and the opening and closing
// times with the hour chart. Each tab works out its figures once per answer.
#pragma once

#include "api/client/reports_staff.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velto::state {
class DashFormat;
class Translator;
} // namespace velto::state

namespace velto::kit {
class DashDataTable;
class DashButton;
struct DashColumn;
} // namespace velto::kit

namespace velto::reports {

using TillRows = std::shared_ptr<const QList<api::TillSessionRow>>;

// What every tab is given of the read.
struct TillsLoad
{
    TillRows rows;
    bool awaitingFirst = false;
    bool hasValue = false;
    std::optional<QString> error;
    // None for a refused range.
    std::function<void()> retry;
    bool retrying = false;
};

// The read of the scope's sessions as the tabs see it; a refused range has its own words.
[[nodiscard]] TillsLoad watchTillsLoad(platform::widgets::ProviderWatcher &watcher);

// The seventeen columns of the sessions table over the rows: a figure's key is its value.
[[nodiscard]] std::vector<kit::DashColumn>
tillColumns(const state::Translator &t, const state::DashFormat &format, const TillRows &rows);

// The view a tab shows in place of its figures (loading, empty, failed), or null.
[[nodiscard]] QWidget *tillTabState(const state::Translator &t, const TillsLoad &load);

class TillSessionsView : public QWidget
{
public:
    explicit TillSessionsView(platform::ProviderContainer &container, QWidget *parent = nullptr);
    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }

private:
    void apply();

    platform::widgets::ProviderWatcher m_watcher;
    kit::DashDataTable *m_table;
    QString m_wordsFor;
    QString m_columnsFor;
    TillRows m_rows;
    bool m_loading = false;
    bool m_failed = false;
};

class TillSalesView : public QWidget
{
public:
    explicit TillSalesView(platform::ProviderContainer &container, QWidget *parent = nullptr);
    [[nodiscard]] int linesShown() const { return m_linesShown; }
    [[nodiscard]] kit::DashButton *toggle() const { return m_toggle; }

private:
    void apply();
    void rebuild(const TillsLoad &load);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_box;
    QWidget *m_body = nullptr;
    kit::DashButton *m_toggle = nullptr;
    QString m_builtFor;
    bool m_showAll = false;
    int m_linesShown = 0;
};

class TillTimingView : public QWidget
{
public:
    explicit TillTimingView(platform::ProviderContainer &container, QWidget *parent = nullptr);

private:
    void apply();

    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_box;
    QWidget *m_body = nullptr;
    QString m_builtFor;
};

} // namespace velto::reports
