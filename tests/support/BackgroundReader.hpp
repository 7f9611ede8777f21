#pragma once

#include <gio/gio.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tavrin::testing {

// A screen reader's client running beside the test while it acts: accessibility.py with
// `arguments` ("listen", "walk-by-index 20"), its output kept in a file.
class BackgroundReader {
public:
    explicit BackgroundReader(const std::vector<std::string>& arguments);
    ~BackgroundReader();
    BackgroundReader(const BackgroundReader&) = delete;
    BackgroundReader& operator=(const BackgroundReader&) = delete;

    // Whether it has printed a line that holds `text`, within `timeout`.
    bool waitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // What it has printed so far.
    std::string printedSoFar() const { return output(); }
    // Closes its input (a listener stops), waits for it to end and gives what it printed.
    std::string finish();

private:
    std::string output() const;

    std::filesystem::path file_;
    GSubprocess* process_ = nullptr;
};

}  // namespace tavrin::testing
