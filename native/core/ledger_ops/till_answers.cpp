/*
 * Thin entry points over the record layer: the readers pass their text or parsed value straight on
 * and return its result unchanged, and the two writers share one template that writes a record
 * into a growing buffer.
 */
#include "core/ledger_ops/till_answers.h"

#include <string>
#include <utility>

namespace velto::core {

base::Result<TillReportResponse> till_report_from_text(std::string_view text)
{
    return base::json::read_text<TillReportResponse>(text);
}

base::Result<TillReportResponse> till_report_from_value(const boost::json::value &value)
{
    return base::json::read_value<TillReportResponse>(value);
}

base::Result<CloseTillResponse> close_till_response_from_text(std::string_view text)
{
    return base::json::read_text<CloseTillResponse>(text);
}

base::Result<CloseTillResponse> close_till_response_from_value(const boost::json::value &value)
{
    return base::json::read_value<CloseTillResponse>(value);
}

namespace {

template<class T> std::string ta_written(const T &record)
{
    // A report is rarely under a few hundred bytes; the buffer starts at 128 and grows.
    std::string buffer;
    buffer.reserve(128);
    base::json::Writer writer(std::move(buffer));
    base::json::write_to(writer, record);
    // The text is taken from the writer as an rvalue, so the writer is spent here and nothing may
    // be written to it afterwards.
    return std::move(writer).text();
}

} // namespace

std::string till_report_to_json(const TillReportResponse &report)
{
    return ta_written(report);
}

std::string close_till_response_to_json(const CloseTillResponse &answer)
{
    return ta_written(answer);
}

} // namespace velto::core
