// The words an administration page shows for a failed call: the page layer's request text with
// the service's coded texts, its message without the status prefix, and, in Arabic, the status
// words in place of a message the service wrote in English.
#pragma once

#include "api/exception.h"
#include "state/i18n/strings.h"

#include <QString>

#include <exception>
#include <optional>

namespace velto::admin {

// A failure whose message already holds the words to show.
class OrgFailure : public api::ApiException
{
public:
    explicit OrgFailure(QString words, int status = 0);
};

[[nodiscard]] QString adminErrorText(const std::exception_ptr &error, const state::Translator &t);

// The field of the provisioning form a conflict names, with its words and the form's step.
struct ProvisionConflict
{
    QString field; // "slug" or "email"
    QString message;
    int step = 0;
};

// A 409 whose service sentence names the slug or the e-mail; none for anything else.
[[nodiscard]] std::optional<ProvisionConflict>
provisionConflictTarget(const std::exception_ptr &error, const state::Translator &t);

} // namespace velto::admin
