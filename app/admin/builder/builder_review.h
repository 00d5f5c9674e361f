// The review before a plan is saved: the pieces the save adds, changes and removes, the change of
// the kitchen's routing, and the sections that cannot go yet because items are cooking in them
// (they block the save).
#pragma once

#include "api/client/branch_plan.h"
#include "kit/live_region.h"
#include "state/branch_plan/model.h"
#include "state/i18n/strings.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSurface;
} // namespace velto::kit

namespace velto::admin {

struct ReviewContent
{
    QStringList added;   // names in the draft
    QStringList changed; // names in the draft
    QStringList removed; // names in the saved plan
    // The routing mode's text before and after, when the save changes it.
    std::optional<std::pair<QString, QString>> routing;
    QStringList busy; // removed sections with items cooking, by their saved names
    bool firstSave = false;

    [[nodiscard]] bool onlyMoved() const
    {
        return added.isEmpty() && changed.isEmpty() && removed.isEmpty() && !routing;
    }
    [[nodiscard]] bool blocked() const { return !busy.isEmpty(); }
    [[nodiscard]] bool operator==(const ReviewContent &) const = default;
};

// What the review of saving `draft` over `saved` shows.
[[nodiscard]] ReviewContent reviewContent(const state::BuilderPlan &saved,
                                          const state::BuilderPlan &draft, bool firstSave,
                                          const QString &routingMode,
                                          const std::map<QString, qint64> &openItems,
                                          const state::Translator &t);

class ReviewDialog : public QWidget
{
    Q_OBJECT
public:
    ReviewDialog(ReviewContent content, const state::Translator &t, kit::DashOverlayRoute *route,
                 std::function<void()> save, QWidget *parent = nullptr);

    // Follows the save in flight: both buttons off, the save's progress shown.
    void setSaving(bool saving);
    // Shows newer content (the plan or the service's answer moved on) and keeps the buttons; the
    // same content changes nothing.
    void setContent(ReviewContent content);
    [[nodiscard]] const ReviewContent &content() const { return m_content; }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] kit::DashButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] kit::DashSurface *surface() const { return m_surface; }

private:
    void fillBody();
    void refreshButtons();

    ReviewContent m_content;
    state::Translator m_t;
    QWidget *m_body;
    kit::DashSurface *m_surface = nullptr;
    kit::DashLiveRegion m_busyRegion; // the busy box is told when it comes or names others
    kit::DashButton *m_save;
    kit::DashButton *m_cancel;
    bool m_saving = false;
};

} // namespace velto::admin
