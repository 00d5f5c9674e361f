// The editor of a branch's open count: its progress, the toolbar (search, category, filter,
// adding an ingredient), the table where each line's count is typed and a reason picked for a
// large difference, the net value of the differences, and Cancel and Review-and-finalise. It is a
// form page whose one field is the lines typed and not yet taken by the service, drawn by the
// table: the host saves them once the typing pauses, finalises after them and cancels; its bar
// and leave guard speak only while a save failed or is still owed.
#pragma once

#include "inventory/data/count_draft.h"
#include "inventory/data/count_lines.h"

#include "pages/form_page.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <unordered_map>

class QBoxLayout;
class QTimer;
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
class DashSegmentedControl;
class DashSelect;
class DashTextInput;
} // namespace velto::kit

namespace velto::inventory {

class CountRowWidget;
class CountStickyFooter;
class CountTable;
struct CountCells;

// The toolbar's remembered view of a count.
struct CountMemo
{
    QString search;
    std::optional<QString> category;
    QString filter = QStringLiteral("all");
};

// What the form's body is made from beside the draft: the count's rows and what the service
// holds of them, as the editor knows it.
struct CountLedger
{
    QStringList rowIds;
    QSet<QString> held; // lines the service holds a count for
};

class CountEditor : public pages::FormPage
{
public:
    // `onDone` hears the count's id once it is finalised, even when the editor is gone by then.
    CountEditor(platform::ProviderContainer &container, QString stocktakeId,
                std::function<void(const QString &)> onDone, QWidget *parent = nullptr);
    ~CountEditor() override;

    static constexpr int kPauseMs = 1200;
    static constexpr int kRefreshMs = 30000;

    [[nodiscard]] const QString &stocktakeId() const { return m_id; }
    [[nodiscard]] CountTable *table() const { return m_table; }
    [[nodiscard]] kit::DashTextInput *searchInput() const { return m_search; }
    [[nodiscard]] kit::DashSelect *categorySelect() const { return m_category; }
    [[nodiscard]] kit::DashSegmentedControl *filterControl() const { return m_filter; }
    [[nodiscard]] kit::DashSelect *addSelect() const { return m_add; }
    [[nodiscard]] kit::DashButton *finalizeButton() const { return m_finalize; }
    [[nodiscard]] kit::DashButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] CountStickyFooter *stickyFooter() const { return m_stickyFooter; }
    [[nodiscard]] design::VeltoClippedText *progressLabel() const { return m_progress; }
    [[nodiscard]] design::VeltoClippedText *netLabel() const { return m_net; }
    [[nodiscard]] design::VeltoClippedText *needReasonLabel() const { return m_needReason; }
    [[nodiscard]] const QList<CountRow> &rows() const { return m_rows; }
    [[nodiscard]] const QList<int> &visibleRows() const { return m_visible; }
    // Each line's count and reason as shown: typed here, else as the service holds it.
    [[nodiscard]] const QHash<QString, QString> &counts() const { return m_counts; }
    [[nodiscard]] const QHash<QString, QString> &reasons() const { return m_reasons; }
    // The line was typed here and the service has not taken it yet.
    [[nodiscard]] bool isUnsaved(const QString &id) const { return m_edits.typed.contains(id); }
    // Why the service refused the line, under it; none once it is typed again.
    [[nodiscard]] std::optional<QString> refusal(const QString &id) const;
    [[nodiscard]] const CountMemo &memo() const { return m_memo; }
    // What a row's count input and reason select do with a text or a choice.
    void setCount(const QString &id, const QString &typed);
    void setReason(const QString &id, const QString &code);

    // Told by the lines' save while the editor lives.
    void linesTaken(const api::UpsertItemsRequest &sent);
    void linesRefused(const api::UpsertItemsRequest &sent, const std::exception_ptr &failure);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void follow() override;
    void changed(const QString &key) override;
    void discarded() override;
    [[nodiscard]] bool prepare() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    void stateChanged() override;
    [[nodiscard]] BarState barState() const override;
    void failureTold(const QString &text) override;
    void finished(const QString &toast) override;

private:
    enum class Action { Lines, Finalize, Cancel };

    CountEditor(platform::ProviderContainer &container, QString stocktakeId,
                std::function<void(const QString &)> onDone, std::shared_ptr<CountLedger> ledger,
                QWidget *parent);
    void buildHead(QVBoxLayout *column, const state::Translator &t);
    void buildToolbar(QVBoxLayout *column, const state::Translator &t);
    void buildBody(const state::Translator &t);
    void buildFooter(QVBoxLayout *column, const state::Translator &t);
    // What the answer (or its failure) shows: the scope, the catalogue, the start, the body.
    void applyAnswer(bool failed, bool retrying);
    void refreshRows();
    void refreshVisible();
    void refreshToolbar();
    void refreshFooter();
    void refreshStatus();
    void fitFooter();
    void lineEdited(const QString &id);
    void edit(const QString &id, const CountTyped &typed);
    // The lines as shown again: the service's, with the typing over them.
    void showEdits();
    // A newer answer of the service: lines not typed here take its figures.
    void take(const api::StocktakeFull &stocktake);
    // Adds a line's facts to the footer's totals, or takes them out again.
    void tally(const CountLineFacts &facts, int sign);
    [[nodiscard]] CountLineFacts factsOf(int row) const;
    void bindRow(CountRowWidget *row, int visibleIndex);
    CountCells &cellsOf(CountRowWidget *row);
    void setView(CountMemo memo);
    void remember() const;
    void restore();
    void run(Action action);
    void finalizeCount();
    void cancelCount();
    [[nodiscard]] double threshold() const;

    QString m_id;
    std::function<void(const QString &)> m_onDone;
    std::shared_ptr<CountLedger> m_ledger;
    const api::StocktakeFull *m_taken = nullptr;
    std::shared_ptr<const api::StocktakeFull> m_answer;
    QList<api::OrgIngredient> m_catalog;
    QHash<QString, double> m_costs;
    QList<CountRow> m_added;
    QList<CountRow> m_rows;
    QHash<QString, int> m_rowOf;
    // What the service holds, as this editor knows it, and what is shown (the typing over it).
    QHash<QString, QString> m_heldCounts;
    QHash<QString, QString> m_heldReasons;
    QHash<QString, QString> m_counts;
    QHash<QString, QString> m_reasons;
    // The draft's lines, read once a change.
    QVariantList m_entries;
    CountEdits m_edits;
    CountMemo m_memo;
    // The save running and what its lines carried; an action pressed while a save ran.
    Action m_running = Action::Lines;
    Action m_next = Action::Lines;
    std::optional<Action> m_owed;
    QList<api::ItemCountInput> m_sending;
    QString m_refusedLine;
    bool m_closed = false;
    std::optional<pages::FormSave> m_finalizeSave;
    QTimer *m_refresh = nullptr;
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
    // What the footer last showed, so a keystroke that changes none of it formats nothing.
    struct FooterShown
    {
        int counted = 0;
        int total = 0;
        int missing = 0;
        double net = 0;
        bool operator==(const FooterShown &) const = default;
    };
    std::optional<FooterShown> m_footerShown;
    mutable std::pair<int, QString> m_said{-1, QString()}; // the bar's count and its words

    design::VeltoClippedText *m_started = nullptr;
    design::VeltoClippedText *m_saving = nullptr;
    design::VeltoClippedText *m_progress = nullptr;
    QWidget *m_newHint = nullptr;
    design::VeltoClippedText *m_newHintText = nullptr;
    QBoxLayout *m_tools = nullptr;
    QBoxLayout *m_footLine = nullptr;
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
    CountStickyFooter *m_stickyFooter = nullptr;
};

} // namespace velto::inventory
