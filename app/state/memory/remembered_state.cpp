/*
 * Ties a page to the list memory through the callbacks the page supplies. Values are restored once
 * at creation, then changes run through setState, which saves the result; the reactions to a new
 * organisation or branch take the same path.
 */
#include "state/memory/remembered_state.h"

#include "state/scope/state.h"
#include "state/session/org_selection.h"

namespace velto::state {

namespace {
// The selected branch alone, so other scope changes are not branch changes.
const platform::Provider<std::optional<QString>> rememberedBranchProvider{
    "rememberedBranchProvider",
    [](const platform::Ref &ref) { return ref.watch(scopeProvider).branchId; }};
} // namespace

DashRememberedState::DashRememberedState(platform::ProviderContainer &container, Page page)
    : m_page(std::move(page))
    , m_memory(container.read(dashListMemoryProvider))
{
    // Restores before subscribing, so the listeners act on a page that already has its values.
    m_page.restoreRemembered(m_memory->recall(m_page.memoryKey));
    m_orgSubscription
        = container.listen(orgIdProvider, [this](const std::optional<QString> *previous,
                                                 const std::optional<QString> &next) {
              // Without a previous value there is no change to react to, and the restored values
              // stay.
              if (previous && *previous != next)
                  setState([this] { m_page.restoreRemembered(DashMemo()); });
          });
    m_branchSubscription
        = container.listen(rememberedBranchProvider, [this](const std::optional<QString> *previous,
                                                            const std::optional<QString> &next) {
              if (previous && *previous != next) {
                  setState([this] {
                      // The page gets its own current values back, marked as foreign to the
                      // branch. What it keeps is then saved under the new branch, so the next
                      // recall counts as the same scope.
                      m_page.restoreRemembered(DashMemo(
                          std::make_shared<const QVariantMap>(m_page.rememberedValues()), false));
                  });
              }
          });
}

void DashRememberedState::setState(const std::function<void()> &change)
{
    // The change must come first, because saving reads the values from the page.
    change();
    rememberNow();
}

void DashRememberedState::rememberNow()
{
    m_memory->remember(m_page.memoryKey, m_page.rememberedValues());
}

} // namespace velto::state
