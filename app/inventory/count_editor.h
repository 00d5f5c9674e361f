// The editor of a branch's open count: its progress, the toolbar (search, category, filter,
// adding an ingredient), the table where each line's count is typed and a reason picked for a
// large difference, the net value of the differences, and Cancel and Review-and-finalise. What is
// typed is saved in the background (CountSession); the save bar and the leave guard speak only
// when a save failed.
#pragma once

#include "inventory/data/count_lines.h"

#include "platform/widgets/providers.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <unordered_map>

class QBoxLayout;
class QVBoxLayout;
class QStackedWidget;

namespace velto::design {
class VeltoClippedText;
} // namespace velto::design

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::kit {
class DashButton;
class DashSaveBar;
class DashSegmentedControl;
class DashSelect;
class DashTextInput;
} // namespace velto::kit

namespace velto::shell {
class DashLeaveGuard;
} // namespace velto::shell

namespace velto::inventory {

class CountRowWidget;
struct CountMemo;
class CountSession;
class CountTable;
struct CountCells;

class CountEditor : public QWidget
{
public:
    // `onDone` hears the count's id once it is finalised, even when the editor is gone by then.
    CountEditor(platform::ProviderContainer &container, QString stocktakeId,
                std::function<void(const QString &)> onDone, QWidget *parent = nullptr);
    ~CountEditor() override;

    [[nodiscard]] CountSession &session() const { return *m_session; }
    [[nodiscard]] CountTable *table() const { return m_table; }
    [[nodiscard]] kit::DashTextInput *searchInput() const { return m_search; }
    [[nodiscard]] kit::DashSelect *categorySelect() const { return m_category; }
    [[nodiscard]] kit::DashSegmentedControl *filterControl() const { return m_filter; }
    [[nodiscard]] kit::DashSelect *addSelect() const { return m_add; }
    [[nodiscard]] kit::DashButton *finalizeButton() const { return m_finalize; }
    [[nodiscard]] kit::DashButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] kit::DashSaveBar *saveBar() const { return m_saveBar; }
    [[nodiscard]] design::VeltoClippedText *progressLabel() const { return m_progress; }
    [[nodiscard]] design::VeltoClippedText *netLabel() const { return m_net; }
    [[nodiscard]] design::VeltoClippedText *needReasonLabel() const { return m_needReason; }
    [[nodiscard]] const QList<CountRow> &rows() const { return m_rows; }
    [[nodiscard]] const QList<int> &visibleRows() const { return m_visible; }
    // What a row's count input and reason select do with a text or a choice.
    void setCount(const QString &id, const QString &typed);
    void setReason(const QString &id, const QString &code);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHead(QWidget *content, QVBoxLayout *column, const state::Translator &t);
    void buildToolbar(QWidget *content, QVBoxLayout *column, const state::Translator &t);
    void buildBody(QWidget *content, QVBoxLayout *column, const state::Translator &t);
    void buildFooter(QWidget *content, QVBoxLayout *column, const state::Translator &t);
    void apply();
    void refreshRows();
    void refreshVisible();
    void refreshToolbar();
    void refreshFooter();
    void refreshStatus();
    void lineEdited(const QString &id);
    // Adds a line's facts to the footer's totals, or takes them out again.
    void tally(const CountLineFacts &facts, int sign);
    [[nodiscard]] CountLineFacts factsOf(int row) const;
    void bindRow(CountRowWidget *row, int visibleIndex);
    CountCells &cellsOf(CountRowWidget *row);
    void setView(CountMemo memo);
    void finalizeCount();
    void cancelCount();
    [[nodiscard]] double threshold() const;

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_id;
    std::function<void(const QString &)> m_onDone;
    std::unique_ptr<CountSession> m_session;
    const api::StocktakeFull *m_taken = nullptr;
    std::shared_ptr<const api::StocktakeFull> m_answer;
    QList<api::OrgIngredient> m_catalog;
    QList<CountRow> m_added;
    QList<CountRow> m_rows;
    QHash<QString, int> m_rowOf;
    // Each row's typing read once, so a keystroke reads one row and sums the rest.
    QList<CountLineFacts> m_facts;
    // The footer's totals over m_facts, moved by the one line a keystroke changes.
    int m_counted = 0;
    int m_missing = 0;
    double m_netValue = 0;
    QList<int> m_visible;
    QList<QPair<QString, QString>> m_categories;
    QString m_scopeKind = QStringLiteral("full");
    QString m_shownCategories;
    QString m_shownAddable;
    std::unordered_map<CountRowWidget *, std::unique_ptr<CountCells>> m_cells;
    int m_generation = 0;
    // What the footer and the save bar last showed, so a keystroke that changes neither
    // formats nothing.
    struct FooterShown
    {
        int counted = 0;
        int total = 0;
        int missing = 0;
        double net = 0;
        bool operator==(const FooterShown &) const = default;
    };
    struct StatusShown
    {
        bool failing = false;
        bool saving = false;
        int unsaved = 0;
        bool operator==(const StatusShown &) const = default;
    };
    std::optional<FooterShown> m_footerShown;
    std::optional<StatusShown> m_statusShown;

    shell::DashLeaveGuard *m_guard = nullptr;
    kit::DashSaveBar *m_saveBar = nullptr;
    design::VeltoClippedText *m_started = nullptr;
    design::VeltoClippedText *m_saving = nullptr;
    design::VeltoClippedText *m_progress = nullptr;
    QWidget *m_newHint = nullptr;
    design::VeltoClippedText *m_newHintText = nullptr;
    QBoxLayout *m_tools = nullptr;
    kit::DashTextInput *m_search = nullptr;
    kit::DashSelect *m_category = nullptr;
    kit::DashSegmentedControl *m_filter = nullptr;
    kit::DashSelect *m_add = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_error = nullptr;
    QWidget *m_empty = nullptr;
    CountTable *m_table = nullptr;
    design::VeltoClippedText *m_net = nullptr;
    design::VeltoClippedText *m_needReason = nullptr;
    kit::DashButton *m_cancel = nullptr;
    kit::DashButton *m_finalize = nullptr;
};

} // namespace velto::inventory
