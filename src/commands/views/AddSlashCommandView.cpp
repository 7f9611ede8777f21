/*
 * Builds the form for a new slash command: a folder drop-down with an optional new-folder field, a
 * name field with its error list, the prompt text, and Cancel and Save buttons. Each edit copies
 * the field into `form_`, which works from the store's command names and folders as they were when
 * the view was made. `refresh` then redraws the errors and Save's sensitivity. `save` hands the
 * form's values to the store, then either closes the view through `onClose_` or shows the store's
 * error and lets the user try again. The drop-down's list, popup and button are given accessible
 * names by hand.
 */
#include "commands/views/AddSlashCommandView.hpp"

#include <gtkmm/frame.h>
#include <gtkmm/image.h>
#include <gtkmm/listitem.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/signallistitemfactory.h>
#include <gtkmm/stringobject.h>
#include <gtkmm/window.h>

#include "commands/SlashCommandsViewModel.hpp"
#include "ui/AccessibleLabel.hpp"

namespace tavrin {
namespace {

// The names in list order, duplicates kept; `form_` receives them only once, at construction.
std::vector<std::string> namesOf(const std::vector<SlashCommandPrompt>& prompts) {
    std::vector<std::string> names;
    for (const auto& prompt : prompts) names.push_back(prompt.name);
    return names;
}

Gtk::Label* sectionLabel(const char* text) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->add_css_class("heading");
    label->set_xalign(0.0f);
    return label;
}

Gtk::Label* errorLabel(const std::string& text) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->add_css_class("error");
    label->add_css_class("caption");
    label->set_xalign(0.0f);
    label->set_wrap(true);
    return label;
}

// The list view inside a widget (a drop-down's popup list), or null.
Gtk::Widget* listViewUnder(Gtk::Widget& widget) {
    // Depth first in child order: each child's subtree is searched before its next sibling, and
    // the first list view found wins.
    for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) {
        if (GTK_IS_LIST_VIEW(child->gobj())) return child;
        if (auto* found = listViewUnder(*child)) return found;
    }
    return nullptr;
}

}  // namespace

AddSlashCommandView::AddSlashCommandView(std::shared_ptr<SlashCommandsViewModel> store, std::function<void()> onClose)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0),
      store_(std::move(store)),
      onClose_(std::move(onClose)),
      form_(namesOf(store_->slashCommandPrompts()), store_->folders()),
      nameErrors_(Gtk::Orientation::VERTICAL, 4),
      cancel_("Cancel"),
      save_("Save") {
    set_name("add-slash-command");
    set_size_request(500, 400);

    auto* fields = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 16);
    fields->set_margin(20);
    fields->set_vexpand(true);

    auto* folder = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    folder->append(*sectionLabel("Folder"));
    // Position 0 is "No Folder", positions 1 to n are the folders in `form_` order, and n + 1 is
    // "New Folder..."; `chooseFolder` reads positions by this layout.
    folderChoices_ = Gtk::StringList::create({"No Folder"});
    for (const auto& name : form_.folders()) folderChoices_->append(name);
    folderChoices_->append("New Folder...");
    folderPicker_.set_model(folderChoices_);
    folderPicker_.set_selected(0);
    setAccessibleLabel(folderPicker_, "Folder");
    nameFolderList();
    nameFolderButton();
    folderPicker_.property_selected().signal_changed().connect([this] {
        nameFolderButton();
        chooseFolder(folderPicker_.get_selected());
    });
    folder->append(folderPicker_);
    newFolder_.set_placeholder_text("Folder name (e.g. 'coding')");
    setAccessibleLabel(newFolder_, "Folder name");
    newFolder_.set_visible(false);
    newFolder_.signal_changed().connect([this] {
        form_.newFolderName = newFolder_.get_text();
        refresh();
    });
    folder->append(newFolder_);
    newFolderError_.add_css_class("error");
    newFolderError_.add_css_class("caption");
    newFolderError_.set_xalign(0.0f);
    newFolderError_.set_wrap(true);
    folder->append(newFolderError_);
    fields->append(*folder);

    auto* name = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    name->append(*sectionLabel("Command Name"));
    name_.set_placeholder_text("Command Name (e.g. 'my-command')");
    setAccessibleLabel(name_, "Command Name");
    // Enter in the name field activates the window's default widget, which realize sets to Save;
    // `save` itself checks `canSave` again.
    name_.set_activates_default(true);
    // Each time the view is mapped, the name field takes the keyboard.
    signal_map().connect([this]() { name_.grab_focus(); });
    name_.signal_changed().connect([this] {
        form_.name = name_.get_text();
        refresh();
    });
    name->append(name_);
    name->append(nameErrors_);
    fields->append(*name);

    auto* prompt = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    prompt->set_vexpand(true);
    prompt->append(*sectionLabel("Prompt"));
    prompt_.set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
    prompt_.set_top_margin(4);
    prompt_.set_left_margin(4);
    setAccessibleLabel(prompt_, "Prompt");
    // A prompt edit only updates the form; it runs no `refresh`.
    prompt_.get_buffer()->signal_changed().connect([this] { form_.prompt = prompt_.get_buffer()->get_text(); });
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_child(prompt_);
    scroller->set_vexpand(true);
    auto* frame = Gtk::make_managed<Gtk::Frame>();
    markLayoutGroup(*frame);
    frame->set_child(*scroller);
    prompt->append(*frame);
    fields->append(*prompt);
    append(*fields);

    saveError_.add_css_class("error");
    saveError_.set_wrap(true);
    saveError_.set_xalign(0.0f);
    saveError_.set_margin_start(20);
    saveError_.set_margin_end(20);
    saveError_.set_visible(false);
    append(saveError_);
    append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));

    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    buttons->set_margin(16);
    buttons->append(cancel_);
    auto* space = Gtk::make_managed<Gtk::Box>();
    space->set_hexpand(true);
    buttons->append(*space);
    save_.add_css_class("suggested-action");
    buttons->append(save_);
    append(*buttons);
    cancel_.signal_clicked().connect([this] {
        if (onClose_) onClose_();
    });
    save_.signal_clicked().connect([this] { save(); });
    signal_realize().connect([this] {
        // The root is read on realize, when the view sits in its window; before that there may be
        // no window to take the default.
        if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) window->set_default_widget(save_);
    });
    refresh();
}

void AddSlashCommandView::chooseFolder(unsigned position) {
    const auto folders = form_.folders().size();
    // An invalid position (no selection) counts as no folder. With folders {"a", "b"}, position 2
    // chooses "b", and position 3, the last, starts a new folder.
    if (position == 0 || position == GTK_INVALID_LIST_POSITION) {
        form_.chooseNoFolder();
    } else if (position <= folders) {
        form_.chooseFolder(form_.folders()[position - 1]);
    } else {
        form_.chooseNewFolder();
    }
    // The name field for a new folder is shown only while that choice is active.
    newFolder_.set_visible(form_.isCreatingNewFolder());
    refresh();
}

// The list the drop-down opens is read as "Folders", and each of its rows by the folder it shows;
// GTK's own rows and list carry no name, so a screen reader would say the toolkit's class. The
// rows look as GTK's own do: the folder's name, and a tick beside the chosen one.
void AddSlashCommandView::nameFolderList() {
    if (auto* list = listViewUnder(folderPicker_)) setAccessibleLabel(*list, "Folders");
    // The popup is the drop-down's open part, read by the drop-down's own name.
    for (auto* child = folderPicker_.get_first_child(); child; child = child->get_next_sibling()) {
        // Only the drop-down's direct children are searched for the popup.
        if (GTK_IS_POPOVER(child->gobj())) setAccessibleLabel(*child, "Folder");
    }
    auto rows = Gtk::SignalListItemFactory::create();
    rows->signal_setup().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
        auto* name = Gtk::make_managed<Gtk::Label>();
        name->set_xalign(0.0f);
        name->set_hexpand(true);
        row->append(*name);
        auto* tick = Gtk::make_managed<Gtk::Image>();
        tick->set_from_icon_name("object-select-symbolic");
        markDecorative(*tick);
        row->append(*tick);
        item->set_child(*row);
        auto* shown = item.get();
        // The tick is hidden by opacity, not visibility, so it keeps its space and the names line
        // up in every row; it follows the item's selection.
        const auto showTick = [shown, tick] { tick->set_opacity(shown->get_selected() ? 1.0 : 0.0); };
        item->property_selected().signal_changed().connect(showTick);
        showTick();
    });
    rows->signal_bind().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto choice = std::dynamic_pointer_cast<Gtk::StringObject>(item->get_item());
        auto* row = item->get_child();
        // A row without a string item or without its child box is left as it is.
        if (!choice || !row) return;
        const std::string folder = choice->get_string();
        if (auto* name = dynamic_cast<Gtk::Label*>(row->get_first_child())) name->set_text(folder);
        // The name goes on the row's parent, the list's own row widget, which is what a screen
        // reader reads.
        if (auto* listRow = row->get_parent()) setAccessibleLabel(*listRow, folder);
    });
    folderPicker_.set_list_factory(rows);
}

// The drop-down's button, which takes the keyboard, is read by the choice it shows ("No
// Folder"), and again when the choice changes: named by the words inside it, it would also say
// the hidden "(None)" GTK keeps beside the choice, and keep the first choice's words.
void AddSlashCommandView::nameFolderButton() {
    const auto position = folderPicker_.get_selected();
    // An out-of-range selection, such as none, names the button with an empty string.
    const std::string shown = position < folderChoices_->get_n_items() ? folderChoices_->get_string(position) : "";
    for (auto* child = folderPicker_.get_first_child(); child; child = child->get_next_sibling()) {
        if (GTK_IS_BUTTON(child->gobj())) setAccessibleLabel(*child, shown);
    }
}

std::vector<std::string> AddSlashCommandView::shownNameErrors() const {
    std::vector<std::string> shown;
    for (auto* child = nameErrors_.get_first_child(); child; child = child->get_next_sibling()) {
        // Collects the texts of the error labels now shown, in their order; children that are not
        // labels are skipped.
        if (auto* label = dynamic_cast<const Gtk::Label*>(child)) shown.push_back(label->get_text());
    }
    return shown;
}

void AddSlashCommandView::refresh() {
    while (auto* child = nameErrors_.get_first_child()) nameErrors_.remove(*child);
    for (const auto& message : form_.nameErrors()) nameErrors_.append(*errorLabel(message));
    // A new-folder error is shown only while a new folder is being created; otherwise the label is
    // hidden and emptied.
    const auto folderError = form_.isCreatingNewFolder() ? form_.newFolderError() : std::nullopt;
    newFolderError_.set_visible(folderError.has_value());
    newFolderError_.set_text(folderError.value_or(""));
    save_.set_sensitive(!saving_ && form_.canSave());
}

void AddSlashCommandView::save() {
    // `saving_` blocks a second save (Enter and a click, or two clicks) until the store answers.
    if (saving_ || !form_.canSave()) return;
    saving_ = true;
    saveError_.set_visible(false);
    // This refresh greys Save out while the store works.
    refresh();
    store_->save(form_.trimmedName(), form_.prompt, form_.effectiveFolder(),
                 lifetime_.wrap(SlashCommandsViewModel::Completion([this](const std::optional<std::string>& error) {
                     saving_ = false;
                     if (!error) {
                         if (onClose_) onClose_();
                         return;
                     }
                     saveError_.set_text("The command was not saved: " + *error);
                     saveError_.set_visible(true);
                     refresh();
                 })));
}

}  // namespace tavrin
