// Tests may read what they type.
double typedBack(QLineEdit *field)
{
    return field->text().toDouble();
}
