#include "pages/testing/area_fixture.h"

#include "state/i18n/key_audit.h"

#include <gtest/gtest.h>

namespace velto::bookings {
namespace {

// Configure holds the keys the sources spell out; these are made from a status the service sends.
TEST(BookingsStrings, EveryStatusReadsInBothLanguages)
{
    std::set<QString> built;
    for (const char *status : {"confirmed", "seated", "completed", "no_show", "cancelled"})
        built.insert(QStringLiteral("bookings.status.") + QString::fromLatin1(status));
    for (const auto &problem : state::auditTextKeys(*pages::testing::bundledAreaStrings(), built))
        ADD_FAILURE() << problem.toStdString();
}

} // namespace
} // namespace velto::bookings
