#include <gdkmm/display.h>
#include <gtkmm/application.h>
#include <gtkmm/messagedialog.h>

#include <iostream>
#include <memory>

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
#include "core/Logger.hpp"
#include "platform/graphics/RendererChoice.hpp"
#include "storage/ProfileManager.hpp"

namespace {

// A set-up failure that stops the program is also shown in an error dialog when there is a
// display; the message is on stderr in any case.
void showFatalError(const std::string& message) {
    if (!Gdk::Display::get_default()) return;
    Gtk::MessageDialog dialog("Tavrin cannot start", false, Gtk::MessageType::ERROR, Gtk::ButtonsType::OK, true);
    dialog.set_secondary_text(message);
    bool done = false;
    dialog.signal_response().connect([&done](int) { done = true; });
    dialog.show();
    while (!done && dialog.get_visible()) g_main_context_iteration(nullptr, TRUE);
}

int runApplication(int argc, char* argv[], const std::string& rendererNote) {
    auto app = Gtk::Application::create(tavrin::build::appId);
    std::unique_ptr<tavrin::AppDelegate> delegate;
    std::unique_ptr<tavrin::DesktopColorScheme> colorScheme;
    bool launched = false;

    app->signal_startup().connect([&app, &delegate, &colorScheme, &rendererNote]() {
        tavrin::setFatalErrorPresenter(showFatalError);
        // Light or dark as the desktop prefers, before the first window shows.
        colorScheme = std::make_unique<tavrin::DesktopColorScheme>();
        // Buttons that show only a picture reach screen readers by their tooltips.
        tavrin::AccessibleNames::install();
        // Folders first: everything else writes into them.
        tavrin::AppDirectories::baseDirectory();
        tavrin::AppDirectories::profilesDirectory();
        tavrin::AppDirectories::slashCommandsDirectory();
        tavrin::AppDirectories::logsDirectory();
        // The header only while diagnostic logging is on; old files go at every launch.
        auto& writer = tavrin::DiagnosticLogWriter::shared();
        writer.writeSessionHeader();
        writer.cleanupOldLogs();
        tavrin::ProfileManager::shared();
        tavrin::Logger::shared().info(rendererNote);
        // A tray application: it keeps running with no window open.
        app->hold();
        app->add_action("settings", [&delegate]() {
            if (delegate) delegate->openSettings();
        });
        app->set_accels_for_action("app.settings", {"<Control>comma"});
        delegate = std::make_unique<tavrin::AppDelegate>(app);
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
    tavrin::RemoteToggle::install(app, []() { tavrin::MenuBarManager::shared().togglePopover(); });
    const int status = app->run(argc, argv);
    delegate.reset();
    return status;
}

}  // namespace

// The program itself, started by the `tavrin` command (src/app/main.cpp) when no running
// instance took the command line; "--toggle" is still in the arguments then.
int main(int argc, char* argv[]) {
    const tavrin::CommandLine commandLine(argc, argv);
    if (auto status = commandLine.handleEarly(std::cout, std::cerr, nullptr)) return *status;
    // Before GTK starts: it reads its renderer from the environment.
    const std::string rendererNote = tavrin::RendererChoice::applyBeforeGtkStarts();
    return runApplication(argc, argv, rendererNote);
}
