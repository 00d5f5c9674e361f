// The assistant's transcript pieces: one exchange (its question, the working line while it runs,
// the answer, its result cards and the failure with a retry), the welcome with its starter
// questions, and the placeholder while a conversation opens.
#pragma once

#include "reports/data/orvika.h"

#include "platform/provider_container.h"

#include <QWidget>

#include <functional>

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

private:
    platform::ProviderContainer &m_container;
    std::function<void()> m_retry;
    OrvikaExchangePtr m_exchange;
    class QVBoxLayout *m_column = nullptr;
    class QVBoxLayout *m_cards = nullptr;
};

// The empty thread's greeting with four starters, each asking its text.
[[nodiscard]] QWidget *orvikaWelcome(platform::ProviderContainer &container,
                                     std::function<void(const QString &)> ask);
[[nodiscard]] QWidget *orvikaThreadSkeleton();

} // namespace velto::reports
