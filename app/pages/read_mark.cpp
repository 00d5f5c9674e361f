/*
 * Finds the oldest mark among the reads a page shows and words it as a line with a time and a
 * retry. ReadMarkLine::refresh() passes the reads through readsMark and readMarkText and gives the
 * result to the note slot; no text means a hidden line. The watcher's callback is refresh() as
 * well, so each value watched there can redraw the line.
 */
#include "pages/read_mark.h"

#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QVBoxLayout>

#include <chrono>

namespace velto::pages {

std::optional<QString> readMarkText(const std::optional<state::ReadMark> &mark,
                                    const state::Translator &t, const state::DashFormat &format)
{
    if (!mark)
        return std::nullopt;
    state::TranslateOptions options;
    const auto instant = std::chrono::time_point_cast<std::chrono::microseconds>(mark->at);
    options.args["time"] = format.fmtStamp(state::DateValue(instant)).toStdString();
    return t(mark->held ? QStringLiteral("shell.heldCard") : QStringLiteral("shell.savedCard"),
             options);
}

std::optional<state::ReadMark> readsMark(const state::SavedReads &saved,
                                         const std::vector<ShownRead> &reads)
{
    std::optional<state::ReadMark> oldest;
    // Reads without a mark are skipped, and the comparison is strict, so the earlier in the list
    // wins a tie. Marks of 09:10, none and 09:05 give 09:05.
    for (const ShownRead &read : reads)
        if (const std::optional<state::ReadMark> mark = saved.of(read.key());
            mark && (!oldest || mark->at < oldest->at))
            oldest = mark;
    return oldest;
}

ReadMarkLine::ReadMarkLine(platform::ProviderContainer &container,
                           std::function<std::vector<ShownRead>()> reads, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_reads(std::move(reads))
    , m_watcher(this, container, [this] { refresh(); })
{
    setObjectName(QStringLiteral("read-mark-line"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    hide();
    refresh();
}

void ReadMarkLine::refresh()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::SavedReads saved = m_watcher.watch(state::savedReadsProvider);
    // The reads of most pages follow the scope.
    (void)m_watcher.watch(state::currentScopeProvider);
    // Calling an empty std::function throws, so a line made without a reads function counts as
    // having no reads.
    const std::vector<ShownRead> reads = m_reads ? m_reads() : std::vector<ShownRead>();
    const std::optional<QString> text = readMarkText(readsMark(saved, reads), t, format);
    m_slot.set(m_layout, 0, this, text, t(QStringLiteral("common.retry")), [this] {
        // Marks and reads are taken at the click, not kept from this refresh, so a read whose mark
        // has gone since is left alone.
        const state::SavedReads now = m_container.read(state::savedReadsProvider);
        for (const ShownRead &read : m_reads())
            if (now.of(read.key()))
                read.again(m_container);
    });
    setVisible(text.has_value());
}

} // namespace velto::pages
