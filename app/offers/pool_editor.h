// One list of deal pool entries (the pool, or the reward pool): each row points at an item or a
// category, optionally narrowed to one size. It keeps nothing of its own: every change goes out
// as the whole new list.
#pragma once

#include "offers/data/deal_draft.h"
#include "offers/data/menu_options.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/provider_container.h"

#include <functional>
#include <optional>

class QVBoxLayout;

namespace velto::offers {

class PoolEditor : public QWidget
{
public:
    using OnChanged = std::function<void(const QList<PoolEntryDraft> &)>;

    PoolEditor(const QString &name, platform::ProviderContainer &container,
               QWidget *parent = nullptr);

    // Rebuilds the rows; `errors` by position (a shorter list leaves the rest without).
    void show(const QList<PoolEntryDraft> &entries, const MenuOptions &options,
              const QList<std::optional<QString>> &errors, bool enabled);
    void setOnChanged(OnChanged onChanged) { m_onChanged = std::move(onChanged); }

private:
    void change(QList<PoolEntryDraft> entries);
    QWidget *row(int index, const std::optional<QString> &error);

    QString m_name;
    platform::ProviderContainer &m_container;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_content;
    QList<PoolEntryDraft> m_entries;
    MenuOptions m_options;
    bool m_enabled = true;
    OnChanged m_onChanged;
};

// The sizes a pool entry may be narrowed to: the category's labels, or the item's.
[[nodiscard]] QStringList poolEntrySizes(const PoolEntryDraft &entry, const MenuOptions &options);

} // namespace velto::offers
