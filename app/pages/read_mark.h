// The words of figures drawn from an answer older than their last read: a saved answer ("Saved
// at 09:05, could not be refreshed") or one held since an earlier read ("Loaded at 09:05, ..."),
// from the state layer's read mark; every page that shows a service read says it this way. A page
// off the list scaffold names the reads it shows (ShownRead) and puts a ReadMarkLine over them.
#pragma once

#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"
#include "state/offline/saved_reads.h"
#include "state/offline/state.h"

#include "kit/saved_note.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velto::pages {

// None when the figures are the service's answer to their last read.
[[nodiscard]] std::optional<QString> readMarkText(const std::optional<state::ReadMark> &mark,
                                                  const state::Translator &t,
                                                  const state::DashFormat &format);

// One read whose figures a page shows, whatever its provider: its mark is looked up by its key,
// it is read ahead and read again through the provider.
class ShownRead
{
public:
    template<typename P>
    ShownRead(const P &provider) // NOLINT: a read is named by its provider
        : m_key(provider.definition().key())
        , m_warm([provider](platform::ProviderContainer &c) {
            state::DashPrefetcher(c).warm(provider);
        })
        , m_again([provider](platform::ProviderContainer &c) { c.invalidate(provider); })
    {}

    [[nodiscard]] const platform::ProviderKey &key() const { return m_key; }
    void warm(platform::ProviderContainer &container) const { m_warm(container); }
    void again(platform::ProviderContainer &container) const { m_again(container); }

private:
    platform::ProviderKey m_key;
    std::function<void(platform::ProviderContainer &)> m_warm;
    std::function<void(platform::ProviderContainer &)> m_again;
};

// The mark of the oldest of the reads that is older than its last read; none when every one is
// the service's answer to its last read.
[[nodiscard]] std::optional<state::ReadMark> readsMark(const state::SavedReads &saved,
                                                       const std::vector<ShownRead> &reads);

// The line over a page's figures that says they are older than their last read, with the time
// and a Retry that reads the marked ones again; hidden while none is. It only looks at the marks:
// it starts no read of its own. The reads are asked for again whenever the marks, the language
// or the scope change (a page whose reads follow something else calls refresh()).
class ReadMarkLine : public QWidget
{
public:
    ReadMarkLine(platform::ProviderContainer &container,
                 std::function<std::vector<ShownRead>()> reads, QWidget *parent = nullptr);

    void refresh();
    [[nodiscard]] kit::DashSavedNote *note() const { return m_slot.note(); }

private:
    platform::ProviderContainer &m_container;
    std::function<std::vector<ShownRead>()> m_reads;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_layout = nullptr;
    kit::DashSavedNoteSlot m_slot;
};

} // namespace velto::pages
