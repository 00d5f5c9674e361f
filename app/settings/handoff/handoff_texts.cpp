/*
 * Turns one HandoffInput into the two plain texts of the archive and works out the archive's name.
 * Both texts are gathered as lists of lines, and crlf() joins them as the last step, so no helper
 * adds line ends itself. The address comes from analyticsUrl() with its date placeholders, and
 * each text then fills in dates on a copy where it shows a ready request. Nothing here keeps
 * state: the same input gives the same texts.
 */
#include "settings/handoff/handoff_texts.h"

#include "settings/handoff/credentials.h"

#include <QStringList>
#include <QTimeZone>

namespace velto::settings::handoff {

namespace {

// join() puts a break only between lines, so the second one ends the last line: "a", "b" becomes
// "a\r\nb\r\n".
QString crlf(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Gives text such as 2026-08-04T22:30:00.000Z. handoffFilename() counts on the first ten
// characters being the date.
QString isoTime(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// A label or name is one line of the file: a line break inside would move every later line.
QString oneLine(QString text)
{
    // The pair goes first so that it becomes one space; with the single characters first, "a\r\nb"
    // would end up with two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// The text inside single quotes of a shell command line.
QString shellQuoted(QString text)
{
    // A single-quoted shell string has no escapes, so each quote closes the string, adds an
    // escaped quote and opens it again: it's becomes it'\''s. The caller writes the outer quotes.
    return text.replace(QLatin1String("'"), QLatin1String("'\\''"));
}

// The underline takes its length from the title, so a reworded heading still fits: "1. ENDPOINT"
// gets 11 dashes.
void heading(QStringList &lines, const QString &title)
{
    lines << title << QString(title.size(), QLatin1Char('-'));
}

// The window matches the example request in guideStart(), June 2026, and the two should change
// together. Cairo is at UTC+3 then, so 1 June begins at 21:00 UTC on 31 May, and to_utc is the end
// of 30 June, again 21:00 UTC.
void exampleAnswer(QStringList &lines)
{
    lines << QStringLiteral("{") << QStringLiteral("  \"branch_id\": \"...\",")
          << QStringLiteral("  \"branch_name\": \"...\",")
          << QStringLiteral("  \"timezone\": \"Africa/Cairo\",")
          << QStringLiteral("  \"from\": \"2026-06-01\",")
          << QStringLiteral("  \"to\": \"2026-06-30\",")
          << QStringLiteral("  \"from_utc\": \"2026-05-31T21:00:00Z\",")
          << QStringLiteral("  \"to_utc\": \"2026-06-30T21:00:00Z\",")
          << QStringLiteral("  \"total_orders\": 0,") << QStringLiteral("  \"subtotal\": 0,")
          << QStringLiteral("  \"total_discount\": 0,") << QStringLiteral("  \"total_tax\": 0,")
          << QStringLiteral("  \"total_service_charge\": 0,")
          << QStringLiteral("  \"total_revenue\": 0,")
          << QStringLiteral("  \"avg_order_total\": 0,") << QStringLiteral("  \"limit\": null,")
          << QStringLiteral("  \"offset\": 0,") << QStringLiteral("  \"returned\": 0,")
          << QStringLiteral("  \"orders\": [") << QStringLiteral("    {")
          << QStringLiteral("      \"order_id\": \"...\",")
          << QStringLiteral("      \"order_number\": 0,")
          << QStringLiteral("      \"order_ref\": \"ONE190-260601-0001\",")
          << QStringLiteral("      \"status\": \"completed\",")
          << QStringLiteral("      \"business_date\": \"2026-06-01\",")
          << QStringLiteral("      \"created_at\": \"2026-06-01T12:00:00Z\",")
          << QStringLiteral("      \"subtotal\": 0,")
          << QStringLiteral("      \"discount_amount\": 0,")
          << QStringLiteral("      \"tax_amount\": 0,")
          << QStringLiteral("      \"service_charge\": 0,")
          << QStringLiteral("      \"total_amount\": 0") << QStringLiteral("    }")
          << QStringLiteral("  ]") << QStringLiteral("}");
}

// Writes the title and sections 1 and 2, the part that depends on the input. The 39 in the
// underline is the title's length typed by hand, so a new title needs a new count.
void guideStart(QStringList &lines, const HandoffInput &input, const QString &endpoint)
{
    lines << QStringLiteral("VELTO ANALYTICS API - INTEGRATION GUIDE")
          << QString(39, QLatin1Char('=')) << QString();
    // Both branches add exactly two lines, which keeps the guide's line count the same for new and
    // replaced credentials.
    if (input.mode == HandoffMode::Created)
        lines << QStringLiteral(
            "This archive contains new credentials for the Velto Analytics API.")
              << QStringLiteral("Your credentials are in credentials.txt.");
    else
        lines << QStringLiteral(
            "This archive contains a REPLACEMENT password. The previous password stopped")
              << QStringLiteral("working the moment this one was issued. Your credentials are in "
                                "credentials.txt.");
    lines << QString() << QStringLiteral("Live from 4 August 2026.") << QString() << QString();
    heading(lines, QStringLiteral("1. ENDPOINT"));
    lines << QStringLiteral("GET ") + endpoint.left(endpoint.indexOf(QLatin1Char('?'))) << QString()
          << QString();
    heading(lines, QStringLiteral("2. DATE RANGE"));
    lines << QStringLiteral(
        "Two query parameters, both plain calendar dates (YYYY-MM-DD), both INCLUSIVE:")
          << QString() << QStringLiteral("  from    required   First business day to include.")
          << QStringLiteral("  to      required   Last business day to include.")
          << QStringLiteral("  limit   optional   Page size, max 5000. Omit for the whole window.")
          << QStringLiteral("  offset  optional   Row offset, used with limit. Defaults to 0.")
          << QString()
          << QStringLiteral("There is no branch parameter. The branch comes from the credentials")
          << QStringLiteral("themselves, and every answer echoes it back as branch_id and")
          << QStringLiteral("branch_name.") << QString()
          << QStringLiteral("Dates are taken in the branch's own time zone (Africa/Cairo), not in")
          << QStringLiteral("UTC: from=2026-06-01&to=2026-06-30 is the whole of June as the branch")
          << QStringLiteral("lived it, its UTC offset and any daylight saving time included. The")
          << QStringLiteral("answer echoes the exact window of instants it covered as from_utc and")
          << QStringLiteral("to_utc.") << QString() << QStringLiteral("Example:");
    // The first replace fills both placeholders with the same day, giving
    // from=2026-06-01&to=2026-06-01. The second date is then found by its "to=" prefix and its 13
    // characters (3 for "to=", 10 for the date) are swapped for the end of the month. This relies
    // on analyticsUrl() naming that parameter "to".
    QString example = endpoint;
    example.replace(QLatin1String("YYYY-MM-DD"), QLatin1String("2026-06-01"));
    const qsizetype to = example.indexOf(QLatin1String("to=2026-06-01"));
    example.replace(to, 13, QStringLiteral("to=2026-06-30"));
    lines << QStringLiteral("  ") + example << QString() << QString();
}

// Fixed text, the same for every partner. It must follow guideStart(), because its section numbers
// carry on from 3.
void guideRest(QStringList &lines)
{
    heading(lines, QStringLiteral("3. AUTHENTICATION - HTTP BASIC"));
    lines << QStringLiteral("  Authorization: Basic base64(username:password)") << QString()
          << QStringLiteral(
                 "HTTPS only. These credentials are read-only, limited to one branch, and")
          << QStringLiteral("can be rotated or revoked at any time without touching anything else.")
          << QString() << QString();
    heading(lines, QStringLiteral("4. RESPONSE - JSON"));
    lines << QStringLiteral("All monetary values are integers in PIASTRES (1 EGP = 100 piastres).")
          << QString();
    exampleAnswer(lines);
    lines << QString() << QString();
    heading(lines, QStringLiteral("5. FIELD SEMANTICS"));
    // The formula for total_amount has no service_charge term, which agrees with the next
    // statement that the charge is 0. For the truncated average, a revenue of 1000 piastres over 3
    // orders gives 333.
    lines
        << QStringLiteral("total_amount = subtotal - discount_amount + tax_amount holds on every")
        << QStringLiteral("row.") << QString() << QStringLiteral("service_charge is always 0.")
        << QString()
        << QStringLiteral("business_date is the order's calendar day in the branch's time zone. It")
        << QStringLiteral("is derived the same way as the YYMMDD segment of order_ref, so the two")
        << QStringLiteral("always agree.") << QString()
        << QStringLiteral("order_ref is the receipt reference, <BRANCHCODE>-<YYMMDD>-<NNNN>. It is")
        << QStringLiteral("unique within the organisation and is the best key to quote when an")
        << QStringLiteral("order is disputed. A few legacy orders have none; for them it is")
        << QStringLiteral("null.") << QString()
        << QStringLiteral("avg_order_total = total_revenue / total_orders, truncated to whole")
        << QStringLiteral("piastres; it is 0 for an empty window.") << QString() << QString();
    heading(lines, QStringLiteral("6. PAGINATION"));
    // Worked through with the largest page of 5000: for a total_orders of 12000 a client asks for
    // offsets 0, 5000 and 10000, and the last answer returns 2000 rows.
    lines << QStringLiteral("Paging is optional today: without limit, one answer holds the whole")
          << QStringLiteral("window. total_orders always covers the whole window, so pages read")
          << QStringLiteral("with limit and offset keep the same totals. Rows are ordered by")
          << QStringLiteral("created_at, then order_id.") << QString()
          << QStringLiteral("Page from the start anyway: limit may become mandatory in a later")
          << QStringLiteral("version of this API. A client that reads returned and total_orders,")
          << QStringLiteral("and follows offset until it has them all, will not notice the")
          << QStringLiteral("change. One that assumes a single answer holds everything will")
          << QStringLiteral("silently lose rows.") << QString() << QString();
    heading(lines, QStringLiteral("7. ERRORS"));
    lines << QStringLiteral(
        "Standard HTTP status codes, with a JSON body of one member: {\"error\": \"...\"}")
          << QString() << QStringLiteral("  400   Bad parameters (e.g. from after to, limit < 1)")
          << QStringLiteral("  401   Missing, malformed, wrong, or revoked credentials")
          << QStringLiteral("  429   Rate limited - 30 requests/minute per IP") << QString()
          << QString();
    heading(lines, QStringLiteral("8. HANDLING THESE CREDENTIALS"));
    // "Password" means two things in this section: first the API password in credentials.txt,
    // then, in the last sentence, the passphrase that opens the archive.
    lines << QStringLiteral("Keep the password in a secret manager, never in source control. If it")
          << QStringLiteral("is ever exposed, tell us and we will rotate it: rotation is instant")
          << QStringLiteral("and changes only the password.") << QString()
          << QStringLiteral("Do not send this archive's password over the channel that carried the")
          << QStringLiteral("archive itself.");
}

} // namespace

QString handoffFilename(const QString &username, const QDateTime &issuedAt)
{
    // The username passes through the slug rules again, so what it adds to the file name is only
    // a-z, 0-9 and "-", at most 40 characters. The date is the UTC one: acme-pos-ab2cd3 issued at
    // 01:30 on 5 August in Cairo (UTC+3) gives velto-credentials-acme-pos-ab2cd3-2026-08-04.zip.
    const QString slug = credentialSlug(username);
    return QStringLiteral("velto-credentials-")
           + (slug.isEmpty() ? QStringLiteral("partner") : slug) + QLatin1Char('-')
           + isoTime(issuedAt).left(10) + QStringLiteral(".zip");
}

QString readmeText(const HandoffInput &input)
{
    QStringList lines;
    guideStart(lines, input, analyticsUrl(input.apiBase));
    guideRest(lines);
    return crlf(lines);
}

QString credentialsText(const HandoffInput &input)
{
    const QString endpoint = analyticsUrl(input.apiBase);
    // The quick test works on a copy, because the Endpoint section prints the address with its
    // placeholders. Both dates become the same day, and as the range is inclusive that asks for
    // one whole day, the one the guide names as the first live day.
    QString quick = endpoint;
    quick.replace(QLatin1String("YYYY-MM-DD"), QLatin1String("2026-08-04"));
    const QString title = QStringLiteral("VELTO ANALYTICS API - CREDENTIALS");
    // The name and the branch go through oneLine(), while username and password are printed
    // unchanged so that they can be copied exactly. Only the curl line quotes them for the shell:
    // a password a'b shows as a'b above and as a'\''b there. The quotes around the address keep
    // its "&" from ending the command.
    const QStringList lines{
        title,
        QString(title.size(), QLatin1Char('=')),
        QString(),
        QStringLiteral("Issued for : ") + oneLine(input.name),
        QStringLiteral("Branch     : ") + oneLine(input.branchName),
        QStringLiteral("Issued on  : ") + isoTime(input.issuedAt),
        QString(),
        QStringLiteral("Username   : ") + input.username,
        QStringLiteral("Password   : ") + input.password,
        QString(),
        QStringLiteral("Endpoint"),
        QStringLiteral("--------"),
        endpoint,
        QString(),
        QStringLiteral("(from and to are placeholders - replace with real dates, see README.txt)"),
        QString(),
        QStringLiteral("Authorization header"),
        QStringLiteral("--------------------"),
        basicAuthHeader(input.username, input.password),
        QString(),
        QStringLiteral("Quick test"),
        QStringLiteral("----------"),
        QStringLiteral("curl -u '") + shellQuoted(input.username) + QLatin1Char(':')
            + shellQuoted(input.password) + QStringLiteral("' \\"),
        QStringLiteral("  '") + quick + QLatin1Char('\''),
        QString(),
        QStringLiteral("Keep this file private. Do not commit it to source control."),
    };
    return crlf(lines);
}

// The order here becomes the order of the archive's entries. The texts mention each other by these
// names, so renaming a file means changing the wording in the other text as well.
std::vector<HandoffFile> buildHandoffFiles(const HandoffInput &input)
{
    return {{QStringLiteral("README.txt"), readmeText(input)},
            {QStringLiteral("credentials.txt"), credentialsText(input)}};
}

} // namespace velto::settings::handoff
