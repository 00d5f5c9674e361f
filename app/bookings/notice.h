// A boxed notice of the bookings pages: an icon, a title and a body; in the warning tone its
// border and icon take the warning colour.
#pragma once

#include "design/tokens/colors.h"

#include <QString>
#include <QWidget>

namespace velto::bookings {

class BookingNotice : public QWidget
{
public:
    BookingNotice(const QString &icon, const QString &title, QWidget *body, design::DashTone tone,
                  QWidget *parent = nullptr);
    [[nodiscard]] design::DashTone tone() const { return m_tone; }
    [[nodiscard]] QColor borderColor() const;
    [[nodiscard]] const QColor &iconColor() const { return m_iconColor; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    design::DashTone m_tone;
    QColor m_iconColor;
};

} // namespace velto::bookings
