#include "pages/image_pick.h"

#include "api/request.h"
#include "platform/provider_container.h"
#include "state/data/core_providers.h"

#include <QCoroTask>
#include <QPointer>

namespace velto::pages {

namespace {

QCoro::Task<> pickInto(QPointer<QObject> owner, std::shared_ptr<state::FileGateway> gateway,
                       std::function<void(std::optional<kit::DashPickedFile>)> done)
{
    std::optional<state::PickedFile> picked;
    try {
        picked = co_await gateway->pickImage();
    } catch (...) {
        picked.reset();
    }
    if (!owner || !picked) {
        done(std::nullopt);
        co_return;
    }
    done(kit::DashPickedFile{picked->bytes, picked->name,
                             api::contentTypeForFileName(picked->name)});
}

} // namespace

kit::DashPickRoutine imagePicker(platform::ProviderContainer &container, QObject *owner)
{
    return [&container, owner = QPointer<QObject>(owner)](
               std::function<void(std::optional<kit::DashPickedFile>)> done) {
        const auto gateway = container.read(state::fileGatewayProvider);
        pickInto(owner, gateway, std::move(done));
    };
}

} // namespace velto::pages
