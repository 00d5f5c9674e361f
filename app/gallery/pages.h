#pragma once
// The gallery's pages: every kit component in one theme and one language.

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace velto::kit {
class DashRulesPort;
} // namespace velto::kit

namespace velto::gallery {

// The calendar and cost rules of the gallery, which has no native core: the window's kit scope
// carries them, and pages hand them where a component takes them.
[[nodiscard]] std::shared_ptr<kit::DashRulesPort> galleryRules();

[[nodiscard]] QStringList galleryPageNames();
// Builds the named page; `arabic` selects the sample texts (the caller sets locale and direction).
[[nodiscard]] QWidget *buildGalleryPage(const QString &name, bool arabic, QWidget *window);
// Opens the page's floating pieces (a popover, a dialog, toasts) so a screenshot shows them.
void openGalleryOverlays(const QString &name, bool arabic, QWidget *window);

// The pages of charts, stats, inputs, table cells and editable cards.
[[nodiscard]] QStringList galleryPageNamesTwo();
// Null for a name that is not one of them.
[[nodiscard]] QWidget *buildGalleryPageTwo(const QString &name, bool arabic);
void openGalleryOverlaysTwo(const QString &name, bool arabic, QWidget *window);

} // namespace velto::gallery
