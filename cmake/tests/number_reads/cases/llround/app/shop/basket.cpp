// Converts at 100 piastres a pound, halves rounded away from zero: 0.125 gives 13, -0.125 gives
// -13.
qint64 piastres(double pounds)
{
    return std::llround(pounds * 100);
}
