// The request side of the HTTP client: header names and values checked, the client's own lines,
// a request built into a transfer on a pooled easy handle, and libcurl's write callbacks.
#include "base/http_transfer.h"

#include "base/text_utf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace velto::base {

namespace {

// The characters of an HTTP token, looked up rather than searched for: every header name of
// every request passes here.
constexpr std::array<bool, 256> kHttpTokenChars = [] {
    std::array<bool, 256> table{};
    for (int c = 33; c < 127; ++c)
        table[static_cast<std::size_t>(c)] = true;
    for (const char c : std::string_view("\"(),/:;<=>?@[\\]{}"))
        table[static_cast<unsigned char>(c)] = false;
    return table;
}();

char http_ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool http_same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return http_ascii_lower(x) == http_ascii_lower(y);
           });
}

// Appends one header line as libcurl reads it, ended by a NUL.
void http_add_line(std::string &text, std::string_view name, std::string_view value)
{
    text.append(name);
    // "Name;" sends the header with an empty value ("Name:" would remove it).
    if (value.empty()) {
        text.push_back(';');
    } else {
        text.append(": ");
        text.append(value);
    }
    text.push_back('\0');
}

} // namespace

bool http_is_token(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return kHttpTokenChars[static_cast<unsigned char>(c)];
    });
}

void http_global_init()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {
// Beside the failure in Error::code: the request had gone out.
constexpr std::int64_t kHttpRequestWent = std::int64_t(1) << 8;
} // namespace

Error http_error(HttpFailure failure, std::string message)
{
    ErrorKind kind = ErrorKind::Network;
    switch (failure) {
    case HttpFailure::Build:
        kind = ErrorKind::InvalidInput;
        break;
    case HttpFailure::Timeout:
    case HttpFailure::Idle:
        kind = ErrorKind::Timeout;
        break;
    case HttpFailure::Cancelled:
        kind = ErrorKind::Cancelled;
        break;
    case HttpFailure::TooLarge:
        kind = ErrorKind::InvalidInput;
        break;
    default:
        break;
    }
    return Error(kind, std::move(message)).with_code(static_cast<std::int64_t>(failure));
}

bool http_is_header_value(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 32 && u != '\t') || u == 127;
    });
}

bool http_has_header(const HttpHeaders &headers, std::string_view name)
{
    return std::any_of(headers.begin(), headers.end(),
                       [name](const auto &pair) { return http_same_name(pair.first, name); });
}

std::string http_lower(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = http_ascii_lower(c);
    return out;
}

std::string http_host_of(const std::string &url)
{
    CURLU *parsed = curl_url();
    std::string host = url;
    char *part = nullptr;
    if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK
        && curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
        host = part;
        curl_free(part);
    }
    if (parsed)
        curl_url_cleanup(parsed);
    return host;
}

std::size_t http_write_body(char *data, std::size_t size, std::size_t count, void *user)
{
    auto &transfer = *static_cast<HttpTransfer *>(user);
    const std::size_t length = size * count;
    transfer.last_activity = SteadyClock::now();
    if (!transfer.streaming) {
        if (transfer.max_body_bytes && transfer.body.size() + length > *transfer.max_body_bytes) {
            transfer.too_large = true;
            return 0; // abort: the answer is larger than the cap
        }
        transfer.body.append(data, length);
        return length;
    }
    transfer.deliver_head();
    if (!transfer.chunks || transfer.chunks->is_closed())
        return 0; // the stream was dropped: abort
    // Marked before the count is read: a reader taking a chunk meanwhile either is seen in the
    // count or sees the mark and resumes the transfer.
    transfer.paused = true;
    if (transfer.queued.load() >= transfer.stream_cap)
        return CURL_WRITEFUNC_PAUSE; // libcurl keeps these bytes and stops reading the socket
    transfer.paused = false;
    transfer.queued.fetch_add(1);
    if (!transfer.chunks->try_send(std::string(data, length)))
        return 0;
    return length;
}

int http_before_send(void *user, char *, char *, int, int)
{
    auto *transfer = static_cast<HttpTransfer *>(user);
    if (transfer == nullptr)
        return CURL_PREREQFUNC_OK;
    if (transfer->sends_left <= 0) {
        transfer->resend_refused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    --transfer->sends_left;
    return CURL_PREREQFUNC_OK;
}

bool http_method_only_reads(std::string_view method)
{
    return method == "GET" || method == "HEAD" || method == "OPTIONS" || method == "TRACE";
}

std::size_t http_write_header(char *data, std::size_t size, std::size_t count, void *user)
{
    auto &transfer = *static_cast<HttpTransfer *>(user);
    const std::size_t length = size * count;
    transfer.last_activity = SteadyClock::now();
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.substr(0, 5) == "HTTP/") {
        // A status line starts a new header block (after 1xx answers too).
        transfer.headers.clear();
        const std::size_t space = line.find(' ');
        transfer.status = space == std::string_view::npos
                              ? 0
                              : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
        return length;
    }
    if (line.empty()) {
        if (transfer.status >= 200 && transfer.streaming)
            transfer.deliver_head();
        return length;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return length;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    // Room for a usual answer's headers at once, not grown line by line.
    if (transfer.headers.capacity() == 0)
        transfer.headers.reserve(16);
    transfer.headers.emplace_back(http_lower(line.substr(0, colon)), to_valid_utf8(value));
    return length;
}

Result<std::shared_ptr<HttpTransfer>> http_build(const HttpClientOptions &options,
                                                 const HttpClientLines &lines, HttpEasy easy,
                                                 HttpRequest request, bool streaming)
{
    http_global_init();
    auto transfer = std::make_shared<HttpTransfer>();
    transfer->easy = easy;
    transfer->streaming = streaming;
    transfer->idle_timeout = options.idle_timeout;
    transfer->max_body_bytes = streaming ? std::nullopt : options.max_body_bytes;
    transfer->stream_cap = std::max<std::size_t>(options.stream_buffer_chunks, 1);
    transfer->request = std::move(request);
    const HttpRequest &r = transfer->request;
    auto refuse = [&](const std::string &message) {
        return fail(http_error(HttpFailure::Build,
                               "cannot build the request to " + r.url + ": " + message));
    };
    CURL *curl = easy.curl;
    if (curl == nullptr)
        return refuse("out of memory");
    if (!http_is_token(r.method))
        return refuse("not an HTTP method: " + r.method);

    std::string &text = transfer->header_text;
    std::size_t size = lines.fixed_size;
    for (const auto &[name, value] : r.headers)
        size += name.size() + value.size() + 3;
    text.reserve(size);
    for (const auto &[name, value] : r.headers) {
        if (!http_is_token(name))
            return refuse("not a header name: " + name);
        if (!http_is_header_value(value))
            return refuse("not a header value for " + http_lower(name));
        http_add_line(text, name, value);
    }
    for (const auto &[name, value] : lines.defaults) {
        if (!http_has_header(r.headers, name))
            http_add_line(text, name, value);
    }
    if (lines.user_agent && !http_has_header(r.headers, "user-agent")) {
        if (!lines.user_agent_valid)
            return refuse("not a header value for user-agent");
        http_add_line(text, "User-Agent", *lines.user_agent);
    }
    // curl's own defaults that the request did not ask for.
    if (!lines.defaults_accept && !http_has_header(r.headers, "accept"))
        text.append("Accept:\0", 8);
    if (!http_has_header(r.headers, "expect"))
        text.append("Expect:\0", 8);
    // The nodes over the lines, now that the text no longer moves.
    const auto count = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\0'));
    transfer->header_nodes.resize(count);
    char *line = text.data();
    for (std::size_t i = 0; i < count; ++i) {
        transfer->header_nodes[i].data = line;
        transfer->header_nodes[i].next = i + 1 < count ? &transfer->header_nodes[i + 1] : nullptr;
        line += std::strlen(line) + 1;
    }

    curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
    // The anchors are copied into a handle once, when it first sends where TLS reads them.
    if (options.ca_pem && !easy.anchors && r.url.size() >= 8
        && http_same_name(std::string_view(r.url).substr(0, 8), "https://")) {
        curl_blob blob{const_cast<char *>(options.ca_pem->data()), options.ca_pem->size(),
                       CURL_BLOB_COPY};
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
        transfer->easy.anchors = true;
    }
    // Streams are not capped: 0 lifts a send's cap from the handle.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(transfer->max_body_bytes.value_or(0)));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER,
                     transfer->header_nodes.empty() ? nullptr : transfer->header_nodes.data());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer->error_buffer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, transfer.get());
    // libcurl sends a request again on its own when the reused connection it went on died before
    // any answer byte, up to five times, which for a write the service did before dropping the
    // connection is the same write five more times. A read may go once more; a write goes once,
    // and on a new connection, so it never meets one that died while it waited in the pool.
    const bool reads = http_method_only_reads(r.method);
    transfer->sends_left = reads ? 2 : 1;
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, transfer.get());
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, reads ? 0L : 1L);

    // libcurl sends GET, or POST with a body or a form, by itself; any other method is named.
    const std::string_view own_method = r.multipart || r.body ? "POST" : "GET";
    if (r.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (r.method != own_method) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        transfer->custom_method = true;
    }
    if (r.multipart) {
        curl_mime *mime = curl_mime_init(curl);
        transfer->mime = mime;
        for (const auto &[name, value] : r.multipart->fields) {
            curl_mimepart *part = curl_mime_addpart(mime);
            curl_mime_name(part, name.c_str());
            curl_mime_data(part, value.data(), value.size());
        }
        for (const auto &file : r.multipart->files) {
            curl_mimepart *part = curl_mime_addpart(mime);
            curl_mime_name(part, file.field.c_str());
            curl_mime_data(part, file.bytes.data(), file.bytes.size());
            curl_mime_filename(part, file.filename.c_str());
            if (file.content_type && !file.content_type->empty()
                && curl_mime_type(part, file.content_type->c_str()) != CURLE_OK)
                return refuse("not a media type: " + *file.content_type);
        }
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        // A form ends a HEAD's NOBODY: the method is named, as given.
        if (r.method != "POST" && !transfer->custom_method) {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r.method.c_str());
            transfer->custom_method = true;
        }
    } else if (r.body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(r.body->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body->data());
    }
    return transfer;
}

std::optional<HttpFailure> http_failure(const Error &error)
{
    const std::int64_t code = error.code();
    if (code >= static_cast<std::int64_t>(HttpFailure::Build)
        && code <= static_cast<std::int64_t>(HttpFailure::Certificate))
        return static_cast<HttpFailure>(code);
    const std::int64_t plain = code & ~kHttpRequestWent;
    if (code != plain && plain >= static_cast<std::int64_t>(HttpFailure::Send)
        && plain <= static_cast<std::int64_t>(HttpFailure::Timeout))
        return static_cast<HttpFailure>(plain);
    return std::nullopt;
}

bool http_request_went(const Error &error)
{
    return (error.code() & kHttpRequestWent) != 0 && http_failure(error).has_value();
}

Error http_error_after_request(HttpFailure failure, std::string message)
{
    Error error = http_error(failure, std::move(message));
    return error.with_code(error.code() | kHttpRequestWent);
}

std::optional<RefusedCertificate> http_refused_certificate(const Error &error)
{
    if (http_failure(error) != HttpFailure::Certificate)
        return std::nullopt;
    // The message is "cannot trust the certificate of <host>: <library's words>".
    constexpr std::string_view lead = "cannot trust the certificate of ";
    const std::string &text = error.message();
    if (text.rfind(lead, 0) != 0)
        return std::nullopt;
    const std::size_t end = text.find(": ", lead.size());
    RefusedCertificate refused;
    refused.host = text.substr(lead.size(),
                               end == std::string::npos ? std::string::npos : end - lead.size());
    const std::string why = end == std::string::npos ? std::string() : text.substr(end + 2);
    if (why.find("expired") != std::string::npos)
        refused.fault = CertificateFault::Expired;
    else if (why.find("subject name") != std::string::npos
             || why.find("does not match") != std::string::npos
             || why.find("doesn't match") != std::string::npos)
        refused.fault = CertificateFault::OtherName;
    return refused;
}

} // namespace velto::base
