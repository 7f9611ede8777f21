#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/files/SaveFileQuestion.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace Gtk {
class Window;
}

namespace tavrin {

// GTK's own save dialog, for where no portal gives the desktop's. It is never hidden: at the
// answer it is destroyed while still shown, so it is never a hidden window in GTK's list, which
// a screen reader asking past the shown windows would be handed. (GTK's own type, not a gtkmm
// one: GTK 4.8's file chooser dialog cannot take apart its template under a derived type.)
class GtkSaveDialog {
public:
    using Done = std::function<void(std::optional<std::filesystem::path> file)>;

    GtkSaveDialog() = default;
    ~GtkSaveDialog();
    GtkSaveDialog(const GtkSaveDialog&) = delete;
    GtkSaveDialog& operator=(const GtkSaveDialog&) = delete;

    // Over `parent` (or alone); `done` runs once with the chosen file, or none when cancelled.
    void ask(Gtk::Window* parent, const SaveFileQuestion& question, Done done);
    // The open dialog goes; its `done` does not run.
    void dismiss();

private:
    static void responded(GtkWidget* dialog, int response, void* self);

    GtkWindow* dialog_ = nullptr;
    Done done_;
};

}  // namespace tavrin
