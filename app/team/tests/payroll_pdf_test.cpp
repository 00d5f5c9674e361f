#include "team/payroll_pdf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velto::team {
namespace {

// The figures as the Arabic format writes them: each signed amount isolated left to right
// before its label, Arabic month names between Latin digits.
PayslipDoc pdfDoc(bool arabic)
{
    PayslipDoc doc;
    doc.orgName = QStringLiteral("Oakrun");
    doc.title = arabic ? QStringLiteral("قسيمة الراتب") : QStringLiteral("Payslip");
    doc.employeeLabel = arabic ? QStringLiteral("الموظف") : QStringLiteral("Employee");
    doc.employeeName = arabic ? QStringLiteral("منى عادل") : QStringLiteral("Mona Adel");
    doc.periodLabel = arabic ? QStringLiteral("الفترة") : QStringLiteral("Period");
    doc.periodText = arabic ? QStringLiteral(u"01 أكتوبر 2026 – 31 أكتوبر 2026")
                            : QStringLiteral("01 Oct 2026 – 31 Oct 2026");
    doc.lines
        = {{arabic ? QStringLiteral("الراتب") : QStringLiteral("Salary"),
            arabic ? QStringLiteral(u"\u2066+7,506.97\u2069 ج.م") : QStringLiteral("+EGP 7,506.97"),
            false, std::nullopt},
           {arabic ? QStringLiteral(u"تأخير 25 د") : QStringLiteral("Late 25 min"),
            arabic ? QStringLiteral(u"\u2066−25.00\u2069 ج.م") : QStringLiteral("−EGP 25.00"), true,
            arabic ? QStringLiteral(u"معفى") : QStringLiteral("Waived")}};
    doc.netLabel = arabic ? QStringLiteral("صافي الراتب") : QStringLiteral("Net pay");
    doc.netText
        = arabic ? QStringLiteral(u"\u20667,481.97\u2069 ج.م") : QStringLiteral("EGP 7,481.97");
    doc.estimateMark = arabic
                           ? QStringLiteral(u"تقدير · تقدير حتى تعتمد الفترة.")
                           : QStringLiteral("Estimate · An estimate until the period is approved.");
    doc.rtl = arabic;
    return doc;
}

// What pdftotext writes of the file made of `bytes`, kept as `name` in `folder`, with `options`.
QString pdftotextOf(const QByteArray &bytes, const QString &folder, const QString &name,
                    QStringList options = {})
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QProcess reader;
    options << QStringLiteral("-enc") << QStringLiteral("UTF-8") << path << QStringLiteral("-");
    reader.start(QStringLiteral("pdftotext"), options);
    EXPECT_TRUE(reader.waitForFinished(20000));
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// The text pdftotext reads from the file, in compatibility form: extraction may give Arabic
// presentation forms.
QString pdfText(const QByteArray &bytes, const QString &folder)
{
    return pdftotextOf(bytes, folder, QStringLiteral("slip.pdf"))
        .normalized(QString::NormalizationForm_KC);
}

// The faces pdffonts lists in the file pdfText wrote, one line each.
QStringList pdfFonts(const QString &folder)
{
    QProcess reader;
    reader.start(QStringLiteral("pdffonts"), {QDir(folder).filePath(QStringLiteral("slip.pdf"))});
    EXPECT_TRUE(reader.waitForFinished(20000));
    // Two lines of heading, then the faces.
    return QString::fromUtf8(reader.readAllStandardOutput())
        .split(u'\n', Qt::SkipEmptyParts)
        .mid(2);
}

// Where pdftotext finds a word of the file: the left edge of the first box whose text, in
// compatibility form, is `word` (or holds it, unless `exact`); none when no box does.
std::optional<double> wordLeft(const QByteArray &bytes, const QString &folder, const QString &word,
                               bool exact = false)
{
    const QString boxes
        = pdftotextOf(bytes, folder, QStringLiteral("boxes.pdf"), {QStringLiteral("-bbox")});
    static const QRegularExpression box(
        QStringLiteral(R"re(<word xMin="([0-9.]+)"[^>]*>([^<]*)</word>)re"));
    const QString wanted = word.normalized(QString::NormalizationForm_KC);
    for (auto match = box.globalMatch(boxes); match.hasNext();) {
        const auto found = match.next();
        const QString text = found.captured(2).normalized(QString::NormalizationForm_KC);
        if (exact ? text == wanted : text.contains(wanted))
            return found.captured(1).toDouble();
    }
    return std::nullopt;
}

} // namespace

// The Arabic payslip kept the English layout for its lines, the label at the left edge: on a
// right-to-left page a line's label stands on the right of its amount, as the payslip sheet has it.
TEST(PayslipPdf, ALinesLabelStandsAtThePagesStartEdge)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_FAIL() << "pdftotext is missing: scripts/setup installs poppler-utils";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "ar" : "en");
        const QByteArray bytes = payslipPdf(pdfDoc(arabic));
        // The lateness line: its label holds the minutes ("25"), its amount is 25.00. The reader
        // gives Arabic letter by letter, so the label is found by its figure.
        const auto label = wordLeft(bytes, folder.path(), QStringLiteral("25"), true);
        const auto amount = wordLeft(bytes, folder.path(), QStringLiteral("25.00"));
        ASSERT_TRUE(label && amount);
        EXPECT_EQ(*label > *amount, arabic) << *label << " " << *amount;
    }
}

TEST(PayslipPdf, EnglishAndArabicCarryTheNameAndEveryFigureInTheProductsFaces)
{
    for (const char *tool : {"pdftotext", "pdffonts"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_FAIL() << tool << " is missing: scripts/setup installs poppler-utils";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "ar" : "en");
        const PayslipDoc doc = pdfDoc(arabic);
        const QByteArray bytes = payslipPdf(doc);
        ASSERT_TRUE(bytes.startsWith("%PDF"));
        const QString text = pdfText(bytes, folder.path());
        // A word of the estimate mark: extraction may order an Arabic phrase's words otherwise.
        const QString markWord = arabic ? QStringLiteral(u"تقدير") : QStringLiteral("Estimate");
        // The figures read as digits in both languages: in Arabic the net pay, the dates and a
        // line's minutes had none.
        for (const QString &expected :
             {doc.employeeName, doc.netLabel, doc.orgName, markWord, QStringLiteral("7,481.97"),
              QStringLiteral("7,506.97"), QStringLiteral("25.00"), QStringLiteral("01"),
              QStringLiteral("31"), QStringLiteral("2026"), QStringLiteral("25")}) {
            EXPECT_TRUE(text.contains(expected.normalized(QString::NormalizationForm_KC)))
                << expected.toStdString() << "\n"
                << text.toStdString();
        }
        if (!arabic) {
            EXPECT_TRUE(text.contains(doc.netText)) << text.toStdString();
        }
        // Only the bundled faces are embedded, no face the system put in for a missing glyph.
        // A settled period's payslip carries no estimate mark.
        PayslipDoc settled = doc;
        settled.estimateMark.reset();
        EXPECT_FALSE(pdfText(payslipPdf(settled), folder.path())
                         .contains(markWord.normalized(QString::NormalizationForm_KC)));
        (void)pdfText(bytes, folder.path());
        const QStringList fonts = pdfFonts(folder.path());
        EXPECT_FALSE(fonts.isEmpty());
        for (const QString &font : fonts)
            EXPECT_TRUE(font.startsWith(QStringLiteral("IBMPlex"))) << font.toStdString();
    }
}

} // namespace velto::team
