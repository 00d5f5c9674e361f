/*
 * Turns a box layout between row and column from an event filter on a widget, whenever a resize
 * carries the width across a limit.
 */
#include "kit/foundation/lines_by_width.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace velto::kit {

namespace {

class LinesByWidth : public QObject
{
public:
    LinesByWidth(QWidget *widget, QBoxLayout *row, int oneLine,
                 std::function<void(bool oneLine)> changed)
        : QObject(widget)
        , m_row(row)
        , m_oneLine(oneLine)
        , m_changed(std::move(changed))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The direction is first set by a Resize, not at installation. The row may be destroyed
        // before the widget, which nulls the pointer.
        if (event->type() == QEvent::Resize && m_row) {
            const bool oneLine = static_cast<QWidget *>(watched)->width() >= m_oneLine;
            const auto direction = oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
            // With a limit of 600, width 600 gives one line and 599 stacks; shrinking on to 500
            // changes nothing, so the callback stays quiet.
            if (m_row->direction() != direction) {
                m_row->setDirection(direction);
                if (m_changed)
                    m_changed(oneLine);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QBoxLayout> m_row;
    int m_oneLine;
    std::function<void(bool oneLine)> m_changed;
};

} // namespace

void dashLinesByWidth(QWidget *widget, QBoxLayout *row, int oneLine,
                      std::function<void(bool oneLine)> changed)
{
    // The widget owns the filter as its parent and deletes it.
    new LinesByWidth(widget, row, oneLine, std::move(changed));
}

} // namespace velto::kit
