// The organisation's menu categories in an order the user changes by dragging or with move
// buttons; every move is shown at once and stored as the whole new order. A failed save puts back
// the order the page last gave.
#pragma once

#include "api/client/menu_groups.h"

#include "platform/provider_container.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace velto::menu {

class ReorderList;

class CategoryReorderList : public QWidget
{
public:
    CategoryReorderList(platform::ProviderContainer &container, QString orgId,
                        QWidget *parent = nullptr);
    ~CategoryReorderList() override;

    // The page's categories in their display order, and whether their first answer is awaited.
    // A new list replaces the shown order unless a save is running.
    void setCategories(const QList<api::Category> &categories, bool loading);
    [[nodiscard]] const QList<api::Category> &order() const { return m_order; }
    [[nodiscard]] bool committing() const { return m_committing; }
    [[nodiscard]] ReorderList *list() const { return m_list; }
    void move(int from, int to);

private:
    void commit(QList<api::Category> order);
    void showOrder(const QList<api::Category> &order);

    platform::ProviderContainer &m_container;
    QString m_orgId;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QList<api::Category> m_given;
    QList<api::Category> m_order;
    bool m_loading = true;
    bool m_committing = false;
    QWidget *m_empty = nullptr;
    QWidget *m_hint = nullptr;
    ReorderList *m_list = nullptr;
};

} // namespace velto::menu
