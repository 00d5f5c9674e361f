// Tests may read any area's texts.
void pageTest(const Translator &t)
{
    t(QStringLiteral("cafe.menu.title"));
}
