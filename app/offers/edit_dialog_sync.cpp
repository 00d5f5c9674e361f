/*
 * Drives one dialog from the address: set() navigates, and sync() compares the "edit" value with
 * the one on show (m_open) and the one already finished (m_handled). When the route finishes, its
 * handler turns the open value into the handled one and clears the parameter, or calls the rebuild
 * callback if the parameter is already gone.
 */
#include "offers/edit_dialog_sync.h"

#include "kit/overlays.h"

#include <QTimer>

namespace velto::offers {

namespace {

const QString kEditParameter = QStringLiteral("edit");

} // namespace

EditDialogSync::EditDialogSync(QWidget *page,
                               std::shared_ptr<platform::widgets::PageNavigator> navigator,
                               std::function<void()> rebuild)
    : m_page(page)
    , m_navigator(std::move(navigator))
    , m_rebuild(std::move(rebuild))
{}

EditDialogSync::~EditDialogSync()
{
    *m_alive = false;
}

bool EditDialogSync::showing() const
{
    return !m_route.isNull();
}

void EditDialogSync::set(const std::optional<QString> &value)
{
    const platform::Location location = m_navigator->location();
    m_navigator->go((value ? location.withQueryValue(kEditParameter, *value)
                           : location.withoutQueryKey(kEditParameter))
                        .toString());
}

void EditDialogSync::sync(const std::optional<QStringList> &listed, bool mayCreate,
                          const Open &open, const std::function<void()> &close)
{
    const std::optional<QString> edit = m_navigator->location().queryValue(kEditParameter);
    // After a dialog for "new" finishes, m_handled holds "new", so a sync that still sees edit=new
    // opens nothing. Any other value, or none, lifts that block.
    if (edit != m_handled)
        m_handled.reset();
    const bool isNew = edit == QStringLiteral("new");
    if (m_route) {
        // "new" has no list entry to lose, and a list without a value is no proof that a record is
        // gone.
        const bool mayStay
            = m_open == QStringLiteral("new") || !listed || (m_open && listed->contains(*m_open));
        if (edit == m_open && mayStay)
            return;
        // A new address, or a record gone from the list, closes the dialog.
        QTimer::singleShot(0, m_page, close);
        return;
    }
    if (!edit || edit->isEmpty() || edit == m_handled)
        return;
    if (isNew ? !mayCreate : !(listed && listed->contains(*edit)))
        return; // a record opens as soon as the list holds it
    m_open = edit;
    m_route = open(*edit);
    if (!m_route)
        return;
    // The route can finish after this object is destroyed; the lock then fails before any member
    // is touched.
    const std::weak_ptr<bool> alive = m_alive;
    m_route->onFinished([this, alive, edit](const std::optional<QVariant> &) {
        if (!alive.lock())
            return;
        m_route.clear();
        m_open.reset();
        m_handled = edit;
        if (m_navigator->location().queryValue(kEditParameter))
            set(std::nullopt);
        else if (m_rebuild)
            m_rebuild();
    });
}

} // namespace velto::offers
