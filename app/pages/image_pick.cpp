/*
 * Turns an image pick into a single answer for the uploader. imagePicker() hands out a routine
 * that reads the gateway and starts pickInto() detached; the coroutine awaits the gateway and maps
 * the outcome onto the answer's alternatives. The container is held by reference, so it has to
 * outlive the routine.
 */
#include "pages/image_pick.h"

#include "api/request.h"
#include "platform/future.h"
#include "platform/provider_container.h"
#include "state/data/core_providers.h"

#include <QCoroTask>
#include <QPointer>

namespace velto::pages {

namespace {

QCoro::Task<> pickInto(QPointer<QObject> owner, std::shared_ptr<state::FileGateway> gateway,
                       std::function<void(kit::DashPickAnswer)> done)
{
    state::FilePick picked;
    try {
        picked = co_await gateway->pickImage(kit::DashImageUploader::kMaxBytes);
    } catch (...) {
        picked = state::NothingPicked{};
    }
    // The owner may have been destroyed during the wait; `done` is called even then, with an empty
    // answer, so the caller is not left waiting.
    if (!owner) {
        done(std::monostate{});
    } else if (const auto *tooLarge = std::get_if<state::PickedTooLarge>(&picked)) {
        done(kit::DashPickTooLarge{tooLarge->name});
    } else if (const auto *file = std::get_if<state::PickedFile>(&picked)) {
        done(kit::DashPickedFile{file->bytes, file->name, api::contentTypeForFileName(file->name)});
    } else {
        done(std::monostate{});
    }
}

} // namespace

kit::DashPickRoutine imagePicker(platform::ProviderContainer &container, QObject *owner)
{
    return [&container,
            owner = QPointer<QObject>(owner)](std::function<void(kit::DashPickAnswer)> done) {
        const auto gateway = container.read(state::fileGatewayProvider);
        platform::runDetached(pickInto(owner, gateway, std::move(done)), "pick an image");
    };
}

} // namespace velto::pages
