// The application a widget benchmark runs in: offscreen unless the environment names a platform,
// at scale 1, with the app's fonts, so frames are measured as the tests lay them out.
#pragma once

#include <memory>

class QApplication;

namespace velto::bench {

class BenchWidgetApp
{
public:
    // `argc` and `argv` outlive the application, as QApplication asks.
    BenchWidgetApp(int &argc, char **argv);
    ~BenchWidgetApp();
    BenchWidgetApp(const BenchWidgetApp &) = delete;
    BenchWidgetApp &operator=(const BenchWidgetApp &) = delete;

private:
    std::unique_ptr<QApplication> m_app;
};

} // namespace velto::bench
