#include "velto_dashboard/real/preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <boost/json.hpp>

#include <filesystem>

#if !defined(_WIN32)
#include <unistd.h>
#endif
#include <system_error>

namespace velto::app {

std::shared_ptr<FilePreferences> FilePreferences::open(const QString &file)
{
    std::shared_ptr<FilePreferences> prefs(new FilePreferences(file));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return prefs;
    const QByteArray text = f.readAll();
    boost::json::error_code ec;
    const boost::json::value v
        = boost::json::parse(boost::json::string_view(text.constData(), text.size()), ec);
    if (ec || !v.is_object())
        return prefs;
    for (const auto &member : v.get_object()) {
        if (!member.value().is_string())
            continue;
        const auto &s = member.value().get_string();
        prefs->m_entries.emplace_back(
            QString::fromUtf8(member.key().data(), static_cast<qsizetype>(member.key().size())),
            QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
    }
    return prefs;
}

std::optional<QString> FilePreferences::value(const QString &key) const
{
    for (const auto &[k, v] : m_entries)
        if (k == key)
            return v;
    return std::nullopt;
}

QCoro::Task<> FilePreferences::setString(const QString &key, std::optional<QString> value)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const auto &e) { return e.first == key; });
    if (!value) {
        if (it != m_entries.end())
            m_entries.erase(it);
    } else if (it != m_entries.end()) {
        it->second = *value;
    } else {
        m_entries.emplace_back(key, *value);
    }
    boost::json::object o;
    for (const auto &[k, v] : m_entries) {
        const QByteArray kk = k.toUtf8();
        const QByteArray vv = v.toUtf8();
        o[boost::json::string_view(kk.constData(), kk.size())]
            = boost::json::string_view(vv.constData(), vv.size());
    }
    const std::string json = boost::json::serialize(o);
    // Writes run in call order on the UI thread, each with the map of its own moment.
    write(QByteArray::fromStdString(json));
    co_return;
}

void FilePreferences::write(const QByteArray &json) const
{
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    const QString tmpPath = m_file + QStringLiteral(".tmp");
    QFile tmp(tmpPath);
    if (!tmp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    if (tmp.write(json) != json.size() || !tmp.flush()) {
        tmp.close();
        return;
    }
#if !defined(_WIN32)
    // On disk before the rename, so a crash leaves the old file or the new one, never a torn one.
    if (::fsync(tmp.handle()) != 0) {
        tmp.close();
        return;
    }
#endif
    tmp.close();
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(tmpPath).toStdString(),
                            QFile::encodeName(m_file).toStdString(), ec);
}

} // namespace velto::app
