// The kinds of entry (a form host's name) whose last write got no answer, and when. A new form
// of the same kind opened within a minute says so, so that the same entry is not made twice by
// someone who took the silence for a failure.
#pragma once

#include "platform/provider.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

namespace velto::state {

inline constexpr std::chrono::minutes kUnknownWriteWarning{1};

struct UnknownWrites
{
    QHash<QString, std::chrono::system_clock::time_point> byKind;
    bool operator==(const UnknownWrites &) const = default;

    // When the kind's last write got no answer, if that was within the warning's minute.
    [[nodiscard]] std::optional<std::chrono::system_clock::time_point>
    recent(const QString &kind, std::chrono::system_clock::time_point now) const;
};

class UnknownWritesNotifier : public platform::Notifier<UnknownWrites>
{
public:
    [[nodiscard]] UnknownWrites build() override { return {}; }
    void note(const QString &kind, std::chrono::system_clock::time_point at);
    // That write was answered after all (a retry with its key): no warning for it, unless the
    // kind has a later one.
    void settled(const QString &kind, std::chrono::system_clock::time_point at);
};

extern const platform::NotifierProvider<UnknownWritesNotifier> unknownWritesProvider;

} // namespace velto::state
