#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <gtkmm/window.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/SaveFileChooser.hpp"
#include "platform/windows/WindowRelease.hpp"
#include "support/FileChooserPortal.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using Answer = std::optional<SaveFileAnswer>;

SaveFileQuestion jsonQuestion(const std::filesystem::path& folder) {
    return {"Export Conversation", "Plans.json", folder, "JSON", "application/json", "json"};
}

// An answer in words, to compare and to show in a failure.
std::string said(const Answer& answer) {
    if (!answer) return "no answer";
    if (answer->failure) return "failed: " + *answer->failure + (answer->file ? " (with a file)" : "");
    return answer->file ? "file " + answer->file->string() : "cancelled";
}

// A hold on the asking window that counts how many are open.
SaveFileChooser::Keep countingHolds(int& open) {
    return [&open](Gtk::Window&) {
        ++open;
        return std::shared_ptr<void>(new int(0), [&open](void* hold) {
            delete static_cast<int*>(hold);
            --open;
        });
    };
}

// GTK's windows that are in its list but not shown: what a screen reader asking past the shown
// windows would be handed.
std::vector<std::string> hiddenWindows() {
    std::vector<std::string> hidden;
    GListModel* windows = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(windows); ++i) {
        auto* window = static_cast<GtkWidget*>(g_list_model_get_item(windows, i));
        if (!gtk_widget_get_visible(window)) {
            const char* title = gtk_window_get_title(GTK_WINDOW(window));
            hidden.emplace_back(title ? title : "(untitled)");
        }
        g_object_unref(window);
    }
    return hidden;
}

// Shows `window` and waits until it is on screen, as a window asking the question is.
bool shownOnScreen(Gtk::Window& window) {
    window.present();
    return testing::runMainLoopUntil([&] { return window.get_mapped(); }, 10s);
}

GtkWindow* windowTitled(const std::string& title) {
    GListModel* windows = gtk_window_get_toplevels();
    GtkWindow* found = nullptr;
    for (guint i = 0; i < g_list_model_get_n_items(windows) && !found; ++i) {
        auto* window = static_cast<GtkWindow*>(g_list_model_get_item(windows, i));
        if (const char* named = gtk_window_get_title(window); named && title == named) found = window;
        g_object_unref(window);
    }
    return found;
}

// With the desktop's portal on the bus, the portal is asked, over the window that asked, and
// its answer is the answer: the file the user chose, or none on Cancel. The program makes no
// window of its own for it. Closed early, the portal's dialog is closed and no answer comes.
TEST(SaveFileChooserTest, TheDesktopsPortalIsAskedAndItsAnswerIsTheAnswer) {
    testing::TempXdg home;
    testing::FileChooserPortal portal;
    Gtk::Window parent;
    parent.set_title("Owner");
    ASSERT_TRUE(shownOnScreen(parent));
    const guint windowsBefore = g_list_model_get_n_items(gtk_window_get_toplevels());
    const guint parentHolders = G_OBJECT(parent.gobj())->ref_count;

    int holds = 0;
    SaveFileChooser chooser(countingHolds(holds));
    Answer answer;
    chooser.ask([&] { return &parent; }, jsonQuestion(home.root()), [&](auto given) { answer = given; });
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return portal.open(); }, 10s));
    // The open question does not hold the window: a window that goes meanwhile goes for good.
    EXPECT_EQ(G_OBJECT(parent.gobj())->ref_count, parentHolders);
    // The window is kept (a popover stays) while the dialog is open over it.
    EXPECT_EQ(holds, 1);
    const auto& asked = portal.questions().front();
    EXPECT_EQ(asked.title, "Export Conversation");
    EXPECT_EQ(asked.currentName, "Plans.json");
    EXPECT_EQ(asked.currentFolder, home.root().string());
    EXPECT_EQ(asked.filterName, "JSON");
    EXPECT_EQ(asked.patterns, (std::vector<std::string>{"*.json", "application/json"}));
    EXPECT_EQ(asked.parentWindow.rfind("x11:", 0), 0u) << asked.parentWindow;
    EXPECT_EQ(g_list_model_get_n_items(gtk_window_get_toplevels()), windowsBefore);

    portal.choose(home.root() / "Chosen.json");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return answer.has_value(); }, 10s));
    EXPECT_EQ(said(answer), "file " + (home.root() / "Chosen.json").string());
    EXPECT_EQ(G_OBJECT(parent.gobj())->ref_count, parentHolders);
    EXPECT_EQ(holds, 0);

    answer.reset();
    chooser.ask([&] { return &parent; }, jsonQuestion(home.root()), [&](auto given) { answer = given; });
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return portal.open(); }, 10s));
    chooser.dismiss();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return portal.closedByCaller() == 1; }, 10s));
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(holds, 0);
    EXPECT_EQ(portal.questions().size(), 2u);
    EXPECT_EQ(g_list_model_get_n_items(gtk_window_get_toplevels()), windowsBefore);
}

// However the portal's dialog ends, that is the answer, and no second dialog (GTK's own) opens:
// Cancel, and Escape or the close button (the portal's 2), are a cancel; a place that is not a
// local file, an answer without a file, and the portal gone while its dialog is open are
// failures told in words. The hold on the asking window is let go at the answer.
TEST(SaveFileChooserTest, HoweverThePortalsDialogEndsNoSecondDialogOpens) {
    using Portal = std::optional<testing::FileChooserPortal>;
    struct Case {
        const char* name;
        std::function<void(Portal&)> end;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"Cancel", [](Portal& portal) { portal->end(1); }, "cancelled"},
        {"Escape or the close button", [](Portal& portal) { portal->end(2); }, "cancelled"},
        {"a place that is not a local file", [](Portal& portal) { portal->chooseUri("sftp://server/Plans.json"); },
         "failed: the chosen location is not a file on this computer"},
        {"an answer without a file", [](Portal& portal) { portal->end(0); }, "failed: the save dialog gave no file"},
        {"an answer code it does not define", [](Portal& portal) { portal->end(7); },
         "failed: the save dialog ended with an answer it does not explain"},
        {"the portal gone while its dialog is open", [](Portal& portal) { portal.reset(); },
         "failed: the desktop's save dialog went away without an answer"},
    };
    testing::TempXdg home;
    Gtk::Window parent;
    ASSERT_TRUE(shownOnScreen(parent));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Portal portal;
        portal.emplace();
        int holds = 0;
        SaveFileChooser chooser(countingHolds(holds));
        Answer answer;
        chooser.ask([&] { return &parent; }, jsonQuestion(home.root()), [&](auto given) { answer = given; });
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return portal->open(); }, 10s));
        EXPECT_EQ(holds, 1);
        c.end(portal);
        ASSERT_TRUE(
            testing::runMainLoopUntil([&] { return answer.has_value() || windowTitled("Export Conversation"); }, 10s));
        EXPECT_EQ(said(answer), c.answer);
        EXPECT_EQ(windowTitled("Export Conversation"), nullptr) << "a second dialog opened";
        EXPECT_EQ(holds, 0);
        chooser.dismiss();
    }
}

// A call that may have reached the portal and failed (no answer in time, as from a portal still
// starting; an error of the portal's own) is a failure told in words, never GTK's dialog as
// well: the request the portal made for it is closed, so its dialog cannot come beside another.
TEST(SaveFileChooserTest, ACallThatMayHaveReachedThePortalFailsAndClosesItsRequest) {
    using Calls = testing::FileChooserPortal::Calls;
    struct Case {
        const char* name;
        Calls calls;
        std::chrono::milliseconds callTimeout;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"no answer in time", Calls::unanswered, 200ms, "failed: the desktop's save dialog did not open in time"},
        {"an error of the portal's own", Calls::failing, PortalSaveDialog::defaultCallTimeout,
         "failed: the desktop's save dialog could not be opened (The file chooser could not be shown)"},
    };
    testing::TempXdg home;
    Gtk::Window parent;
    ASSERT_TRUE(shownOnScreen(parent));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FileChooserPortal portal(c.calls);
        int holds = 0;
        SaveFileChooser chooser(countingHolds(holds), c.callTimeout);
        Answer answer;
        chooser.ask([&] { return &parent; }, jsonQuestion(home.root()), [&](auto given) { answer = given; });
        ASSERT_TRUE(
            testing::runMainLoopUntil([&] { return answer.has_value() || windowTitled("Export Conversation"); }, 30s));
        EXPECT_EQ(windowTitled("Export Conversation"), nullptr) << "a second dialog opened";
        EXPECT_EQ(said(answer), c.answer);
        EXPECT_TRUE(testing::runMainLoopUntil([&] { return portal.closedByCaller() == 1; }, 10s))
            << "the portal's request was left open";
        EXPECT_EQ(portal.questions().size(), 1u);
        EXPECT_EQ(holds, 0);
        chooser.dismiss();
    }
}

// A portal that answers only after the call's time (stopped for a while, or slow to start) makes
// its request and opens its dialog then. The user heard at the time that the dialog did not open;
// the dialog that comes late is closed as soon as its request is there, so no dialog stays whose
// Save would write nothing. A new question is asked as usual.
TEST(SaveFileChooserTest, ADialogThatOpensAfterTheCallsTimeIsClosed) {
    testing::TempXdg home;
    Gtk::Window parent;
    ASSERT_TRUE(shownOnScreen(parent));
    testing::FileChooserPortal portal(testing::FileChooserPortal::Calls::late);
    int holds = 0;
    SaveFileChooser chooser(countingHolds(holds), 200ms);
    Answer answer;
    chooser.ask([&] { return &parent; }, jsonQuestion(home.root()), [&](auto given) { answer = given; });
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return answer.has_value(); }, 30s));
    EXPECT_EQ(said(answer), "failed: the desktop's save dialog did not open in time");
    EXPECT_EQ(holds, 0);
    // Closed in vain: the portal has not made the request yet.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return portal.closedTooEarly() >= 1; }, 10s));

    portal.answerLate();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return portal.closedByCaller() == 1; }, 10s))
        << "the dialog that opened late was left open";
    EXPECT_FALSE(portal.open());
    EXPECT_EQ(windowTitled("Export Conversation"), nullptr) << "a second dialog opened";
    chooser.dismiss();
}

// The question belongs to the window it asks over: when that window goes (as a presentation is
// released at a hide), the question goes too and is answered as a cancel, the same whichever
// dialog asks: the portal's request is closed, GTK's own dialog goes. A new question can then be
// asked over the next window.
TEST(SaveFileChooserTest, TheAskingWindowGoingClosesTheQuestionAsACancel) {
    testing::TempXdg home;
    for (const bool withPortal : {true, false}) {
        SCOPED_TRACE(withPortal ? "the portal's dialog" : "GTK's own dialog");
        std::optional<testing::FileChooserPortal> portal;
        if (withPortal) portal.emplace();
        auto asking = [&] {
            if (portal) return portal->open();
            GtkWindow* dialog = windowTitled("Export Conversation");
            return dialog && gtk_widget_get_mapped(GTK_WIDGET(dialog));
        };
        int holds = 0;
        SaveFileChooser chooser(countingHolds(holds));
        Answer answer;
        auto* first = new Gtk::Window;
        ASSERT_TRUE(shownOnScreen(*first));
        chooser.ask([&] { return first; }, jsonQuestion(home.root()), [&](auto given) { answer = given; });
        ASSERT_TRUE(testing::runMainLoopUntil(asking, 10s));

        WindowRelease::release(first);
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return answer.has_value(); }, 10s))
            << "the question stayed open after its window went";
        EXPECT_EQ(said(answer), "cancelled");
        if (portal) {
            EXPECT_TRUE(testing::runMainLoopUntil([&] { return portal->closedByCaller() == 1; }, 10s));
        }
        EXPECT_EQ(windowTitled("Export Conversation"), nullptr);
        EXPECT_EQ(holds, 0);

        Gtk::Window next;
        next.present();
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return next.get_mapped(); }, 10s));
        answer.reset();
        chooser.ask([&] { return &next; }, jsonQuestion(home.root()), [&](auto given) { answer = given; });
        ASSERT_TRUE(testing::runMainLoopUntil(asking, 10s));
        if (portal) {
            portal->cancel();
        } else {
            gtk_dialog_response(GTK_DIALOG(windowTitled("Export Conversation")), GTK_RESPONSE_CANCEL);
        }
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return answer.has_value(); }, 10s));
        EXPECT_EQ(said(answer), "cancelled");
    }
}

// GTK's own dialog asks, answers and goes (below).
void gtksOwnDialogAsks();

// Where the portal cannot be asked (none on the bus, or one that refuses the call), GTK's own
// dialog asks; at the answer it leaves GTK's list while still shown, so no hidden window is left
// there at any moment, and a dialog closed early goes too.
TEST(SaveFileChooserTest, WithoutAPortalGtksOwnDialogAsksAndGoesWhileShown) {
    for (const bool refusingPortal : {false, true}) {
        SCOPED_TRACE(refusingPortal ? "a portal that refuses the call" : "no portal on the bus");
        std::optional<testing::FileChooserPortal> portal;
        if (refusingPortal) portal.emplace(testing::FileChooserPortal::Calls::refused);
        ASSERT_NO_FATAL_FAILURE(gtksOwnDialogAsks());
    }
}

void gtksOwnDialogAsks() {
    testing::TempXdg home;
    SaveFileChooser chooser;
    Answer answer;
    std::vector<std::string> hiddenAtTheAnswer;
    auto ask = [&] {
        answer.reset();
        chooser.ask([] { return nullptr; }, jsonQuestion(home.root()),
                    [&](auto given) {
                        hiddenAtTheAnswer = hiddenWindows();
                        answer = given;
                    });
    };

    ask();
    GtkWindow* dialog = nullptr;
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return (dialog = windowTitled("Export Conversation")) && gtk_widget_get_mapped(GTK_WIDGET(dialog)); },
        10s));
    EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)), GTK_FILE_CHOOSER_ACTION_SAVE);
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(said(answer), "cancelled");
    EXPECT_TRUE(hiddenAtTheAnswer.empty()) << hiddenAtTheAnswer.front();
    EXPECT_EQ(windowTitled("Export Conversation"), nullptr);
    EXPECT_TRUE(hiddenWindows().empty());

    // Closed early (the export cancelled): gone at once, and no answer.
    ask();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowTitled("Export Conversation") != nullptr; }, 10s));
    chooser.dismiss();
    EXPECT_EQ(windowTitled("Export Conversation"), nullptr);
    EXPECT_TRUE(hiddenWindows().empty());
    EXPECT_FALSE(answer.has_value());
}

}  // namespace
}  // namespace tavrin
