#include "team/attendance_cells.h"

#include "kit/table_cells.h"

#include "design/clipped_text.h"
#include "design/theme.h"

#include <QBoxLayout>

#include <memory>

namespace velto::team {

QWidget *atCell(QWidget *parent, bool column)
{
    auto *cell = new QWidget(parent);
    QBoxLayout *layout = column ? static_cast<QBoxLayout *>(new QVBoxLayout(cell))
                                : static_cast<QBoxLayout *>(new QHBoxLayout(cell));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(column ? 0 : 4);
    return cell;
}

bool atSameShape(QWidget *cell, const QString &shape)
{
    static const char *const kShape = "attendanceShape";
    if (cell->property(kShape).toString() == shape)
        return true;
    kit::dashClearCell(cell);
    cell->setProperty(kShape, shape);
    return false;
}

void atSetLines(QWidget *cell, const QStringList &texts)
{
    QLayout *layout = cell->layout();
    qsizetype at = 0;
    for (int i = 0; i < layout->count() && at < texts.size(); ++i) {
        auto *line = dynamic_cast<design::VeltoClippedText *>(layout->itemAt(i)->widget());
        if (!line)
            continue;
        const QString &text = texts[at++];
        line->setText(text);
        line->setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    }
}

// The width a widget cell asks for on a row, from one cell kept for measuring: the table
// measures the rows in view on every change of them, and made and dropped a cell for each. The
// cell stands outside the window (nothing finds it there) in the table's font and direction.
std::function<double(const api::AttendanceRecord &, QWidget *)> atMeasured(
    std::function<QWidget *(QWidget *)> create,
    std::function<void(QWidget *, const api::AttendanceRecord &, const kit::DashCellContext &)>
        bind)
{
    auto root = std::make_shared<std::unique_ptr<QWidget>>();
    auto cell = std::make_shared<QWidget *>(nullptr);
    return [root, cell, create = std::move(create),
            bind = std::move(bind)](const api::AttendanceRecord &r, QWidget *parent) {
        if (!*root) {
            *root = std::make_unique<QWidget>();
            *cell = create(root->get());
        }
        (*root)->setLayoutDirection(parent->layoutDirection());
        (*root)->setFont(parent->font());
        const design::VeltoColors &colors = design::VeltoTheme::of(parent).colors();
        bind(*cell, r,
             kit::DashCellContext{parent->layoutDirection() == Qt::RightToLeft, false, false,
                                  &colors});
        return double((*cell)->sizeHint().width());
    };
}

design::DashTone atTone(const QString &status)
{
    if (status == u"present")
        return design::DashTone::Success;
    if (status == u"late" || status == u"half_day")
        return design::DashTone::Warning;
    if (status == u"absent")
        return design::DashTone::Danger;
    if (status == u"on_leave")
        return design::DashTone::Info;
    return design::DashTone::Neutral;
}

} // namespace velto::team
