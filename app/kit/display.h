#pragma once
// The kit's small display pieces: card surface, choice chip, status pill and badge, section
// header, list rows and cards, summary lines, placeholders, empty and error states, and the
// records that lists consume (load more, list count).

#include "kit/foundation/press.h"

#include "design/states.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"

#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QPainter;
class QRectF;
class QVBoxLayout;

namespace velto::kit {

class DashButton;

using design::DashTone;

struct DashLoadMore
{
    bool hasMore = false;
    bool loading = false;
    std::function<void()> onLoadMore;
    std::function<void()> onIntent;
};

struct DashListCount
{
    QString countText;
};

// The kit's placeholder: a pulsing block of the given height and corner radius; without a width
// it takes the width it is given.
class DashSkeleton : public design::SkeletonBlock
{
public:
    explicit DashSkeleton(std::optional<double> width, double height,
                          double radius = design::VeltoRadius::sm, QWidget *parent = nullptr)
        : design::SkeletonBlock(width, height, radius, parent)
    {}
};

// A list row while its data loads: a 36 × 36 block and two text bars a quarter and a third of the
// row's width wide.
class DashListLoadingRow : public QWidget
{
    Q_OBJECT
public:
    explicit DashListLoadingRow(QWidget *parent = nullptr);
    [[nodiscard]] DashSkeleton *avatar() const { return m_avatar; }
    [[nodiscard]] DashSkeleton *titleBar() const { return m_title; }
    [[nodiscard]] DashSkeleton *subtitleBar() const { return m_subtitle; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    DashSkeleton *m_avatar;
    DashSkeleton *m_title;
    DashSkeleton *m_subtitle;
};

class DashCard : public DashPressable
{
    Q_OBJECT
public:
    explicit DashCard(QWidget *child = nullptr, QWidget *parent = nullptr,
                      int insets = design::VeltoSpace::xl);

    void setChild(QWidget *child);
    void setCardSelected(bool selected);
    [[nodiscard]] bool isCardSelected() const { return m_selected; }
    // An outline in a tone's own colour, for a card that warns; none by default.
    void setOutlineTone(std::optional<DashTone> tone);
    [[nodiscard]] std::optional<DashTone> outlineTone() const { return m_outlineTone; }
    [[nodiscard]] QColor fillColor() const;
    [[nodiscard]] QColor borderColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override;

private:
    QVBoxLayout *m_layout;
    bool m_selected = false;
    std::optional<DashTone> m_outlineTone;
    QRect m_exposed;
};

class DashChoiceChip : public DashPressable
{
    Q_OBJECT
public:
    DashChoiceChip(const QString &label, bool selected, QWidget *parent = nullptr);
    void setChipSelected(bool selected);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override;

private:
    QString m_label;
    bool m_selected;
};

class DashStatusPill : public QWidget
{
    Q_OBJECT
public:
    DashStatusPill(const QString &label, DashTone tone, QWidget *parent = nullptr);

    // Tone of a status word (lower-cased first); unknown words give the fallback.
    [[nodiscard]] static DashTone toneFor(const QString &status,
                                          DashTone fallback = DashTone::Neutral);
    [[nodiscard]] static QString defaultIcon(DashTone tone);
    // The pill's size on one line and its look, for a cell that paints one rather than holding
    // the widget (a row of a long list): what the widget measures and paints.
    [[nodiscard]] static QSize sizeFor(const QString &label, bool dense);
    static void paintFace(QPainter &painter, const QRectF &box, const QString &label, DashTone tone,
                          const QString &icon, bool dense, Qt::LayoutDirection direction,
                          const design::VeltoColors &colors, bool wrap = false);

    void setIcon(const QString &icon);
    void setDense(bool dense);
    void setWrap(bool wrap);
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] DashTone tone() const { return m_tone; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return m_wrap; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    DashTone m_tone;
    QString m_icon;
    bool m_dense = false;
    bool m_wrap = false;
};

class DashBadge : public QWidget
{
    Q_OBJECT
public:
    DashBadge(const QString &label, DashTone tone, QWidget *parent = nullptr);
    // The badge's size and look, for a cell that paints one rather than holding the widget:
    // what the widget measures and paints.
    [[nodiscard]] static QSize sizeFor(const QString &label, bool figure);
    static void paintFace(QPainter &painter, const QRectF &box, const QString &label, DashTone tone,
                          bool figure, bool outline, const design::VeltoColors &colors);
    void setFigure(bool figure);
    void setOutline(bool outline);
    void setLabel(const QString &label);
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] DashTone tone() const { return m_tone; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    DashTone m_tone;
    bool m_figure = false;
    bool m_outline = false;
};

class DashSectionHeader : public QWidget
{
public:
    DashSectionHeader(const QString &title, QWidget *parent = nullptr);
    void setSubtitle(const QString &subtitle);
    void setIcon(const QString &icon);
    void setCount(const QString &count, std::optional<DashTone> tone = std::nullopt);
    void setTrailing(QWidget *trailing);
    // A section of a form under the one before it: a line in the border colour across its top,
    // the title in strong body type and the subtitle in small muted type.
    void setRuled(bool ruled);
    [[nodiscard]] bool ruled() const { return m_ruled; }
    [[nodiscard]] const QString &title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    bool m_ruled = false;
    QString m_title;
    QString m_subtitle;
    QString m_icon;
    QString m_count;
    std::optional<DashTone> m_countTone;
    QWidget *m_trailing = nullptr;
};

enum class DashListRowVariant { Item, Ledger, Nav };

class DashListRow : public DashPressable
{
    Q_OBJECT
public:
    DashListRow(const QString &title, DashListRowVariant variant = DashListRowVariant::Item,
                QWidget *parent = nullptr);

    void setSubtitle(const QString &subtitle);
    void setIcon(const QString &icon);
    void setPositive(std::optional<bool> positive);
    void setValue(const QString &value, bool figure);
    void setRowSelected(bool selected);
    void setAction(std::function<void()> onTap);
    void setRowEnabled(bool enabled);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override;

private:
    void refresh();

    QString m_title;
    DashListRowVariant m_variant;
    QString m_subtitle;
    QString m_icon;
    std::optional<bool> m_positive;
    QString m_value;
    bool m_figure = false;
    bool m_selected = false;
    bool m_enabled = true;
    std::function<void()> m_action;
};

class DashListCard : public QWidget
{
public:
    explicit DashListCard(QWidget *parent = nullptr);
    void addRow(QWidget *row);
    // Adds rows to a card already shown in one layout pass: a row shown in a shown card lays the
    // whole window out again, once for each row and each line between.
    void addRows(const QList<QWidget *> &rows);
    // Deletes every row and the lines between them (a list made again).
    void clear();
    [[nodiscard]] int rowCount() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout;
    int m_rows = 0;
};

class DashSummaryLine : public QWidget
{
public:
    DashSummaryLine(const QString &label, const QString &value, bool emphasis = false,
                    QWidget *parent = nullptr);
};

// A pulsing placeholder; without a width it spans what it is given.
QWidget *dashSkeleton(std::optional<double> width, double height, double radius,
                      QWidget *parent = nullptr);

class DashEmptyState : public QWidget
{
    Q_OBJECT
public:
    DashEmptyState(const QString &title, const QString &message = {}, const QString &icon = {},
                   QWidget *action = nullptr, bool framed = false, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_framed;
};

class DashErrorState : public QWidget
{
    Q_OBJECT
public:
    DashErrorState(const QString &message, std::function<void()> onRetry, bool retrying = false,
                   bool framed = false, QWidget *parent = nullptr, const QString &title = {},
                   const QString &retryLabel = {});

    [[nodiscard]] DashButton *retryButton() const { return m_retry; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void relabel();

    bool m_framed;
    QString m_title;
    QString m_retryLabel;
    QLabel *m_titleLabel = nullptr;
    DashButton *m_retry = nullptr;
};

} // namespace velto::kit
