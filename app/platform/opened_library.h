// A library opened by its name on first use instead of linked: linked, its thousands of symbol
// bindings hold up every start for a feature few open.
#pragma once

#include <QString>

namespace velto::platform {

class OpenedLibrary
{
public:
    // Opened now and never closed, so the functions found stay valid for the process.
    explicit OpenedLibrary(const char *soname);

    // Looks `name` up into `function`; the first name missing is kept for error().
    template<class Function> bool find(Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(symbol(name));
        return function != nullptr;
    }

    // Opened, and every function asked for found.
    [[nodiscard]] bool complete() const { return m_handle != nullptr && m_missing.isEmpty(); }
    // "<what> <soname> could not be loaded: <reason>" or "<what> <soname> does not export <name>";
    // empty when complete.
    [[nodiscard]] QString error(const QString &what) const;

private:
    void *symbol(const char *name);

    void *m_handle = nullptr;
    QString m_soname;
    QString m_openError;
    QString m_missing;
};

} // namespace velto::platform
