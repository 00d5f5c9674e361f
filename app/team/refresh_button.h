// The refresh control in the header of every team page: it marks the page's staff paths stale,
// so their reads run again, and turns while any of them loads.
#pragma once

#include "kit/buttons.h"

#include <QStringList>

#include <functional>

class QVariantAnimation;

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

namespace velto::team {

class SulvaneRefreshButton : public kit::DashIconButton
{
    Q_OBJECT
public:
    // stalePaths are marked stale on a press; onRefresh runs after them when given.
    SulvaneRefreshButton(platform::ProviderContainer &container,
                         QStringList stalePaths = {QStringLiteral("/staff")},
                         std::function<void()> onRefresh = {}, QWidget *parent = nullptr);

    // Whether any of the page's reads is loading; the pages call it from their update.
    void setBusy(bool busy);
    [[nodiscard]] bool busy() const { return m_busy; }
    // The icon's turn in degrees (0 when upright) and its opacity.
    [[nodiscard]] double angle() const;
    [[nodiscard]] double iconOpacity() const;
    [[nodiscard]] QVariantAnimation *rotation() const { return m_rotation; }
    void refresh();

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;
    void changeEvent(QEvent *event) override;

private:
    void applyTexts();

    platform::ProviderContainer &m_container;
    QStringList m_keys;
    std::function<void()> m_onRefresh;
    bool m_busy = false;
    QVariantAnimation *m_rotation;
};

} // namespace velto::team
