// The live team board at "/staff/team": today's presence of the branch (or of everyone) with four
// head counts, the open attendance flags, and a punch for people who could not punch themselves.
// The presence is fetched again each minute while the app is in front, and everything once the
// app comes back after 30 seconds or more.
#pragma once

#include "pages/resume_clock.h"
#include "team/data/board_data.h"

#include "platform/clock.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace velto::kit {
class DashButton;
class DashListCard;
class DashStatCard;
} // namespace velto::kit

namespace velto::team {

class SulvaneRefreshButton;

class TeamBoard : public QWidget
{
public:
    TeamBoard(platform::ProviderContainer &container,
              std::shared_ptr<platform::widgets::PageNavigator> navigator,
              QWidget *parent = nullptr);
    ~TeamBoard() override;

    [[nodiscard]] SulvaneRefreshButton *refreshButton() const { return m_refresh; }
    // The minute's presence refresh, and the app coming back to the front.
    void poll();
    void resumed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    void arm();
    void showCards(const platform::AsyncValue<api::TeamPresence> &presence,
                   const platform::AsyncValue<QList<api::AttendanceFlag>> &flags, int openCount);
    void showFlags(const platform::AsyncValue<QList<api::AttendanceFlag>> &flags,
                   const QList<api::AttendanceFlag> &open, bool canEdit);
    void showPresence(const platform::AsyncValue<api::TeamPresence> &presence,
                      const QList<api::AttendanceRecord> &today, bool punchAllowed);
    [[nodiscard]] QWidget *presenceRow(const api::PresenceRow &row, const QString &day,
                                       const QList<api::AttendanceRecord> &today, bool punchAllowed,
                                       api::ApiDateTime now, QWidget *parent);
    // How far down the people's list the window shows (in the list's host), or nothing while
    // the board is not on screen in a scrolled page.
    [[nodiscard]] std::optional<int> presenceInView() const;
    void addLaterRows();
    [[nodiscard]] BoardKey key() const;
    [[nodiscard]] bool canRead() const;

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    pages::ResumeClock m_resume{this, [this] { resumed(); }};
    std::unique_ptr<platform::TimerHandle> m_poll;
    std::optional<Qt::ApplicationState> m_appState;
    std::vector<BoardKey> m_listened; // the scopes whose refresh failures are told
    SulvaneRefreshButton *m_refresh = nullptr;
    kit::DashButton *m_payLine = nullptr;
    kit::DashButton *m_expense = nullptr;
    kit::DashButton *m_import = nullptr;
    kit::DashButton *m_addEmployee = nullptr;
    class QLabel *m_presenceTitle = nullptr;
    class QLabel *m_monthClosed = nullptr;
    class QLabel *m_rulesFirst = nullptr;
    QWidget *m_cards = nullptr;
    std::vector<kit::DashStatCard *> m_cardWidgets; // the cards shown, in their order
    int m_cardsPerRow = -1;
    QWidget *m_flags = nullptr;
    QWidget *m_presence = nullptr;
    // The people below the window's bottom, put up after the first frame: their height is held
    // by a reserve until then, so the page's length stays.
    struct LaterRows
    {
        QPointer<kit::DashListCard> card;
        QPointer<QWidget> reserve;
        QList<api::PresenceRow> rows;
        QString day;
        QList<api::AttendanceRecord> today;
        bool punchAllowed = false;
        api::ApiDateTime now;
        int each = 0; // a row's height with the line above it
    };
    std::optional<LaterRows> m_laterRows;
    QTimer m_laterTimer;
    QString m_cardsSignature;
    QString m_flagsSignature;
    QString m_presenceSignature;
    // Four to a row until the board knows its width: the first width of a wide board keeps them.
    int m_perRow = 4;
};

// The board behind the gate of the attendance right.
[[nodiscard]] QWidget *teamBoardPage(platform::ProviderContainer &container,
                                     std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                     QWidget *parent);

} // namespace velto::team
