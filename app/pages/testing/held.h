// Checks that a read mark's note says its figures are kept from an earlier answer, and walks a
// page's figures through a read answered, then read again in vain, then retried.
#pragma once

#include "pages/read_mark.h"
#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/saved_note.h"
#include "state/i18n/strings.h"

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>

namespace velto::pages::testing {

// The note opens with the held words, in the page's language, before the time they carry.
inline void expectSaysHeld(const QString &text, const state::Translator &t)
{
    const QString words = t(QStringLiteral("shell.heldCard"));
    const QString lead = words.left(words.indexOf(QStringLiteral("{{")));
    EXPECT_FALSE(lead.trimmed().isEmpty());
    EXPECT_TRUE(text.startsWith(lead)) << text.toStdString();
}

// The fixture's route answers as it did while the status is 0, and fails with the status else, as
// the service's transport throws a refusal.
inline std::shared_ptr<int> failable(AreaFixture &fixture, const QString &route)
{
    auto status = std::make_shared<int>(0);
    fixture.routes[route] = [status, answered = fixture.routes.at(route)](
                                const api::ApiRequest &request) -> api::ApiResponse {
        if (*status)
            throw api::ApiException(*status, std::nullopt, QStringLiteral("down"));
        return answered(request);
    };
    return status;
}

// A page whose figures came from one answer, for expectHeldAfterFailedRead.
struct HeldRead
{
    // Where the line over the figures stands (a page made again is looked up each time).
    std::function<QWidget *()> root;
    // The read's route answers with this status from now on; 0 answers as at first.
    std::function<void(int status)> failWith;
    // Reads the figures again the way the page would (a stale mark, a poll, a refresh).
    std::function<void()> readAgain;
    // The figures of the first answer are still on the page.
    std::function<void()> expectShown;
    // How many times the read has been sent.
    std::function<std::size_t()> sent;
};

// The figures are answered, then read again in vain with the status: they stay, under a line
// saying they are kept from an earlier answer with its time; its Retry reads again and, answered,
// the line goes.
inline void expectHeldAfterFailedRead(const HeldRead &read, const state::Translator &t, int status)
{
    const auto line = [&read]() -> ReadMarkLine * {
        QWidget *root = read.root();
        return root ? dynamic_cast<ReadMarkLine *>(
                   root->findChild<QWidget *>(QStringLiteral("read-mark-line")))
                    : nullptr;
    };
    const auto waitFor = [&line](bool marked) {
        for (int i = 0; i < 40 && (line() && line()->note()) != marked; ++i)
            settle(20);
    };
    ASSERT_NE(line(), nullptr);
    EXPECT_EQ(line()->note(), nullptr);
    read.failWith(status);
    read.readAgain();
    waitFor(true);
    ASSERT_NE(line(), nullptr);
    ASSERT_NE(line()->note(), nullptr);
    EXPECT_TRUE(line()->isVisibleTo(read.root()));
    expectSaysHeld(line()->note()->text(), t);
    read.expectShown();
    const std::size_t before = read.sent();
    read.failWith(0);
    ASSERT_NE(line()->note()->retryButton(), nullptr);
    line()->note()->retryButton()->activate();
    waitFor(false);
    EXPECT_GT(read.sent(), before);
    ASSERT_NE(line(), nullptr);
    EXPECT_EQ(line()->note(), nullptr);
    read.expectShown();
}

} // namespace velto::pages::testing
