// The id a side panel shows, for a panel that follows the address as it changes.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace velto::pages {

class PanelSelection : public QObject
{
    Q_OBJECT
public:
    explicit PanelSelection(std::optional<QString> value = std::nullopt, QObject *parent = nullptr)
        : QObject(parent)
        , m_value(std::move(value))
    {}
    [[nodiscard]] const std::optional<QString> &value() const { return m_value; }
    void setValue(std::optional<QString> value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        emit changed();
    }

signals:
    void changed();

private:
    std::optional<QString> m_value;
};

} // namespace velto::pages
