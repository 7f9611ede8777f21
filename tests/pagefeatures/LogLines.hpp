#pragma once

#include <string>
#include <vector>

namespace tavrin::testing {

// The program's log lines (GLib domain "tavrin"), kept so tests can look for them.
class LogLines {
public:
    // Installs the process's log writer; once, before anything logs.
    static void install();
    static void clear();
    static std::vector<std::string> all();
    // Lines containing `text`.
    static int count(const std::string& text);
    static bool contains(const std::string& text) { return count(text) > 0; }
};

}  // namespace tavrin::testing
