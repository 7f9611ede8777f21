#include "support/AccessibilityTree.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <sstream>

#include "core/BuildConfig.hpp"

namespace tavrin::testing {

namespace {

struct Answer {
    bool ok = false;
    std::string out;
};

// The system's Python, which carries the AT-SPI bindings.
Answer ask(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     std::string(build::sourceDir) + "/tests/support/accessibility_tree.py"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<const char*> args;
    for (const auto& arg : argv) args.push_back(arg.c_str());
    args.push_back(nullptr);
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_newv(args.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
    if (!process) {
        g_clear_error(&error);
        return {};
    }
    char* out = nullptr;
    Answer answer;
    if (g_subprocess_communicate_utf8(process, nullptr, nullptr, &out, nullptr, nullptr)) {
        answer.ok = g_subprocess_get_if_exited(process) && g_subprocess_get_exit_status(process) == 0;
    }
    answer.out = out ? out : "";
    g_free(out);
    g_object_unref(process);
    return answer;
}

}  // namespace

std::vector<std::string> AccessibilityTree::texts(const std::string& window) {
    std::vector<std::string> lines;
    std::istringstream in(ask({"texts", window}).out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool AccessibilityTree::contains(const std::string& window, const std::string& text) {
    const auto lines = texts(window);
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

bool AccessibilityTree::press(const std::string& window, const std::string& role, const std::string& name) {
    return ask({"press", window, role, name}).ok;
}

std::optional<bool> AccessibilityTree::isChecked(const std::string& window, const std::string& role,
                                                 const std::string& name) {
    const Answer answer = ask({"state", window, role, name});
    if (!answer.ok) return std::nullopt;
    return answer.out.rfind("checked", 0) == 0;
}

}  // namespace tavrin::testing
