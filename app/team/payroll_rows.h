// Small parts the payroll tabs share: a list row of a title with badges, a meta line and
// trailing parts; a money figure; and the load, error and empty switch of a list read.
#pragma once

#include "team/data/payroll_errors.h"

#include "platform/async_value.h"
#include "state/data/core_providers.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velto::state {
class DashFormat;
} // namespace velto::state

namespace velto::team {

[[nodiscard]] QWidget *payrollRichRow(const QString &title, const std::vector<QWidget *> &badges,
                                      const QString &meta, const std::vector<QWidget *> &trailing);
[[nodiscard]] QLabel *payrollFigure(const QString &text, bool muted = false);
// Empties a column of widgets.
void payrollClear(QVBoxLayout *column);
// A primary button at the start edge.
[[nodiscard]] QWidget *payrollAddButton(const QString &label, const QString &name,
                                        std::function<void()> action,
                                        std::function<void()> intent = {});

struct ListStates
{
    QString errorTitle;
    QString emptyTitle;
    QString emptyHint;
    QString emptyIcon;
    QString name;
    std::function<void()> retry;
};

// The failure of a read with no earlier value, its first load, its empty list, or the rows the
// builder makes; added to `column`.
template<typename T>
void payrollStates(QVBoxLayout *column, const platform::AsyncValue<QList<T>> &read,
                   const state::Translator &t, const state::DashFormat &format,
                   const ListStates &states,
                   const std::function<QWidget *(const QList<T> &)> &builder);

// The non-template half.
void payrollStatesOf(QVBoxLayout *column, bool failedFirst, const std::exception_ptr &error,
                     bool loading, bool awaiting, bool empty, const state::Translator &t,
                     const state::DashFormat &format, const ListStates &states,
                     const std::function<QWidget *()> &rows);

template<typename T>
void payrollStates(QVBoxLayout *column, const platform::AsyncValue<QList<T>> &read,
                   const state::Translator &t, const state::DashFormat &format,
                   const ListStates &states,
                   const std::function<QWidget *(const QList<T> &)> &builder)
{
    const QList<T> *list = read.value();
    payrollStatesOf(column, state::failedFirst(read), read.error(), read.isLoading(),
                    state::awaitingFirst(read), !list || list->isEmpty(), t, format, states,
                    [&] { return builder(*list); });
}

} // namespace velto::team
