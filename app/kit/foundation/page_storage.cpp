/*
 * Hangs a shared bucket on a widget through a child object and finds it again by walking up the
 * parents.
 */
#include "kit/foundation/page_storage.h"

#include <QWidget>

namespace velto::kit {

namespace {

class BucketHolder : public QObject
{
public:
    BucketHolder(QWidget *parent, std::shared_ptr<DashPageBucket> value)
        : QObject(parent)
        , bucket(std::move(value))
    {}
    std::shared_ptr<DashPageBucket> bucket;
};

BucketHolder *bucketOn(const QWidget *widget)
{
    // The holder has no Q_OBJECT, so qobject_cast could not pick it out.
    for (QObject *child : widget->children())
        if (auto *holder = dynamic_cast<BucketHolder *>(child))
            return holder;
    return nullptr;
}

} // namespace

void DashPageStorage::install(QWidget *root, std::shared_ptr<DashPageBucket> bucket)
{
    // A second holder would never be reached, as lookup stops at the first.
    if (BucketHolder *holder = bucketOn(root))
        holder->bucket = std::move(bucket);
    else
        new BucketHolder(root, std::move(bucket));
}

std::shared_ptr<DashPageBucket> DashPageStorage::bucketOf(const QWidget *widget)
{
    // Starts at the widget itself; the nearest holder wins.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (const BucketHolder *holder = bucketOn(w))
            return holder->bucket;
    return nullptr;
}

} // namespace velto::kit
