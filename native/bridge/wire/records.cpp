/*
 * Puts the bridge's records on the wire field by field and reads calls, pairs and configuration
 * back. Only values are handed to the writer, so the order of the statements is the format: a
 * write function and its read twin must change together. Replies, failures, stream items and
 * errors have only a writing side here. Stream items nest a whole failure record behind a presence
 * marker.
 */
#include "bridge/wire/records.h"

namespace velto::bridge {

void write_pair(WireWriter &w, const ApiPair &p)
{
    w.text(p.name);
    w.text(p.value);
}

ApiPair read_pair(WireReader &r)
{
    ApiPair p;
    p.name = r.text();
    p.value = r.text();
    return p;
}

void write_call(WireWriter &w, const ApiCall &c)
{
    w.text(c.method);
    w.text(c.path);
    w.list(c.query, write_pair);
    w.list(c.headers, write_pair);
    w.optional_text(c.body);
    w.list(c.form, write_pair);
    w.list(c.files, [](WireWriter &ww, const ApiFile &f) {
        ww.text(f.field);
        ww.text(f.filename);
        ww.optional_text(f.content_type);
        ww.bytes(f.bytes);
    });
}

ApiCall read_call(WireReader &r)
{
    ApiCall c;
    c.method = r.text();
    c.path = r.text();
    c.query = r.list(read_pair);
    c.headers = r.list(read_pair);
    c.body = r.optional_text();
    c.form = r.list(read_pair);
    c.files = r.list([](WireReader &rr) {
        ApiFile f;
        f.field = rr.text();
        f.filename = rr.text();
        f.content_type = rr.optional_text();
        f.bytes = rr.bytes();
        return f;
    });
    return c;
}

void write_reply(WireWriter &w, const ApiReply &r)
{
    w.u16(r.status);
    w.list(r.headers, write_pair);
    w.bytes(r.body);
}

void write_failure(WireWriter &w, const ApiFailure &f)
{
    w.u16(f.status);
    w.optional_text(f.code);
    w.text(f.message);
    // The enumerator's number is what travels, and it differs from VeltoError's: validation is 4
    // here and 3 there.
    w.i32(static_cast<int32_t>(f.kind));
    w.optional_text(f.detail);
    // Tests presence, not the value, so a wait of 0 seconds is sent as some 0 and not as none.
    if (f.retry_after_secs) {
        w.some();
        w.u32(*f.retry_after_secs);
    } else {
        w.none();
    }
}

void write_stream_item(WireWriter &w, const ApiStreamItem &item)
{
    w.boolean(item.opened);
    w.text(item.event);
    w.text(item.data);
    w.optional_text(item.id);
    if (item.failure) {
        w.some();
        write_failure(w, *item.failure);
    } else {
        w.none();
    }
}

void write_config(WireWriter &w, const VeltoConfig &c)
{
    w.text(c.base_url);
    w.text(c.env);
    w.text(c.db_path);
    w.text(c.lang);
    w.optional_text(c.app_version);
}

VeltoConfig read_config(WireReader &r)
{
    VeltoConfig c;
    c.base_url = r.text();
    c.env = r.text();
    c.db_path = r.text();
    c.lang = r.text();
    c.app_version = r.optional_text();
    return c;
}

// The kind goes first because it decides which fields follow; fields the kind does not use are not
// sent.
void write_velto_error(WireWriter &w, const VeltoError &e)
{
    w.i32(static_cast<int32_t>(e.kind));
    switch (e.kind) {
    case VeltoError::Kind::forbidden:
    case VeltoError::Kind::validation:
        w.text(e.first);
        w.text(e.second);
        break;
    case VeltoError::Kind::server:
        w.u16(e.status);
        w.text(e.code);
        w.text(e.first);
        break;
    // Offline, unauthenticated, transient and internal carry the detail text alone.
    default:
        w.text(e.first);
        break;
    }
}

std::string client_version_of(const VeltoConfig &c)
{
    if (!c.app_version)
        return "0.7.0";
    const std::string &v = *c.app_version;
    const auto first = v.find_first_not_of(" \t\r\n\f\v");
    // Empty or all white space counts as not configured.
    if (first == std::string::npos)
        return "0.7.0";
    const auto last = v.find_last_not_of(" \t\r\n\f\v");
    // For two spaces followed by 1.4.2, first is 2 and last is 6, so five characters are kept.
    return v.substr(first, last - first + 1);
}

} // namespace velto::bridge
