#pragma once
// A pressable line that opens and closes a section under it: a chevron that turns half a turn
// while open (over the kit's 220 ms motion) and a label; it tells accessibility whether it is
// expanded. The owner shows the section and calls setOpen.

#include "kit/foundation/press.h"

#include <QString>

class QVariantAnimation;

namespace velto::kit {

class DashDisclosureLine : public DashPressable
{
    Q_OBJECT
public:
    explicit DashDisclosureLine(const QString &label, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    // A smaller muted line under the label; spoken after it as "label. subtitle".
    void setSubtitle(const QString &subtitle);
    // A muted text after the label on its line (a count); spoken after it.
    void setAfterLabel(const QString &after);
    void setOpen(bool open);

    [[nodiscard]] bool isOpen() const { return m_open; }
    // The chevron's turn in degrees: 0 closed, 180 open, between while it turns.
    [[nodiscard]] double turn() const { return m_turn; }
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] const QString &subtitle() const { return m_subtitle; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override;

private:
    void speak();

    QString m_label;
    QString m_subtitle;
    QString m_after;
    bool m_open = false;
    double m_turn = 0;
    QVariantAnimation *m_turning = nullptr;
};

} // namespace velto::kit
