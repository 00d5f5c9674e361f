// The actions of one size column of the studio's recipe grid: move it towards the start or the
// end, copy another size's own lines into it, scale its own lines (from itself or another size)
// by a typed factor, and remove it. Every action hands the grid a whole new list of the shown
// sizes; nothing here talks to the service.
#pragma once

#include "menu/data/grid_model.h"

#include "pages/form_dialog.h"

#include "kit/overlays.h"
#include "state/forms/form_key.h"
#include "state/i18n/strings.h"

#include "platform/provider_container.h"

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

// The scale dialog's fields: the size whose own lines are scaled and the factor as typed.
namespace scaleKeys {
inline constexpr state::FormKey<QString> from{"from"};
inline constexpr state::FormKey<QString> factor{"factor"};
} // namespace scaleKeys

// The factor as typed, when it reads as a quantity above 0 by the typed-number grammar (a comma
// groups thousands, the point is the decimal mark, either digits).
[[nodiscard]] std::optional<double> scaleFactorOf(const QString &text);
// Why the text is no factor: the grammar's own words for a decimal comma or a figure too large,
// else the dialog's; none when it is one.
[[nodiscard]] std::optional<QString> scaleFactorRefusal(const QString &text);
// The blocks after the dialog's choice: the target scaled in place when the source is the target,
// else the source's own lines copied in at that scale.
[[nodiscard]] GridBlocks applyScaleChoice(const GridBlocks &blocks, const QString &targetKey,
                                          const ScaleChoice &choice,
                                          const state::ScaleQty &scaleQty);

// The dialog over the form host: the source size and the factor, the factor's refusal under it,
// the leave guard asking before typing is dropped. Its route finishes with the choice.
class StudioScaleDialog : public pages::FormDialog
{
public:
    StudioScaleDialog(platform::ProviderContainer &container, const GridBlocks &blocks,
                      const GridBlockPtr &target, kit::DashOverlayRoute *route,
                      QWidget *parent = nullptr);

    [[nodiscard]] kit::DashSelectField *fromField() const;
    [[nodiscard]] kit::DashTextField *factorField() const;
    [[nodiscard]] QString from() const;
    [[nodiscard]] std::optional<QString> factorError() const;
    void apply() { press(); }
};

// Opens the dialog over `context`; the route finishes with a ScaleChoice or with nothing.
kit::DashOverlayRoute *showScaleDialog(QWidget *context, platform::ProviderContainer &container,
                                       const GridBlocks &blocks, const GridBlockPtr &target);
[[nodiscard]] std::optional<ScaleChoice> scaleChoiceOf(const std::optional<QVariant> &result);

class StudioColumnMenu : public QWidget
{
public:
    StudioColumnMenu(platform::ProviderContainer &container, state::ScaleQty scaleQty,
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

protected:
    // Hidden (the edit right gone), its lists close: an action it no longer offers is not taken.
    void hideEvent(QHideEvent *event) override;

private:
    void openCopyMenu();
    void openScale();

    platform::ProviderContainer &m_container;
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
