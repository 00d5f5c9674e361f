// A report page in a window of the app's width with `sidebar` pixels beside it, as the app lays
// the page out next to its sidebar, shown.
#pragma once

#include "pages/testing/area_fixture.h"

#include <QHBoxLayout>
#include <QMainWindow>

#include <memory>

namespace velto::reports::testing {

template<typename Page>
Page *showBesideSidebar(QMainWindow &window, platform::ProviderContainer &container, int width,
                        int sidebar, const QString &route)
{
    window.resize(width, 900);
    auto *frame = new QWidget(&window);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(sidebar);
    auto *page = new Page(container, std::make_shared<pages::testing::FakeNavigator>(route), frame);
    row->addWidget(page, 1);
    window.setCentralWidget(frame);
    window.show();
    return page;
}

} // namespace velto::reports::testing
