/*
 * Keeps a mark for each read whose value is not fresh: it came from a saved answer, or it is an
 * older value held after a failed refresh. A SavedReadNotes belongs to one computation of a
 * provider and reports its answers and failures to SavedReadsNotifier. The notifier changes a copy
 * of the SavedReads state and sets it only if something differs, so repeated reports cause no
 * updates.
 */
#include "state/offline/saved_reads.h"

#include "state/session/state.h"

#include "platform/provider_container.h"

#include <QPointer>

#include <algorithm>

namespace velto::state {

const platform::NotifierProvider<SavedReadsNotifier> savedReadsProvider{"savedReadsProvider"};

std::optional<ReadMark> SavedReads::of(const platform::ProviderKey &key) const
{
    const auto found = byRead.find(key);
    if (found == byRead.end())
        return std::nullopt;
    return ReadMark{found->second.savedAt, found->second.held};
}

std::optional<SaveTime> SavedReads::oldestShown() const
{
    std::optional<SaveTime> out;
    // Held entries are left out, so only values that came from a saved answer count towards the
    // time.
    for (const auto &[key, entry] : byRead)
        if (entry.shown && !entry.held && (!out || entry.savedAt < *out))
            out = entry.savedAt;
    return out;
}

std::optional<SaveTime> SavedReads::oldest() const
{
    std::optional<SaveTime> out;
    for (const auto &[key, entry] : byRead)
        if (!entry.held && (!out || entry.savedAt < *out))
            out = entry.savedAt;
    return out;
}

// A change of user rebuilds the state empty, so the marks of one user's reads are not shown to the
// next.
SavedReads SavedReadsNotifier::build()
{
    (void)ref().watch(sessionUserIdProvider);
    return {};
}

void SavedReadsNotifier::note(const platform::ProviderKey &read, const void *element,
                              std::optional<SaveTime> savedAt, bool shown)
{
    const SavedReads &current = state();
    const auto found = current.byRead.find(read);
    // There is nothing to do if no time is given and no mark exists, or if the mark already equals
    // the new one. A null time otherwise means the value is fresh and removes the mark.
    if (!savedAt ? found == current.byRead.end()
                 : found != current.byRead.end()
                       && found->second == SavedReads::Entry{*savedAt, element, shown})
        return;
    SavedReads next = current;
    if (savedAt)
        next.byRead[read] = SavedReads::Entry{*savedAt, element, shown};
    else
        next.byRead.erase(read);
    setState(std::move(next));
}

void SavedReadsNotifier::show(const void *element, bool shown)
{
    const SavedReads &current = state();
    // One element may own several entries, so all of them are searched for one whose flag differs
    // before the map is copied.
    if (std::none_of(current.byRead.begin(), current.byRead.end(), [&](const auto &entry) {
            return entry.second.element == element && entry.second.shown != shown;
        }))
        return;
    SavedReads next = current;
    for (auto &[key, entry] : next.byRead)
        if (entry.element == element)
            entry.shown = shown;
    setState(std::move(next));
}

// Keeps, for each element, the first answer time of the newest computation and that of the one
// before it. failed() needs both to date the value that is still on screen.
void SavedReadsNotifier::answeredAt(const void *element, std::uint64_t generation, SaveTime at)
{
    const auto found = m_answered.find(element);
    if (found == m_answered.end()) {
        m_answered.emplace(element, std::pair{Answered{generation, at}, std::nullopt});
        return;
    }
    // A later answer of the same computation: its value is of its first answer's time.
    if (found->second.first.generation == generation)
        return;
    // The right side is built before the assignment, so the former newest answer moves into second
    // place. Generation 4 at 100 followed by 5 at 200 leaves {5 at 200, 4 at 100}.
    found->second = {Answered{generation, at}, found->second.first};
}

void SavedReadsNotifier::failed(const platform::ProviderKey &read, const void *element,
                                std::uint64_t generation, bool shown)
{
    const SavedReads &current = state();
    // An existing mark already dates the value shown, so a failure does not replace it.
    if (current.byRead.contains(read))
        return;
    const auto found = m_answered.find(element);
    if (found == m_answered.end())
        return;
    const auto &[newest, before] = found->second;
    // The value still shown comes from an earlier computation than the failed one. With {5 at 200,
    // 4 at 100}, a failure of generation 6 gives 200; a failure of 5, which had one answer before
    // it failed, gives 100. If 5 was the first ever, there is no earlier value and no mark.
    const std::optional<Answered> shownFrom
        = newest.generation != generation ? std::optional(newest) : before;
    if (!shownFrom)
        return;
    SavedReads next = current;
    next.byRead[read] = SavedReads::Entry{shownFrom->at, element, shown, true};
    setState(std::move(next));
}

void SavedReadsNotifier::forget(const void *element)
{
    // This runs before the early return because an element can have answer times without a mark.
    // Elements are known by address, so a record left behind could be taken for that of a new
    // element at the same address.
    m_answered.erase(element);
    const SavedReads &current = state();
    if (std::none_of(current.byRead.begin(), current.byRead.end(),
                     [element](const auto &entry) { return entry.second.element == element; }))
        return;
    SavedReads next = current;
    std::erase_if(next.byRead,
                  [element](const auto &entry) { return entry.second.element == element; });
    setState(std::move(next));
}

namespace {

std::optional<SaveTime> savedAtHeaderTime(const api::ApiResponse &response)
{
    // Made once: every read's answer is looked at.
    static const QString header = QString::fromLatin1(kSavedAtHeader);
    // A missing header reads as an empty value, which is no time either.
    bool ok = false;
    const qint64 ms = response.headers.value(header).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return SaveTime(std::chrono::milliseconds(ms));
}

} // namespace

void SavedReadNotes::answered(const api::ApiResponse &response)
{
    // A computation that has ended leaves the mark to the one after it.
    if (!m_mounted || m_alive.expired())
        return;
    const std::optional<SaveTime> savedAt = savedAtHeaderTime(response);
    // A computation may receive several answers, and its value is as old as the oldest saved one:
    // saved times 500 and 300 give 300.
    if (savedAt && (!m_oldest || *savedAt < *m_oldest))
        m_oldest = savedAt;
    const auto read = m_read.lock();
    auto &marks = m_container->notifier(savedReadsProvider);
    // A saved answer is of its save's time; the service's of now.
    marks.answeredAt(m_element, m_generation,
                     savedAt.value_or(std::chrono::time_point_cast<std::chrono::milliseconds>(
                         m_container->read(platform::clockProvider)->now())));
    // m_oldest is passed, not savedAt, so a fresh second answer does not clear the mark set by a
    // saved first one. If no answer was a saved one, it is empty and the mark is removed.
    marks.note(m_key, m_element, m_oldest, read && read->hasListeners());
}

void SavedReadNotes::failed()
{
    if (!m_mounted || m_alive.expired())
        return;
    const auto read = m_read.lock();
    m_container->notifier(savedReadsProvider)
        .failed(m_key, m_element, m_generation, read && read->hasListeners());
}

void SavedReadNotes::Marks::forget(const void *element) const
{
    // The container is held as a plain pointer, so it may be used only while its lifetime token
    // has not expired.
    if (container && !alive.expired())
        container->notifier(savedReadsProvider).forget(element);
}

void SavedReadNotes::shown(bool shown) const
{
    if (!m_alive.expired())
        m_container->notifier(savedReadsProvider).show(m_element, shown);
}

// Gives null when the Ref has no element, so callers have to check the result.
std::shared_ptr<SavedReadNotes> SavedReadNotes::of(const platform::Ref &ref)
{
    const std::shared_ptr<platform::ElementBase> element = ref.element();
    if (!element)
        return nullptr;
    auto seen = std::make_shared<SavedReadNotes>();
    seen->m_container = &ref.container();
    seen->m_alive = ref.container().lifetime();
    seen->m_key = element->definition().key();
    // The raw pointer serves only as an identity in the notifier's records. The element itself is
    // reached through m_read, which is locked for each use and does not keep it alive.
    seen->m_element = element.get();
    // Fixed here, so later reports still carry the number of the computation that made these
    // notes, even when a newer one has started.
    seen->m_generation = element->generation();
    seen->m_read = element;
    return seen;
}

} // namespace velto::state
