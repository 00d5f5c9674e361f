// The actions of one size column of the studio's recipe grid: move it towards the start or the
// end, copy another size's own lines into it, scale its own lines (from itself or another size)
// by a typed factor, and remove it. Every action hands the grid a whole new list of the shown
// sizes; nothing here talks to the service.
#pragma once

#include "menu/data/grid_model.h"

#include "kit/overlays.h"
#include "state/i18n/strings.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace velto::kit {
class DashIconButton;
class DashMenu;
class DashSelectField;
class DashTextField;
struct DashMenuItem;
} // namespace velto::kit

namespace velto::menu {

// What the scale dialog hands back: the size whose own lines are scaled into the target.
struct ScaleChoice
{
    QString from;
    double factor = 1;
};

// The factor as typed, when it is a finite number above 0 (the whole trimmed text, either digits).
[[nodiscard]] std::optional<double> scaleFactorOf(const QString &text);
// The blocks after the dialog's choice: the target scaled in place when the source is the target,
// else the source's own lines copied in at that scale.
[[nodiscard]] GridBlocks applyScaleChoice(const GridBlocks &blocks, const QString &targetKey,
                                          const ScaleChoice &choice,
                                          const state::ScaleQty &scaleQty);

class StudioScaleDialog : public QWidget
{
public:
    StudioScaleDialog(const state::Translator &t, const GridBlocks &blocks,
                      const GridBlockPtr &target, kit::DashOverlayRoute *route,
                      QWidget *parent = nullptr);

    [[nodiscard]] kit::DashSelectField *fromField() const { return m_fromField; }
    [[nodiscard]] kit::DashTextField *factorField() const { return m_factorField; }
    [[nodiscard]] const QString &from() const { return m_from; }
    [[nodiscard]] const std::optional<QString> &factorError() const { return m_error; }
    void apply();

private:
    state::Translator m_t;
    QPointer<kit::DashOverlayRoute> m_route;
    QString m_from;
    QString m_factorText = QStringLiteral("1");
    std::optional<QString> m_error;
    kit::DashSelectField *m_fromField;
    kit::DashTextField *m_factorField;
};

// Opens the dialog over `context`; the route finishes with a ScaleChoice or with nothing.
kit::DashOverlayRoute *showScaleDialog(QWidget *context, const state::Translator &t,
                                       const GridBlocks &blocks, const GridBlockPtr &target);
[[nodiscard]] std::optional<ScaleChoice> scaleChoiceOf(const std::optional<QVariant> &result);

class StudioColumnMenu : public QWidget
{
public:
    StudioColumnMenu(const state::Translator &t, state::ScaleQty scaleQty,
                     QWidget *parent = nullptr);

    // locked: the item follows another item's recipe, so its lines are not copied or scaled.
    void setInputs(const GridBlockPtr &block, int index, const GridBlocks &blocks, bool locked,
                   std::function<void(GridBlocks)> onChanged);

    [[nodiscard]] kit::DashIconButton *trigger() const { return m_trigger; }
    [[nodiscard]] kit::DashMenu *menu() const { return m_menu; }
    [[nodiscard]] kit::DashMenu *copyMenu() const { return m_copyMenu; }
    // The rows as they are offered now.
    [[nodiscard]] std::vector<kit::DashMenuItem> entries();
    [[nodiscard]] std::vector<kit::DashMenuItem> copyEntries();
    // The scale dialog while it is open.
    [[nodiscard]] kit::DashOverlayRoute *scaleRoute() const { return m_scaleRoute; }

private:
    void openCopyMenu();
    void openScale();

    state::Translator m_t;
    state::ScaleQty m_scaleQty;
    GridBlockPtr m_block;
    int m_index = 0;
    GridBlocks m_blocks;
    bool m_locked = false;
    std::function<void(GridBlocks)> m_onChanged;
    kit::DashIconButton *m_trigger;
    kit::DashMenu *m_menu;
    kit::DashMenu *m_copyMenu;
    QPointer<kit::DashOverlayRoute> m_scaleRoute;
};

} // namespace velto::menu
