// The assistant's transcript pieces: one exchange (its question, the working line while it runs,
// the answer, its result cards and the failure with a retry), the welcome with its starter
// questions, and the placeholder while a conversation opens.
#pragma once

#include "reports/data/orvika.h"

#include "kit/live_region.h"

#include "platform/provider_container.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class QVBoxLayout;

namespace velto::reports {

class OrvikaExchangeView : public QWidget
{
public:
    OrvikaExchangeView(platform::ProviderContainer &container, OrvikaExchangePtr exchange,
                       std::function<void()> retry, QWidget *parent = nullptr);

    [[nodiscard]] const OrvikaExchangePtr &exchange() const { return m_exchange; }
    // The exchange changed (a frame patched it): shown again, its cards kept while blocks are only
    // added.
    void setExchange(OrvikaExchangePtr exchange);

    // Sizes answered from the body's last answer until the body asks again: a long thread is laid
    // out again on every streamed frame, and without this each stored exchange's wrapped texts
    // were measured again each time.
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void forgetSizes();

    QWidget *m_body = nullptr;
    mutable std::optional<QSize> m_sizeHint;
    mutable std::optional<QSize> m_minimumSizeHint;
    mutable std::array<std::pair<int, int>, 4> m_heights{{{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}};
    mutable int m_nextHeight = 0;
    platform::ProviderContainer &m_container;
    std::function<void()> m_retry;
    OrvikaExchangePtr m_exchange;
    class QVBoxLayout *m_column = nullptr;
    class QVBoxLayout *m_cards = nullptr;
    // The working line is made again on each frame: told only when its words change.
    kit::DashLiveRegion m_working;
};

// The empty thread's greeting with four starters, each asking its text.
[[nodiscard]] QWidget *orvikaWelcome(platform::ProviderContainer &container,
                                     std::function<void(const QString &)> ask);
[[nodiscard]] QWidget *orvikaThreadSkeleton();

} // namespace velto::reports
