// The hand-off archive: a ZIP whose entries are deflated and then encrypted with WinZip AES-256,
// version AE-1 (the CRC of the plain text stays in the headers), under the hand-off passphrase.
#pragma once

#include "settings/handoff/credentials.h"
#include "settings/handoff/handoff_texts.h"

#include <QByteArray>
#include <QDateTime>

#include <vector>

namespace velto::settings::handoff {

// Entries in order, UTF-8 names, 0644, modified at `now`; each entry's salt is drawn from
// `random`. Throws InsecureRandomError without a source, std::runtime_error when a library step
// fails.
[[nodiscard]] QByteArray encryptedHandoffZip(const std::vector<HandoffFile> &files,
                                             const QString &passphrase, const QDateTime &now,
                                             const SecureRandomFill &random = systemSecureRandom);

} // namespace velto::settings::handoff
