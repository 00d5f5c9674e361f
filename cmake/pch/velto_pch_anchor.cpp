// Anchor unit of the precompiled-header targets.
namespace velto::pch {
int anchor()
{
    return 0;
}
} // namespace velto::pch
