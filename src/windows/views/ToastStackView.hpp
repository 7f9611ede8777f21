#pragma once

#include <string>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/revealer.h>
#include <sigc++/connection.h>

#include "storage/ToastManager.hpp"
#include "windows/views/ToastView.hpp"

namespace tavrin {

// The notices of one ToastManager, stacked over the bottom of a page: oldest at the top,
// newest at the bottom, 8 pixels apart. Each arrives from and leaves towards the bottom edge
// with a fade. The manager must outlive the view.
class ToastStackView : public Gtk::Box {
public:
    explicit ToastStackView(ToastManager& toastManager);
    ~ToastStackView() override;

    ToastManager& toastManager() { return toastManager_; }
    // The views of the notices in the manager's list, in list order (leaving ones excluded).
    std::vector<ToastView*> toastViews() const;

private:
    struct Entry {
        std::string id;
        Gtk::Revealer* revealer = nullptr;
        ToastView* view = nullptr;
    };

    void sync();
    void startLeaving(Gtk::Revealer* revealer);
    void removeLater(Gtk::Revealer* revealer);

    ToastManager& toastManager_;
    std::vector<Entry> entries_;
    sigc::connection changedConnection_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
