/*
 * Runs accessibility.py as a long-lived child whose standard output goes to a temporary file, so a
 * test can act while the child watches. The constructor creates the file and spawns the child with
 * a stdin pipe. waitFor rereads the whole file at each main-loop check. finish closes stdin, waits
 * for the exit while still dispatching events, and returns the file's contents; the destructor
 * calls it, then deletes the file.
 */
#include "support/BackgroundReader.hpp"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "support/AccessibilityTree.hpp"
#include "support/MainLoop.hpp"

namespace tavrin::testing {

BackgroundReader::BackgroundReader(const std::vector<std::string>& arguments) {
    // mkstemp replaces the XXXXXX in place and creates the file; only the name is kept, and the
    // child's stdout later reopens that path.
    char pattern[] = "/tmp/tavrin-reader-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    file_ = pattern;
    const std::vector<std::string> argv = accessibilityScript(arguments);
    std::vector<const char*> args;
    for (const auto& arg : argv) args.push_back(arg.c_str());
    args.push_back(nullptr);
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDIN_PIPE);
    g_subprocess_launcher_set_stdout_file_path(launcher, file_.c_str());
    process_ = g_subprocess_launcher_spawnv(launcher, args.data(), nullptr);
    g_object_unref(launcher);
}

BackgroundReader::~BackgroundReader() {
    finish();
    std::error_code error;
    std::filesystem::remove(file_, error);
}

std::string BackgroundReader::output() const {
    std::ifstream in(file_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool BackgroundReader::waitFor(const std::string& text, std::chrono::milliseconds timeout) {
    return runMainLoopUntil([&] { return output().find(text) != std::string::npos; }, timeout);
}

// A second call only rereads the file, because process_ is cleared after the first.
std::string BackgroundReader::finish() {
    if (process_) {
        g_output_stream_close(g_subprocess_get_stdin_pipe(process_), nullptr, nullptr);
        // The test's main loop keeps running: the reader may ask this process too.
        bool done = false;
        g_subprocess_wait_async(
            process_, nullptr, [](GObject*, GAsyncResult*, gpointer data) { *static_cast<bool*>(data) = true; }, &done);
        while (!done) g_main_context_iteration(nullptr, TRUE);
        g_object_unref(process_);
        process_ = nullptr;
    }
    return output();
}

}  // namespace tavrin::testing
