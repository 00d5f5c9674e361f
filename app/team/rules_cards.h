// The attendance rules page's cards: the card frame, a grid whose columns follow the window,
// the late ladder's editor (the form's list of rung sub-forms) and the preview of what a late
// arrival costs a sample employee. The cards own no rules: they show what the page gives and
// hand each change back.
#pragma once

#include "team/data/rules_values.h"

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include "kit/live_region.h"

#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace velto::state {
class SulvanePort;
}

namespace velto::kit {
class DashButton;
class DashFormField;
class DashListCard;
class DashNumberInput;
class DashTextInput;
} // namespace velto::kit

namespace velto::team {

// A kit card holding a head (icon, title, hint) and the children stacked 24 apart.
[[nodiscard]] QWidget *rulesCardFrame(const QString &title, const QString &hint,
                                      const QString &icon, const std::vector<QWidget *> &children,
                                      const QString &objectName);
[[nodiscard]] QLabel *rulesText(const QString &text, bool muted, bool small);
// A control under its label, the label in the small size or the body's.
[[nodiscard]] QWidget *rulesLabelled(const QString &label, QWidget *control, bool smallLabel);
[[nodiscard]] QLabel *rulesErrorLabel(const QString &objectName);
// A note standing above the cards: the icon and the text on a rounded tint, the warning's when
// `warning`, else neutral. The text label is named `objectName` + "-text".
[[nodiscard]] QWidget *rulesNote(const QString &icon, const QString &text, bool warning,
                                 const QString &objectName);

// Cells in rows of a column count that follows the window: `wide` from 1024, `medium` from
// 640, else one.
class RulesGrid : public QWidget
{
public:
    RulesGrid(int medium, int wide, QWidget *parent = nullptr);
    void addCell(QWidget *cell);
    [[nodiscard]] int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    int m_medium;
    int m_wide;
    int m_columns = 0;
    std::vector<QWidget *> m_cells;
    QGridLayout *m_grid;
};

// The preview: minutes late, a sample salary and shift, what the ladder docks for them, and
// what each rung's lower bound docks.
class RulesPreviewCard : public QWidget
{
public:
    RulesPreviewCard(state::Translator t, state::DashFormat format,
                     std::shared_ptr<state::SulvanePort> pay,
                     std::function<void(const PayExample &)> onExample, QWidget *parent = nullptr);

    void setLadder(const std::vector<RuleTier> &tiers, const PayExample &example);
    void setMinutes(std::optional<double> minutes);
    [[nodiscard]] QString resultText() const;
    [[nodiscard]] std::optional<int> selectedSample() const { return m_selected; }
    [[nodiscard]] QStringList sampleTexts() const;
    [[nodiscard]] kit::DashTextInput *salaryInput() const { return m_salary; }
    [[nodiscard]] kit::DashFormField *salaryField() const { return m_salaryField; }

private:
    void refresh();

    state::Translator m_t;
    state::DashFormat m_format;
    std::shared_ptr<state::SulvanePort> m_pay;
    std::function<void(const PayExample &)> m_onExample;
    std::vector<RuleTier> m_tiers;
    PayExample m_example;
    std::optional<double> m_minutes = 20;
    std::optional<int> m_selected;
    kit::DashNumberInput *m_late;
    kit::DashTextInput *m_salary;
    kit::DashFormField *m_salaryField;
    kit::DashNumberInput *m_shift;
    QLabel *m_result;
    QString m_resultText; // as read aloud, without the bold amount's markup
    kit::DashLiveRegion m_told;
    kit::DashListCard *m_samples;
};

// "15–30 min → 15 min of pay".
[[nodiscard]] QString describeTier(const RuleTier &tier, const state::Translator &t,
                                   const state::DashFormat &format);

} // namespace velto::team
