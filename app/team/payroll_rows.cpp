/*
 * Builds plain Qt widgets for payroll lists and hands them to the caller. Titles, meta lines and
 * figures start as labels from rulesText and then get their own object names or fonts.
 * payrollStatesOf fills a column with exactly one of four outcomes, so a caller that redraws has
 * to empty the column with payrollClear first. Rows and buttons are returned without a parent; the
 * layout they are added to gives them one.
 */
#include "team/payroll_rows.h"

#include "team/rules_cards.h"

#include "kit/buttons.h"
#include "kit/display.h"

#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::team {

// Badges follow the title on one line and trailing parts follow the text block, both in the order
// given. The row takes these widgets over through its layouts. An empty meta adds no label, so the
// row keeps only its title line.
QWidget *payrollRichRow(const QString &title, const std::vector<QWidget *> &badges,
                        const QString &meta, const std::vector<QWidget *> &trailing)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel *titleLabel = rulesText(title, false, false);
    titleLabel->setObjectName(QStringLiteral("payroll-row-title"));
    titleLabel->setFont(design::DashType::bodyMedium().font());
    head->addWidget(titleLabel);
    for (QWidget *badge : badges)
        head->addWidget(badge);
    head->addStretch(1);
    texts->addLayout(head);
    if (!meta.isEmpty()) {
        QLabel *metaLabel = rulesText(meta, true, true);
        metaLabel->setObjectName(QStringLiteral("payroll-row-meta"));
        texts->addWidget(metaLabel);
    }
    // The text block has the only stretch, so spare width goes to it and the trailing parts stay
    // at the far edge.
    line->addLayout(texts, 1);
    for (QWidget *part : trailing)
        line->addWidget(part, 0, Qt::AlignVCenter);
    return row;
}

QLabel *payrollFigure(const QString &text, bool muted)
{
    QLabel *label = rulesText(text, muted, false);
    label->setFont(design::DashType::mono().font());
    label->setWordWrap(false);
    return label;
}

namespace {

// A nested layout's widgets belong to the layout's widget, not to the layout: deleting the layout
// alone left them standing where they were drawn.
void payrollClearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop, which lets a button in the column clear it from
            // its own action. Hiding first takes the widget off the screen at once.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            payrollClearLayout(inner);
        }
        // takeAt passes the item to the caller. Deleting a widget's item leaves the widget itself
        // alone, and a nested layout is its own item, emptied just above.
        delete item;
    }
}

} // namespace

void payrollClear(QVBoxLayout *column)
{
    payrollClearLayout(column);
}

QWidget *payrollAddButton(const QString &label, const QString &name, std::function<void()> action,
                          std::function<void()> intent)
{
    auto *holder = new QWidget;
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    auto *button = new kit::DashButton(label);
    button->setObjectName(name);
    button->setVariant(kit::DashButtonVariant::Primary);
    button->setIcon(QStringLiteral("plus"));
    button->setAction(std::move(action));
    if (intent)
        button->setOnIntent(std::move(intent));
    line->addWidget(button);
    line->addStretch(1);
    return holder;
}

// The order decides: a failed first read wins over waiting, and waiting over empty. A list not yet
// loaded counts as empty too, so testing emptiness earlier would show the empty state during
// loading. The rows builder runs only past all three returns, which is what lets payrollStates
// dereference its list there.
void payrollStatesOf(QVBoxLayout *column, bool failedFirst, const std::exception_ptr &error,
                     bool loading, bool awaiting, bool empty, const state::Translator &t,
                     const state::DashFormat &format, const ListStates &states,
                     const std::function<QWidget *()> &rows)
{
    if (failedFirst) {
        auto *failure = new kit::DashErrorState(payrollErrorText(error, t, format), states.retry,
                                                loading, true, nullptr, t(states.errorTitle),
                                                t(QStringLiteral("common.retry")));
        failure->setObjectName(states.name + QStringLiteral("-error"));
        column->addWidget(failure);
        return;
    }
    if (awaiting) {
        QWidget *skeleton = kit::dashSkeleton(std::nullopt, 160, 16);
        skeleton->setObjectName(states.name + QStringLiteral("-loading"));
        column->addWidget(skeleton);
        return;
    }
    if (empty) {
        auto *none = new kit::DashEmptyState(t(states.emptyTitle), t(states.emptyHint),
                                             states.emptyIcon, nullptr, true);
        none->setObjectName(states.name + QStringLiteral("-empty"));
        column->addWidget(none);
        return;
    }
    column->addWidget(rows());
}

} // namespace velto::team
