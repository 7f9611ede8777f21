/*
 * Exercises the split panel view model's panel list, focus and width arithmetic. It covers
 * creating the first panel, adding panels on a later turn up to three, loading workspaces,
 * removing panels with the focus index clamped, focusing panels behind an echo guard, and
 * computing equal splits and divider drags. A fake set of page handles replaces web views, so each
 * store's current address and whether it can take focus are whatever the test puts in a map. The
 * fixture resets the shared profile manager before and after each test. Additions and removals
 * land on a later turn, so the tests wait on the main loop for them.
 */
#include <map>

#include <gtest/gtest.h>

#include "support/LogCapture.hpp"
#include "bridge/WebViewStore.hpp"
#include "core/AppConstants.hpp"
#include "storage/ProfileManager.hpp"
#include "storage/ToastManager.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"
#include "windows/SplitPanelViewModel.hpp"

namespace tavrin {
namespace {

using testing::LogCapture;
using testing::runMainLoopUntil;

// Page handles without web views; the "current address" of a store is whatever the test says.
struct FakePages {
    // Keyed by store address. A store listed here counts as having a web view for both currentURL
    // and focusWebView, and an unlisted store has none.
    std::map<const WebViewStore*, std::string> addresses;
    // Counts focusPrompt calls, so a test can see whether focusing a panel reached the prompt.
    int promptFocuses = 0;

    SplitPanelViewModel::PageHandles handles() {
        SplitPanelViewModel::PageHandles h;
        // Every new store gets the toast manager passed in, which the add-panel test compares with
        // the model's own.
        h.makeStore = [](const std::shared_ptr<ToastManager>& toasts) {
            auto store = WebViewStore::create();
            store->toastManager = toasts;
            return store;
        };
        // Returning nullopt for unlisted stores models a page with no web view, which makes
        // addPanel fall back to the origin.
        h.currentURL = [this](WebViewStore& store) -> std::optional<std::string> {
            auto it = addresses.find(&store);
            if (it == addresses.end()) return std::nullopt;
            return it->second;
        };
        // Focusing succeeds only for stores listed in the map; the focus test relies on this to
        // take both branches.
        h.focusWebView = [this](WebViewStore& store) { return addresses.count(&store) != 0; };
        h.focusPrompt = [this](WebViewStore&) { ++promptFocuses; };
        return h;
    }
};

class SplitPanelViewModelTest : public ::testing::Test {
protected:
    void SetUp() override { ProfileManager::resetSharedForTesting(); }
    void TearDown() override { ProfileManager::resetSharedForTesting(); }

    std::shared_ptr<SplitPanelViewModel> makeModel(int panels) {
        // Builds the model on the active profile with one panel, then asks for the rest. The extra
        // panels appear on later turns, so settle waits until the count matches.
        auto model =
            SplitPanelViewModel::makeInitialPanelModel(WebViewStore::create(), nullptr, ProfileManager::shared().activeProfileId(), pages.handles());
        for (int i = 1; i < panels; ++i) model->addPanel(nullptr);
        settle(*model, static_cast<size_t>(panels));
        return model;
    }
    static void settle(SplitPanelViewModel& model, size_t count) {
        // An ASSERT inside this helper only returns from the helper, but a timeout still marks the
        // test as failed.
        ASSERT_TRUE(runMainLoopUntil([&] { return model.panels().size() == count; }));
    }
    static std::vector<std::string> ids(const SplitPanelViewModel& model) {
        std::vector<std::string> result;
        for (const auto& p : model.panels()) result.push_back(p.id);
        return result;
    }

    // Temporary XDG directories keep profile and database files out of the real home.
    testing::TempXdg home;
    // Captures log output so tests can assert on the messages the model writes.
    LogCapture logs;
    FakePages pages;
};

TEST_F(SplitPanelViewModelTest, StartsWithOnePanelOnTheOriginOfTheActiveProfile) {
    auto model = makeModel(1);
    ASSERT_EQ(model->panels().size(), 1u);
    EXPECT_EQ(model->panels()[0].url, geminiHomeURL);
    EXPECT_EQ(model->profileId(), ProfileManager::shared().activeProfileId());
    EXPECT_EQ(model->panels()[0].profileId, model->profileId());
    EXPECT_EQ(model->focusedPanel(), model->panels()[0].webViewStore);
}

TEST_F(SplitPanelViewModelTest, AddPanelAppendsOnTheFocusedPagesLiveAddressOneTurnLater) {
    auto model = makeModel(1);
    model->setToastManager(std::make_shared<ToastManager>());
    // Panel 0 is the focused one, so the next addPanel should copy this address.
    pages.addresses[model->panels()[0].webViewStore.get()] = geminiHomeURL + "/app/abc";

    model->addPanel(nullptr);
    // addPanel defers the append, so the count cannot change until the main loop runs.
    EXPECT_EQ(model->panels().size(), 1u) << "appended only after the caller has returned";
    settle(*model, 2);
    EXPECT_EQ(model->panels()[1].url, geminiHomeURL + "/app/abc");
    EXPECT_EQ(model->panels()[1].webViewStore->toastManager, model->toastManager());
    EXPECT_EQ(model->focusedPanelIndex(), 0);

    // A focused page without a web view: the new panel opens on the origin.
    pages.addresses.clear();
    model->addPanel(nullptr);
    settle(*model, 3);
    EXPECT_EQ(model->panels()[2].url, geminiHomeURL);
}

TEST_F(SplitPanelViewModelTest, AddPanelOnAnAddressOpensOnlyTheNewPanelThere) {
    auto model = makeModel(2);
    pages.addresses[model->panels()[0].webViewStore.get()] = geminiHomeURL + "/app/abc";
    // Copied before the add so the loop below can show that the existing panels keep their ids and
    // URLs when an explicit address is given.
    const auto before = model->panels();
    model->addPanel(nullptr, geminiHomeURL + "/gem/xyz");
    settle(*model, 3);
    EXPECT_EQ(model->panels()[2].url, geminiHomeURL + "/gem/xyz");
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(model->panels()[i].id, before[i].id);
        EXPECT_EQ(model->panels()[i].url, before[i].url);
    }
    EXPECT_EQ(model->focusedPanelIndex(), 0);
    // Three panels make the model full, matching the refusal of a fourth below.
    EXPECT_TRUE(model->isFull());
}

TEST_F(SplitPanelViewModelTest, AddPanelRefusesAFourthPanel) {
    auto model = makeModel(3);
    model->addPanel(nullptr);
    // There is no count to wait for, since nothing should be added. A fixed 50 ms gives any
    // deferred append time to land.
    testing::runMainLoopFor(std::chrono::milliseconds(50));
    EXPECT_EQ(model->panels().size(), 3u);
    EXPECT_TRUE(logs.contains("3", "Maximum number of panels reached"));
}

TEST_F(SplitPanelViewModelTest, LoadWorkspaceMakesOnePanelPerValidAddress) {
    struct Case {
        std::vector<std::string> urls;
        size_t expectedPanels;  // 0: the window keeps its panels
        const char* expectedLog;
    };
    // Four valid URLs give four panels. A list with one invalid entry drops it and logs its text.
    // An empty list, or one with no valid URL, leaves the window's panels as they were.
    const std::vector<Case> cases = {
        {{"http://a.test/1", "http://a.test/2", "http://a.test/3", "http://a.test/4"}, 4, nullptr},
        {{"http://a.test/1", "not a url"}, 1, "Invalid URL string in workspace: not a url"},
        {{}, 0, "Attempted to load a workspace with no URLs."},
        {{"nope", "also nope"}, 0, "Invalid URL string in workspace: also nope"},
    };
    for (const auto& c : cases) {
        auto model = makeModel(2);
        // Focus moves to panel 1 first, so a successful load can be seen putting focus back on
        // index 0.
        model->focusPanel(1);
        ASSERT_TRUE(runMainLoopUntil([&] { return model->focusedPanelIndex() == 1; }));
        auto before = ids(*model);
        model->loadWorkspace(c.urls, nullptr);
        // An expected count of 0 marks a rejected workspace. The test waits a fixed time, then
        // compares ids to show that no panel was replaced.
        if (c.expectedPanels == 0) {
            testing::runMainLoopFor(std::chrono::milliseconds(50));
            EXPECT_EQ(ids(*model), before);
        } else {
            settle(*model, c.expectedPanels);
            EXPECT_EQ(model->panels()[0].url, c.urls[0]);
            EXPECT_EQ(model->focusedPanelIndex(), 0);
        }
        if (c.expectedLog) {
            EXPECT_TRUE(logs.containsText(c.expectedLog)) << c.expectedLog;
        }
    }
}

TEST_F(SplitPanelViewModelTest, ClosingPanelsKeepsTheFocusIndexWithinThePanels) {
    struct Case {
        int focused;
        int removed;
        int expectedFocus;
        int expectedSurvivorOfOldIndex;  // the old index now at the expected focus
    };
    // Right-most focused and closed: focus clamps to 1. Left-most closed while 1 is focused:
    // the focus index stays 1, which is now the former third panel.
    const std::vector<Case> cases = {{2, 2, 1, 1}, {1, 0, 1, 2}};
    for (const auto& c : cases) {
        auto model = makeModel(3);
        model->focusPanel(c.focused);
        ASSERT_TRUE(runMainLoopUntil([&] { return model->focusedPanelIndex() == c.focused; }));
        auto before = ids(*model);
        model->removePanel(c.removed);
        // Removal is deferred too, so the test waits for the count to drop to two.
        settle(*model, 2);
        EXPECT_EQ(model->focusedPanelIndex(), c.expectedFocus);
        // Identity is checked by id. For case {1, 0, 1, 2}, panels [A, B, C] focused on B lose A,
        // leaving [B, C]. The focus index stays 1, which now holds C, the old index 2.
        EXPECT_EQ(model->panels()[static_cast<size_t>(c.expectedFocus)].id,
                  before[static_cast<size_t>(c.expectedSurvivorOfOldIndex)]);
    }
}

TEST_F(SplitPanelViewModelTest, CloseFocusedPanelNeverRemovesTheLastPanel) {
    auto model = makeModel(2);
    // With two panels, closing the focused one returns false; only the lone-panel close below
    // returns true and logs that the window should close.
    EXPECT_FALSE(model->closeFocusedPanel());
    // A second close in the same turn must not take the last panel with it.
    model->removePanel(1);
    settle(*model, 1);
    // The extra wait lets a second deferred removal run, if one were queued, before the single
    // remaining panel is checked.
    testing::runMainLoopFor(std::chrono::milliseconds(50));
    ASSERT_EQ(model->panels().size(), 1u);
    EXPECT_TRUE(model->closeFocusedPanel());
    EXPECT_TRUE(logs.containsText("Closing last panel - window should close"));
    // The lone panel cannot be removed directly; the request is refused and logged.
    model->removePanel(0);
    EXPECT_TRUE(logs.containsText("Cannot remove panel at index 0"));
}

TEST_F(SplitPanelViewModelTest, FocusPanelMovesTheFocusAndGuardsAgainstEchoes) {
    auto model = makeModel(3);
    // Index 5 is out of range for three panels, so only a log results.
    model->focusPanel(5);
    EXPECT_TRUE(logs.containsText("Invalid panel index: 5"));

    // Panel 1 has a web view: the prompt is focused and the guard clears about 0.6 s later.
    pages.addresses[model->panels()[1].webViewStore.get()] = geminiHomeURL;
    model->focusPanel(1);
    // The guard flag is raised while the model moves focus itself. The test waits for it to rise
    // and then to fall.
    ASSERT_TRUE(runMainLoopUntil([&] { return model->isUpdatingFocusProgrammatically(); }));
    EXPECT_EQ(model->focusedPanelIndex(), 1);
    ASSERT_TRUE(runMainLoopUntil([&] { return !model->isUpdatingFocusProgrammatically(); }));
    EXPECT_EQ(pages.promptFocuses, 1);

    // Panel 2 has none: the index moves and the guard clears at once.
    model->focusPanel(2);
    ASSERT_TRUE(runMainLoopUntil([&] { return model->focusedPanelIndex() == 2; }));
    // Without a web view there is nothing to wait for, so the guard is already down once the index
    // has moved.
    EXPECT_FALSE(model->isUpdatingFocusProgrammatically());
    EXPECT_TRUE(logs.containsText("WebView not available for panel at index 2"));

    model->focusPanel(2);
    // Focusing the already focused panel is skipped, so the prompt count stays at 1.
    EXPECT_TRUE(logs.containsText("[SplitPanelViewModel] Panel 2 is already focused, skipping"));
    EXPECT_EQ(pages.promptFocuses, 1);
}

TEST_F(SplitPanelViewModelTest, EqualPanelWidthsNeverGoBelowTheMinimum) {
    struct Case {
        int panels;
        double total;
        double expected;
    };
    // Two panels in 1000 get 496 each, which is consistent with one 8-pixel divider taken out:
    // (1000 − 8) / 2. Three panels in 800 would fall below 300, so each is raised to the 300
    // minimum. One panel in 200 is raised to 300 as well.
    for (const auto& c : std::vector<Case>{{1, 1000, 1000}, {2, 1000, 496}, {3, 800, 300}, {1, 200, 300}}) {
        auto model = makeModel(c.panels);
        auto widths = model->equalPanelWidths(c.total, panelDividerWidth);
        ASSERT_EQ(widths.size(), static_cast<size_t>(c.panels));
        for (double w : widths) EXPECT_DOUBLE_EQ(w, c.expected) << c.panels << " panels in " << c.total;
    }
}

TEST(SplitPanelWidthsTest, DividerDragsMoveWidthBetweenNeighboursAndKeepTheMinimum) {
    struct Case {
        std::vector<double> widths;
        int index;
        double delta;
        std::vector<double> expected;
    };
    const std::vector<Case> cases = {
        {{320, 500}, 0, -50, {300, 520}},            // the left side clamped, the pair's sum kept
        {{400, 320}, 0, 40, {420, 300}},             // the right side clamped
        {{340, 340}, 0, -40, {300, 380}},            // landing exactly on the minimum: no clamp
        {{340, 340}, 0, 40, {380, 300}},             // the same on the right
        {{330, 310}, 0, 20, {340, 300}},             // a free move (neither side below)
        {{300, 300}, 0, -400, {300, 300}},           // far past the minimum
        {{300, 400, 500}, 1, 60, {300, 460, 440}},   // the other panels keep their widths
        {{300, 400, 500}, 0, -10, {300, 400, 500}},  // the left side is tested first
        {{400, 400}, 1, 10, {400, 400}},             // the last panel has no right neighbour
        {{}, 0, 10, {}},                             // widths not yet computed
        {{400, 400}, -1, 10, {400, 400}},
    };
    // resizedWidths moves delta from the right neighbour of the divider at index to its left side
    // and keeps the pair's sum. It clamps so that neither side drops below the minimum. For
    // example, {320, 500} with −50 would leave 270 on the left, so it becomes 300 and the right
    // takes 520.
    for (const auto& c : cases) {
        EXPECT_EQ(SplitPanelViewModel::resizedWidths(c.widths, c.index, c.delta, 300), c.expected)
            << "index " << c.index << " delta " << c.delta;
    }
    // Three panels need 3 × 300 plus two 8-pixel dividers, which is 916. A lone panel needs no
    // divider, so it needs only 300.
    EXPECT_DOUBLE_EQ(SplitPanelViewModel::minimumRowWidth(3, 300, 8), 916);
    EXPECT_DOUBLE_EQ(SplitPanelViewModel::minimumRowWidth(1, 300, 8), 300);
}

}  // namespace
}  // namespace tavrin
