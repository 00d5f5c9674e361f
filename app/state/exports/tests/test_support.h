// Shared test pieces: a fixed clock, an English translator and a recording export gateway.
#pragma once

#include "platform/testing/run_task.h"
#include "state/exports/exporter.h"
#include "state/testing/gateways.h"
#include "state/testing/time_port.h"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

namespace velto::state::testing {

inline Instant instantAt(const char *iso)
{
    auto instant = parseJsDate(DateValue{std::string(iso)});
    if (!instant)
        throw std::invalid_argument(iso);
    return *instant;
}

// Runs a task to its end and hands back its value or its failure, caught inside the task.
template<typename T> struct Settled
{
    std::optional<T> value{};
    std::exception_ptr failure{};
};

template<typename T> Settled<T> settle(QCoro::Task<T> task)
{
    auto guarded = [](QCoro::Task<T> inner) -> QCoro::Task<Settled<T>> {
        // GCC 12 mishandles a throwing co_await inside a braced initialiser: await first.
        std::optional<T> value;
        try {
            value = co_await std::move(inner);
        } catch (...) {
            co_return Settled<T>{std::nullopt, std::current_exception()};
        }
        co_return Settled<T>{std::move(value), nullptr};
    };
    return platform::testing::runTask(guarded(std::move(task)));
}

inline Translator englishTranslator(StringTable table = {})
{
    return Translator(
        std::make_shared<Strings>(StringTables{{QStringLiteral("en"), std::move(table)}}),
        QStringLiteral("en"));
}

// The exporter over fakes, at 2024-03-05 12:00 UTC (14:00 in Cairo).
class ExporterFixture : public ::testing::Test
{
protected:
    DashExporter exporter(Translator translator = englishTranslator()) const
    {
        return DashExporter(exportGateway, files, DashFormat("en", "Africa/Cairo", rules, clock),
                            translator, clock);
    }

    velto::state::testing::TzTime rules;
    Instant clockNow = instantAt("2024-03-05T12:00:00Z");
    Clock clock = [this] { return clockNow; };
    std::shared_ptr<RecordingExportGateway> exportGateway
        = std::make_shared<RecordingExportGateway>();
    std::shared_ptr<testing::MemoryFileGateway> files
        = std::make_shared<testing::MemoryFileGateway>();
};

// Compares JSON by its text, so key order and number kinds (7 against 7.0) both count.
inline std::string jsonText(const boost::json::value &value)
{
    return boost::json::serialize(value);
}

inline std::string canonicalJson(const char *text)
{
    return boost::json::serialize(boost::json::parse(text));
}

} // namespace velto::state::testing
