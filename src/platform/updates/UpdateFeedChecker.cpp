/*
 * Fetches and judges the release feed. installed takes the feed address from the first update.conf
 * under the system data folders that names one. check runs the address through the policy and GETs
 * it with libsoup through a shared Request that holds the session, message, cancellable, policy
 * and callback. The async callback turns a transport error, a non-200 status, an oversized body or
 * the feed's JSON (through evaluate) into an UpdateCheckResult. At most one request is pending: a
 * new check, or destroying the checker, clears the old callback and cancels it.
 */
#include "platform/updates/UpdateFeedChecker.hpp"

#include <glib.h>
#include <libsoup/soup.h>

#include <cctype>
#include <nlohmann/json.hpp>

#include "core/BuildConfig.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

namespace {

// numbers holds the dot-separated numeric parts and suffix holds whatever text follows them. valid
// means at least one number was read.
struct ParsedVersion {
    std::vector<unsigned long long> numbers;
    std::string suffix;
    bool valid = false;
};

ParsedVersion parseVersion(std::string text) {
    ParsedVersion parsed;
    if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.erase(0, 1);
    std::size_t i = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        unsigned long long value = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            value = value * 10 + static_cast<unsigned long long>(text[i] - '0');
            ++i;
        }
        parsed.numbers.push_back(value);
        // A dot continues the version only when a digit follows it. For "v1.10.0-beta" the leading
        // v is dropped, numbers become 1, 10 and 0, and the suffix becomes "-beta". For "1.2." the
        // numbers are 1 and 2 and the suffix is ".".
        if (i + 1 < text.size() && text[i] == '.' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            ++i;
        } else {
            break;
        }
    }
    parsed.valid = !parsed.numbers.empty();
    parsed.suffix = text.substr(i);
    // A suffix that does not start with -, + or ~ is kept as it is, so "1.2rc1" gives the suffix
    // "rc1". Only a "+" suffix is dropped.
    if (!parsed.suffix.empty() && (parsed.suffix[0] == '-' || parsed.suffix[0] == '+' || parsed.suffix[0] == '~')) {
        // Build metadata after "+" doesn't make a release newer or older.
        if (parsed.suffix[0] == '+') parsed.suffix.clear();
    }
    return parsed;
}

UpdateCheckResult failure(const std::string& currentVersion, const std::string& message) {
    UpdateCheckResult result;
    result.outcome = UpdateCheckResult::Outcome::failed;
    result.currentVersion = currentVersion;
    result.errorMessage = message;
    return result;
}

}  // namespace

// The checker's pending_ and the async callback's keeper share each Request, so it lives until
// both let go. The destructor drops the GObject references it took.
struct UpdateFeedChecker::Request {
    SoupSession* session = nullptr;
    SoupMessage* message = nullptr;
    GCancellable* cancellable = nullptr;
    bool refusedRedirect = false;
    AddressPolicy policy;
    std::string currentVersion;
    Done done;

    ~Request() {
        if (message) g_object_unref(message);
        if (session) g_object_unref(session);
        if (cancellable) g_object_unref(cancellable);
    }
};

UpdateFeedChecker::UpdateFeedChecker(std::optional<std::string> feedURL, std::string currentVersion,
                                     AddressPolicy policy)
    : feedURL_(std::move(feedURL)), currentVersion_(std::move(currentVersion)), policy_(std::move(policy)) {}

UpdateFeedChecker::~UpdateFeedChecker() {
    if (pending_) {
        // done is cleared before cancelling, because the cancelled callback still runs; the
        // cleared done keeps it from calling into an owner that is gone.
        pending_->done = nullptr;
        g_cancellable_cancel(pending_->cancellable);
    }
}

std::unique_ptr<UpdateFeedChecker> UpdateFeedChecker::installed(const std::string& currentVersion) {
    return std::make_unique<UpdateFeedChecker>(configuredFeedURL(installedConfigurationFiles()), currentVersion);
}

UpdateFeedChecker::AddressPolicy UpdateFeedChecker::httpsOnly() {
    return [](const std::string& address) {
        GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
        // An address that cannot be parsed fails the policy, as does one with another scheme or an
        // empty host.
        if (!uri) return false;
        bool secure =
            g_strcmp0(g_uri_get_scheme(uri), "https") == 0 && g_uri_get_host(uri) && *g_uri_get_host(uri) != '\0';
        g_uri_unref(uri);
        return secure;
    };
}

std::vector<std::filesystem::path> UpdateFeedChecker::installedConfigurationFiles() {
    std::vector<std::filesystem::path> files;
    // Folders come in g_get_system_data_dirs order; configuredFeedURL takes the first file that
    // names a feed.
    for (const gchar* const* dir = g_get_system_data_dirs(); dir && *dir; ++dir) {
        files.push_back(std::filesystem::path(*dir) / build::appId / "update.conf");
    }
    return files;
}

std::optional<std::string> UpdateFeedChecker::configuredFeedURL(const std::vector<std::filesystem::path>& files) {
    for (const auto& path : files) {
        GKeyFile* file = g_key_file_new();
        std::optional<std::string> found;
        if (g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr)) {
            gchar* value = g_key_file_get_string(file, "Updates", "FeedURL", nullptr);
            if (value) {
                // g_strstrip trims the value in place, so a value of only whitespace counts as no
                // feed. Files that are missing or unreadable are skipped.
                std::string text = g_strstrip(value);
                if (!text.empty()) found = text;
                g_free(value);
            }
        }
        g_key_file_free(file);
        if (found) return found;
    }
    return std::nullopt;
}

int UpdateFeedChecker::compareVersions(const std::string& a, const std::string& b) {
    ParsedVersion left = parseVersion(a);
    ParsedVersion right = parseVersion(b);
    // Missing parts count as zero, so "1.2" equals "1.2.0" and "1.10" is newer than "1.9".
    std::size_t count = std::max(left.numbers.size(), right.numbers.size());
    for (std::size_t i = 0; i < count; ++i) {
        unsigned long long l = i < left.numbers.size() ? left.numbers[i] : 0;
        unsigned long long r = i < right.numbers.size() ? right.numbers[i] : 0;
        if (l != r) return l < r ? -1 : 1;
    }
    if (left.suffix == right.suffix) return 0;
    // With equal numbers, no suffix is newer than any suffix: "1.2.0" is newer than "1.2.0-beta".
    // Two suffixes compare byte by byte: "-alpha" is older than "-beta".
    if (left.suffix.empty()) return 1;
    if (right.suffix.empty()) return -1;
    return left.suffix < right.suffix ? -1 : 1;
}

UpdateCheckResult UpdateFeedChecker::evaluate(const std::string& body, const std::string& currentVersion,
                                              const AddressPolicy& policy) {
    // With exceptions off, bad JSON yields a discarded value, which is not an object and so ends
    // up as the read failure.
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) return failure(currentVersion, "The release feed could not be read.");
    auto version = json.find("version");
    if (version == json.end() || !version->is_string() || !parseVersion(version->get<std::string>()).valid) {
        return failure(currentVersion, "The release feed names no version.");
    }
    UpdateCheckResult result;
    result.currentVersion = currentVersion;
    result.latestVersion = version->get<std::string>();
    // A version that is the same or older gives upToDate without looking at the release page at
    // all.
    if (compareVersions(result.latestVersion, currentVersion) <= 0) {
        result.outcome = UpdateCheckResult::Outcome::upToDate;
        return result;
    }
    auto page = json.find("releasePage");
    // The release page must pass the same policy as the feed address before it is handed on.
    if (page == json.end() || !page->is_string() || !policy(page->get<std::string>())) {
        return failure(currentVersion, "The release feed names no secure release page.");
    }
    result.outcome = UpdateCheckResult::Outcome::updateAvailable;
    result.releasePageURL = page->get<std::string>();
    return result;
}

void UpdateFeedChecker::check(Done done) {
    // Even the immediate outcomes go through MainQueue::async, so done never runs inside check
    // itself.
    if (!feedURL_) {
        UpdateCheckResult result;
        result.outcome = UpdateCheckResult::Outcome::notConfigured;
        result.currentVersion = currentVersion_;
        MainQueue::async([done = std::move(done), result]() { done(result); });
        return;
    }
    if (!policy_(*feedURL_)) {
        MainQueue::async([done = std::move(done), result = failure(currentVersion_,
                                                                   "The release feed address is not "
                                                                   "secure (HTTPS only).")]() { done(result); });
        return;
    }
    // The earlier request keeps running only until the cancellation lands, and its result is
    // dropped because its done is cleared.
    if (pending_) {
        pending_->done = nullptr;
        g_cancellable_cancel(pending_->cancellable);
    }
    auto request = std::make_shared<Request>();
    request->policy = policy_;
    request->currentVersion = currentVersion_;
    request->done = std::move(done);
    request->cancellable = g_cancellable_new();
    std::string agent = std::string("Tavrin/") + build::version;
    // The session gives up after 30 seconds, and the result then comes back as a reach failure.
    request->session = soup_session_new_with_options("timeout", 30u, "user-agent", agent.c_str(), nullptr);
    request->message = soup_message_new("GET", feedURL_->c_str());
    // soup_message_new gives null for an address it cannot parse. No request becomes pending in
    // that case.
    if (!request->message) {
        MainQueue::async([done = request->done, result = failure(currentVersion_,
                                                                 "The release feed address is not "
                                                                 "valid.")]() { done(result); });
        return;
    }
    // A redirect must keep to the policy as well; leave before anything goes to such an address.
    g_signal_connect(request->message, "restarted", G_CALLBACK(+[](SoupMessage* message, gpointer data) {
                         // "restarted" fires when the message is resent, as on a redirect. The new
                         // address is checked again, and a refusal cancels the transfer so that
                         // finish reports an error, for which refusedRedirect picks the message.
                         auto* req = static_cast<Request*>(data);
                         gchar* address = g_uri_to_string(soup_message_get_uri(message));
                         bool allowed = req->policy(address);
                         g_free(address);
                         if (!allowed) {
                             req->refusedRedirect = true;
                             g_cancellable_cancel(req->cancellable);
                         }
                     }),
                     request.get());
    pending_ = request;
    // The callback keeps the request alive until it has run.
    auto* keeper = new std::shared_ptr<Request>(request);
    soup_session_send_and_read_async(
        request->session, request->message, G_PRIORITY_DEFAULT, request->cancellable,
        [](GObject* source, GAsyncResult* asyncResult, gpointer data) {
            std::unique_ptr<std::shared_ptr<Request>> holder(static_cast<std::shared_ptr<Request>*>(data));
            Request& req = **holder;
            GError* error = nullptr;
            GBytes* bytes = soup_session_send_and_read_finish(SOUP_SESSION(source), asyncResult, &error);
            UpdateCheckResult result;
            if (!bytes) {
                std::string reason = req.refusedRedirect ? "The release feed moved to an address that is not secure."
                                                         : std::string("The release feed could not be reached: ") +
                                                               (error ? error->message : "unknown error");
                result = failure(req.currentVersion, reason);
            } else {
                guint status = soup_message_get_status(req.message);
                gsize size = 0;
                const char* body = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                // The status is checked before the size. A 200 body over maximumFeedSize (1 MiB)
                // is rejected without being parsed.
                if (status != 200) {
                    result = failure(req.currentVersion,
                                     "The release feed answered with status " + std::to_string(status) + ".");
                } else if (size > maximumFeedSize) {
                    result = failure(req.currentVersion, "The release feed is too large.");
                } else {
                    result = evaluate(std::string(body ? body : "", size), req.currentVersion, req.policy);
                }
                g_bytes_unref(bytes);
            }
            g_clear_error(&error);
            // done is moved out and cleared before the call, so it runs at most once. It is
            // already null when the checker cancelled this request.
            if (req.done) {
                auto finish = std::move(req.done);
                req.done = nullptr;
                finish(result);
            }
        },
        keeper);
}

}  // namespace tavrin
