#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <sigc++/signal.h>

#include "core/MainQueue.hpp"
#include "settings/LoginItemService.hpp"

namespace tavrin {

// Launch at login as an XDG autostart entry, $XDG_CONFIG_HOME/autostart/org.tavrin.Tavrin.desktop.
// `isEnabled` is published from what the file says, never set directly: a write that fails
// leaves the switch where the file puts it and says why through signalFailed. Main thread only.
class LaunchAtLoginManager : public LoginItemService {
public:
    static constexpr const char* entryFileName = "org.tavrin.Tavrin.desktop";

    // Without a file, the entry lives in the current $XDG_CONFIG_HOME; without an executable,
    // the entry starts the running program.
    explicit LaunchAtLoginManager(std::optional<std::filesystem::path> entryFile = std::nullopt,
                                  std::string executable = {});

    // Created on first use; a refresh follows from the main loop.
    static LaunchAtLoginManager& shared();

    bool isEnabled() const override { return isEnabled_; }
    sigc::signal<void()>& signalChanged() override { return changed_; }
    sigc::signal<void(const std::string&)>& signalFailed() override { return failed_; }

    // Reads the entry now and publishes `isEnabled`.
    void refreshStatus() override;
    // Adds the entry when the desktop doesn't start the program at login, removes it when it
    // does; the new state is published from the main loop.
    void toggle() override;

    // What the entry on disk says right now: present, not hidden and not switched off.
    bool entryIsActive() const;
    std::filesystem::path entryFile() const;
    // The text written into the entry.
    std::string entryText() const;

private:
    bool writeEntry(std::string& error) const;
    bool removeEntry(std::string& error) const;

    std::optional<std::filesystem::path> entryFile_;
    std::string executable_;
    bool isEnabled_ = false;
    sigc::signal<void()> changed_;
    sigc::signal<void(const std::string&)> failed_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
