#include "kit/heading_role.h"

#include "design/clipped_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace velto::kit {

namespace {

constexpr const char *kHeadingProperty = "dashHeading";

class HeadingAccessible : public QAccessibleWidget
{
public:
    explicit HeadingAccessible(QWidget *title)
        : QAccessibleWidget(title, QAccessible::Heading)
    {}

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const auto *label = qobject_cast<const QLabel *>(widget()))
                return label->text();
            if (const auto *clipped = qobject_cast<const design::VeltoClippedText *>(widget()))
                return clipped->text();
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *headingFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !widget->property(kHeadingProperty).toBool())
        return nullptr;
    return new HeadingAccessible(widget);
}

} // namespace

void dashHeading(QWidget *title)
{
    static const bool installed = [] {
        QAccessible::installFactory(headingFactory);
        return true;
    }();
    (void)installed;
    title->setProperty(kHeadingProperty, true);
    // Kept for what reads the description rather than the role.
    title->setAccessibleDescription(QStringLiteral("heading"));
    // A view a reader was given while the title was made (a label tells its text as it is set)
    // is dropped, so the next one asked is the heading's.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(title);
        made && made->role() != QAccessible::Heading)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace velto::kit
