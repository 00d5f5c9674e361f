#include "core/ledger_ops/till_answers.h"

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

} // namespace velto::core
