// Holds one function that returns 0 and touches no state.
int nothing()
{
    return 0;
}
