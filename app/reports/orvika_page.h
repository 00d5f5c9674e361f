// The assistant at "/orvika": the conversation rail (inline from a 1280 window, else a sheet from
// the start edge), the transcript of the open thread and the composer. The controller lives as
// long as the page.
#pragma once

#include "reports/data/orvika.h"
#include "shell/area.h"

#include "kit/saved_note.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashPageHeader;
class DashTextInput;
} // namespace velto::kit

namespace velto::reports {

[[nodiscard]] shell::DashRoute orvikaRoute();

class OrvikaPage : public QWidget
{
public:
    static constexpr int kInlineRailFrom = 1280;

    OrvikaPage(platform::ProviderContainer &container,
               std::shared_ptr<platform::widgets::PageNavigator> navigator,
               QWidget *parent = nullptr);
    ~OrvikaPage() override;

    // The one way the page asks: the composer, Enter and the starters.
    void send(const QString &text);
    [[nodiscard]] kit::DashTextInput *composer() const { return m_input; }
    [[nodiscard]] kit::DashButton *sendButton() const { return m_send; }
    [[nodiscard]] bool railInline() const;
    void showRail();
    void openConversation(const QString &id);
    void startNew();
    void renameConversation(const api::ConversationSummary &summary);
    void deleteConversation(const api::ConversationSummary &summary);
    // The note over a thread kept from an earlier answer; none while the thread is the last.
    [[nodiscard]] kit::DashSavedNote *heldNote() const { return m_held.note(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void update();
    void rebuildHeader(const OrvikaState &state);
    void rebuildRail(const OrvikaState &state);
    void rebuildTranscript(const OrvikaState &state);
    void refreshComposer(const OrvikaState &state);
    void refreshHeld(const OrvikaState &state);
    void followEnd();
    void fitComposer();
    void closeRail();
    [[nodiscard]] OrvikaController &controller();
    [[nodiscard]] QWidget *railList(const OrvikaState &state);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_root = nullptr;
    kit::DashPageHeader *m_header = nullptr;
    QWidget *m_railHost = nullptr;
    QWidget *m_railRule = nullptr; // between the inline rail and the transcript
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_thread = nullptr;
    QWidget *m_threadState = nullptr; // the welcome or the skeleton
    // Over the transcript: a thread kept from an earlier answer after a failed read.
    QVBoxLayout *m_heldBox = nullptr;
    kit::DashSavedNoteSlot m_held;
    std::vector<std::pair<QString, QWidget *>> m_exchanges;
    kit::DashTextInput *m_input = nullptr;
    kit::DashButton *m_send = nullptr;
    QPointer<kit::DashOverlayRoute> m_sheet;
    std::shared_ptr<const OrvikaNotice> m_notice;
    QList<OrvikaExchangePtr> m_shownExchanges;
    bool m_shownLoading = false;
    bool m_headerInline = false;
    std::optional<QString> m_headerTitle;
    QString m_railShown;
    bool m_built = false;
    bool m_following = false;
    // The transcript's eased move to its end; the value its steps write.
    QVariantAnimation *m_scrolling = nullptr;
    double m_scrollTo = 0;
    std::function<void()> m_dropRefresh;
};

} // namespace velto::reports
