// Its own keys, a plural, a stem it completes, core words (under a name the area also owns), a
// capability, a list memory key and a literal under no file's names.
void page(const Translator &t, Spec &spec, const QString &status, int count)
{
    spec.memoryKey = QStringLiteral("shop.list");
    auto state = DashRememberedState::Page{QStringLiteral("shop.board"), {}, {}};
    t(QStringLiteral("shop.title"));
    t(QStringLiteral("shop.items"), count);
    t(QStringLiteral("shop.status_") + status);
    t(QStringLiteral("common.save"));
    t(QStringLiteral("shop.shared"));
    can(QStringLiteral("shop.items.read"));
    open(QStringLiteral("en.json"));
}
