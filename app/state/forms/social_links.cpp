/*
 * One fixed platform table drives the reading of stored links, the form's fields and the patch, so
 * a platform's key serves as map key, JSON member and field key alike. A stored object becomes
 * field texts, each text is checked as it stands in the draft, and the patch is worked out from
 * the edited texts against the stored object. The patch does not check addresses itself, so the
 * form's checks have to pass before it is built.
 */
#include "state/forms/social_links.h"

#include <QUrl>

namespace velto::state {

namespace {

// A member of another type reads the same as a missing one: {"facebook": 42} gives an empty text
// for "facebook".
QString textOf(const boost::json::object &object, const char *key)
{
    const boost::json::value *value = object.if_contains(key);
    if (!value || !value->is_string())
        return {};
    const boost::json::string &text = value->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

const std::array<SocialPlatform, 8> &socialPlatforms()
{
    // The entries point at string literals, which last as long as the program, so a key pointer
    // may be kept beyond any call.
    static const std::array<SocialPlatform, 8> platforms{{
        {"instagram", "camera", "Instagram", "https://instagram.com/yourshop"},
        {"facebook", "thumbs-up", "Facebook", "https://facebook.com/yourshop"},
        {"tiktok", "music", "TikTok", "https://tiktok.com/@yourshop"},
        {"x", "x", "X", "https://x.com/yourshop"},
        {"youtube", "play", "YouTube", "https://youtube.com/@yourshop"},
        {"whatsapp", "message-circle", "WhatsApp", "https://wa.me/201001234567"},
        {"talabat", "shopping-bag", "Talabat", "https://www.talabat.com/egypt/yourshop"},
        {"website", "globe", "Website", "https://yourshop.com"},
    }};
    return platforms;
}

SocialForm socialLinksToForm(const boost::json::object &links)
{
    SocialForm form;
    for (const auto &platform : socialPlatforms())
        form[QString::fromLatin1(platform.key)] = textOf(links, platform.key);
    return form;
}

bool isHttpsUrl(const QString &text)
{
    if (text.contains(QLatin1Char(' ')))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool isHttpsUrlWithoutBlanks(const QString &text)
{
    // QChar::isSpace also covers tabs, line breaks and the no-break space. Nothing is trimmed
    // here, so the caller trims first or a trailing space refuses the address.
    for (const QChar c : text) {
        if (c.isSpace())
            return false;
    }
    return isHttpsUrl(text);
}

bool socialLinkValid(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || isHttpsUrl(trimmed);
}

std::map<QString, QString> socialLinksPatch(const SocialForm &form,
                                            const boost::json::object &stored)
{
    std::map<QString, QString> patch;
    for (const auto &platform : socialPlatforms()) {
        const QString key = QString::fromLatin1(platform.key);
        const auto typed = form.find(key);
        const QString text = typed == form.end() ? QString() : typed->second.trimmed();
        if (!text.isEmpty())
            patch[key] = text;
        else if (!textOf(stored, platform.key).trimmed().isEmpty())
            patch[key] = QString();
    }
    return patch;
}

FormSpec socialLinksForm()
{
    FormSpec spec;
    for (const auto &platform : socialPlatforms()) {
        // The lambda below copies this pointer, not the loop's reference, and runs long after the
        // loop has ended.
        const char *key = platform.key;
        // Addresses read left to right on an Arabic page too. The label is the form host's, in its
        // label type, with the platform's glyph before it, rather than a small muted line.
        spec.fields.push_back(
            textField(QString::fromLatin1(key),
                      QStringLiteral("orgs.social.") + QString::fromLatin1(key))
                .readWith([key](const boost::json::object &record) -> QVariant {
                    const boost::json::value *links = record.if_contains("social_links");
                    return links && links->is_object() ? textOf(links->get_object(), key)
                                                       : QString();
                })
                .check([](const QVariant &value, const FormDraft &) -> std::optional<QString> {
                    // The field is untrimmed, so the value may carry outer spaces; socialLinkValid
                    // trims its own copy before judging.
                    if (socialLinkValid(value.toString()))
                        return std::nullopt;
                    return QStringLiteral("orgs.socialInvalid");
                })
                .untrimmed()
                .notSent()
                .leftToRight()
                .placeholderAsIs(QString::fromLatin1(platform.example))
                .withIcon(QString::fromLatin1(platform.icon)));
    }
    return spec;
}

} // namespace velto::state
