// The small pill in which the groups page and the usage dialog show short facts about a group or
// an item: outlined, on a muted fill, or on the accent.
#pragma once

#include <QString>
#include <QWidget>

namespace velto::menu {

enum class GroupBadgeVariant { Outline, Secondary, Filled };

class GroupBadge : public QWidget
{
public:
    GroupBadge(const QString &text, GroupBadgeVariant variant, QWidget *parent = nullptr);

    void setText(const QString &text);
    void setVariant(GroupBadgeVariant variant);
    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] GroupBadgeVariant variant() const { return m_variant; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    GroupBadgeVariant m_variant;
};

} // namespace velto::menu
