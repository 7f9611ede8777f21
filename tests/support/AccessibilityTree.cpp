/*
 * Runs accessibility.py once per query and turns what it prints into the answers tests use. Each
 * public method builds an argument list whose first word names a script command, then passes it to
 * ask. ask spawns the script, pumps the default main context until the output is collected, and
 * reports success only on a normal exit with status zero. The methods read the captured text in
 * one of several forms: a success flag, newline-separated lines, a tab-separated role and name, or
 * a leading keyword. No state is kept between calls, so each answer reflects the tree as the
 * script read it.
 */
#include "support/AccessibilityTree.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <sstream>

#include "core/BuildConfig.hpp"

namespace tavrin::testing {

// Puts the interpreter and the script path under the build's source directory first, then the
// caller's arguments unchanged, so {"texts", "Main"} gives a four-entry command line.
std::vector<std::string> accessibilityScript(const std::vector<std::string>& arguments) {
    // The system's Python, which carries the AT-SPI bindings.
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     std::string(build::sourceDir) + "/tests/support/accessibility.py"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

namespace {

// Result of one script run: ok is true only for a clean zero exit, and out holds standard output,
// which may be empty even when ok is true.
struct Answer {
    bool ok = false;
    std::string out;
};

// Only stdout is piped, so the script's stderr reaches the test's own output; if spawning fails, a
// default Answer comes back, which is not ok and has empty output.
Answer ask(const std::vector<std::string>& arguments) {
    const std::vector<std::string> argv = accessibilityScript(arguments);
    std::vector<const char*> args;
    for (const auto& arg : argv) args.push_back(arg.c_str());
    // g_subprocess_newv needs a NULL-terminated array; these pointers borrow from argv, which
    // lives until the function returns.
    args.push_back(nullptr);
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_newv(args.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
    if (!process) {
        g_clear_error(&error);
        return {};
    }
    // The test's own main loop keeps running meanwhile, so a question the tree asks of this
    // process (it is an application on the same bus) is answered.
    struct Pending {
        bool done = false;
        bool ok = false;
        char* out = nullptr;
    } pending;
    // Communicates asynchronously so this thread keeps dispatching its own sources; the callback
    // writes into pending on this stack frame, so the loop below must not exit before done is set.
    g_subprocess_communicate_utf8_async(
        process, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* p = static_cast<Pending*>(data);
            p->ok = g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &p->out, nullptr, nullptr);
            p->done = true;
        },
        &pending);
    while (!pending.done) g_main_context_iteration(nullptr, TRUE);
    Answer answer;
    // A failed read, a nonzero status or a death by signal all make ok false, but out is still
    // filled, so dump shows whatever the script printed.
    answer.ok = pending.ok && g_subprocess_get_if_exited(process) && g_subprocess_get_exit_status(process) == 0;
    answer.out = pending.out ? pending.out : "";
    // The GIO-allocated buffer is copied into the std::string before being freed; null output
    // becomes an empty string.
    g_free(pending.out);
    g_object_unref(process);
    return answer;
}

}  // namespace

bool AccessibilityTree::askPastWindows() { return ask({"ask-past-windows"}).ok; }

// Strips every trailing newline so the printed word compares directly; the exit status is ignored
// here because the word itself carries the outcome.
std::string AccessibilityTree::askPastWindows(std::chrono::milliseconds timeout) {
    std::string answer = ask({"ask-past-windows", std::to_string(timeout.count())}).out;
    while (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
}

// A failed run yields no lines, which reads as the window being absent; a final newline adds no
// empty entry, because getline then hits end of stream.
std::vector<std::string> AccessibilityTree::texts(const std::string& window) {
    std::vector<std::string> lines;
    std::istringstream in(ask({"texts", window}).out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Whole-line equality: "Save" does not match a line "Save As"; containsPart is the substring form.
bool AccessibilityTree::contains(const std::string& window, const std::string& text) {
    const auto lines = texts(window);
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

bool AccessibilityTree::containsPart(const std::string& window, const std::string& part) {
    const auto lines = texts(window);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

namespace {

// Reads only the first line and splits it at its first tab, so "push button\tSettings" gives
// {"push button", "Settings"}; output with no tab, including empty output, gives none.
std::optional<std::pair<std::string, std::string>> focusedControl(const std::vector<std::string>& question) {
    const Answer answer = ask(question);
    if (!answer.ok) return std::nullopt;
    std::string line = answer.out.substr(0, answer.out.find('\n'));
    const auto tab = line.find('\t');
    if (tab == std::string::npos) return std::nullopt;
    return std::make_pair(line.substr(0, tab), line.substr(tab + 1));
}

}  // namespace

std::optional<std::pair<std::string, std::string>> AccessibilityTree::focused(const std::string& window) {
    return focusedControl({"focused", window});
}

std::optional<std::pair<std::string, std::string>> AccessibilityTree::focusHeldIn(const std::string& window) {
    return focusedControl({"focused", window, "any"});
}

// Each "ROLE\tNAME" line becomes "ROLE NAME"; lines without a tab are dropped, and a failed run
// gives an empty list.
std::vector<std::string> AccessibilityTree::tabOrder(const std::string& window) {
    std::vector<std::string> stops;
    const Answer answer = ask({"tab-order", window});
    if (!answer.ok) return stops;
    std::istringstream in(answer.out);
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) stops.push_back(line.substr(0, tab) + " " + line.substr(tab + 1));
    }
    return stops;
}

// The script takes the name before the role, the reverse of this method's parameter order.
bool AccessibilityTree::press(const std::string& window, const std::string& role, const std::string& name) {
    return ask({"click", window, name, role}).ok;
}

bool AccessibilityTree::click(const std::string& window, const std::string& name) {
    return ask({"click", window, name}).ok;
}

bool AccessibilityTree::exists(const std::string& window, const std::string& name) {
    return ask({"exists", window, name}).ok;
}

bool AccessibilityTree::exists(const std::string& window, const std::string& name, const std::string& role) {
    return ask({"exists", window, name, role}).ok;
}

bool AccessibilityTree::type(const std::string& window, const std::string& text) {
    return ask({"type", window, text}).ok;
}

bool AccessibilityTree::fill(const std::string& window, const std::string& field, const std::string& text) {
    return ask({"fill", window, field, text}).ok;
}

std::optional<std::string> AccessibilityTree::fieldText(const std::string& window, const std::string& field) {
    const Answer answer = ask({"field-text", window, field});
    if (!answer.ok) return std::nullopt;
    std::string text = answer.out;
    // Only one trailing newline is removed, so text that itself ends in a newline keeps it.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool AccessibilityTree::pressInRow(const std::string& window, const std::string& text, const std::string& prefix) {
    return ask({"press-in-row", window, text, prefix}).ok;
}

// Output "120 48" yields {120, 48}; if either number fails to parse, including on empty output,
// the result is none, never the -1 starting values.
std::optional<std::pair<int, int>> AccessibilityTree::centerOf(const std::string& window, const std::string& text) {
    const Answer answer = ask({"center", window, text});
    std::pair<int, int> point{-1, -1};
    if (!answer.ok || !(std::istringstream(answer.out) >> point.first >> point.second)) return std::nullopt;
    return point;
}

// Returns the output even when the run failed, since it only serves diagnostics.
std::string AccessibilityTree::dump(const std::string& window) { return ask({"dump", window}).out; }

namespace {
// Separates a failed run (none) from a successful one that printed nothing (an empty list: no
// problems, or nothing chosen).
std::optional<std::vector<std::string>> linesOf(const Answer& answer) {
    if (!answer.ok) return std::nullopt;
    std::vector<std::string> lines;
    std::istringstream in(answer.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
}  // namespace

std::optional<std::vector<std::string>> AccessibilityTree::nameProblems(const std::string& window,
                                                                       bool distinctNames) {
    std::vector<std::string> argv{"audit", window};
    if (distinctNames) argv.push_back("distinct");
    return linesOf(ask(argv));
}

std::optional<std::vector<std::string>> AccessibilityTree::chosen(const std::string& window,
                                                                  const std::vector<std::string>& names) {
    std::vector<std::string> argv{"chosen", window};
    argv.insert(argv.end(), names.begin(), names.end());
    return linesOf(ask(argv));
}

std::optional<bool> AccessibilityTree::isChecked(const std::string& window, const std::string& role,
                                                 const std::string& name) {
    const Answer answer = ask({"state", window, role, name});
    if (!answer.ok) return std::nullopt;
    // rfind at position 0 is a prefix test: "checked" matches, while "unchecked" does not start
    // with it.
    return answer.out.rfind("checked", 0) == 0;
}

std::optional<bool> AccessibilityTree::isEnabled(const std::string& window, const std::string& name) {
    const Answer answer = ask({"enabled", window, name});
    if (!answer.ok) return std::nullopt;
    return answer.out.rfind("enabled", 0) == 0;
}

}  // namespace tavrin::testing
