// Asks the translator it is given for one fixed text key.
void page(const Translator &t)
{
    t(QStringLiteral("cafe.menu.title"));
}
