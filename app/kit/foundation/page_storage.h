#pragma once
// The page-storage bucket that the route host places above each page: kit widgets that remember
// things across navigation (the data table's search, page and hidden columns; the page scroll
// offset) read and write it. Without a bucket they keep their state only while they live.

#include <QHash>
#include <QVariant>

#include <memory>

class QWidget;

namespace velto::kit {

class DashPageBucket
{
public:
    [[nodiscard]] QVariant read(const QString &identifier) const
    {
        return m_values.value(identifier);
    }
    void write(const QString &identifier, const QVariant &value)
    {
        m_values.insert(identifier, value);
    }
    [[nodiscard]] bool contains(const QString &identifier) const
    {
        return m_values.contains(identifier);
    }

private:
    QHash<QString, QVariant> m_values;
};

struct DashPageStorage
{
    // Places the bucket above every widget under `root`.
    static void install(QWidget *root, std::shared_ptr<DashPageBucket> bucket);
    // The nearest bucket above the widget, or none.
    [[nodiscard]] static std::shared_ptr<DashPageBucket> bucketOf(const QWidget *widget);
};

} // namespace velto::kit
