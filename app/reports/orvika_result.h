// One result block of an assistant answer: its card (title, scope badge, what was queried) and
// the rendering its suggested view picks (key figures, a line, bars, a pie, a heatmap or a
// table), falling back to the table when the block lacks what the view needs.
#pragma once

#include "api/client/ai_answers.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include "platform/provider_container.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QVBoxLayout;

namespace velto::kit {
class DashDisclosureLine;
} // namespace velto::kit

namespace velto::reports {

// A cell as the column's kind shows it; "—" for what does not read.
[[nodiscard]] QString orvikaCell(const api::JsonValue &value, const QString &kind,
                                 const state::DashFormat &format, const state::Translator &t);
// A period bound as a day: a date as written, an instant as its day in the format's zone.
[[nodiscard]] QString orvikaDay(const QString &text, const state::DashFormat &format);
// What was queried (dataset, dimensions, measures, filters), and over which period, scope and
// rows.
[[nodiscard]] std::pair<QString, QString> orvikaProvenance(const api::ResultBlock &block,
                                                           bool stored,
                                                           const state::DashFormat &format,
                                                           const state::Translator &t);
// The badge of a block that does not cover every branch, or of a place the question named.
[[nodiscard]] std::optional<QString> orvikaScopeBadge(const api::ResultBlock &block,
                                                      const state::Translator &t);

struct OrvikaHeatmapGrid
{
    QStringList rows;
    QStringList columns;
    std::vector<double> values; // rows × columns
    double peak = 1;
    [[nodiscard]] double value(int row, int column) const;
    [[nodiscard]] double intensity(double v) const;
};
[[nodiscard]] OrvikaHeatmapGrid orvikaHeatmapGrid(const QList<api::JsonObject> &rows,
                                                  const QString &rowKey, const QString &columnKey,
                                                  const QString &valueKey);

// Which rendering a block gets.
enum class OrvikaRendering { Empty, Kpis, Area, Bars, Rows, Pie, Donut, Heatmap, Table };
[[nodiscard]] OrvikaRendering orvikaRenderingOf(const api::ResultBlock &block);

class OrvikaBlockCard : public QWidget
{
public:
    OrvikaBlockCard(platform::ProviderContainer &container, api::ResultBlock block, bool stored,
                    QWidget *parent = nullptr);

    [[nodiscard]] OrvikaRendering rendering() const { return m_rendering; }
    [[nodiscard]] bool provenanceOpen() const { return m_open; }
    void toggleProvenance();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitSpacing();

    platform::ProviderContainer &m_container;
    api::ResultBlock m_block;
    bool m_stored;
    bool m_open = false;
    OrvikaRendering m_rendering;
    QWidget *m_provenance = nullptr;
    kit::DashDisclosureLine *m_toggle = nullptr;
    QVBoxLayout *m_body = nullptr;
    QVBoxLayout *m_footer = nullptr;
};

} // namespace velto::reports
