// The table's refresh: its rows, body, Load more, pages and grid made again from its state, at
// once or, while a batch is open, once when it ends.
#include "kit/table.h"

#include "kit/buttons.h"
#include "kit/foundation/l10n.h"
#include "kit/pagination.h"
#include "kit/saved_note.h"

#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace velto::kit {

DashTableBatch::DashTableBatch(DashDataTable *table)
    : m_table(table)
{
    if (table)
        ++table->m_batches;
}

DashTableBatch::~DashTableBatch()
{
    DashDataTable *table = m_table.data();
    if (!table || --table->m_batches > 0)
        return;
    const bool toolbar = std::exchange(table->m_toolbarDue, false);
    if (std::exchange(table->m_rowsDue, false))
        toolbar ? table->refresh() : table->refreshRows();
}

void DashDataTable::setNote(const std::optional<QString> &text, const QString &retryLabel,
                            std::function<void()> onRetry)
{
    // Under the toolbar, above the rows.
    (void)m_note.set(m_layout, 1, this, text, retryLabel, std::move(onRetry));
}

void DashDataTable::refresh()
{
    if (m_batches > 0) {
        m_toolbarDue = m_rowsDue = true;
        return;
    }
    rebuildToolbar();
    refreshRows();
}

void DashDataTable::refreshRows()
{
    if (m_batches > 0) {
        m_rowsDue = true;
        return;
    }
    recompute();
    rebuildBody();
    const DashKitStrings strings = dashStrings(this);
    const bool showLoadMore
        = m_loadMoreSpec && !m_error && !m_shown.empty() && m_loadMoreSpec->hasMore;
    // The last Load more leaves no button: the focus goes on to the first row it brought, not
    // to the next control in the window (the page's top).
    if (!showLoadMore && m_loadMore->hasFocus() && m_bodyKind == 3) {
        for (std::size_t i = m_firstAppended; i > 0 && i < m_phoneSlots.size(); ++i) {
            QWidget *card = m_phoneSlots[i].card;
            if (card && card->focusPolicy() != Qt::NoFocus) {
                card->show();
                card->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    m_loadMore->setVisible(showLoadMore);
    if (showLoadMore) {
        m_loadMore->setLabel(strings.loadMore());
        m_loadMore->setLoading(m_loadMoreSpec->loading);
        m_loadMore->setAction(m_loadMoreSpec->onLoadMore);
        m_loadMore->setOnIntent(m_loadMoreSpec->onIntent);
    }
    const bool showPages = !m_loadMoreSpec && m_pageCount > 1 && !m_error;
    m_pagination->setVisible(showPages);
    if (showPages)
        m_pagination->setPages(m_shownPage, m_pageCount);
    m_grid->sync();
    // Read before the first keystroke, in a turn of their own once the rows are out.
    if (m_keepSearchTexts && !m_searchTextsRead && !m_searchTextsDue && m_rowCount > 0) {
        m_searchTextsDue = true;
        QTimer::singleShot(0, this, [this] {
            m_searchTextsDue = false;
            if (m_keepSearchTexts && !m_searchTextsRead)
                readSearchTexts();
        });
    }
}

} // namespace velto::kit
