#pragma once
// The kit's charts: one card frame, the axis arithmetic (nice ticks and ceilings, label thinning),
// hover and tap selection, and the line and donut charts drawn by the chart painter of the
// platform. The reports' vertical bars are OpsBarChart (chart_vbars.h); other bar charts are
// built by the pages on the same painter with dashNiceCeil, dashSeriesColor, DashChartSelection
// and dashBarSelected; horizontal bars (chart_hbars.h), the
// scatter with split lines (chart_scatter.h) and the heatmap (chart_heatmap.h) are chart views of
// their own on the painter's touch model, each set in a DashChartCard.

#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/series.h"
#include "design/tokens/spacing.h"
#include "platform/charts/data.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <vector>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace velto::platform::charts {
class LineChartView;
class PieChartView;
} // namespace velto::platform::charts

namespace velto::kit {

class DashIcon;

using design::DashSeries;

// One line of a chart tooltip under its title: a dot, a label and an already formatted figure.
struct DashTipRow
{
    std::optional<QColor> dot;
    bool gap = false; // a blank line before it
    QString label;
    QString value;
    bool strong = false;
};

// Five tick values for a value axis that always includes zero.
[[nodiscard]] std::vector<double> dashNiceTicks(double min, double max);
// A rounded-up bound for a bar axis: the first of 1, 2, 2.5, 5, 10 × 10^k not below x.
[[nodiscard]] double dashNiceCeil(double x);
[[nodiscard]] QColor dashSeriesColor(const design::VeltoColors &colors, int index);
// The step of a report value axis with four equal intervals from 0 up to at least `max`: 1 for
// a maximum not above 0; else a whole grain of the quarter (1 in [1, 10), else half a power of
// ten), free of floating noise; with `integer` rounded up to a whole number.
[[nodiscard]] double opsNiceStep(double max, bool integer = false);
// The report charts' axis text: the table-header type at regular weight, no letter spacing.
[[nodiscard]] QFont opsAxisFont();
[[nodiscard]] QColor dashSeriesColor(const QWidget *context, int index);
// The report and home charts' six colours: accent, info, positive, warning, info halfway to
// danger, danger.
[[nodiscard]] std::array<QColor, 6> opsChartPalette(const design::VeltoColors &colors);
// The palette entry at index modulo 6; a negative index wraps from the end.
[[nodiscard]] QColor opsChartColor(const design::VeltoColors &colors, int index);
// A payment method's colour; a method outside the table takes `opsChartColor` of its position.
[[nodiscard]] QColor opsPaymentColor(const design::VeltoColors &colors, const QString &method,
                                     int index);
// The same table; a method outside it takes `dashSeriesColor` of its position.
[[nodiscard]] QColor finPaymentColor(const design::VeltoColors &colors, const QString &method,
                                     int index);
// A chart colour in another theme: a token's, or one of the shades the charts mix from tokens,
// with its alpha; any other colour stays as it is.
[[nodiscard]] QColor carryChartColor(const QColor &color, const design::VeltoColors &from,
                                     const design::VeltoColors &to);
// The indexes of category labels that stay visible at least 24 pixels apart; the last always.
[[nodiscard]] std::set<int> dashThinLabels(const QStringList &labels, const QFont &font,
                                           double width);

using DashLineTouch
    = std::function<void(const platform::charts::ChartTouchEvent &, std::optional<int>)>;
using DashBarTouch = std::function<void(const platform::charts::ChartTouchEvent &,
                                        std::optional<std::pair<int, int>>)>;

// A copy of a line description with the point at `index` marked and its tooltip forced on.
[[nodiscard]] platform::charts::LineChartData dashLineSelected(platform::charts::LineChartData data,
                                                               std::optional<int> index,
                                                               DashLineTouch onTouch);
// A copy of a bar description with the tooltip of one rod forced on and widened touch areas.
[[nodiscard]] platform::charts::BarChartData
dashBarSelected(platform::charts::BarChartData data, std::optional<std::pair<int, int>> selection,
                DashBarTouch onTouch);

// The selected key of a chart and whether it came from hovering; `changed` runs when the key
// changes (the owner then rebuilds the chart).
template<typename Key> class DashChartSelection
{
public:
    explicit DashChartSelection(std::function<void()> changed = {})
        : m_changed(std::move(changed))
    {}
    void setChanged(std::function<void()> changed) { m_changed = std::move(changed); }

    [[nodiscard]] const std::optional<Key> &selected() const { return m_selected; }
    [[nodiscard]] bool hover() const { return m_hover; }

    void touch(const platform::charts::ChartTouchEvent &event, const std::optional<Key> &key)
    {
        using platform::charts::ChartPointer;
        using platform::charts::ChartTouchKind;
        switch (event.kind) {
        case ChartTouchKind::Hover:
            select(key, true);
            break;
        case ChartTouchKind::Exit:
            if (m_hover)
                select(std::nullopt, false);
            break;
        case ChartTouchKind::TapUp:
            if (event.pointer == ChartPointer::Mouse)
                break;
            select(key == m_selected ? std::nullopt : key, false);
            break;
        case ChartTouchKind::LongPressStart:
        case ChartTouchKind::LongPressMove:
        case ChartTouchKind::PanStart:
        case ChartTouchKind::PanUpdate:
            if (key)
                select(key, false);
            break;
        default:
            break;
        }
    }
    // A tap outside the chart.
    void clear() { select(std::nullopt, false); }

private:
    void select(const std::optional<Key> &key, bool hover)
    {
        m_hover = hover;
        if (key == m_selected)
            return;
        m_selected = key;
        if (m_changed)
            m_changed();
    }

    std::optional<Key> m_selected;
    bool m_hover = false;
    std::function<void()> m_changed;
};

struct DashSlice
{
    QString label;
    double value = 0;
    std::optional<QColor> color;
};

struct DashLegendItem
{
    QString label;
    QColor color;
    std::optional<QString> value;
};

// A titled surface card holding a chart.
class DashChartCard : public QWidget
{
    Q_OBJECT
public:
    explicit DashChartCard(const QString &title, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    // An icon before the title; empty shows none.
    void setIcon(const QString &icon);
    void setChart(QWidget *chart);
    // A line between the header and the chart (a saved answer's note); none removes it.
    void setNote(QWidget *note);
    [[nodiscard]] QWidget *note() const { return m_note; }
    void addAction(QWidget *action);
    [[nodiscard]] QString icon() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    DashIcon *m_icon;
    QHBoxLayout *m_actions;
    QVBoxLayout *m_chartBox;
    QVBoxLayout *m_noteBox;
    QWidget *m_chart = nullptr;
    QPointer<QWidget> m_note;
};

class DashChartLegend : public QWidget
{
    Q_OBJECT
public:
    explicit DashChartLegend(QWidget *parent = nullptr);
    void setItems(std::vector<DashLegendItem> items, bool vertical);
    // A row legend whose lines stand centred under what it names.
    void setCentred(bool centred);
    [[nodiscard]] const std::vector<DashLegendItem> &items() const { return m_items; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Entry rectangles for a width, in paint order.
    [[nodiscard]] std::vector<QRectF> place(double width) const;
    std::vector<DashLegendItem> m_items;
    bool m_vertical = true;
    bool m_centred = false;
};

class DashLineChart : public QWidget, public design::VeltoThemedColors
{
    Q_OBJECT
public:
    explicit DashLineChart(QWidget *parent = nullptr);
    void setData(QStringList labels, std::vector<DashSeries> series);
    void setAxisFormat(std::function<QString(double)> format);
    void setTipFormat(std::function<QString(double)> format);
    // A series' own tooltip figure, by series index; a series without one uses the tip format.
    void setSeriesTipFormats(std::vector<std::function<QString(double)>> formats);
    void setChartHeight(int height);
    void setAxisWidth(double width);

    [[nodiscard]] const QStringList &labels() const { return m_labels; }
    [[nodiscard]] const std::vector<double> &ticks() const { return m_ticks; }
    [[nodiscard]] std::optional<int> selected() const { return m_selection.selected(); }
    [[nodiscard]] platform::charts::LineChartView *view() const { return m_view; }
    // The description for the current width and selection.
    [[nodiscard]] platform::charts::LineChartData description() const;
    [[nodiscard]] QSize sizeHint() const override;
    void carryColors(const design::VeltoColors &from, const design::VeltoColors &to) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    QStringList m_labels;
    std::vector<DashSeries> m_series;
    std::function<QString(double)> m_axisFormat;
    std::function<QString(double)> m_tipFormat;
    std::vector<std::function<QString(double)>> m_seriesTipFormats;
    int m_height = design::VeltoSize::chartHeight;
    double m_axisWidth = design::VeltoSize::chartAxis;
    std::vector<double> m_ticks;
    std::set<int> m_shown;
    double m_shownFor = -1;
    DashChartSelection<int> m_selection;
    platform::charts::LineChartView *m_view;
};

class DashDonutChart : public QWidget, public design::VeltoThemedColors
{
    Q_OBJECT
public:
    explicit DashDonutChart(QWidget *parent = nullptr);
    void setSlices(std::vector<DashSlice> slices);
    void setFormat(std::function<QString(double)> format);
    void setCenter(std::optional<QString> value, std::optional<QString> caption);
    void setPie(bool pie);
    void setDiameter(double size);
    void setShowLegend(bool show);
    // The legend always under the ring, its entries in centred rows, however wide the chart.
    void setLegendUnder(bool under);

    [[nodiscard]] std::optional<int> selected() const;
    [[nodiscard]] platform::charts::PieChartData description() const;
    [[nodiscard]] platform::charts::PieChartView *view() const { return m_view; }
    [[nodiscard]] DashChartLegend *legend() const { return m_legend; }
    // The centre texts as shown now (value, caption).
    [[nodiscard]] std::pair<QString, QString> centerTexts() const;
    [[nodiscard]] bool legendBeside() const { return m_beside; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    void carryColors(const design::VeltoColors &from, const design::VeltoColors &to) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void arrange();
    [[nodiscard]] QColor sliceColor(int index) const;

    std::vector<DashSlice> m_slices;
    std::function<QString(double)> m_format;
    std::optional<QString> m_centerValue;
    std::optional<QString> m_centerCaption;
    bool m_pie = false;
    double m_size = design::VeltoSize::donut;
    bool m_showLegend = true;
    bool m_legendUnder = false;
    bool m_beside = true;
    DashChartSelection<int> m_selection;
    platform::charts::PieChartView *m_view;
    DashChartLegend *m_legend;
};

} // namespace velto::kit
