// Completes a text key at run time: size "small" asks for "cafe.size_small".
void page(const Translator &t, const QString &size)
{
    t(QStringLiteral("cafe.size_") + size);
}
