#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gio/gio.h>

#include "platform/tray/TrayMenuItem.hpp"

namespace tavrin {

// Exports a menu over com.canonical.dbusmenu at one object path, for the tray host to draw.
// The menu is asked of the builder whenever the host is about to show it or asks for the whole
// layout, so it always shows current data. An entry keeps its id for as long as the menu holds
// it, through entries coming and going around it, and an id never names another entry: hosts
// keep what they last read of an id (its label, its shortcut) and would show it on another
// entry. A click ("clicked" event) runs the item's action from the main loop, after the reply
// went out.
class DBusMenuExporter {
public:
    using MenuBuilder = std::function<std::vector<TrayMenuItem>()>;

    DBusMenuExporter(GDBusConnection* connection, std::string objectPath);
    ~DBusMenuExporter();
    DBusMenuExporter(const DBusMenuExporter&) = delete;
    DBusMenuExporter& operator=(const DBusMenuExporter&) = delete;

    void setMenuBuilder(MenuBuilder builder);
    // Builds the menu again; when it differs, raises the revision and announces the new layout.
    bool refresh();

    bool isExported() const { return registrationId_ != 0; }
    const std::string& objectPath() const { return objectPath_; }
    unsigned int revision() const { return revision_; }
    const std::vector<TrayMenuItem>& items() const { return items_; }

private:
    static void handleMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                 GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* handleGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                       const gchar* property, GError**, gpointer self);

    void index(const std::vector<TrayMenuItem>& items);
    GVariant* layoutOf(int id, int depth, const std::vector<std::string>& names) const;
    GVariant* propertiesOf(int id, const std::vector<std::string>& names) const;
    void activate(int id);

    GDBusConnection* connection_;
    std::string objectPath_;
    unsigned int registrationId_ = 0;
    MenuBuilder builder_;
    std::vector<TrayMenuItem> items_;
    std::string signature_;
    unsigned int revision_ = 1;
    // The id of each entry the menu has held, by the entry's place and what it shows; 0 is the root.
    std::map<std::string, int> idOfEntry_;
    int nextId_ = 1;
    std::map<int, const TrayMenuItem*> byId_;
    std::map<int, std::vector<int>> childrenOf_;
};

}  // namespace tavrin
