#include <gtkmm/application.h>

#include "storage/AppDirectories.hpp"
#include "storage/DiagnosticLogWriter.hpp"
#include "storage/ProfileManager.hpp"
#include "storage/UserDefaults.hpp"
#include "storage/BuildConfig.hpp"

int main(int argc, char* argv[]) {
    auto app = Gtk::Application::create(tavrin::build::appId);
    app->signal_startup().connect([&app]() {
        // Folders first: everything else writes into them.
        tavrin::AppDirectories::baseDirectory();
        tavrin::AppDirectories::profilesDirectory();
        tavrin::AppDirectories::slashCommandsDirectory();
        tavrin::AppDirectories::logsDirectory();
        if (tavrin::UserDefaults::standard().boolForKey("diagnosticLoggingEnabled")) {
            auto& writer = tavrin::DiagnosticLogWriter::shared();
            writer.writeSessionHeader();
            writer.cleanupOldLogs();
        }
        tavrin::ProfileManager::shared();
        app->hold();
    });
    app->signal_activate().connect([]() {});
    return app->run(argc, argv);
}
