// The menu items area's pure data: the text folding and row filter behind the search boxes, the
// checks and conversions of pasted item rows, the bounded runner of a bulk of writes, and a
// row's image address.
#pragma once

#include "api/client/menu_groups.h"
#include "api/client/menu_items.h"

#include <QList>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velto::menu {

// Lower-cased, Latin accents and Arabic vowel marks dropped, 27 accented letters folded to their
// base letter, trimmed.
[[nodiscard]] QString normalizeSearch(const QString &text);

// The rows whose folded text holds the folded query; the list itself for a blank query.
template<typename Row, typename TextOf>
[[nodiscard]] QList<Row> searchRows(const QList<Row> &rows, const QString &query, TextOf textOf)
{
    const QString folded = normalizeSearch(query);
    if (folded.isEmpty())
        return rows;
    QList<Row> out;
    for (const Row &row : rows) {
        if (normalizeSearch(textOf(row)).contains(folded))
            out << row;
    }
    return out;
}

// A pasted row: column key ("name", "base_price", "category", "description") to cell text.
using PastedRow = QMap<QString, QString>;

// The first problem of a pasted row as a text key, or none when the row can be created.
[[nodiscard]] std::optional<QString> pasteRowError(const PastedRow &row,
                                                   const QList<api::Category> &categories);
// The price in piastres of a row that passed pasteRowError.
[[nodiscard]] api::Piastres pastePricePiastres(const PastedRow &row);
[[nodiscard]] std::optional<QString> pasteCategoryId(const PastedRow &row,
                                                     const QList<api::Category> &categories);

[[nodiscard]] std::optional<QString> menuImageUrl(const std::optional<api::AssetGroupRef> &image,
                                                  const std::optional<QString> &imageUrl);

template<typename T> struct BulkOutcome
{
    QList<T> failed;
    QList<T> ok;
};

namespace detail {

template<typename T> struct BulkRun
{
    QList<T> items;
    std::function<QCoro::Task<void>(T)> task;
    qsizetype cursor = 0;
    BulkOutcome<T> outcome;
};

template<typename T> QCoro::Task<void> bulkWorker(std::shared_ptr<BulkRun<T>> run)
{
    while (run->cursor < run->items.size()) {
        // Taken and advanced without an await between, so no item starts twice.
        T item = run->items[run->cursor++];
        bool done = true;
        try {
            QCoro::Task<void> step = run->task(item);
            co_await std::move(step);
        } catch (...) {
            done = false;
        }
        (done ? run->outcome.ok : run->outcome.failed) << item;
    }
}

} // namespace detail

// Runs task over the items with at most four in flight, from one shared cursor; a task that
// throws puts its item in failed. Never throws because of a task.
template<typename T>
[[nodiscard]] QCoro::Task<BulkOutcome<T>> runBulk(QList<T> items,
                                                  std::function<QCoro::Task<void>(T)> task)
{
    auto run = std::make_shared<detail::BulkRun<T>>();
    run->items = std::move(items);
    run->task = std::move(task);
    const qsizetype workers = run->items.isEmpty() ? 1 : std::min<qsizetype>(4, run->items.size());
    std::vector<QCoro::Task<void>> running;
    for (qsizetype i = 0; i < workers; ++i)
        running.push_back(detail::bulkWorker(run));
    for (QCoro::Task<void> &worker : running)
        co_await std::move(worker);
    co_return std::move(run->outcome);
}

} // namespace velto::menu
