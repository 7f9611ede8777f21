/*
 * Pairs a palette action kind with the record it acts on. The record is kept in a variant, and the
 * kind is set by the same factory that sets the record. Callers switch on kind() and then read the
 * record through the matching accessor, which returns null for any other case.
 */
#pragma once

#include <variant>

#include "storage/BookmarkedChat.hpp"
#include "storage/ChatConversation.hpp"
#include "storage/Gem.hpp"
#include "storage/SlashCommand.hpp"
#include "storage/Workspace.hpp"

namespace tavrin {

// What running a command-palette entry does, with the record it acts on.
class CommandAction {
public:
    // The first five kinds carry a record; the rest are built through plain().
    enum class Kind {
        openGem,
        openBookmark,
        loadWorkspace,
        insertSlashCommand,
        openChat,
        syncGems,
        createGem,
        viewAllGems,
        manageGems,
        manageBookmarks,
        manageSlashCommands,
        manageShortcuts,
        manageWorkspaces,
        showExportOptions,
    };

    // Each record factory sets the kind that goes with its record, so kind() and the non-null
    // accessor agree.
    static CommandAction openGem(Gem gem) { return CommandAction(Kind::openGem, std::move(gem)); }
    static CommandAction openBookmark(BookmarkedChat bookmark) {
        return CommandAction(Kind::openBookmark, std::move(bookmark));
    }
    static CommandAction loadWorkspace(Workspace workspace) {
        return CommandAction(Kind::loadWorkspace, std::move(workspace));
    }
    static CommandAction insertSlashCommand(SlashCommand command) {
        return CommandAction(Kind::insertSlashCommand, std::move(command));
    }
    static CommandAction openChat(ChatConversation conversation) {
        return CommandAction(Kind::openChat, std::move(conversation));
    }
    // One of the cases without a record (syncGems ... showExportOptions).
    static CommandAction plain(Kind kind) { return CommandAction(kind, std::monostate{}); }

    // For actions made by plain(), every accessor returns nullptr.
    Kind kind() const { return kind_; }
    // The record of the case, or nullptr for another case.
    const Gem* gem() const { return std::get_if<Gem>(&payload_); }
    const BookmarkedChat* bookmark() const { return std::get_if<BookmarkedChat>(&payload_); }
    const Workspace* workspace() const { return std::get_if<Workspace>(&payload_); }
    const SlashCommand* slashCommand() const { return std::get_if<SlashCommand>(&payload_); }
    const ChatConversation* conversation() const { return std::get_if<ChatConversation>(&payload_); }

private:
    using Payload = std::variant<std::monostate, Gem, BookmarkedChat, Workspace, SlashCommand, ChatConversation>;
    // Private, so every action comes from one of the static factories.
    CommandAction(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}

    Kind kind_;
    // Holds std::monostate for actions made by plain().
    Payload payload_;
};

}  // namespace tavrin
