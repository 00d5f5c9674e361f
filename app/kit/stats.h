#pragma once
// Key figures: stat cards with a counting figure, a change chip and a caption; the ledger strip
// that lays stat cards out in responsive rows; a figure that shortens itself to fit (the full
// value in a popover); a concise value for narrow windows; a sliding figure; a progress bar.

#include "kit/foundation/press.h"

#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLabel;
class QVariantAnimation;

namespace velto::state {
class DashFormat;
} // namespace velto::state

namespace velto::design {
class VeltoClippedText;
}

namespace velto::kit {

class DashCard;
class DashIcon;
class DashPopover;

enum class DashStatFormat { Number, Money, Percent };

// The candidate texts of a figure, longest form first, without repeats.
[[nodiscard]] std::vector<std::function<QString(double)>>
dashStatFormatters(const state::DashFormat &figures, DashStatFormat format);
[[nodiscard]] QStringList dashStatCandidates(const state::DashFormat &figures,
                                             DashStatFormat format, double value);

struct DashFigureFit
{
    int text = 0;
    int size = 0;
};
// The first (text, size) pair whose width fits, texts outer and sizes inner; the last pair when
// nothing fits.
[[nodiscard]] DashFigureFit
dashFitFigure(const QStringList &texts, const std::vector<double> &sizes, double available,
              const std::function<double(const QString &, double size)> &measure);

// The sizes a stat card fits its figure to, largest first (a compact card's are smaller).
[[nodiscard]] std::vector<double> dashStatFigureSizes(bool compact);
// Every size a stat card's figure may take, compact or not.
[[nodiscard]] std::vector<double> dashFigureFontSizes();
// Loads, on the calling thread, the figure font of that size and lays `sample` out in it. Qt keeps
// loaded fonts per thread: the thread that draws the figures calls it, in turns it would otherwise
// wait through, so the first card's fit finds them loaded.
void dashPrepareFigureFont(const QString &sample, double size);

// The count-up curve, cubic (0.25, 1.0, 0.5, 1.0), at t in [0, 1].
[[nodiscard]] double dashCountUp(double t);

// A number that counts up from 0 over 1100 ms when first shown; a new value shows at once.
class DashAnimatedNumber : public QWidget, public design::VeltoThemedColors
{
    Q_OBJECT
public:
    explicit DashAnimatedNumber(QWidget *parent = nullptr);
    void setValue(double value);
    // Shows the value at once when first shown: the figure has counted up before, in a card that
    // this one replaces.
    void setCounted();
    void setFormatter(std::function<QString(double)> formatter);
    void setTextStyle(const design::VeltoTextStyle &style);
    void setColor(QColor color);
    void carryColors(const design::VeltoColors &from, const design::VeltoColors &to) override;

    [[nodiscard]] double shownValue() const;
    [[nodiscard]] QString text() const;
    [[nodiscard]] QVariantAnimation *animation() const { return m_animation; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 0;
    bool m_started = false;
    double m_t = 0;
    std::function<QString(double)> m_formatter;
    design::VeltoTextStyle m_style;
    QColor m_color;
    QVariantAnimation *m_animation;
};

// A figure that picks the longest form and largest size that fit its width; a shortened figure is
// underlined and opens the full text in a popover.
class DashStatValue : public DashPressable
{
    Q_OBJECT
public:
    explicit DashStatValue(QWidget *parent = nullptr);
    void setValue(double value, const QString &label, DashStatFormat format,
                  std::vector<double> sizes);

    [[nodiscard]] QString shownText() const;
    [[nodiscard]] QString fullText() const;
    [[nodiscard]] bool shortened() const;
    [[nodiscard]] double shownSize() const;
    [[nodiscard]] DashAnimatedNumber *number() const { return m_number; }
    [[nodiscard]] DashPopover *popover() const { return m_popover; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override;
    void changeEvent(QEvent *event) override;

private:
    void fit();
    QWidget *buildPanel();

    double m_value = 0;
    QString m_label;
    DashStatFormat m_format = DashStatFormat::Number;
    std::vector<double> m_sizes{24};
    QStringList m_texts;
    // Each text's width at each size, in the figure's face.
    std::map<std::pair<QString, double>, double> m_widths;
    DashFigureFit m_fit;
    DashAnimatedNumber *m_number;
    DashPopover *m_popover;
};

struct DashStatCardSpec
{
    QString label;
    std::optional<double> value;
    std::optional<QString> valueText;
    DashStatFormat format = DashStatFormat::Number;
    QString icon;
    design::DashTone tone = design::DashTone::Neutral;
    std::optional<double> delta;
    std::optional<QString> caption;
    bool loading = false;
    bool compact = false;
    QWidget *trailing = nullptr;
    bool reserveFooter = false;
};

class DashStatCard : public QWidget
{
    Q_OBJECT
public:
    explicit DashStatCard(DashStatCardSpec spec, QWidget *parent = nullptr);

    [[nodiscard]] const DashStatCardSpec &spec() const { return m_spec; }
    // Shows another spec in the same card: parts of the same kind take their new texts and
    // figures, and only the inside of the card is made again when they differ (the skeleton
    // giving way to the figures). Made anew, the cards cost a frame.
    void setSpec(DashStatCardSpec spec);
    [[nodiscard]] DashStatValue *figure() const { return m_figure; }
    [[nodiscard]] QLabel *valueTextLabel() const { return m_valueText; }
    // The change chip's text and whether it reads as a rise.
    [[nodiscard]] QString chipText() const { return m_chipText; }
    [[nodiscard]] bool chipUp() const { return m_chipUp; }
    [[nodiscard]] bool hasFooter() const { return m_footer; }
    [[nodiscard]] DashCard *card() const { return m_card; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void buildParts();
    void clearParts();
    void showParts();
    void placeTrailing();

    DashStatCardSpec m_spec;
    QWidget *m_trailingBox = nullptr;
    DashCard *m_card = nullptr;
    QWidget *m_content = nullptr;
    DashIcon *m_icon = nullptr;
    design::VeltoClippedText *m_label = nullptr;
    QWidget *m_chip = nullptr;
    design::VeltoClippedText *m_caption = nullptr;
    DashStatValue *m_figure = nullptr;
    QLabel *m_valueText = nullptr;
    QString m_chipText;
    bool m_chipUp = true;
    bool m_footer = false;
};

struct DashLedgerItem
{
    QString id;
    QString label;
    std::optional<double> value;
    std::optional<QString> valueText;
    DashStatFormat format = DashStatFormat::Number;
    QString icon;
    design::DashTone tone = design::DashTone::Neutral;
    std::optional<double> delta;
    std::optional<QString> caption;
    bool loading = false;
    QWidget *trailing = nullptr;

    friend bool operator==(const DashLedgerItem &, const DashLedgerItem &) = default;
};

class DashLedgerStrip : public QWidget
{
    Q_OBJECT
public:
    explicit DashLedgerStrip(std::vector<DashLedgerItem> items,
                             std::optional<bool> compact = std::nullopt, QWidget *parent = nullptr);

    // Cards per row for a window width and item count.
    [[nodiscard]] static int columns(double windowWidth, int count);
    // Cards per row in `room` pixels: columns() for the window, or the first of its fewer steps
    // (rows of half the cards, of two, of one) at which every card is as wide as `naturalWidths`
    // asks, so a strip inside a card or beside a panel never cuts a label it could show whole.
    // columns() alone while the strip has no width yet.
    [[nodiscard]] static int columnsFitting(double windowWidth, int room, int gap,
                                            const std::vector<int> &naturalWidths);
    [[nodiscard]] bool compact() const;
    // A strip inside a card or beside a panel has less room than its window suggests: told so, it
    // puts fewer cards a row (columnsFitting) rather than cut their labels or shrink their figures.
    void setFitsCardsWhole(bool fits);
    [[nodiscard]] const std::vector<DashStatCard *> &cards() const { return m_cards; }
    [[nodiscard]] int currentColumns() const { return m_columns; }
    // New items in the same strip: a figure this strip has shown before, under the same id, shows
    // its new value at once instead of counting up again.
    void setItems(std::vector<DashLedgerItem> items);
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Makes the cards anew, the window's count a row (fewer when the measured cards ask).
    void rebuild();
    // The card of the item at `index`, shown.
    [[nodiscard]] DashStatCard *makeCard(std::size_t index);
    // Puts the cards `columns` a row.
    void refit(int columns);
    [[nodiscard]] DashStatCardSpec specFor(std::size_t index) const;
    void place();
    void fitColumns();
    [[nodiscard]] int gap() const;
    // columnsFitting() for this strip's cards at `width`.
    [[nodiscard]] int wantedColumns(int width) const;
    [[nodiscard]] QString itemKey(std::size_t index) const;
    void recordCounted();

    std::vector<DashLedgerItem> m_items;
    std::optional<bool> m_compact;
    std::vector<DashStatCard *> m_cards;
    // The ids whose figures have been shown, and so counted up, since the strip was first shown.
    QSet<QString> m_counted;
    int m_columns = 0;
    bool m_entered = false;
    bool m_rebuildQueued = false;
    bool m_fitsCardsWhole = false;
};

// The concise text below 768 pixels of window (a popover with the full text), the full text above.
class DashConciseValue : public DashPressable
{
    Q_OBJECT
public:
    DashConciseValue(const QString &full, const QString &concise,
                     const design::VeltoTextStyle &style, QWidget *parent = nullptr);
    [[nodiscard]] bool showsConcise() const;
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Which text shows follows the window's width, not the value's own.
    void watchWindow();
    void followWindow();

    QString m_full;
    QString m_concise;
    design::VeltoTextStyle m_style;
    DashPopover *m_popover;
    QPointer<QWidget> m_window;
    bool m_showsConcise = false;
};

// A figure that slides up into place when its text changes (220 ms, none under reduced motion).
class DashAnimatedFigure : public QWidget
{
    Q_OBJECT
public:
    explicit DashAnimatedFigure(const QString &text = {}, QWidget *parent = nullptr);
    void setFigureText(const QString &text);
    void setTextStyle(const design::VeltoTextStyle &style);
    [[nodiscard]] const QString &figureText() const { return m_text; }
    [[nodiscard]] QVariantAnimation *animation() const { return m_animation; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QString m_old;
    double m_t = 1;
    design::VeltoTextStyle m_style;
    QVariantAnimation *m_animation;
};

class DashProgressBar : public QWidget
{
    Q_OBJECT
public:
    explicit DashProgressBar(QWidget *parent = nullptr);
    void setProgress(double value, double max);
    void setLabel(const QString &label);
    [[nodiscard]] double fraction() const { return m_fraction; }
    [[nodiscard]] QString valueText() const;
    [[nodiscard]] static double fractionOf(double value, double max);
    [[nodiscard]] QSize sizeHint() const override
    {
        return QSize(design::VeltoSize::progressBarWidth, design::VeltoSize::progressBar);
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void animateTo(double fraction);
    double m_fraction = 0;
    double m_shown = 0;
    bool m_shownOnce = false;
    QVariantAnimation *m_animation;
};

} // namespace velto::kit
