#include "team/payroll_pdf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velto::team {
namespace {

PayslipDoc pdfDoc(bool arabic)
{
    PayslipDoc doc;
    doc.orgName = QStringLiteral("Oakrun");
    doc.title = arabic ? QStringLiteral("قسيمة الراتب") : QStringLiteral("Payslip");
    doc.employeeLabel = arabic ? QStringLiteral("الموظف") : QStringLiteral("Employee");
    doc.employeeName = arabic ? QStringLiteral("منى عادل") : QStringLiteral("Mona Adel");
    doc.periodLabel = arabic ? QStringLiteral("الفترة") : QStringLiteral("Period");
    doc.periodText = QStringLiteral("01 Oct 2026 – 31 Oct 2026");
    doc.lines = {{arabic ? QStringLiteral("الراتب") : QStringLiteral("Salary"),
                  QStringLiteral("+EGP 6,000.00"), false, std::nullopt},
                 {arabic ? QStringLiteral("تأخير") : QStringLiteral("Late 25 min"),
                  QStringLiteral("-EGP 25.00"), true, QStringLiteral("Waived")}};
    doc.netLabel = arabic ? QStringLiteral("صافي الراتب") : QStringLiteral("Net pay");
    doc.netText = QStringLiteral("EGP 5,975.00");
    doc.rtl = arabic;
    return doc;
}

// The text pdftotext reads from the file, in compatibility form: extraction may give Arabic
// presentation forms.
QString pdfText(const QByteArray &bytes, const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("slip.pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    EXPECT_TRUE(reader.waitForFinished(20000));
    return QString::fromUtf8(reader.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC);
}

} // namespace

TEST(PayslipPdf, EnglishAndArabicCarryTheNameAndTheNetPay)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_FAIL() << "pdftotext is missing: scripts/setup installs poppler-utils";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const bool arabic : {false, true}) {
        const PayslipDoc doc = pdfDoc(arabic);
        const QByteArray bytes = payslipPdf(doc);
        ASSERT_TRUE(bytes.startsWith("%PDF")) << arabic;
        const QString text = pdfText(bytes, folder.path());
        for (const QString &expected : {doc.employeeName, doc.netLabel, doc.netText, doc.orgName})
            EXPECT_TRUE(text.contains(expected.normalized(QString::NormalizationForm_KC)))
                << (arabic ? "ar: " : "en: ") << expected.toStdString() << "\n"
                << text.toStdString();
    }
}

} // namespace velto::team
