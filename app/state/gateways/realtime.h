// The realtime port: opens the service's event stream for one branch.
#pragma once

#include "api/stream.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace velto::state {

struct RealtimeFrame
{
    QString event;
    QString data; // JSON text as sent
    std::optional<QString> id;

    [[nodiscard]] QString toString() const;
    bool operator==(const RealtimeFrame &) const = default;
};

// A stream of frames: next() gives the next frame, nothing at the end, or throws the failure.
class RealtimeFrameStream
{
public:
    virtual ~RealtimeFrameStream() = default;
    [[nodiscard]] virtual QCoro::Task<std::optional<RealtimeFrame>> next() = 0;
    // Ends the stream from the reading side; a pending next() gives nothing.
    virtual void cancel() = 0;
};

class RealtimeGateway
{
public:
    virtual ~RealtimeGateway() = default;
    // Fails when the stream cannot be opened.
    [[nodiscard]] virtual QCoro::Task<std::unique_ptr<RealtimeFrameStream>>
    connect(QString branchId, std::optional<QString> lastEventId, QString topics) = 0;
};

// {"event": event, "data": data} as JSON text: how the in-process mock service writes frames.
[[nodiscard]] QString encodeRealtimeFrame(const QString &event, const QString &data);

} // namespace velto::state
