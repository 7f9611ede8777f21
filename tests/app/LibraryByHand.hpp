#pragma once

// A returning user's bookmarks, made as the user makes them: conversations opened from the
// sidebar's History and bookmarked with Ctrl+D, folders made and filled from the sidebar.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "app/EndToEndFixture.hpp"

namespace tavrin {

class LibraryEndToEndTest : public EndToEndTest {
protected:
    static constexpr const char* presentation = "Tavrin";

    // Serves the site's conversations with these titles. The home page's history links to the
    // first (its "Sourdough starter" link); each conversation's history links to all of them
    // and to the fixture's own "Trip to Lisbon".
    void serveConversations(const std::vector<std::string>& titles) {
        paths_["Trip to Lisbon"] = "/app/0123456789abcdef";
        for (std::size_t i = 0; i < titles.size(); ++i) {
            paths_[titles[i]] = i == 0 ? "/app/fedcba9876543210" : "/app/00000000000000a" + std::to_string(i);
        }
        for (const auto& title : titles) {
            std::string history;
            for (const auto& [other, path] : paths_) {
                history += "<div class=\"conversation-items-container\"><a data-test-id=\"conversation\" href=\"" +
                           path + "\"" + (other == title ? " class=\"selected\" aria-current=\"page\"" : "") +
                           "><div class=\"conversation-title\">" + other + "</div></a></div>\n";
            }
            server_.addPage(
                paths_[title],
                "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + title +
                    " - Gemini</title></head>\n<body>\n<nav class=\"side-nav\">\n"
                    "<button data-test-id=\"side-nav-menu-button\" aria-label=\"Main menu\">&#9776;</button>\n"
                    "<div class=\"conversations-container\">\n" +
                    history + "</div></nav>\n<main>\n<div data-test-id=\"conversation-title\">" + title +
                    "</div>\n<div class=\"conversation-container\">\n"
                    "<user-query><div class=\"query-text\"><p>Tell me about " +
                    title +
                    ".</p></div></user-query>\n"
                    "<model-response><message-content><div class=\"markdown\"><p>" +
                    title +
                    ", in short.</p></div></message-content></model-response>\n</div>\n"
                    "<div class=\"ql-editor\" contenteditable=\"true\" role=\"textbox\"><p><br></p></div>\n"
                    "</main>\n</body>\n</html>\n");
        }
    }
    const std::string& pathOf(const std::string& title) { return paths_[title]; }
    // The conversation id of a served conversation.
    std::string idOf(const std::string& title) { return pathOf(title).substr(std::string("/app/").size()); }

    bool shows(const std::string& name, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        return testing::runMainLoopUntil([&] { return testing::AccessibilityTree::contains(presentation, name); },
                                         timeout);
    }
    bool hides(const std::string& name, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        return testing::runMainLoopUntil([&] { return !testing::AccessibilityTree::contains(presentation, name); },
                                         timeout);
    }
    void toggleSidebar() { testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+b"}); }
    void openSidebar() {
        focusPresentation();
        toggleSidebar();
        ASSERT_TRUE(shows("Close Sidebar"));
    }
    void closeSidebar() {
        focusPresentation();
        toggleSidebar();
        ASSERT_TRUE(hides("Close Sidebar"));
    }

    // "title:folder" of every bookmark, by title.
    std::vector<std::string> bookmarks() {
        return column(
            "SELECT bookmarked_chat.title || ':' || IFNULL(bookmark_folder.name, '') FROM bookmarked_chat "
            "LEFT JOIN bookmark_folder ON bookmark_folder.id = bookmarked_chat.folder_id "
            "ORDER BY bookmarked_chat.title");
    }

    // Opens the conversation from the sidebar's History (the sidebar closes) and bookmarks it
    // with Ctrl+D, after which there are `count` bookmarks.
    void bookmarkFromHistory(const std::string& title, std::size_t count) {
        openSidebar();
        const std::string path = pathOf(title);
        const int loads = server_.requestCount(path);
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] { return testing::AccessibilityTree::press(presentation, "push button", title); },
            std::chrono::seconds(20)));
        ASSERT_TRUE(
            testing::runMainLoopUntil([&] { return server_.requestCount(path) > loads; }, std::chrono::seconds(30)));
        ASSERT_TRUE(hides("Close Sidebar"));
        testing::runMainLoopFor(std::chrono::milliseconds(1500));  // let the conversation finish loading
        toggleBookmark(count);
    }

    // Ctrl+D on the open conversation, until there are `count` bookmarks.
    void toggleBookmark(std::size_t count) {
        focusPresentation();
        testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+d"});
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return bookmarks().size() == count; }, std::chrono::seconds(30)));
    }

    // Scrolls the open sidebar with the mouse wheel, as far as it takes for the control to come
    // into view (its rows are made only as they do).
    bool scrollSidebarTo(const std::string& control) {
        const auto present = [&] { return testing::AccessibilityTree::exists(presentation, control); };
        for (int turn = 0; turn < 30; ++turn) {
            if (testing::runMainLoopUntil(present, std::chrono::milliseconds(turn == 0 ? 2000 : 1000))) return true;
            const auto windows = testing::windowsNamed("^Tavrin$");
            if (windows.empty()) return false;
            const int direction = turn < 15 ? 5 : 4;  // down, then back up
            // No --sync: it waits for the pointer to move, forever when it is already there.
            testing::runCommand(
                {"xdotool", "mousemove", "--window", windows.front(), "120", "300", "click", std::to_string(direction)});
        }
        return present();
    }

    // In the open sidebar: "New Folder", its name, Create.
    void newFolder(const std::string& name) {
        ASSERT_TRUE(scrollSidebarTo("New Folder"));
        ASSERT_TRUE(testing::AccessibilityTree::press(presentation, "push button", "New Folder"));
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return testing::AccessibilityTree::type("New Folder", name); },
                                              std::chrono::seconds(20)));
        ASSERT_TRUE(testing::AccessibilityTree::press("New Folder", "push button", "Create"));
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] { return !column("SELECT id FROM bookmark_folder WHERE name = '" + name + "'").empty(); },
            std::chrono::seconds(20)));
    }

    // In the open sidebar: the bookmark's "Move to Folder...", then the folder.
    void moveToFolder(const std::string& title, const std::string& folder) {
        ASSERT_TRUE(scrollSidebarTo("Move " + title + " to Folder..."));
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] {
                return testing::AccessibilityTree::press(presentation, "push button",
                                                         "Move " + title + " to Folder...");
            },
            std::chrono::seconds(20)));
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] { return testing::AccessibilityTree::press("Move to Folder\\.\\.\\.", "radio button", folder); },
            std::chrono::seconds(20)));
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] {
                const auto all = bookmarks();
                return std::find(all.begin(), all.end(), title + ":" + folder) != all.end();
            },
            std::chrono::seconds(20)));
    }

private:
    std::map<std::string, std::string> paths_;
};

}  // namespace tavrin
