#pragma once

#include <string>
#include <vector>

#include <gio/gio.h>

namespace tavrin::testing {

// A session-bus connection of its own, as another program on the desktop has (not GIO's
// shared one); throws when there is no session bus.
GDBusConnection* newSessionBusConnection();

// Takes the well-known `name` on the bus for `connection`, not waiting in line for it; throws
// when another connection holds it.
void ownName(GDBusConnection* connection, const char* name);

// The tray's side of the session bus for tests: a connection of its own (as a tray host would
// have), a StatusNotifierWatcher double on it, and calls that keep the main loop running while
// they wait, so that the program's own handlers can answer.
class BusHarness {
public:
    // With `ownWatcher`, takes org.kde.StatusNotifierWatcher and records registrations.
    explicit BusHarness(bool ownWatcher = true);
    ~BusHarness();
    BusHarness(const BusHarness&) = delete;
    BusHarness& operator=(const BusHarness&) = delete;

    const std::vector<std::string>& registeredItems() const { return registeredItems_; }

    // A method call; the reply (owned by the caller) or nothing on error or time-out.
    GVariant* call(const std::string& service, const std::string& path, const std::string& interface,
                   const std::string& method, GVariant* parameters, std::string* error = nullptr);

private:
    static void handleMethodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                                 GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);

    GDBusConnection* connection_ = nullptr;
    unsigned int objectId_ = 0;
    bool ownsName_ = false;
    std::vector<std::string> registeredItems_;
};

}  // namespace tavrin::testing
