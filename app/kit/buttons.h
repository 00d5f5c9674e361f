#pragma once
// The kit's text button and icon button, drawn by one face on the pressable, so colours, focus
// ring, press scale, loading spinner and sizes are the same everywhere; and the export control.

#include "kit/foundation/press.h"
#include "kit/icon.h"

#include "design/tokens/spacing.h"

#include <QColor>
#include <QFont>

#include <optional>

class QVariantAnimation;

namespace velto::kit {

enum class DashButtonVariant {
    Primary,
    Destructive,
    Outline,
    OutlineDanger,
    Secondary,
    Ghost,
    Link,
    // A dashed outline that fills softly under the pointer: a row that adds a line.
    Dashed
};
enum class DashButtonSize { Regular, Compact };

struct DashButtonColors
{
    std::optional<QColor> border;
    QColor foreground;
    std::optional<QColor> fill;
};

[[nodiscard]] DashButtonColors dashButtonColors(const design::VeltoColors &colors, bool dark,
                                                DashButtonVariant variant,
                                                const DashPressState &state, bool enabledOrLoading);

class DashButton : public DashPressable
{
    Q_OBJECT
public:
    explicit DashButton(const QString &label = {}, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setAction(std::function<void()> onTap);
    void setVariant(DashButtonVariant variant);
    void setButtonSize(DashButtonSize size);
    void setIcon(const QString &icon);
    // An icon that follows the button's reading direction when painted (chevrons, arrows).
    void setDirectionalIcon(const DashDirectionalIcon &icon);
    void setTrailingIcon(const QString &icon);
    // The same after the label (a forward arrow on a call to action).
    void setDirectionalTrailingIcon(const DashDirectionalIcon &icon);
    void setLoading(bool loading);
    void setExpand(bool expand);
    // Round ends: a square button becomes a circle.
    void setCircular(bool circular);
    void setIconSizePx(double size);
    void setIconColor(std::optional<QColor> color);
    // Kept across later changes: a new action or label does not enable a disabled button.
    void setPressEnabled(bool enabled) override;

    [[nodiscard]] const QString &label() const { return m_label; }
    // The icons shown before and after the label in the button's current direction.
    [[nodiscard]] QString iconName() const;
    [[nodiscard]] QString trailingIconName() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] DashButtonVariant variant() const { return m_variant; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    // Whether the caption is cut (its full text is then the hold hint).
    [[nodiscard]] bool labelCut() const;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_appliedName;
    void refresh();
    [[nodiscard]] bool hasLeading() const;
    [[nodiscard]] double horizontalPadding() const;
    [[nodiscard]] double contentWidth() const;
    // The label's advance in `font`, measured once per label and font.
    [[nodiscard]] double labelAdvance(const QFont &font) const;

    QString m_label;
    std::function<void()> m_action;
    DashButtonVariant m_variant = DashButtonVariant::Outline;
    DashButtonSize m_size = DashButtonSize::Regular;
    QString m_icon;
    QString m_rtlIcon;
    QString m_trailingIcon;
    QString m_rtlTrailingIcon;
    bool m_loading = false;
    bool m_wantEnabled = true;
    bool m_expand = false;
    bool m_circular = false;
    double m_iconSize = design::VeltoSize::icon;
    std::optional<QColor> m_iconColor;
    QString m_hint;
    QVariantAnimation *m_spin = nullptr;
    // A repaint (an enabled change, a hover) measures nothing when the label and font are those
    // measured last.
    mutable QString m_measuredLabel;
    mutable QFont m_measuredFont;
    mutable double m_measuredAdvance = 0;
};

// A 44 × 44 button with only an icon.
class DashIconButton : public DashButton
{
    Q_OBJECT
public:
    DashIconButton(const QString &icon, const QString &label, QWidget *parent = nullptr);
    DashIconButton(const DashDirectionalIcon &icon, const QString &label,
                   QWidget *parent = nullptr);
    void setShowTooltip(bool show);
};

class DashMenu;

// The export control of list pages: one outline button, or a button that opens a two-item menu
// when both Excel and CSV are offered.
class DashExportButton : public QWidget
{
    Q_OBJECT
public:
    DashExportButton(std::function<void()> onExcel, std::function<void()> onCsv = {},
                     QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setLoading(bool loading);
    void setExportEnabled(bool enabled);
    void setCompact(bool compact);

    [[nodiscard]] DashButton *button() const { return m_button; }
    [[nodiscard]] DashMenu *menu() const { return m_menu; }

protected:
    void changeEvent(QEvent *event) override;
    // A button made before it stood in its page reads its words again once it is placed and shown.
    bool event(QEvent *event) override;

private:
    void refresh();

    std::function<void()> m_onExcel;
    std::function<void()> m_onCsv;
    QString m_label;
    bool m_enabled = true;
    DashButton *m_button;
    DashMenu *m_menu = nullptr;
};

} // namespace velto::kit
