// The inspector's panels: the branch summary, the many-selected panel, and the panels of one
// section, printer or device slot. A single piece's panel keeps its typed fields and its set-up
// code while the plan changes under it; everything else is laid out again on each update.
#pragma once

#include "admin/builder/inspector_frame.h"

#include <QPointer>

#include <vector>

namespace velto::admin {

class CommitField;
class SetupCode;

[[nodiscard]] InspectorPanel *makeBranchSummary(platform::ProviderContainer &container,
                                                QWidget *parent);
[[nodiscard]] InspectorPanel *makeManySelected(platform::ProviderContainer &container,
                                               QWidget *parent);
[[nodiscard]] InspectorPanel *makeSectionInspector(platform::ProviderContainer &container,
                                                   const QString &sectionId, QWidget *parent);
[[nodiscard]] InspectorPanel *makePrinterInspector(platform::ProviderContainer &container,
                                                   const QString &printerId, QWidget *parent);
[[nodiscard]] InspectorPanel *makeDeviceInspector(platform::ProviderContainer &container,
                                                  const QString &slotId, QWidget *parent);

// A panel laid out from the top on each update, around the widgets it keeps (fields, code).
class LaidOutPanel : public InspectorPanel
{
public:
    LaidOutPanel(platform::ProviderContainer &container, QWidget *parent);
    void placed() override;

protected:
    // Empties the panel; kept widgets are only taken out, the rest deleted.
    void clear();
    void add(QWidget *widget);
    void keep(QWidget *widget) { m_kept.emplace_back(widget); }
    [[nodiscard]] CommitField *commitField(const QString &key, const QString &label,
                                           const QString &value);

    platform::ProviderContainer &m_container;

private:
    QVBoxLayout *m_column;
    std::vector<QPointer<QWidget>> m_kept;
};

} // namespace velto::admin
