// The new credential's declared form: the label's length is counted without its outer blanks, and
// a branch must be chosen.
#include "settings/data/integrations.h"

#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

// Types a label and a branch into the new credential's form and asks for the message of either
// field. The translator has an empty English table, so a message shows its key and can be
// recognised by it.
state::Translator keysOnly()
{
    return state::Translator(std::make_shared<state::Strings>(
                                 state::StringTables{{QStringLiteral("en"), state::StringTable{}}}),
                             QStringLiteral("en"));
}

TEST(CredentialFormTest, TheLabelIsAtMost120WithoutItsBlanksAndABranchIsChosen)
{
    // The second row types 123 units, of which 120 are left once the blanks are gone, so it
    // passes. Blanks alone leave nothing and fail as a missing label.
    const struct
    {
        const char *name;
        QString label;
        QString branch;
        bool labelOk;
        bool branchOk;
    } rows[] = {
        {"120 units", QString(120, u'a'), QStringLiteral("b1"), true, true},
        {"120 units inside blanks", QStringLiteral("  ") + QString(120, u'a') + QStringLiteral(" "),
         QStringLiteral("b1"), true, true},
        {"121 units", QString(121, u'a'), QStringLiteral("b1"), false, true},
        {"only blanks", QStringLiteral("   "), QStringLiteral("b1"), false, true},
        {"no branch", QStringLiteral("Acme"), QString(), true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        state::FormDraft draft(credentialForm(), keysOnly());
        draft.setValue(integrationKeys::name, row.label);
        draft.setValue(integrationKeys::branch_id, row.branch);
        // checkMessage is empty when the field is fine, hence the negation.
        EXPECT_EQ(!draft.checkMessage(integrationKeys::name), row.labelOk);
        EXPECT_EQ(!draft.checkMessage(integrationKeys::branch_id), row.branchOk);
    }
    state::FormDraft draft(credentialForm(), keysOnly());
    draft.setValue(integrationKeys::name, QString(121, u'a'));
    // The message is dereferenced, which relies on 121 units being refused; indexOf gives -1 when
    // the key isn't in it.
    EXPECT_NE(draft.checkMessage(integrationKeys::name)->indexOf(QStringLiteral("atMostChars")),
              -1);
}

} // namespace
} // namespace velto::settings
