#pragma once

#include <string>
#include <vector>

namespace tavrin::testing {

// Collects the program's log lines (GLib domain "tavrin") so tests can look for them.
class LogCapture {
public:
    // Installs the process's log writer; once, before anything logs.
    static void install();
    static void clear();
    static std::vector<std::string> lines();
    // Lines containing `text`.
    static int count(const std::string& text);
    static bool contains(const std::string& text) { return count(text) > 0; }
};

}  // namespace tavrin::testing
