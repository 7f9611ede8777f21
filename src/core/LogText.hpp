#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tavrin {

// What of the user's data may go into a log line. Logs identify things (a conversation id, a
// gem id, an address's path); they never carry what the user wrote or read: titles, names,
// prompt text, query strings (which may hold a search or a token), cookies.
class LogText {
public:
    // The address without its query, fragment and any user name or password: "https://host/app/abc".
    static std::string address(std::string_view uri);
    // A file the user saved, by its kind and folder only: its name often carries a
    // conversation's title. "/home/u/Documents/My chat.pdf" gives ".pdf in /home/u/Documents".
    static std::string savedFile(const std::filesystem::path& file);
};

}  // namespace tavrin
