#include "core/MainThreadHandoff.hpp"

#include <glib.h>

namespace tavrin {

void MainThreadHandoff::post(std::function<void()> task) {
    using Task = std::function<void()>;
    // GLib's own idle source may be added from any thread, unlike glibmm's slot connections.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<Task*>(data))();
            return G_SOURCE_REMOVE;
        },
        new Task(std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
}

}  // namespace tavrin
