/*
 * Climbs a widget's parents to the nearest scroll area and its vertical bar, and glides a bar to a
 * value, the running animation being found again by its object name among the bar's children.
 */
#include "kit/foundation/scroll_ancestor.h"

#include "design/tokens/motion.h"

#include <QEasingCurve>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <chrono>

namespace velto::kit {

QScrollArea *enclosingScrollArea(const QWidget *widget)
{
    for (QWidget *up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(up))
            return scroll;
    return nullptr;
}

QScrollBar *enclosingVerticalBar(const QWidget *widget)
{
    QScrollArea *scroll = enclosingScrollArea(widget);
    return scroll ? scroll->verticalScrollBar() : nullptr;
}

void dashGlideBarTo(QScrollBar *bar, int value)
{
    if (!bar)
        return;
    using namespace std::chrono_literals;
    // One glide a bar: a new one takes over from where the last has got to.
    auto *running = bar->findChild<QVariantAnimation *>(QStringLiteral("dashGlide"),
                                                        Qt::FindDirectChildrenOnly);
    // Deleted at once, not later, so that two glides never write to the bar together; null, when
    // nothing glides, is harmless.
    delete running;
    // Clamped before the comparison: in a range of 0 to 500, 900 becomes 500, and a bar already
    // there starts no animation.
    const int target = std::clamp(value, bar->minimum(), bar->maximum());
    const int duration = int(design::DashMotion::of(220ms).count());
    if (duration <= 0 || target == bar->value()) {
        bar->setValue(target);
        return;
    }
    auto *glide = new QVariantAnimation(bar);
    glide->setObjectName(QStringLiteral("dashGlide"));
    glide->setStartValue(bar->value());
    glide->setEndValue(target);
    glide->setDuration(duration);
    glide->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(glide, &QVariantAnimation::valueChanged, bar,
                     [bar](const QVariant &at) { bar->setValue(at.toInt()); });
    // Freed once it ends, so finished glides do not pile up on the bar.
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace velto::kit
