// The editor of one of the deal form's lists of pool entries (the pool, or the reward pool): each
// row points at an item or a category, optionally narrowed to one size, with its error under it,
// and the list's own error (none picked) under the rows. It keeps nothing of its own: every change
// goes to the draft as the whole new list, and the view hands the list back.
#pragma once

#include "offers/data/deal_draft.h"
#include "offers/data/menu_options.h"
#include "pages/form_view.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/provider_container.h"

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::offers {

class PoolEditor : public QWidget
{
public:
    // `key` names the list in the draft; `name` prefixes the rows' widget names.
    PoolEditor(const QString &name, platform::ProviderContainer &container, state::FormDraft &draft,
               QString key, QWidget *parent = nullptr);

    // What the form's view shows the list with, and focuses an entry's field with.
    [[nodiscard]] pages::FormEditor formEditor();
    [[nodiscard]] pages::FocusEntry entryFocus();
    // The items and categories to pick from, and whether the list may change; the rows follow.
    void setOptions(const MenuOptions &options);
    void setEditable(bool editable);

private:
    void refresh();
    void change(QList<PoolEntryDraft> entries);
    void addButtons(QVBoxLayout *column);
    QWidget *row(int index, const std::optional<QString> &error);
    QWidget *focusEntry(int index);

    QString m_name;
    platform::ProviderContainer &m_container;
    state::FormDraft &m_draft;
    QString m_key;
    QVBoxLayout *m_column;
    QLabel *m_listError;
    QPointer<QWidget> m_content;
    QList<PoolEntryDraft> m_entries;
    MenuOptions m_options;
    bool m_enabled = true;
    QString m_signature;
    // Each row's picker, by position: where a refused save lands.
    QList<QPointer<QWidget>> m_pickers;
};

// The sizes a pool entry may be narrowed to: the category's labels, or the item's.
[[nodiscard]] QStringList poolEntrySizes(const PoolEntryDraft &entry, const MenuOptions &options);

} // namespace velto::offers
