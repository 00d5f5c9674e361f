/*
 * Builds real ledger lists in a host widget and checks what they lay out: the least width of a row
 * with a long note, the look of an amount, and how many rows a huge ledger makes. The fixture must
 * be started with a language before a list is built, because the list reads from its container.
 * Rows and their labels are found by object name, with the entry's id at the end of the row's
 * name.
 */
#include "customers/member_section.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/many_rows.h"

#include "selling/data/labels.h"
#include "state/i18n/providers.h"

#include "design/theme.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace velto::customers {
namespace {

using pages::testing::settle;

// Everything but the note is fixed, so two lists built from this differ in width only through the
// note. The id e1 gives the row the name ledger-row-e1, which the tests look for.
api::LedgerEntry entryWithNote(const QString &note)
{
    api::LedgerEntry entry;
    entry.id = QStringLiteral("e1");
    entry.kind = QStringLiteral("adjust");
    entry.source = QStringLiteral("merge");
    entry.currency = QStringLiteral("visits");
    entry.points = 6;
    entry.branchName = QStringLiteral("Heliopolis");
    entry.createdAt = api::ApiDateTime(std::chrono::milliseconds(1'778'580'000'000));
    entry.note = note;
    return entry;
}

// A merge writes the other record's id into its ledger note: one unbroken run of letters, digits
// and hyphens. It wraps inside the row, which keeps the width of the sheet it stands in, so the
// figures beside it are not cut.
TEST(CustomerLedger, AnUnbrokenNoteWrapsInsideItsRow)
{
    pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        fixture.start(QString::fromLatin1(language));
        QWidget host;
        host.setLayoutDirection(QString::fromLatin1(language) == QStringLiteral("ar")
                                    ? Qt::RightToLeft
                                    : Qt::LeftToRight);
        host.resize(1280, 800);
        // Builds a list of one entry, lets it settle and returns the minimum widths of the row and
        // of the list. A text that cannot break pushes its minimum width out to its full length,
        // so these figures show whether it wraps. A row that is not found gives -1.
        const auto minimumWidths = [&](const QString &note) {
            QWidget *list = ledgerList(&host, *fixture.container, {entryWithNote(note)}, {});
            list->setParent(&host);
            host.show();
            settle();
            QWidget *row = list->findChild<QWidget *>(QStringLiteral("ledger-row-e1"));
            const std::pair widths{row ? row->minimumSizeHint().width() : -1,
                                   list->minimumSizeHint().width()};
            // The host would delete the list only at the end of the round. Deleting it here keeps
            // one list in the host at a time.
            delete list;
            return widths;
        };
        // The short note sets the measure. The check after it stops the test if the row was not
        // found, since comparing against -1 would say nothing about wrapping.
        const auto [rowWidth, listWidth] = minimumWidths(QStringLiteral("Merged"));
        ASSERT_GT(rowWidth, 0);
        // The first note has spaces and hyphens where a line might break; the second, 400 equal
        // letters, has none, so it fits only if the text may break inside a word.
        for (const QString &note :
             {QStringLiteral("Merged with member e5abc153-09df-4b20-8e83-280c6d5ac5a5"),
              QString(400, QLatin1Char('n'))}) {
            SCOPED_TRACE(note.toStdString());
            const auto [noteRow, noteList] = minimumWidths(note);
            // The least width may not grow with the note at all, in the row or in the list around
            // it.
            EXPECT_LE(noteRow, rowWidth);
            EXPECT_LE(noteList, listWidth);
        }
    }
}

// An amount is its signed figure in the monospace face with its unit after it in the small muted
// type, on one line; an entry a later one undid has both struck through and its figure muted.
TEST(CustomerLedger, AnAmountIsItsFigureThenItsUnitAndAnUndoneOneIsStruck)
{
    pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        fixture.start(QString::fromLatin1(language));
        QWidget host;
        host.resize(1280, 800);
        api::LedgerEntry earned = entryWithNote({});
        earned.id = QStringLiteral("e1");
        earned.kind = QStringLiteral("earn");
        earned.source = QStringLiteral("sale");
        earned.currency = QStringLiteral("points");
        earned.points = 40;
        // Copied after the earned entry is filled in, so it shares the currency and differs in
        // what makes it a reversal. Its reversesId names e1, and that alone marks the earned entry
        // as undone; the reversal itself is not struck.
        api::LedgerEntry reversed = earned;
        reversed.id = QStringLiteral("e2");
        reversed.kind = QStringLiteral("reverse_earn");
        reversed.source = QStringLiteral("refund");
        reversed.points = -40;
        reversed.reversesId = QStringLiteral("e1");
        QWidget *list = ledgerList(&host, *fixture.container, {reversed, earned}, {});
        list->setParent(&host);
        host.show();
        settle();
        const design::VeltoColors &c = design::VeltoTheme::of(&host).colors();
        const struct
        {
            const char *row;
            QString figure;
            bool struck;
        } rows[] = {
            {"ledger-row-e2", QStringLiteral("\u2066\u221240\u2069"), false},
            {"ledger-row-e1", QStringLiteral("\u2066+40\u2069"), true},
        };
        for (const auto &row : rows) {
            SCOPED_TRACE(row.row);
            QWidget *shown = list->findChild<QWidget *>(QString::fromLatin1(row.row));
            ASSERT_TRUE(shown);
            auto *figure = shown->findChild<QLabel *>(QStringLiteral("ledger-amount-figure"));
            auto *unit = shown->findChild<QLabel *>(QStringLiteral("ledger-amount-unit"));
            ASSERT_TRUE(figure && unit);
            EXPECT_EQ(figure->text(), row.figure);
            // The unit is expected as for 40 in both rows, though one entry holds -40: its form
            // follows the size of the amount and not the sign.
            EXPECT_EQ(unit->text().trimmed(),
                      selling::loyaltyUnitLabel(fixture.container->read(state::tProvider),
                                                QStringLiteral("points"), 40));
            EXPECT_TRUE(figure->font().family().contains(QStringLiteral("Mono")));
            EXPECT_LT(unit->font().pixelSize(), figure->font().pixelSize());
            EXPECT_EQ(unit->palette().color(QPalette::WindowText), c.textMuted);
            // The unit is muted in either row, so only the figure's colour tells an undone entry
            // from one that stands.
            EXPECT_EQ(figure->palette().color(QPalette::WindowText),
                      row.struck ? c.textMuted : c.text);
            EXPECT_EQ(figure->font().strikeOut(), row.struck);
            EXPECT_EQ(unit->font().strikeOut(), row.struck);
            // One line: the two parts side by side.
            EXPECT_LT(std::abs(figure->geometry().center().y() - unit->geometry().center().y()), 4);
        }
        delete list;
    }
}

// A ledger of 100,000 entries made a row each: the list shows the first and tells the rest.
TEST(CustomerLedger, AHundredThousandEntriesShowTheFirstAndTellTheRest)
{
    pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
    fixture.start(QStringLiteral("en"));
    QWidget host;
    QList<api::LedgerEntry> entries;
    entries.reserve(pages::testing::kManyRows);
    for (int i = 0; i < pages::testing::kManyRows; ++i) {
        api::LedgerEntry entry = entryWithNote(QStringLiteral("Visit"));
        // Each entry gets its own id, so each row has its own name and the rows can be counted by
        // the shared start of their names.
        entry.id = QStringLiteral("e") + QString::number(i);
        entries.append(entry);
    }
    QWidget *list = ledgerList(&host, *fixture.container, entries, {});
    list->setParent(&host);
    pages::testing::expectFirstRowsAndTheRestTold(*list, QStringLiteral("ledger-row-"));
}

} // namespace
} // namespace velto::customers
