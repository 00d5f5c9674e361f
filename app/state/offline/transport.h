// The offline transport: answers reads from the native answer store when it holds a recent
// answer, saves the service's answers, falls back to the last saved answer when the service
// cannot be reached, and refuses writes while offline with a message the page can show.
#pragma once

#include "state/data/offline_cache.h"
#include "state/offline/state.h"

#include "api/transport.h"
#include "platform/provider_container.h"

#include <functional>
#include <memory>

namespace velto::state {

// What the transport reads of the app's state and reports to it.
class OfflineHost
{
public:
    virtual ~OfflineHost() = default;
    [[nodiscard]] virtual std::optional<CacheScope> scope() = 0;
    [[nodiscard]] virtual std::int64_t nowMs() = 0;
    // The zone of a branch among the loaded branches, or the organisation's for none.
    [[nodiscard]] virtual std::optional<QString> zone(const std::optional<QString> &branchId) = 0;
    virtual void reachedServer() = 0;
    virtual void showedSaved(SaveTime time) = 0;
    [[nodiscard]] virtual QString cantSaveWords() = 0;
};

// The host over the provider container. The selected branch and the zones come from the scope
// state, which installs them; until then there is none.
class RefOfflineHost : public OfflineHost
{
public:
    struct ScopeReaders
    {
        std::function<std::optional<QString>()> selectedBranch;
        std::function<std::optional<QString>(const std::optional<QString> &)> zone;
    };

    RefOfflineHost(platform::ProviderContainer &container, ScopeReaders readers = {});

    [[nodiscard]] std::optional<CacheScope> scope() override;
    [[nodiscard]] std::int64_t nowMs() override;
    [[nodiscard]] std::optional<QString> zone(const std::optional<QString> &branchId) override;
    void reachedServer() override;
    void showedSaved(SaveTime time) override;
    [[nodiscard]] QString cantSaveWords() override;

private:
    platform::ProviderContainer &m_container;
    ScopeReaders m_readers;
};

class OfflineTransport : public api::ApiTransport
{
public:
    OfflineTransport(std::shared_ptr<api::ApiTransport> inner, std::shared_ptr<OfflineCache> store,
                     std::shared_ptr<OfflineHost> host);

    [[nodiscard]] QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override;
    [[nodiscard]] api::ApiStream stream(api::ApiRequest request) override;
    void forgetRecent();

private:
    [[nodiscard]] QCoro::Task<api::ApiResponse> sendWrite(api::ApiRequest request);
    [[nodiscard]] QCoro::Task<api::ApiResponse> sendPlain(api::ApiRequest request);
    [[nodiscard]] std::optional<QString> zoneOfPath(const QString &path);

    std::shared_ptr<api::ApiTransport> m_inner;
    std::shared_ptr<OfflineCache> m_store;
    std::shared_ptr<OfflineHost> m_host;
};

[[nodiscard]] CacheRequest cacheRequestOf(const api::ApiRequest &request);

} // namespace velto::state
