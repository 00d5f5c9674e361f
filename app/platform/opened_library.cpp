/*
 * Opens a shared library with dlopen and keeps the first failure as text, so a caller can look up
 * a batch of functions and check once afterwards.
 */
#include "platform/opened_library.h"

#include <dlfcn.h>

namespace velto::platform {

OpenedLibrary::OpenedLibrary(const char *soname)
    : m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL))
    , m_soname(QString::fromLocal8Bit(soname))
{
    if (m_handle == nullptr) {
        // dlerror() clears its message when read, so it is called once and its text is copied
        // here.
        const char *reason = dlerror();
        m_openError
            = reason != nullptr ? QString::fromLocal8Bit(reason) : QStringLiteral("unknown reason");
    }
}

void *OpenedLibrary::symbol(const char *name)
{
    void *found = m_handle != nullptr ? dlsym(m_handle, name) : nullptr;
    // If a, b and c are looked up in turn and b and c are absent, b is the name kept.
    if (found == nullptr && m_handle != nullptr && m_missing.isEmpty())
        m_missing = QString::fromLatin1(name);
    return found;
}

QString OpenedLibrary::error(const QString &what) const
{
    if (m_handle == nullptr)
        return QStringLiteral("%1 %2 could not be loaded: %3").arg(what, m_soname, m_openError);
    if (!m_missing.isEmpty())
        return QStringLiteral("%1 %2 does not export %3").arg(what, m_soname, m_missing);
    return {};
}

} // namespace velto::platform
