#include <gdkmm/display.h>
#include <gtkmm/application.h>
#include <gtkmm/messagedialog.h>

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "app/AppDelegate.hpp"
#include "ui/AccessibleNames.hpp"
#include "platform/desktop/DesktopColorScheme.hpp"
#include "app/CommandLine.hpp"
#include "app/MenuBarManager.hpp"
#include "app/RemoteToggle.hpp"
#include "core/AppDirectories.hpp"
#include "core/BuildConfig.hpp"
#include "core/DiagnosticLogWriter.hpp"
#include "core/FatalError.hpp"
#include "core/FileCreationMask.hpp"
#include "core/InstanceLock.hpp"
#include "core/UserDefaults.hpp"
#include "commands/SlashCommandFiles.hpp"
#include "core/Logger.hpp"
#include "platform/graphics/RendererChoice.hpp"
#include "platform/windows/WindowGroups.hpp"
#include "platform/x11/AccessibleRootAnchor.hpp"
#include "storage/ProfileManager.hpp"

namespace {

// Set once the session asked the program to end (SIGTERM at logout, Ctrl+C in a terminal).
bool endRequested = false;

// A set-up failure that stops the program is also shown in an error dialog when there is a
// display; the message is on stderr in any case.
void showAlert(const std::string& title, const std::string& message) {
    if (!Gdk::Display::get_default()) return;
    Gtk::MessageDialog dialog(title, false, Gtk::MessageType::ERROR, Gtk::ButtonsType::OK, true);
    dialog.set_title(title);
    dialog.set_secondary_text(message);
    bool done = false;
    dialog.signal_response().connect([&done](int) { done = true; });
    dialog.show();
    while (!done && !endRequested && dialog.get_visible()) g_main_context_iteration(nullptr, TRUE);
}

void showFatalError(const std::string& message) { showAlert("Tavrin cannot start", message); }

// Holds the data folder for the life of the process. A second copy that cannot take it (one
// started under another session bus, which the running one cannot hear) says so and ends
// before it reads or writes anything of the user's; a lock file that cannot be used at all
// says what failed, with its path.
bool lockDataFolder(std::optional<tavrin::InstanceLock>& lock) {
    tavrin::InstanceLock::Refusal refusal;
    lock = tavrin::InstanceLock::acquire(tavrin::AppDirectories::baseDirectory(), refusal);
    if (lock) return true;
    std::fprintf(stderr, "tavrin: %s\n", refusal.message.c_str());
    std::fflush(stderr);
    if (refusal.heldElsewhere) {
        showAlert(refusal.message, "Only one Tavrin can use your data at a time. Use the Tavrin icon in the tray, or "
                                   "quit the other Tavrin first.");
    } else {
        showAlert("Tavrin cannot start", refusal.message + ". Tavrin keeps this file in its data folder " +
                                             tavrin::AppDirectories::baseDirectory().string() +
                                             ", which must be yours and writable; fix that and start Tavrin again.");
    }
    return false;
}

int runApplication(int argc, char* argv[], const std::string& rendererNote) {
    auto app = Gtk::Application::create(tavrin::build::appId);
    // The one profile list of the process, made once the data folder is ours; everything below
    // the delegate is handed it (or just its profile and database) when it is made.
    std::optional<tavrin::ProfileManager> profiles;
    std::unique_ptr<tavrin::AppDelegate> delegate;
    std::unique_ptr<tavrin::DesktopColorScheme> colorScheme;
    std::unique_ptr<tavrin::AccessibleRootAnchor> accessibleRootAnchor;
    std::unique_ptr<tavrin::WindowGroups> windowGroups;
    bool launched = false;
    std::optional<tavrin::InstanceLock> lock;
    bool refused = false;

    app->signal_startup().connect([&app, &profiles, &delegate, &colorScheme, &accessibleRootAnchor, &windowGroups,
                                   &rendererNote, &lock, &refused]() {
        tavrin::setFatalErrorPresenter(showFatalError);
        // The lock before anything else: everything after it may write into the data folders.
        if (!lockDataFolder(lock)) {
            refused = true;
            return;
        }
        // A settings file that is there but cannot be read is not damage: starting without it
        // would save defaults over the user's settings at the first change.
        if (const auto& unreadable = tavrin::UserDefaults::standard().unreadable()) {
            tavrin::fatalError("Tavrin cannot read its settings file " +
                               tavrin::UserDefaults::standard().file().string() + ": " + *unreadable +
                               ". It was left as it is; make it readable (or move it away) and start Tavrin again.");
        }
        tavrin::AppDirectories::restrictToOwner();
        // Before the first window: a sheet holds back the window it belongs to, not every window.
        windowGroups = std::make_unique<tavrin::WindowGroups>();
        // Before the first window: from then on an accessibility client may ask for any of them.
        accessibleRootAnchor = std::make_unique<tavrin::AccessibleRootAnchor>();
        // Light or dark as the desktop prefers, before the first window shows.
        colorScheme = std::make_unique<tavrin::DesktopColorScheme>();
        // Buttons that show only a picture reach screen readers by their tooltips.
        tavrin::AccessibleNames::install();
        // Folders first: everything else writes into them.
        tavrin::AppDirectories::profilesDirectory();
        tavrin::AppDirectories::slashCommandsDirectory();
        tavrin::AppDirectories::logsDirectory();
        // The header only while diagnostic logging is on; old files go at every launch.
        auto& writer = tavrin::DiagnosticLogWriter::shared();
        writer.writeSessionHeader();
        writer.cleanupOldLogs();
        tavrin::SlashCommandFiles(tavrin::AppDirectories::slashCommandsDirectory()).removeStaleTemporaryFiles();
        profiles.emplace(tavrin::UserDefaults::standard());
        tavrin::Logger::shared().info(rendererNote);
        // A tray application: it keeps running with no window open.
        app->hold();
        delegate = std::make_unique<tavrin::AppDelegate>(app, *profiles);
        delegate->applicationDidFinishLaunching();
    });
    // The launch's own activation shows nothing; a later "tavrin" opens a new main window.
    app->signal_activate().connect([&delegate, &launched]() {
        if (!launched) {
            launched = true;
            return;
        }
        if (delegate) delegate->openMainWindow();
    });
    tavrin::RemoteToggle::install(app, [&delegate]() {
        // Nothing to show in a copy that did not start.
        if (delegate) tavrin::MenuBarManager::shared().togglePopover();
    });
    // The end of the session (SIGTERM at logout) or Ctrl+C in a terminal is a quit like the
    // menu's: the windows close and the log's held counts are written, not lost with the process.
    const auto quitOnSignal = +[](gpointer application) -> gboolean {
        endRequested = true;
        static_cast<Gtk::Application*>(application)->quit();
        return G_SOURCE_CONTINUE;
    };
    const guint terminate = g_unix_signal_add(SIGTERM, quitOnSignal, app.get());
    const guint interrupt = g_unix_signal_add(SIGINT, quitOnSignal, app.get());
    const int status = app->run(argc, argv);
    delegate.reset();
    accessibleRootAnchor.reset();
    windowGroups.reset();
    g_source_remove(terminate);
    g_source_remove(interrupt);
    tavrin::Logger::writeHeldCounts();
    return refused ? 1 : status;
}

}  // namespace

// The program itself, started by the `tavrin` command (src/app/main.cpp) when no running
// instance took the command line; "--toggle" is still in the arguments then.
int main(int argc, char* argv[]) {
    // Before anything makes a file or starts a thread or process.
    tavrin::FileCreationMask::makeProcessPrivate();
    const tavrin::CommandLine commandLine(argc, argv);
    if (auto status = commandLine.handleEarly(std::cout, std::cerr, nullptr)) return *status;
    // Before GTK starts: it reads its renderer from the environment.
    const std::string rendererNote = tavrin::RendererChoice::applyBeforeGtkStarts();
    return runApplication(argc, argv, rendererNote);
}
