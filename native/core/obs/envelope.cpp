/*
 * Cleans a telemetry event and turns it into envelope text. obs_scrub_event edits the event in
 * place and has to run before obs_envelope, which writes the event as it stands and tags it as
 * scrubbed. obs_envelope has write_payload build the JSON body first, because the item header
 * placed before the body states its size. Calls share no changing state except the counter behind
 * the fallback event ids.
 */
#include "core/obs/envelope.h"

#include "core/obs/scrub.h"

#include "base/json_writer.h"
#include "base/time_rfc3339.h"
#include "base/uuid.h"

#include <array>
#include <atomic>
#include <chrono>

namespace velto::core {

namespace {

void scrub_in_place(std::string &text)
{
    if (auto scrubbed = obs_scrub_text(text))
        text = std::move(*scrubbed);
}

// Levels above 4 read as "fatal": level 9 gives index min(9, 4) = 4, so the lookup stays inside
// the table.
const char *level_name(uint8_t level)
{
    static constexpr std::array<const char *, 5> kLevels
        = {"debug", "info", "warning", "error", "fatal"};
    return kLevels[std::min<std::size_t>(level, 4)];
}

std::string time_text(int64_t ms)
{
    return base::format_rfc3339(base::from_unix_millis(ms), base::Offset::Utc,
                                base::Fraction::Auto);
}

void write_payload(base::json::Writer &w, const ObsEvent &event, const ObsEnvelopeContext &context)
{
    w.begin_object();
    w.key("event_id").string(event.event_id);
    w.key("timestamp").string(time_text(event.timestamp_ms));
    w.key("platform").string("native");
    w.key("level").string(level_name(event.level));
    if (!event.logger.empty())
        w.key("logger").string(event.logger);
    w.key("release").string(kObsRelease);
    w.key("environment").string(context.environment);
    w.key("server_name").string(kObsServerName);
    w.key("message").begin_object().key("formatted").string(event.message).end_object();
    w.key("tags").begin_object();
    w.key("core.version").string("0.1.0");
    w.key("core.storage").string(context.storage);
    for (const auto &[key, value] : event.tags)
        w.key(key).string(value);
    // Only scrubbed events become envelopes.
    w.key("pii.scrubbed").string("true");
    w.end_object();
    if (!event.extra.empty())
        w.key("extra").value(event.extra);
    // Tests presence, not content: a user id that is set but empty is still written, while an
    // empty logger, extra, exception list or breadcrumb list leaves out its key.
    if (event.user_id)
        w.key("user").begin_object().key("id").string(*event.user_id).end_object();
    // Exceptions and breadcrumbs are each an object holding a "values" array, so both blocks open
    // two levels and must close the array before the object.
    if (!event.exceptions.empty()) {
        w.key("exception").begin_object().key("values").begin_array();
        for (const auto &exception : event.exceptions)
            w.begin_object()
                .key("type")
                .string(exception.type)
                .key("value")
                .string(exception.value)
                .end_object();
        w.end_array().end_object();
    }
    if (!event.breadcrumbs.empty()) {
        w.key("breadcrumbs").begin_object().key("values").begin_array();
        for (const auto &crumb : event.breadcrumbs) {
            w.begin_object().key("message").string(crumb.message);
            if (!crumb.data.empty())
                w.key("data").value(crumb.data);
            w.end_object();
        }
        w.end_array().end_object();
    }
    w.end_object();
}

} // namespace

void obs_scrub_event(ObsEvent &event)
{
    // A personal key costs the tag its whole value; under other keys only what the scrubber
    // recognises is replaced.
    for (auto &[key, value] : event.tags) {
        if (obs_key_is_personal(key))
            value = kObsRedacted;
        else
            scrub_in_place(value);
    }
    obs_scrub_object(event.extra);
    for (auto &crumb : event.breadcrumbs) {
        scrub_in_place(crumb.message);
        obs_scrub_object(crumb.data);
    }
    scrub_in_place(event.message);
    for (auto &exception : event.exceptions)
        scrub_in_place(exception.value);
}

std::string obs_envelope(const ObsEvent &event, const ObsEnvelopeContext &context)
{
    base::json::Writer payload;
    write_payload(payload, event, context);
    const std::string &item = payload.text();
    base::json::Writer header;
    header.begin_object()
        .key("event_id")
        .string(event.event_id)
        .key("sent_at")
        .string(time_text(event.timestamp_ms))
        .end_object();
    std::string out = std::move(header).text();
    // The length counts bytes, not characters, and leaves out the newline added after the item: a
    // 300-byte body gives "length":300.
    out += "\n{\"type\":\"event\",\"length\":" + std::to_string(item.size()) + "}\n";
    out += item;
    out += '\n';
    return out;
}

std::string obs_new_event_id()
{
    if (auto id = base::Uuid::new_v4())
        return id->simple();
    // Two calls may read the same clock tick, so the counter keeps ids apart within the process.
    // Each half is padded to 16 hexadecimal digits; 32 digits and the closing NUL fill the 33
    // bytes.
    static std::atomic<uint64_t> counter{0};
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    char digits[33];
    std::snprintf(digits, sizeof digits, "%016llx%016llx", static_cast<unsigned long long>(now),
                  static_cast<unsigned long long>(counter.fetch_add(1)));
    return digits;
}

} // namespace velto::core
