/*
 * Feeds the preparation-step editor: two auto-disposed providers load from the service, and two
 * plain functions work on lists already in memory. Both loaders get their client from serviceRead,
 * naming the path they are about to read. The presets then go through the typed recipes client,
 * while an animation is a raw GET built by hand and sent over that client's transport.
 */
#include "menu/data/studio_steps.h"

#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/exception.h"

#include <QUrl>
#include <QUrlQuery>

namespace velto::menu {

namespace {

QCoro::Task<QList<api::RecipeStepPreset>> loadStepPresets(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/recipes/step-presets"));
    return api->recipes().listStepPresets();
}

QCoro::Task<std::optional<QByteArray>> loadStepAnimation(platform::Ref ref, QString url)
{
    const QUrl parsed(url);
    const auto api = state::serviceRead(ref, parsed.path());
    api::ApiRequest request;
    request.method = QStringLiteral("GET");
    request.path = parsed.path();
    const QUrlQuery query(parsed);
    // request.path holds the path alone, so the query has to be carried over item by item or it
    // would be lost.
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        request.query.add(key, value);
    const std::shared_ptr<api::ApiTransport> transport = api->transport();
    try {
        const api::ApiResponse response = co_await transport->send(std::move(request));
        if (response.body.isEmpty())
            co_return std::nullopt;
        co_return response.body;
    } catch (const api::ApiException &) {
        // An ApiException becomes none; another kind of exception still reaches whoever awaits the
        // task.
        co_return std::nullopt;
    }
}

} // namespace

QList<StepDraft> moveStep(const QList<StepDraft> &steps, int from, int to)
{
    // A stale index from a row rebuilt meanwhile moves nothing.
    if (to < 0 || to >= steps.size() || from < 0 || from >= steps.size())
        return steps;
    QList<StepDraft> moved = steps;
    const StepDraft step = moved.takeAt(from);
    // takeAt has already shortened the list, so the target is the step's final index: moving 0 to
    // 2 in A, B, C gives B, C, A.
    moved.insert(to, step);
    return moved;
}

QMap<QString, api::RecipeStepPreset> presetsBySlug(const QList<api::RecipeStepPreset> &presets)
{
    QMap<QString, api::RecipeStepPreset> out;
    for (const api::RecipeStepPreset &preset : presets)
        out.insert(preset.slug, preset);
    return out;
}

const platform::FutureProvider<QList<api::RecipeStepPreset>> stepPresetsProvider{
    "stepPresetsProvider", loadStepPresets, platform::kAutoDispose};
const MenuQuery<std::optional<QByteArray>, QString> stepAnimationProvider{
    "stepAnimationProvider", loadStepAnimation, platform::kAutoDispose};

} // namespace velto::menu
