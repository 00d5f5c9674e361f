// Each dialog on the form host says where a user opens it, beside its own code; the route walk
// opens what is declared, so a dialog that declares nothing would escape it. The sources are
// read here for the host names each dialog's file gives, and compared with the declarations the
// program holds.
#include "pages/declared_dialogs.h"
#include "platform/testing/program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace velto;

namespace {

// Hosts a dialog's file gives that stand in no dialog of their own.
const std::set<QString> kNoDialog = {
    // The departments dialog's line that adds one, saved in place.
    QStringLiteral("departments-add-line"),
};

// Dialogs the walk cannot reach yet, each for the record its opener needs that the demo's
// first screens lack. The list only shrinks: a name here that is declared fails the test.
const std::set<QString> kNotReachedYet = {};

struct Source
{
    QString path; // under app/
    QString text;
};

// The product sources outside the form host's own folder, tests and the demo service.
std::vector<Source> productSources()
{
    const QDir app(platform::testing::besideProgram(QStringLiteral(VELTO_APP_SOURCE_DIR)));
    std::vector<Source> sources;
    QDirIterator files(app.path(), {QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = app.relativeFilePath(files.next());
        if (path.startsWith(QLatin1String("pages/")) || path.startsWith(QLatin1String("mock/"))
            || path.contains(QLatin1String("/tests/")) || path.contains(QLatin1String("/testing/")))
            continue;
        QFile file(app.filePath(path));
        if (file.open(QIODevice::ReadOnly))
            sources.push_back({path, QString::fromUtf8(file.readAll())});
    }
    return sources;
}

// The functions making a host spec that take the host's name (`adminFormHost`, `tillHost`...).
std::set<QString> namingHostMakers(const std::vector<Source> &sources)
{
    static const QRegularExpression maker(
        QStringLiteral(R"re(FormHostSpec\s+(\w+)\s*\(([^)]*)\))re"));
    static const QRegularExpression nameParameter(QStringLiteral(R"re(\bname\s*(,|$))re"));
    std::set<QString> makers;
    for (const Source &source : sources)
        for (auto it = maker.globalMatch(source.text); it.hasNext();) {
            const auto match = it.next();
            if (nameParameter.match(match.captured(2).simplified()).hasMatch())
                makers.insert(match.captured(1));
        }
    return makers;
}

// The host names a file gives as literals: a host spec's `name` set, or the first text handed to
// a maker that takes the name.
std::set<QString> hostNamesIn(const QString &text, const std::set<QString> &makers)
{
    std::set<QString> names;
    static const QRegularExpression spec(QStringLiteral(R"re(FormHostSpec\s+(\w+)\s*[;=])re"));
    for (auto it = spec.globalMatch(text); it.hasNext();) {
        const QRegularExpression set(
            QRegularExpression::escape(it.next().captured(1))
            + QStringLiteral(R"re(\.name\s*=\s*QStringLiteral\("([^"]+)"\))re"));
        for (auto named = set.globalMatch(text); named.hasNext();)
            names.insert(named.next().captured(1));
    }
    for (const QString &maker : makers) {
        const QRegularExpression call(QStringLiteral(R"re(\b)re") + maker
                                      + QStringLiteral(R"re(\s*\()re"));
        for (auto it = call.globalMatch(text); it.hasNext();) {
            // The first text within the call's own parentheses.
            int depth = 1;
            for (qsizetype at = it.next().capturedEnd(); at < text.size() && depth > 0; ++at) {
                const QChar c = text[at];
                if (c == u'(')
                    ++depth;
                else if (c == u')')
                    --depth;
                else if (c == u'"') {
                    const qsizetype end = text.indexOf(u'"', at + 1);
                    if (end > at)
                        names.insert(text.mid(at + 1, end - at - 1));
                    break;
                }
            }
        }
    }
    return names;
}

TEST(DeclaredDialogs, EveryDialogOfTheSourcesDeclaresWhereItOpens)
{
    std::set<std::string> declared;
    for (const pages::DialogOpening &opening : pages::declaredDialogs())
        declared.insert(std::string(opening.host));
    const std::vector<Source> sources = productSources();
    ASSERT_GT(sources.size(), 100u) << "the app's sources were not found";
    const std::set<QString> makers = namingHostMakers(sources);
    EXPECT_TRUE(makers.count(QStringLiteral("adminFormHost")));
    static const QRegularExpression builds(QStringLiteral(R"re(\bFormDialog\s*\()re"));
    static const QRegularExpression dialogFile(QStringLiteral(R"re(\bFormDialog(Spec)?\b)re"));
    static const QRegularExpression declaration(
        QStringLiteral(R"re(DeclaredDialog\s+\w+\s*\(\s*"([^"]+)")re"));
    int dialogFiles = 0;
    for (const Source &source : sources) {
        SCOPED_TRACE(source.path.toStdString());
        // A declaration in a file the program does not link would never be walked.
        std::set<QString> declaredHere;
        for (auto it = declaration.globalMatch(source.text); it.hasNext();) {
            const QString host = it.next().captured(1);
            declaredHere.insert(host);
            EXPECT_TRUE(declared.count(host.toStdString()))
                << host.toStdString() << " is declared in a file the program lacks";
        }
        if (!dialogFile.match(source.text).hasMatch())
            continue;
        ++dialogFiles;
        const std::set<QString> named = hostNamesIn(source.text, makers);
        const bool allWaiting
            = !named.empty() && std::all_of(named.begin(), named.end(), [](const QString &host) {
                  return kNotReachedYet.count(host) > 0;
              });
        if (builds.match(source.text).hasMatch() && !allWaiting) {
            EXPECT_FALSE(declaredHere.empty()) << "builds a form dialog and declares no opening";
        }
        for (const QString &host : named)
            EXPECT_TRUE(declared.count(host.toStdString()) || kNoDialog.count(host)
                        || kNotReachedYet.count(host))
                << host.toStdString() << " declares no opening";
    }
    for (const QString &host : kNotReachedYet)
        EXPECT_FALSE(declared.count(host.toStdString()))
            << host.toStdString() << " is declared: take it off the list of those not reached";
    EXPECT_GT(dialogFiles, 40);
}

// The scan finds the names a dialog's file gives in each of the ways the app gives them.
TEST(DeclaredDialogs, TheScanReadsEachWayAHostIsNamed)
{
    const std::set<QString> makers = {QStringLiteral("tillHost")};
    const QString text = QStringLiteral(R"re(
        pages::FormHostSpec host;
        host.name = QStringLiteral("void-dialog");
        other.name = QStringLiteral("orders");
        : FormDialog(container, route, form(),
              tillHost(QStringLiteral("cash-movement-dialog"), QStringLiteral("cash"),
                       t(QStringLiteral("tills.saved")))
        label(QStringLiteral("tills.closeTill"));
    )re");
    EXPECT_EQ(
        hostNamesIn(text, makers),
        (std::set<QString>{QStringLiteral("void-dialog"), QStringLiteral("cash-movement-dialog")}));
}

} // namespace
