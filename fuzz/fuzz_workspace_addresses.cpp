// Stored workspace addresses and the origin checks that decide where an address may open.
#include "FuzzSupport.hpp"
#include "bridge/GeminiOrigin.hpp"
#include "storage/Workspace.hpp"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    const auto input = fuzz::text(data, size);
    const auto urls = Workspace::decodeURLs(input);
    try {
        fuzz::require(Workspace::decodeURLs(Workspace::encodeURLs(urls)) == urls);
    } catch (const std::exception&) {
        // Addresses that are not UTF-8 are refused when stored.
    }
    static const GeminiOrigin origin("https://gemini.google.com");
    const std::string address(input);
    origin.contains(address);
    origin.mayShowInView(address);
    GeminiOrigin::isSignInPage(address);
    GeminiOrigin::mayOpenInBrowser(address);
    return 0;
}
