#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tavrin {

// The secret that marks a page message as sent by our own top-frame scripts: made once per
// web view, handed to the page only through the message channel script, and checked on every
// message, so frames of other origins inside the page cannot drive the app.
class PageMessageToken {
public:
    // 32 hexadecimal digits from the system's random source.
    static std::string make();

    // The channel script with the token in place of its placeholder.
    static std::string channelScript(const std::string& token);

    // Whether `body` is an object that carries exactly this token; the token is then removed.
    static bool takeFrom(nlohmann::json& body, const std::string& token);
};

}  // namespace tavrin
