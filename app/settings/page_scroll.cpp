/*
 * Reads the vertical scroll offset of a page scaffold and restores it on another that may still
 * lack its scroll area or full height. Restoring takes up to two stages: a zero-delay timer, then,
 * while the range is too short, two connections on the scroll bar that end each other.
 */
#include "settings/page_scroll.h"

#include "kit/page.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <memory>

namespace velto::settings {

int scrollOffsetOf(const QWidget *content)
{
    const auto *scaffold = qobject_cast<const kit::DashPageScaffold *>(content);
    if (!scaffold || !scaffold->scrollArea())
        return 0;
    return scaffold->scrollArea()->verticalScrollBar()->value();
}

void keepScrollOffset(kit::DashPageScaffold *scaffold, int offset)
{
    if (!scaffold || offset <= 0)
        return;
    // The scaffold makes its scroll area when it is first shown, which a new child is a turn later.
    QPointer<kit::DashPageScaffold> target(scaffold);
    // With the scaffold as context, the call is dropped if it is destroyed first.
    QTimer::singleShot(0, scaffold, [target, offset] {
        if (!target || !target->scrollArea())
            return;
        QScrollBar *bar = target->scrollArea()->verticalScrollBar();
        if (bar->maximum() >= offset) {
            bar->setValue(offset);
            return;
        }
        // Shared handles, because each lambda ends both connections and is made before the handles
        // are filled.
        auto waiting = std::make_shared<QMetaObject::Connection>();
        auto moved = std::make_shared<QMetaObject::Connection>();
        *waiting = QObject::connect(bar, &QScrollBar::rangeChanged, bar,
                                    [bar, offset, waiting, moved](int, int maximum) {
                                        // For offset 600, a range of 400 keeps waiting and one of
                                        // 900 scrolls.
                                        if (maximum < offset)
                                            return;
                                        QObject::disconnect(*waiting);
                                        QObject::disconnect(*moved);
                                        bar->setValue(offset);
                                    });
        *moved = QObject::connect(bar, &QScrollBar::sliderMoved, bar, [waiting, moved] {
            QObject::disconnect(*waiting);
            QObject::disconnect(*moved);
        });
    });
}

} // namespace velto::settings
