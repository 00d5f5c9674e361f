#include "velto_dashboard/real/preferences.h"
#include "api/parse_options.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QtGlobal>

#include <boost/json.hpp>

#include <algorithm>

namespace velto::app {

namespace {

QByteArray preferencesJson(const std::vector<std::pair<QString, QString>> &entries)
{
    boost::json::object o;
    for (const auto &[k, v] : entries) {
        const QByteArray kk = k.toUtf8();
        const QByteArray vv = v.toUtf8();
        o[boost::json::string_view(kk.constData(), kk.size())]
            = boost::json::string_view(vv.constData(), vv.size());
    }
    return QByteArray::fromStdString(boost::json::serialize(o));
}

} // namespace

FilePreferences::FilePreferences(QString file, std::shared_ptr<PreferencesWriter> writer)
    : m_file(std::move(file))
    , m_writer(std::move(writer))
{}

std::shared_ptr<FilePreferences> FilePreferences::open(const QString &file,
                                                       std::shared_ptr<PreferencesWriter> writer)
{
    // A retried boot reopens the file its earlier owner may still be saving.
    writer->flush();
    std::shared_ptr<FilePreferences> prefs(new FilePreferences(file, std::move(writer)));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return prefs;
    const QByteArray text = f.readAll();
    boost::json::error_code ec;
    const boost::json::value v = boost::json::parse(
        boost::json::string_view(text.constData(), text.size()), ec, {}, api::answerParseOptions());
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

FilePreferences::~FilePreferences()
{
    flush();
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
    // The save carries the map of this moment; saves run one at a time in call order, so the file
    // ends with the map of the last call.
    const platform::Completer<> saved;
    handOver(preferencesJson(m_entries), saved);
    co_await saved;
}

void FilePreferences::handOver(QByteArray bytes, const platform::Completer<> &saved)
{
    if (!m_answers) {
        m_answers = std::make_unique<QObject>();
        // The writer's thread dies with the process: what is pending at the quit is saved first.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, m_answers.get(),
                             [this] { flush(); });
    }
    // The answers object outlives every save handed over: the destructor flushes first.
    m_writer->write(m_file, std::move(bytes),
                    [answers = m_answers.get(), saved](const std::optional<QString> &failure) {
                        QMetaObject::invokeMethod(
                            answers,
                            [saved, failure] {
                                if (failure)
                                    qWarning("%s", qUtf8Printable(*failure));
                                saved.complete();
                            },
                            Qt::QueuedConnection);
                    });
}

void FilePreferences::flush()
{
    m_writer->flush();
    // The answers are queued by now; delivered here, their callers' tasks end even when the
    // event loop does not turn again.
    if (m_answers && QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(m_answers.get(), QEvent::MetaCall);
}

} // namespace velto::app
