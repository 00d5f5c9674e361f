// The assistant's conversations and its one running question: the list of the user's
// conversations, the thread on screen and the streamed turn, held while the assistant page is
// shown. Nothing of it is kept on disk.
#pragma once

#include "api/client/ai.h"
#include "api/client/facade.h"
#include "platform/clock.h"
#include "platform/provider.h"
#include "state/i18n/strings.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace velto::reports {

// One question and what came back for it.
struct OrvikaExchange
{
    QString id;
    QString question;
    std::optional<QString> answer;
    std::optional<QString> kind;
    QList<api::ResultBlock> results;
    std::optional<qint64> step;
    std::optional<QString> querying;
    std::optional<QString> error;
    bool pending = false;
    bool fromHistory = false;
    std::optional<QString> capturedAt;
};

// A failure to show as a toast. Each failure is a new object, so a repeated text shows again.
struct OrvikaNotice
{
    QString text;
};

using OrvikaExchangePtr = std::shared_ptr<const OrvikaExchange>;

struct OrvikaState
{
    QList<api::ConversationSummary> conversations;
    bool loadingList = true;
    std::optional<QString> activeId;
    // Shared, so a view repaints only the exchanges whose object changed.
    QList<OrvikaExchangePtr> exchanges;
    bool loadingThread = false;
    bool busy = false;
    std::shared_ptr<const OrvikaNotice> notice;
    // The thread on screen was read again in vain: when the answer it shows was had. None while
    // it is the service's last answer.
    std::optional<platform::Clock::TimePoint> threadHeldSince;

    [[nodiscard]] std::optional<QString> activeTitle() const;
};

// One stored query of a stored turn.
struct OrvikaStoredQuery
{
    api::JsonObject spec;
    std::optional<QString> title;
    std::optional<QString> presetId;
    std::optional<QString> capturedAt;
    std::optional<api::JsonObject> snapshot;

    [[nodiscard]] static QList<OrvikaStoredQuery> listOf(const api::JsonValue &value);
};

// The block a stored query's snapshot makes, or none when it has no snapshot or it does not read.
[[nodiscard]] std::optional<api::ResultBlock> blockFromStored(const OrvikaStoredQuery &query);
// A stored turn as an exchange of the thread.
[[nodiscard]] OrvikaExchange exchangeFromStored(const api::StoredTurn &turn);

[[nodiscard]] bool isMeasureKind(const QString &kind);
[[nodiscard]] QList<api::Column> measuresOf(const QList<api::Column> &columns);
[[nodiscard]] QList<api::Column> dimensionsOf(const QList<api::Column> &columns);
// A cell as a number: numbers as they are (NaN gives none), texts parsed as decimals.
[[nodiscard]] std::optional<double> numOf(const api::JsonValue &value);
// A cell's text: a whole double below 1e21 written as an integer, all else in its usual form.
[[nodiscard]] QString jsText(const api::JsonValue &value);

// The text of a failed turn: an answer with a status and no details names the status.
[[nodiscard]] QString orvikaErrorText(const std::exception_ptr &error, const state::Translator &t);

class OrvikaController : public platform::Notifier<OrvikaState>
{
public:
    // A turn that received no text for this long is given up: a silent stream would otherwise
    // hold the one turn, and the send button, for good.
    static constexpr std::chrono::seconds kStallLimit{90};
    // A prefetched conversation is used when it started this recently.
    static constexpr std::chrono::seconds kWarmFor{30};

    OrvikaController();
    ~OrvikaController() override;

    [[nodiscard]] OrvikaState build() override;

    // Runs one question to its end; failures never escape.
    QCoro::Task<> ask(QString question);
    QCoro::Task<> refreshList();
    QCoro::Task<> open(QString id);
    void warmOpen(const QString &id);
    void startNew();
    QCoro::Task<> rename(api::ConversationSummary summary, QString title);
    QCoro::Task<> remove(api::ConversationSummary summary);

private:
    struct Turn;
    struct Warm;

    void change(const std::function<void(OrvikaState &)> &edit);
    void patch(const QString &exchangeId, const std::function<void(OrvikaExchange &)> &edit);
    void toast(const std::exception_ptr &error);
    void abortTurn(bool dispose);
    [[nodiscard]] std::shared_ptr<const api::DashboardApi> service() const;
    [[nodiscard]] std::shared_ptr<platform::Clock> clock() const;
    void handleFrame(Turn &turn, const QString &exchangeId, const api::ChatFrame &frame);
    void armStall(const std::shared_ptr<Turn> &turn);

    // The conversation whose thread was last answered, and when.
    std::optional<std::pair<QString, platform::Clock::TimePoint>> m_answered;
    int m_seq = 0;
    int m_epoch = 0;
    std::shared_ptr<Turn> m_turn;
    std::unique_ptr<Warm> m_warm;
};

extern const platform::NotifierProvider<OrvikaController> orvikaProvider;

} // namespace velto::reports
