// What one editor of an open count holds and sends: the counts as typed and the
// reasons chosen, the lines changed here since the service last took them, and
// the saves that carry those lines (1.2 s after the last change, one at a time,
// again with back-off after a failure while the editor lives, and once more
// when it goes). Only changed lines travel, so two people counting one count do
// not overwrite each other; a newer answer of the service replaces every line
// not changed here. Unsaved lines are kept in the list memory under
// "inventory.count.<id>" and come back when the count is opened again. UI
// thread only; Qt Core.
#pragma once

#include "api/client/stocktakes.h"

#include "platform/provider_container.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace velto::inventory {

// The toolbar's remembered view of a count.
struct CountMemo
{
    QString search;
    std::optional<QString> category;
    QString filter = QStringLiteral("all");
};

class CountSession
{
public:
    enum class Outcome { Done, SaveFailed, Refused };
    struct Result
    {
        Outcome outcome = Outcome::Done;
        std::exception_ptr error;
    };

    CountSession(platform::ProviderContainer &container, QString stocktakeId);
    // Sends what is still unsaved without waiting for the answer.
    ~CountSession();
    CountSession(const CountSession &) = delete;
    CountSession &operator=(const CountSession &) = delete;

    [[nodiscard]] const QString &stocktakeId() const { return m_id; }
    [[nodiscard]] const QHash<QString, QString> &counts() const { return m_counts; }
    [[nodiscard]] const QHash<QString, QString> &reasons() const { return m_reasons; }
    [[nodiscard]] bool hydrated() const { return m_hydrated; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool finalizing() const { return m_finalizing; }
    // Lines changed here that the service has not taken yet.
    [[nodiscard]] int unsavedCount() const { return static_cast<int>(m_pending.size()); }
    [[nodiscard]] bool isUnsaved(const QString &id) const { return m_pending.contains(id); }
    // The last save failed and its lines wait for the next try.
    [[nodiscard]] bool failing() const { return m_failures > 0; }
    [[nodiscard]] const CountMemo &memo() const { return m_memo; }

    // Called after every change of what the editor shows.
    void setOnChanged(std::function<void()> onChanged) { m_onChanged = std::move(onChanged); }
    // Called when a save fails (the first of a run of failures) while the editor
    // lives.
    void setOnSaveFailed(std::function<void(std::exception_ptr)> onFailed)
    {
        m_onSaveFailed = std::move(onFailed);
    }
    // Called when the save sent on leaving fails; the editor is gone by then.
    void setOnLeaveFailed(std::function<void(std::exception_ptr)> onFailed)
    {
        m_onLeaveFailed = std::move(onFailed);
    }
    // The lines of the count, in row order: saves carry only these.
    void setRowIds(QStringList ids) { m_rowIds = std::move(ids); }
    void setMemo(CountMemo memo);

    // A newer answer of the service: the first is taken whole (lines kept from an
    // earlier visit stay and are sent); later ones replace every line not changed
    // here.
    void take(const api::StocktakeFull &stocktake);
    void setCount(const QString &id, const QString &text);
    void setReason(const QString &id, const QString &code);
    // Drops the lines not saved yet; the next answer of the service fills them
    // again.
    void discard();

    // Sends the changed lines now; true when the service holds every line that
    // can be sent.
    [[nodiscard]] QCoro::Task<bool> flush();
    // The changed lines first, then the count finalised.
    [[nodiscard]] QCoro::Task<Result> finalize();
    [[nodiscard]] QCoro::Task<Result> cancel();

    // Waits between a failed save and the next try: 2 s, doubling, at most 60 s.
    [[nodiscard]] static std::chrono::milliseconds retryDelay(int failures);
    static constexpr int kDebounceMs = 1200;
    static constexpr int kRefreshMs = 30000;

private:
    [[nodiscard]] QCoro::Task<bool> send();
    [[nodiscard]] QList<api::ItemCountInput> payload(const QStringList &ids) const;
    [[nodiscard]] QStringList pendingInRowOrder() const;
    // Clears the carried lines the service now holds, unless edited again since.
    void settle(const QHash<QString, quint64> &carried, const QSet<QString> &sent);
    void edited(const QString &id);
    void remember() const;
    void restore();
    void notify() const;

    platform::ProviderContainer &m_container;
    QString m_id;
    QHash<QString, QString> m_counts;
    QHash<QString, QString> m_reasons;
    QSet<QString> m_savedIds;
    // Each changed line's edit number: a save clears a line only when it carried
    // its last edit.
    QHash<QString, quint64> m_pending;
    quint64 m_edits = 0;
    QStringList m_rowIds;
    CountMemo m_memo;
    bool m_hydrated = false;
    bool m_saving = false;
    bool m_finalizing = false;
    bool m_closed = false;
    int m_failures = 0;
    QTimer m_debounce;
    QTimer m_retry;
    QTimer m_refresh;
    std::function<void()> m_onChanged;
    std::function<void(std::exception_ptr)> m_onSaveFailed;
    std::function<void(std::exception_ptr)> m_onLeaveFailed;
    // Expires with the session: a save answered later touches nothing.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

} // namespace velto::inventory
