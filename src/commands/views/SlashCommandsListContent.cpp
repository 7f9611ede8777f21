#include "commands/views/SlashCommandsListContent.hpp"

#include <gdk/gdkkeysyms.h>
#include <giomm/menu.h>
#include <giomm/menuitem.h>
#include <giomm/simpleactiongroup.h>
#include <glibmm/markup.h>
#include <gtkmm/button.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/listbox.h>

#include "ui/StepsCard.hpp"
#include "ui/SymbolIcons.hpp"
#include "ui/AccessibleLabel.hpp"
#include "commands/AddSlashCommandForm.hpp"
#include "commands/SlashCommandMoveTargets.hpp"
#include "commands/SlashCommandName.hpp"
#include "commands/views/AddSlashCommandView.hpp"
#include "commands/views/RowContextMenu.hpp"

namespace tavrin {
namespace {

Gtk::Button* iconButton(const char* symbol, const char* help) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_child(*SymbolIcons::image(symbol));
    button->set_has_frame(false);
    button->set_valign(Gtk::Align::CENTER);
    button->set_tooltip_text(help);
    setAccessibleLabel(*button, help);
    return button;
}

// The prompt on one line: its line breaks read as spaces.
std::string oneLine(std::string text) {
    for (auto& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    return text;
}

// A small dialog body: a heading, an optional message and a row of buttons.
Gtk::Box* dialogBody(const std::string& heading, const std::string& message) {
    auto* body = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 16);
    body->set_margin(20);
    body->set_size_request(300, -1);
    auto* title = Gtk::make_managed<Gtk::Label>(heading);
    title->add_css_class("heading");
    body->append(*title);
    if (!message.empty()) {
        auto* text = Gtk::make_managed<Gtk::Label>(message);
        text->set_wrap(true);
        text->set_max_width_chars(40);
        body->append(*text);
    }
    return body;
}

Gtk::Box* buttonRow(Gtk::Button& leading, Gtk::Button& trailing) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    row->append(leading);
    auto* space = Gtk::make_managed<Gtk::Box>();
    space->set_hexpand(true);
    row->append(*space);
    row->append(trailing);
    return row;
}

}  // namespace

SlashCommandsListContent::SlashCommandsListContent(std::shared_ptr<SlashCommandsViewModel> store)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0),
      store_(std::move(store)),
      emptyState_(Gtk::Orientation::VERTICAL, 16),
      sections_(Gtk::Orientation::VERTICAL, 12) {
    set_name("slash-commands-list");
    set_hexpand(true);
    set_vexpand(true);

    emptyState_.set_margin(20);
    emptyState_.set_valign(Gtk::Align::CENTER);
    emptyState_.set_vexpand(true);
    auto* symbol = SymbolIcons::image("command", 48);
    symbol->add_css_class("dim-label");
    emptyState_.append(*symbol);
    auto* heading = Gtk::make_managed<Gtk::Label>("No slash commands yet");
    heading->add_css_class("heading");
    emptyState_.append(*heading);
    auto* steps = StepsCard::make({"Slash commands let you quickly insert predefined prompts into your conversations.",
                                   "1. Click the <b>+</b> button above to create a new command.",
                                   "2. Give it a name (e.g. &quot;summarize&quot;) and a prompt template.",
                                   "3. Type <b>/</b> in a chat to see your commands and pick one."},
                                  true, 48);
    emptyState_.append(*steps);
    auto* create = Gtk::make_managed<Gtk::Button>();
    auto* createLabel = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    createLabel->append(*SymbolIcons::image("plus.circle"));
    createLabel->append(*Gtk::make_managed<Gtk::Label>("Create Slash Command"));
    create->set_child(*createLabel);
    create->add_css_class("suggested-action");
    create->set_halign(Gtk::Align::CENTER);
    create->signal_clicked().connect([this] { showAddForm(); });
    emptyState_.append(*create);
    append(emptyState_);

    sections_.set_margin(8);
    scroller_.set_child(sections_);
    scroller_.set_vexpand(true);
    append(scroller_);

    changed_ = store_->signalSlashCommandPromptsChanged().connect([this] { rebuild(); });
    rebuild();
    signal_map().connect([this] { store_->loadSlashCommands(); });
}

SlashCommandsListContent::~SlashCommandsListContent() { changed_.disconnect(); }

std::string SlashCommandsListContent::deleteMessage(const std::string& name) {
    return "Are you sure you want to delete '" + name + "'? This action cannot be undone.";
}

void SlashCommandsListContent::later(std::function<void()> action) {
    MainQueue::async(lifetime_.wrap(std::move(action)));
}

void SlashCommandsListContent::rebuild() {
    while (auto* child = sections_.get_first_child()) sections_.remove(*child);
    shown_.clear();
    const bool empty = store_->slashCommandPrompts().empty();
    emptyState_.set_visible(empty);
    scroller_.set_visible(!empty);
    for (const auto& group : store_->groupedCommands()) {
        ShownSection section{group.folder, {}};
        if (group.folder) {
            auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
            header->append(*SymbolIcons::image("folder.fill"));
            auto* name = Gtk::make_managed<Gtk::Label>(*group.folder);
            name->add_css_class("heading");
            header->append(*name);
            sections_.append(*header);
        }
        auto* list = Gtk::make_managed<Gtk::ListBox>();
        setAccessibleLabel(*list, "Slash commands");
        list->set_selection_mode(Gtk::SelectionMode::NONE);
        list->add_css_class("boxed-list");
        for (const auto& prompt : group.prompts) {
            list->append(*makeRow(prompt));
            section.rows.push_back(SlashCommandName::baseName(prompt.name));
        }
        // The list's delete action: Delete on a focused row, without asking.
        auto keys = Gtk::EventControllerKey::create();
        auto prompts = group.prompts;
        keys->signal_key_pressed().connect(
            [this, list, prompts](guint keyval, guint, Gdk::ModifierType) {
                if (keyval != GDK_KEY_Delete && keyval != GDK_KEY_KP_Delete) return false;
                const int index = RowContextMenu::focusedRowIndex(*list);
                if (index < 0 || static_cast<std::size_t>(index) >= prompts.size()) return false;
                store_->deleteCommand(prompts[static_cast<std::size_t>(index)]);
                return true;
            },
            false);
        list->add_controller(keys);
        sections_.append(*list);
        shown_.push_back(std::move(section));
    }
}

Gtk::Widget* SlashCommandsListContent::makeRow(const SlashCommandPrompt& prompt) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    row->set_margin_top(6);
    row->set_margin_bottom(6);
    row->set_margin_start(8);
    row->set_margin_end(8);
    auto* symbol = SymbolIcons::image("terminal.fill");
    symbol->add_css_class("accent");
    symbol->set_size_request(24, -1);
    row->append(*symbol);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    texts->set_hexpand(true);
    auto* name = Gtk::make_managed<Gtk::Label>(SlashCommandName::baseName(prompt.name));
    name->add_css_class("heading");
    name->set_xalign(0.0f);
    name->set_ellipsize(Pango::EllipsizeMode::END);
    texts->append(*name);
    auto* text = Gtk::make_managed<Gtk::Label>(oneLine(prompt.prompt));
    text->add_css_class("dim-label");
    text->add_css_class("caption");
    text->set_xalign(0.0f);
    text->set_single_line_mode(true);
    text->set_ellipsize(Pango::EllipsizeMode::END);
    texts->append(*text);
    row->append(*texts);

    auto reveal = [this, prompt] { store_->revealInFinder(prompt); };
    auto remove = [this, prompt] { later([this, prompt] { askToDelete(prompt); }); };
    auto* show = iconButton("folder", "Show in File Manager");
    show->signal_clicked().connect(reveal);
    row->append(*show);
    auto* trash = iconButton("trash", "Delete");
    trash->signal_clicked().connect(remove);
    row->append(*trash);

    auto actions = Gio::SimpleActionGroup::create();
    actions->add_action("reveal", reveal);
    actions->add_action("delete", remove);
    actions->add_action("move-to-root", [this, prompt] { store_->move(prompt, std::nullopt); });
    actions->add_action_with_parameter(
        "move", Glib::VARIANT_TYPE_STRING, [this, prompt](const Glib::VariantBase& parameter) {
            auto folder = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(parameter);
            store_->move(prompt, std::string(folder.get()));
        });
    actions->add_action("move-new", [this, prompt] { later([this, prompt] { showMoveToNewFolder(prompt); }); });
    row->insert_action_group("row", actions);

    const auto targets = SlashCommandMoveTargets::forCommand(prompt.name, store_->folders());
    auto folders = Gio::Menu::create();
    if (targets.offersNoFolder) folders->append("No Folder", "row.move-to-root");
    for (const auto& folder : targets.folders) {
        auto item = Gio::MenuItem::create(folder, "");
        item->set_action_and_target("row.move", Glib::Variant<Glib::ustring>::create(folder));
        folders->append_item(item);
    }
    auto newFolder = Gio::Menu::create();
    newFolder->append("New Folder...", "row.move-new");
    auto moveMenu = Gio::Menu::create();
    moveMenu->append_section(folders);
    moveMenu->append_section(newFolder);
    auto menu = Gio::Menu::create();
    auto moveSection = Gio::Menu::create();
    moveSection->append_submenu("Move to Folder", moveMenu);
    menu->append_section(moveSection);
    auto other = Gio::Menu::create();
    other->append("Show in File Manager", "row.reveal");
    other->append("Delete", "row.delete");
    menu->append_section(other);
    RowContextMenu::attach(*row, menu);
    return row;
}

void SlashCommandsListContent::showAddForm() {
    auto* form = Gtk::make_managed<AddSlashCommandView>(store_, [this] {
        later([this] {
            addForm_ = nullptr;
            dialog_.close();
        });
    });
    addForm_ = form;
    dialog_.present(*this, AddSlashCommandView::title, *form, 550, 450);
}

void SlashCommandsListContent::askToDelete(const SlashCommandPrompt& prompt) {
    addForm_ = nullptr;
    auto* body = dialogBody(deleteTitle, deleteMessage(prompt.name));
    auto* cancel = Gtk::make_managed<Gtk::Button>("Cancel");
    auto* remove = Gtk::make_managed<Gtk::Button>("Delete");
    remove->add_css_class("destructive-action");
    body->append(*buttonRow(*cancel, *remove));
    cancel->signal_clicked().connect([this] { later([this] { dialog_.close(); }); });
    remove->signal_clicked().connect([this, prompt] {
        store_->deleteCommand(prompt);
        later([this] { dialog_.close(); });
    });
    dialog_.present(*this, deleteTitle, *body, 320, -1);
    if (auto* window = dialog_.window()) window->set_default_widget(*cancel);
}

void SlashCommandsListContent::showMoveToNewFolder(const SlashCommandPrompt& prompt) {
    addForm_ = nullptr;
    auto* body = dialogBody("Move to New Folder", "");
    auto* field = Gtk::make_managed<Gtk::Entry>();
    field->set_placeholder_text("Folder name (e.g. 'coding')");
    setAccessibleLabel(*field, "Folder name");
    field->set_activates_default(true);
    body->append(*field);
    auto* cancel = Gtk::make_managed<Gtk::Button>("Cancel");
    auto* move = Gtk::make_managed<Gtk::Button>("Move");
    move->add_css_class("suggested-action");
    move->set_sensitive(false);
    body->append(*buttonRow(*cancel, *move));
    field->signal_changed().connect(
        [field, move] { move->set_sensitive(!AddSlashCommandForm::trimmed(field->get_text().raw()).empty()); });
    cancel->signal_clicked().connect([this] { later([this] { dialog_.close(); }); });
    move->signal_clicked().connect([this, field, prompt] {
        // As typed: the store makes a folder name of it.
        store_->move(prompt, std::string(field->get_text()));
        later([this] { dialog_.close(); });
    });
    dialog_.present(*this, "Move to New Folder", *body, 300, -1);
    if (auto* window = dialog_.window()) window->set_default_widget(*move);
}

SlashCommandsView::SlashCommandsView(std::shared_ptr<DatabaseManager> databaseManager, FileRevealer fileRevealer)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8) {
    set_size_request(300, 400);
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    header->set_margin_start(12);
    header->set_margin_end(12);
    header->set_margin_top(12);
    auto* heading = Gtk::make_managed<Gtk::Label>(title);
    heading->add_css_class("title-3");
    heading->set_hexpand(true);
    heading->set_xalign(0.0f);
    header->append(*heading);
    auto* add = Gtk::make_managed<Gtk::Button>();
    add->set_child(*SymbolIcons::image("plus.circle"));
    add->set_has_frame(false);
    add->set_tooltip_text("Add slash command");
    setAccessibleLabel(*add, "Add slash command");
    header->append(*add);
    append(*header);
    content_ = Gtk::make_managed<SlashCommandsListContent>(
        SlashCommandsViewModel::create(std::move(databaseManager), std::move(fileRevealer)));
    append(*content_);
    add->signal_clicked().connect([this] { content_->showAddForm(); });
}

}  // namespace tavrin
