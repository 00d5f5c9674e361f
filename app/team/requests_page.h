// The requests inbox at "/staff/requests": staff requests by status and kind, each with its
// window, what was said and decided, approved, rejected or cancelled from its row; and a request
// filed for someone. What may be decided comes with each request.
#pragma once

#include "pages/resume_clock.h"
#include "team/data/approvals_queries.h"

#include "platform/widgets/providers.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>
#include <unordered_set>

namespace velto::state {
class DashRememberedState;
} // namespace velto::state

namespace velto::pages {
class ReadMarkLine;
} // namespace velto::pages

namespace velto::team {

class SulvaneRefreshButton;

class RequestsInbox : public QWidget
{
public:
    explicit RequestsInbox(platform::ProviderContainer &container, QWidget *parent = nullptr);
    ~RequestsInbox() override;

    [[nodiscard]] const QString &status() const { return m_status; }
    [[nodiscard]] const std::optional<QString> &kind() const { return m_kind; }
    // "__all__" for every status; an empty kind for every kind.
    void setFilter(const QString &status, const std::optional<QString> &kind);
    [[nodiscard]] RequestsKey key() const;
    [[nodiscard]] bool busy(const QString &id) const { return m_busy.contains(id); }

    void approve(const api::StaffRequest &request);
    void reject(const api::StaffRequest &request);
    void cancel(const api::StaffRequest &request);
    void resumed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    void rebuild();
    [[nodiscard]] QWidget *buildRow(const api::StaffRequest &request, QWidget *parent);
    [[nodiscard]] bool own(const api::StaffRequest &request) const;

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<state::DashRememberedState> m_memory;
    QString m_status = QStringLiteral("pending");
    std::optional<QString> m_kind;
    // Requests whose approval is under way: each row on its own.
    QSet<QString> m_busy;
    QSet<QString> m_mine;
    QHash<QString, QString> m_names;
    std::unordered_set<RequestsKey> m_listened;
    QString m_signature;
    // Whether the rows were last built narrow; none before the first build.
    std::optional<bool> m_builtNarrow;
    pages::ResumeClock m_resume{this, [this] { resumed(); }};
    SulvaneRefreshButton *m_refresh = nullptr;
    pages::ReadMarkLine *m_readMark = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_shown = nullptr;
};

[[nodiscard]] QWidget *requestsPage(platform::ProviderContainer &container, QWidget *parent);

} // namespace velto::team
