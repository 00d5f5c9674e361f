// What a partner receives for one credential: the archive's file name and its two texts, an
// integration guide and the credential, both with CR LF line ends.
#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

namespace velto::settings::handoff {

enum class HandoffMode { Created, Rotated };

struct HandoffInput
{
    QString name;
    QString username;
    QString password;
    QString branchName;
    QDateTime issuedAt;
    HandoffMode mode = HandoffMode::Created;
    QString apiBase;
};

struct HandoffFile
{
    QString name;
    QString text;
};

// "velto-credentials-<slug or partner>-<UTC date>.zip".
[[nodiscard]] QString handoffFilename(const QString &username, const QDateTime &issuedAt);
// README.txt (136 lines), then credentials.txt (26 lines).
[[nodiscard]] std::vector<HandoffFile> buildHandoffFiles(const HandoffInput &input);
[[nodiscard]] QString readmeText(const HandoffInput &input);
[[nodiscard]] QString credentialsText(const HandoffInput &input);

} // namespace velto::settings::handoff
