#pragma once

namespace Gtk {
class Widget;
class Window;
}  // namespace Gtk

namespace tavrin {

// What a presentation shows (its page and everything around it), kept alive while no window
// shows it, so that it can move from one window into the next without a reload.
class PresentationContent {
public:
    // `root`: a managed widget, held from now on.
    explicit PresentationContent(Gtk::Widget* root);
    ~PresentationContent();
    PresentationContent(const PresentationContent&) = delete;
    PresentationContent& operator=(const PresentationContent&) = delete;

    // Makes the content the child of `window`, taking it out of the window it was in.
    void moveInto(Gtk::Window& window);
    // Takes the content out of its window, if it is in one: done as the window goes, so that
    // the content is free for the next window whatever becomes of the old one.
    void takeOut();

private:

    Gtk::Widget* root_;
};

}  // namespace tavrin
