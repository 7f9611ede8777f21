/*
 * Builds, sorts and filters the command palette's entries. loadCommands reads gems, bookmarks,
 * workspaces and slash commands from the database, then appends the recent conversations and the
 * built-in commands. It sorts them by composed title, breaking ties by kind, and works out each
 * entry's lowercased title and alias number into index_. refilter turns the search text into
 * filtered_, a list of indices into commands_. It chooses between slash mode, the "h"/"b" alias
 * lists, an exact alias, the full list and a substring search. selectedIndex_ is changed only
 * through setSelected, which signals the change.
 */
#include "commands/CommandPaletteViewModel.hpp"

#include <algorithm>
#include <exception>
#include <numeric>
#include <optional>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "commands/RecentConversations.hpp"
#include "commands/SlashCommandFiles.hpp"
#include "commands/SlashCommandIndexSync.hpp"
#include "commands/UnicodeText.hpp"
#include "core/Logger.hpp"
#include "core/NotificationNames.hpp"
#include "core/AppDirectories.hpp"
#include "storage/DatabaseManager.hpp"

namespace tavrin {
namespace {

using Kind = CommandAction::Kind;

// Whether the user's locale lowers ASCII letters as plain ASCII does (not so in Turkish,
// Azeri and Lithuanian, where "I" has other lower-case forms).
bool asciiLowersPlainly() {
    // The check runs once, on the first call, so a later change of ICU's default locale is not
    // seen.
    static const bool plain = [] {
        const std::string language = icu::Locale::getDefault().getLanguage();
        return language != "tr" && language != "az" && language != "lt";
    }();
    return plain;
}

// Lower case in the user's locale, for the free-text search.
std::u16string foldedForSearch(const std::string& text) {
    // Fast path: for pure ASCII text in a plain-lowering locale, each byte becomes one UTF-16
    // unit, so "Sync" gives u"sync" without ICU.
    if (asciiLowersPlainly() &&
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::u16string lowered(text.size(), u'\0');
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            lowered[i] = static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        return lowered;
    }
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    unicode.toLower(icu::Locale::getDefault());
    // getBuffer points into ICU's storage, so its units are copied before `unicode` goes out of
    // scope.
    return std::u16string(reinterpret_cast<const char16_t*>(unicode.getBuffer()),
                          static_cast<std::size_t>(unicode.length()));
}

// The title in canonical composition (NFC), when that differs from the title: its UTF-8
// bytes then sort in code-point order.
std::optional<std::string> composedIfNeeded(const std::string& title) {
    // ASCII text is already in NFC, so no conversion is attempted.
    bool ascii = std::all_of(title.begin(), title.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::nullopt;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(title);
    // When the check itself fails, control falls through to normalize with a reset status.
    if (nfc->isNormalized(text, status) && U_SUCCESS(status)) return std::nullopt;
    status = U_ZERO_ERROR;
    icu::UnicodeString normalized = nfc->normalize(text, status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string out;
    normalized.toUTF8String(out);
    return out;
}

// The number after an alias's letter; 0 without a key or a number.
std::uint32_t aliasNumber(const std::optional<std::string>& key) {
    // Only 2 to 10 bytes are accepted: one letter and up to nine digits. "b12" gives 12, "bx"
    // gives 0, and a one-letter gem shortcut gives 0.
    if (!key || key->size() < 2 || key->size() > 10) return 0;
    std::uint64_t value = 0;
    for (std::size_t i = 1; i < key->size(); ++i) {
        char c = (*key)[i];
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value > UINT32_MAX ? 0 : static_cast<std::uint32_t>(value);
}

// "h" or "b" followed by one or more decimal digits and nothing else.
bool isAlias(const std::string& lowered, char letter) {
    // A letter alone ("h") is not an alias here; refilter handles that case before calling this.
    if (lowered.size() < 2 || lowered[0] != letter) return false;
    return std::all_of(lowered.begin() + 1, lowered.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Command make(std::string title, std::string subtitle, std::string icon, std::optional<std::string> key,
             bool isKeyboardShortcut, CommandAction action) {
    // Each call draws a fresh id, so entries from different loads never compare equal.
    return Command{Command::makeId(), std::move(title),   std::move(subtitle), std::move(icon),
                   std::move(key),    isKeyboardShortcut, std::move(action)};
}

}  // namespace

CommandPaletteViewModel::CommandPaletteViewModel(std::shared_ptr<DatabaseManager> databaseManager,
                                                 std::shared_ptr<RecentConversations> recentConversations)
    : databaseManager_(std::move(databaseManager)), recentConversations_(std::move(recentConversations)) {
    // Gems read from the page are listed as soon as they are stored.
    syncObserver_ = NotificationCenter::defaultCenter().observe(notifications::webContentDidSync,
                                                                lifetime_.wrap([this] { loadCommands(); }));
}

CommandPaletteViewModel::~CommandPaletteViewModel() = default;

std::vector<Command> CommandPaletteViewModel::builtInCommands() {
    auto plain = [](const char* title, const char* subtitle, const char* icon, Kind kind) {
        return make(title, subtitle, icon, std::nullopt, false, CommandAction::plain(kind));
    };
    std::vector<Command> commands{
        plain("Sync Gems", "Sync gems from Gemini", "arrow.triangle.2.circlepath", Kind::syncGems),
        plain("Create Gem", "Create a new gem", "plus.circle", Kind::createGem),
        plain("View All Gems", "Browse all your gems", "sparkles.rectangle.stack", Kind::viewAllGems),
        plain("Manage Gems", "Configure gem shortcuts and settings", "sparkles", Kind::manageGems),
        plain("Manage Bookmarks", "Configure bookmark shortcuts and settings", "bookmark", Kind::manageBookmarks),
        plain("Manage Slash Commands", "Create and edit slash commands", "command", Kind::manageSlashCommands),
        plain("Show Keyboard Shortcuts", "View all keyboard shortcuts", "keyboard", Kind::manageShortcuts),
        plain("Manage Workspaces", "View and delete workspaces", "square.grid.2x2", Kind::manageWorkspaces),
    };
    // Export is the only built-in with a key: "E" as a keyboard shortcut, so its badge reads
    // "Ctrl+E".
    commands.push_back(make("Export Conversation", "Export as JSON or PDF", "arrow.down.doc", std::string("E"), true,
                            CommandAction::plain(Kind::showExportOptions)));
    return commands;
}

void CommandPaletteViewModel::refreshPalette() {
    // True when the repository's index was changed to match the ".txt" files in the slash commands
    // directory.
    const bool indexChanged =
        SlashCommandIndexSync::bringInLine(databaseManager_->slashCommandRepository(),
                                           SlashCommandFiles(AppDirectories::slashCommandsDirectory()), ".txt");
    // The autocomplete of every page reads its commands again.
    if (indexChanged) NotificationCenter::defaultCenter().post(notifications::slashCommandsDidChange);
    // Loads at once with what is known, then again when the conversations have been read, so the
    // palette fills before the page answers.
    loadCommands();
    if (recentConversations_) recentConversations_->refresh(lifetime_.wrap([this] { loadCommands(); }));
}

void CommandPaletteViewModel::loadCommands() {
    // Kinds in the order that breaks ties between equal titles.
    enum Rank : std::uint8_t { workspace, gem, bookmark, conversation, slashCommand, builtIn };
    std::vector<Command> loaded;
    std::vector<std::uint8_t> ranks;
    // The last load's size plus headroom for the built-ins, to avoid regrowing on a typical
    // reload.
    loaded.reserve(commands_.size() + 16);
    ranks.reserve(commands_.size() + 16);
    auto add = [&](Command command, Rank rank) {
        loaded.push_back(std::move(command));
        ranks.push_back(rank);
    };
    // Cleared first, so a load that succeeds removes an earlier failure message.
    errorMessage_.reset();
    try {
        for (auto& entry : databaseManager_->gemRepository().fetchAllWithShortcuts()) {
            // The title is copied before entry.gem is moved into the action, because the order in
            // which arguments are evaluated is unspecified.
            std::string title = entry.gem.title;
            add(make(std::move(title), "Gemini Gem", "diamond.fill", std::move(entry.shortcutKey), true,
                     CommandAction::openGem(std::move(entry.gem))),
                gem);
        }
        // Bookmarks are numbered from 1 in the repository's sorted order: "b1", "b2", and so on.
        std::size_t position = 0;
        // The profile's kept list, read without a copy of its own.
        const auto bookmarks = databaseManager_->bookmarkedChatRepository().sortedWithShortcuts();
        for (const auto& entry : *bookmarks) {
            // entry.chat is copied: the list is const and belongs to the repository.
            add(make(entry.chat.title, "Bookmarked Chat", "bookmark.fill", "b" + std::to_string(++position), false,
                     CommandAction::openBookmark(entry.chat)),
                bookmark);
        }
        for (auto& entry : databaseManager_->workspaceRepository().fetchAll()) {
            // The name is copied before entry is moved into the action, for the same reason as
            // with gems.
            std::string title = entry.name;
            add(make(std::move(title), "Workspace", "square.grid.2x2.fill", std::nullopt, false,
                     CommandAction::loadWorkspace(std::move(entry))),
                workspace);
        }
        for (auto& entry : databaseManager_->slashCommandRepository().fetchAll()) {
            // Slash titles begin with "/", which slash mode in refilter skips when matching.
            std::string title = "/" + entry.name;
            add(make(std::move(title), "Slash Command", "terminal.fill", std::nullopt, false,
                     CommandAction::insertSlashCommand(std::move(entry))),
                slashCommand);
        }
    } catch (const std::exception& error) {
        // The built-in commands and the page's conversations need no database: they stay.
        Logger::shared().error(std::string("Failed to fetch commands for command palette: ") + error.what());
        // Any failure drops every database entry read so far, even those from repositories read
        // before the one that failed.
        errorMessage_ = loadFailedMessage;
        loaded.clear();
        ranks.clear();
    }
    if (recentConversations_) {
        std::size_t position = 0;
        for (auto& entry : recentConversations_->conversations()) {
            // Pinned conversations get the pin icon. Aliases run "h1", "h2", and so on, in the
            // order conversations() gives.
            const char* icon = entry.isPinned ? "pin.fill" : "bubble.left.and.bubble.right";
            std::string title = entry.title;
            add(make(std::move(title), "Recent conversation", icon, "h" + std::to_string(++position), false,
                     CommandAction::openChat(std::move(entry))),
                conversation);
        }
    }
    for (auto& command : builtInCommands()) add(std::move(command), builtIn);

    // Title order: code points of the composed titles; equal titles by kind, then as read.
    std::vector<std::string> composed(loaded.size());
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        // The entry stays empty when the title is already NFC, and key() then falls back to the
        // title itself.
        if (auto key = composedIfNeeded(loaded[i].title)) composed[i] = std::move(*key);
    }
    auto key = [&](std::uint32_t i) -> const std::string& {
        return composed[i].empty() ? loaded[i].title : composed[i];
    };
    std::vector<std::uint32_t> order(loaded.size());
    std::iota(order.begin(), order.end(), 0u);
    // Comparing UTF-8 bytes matches code-point order. The final index tie-break makes the order
    // fixed even though std::sort is not stable.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (int c = key(a).compare(key(b)); c != 0) return c < 0;
        if (ranks[a] != ranks[b]) return ranks[a] < ranks[b];
        return a < b;
    });

    index_.clear();
    index_.reserve(loaded.size());
    for (const auto& command : loaded) {
        // The folded title and alias number are worked out here once, so refilter does no Unicode
        // work per keystroke.
        index_.push_back({command.action.kind(), foldedForSearch(command.title), aliasNumber(command.shortcutKey)});
    }
    commands_ = std::move(loaded);
    order_ = std::move(order);
    Logger::shared().info("[CommandPalette] Loaded " + std::to_string(commands_.size()) + " commands");

    // For example, a highlight on row 5 with 3 rows left moves to row 2. With no rows, min gives
    // -1 and max lifts it to 0.
    const int previous = selectedIndex_;
    refilter();
    // A reload that shrank the list keeps the highlight on a row.
    const int last = static_cast<int>(filtered_.size()) - 1;
    setSelected(std::max(0, std::min(previous, last)));
    // Emitted on every load, even if the list came out the same.
    filteredChanged_.emit();
}

// Builds copies of the entries in title order.
std::vector<Command> CommandPaletteViewModel::commands() const {
    std::vector<Command> sorted;
    sorted.reserve(order_.size());
    for (auto i : order_) sorted.push_back(commands_[i]);
    return sorted;
}

void CommandPaletteViewModel::setSearchQuery(const std::string& query) {
    // Setting the same text again returns early, so it does not move the highlight back to row 0.
    if (query == searchQuery_) return;
    searchQuery_ = query;
    refilter();
    // The count only: the search text is the user's.
    Logger::shared().debug("[CommandPalette] Showing " + std::to_string(filtered_.size()) + " entries");
    setSelected(0);
    filteredChanged_.emit();
}

void CommandPaletteViewModel::refilter() {
    filtered_.clear();
    // This walks order_, so every filtered list starts out in title order.
    auto addIf = [&](auto&& keep) {
        for (std::uint32_t i : order_) {
            if (keep(i)) filtered_.push_back(i);
        }
    };
    // Stable, so entries with equal numbers keep title order. Aliases come out as h1, h2, h10
    // rather than the text order h1, h10, h2.
    auto byAliasNumber = [&] {
        std::stable_sort(filtered_.begin(), filtered_.end(), [&](std::uint32_t a, std::uint32_t b) {
            return index_[a].aliasNumber < index_[b].aliasNumber;
        });
    };
    auto isSlash = [&](std::uint32_t i) { return index_[i].kind == Kind::insertSlashCommand; };

    // A query that starts with "/" lists only slash commands, whatever follows.
    if (!searchQuery_.empty() && searchQuery_[0] == '/') {
        // Slash mode: commands whose name begins with the rest, in any letter case.
        const std::u16string rest = foldedForSearch(searchQuery_.substr(1));
        addIf([&](std::uint32_t i) {
            if (!isSlash(i)) return false;
            const std::u16string& title = index_[i].foldedTitle;
            // The comparison starts at 1 to skip the title's "/". "/Su" gives rest "su", which
            // matches "/summarize"; "/" alone lists every slash command.
            return title.size() >= 1 + rest.size() && title.compare(1, rest.size(), rest) == 0;
        });
        return;
    }
    // Lowercased for the alias checks, so "H" and "B3" work like "h" and "b3".
    const std::string lowered = UnicodeText::lowercased(searchQuery_);
    if (lowered == "h") {
        addIf([&](std::uint32_t i) { return index_[i].kind == Kind::openChat; });
        byAliasNumber();
        return;
    }
    if (lowered == "b") {
        addIf([&](std::uint32_t i) { return index_[i].kind == Kind::openBookmark; });
        byAliasNumber();
        return;
    }
    if (isAlias(lowered, 'h') || isAlias(lowered, 'b')) {
        // The key must equal the text exactly: "h03" does not match "h3", and an unused number
        // gives an empty list.
        addIf([&](std::uint32_t i) { return commands_[i].shortcutKey && *commands_[i].shortcutKey == lowered; });
        return;
    }
    // An empty query lists every entry except slash commands.
    if (searchQuery_.empty()) {
        addIf([&](std::uint32_t i) { return !isSlash(i); });
        return;
    }
    const std::u16string query = foldedForSearch(searchQuery_);
    // The query may match anywhere in the folded title. Slash commands appear only in slash mode.
    addIf([&](std::uint32_t i) { return !isSlash(i) && index_[i].foldedTitle.find(query) != std::u16string::npos; });
}

std::vector<Command> CommandPaletteViewModel::filteredCommands() const {
    std::vector<Command> result;
    result.reserve(filtered_.size());
    for (auto i : filtered_) result.push_back(commands_[i]);
    return result;
}

void CommandPaletteViewModel::setSelected(int index) {
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    selectionChanged_.emit();
}

void CommandPaletteViewModel::moveSelection(int delta) {
    // Without this guard, last would be -1, and std::clamp requires its low bound not to exceed
    // its high bound.
    if (filtered_.empty()) return;
    const int last = static_cast<int>(filtered_.size()) - 1;
    setSelected(std::clamp(selectedIndex_ + delta, 0, last));
}

void CommandPaletteViewModel::select(int position) {
    // A position outside the filtered list is ignored, and the highlight stays where it is.
    if (position < 0 || position >= static_cast<int>(filtered_.size())) return;
    setSelected(position);
}

std::optional<Command> CommandPaletteViewModel::selectedCommand() const {
    // selectedIndex_ is 0 on an empty list, so this check gives none.
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(filtered_.size())) return std::nullopt;
    return commands_[filtered_[static_cast<std::size_t>(selectedIndex_)]];
}

}  // namespace tavrin
