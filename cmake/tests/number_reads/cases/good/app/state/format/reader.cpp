// The grammar itself converts digits.
double read(const QString &text)
{
    return text.toDouble();
}
