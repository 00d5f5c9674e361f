// Asks the translator it is given for one fixed basket key.
void page(const Translator &t)
{
    t(QStringLiteral("shop.basket.total"));
}
