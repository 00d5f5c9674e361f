#include "team/payroll_pdf.h"

#include "design/fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace velto::team {

namespace {

// Runs of Latin digits with their separators set in the product's figure face. In the
// Arabic face a digit inside Arabic text is drawn through a glyph the font's character map
// does not list, so the PDF's text layer had no digit of a right-to-left page.
QString ppEsc(const QString &text)
{
    const auto figure = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto joins = [](QChar c) { return c == u',' || c == u'.' || c == u':'; };
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!figure(text[i])) {
            out += QString(text[i]).toHtmlEscaped();
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size()
               && (figure(text[end])
                   || (joins(text[end]) && end + 1 < text.size() && figure(text[end + 1]))))
            ++end;
        out += QStringLiteral("<span style=\"font-family:'IBM Plex Mono';\">")
               + text.mid(i, end - i) + QStringLiteral("</span>");
        i = end;
    }
    return out;
}

// A figure reads left to right inside a right-to-left page.
QString ppFigure(const QString &text)
{
    return QStringLiteral("<span dir=\"ltr\">") + ppEsc(text) + QStringLiteral("</span>");
}

// A line of the slip: its label at the page's start edge and its amount at the end edge, as the
// payslip sheet has them. The cells run left to right whatever the page's direction, so in Arabic
// the amount's cell comes first.
QString ppRow(bool rtl, const QString &labelStyle, const QString &label, const QString &amountStyle,
              const QString &amount)
{
    const QString labelCell
        = QStringLiteral("<td align=\"%1\" %2>%3</td>")
              .arg(rtl ? QStringLiteral("right") : QStringLiteral("left"), labelStyle, label);
    const QString amountCell
        = QStringLiteral("<td align=\"%1\" %2>%3</td>")
              .arg(rtl ? QStringLiteral("left") : QStringLiteral("right"), amountStyle, amount);
    return QStringLiteral("<tr>") + (rtl ? amountCell + labelCell : labelCell + amountCell)
           + QStringLiteral("</tr>");
}

QString ppHtml(const PayslipDoc &doc)
{
    const QString dir = doc.rtl ? QStringLiteral("rtl") : QStringLiteral("ltr");
    // Start and end sides follow the page's direction.
    const QString start = doc.rtl ? QStringLiteral("right") : QStringLiteral("left");
    QString html = QStringLiteral("<html dir=\"%1\"><body style=\"font-family:'IBM Plex Sans "
                                  "Arabic'; font-size:11pt;\">")
                       .arg(dir);
    html += QStringLiteral("<p align=\"%1\" style=\"font-size:20pt; font-weight:bold; "
                           "margin-bottom:4pt;\">%2</p>")
                .arg(start, ppEsc(doc.orgName));
    html += QStringLiteral("<p align=\"%1\" style=\"font-size:15pt; color:#666666; "
                           "margin-bottom:20pt;\">%2</p>")
                .arg(start, ppEsc(doc.title));
    if (doc.estimateMark)
        html += QStringLiteral("<p align=\"%1\" style=\"font-size:12pt; font-weight:bold; "
                               "color:#B45309; margin-top:-12pt; margin-bottom:20pt;\">%2</p>")
                    .arg(start, ppEsc(*doc.estimateMark));
    html += QStringLiteral("<table align=\"%1\" cellspacing=\"0\" cellpadding=\"0\" "
                           "style=\"margin-bottom:20pt;\">")
                .arg(start);
    for (const auto &[label, value] : {std::pair{doc.employeeLabel, doc.employeeName},
                                       std::pair{doc.periodLabel, doc.periodText}}) {
        const QString labelCell
            = QStringLiteral("<td style=\"color:#666666; padding-bottom:4pt;\">%1</td>")
                  .arg(ppEsc(label));
        const QString valueCell = QStringLiteral("<td>%1</td>").arg(ppEsc(value));
        // 16 points after the label; the cells run left to right, so in Arabic the label
        // stands on the right.
        const QString gap = QStringLiteral("<td width=\"16\"></td>");
        html += QStringLiteral("<tr>")
                + (doc.rtl ? valueCell + gap + labelCell : labelCell + gap + valueCell)
                + QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"6\" "
                           "style=\"border-collapse:collapse;\">");
    for (const PayslipDocLine &line : doc.lines) {
        QString label = ppEsc(line.label);
        if (line.waived && line.note)
            label += QStringLiteral(" (") + ppEsc(*line.note) + u')';
        const QString style = line.waived
                                  ? QStringLiteral("color:#888888; text-decoration:line-through; ")
                                  : QString();
        html += ppRow(doc.rtl,
                      QStringLiteral("style=\"%1border-bottom:1px solid #DDDDDD;\"").arg(style),
                      label,
                      QStringLiteral("style=\"%1border-bottom:1px solid #DDDDDD; "
                                     "white-space:nowrap;\"")
                          .arg(style),
                      ppFigure(line.amount));
    }
    html += QStringLiteral("</table>");
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td "
                           "style=\"background-color:#111111; font-size:2pt;\">&nbsp;</td></tr>"
                           "</table>");
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"6\">");
    html += ppRow(doc.rtl, QStringLiteral("style=\"font-size:16pt; font-weight:bold;\""),
                  ppEsc(doc.netLabel),
                  QStringLiteral("style=\"font-size:16pt; font-weight:bold; white-space:nowrap;\""),
                  ppFigure(doc.netText));
    if (doc.carryOutLabel)
        html += ppRow(doc.rtl, QString(), ppEsc(*doc.carryOutLabel),
                      QStringLiteral("style=\"white-space:nowrap;\""),
                      ppFigure(doc.carryOutText.value_or(QString())));
    html += QStringLiteral("</table></body></html>");
    return html;
}

// The direction marks and isolates around the figures are in neither bundled face: Qt took a
// system face that maps them and embedded it in the file. Drawn from the text's own face they
// hide, as marks do, and still order the figures.
void keepBidiControlsInTheirFace(QTextDocument &text)
{
    QTextCharFormat own;
    own.setFontStyleStrategy(QFont::NoFontMerging);
    for (const char16_t mark : {u'\u200E', u'\u200F', u'\u202A', u'\u202B', u'\u202C', u'\u202D',
                                u'\u202E', u'\u2066', u'\u2067', u'\u2068', u'\u2069'}) {
        for (QTextCursor at = text.find(QString(QChar(mark))); !at.isNull();
             at = text.find(QString(QChar(mark)), at))
            at.mergeCharFormat(own);
    }
}

} // namespace

QByteArray payslipPdf(const PayslipDoc &doc)
{
    design::ensureVeltoFonts();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(doc.title + QStringLiteral(" · ") + doc.employeeName);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
        writer.setResolution(300);
        QTextDocument text;
        // Laid out at the writer's resolution, so point sizes come out as points on the page.
        text.documentLayout()->setPaintDevice(&writer);
        QFont font(QStringLiteral("IBM Plex Sans Arabic"));
        font.setPointSizeF(11);
        text.setDefaultFont(font);
        QTextOption option = text.defaultTextOption();
        option.setTextDirection(doc.rtl ? Qt::RightToLeft : Qt::LeftToRight);
        text.setDefaultTextOption(option);
        text.setHtml(ppHtml(doc));
        keepBidiControlsInTheirFace(text);
        // The page is the writer's: its size less the margins, with no page numbers.
        text.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
        text.print(&writer);
    }
    buffer.close();
    return bytes;
}

} // namespace velto::team
