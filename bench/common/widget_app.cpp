/*
 * Settles the platform and scaling variables before QApplication is built, since Qt reads them
 * during construction; the fonts follow once the application exists.
 */
#include "common/widget_app.h"

#include "design/fonts.h"

#include <QApplication>

namespace velto::bench {

BenchWidgetApp::BenchWidgetApp(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    m_app = std::make_unique<QApplication>(argc, argv);
    design::ensureVeltoFonts();
}

BenchWidgetApp::~BenchWidgetApp() = default;

} // namespace velto::bench
