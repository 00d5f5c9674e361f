/*
 * Reads the exporter from a container with no overrides and expects the export gateway's error.
 */
#include "state/providers/exporter.h"

#include <gtest/gtest.h>

using namespace velto::state;

namespace {

TEST(ExporterProviderTest, NeedsTheExportGatewayFromStartUp)
{
    velto::platform::ProviderContainer container;
    try {
        (void)container.read(exporterProvider);
        FAIL();
    } catch (const std::logic_error &error) {
        // Compares the whole text, so rewording the message fails here.
        EXPECT_STREQ(error.what(), "exportGatewayProvider must be overridden at boot");
    }
}

} // namespace
