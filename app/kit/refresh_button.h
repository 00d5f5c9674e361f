// The square refresh control of a page's header: the "refresh-cw" icon turning once a second
// while the page's reads load (at half opacity and still under reduced motion); a press while
// they load does nothing.
#pragma once

#include "kit/buttons.h"

#include <functional>

class QVariantAnimation;

namespace velto::kit {

class DashRefreshButton : public DashIconButton
{
    Q_OBJECT
public:
    explicit DashRefreshButton(QWidget *parent = nullptr);

    void setOnRefresh(std::function<void()> onRefresh);
    // The spoken label and hint while idle and while the reads load.
    void setTexts(const QString &idle, const QString &busy);
    void setBusy(bool busy);
    [[nodiscard]] bool busy() const { return m_busy; }
    // The icon's turn in degrees (0 when upright) and its opacity.
    [[nodiscard]] double angle() const;
    [[nodiscard]] double iconOpacity() const;
    [[nodiscard]] QVariantAnimation *rotation() const { return m_rotation; }
    void refresh();

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override;

private:
    void applyTexts();

    std::function<void()> m_onRefresh;
    QString m_idle;
    QString m_busyText;
    bool m_busy = false;
    QVariantAnimation *m_rotation;
};

} // namespace velto::kit
