// A module of this program's own: a library it loads on first use instead of linking, so the Qt
// modules behind it stay out of start-up. Its factory makes its one object for the interface
// version the program was built with.
#pragma once

#include <QString>
#include <QtGlobal>

namespace velto::platform {

namespace detail {
// The factory `fileName` exports from the program's folder, or null with the reason in `error`.
[[nodiscard]] QFunctionPointer ownModuleFactory(const QString &what, const QString &fileName,
                                                const char *factorySymbol, QString &error);
[[nodiscard]] QString ownModuleVersionError(const QString &what, const QString &fileName);
} // namespace detail

// The module's object, or null with the reason in `error` ("<what> <path> could not be loaded:
// …", "… does not export …", "… was built for another version"). Kept loaded for the process.
template<class Module>
[[nodiscard]] Module *loadOwnModule(const QString &what, const QString &fileName,
                                    const char *factorySymbol, int version, QString &error)
{
    const QFunctionPointer factory = detail::ownModuleFactory(what, fileName, factorySymbol, error);
    if (!factory)
        return nullptr;
    Module *made = reinterpret_cast<Module *(*)(int)>(factory)(version);
    if (!made)
        error = detail::ownModuleVersionError(what, fileName);
    return made;
}

} // namespace velto::platform
