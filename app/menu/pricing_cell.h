// The pieces of the pricing matrix: a cell with its tint and dividers, and the control of one
// priced cell (the price field over the inherited price, the eye that hides or shows the target,
// and the clear of the column's own price). Controls are kept by cell key and told their state
// again after each edit; a field's text is replaced only when it differs from what it holds.
#pragma once

#include "menu/data/pricing_model.h"

#include "kit/foundation/press.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace velto::kit {
class DashIcon;
class DashIconButton;
class DashTextInput;
} // namespace velto::kit

namespace velto::menu {

class PricingCaption;
class PricingDot;
class PricingInheritMark;

// The mark of an inherited price (a corner arrow, turned in a right-to-left page).
[[nodiscard]] QWidget *pricingInheritMark(int size);

// A matrix cell: a fixed width, a background and a divider at its start and top sides.
class PricingMatrixCell : public QWidget
{
public:
    PricingMatrixCell(int width, QWidget *child, bool startDivider, bool topDivider,
                      QWidget *parent = nullptr);
    void setTone(const QColor &tone);
    [[nodiscard]] const QColor &tone() const { return m_tone; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tone;
    bool m_start;
    bool m_top;
};

struct PricingCellTexts
{
    QString fromBranch;  // hint of a price inherited from the branch, with {{price}}
    QString fromCatalog; // of one inherited from the catalogue
    QString own;         // of a cell with a price of its own
    QString branchShort; // the matrix's caption of a price inherited from the branch
    QString catalogShort;
    QString priceLabel; // the price field's spoken label, with the currency
    QString available;  // the eye's spoken label: the target's state
    QString hidden;
    QString markHidden; // its hold hint: what a press does
    QString markAvailable;
    QString clearOverride; // the clear's label and hold hint
};

// A 44 by 44 target around a small rounded face with its glyph: the cell's eye and its clear. A
// hidden eye's face is tinted in the danger tone; otherwise the face takes the hover fill while
// hovered or pressed, its glyph the subtle colour when `quiet`, else the primary text's.
class PricingCellButton : public kit::DashPressable
{
public:
    PricingCellButton(const QString &icon, int face, QWidget *parent = nullptr);
    void setIcon(const QString &icon);
    void setFace(int face);
    void setDanger(bool danger);
    void setQuiet(bool quiet);
    [[nodiscard]] const QString &icon() const { return m_icon; }
    [[nodiscard]] int face() const { return m_face; }
    [[nodiscard]] bool danger() const { return m_danger; }
    [[nodiscard]] bool quiet() const { return m_quiet; }

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    QString m_icon;
    int m_face;
    bool m_danger = false;
    bool m_quiet = false;
};

class PricingCellControl : public QWidget
{
public:
    // onChange carries a new availability or a new price text.
    using Change = std::function<void(std::optional<bool>, std::optional<QString>)>;
    PricingCellControl(const QString &key, bool large, PricingCellTexts texts, Change onChange,
                       std::function<void()> onClear, QWidget *parent = nullptr);
    // What a cell needs to stand whole: its price box at its full height over its caption.
    [[nodiscard]] static int neededHeight();

    void setState(const ResolvedCell &cell, const PricingDraft &draft, bool dirty,
                  const QString &currencyLabel);
    // Without the right to edit prices the cell shows its price and availability only.
    void setEditable(bool editable);
    // Why the typed price is refused, under the cell; none clears it (so does typing).
    void setError(const std::optional<QString> &error);
    [[nodiscard]] QLabel *errorLabel() const { return m_error; }
    [[nodiscard]] kit::DashTextInput *priceField() const { return m_price; }
    [[nodiscard]] PricingCellButton *eyeButton() const { return m_eye; }
    [[nodiscard]] PricingCellButton *clearButton() const { return m_clear; }
    [[nodiscard]] const QString &key() const { return m_key; }

private:
    QString m_key;
    PricingCellTexts m_texts;
    Change m_onChange;
    std::function<void()> m_onClear;
    kit::DashTextInput *m_price;
    PricingCellButton *m_eye;
    PricingCellButton *m_clear;
    PricingCaption *m_hint = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_captionRow = nullptr;
    PricingInheritMark *m_mark = nullptr;
    bool m_large = false;
    bool m_own = false;
    bool m_available = true;
    bool m_eyeStated = false;
    bool m_editable = true;
    QString m_typed; // the price text last taken
    QString m_placeholder;
    QString m_hintText;
};

// The head of an item or an add-on: an item's chevron, the image tile, the name on one line and
// the dot of a changed target. A tap expands or collapses an item.
class PricingItemHead : public kit::DashPressable
{
public:
    PricingItemHead(const QString &name, const QString &icon, bool expandable,
                    QWidget *parent = nullptr);
    // The line under the name saying what a press does: show the sizes, or hide them.
    void setHints(QString expand, QString collapse);
    void setOpen(bool open);
    void setDirty(bool dirty);
    [[nodiscard]] bool dirty() const { return m_dirty; }
    [[nodiscard]] QString name() const;

private:
    kit::DashIcon *m_chevron = nullptr;
    QLabel *m_name;
    QLabel *m_hint = nullptr;
    QString m_expand;
    QString m_collapse;
    bool m_open = false;
    PricingDot *m_dot;
    bool m_dirty = false;
};

} // namespace velto::menu
