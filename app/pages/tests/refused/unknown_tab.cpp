// Must not compile: the tills report's entries name a tab its route's table does not have.
#include "pages/report_page.h"

#include <QLabel>

namespace velto::pages {

ReportSpec misnamedSpec()
{
    using Tabs = state::tabs::ReportsTills;
    const auto label = [] { return static_cast<QWidget *>(new QLabel); };
    return reportSpec<Tabs>({
        .sessions = {.view = label},
        .sales = {.view = label},
        .timings = {.view = label},
    });
}

} // namespace velto::pages
