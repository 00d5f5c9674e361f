double price(QLineEdit *field)
{
    return field->text().toDouble();
}
