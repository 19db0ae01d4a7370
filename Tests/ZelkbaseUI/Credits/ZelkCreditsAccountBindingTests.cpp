#include <memory>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkbaseUI/Credits/ZelkBudgetEditorUIState.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsAccountModel.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsAuthUIState.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsHeaderPillUIState.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsWalletPopoverUIState.hpp"

namespace zelk::ui {
namespace {

struct Counts {
    int account = 0;
    int changed = 0;
};

// Every credits state binds its account the same way: one notification per change of account,
// one per change of the account's data, none from an account it no longer watches, and a
// cleared account (announced once) when the account object goes first.
template <typename State>
void expectAccountBinding(void (State::*changedSignal)()) {
    testing::TempHome home;
    State state;
    Counts counts;
    QObject::connect(&state, &State::accountChanged, [&] { ++counts.account; });
    QObject::connect(&state, changedSignal, [&] { ++counts.changed; });
    auto first = std::make_unique<ZelkCreditsAccountModel>();
    ZelkCreditsAccountModel second;

    state.setAccount(first.get());
    EXPECT_EQ(state.account(), first.get());
    EXPECT_EQ(counts.account, 1);
    EXPECT_EQ(counts.changed, 1);

    state.setAccount(first.get());
    EXPECT_EQ(counts.account, 1);
    EXPECT_EQ(counts.changed, 1);

    Q_EMIT first->changed();
    EXPECT_EQ(counts.changed, 2);

    state.setAccount(&second);
    EXPECT_EQ(counts.account, 2);
    EXPECT_EQ(counts.changed, 3);
    Q_EMIT first->changed();
    EXPECT_EQ(counts.changed, 3);
    first.reset();
    EXPECT_EQ(counts.account, 2);
    EXPECT_EQ(state.account(), &second);

    auto third = std::make_unique<ZelkCreditsAccountModel>();
    state.setAccount(third.get());
    EXPECT_EQ(counts.account, 3);
    third.reset();
    EXPECT_EQ(state.account(), nullptr);
    EXPECT_EQ(counts.account, 4);
    EXPECT_EQ(counts.changed, 4);
    Q_EMIT second.changed();
    EXPECT_EQ(counts.changed, 4);

    state.setAccount(nullptr);
    EXPECT_EQ(counts.account, 4);
}

TEST(ZelkCreditsAccountBinding, EveryCreditsStateFollowsItsAccountOnce) {
    {
        SCOPED_TRACE("budget editor");
        expectAccountBinding<ZelkBudgetEditorUIState>(&ZelkBudgetEditorUIState::changed);
    }
    {
        SCOPED_TRACE("sign-in block");
        expectAccountBinding<ZelkCreditsAuthUIState>(&ZelkCreditsAuthUIState::changed);
    }
    {
        SCOPED_TRACE("header pill");
        expectAccountBinding<ZelkCreditsHeaderPillUIState>(&ZelkCreditsHeaderPillUIState::appearanceChanged);
    }
    {
        SCOPED_TRACE("wallet popover");
        expectAccountBinding<ZelkCreditsWalletPopoverUIState>(&ZelkCreditsWalletPopoverUIState::appearanceChanged);
    }
}

// The language a block is told: English by default and for an unknown code, one notification
// per real change.
TEST(ZelkCreditsAccountBinding, BlockLanguageNotifiesOnlyRealChanges) {
    ZelkBudgetEditorUIState editor;
    ZelkCreditsAuthUIState auth;
    int editorChanges = 0;
    int authChanges = 0;
    QObject::connect(&editor, &ZelkBudgetEditorUIState::changed, [&] { ++editorChanges; });
    QObject::connect(&auth, &ZelkCreditsAuthUIState::changed, [&] { ++authChanges; });
    EXPECT_EQ(editor.language(), "en");
    EXPECT_EQ(auth.language(), "en");
    for (const char* code : {"tr", "tr", "xx", "en"}) {
        editor.setLanguage(QString::fromLatin1(code));
        auth.setLanguage(QString::fromLatin1(code));
    }
    // tr, then back to English for "xx"; "en" is no change any more.
    EXPECT_EQ(editorChanges, 2);
    EXPECT_EQ(authChanges, 2);
    EXPECT_EQ(editor.language(), "en");
    auth.setLanguage(QStringLiteral("tr"));
    EXPECT_EQ(auth.language(), "tr");
}

} // namespace
} // namespace zelk::ui
