// A setting kept apart from its default, as a pill: kept, it is filled and ends with an "x" that
// lets it go; marked to go back to the default, it is outlined, its words struck through, and
// ends with the arrow that keeps it after all. Plain, it only names the setting.
#pragma once

#include "kit/foundation/press.h"

namespace velto::kit {

class DashOverrideChip : public DashPressable
{
    Q_OBJECT
public:
    DashOverrideChip(const QString &label, bool kept, QWidget *parent = nullptr);

    void setKept(bool kept);
    [[nodiscard]] bool kept() const { return m_kept; }
    // Neither icon nor press: a setting shown to one who may not change it.
    void setPlain(bool plain);
    [[nodiscard]] bool plain() const { return m_plain; }
    // The glyph at the end: "x" while kept, "rotate-ccw" once marked; none while plain.
    [[nodiscard]] QString endIcon() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override;

private:
    QString m_label;
    bool m_kept;
    bool m_plain = false;
};

} // namespace velto::kit
