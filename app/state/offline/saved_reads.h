// The reads whose value on screen is older than their last read: a saved answer because their
// own request failed, or an answer held from an earlier read once the read after it failed. A
// card drawn from one says so with the answer's time and Retry, whatever the offline banner
// shows; the banner claims saved data only while some read holds a saved answer. A read's mark
// follows its latest computation and goes with the read.
#pragma once

#include "state/offline/state.h"

#include "api/transport.h"
#include "platform/provider.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

namespace velto::state {

// The header the offline transport puts on an answer it gives from the saved store: when it was
// saved, in milliseconds since 1970 UTC.
inline constexpr const char *kSavedAtHeader = "x-velto-saved-at";

struct SavedReads
{
    struct Entry
    {
        SaveTime savedAt;
        const void *element = nullptr; // the read's state, only ever compared
        bool shown = true;             // something on screen listens to the read
        bool held = false;             // an earlier read's answer, not a saved one
        bool operator==(const Entry &) const = default;
    };
    std::unordered_map<platform::ProviderKey, Entry, platform::ProviderKeyHash> byRead;

    [[nodiscard]] std::optional<ReadMark> of(const platform::ProviderKey &key) const;
    // Of saved answers only: what the offline banner claims.
    [[nodiscard]] std::optional<SaveTime> oldest() const;
    // The oldest save among the reads something on screen shows (a read kept for later is not).
    [[nodiscard]] std::optional<SaveTime> oldestShown() const;
    [[nodiscard]] bool empty() const { return byRead.empty(); }
    bool operator==(const SavedReads &) const = default;
};

class SavedReadsNotifier : public platform::Notifier<SavedReads>
{
public:
    [[nodiscard]] SavedReads build() override;
    // The read's value now comes from a saved answer of that time, or (none) from the service.
    void note(const platform::ProviderKey &read, const void *element,
              std::optional<SaveTime> savedAt, bool shown = true);
    // Whether something on screen shows the read now.
    void show(const void *element, bool shown);
    // The read (its state) has gone: its mark goes with it.
    void forget(const void *element);

    // A computation of the read (its `generation`th) was answered now: the time its value is of.
    void answeredAt(const void *element, std::uint64_t generation, SaveTime at);
    // A read of that computation failed: the value still shown is an earlier computation's
    // answer, marked with its time, unless the read is marked already (a saved answer). None
    // when no earlier computation was answered (nothing is shown from it).
    void failed(const platform::ProviderKey &read, const void *element, std::uint64_t generation,
                bool shown);

private:
    // Each read's last two answered computations, newest first: a failed read's value is the
    // one before it. Not part of the state: nothing on screen follows it.
    struct Answered
    {
        std::uint64_t generation = 0;
        SaveTime at;
    };
    std::unordered_map<const void *, std::pair<Answered, std::optional<Answered>>> m_answered;
};

extern const platform::NotifierProvider<SavedReadsNotifier> savedReadsProvider;

// The mark of the provider's value, when it is older than its last read.
template<typename P>
[[nodiscard]] std::optional<ReadMark> readMarkOf(const SavedReads &reads, const P &provider)
{
    return reads.of(provider.definition().key());
}

// What one computation of a read has been answered, for its mark: each answer marks the read as
// drawn from saved data (the oldest save among them) or not; the mark goes once the read is
// disposed. The transport the computation sends with (serviceRead's) tells it each read's answer,
// and the computation's hooks the rest.
class SavedReadNotes
{
public:
    // None outside a provider's computation.
    [[nodiscard]] static std::shared_ptr<SavedReadNotes> of(const platform::Ref &ref);

    // A read of the computation has this answer.
    void answered(const api::ApiResponse &response);
    // A read of the computation failed.
    void failed();
    // Told by the computation's hooks (serviceRead's): something on screen shows the read, or
    // nothing does (it is kept for later: the banner claims only what a page shows).
    void shown(bool shown) const;
    // The computation has ended: later answers leave the mark to the one after it; whether the
    // read has gone is looked at later (Marks::forget).
    void ended() { m_mounted = false; }

    // Where the marks are, holding nothing of the read.
    struct Marks
    {
        platform::ProviderContainer *container = nullptr;
        std::weak_ptr<bool> alive;
        // The read (its state, at that address) has gone: its mark goes with it.
        void forget(const void *element) const;
    };
    [[nodiscard]] Marks marks() const { return {m_container, m_alive}; }

private:
    std::weak_ptr<platform::ElementBase> m_read;
    platform::ProviderContainer *m_container = nullptr;
    std::weak_ptr<bool> m_alive;
    platform::ProviderKey m_key;
    const void *m_element = nullptr;
    std::uint64_t m_generation = 0;
    std::optional<SaveTime> m_oldest;
    bool m_mounted = true;
};

} // namespace velto::state
