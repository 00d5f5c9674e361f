/*
 * Maps the builder's codes and wire words to translated text. Most functions pick a translation
 * key from a fixed choice, but link and setup labels build theirs from the enum member's name, so
 * those names and the translation keys have to stay in step. A check finding takes two steps: its
 * code selects a key and tells whether the sentence names a piece, and then the piece's name is
 * looked up in the plan. Words that come from the service are compared exactly, including case.
 */
#include "admin/data/plan_words.h"

#include "state/branch_plan/presence.h"

namespace velto::admin {

namespace {

// The variable must match the placeholder's name in the translated sentence. The value is passed
// on as UTF-8, which is what toStdString() gives, so Arabic names survive.
state::TranslateOptions wordsNamed(const char *variable, const QString &value)
{
    state::TranslateOptions options;
    options.args[variable] = value.toStdString();
    return options;
}

struct WordsProblemKey
{
    // Points at a string literal, so it outlives the function that returned it and nobody frees
    // it.
    const char *key;
    // True when the sentence has to be given the piece's name; problemText then looks it up.
    bool named;
};

WordsProblemKey wordsProblemKey(state::ProblemCode code)
{
    using state::ProblemCode;
    // There is no default label, so a compiler that checks enum switches can point out a new code
    // that has no sentence yet.
    switch (code) {
    case ProblemCode::SectionNoOutput:
        return {"builder.problem.sectionNoOutput", true};
    // Not named, since the finding is precisely that there is no name to show. PieceNoName is the
    // same.
    case ProblemCode::SectionNoName:
        return {"builder.problem.sectionNoName", false};
    case ProblemCode::SectionDuplicateName:
        return {"builder.problem.sectionDuplicate", true};
    case ProblemCode::NoDefaultSection:
        return {"builder.problem.noDefault", false};
    case ProblemCode::PrinterNoHost:
        return {"builder.problem.printerNoHost", true};
    case ProblemCode::PrinterNoAddress:
        return {"builder.problem.printerNoAddress", true};
    case ProblemCode::PieceNoName:
        return {"builder.problem.pieceNoName", false};
    case ProblemCode::PosNoReceiptPrinter:
        return {"builder.problem.posNoReceipt", true};
    case ProblemCode::ScreenNoSection:
        return {"builder.problem.screenNoSection", true};
    case ProblemCode::KitchenPrinterUnused:
        return {"builder.problem.printerUnused", true};
    // Leaves the switch for the return below it, which also gives a value outside the listed codes
    // a valid key instead of running off the end.
    case ProblemCode::NoPos:
        break;
    }
    return {"builder.problem.noPos", false};
}

} // namespace

QString printerRoleLabel(const state::Translator &t, const QString &role)
{
    // The match is exact: "receipt" gives the receipt printer, while "Receipt" would give the
    // kitchen printer.
    return role == QLatin1String("receipt") ? t(QStringLiteral("builder.kind.receiptPrinter"))
                                            : t(QStringLiteral("builder.kind.kitchenPrinter"));
}

QString slotKindLabel(const state::Translator &t, const QString &kind)
{
    if (kind == QLatin1String("waiter"))
        return t(QStringLiteral("builder.kind.waiter"));
    if (kind == QLatin1String("kitchen"))
        return t(QStringLiteral("builder.kind.kitchen"));
    return t(QStringLiteral("builder.kind.pos"));
}

QString connectionLabel(const state::Translator &t, const QString &connection)
{
    if (connection == QLatin1String("network"))
        return t(QStringLiteral("builder.connection.network"));
    if (connection == QLatin1String("usb"))
        return t(QStringLiteral("builder.connection.usb"));
    if (connection == QLatin1String("bluetooth"))
        return t(QStringLiteral("builder.connection.bluetooth"));
    return connection;
}

QString linkLabel(const state::Translator &t, state::LinkKind kind)
{
    // A new link kind needs a translation under the name memberName gives it; nothing here checks
    // that the key exists.
    return t(QStringLiteral("builder.link.") + state::memberName(kind));
}

SetupLabel setupLabel(const state::Translator &t, state::Setup setup)
{
    // One member name yields two keys: the title's, and the same with "Body" at the end for the
    // description. Each setup needs both translations.
    const QString key = QStringLiteral("builder.setup.") + state::memberName(setup);
    return {t(key), t(key + QStringLiteral("Body"))};
}

QString routingText(const state::Translator &t, const QString &mode)
{
    if (mode == QLatin1String("off"))
        return t(QStringLiteral("builder.routing.off"));
    if (mode == QLatin1String("till"))
        return t(QStringLiteral("builder.routing.till"));
    if (mode == QLatin1String("kds"))
        return t(QStringLiteral("builder.routing.kds"));
    if (mode == QLatin1String("both"))
        return t(QStringLiteral("builder.routing.both"));
    return mode;
}

QString problemText(const state::Translator &t, const state::BuilderPlan &plan,
                    const state::Problem &problem)
{
    const WordsProblemKey key = wordsProblemKey(problem.code);
    // Leaves before the lookup, because a finding about the whole plan need not have a piece to
    // look up.
    if (!key.named)
        return t(QString::fromLatin1(key.key));
    // For PrinterNoHost on a piece called "Bar", the key is "builder.problem.printerNoHost" and
    // its name argument is "Bar". With an empty name, the translated "unnamed" word takes its
    // place, so the sentence has no gap.
    QString name = state::pieceName(plan, problem.piece);
    if (name.isEmpty())
        name = t(QStringLiteral("builder.unnamed"));
    return t(QString::fromLatin1(key.key), wordsNamed("name", name));
}

QString sectionPrinterName(const state::Translator &t, const QString &section)
{
    return t(QStringLiteral("builder.names.sectionPrinter"), wordsNamed("section", section));
}

QString categoryDisplayName(const api::PlanCategory &category, const QString &language)
{
    // A prefix test, so a regional tag such as "ar-EG" counts as Arabic too. The object check has
    // to come before get_object() below, as the translations may be another JSON type, null
    // included.
    if (!language.startsWith(QLatin1String("ar")) || !category.nameTranslations.is_object())
        return category.name;
    // if_contains gives null for an absent key, so the pointer is tested before its type.
    const boost::json::value *arabic = category.nameTranslations.get_object().if_contains("ar");
    if (!arabic || !arabic->is_string())
        return category.name;
    const boost::json::string &text = arabic->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

state::SetupNames setupNames(const state::Translator &t)
{
    // The values are matched by position and are all strings, so swapping two of them would still
    // compile and give pieces each other's names. Just the till gets a number, as in "<till> 1".
    return {t(QStringLiteral("builder.kind.pos")) + QStringLiteral(" 1"),
            t(QStringLiteral("builder.kind.receiptPrinter")),
            t(QStringLiteral("builder.kind.kitchenPrinter")),
            t(QStringLiteral("builder.kind.kitchen")),
            t(QStringLiteral("builder.names.kitchen")),
            t(QStringLiteral("builder.names.hot")),
            t(QStringLiteral("builder.names.cold")),
            t(QStringLiteral("builder.names.hotScreen")),
            t(QStringLiteral("builder.names.coldScreen"))};
}

} // namespace velto::admin
