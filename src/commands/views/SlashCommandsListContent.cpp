/*
 * Shows the store's slash commands as a recycled list grouped by folder, with an empty state, a
 * loading state, and dialogs for adding, deleting and moving commands. `rebuild` flattens the
 * store's prompts into `rows_`: root commands first, then a header row and its commands for each
 * folder. `RecyclingRowList` reads those rows through four callbacks (count, kind, make, bind) and
 * `setBlockEnds`, and `bindRow` points a recycled `CommandRow` at the prompt of its row. Row
 * buttons and menu items go through `Handlers`, which call the store directly or defer a dialog
 * with `later`. The dialogs share the one `dialog_`. `SlashCommandsView` wraps the content with an
 * add button and its own store, and reports reveal failures in an alert.
 */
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
#include <gdkmm/rectangle.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/popovermenu.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "ui/StepsCard.hpp"
#include "ui/StyleSheet.hpp"
#include "ui/SymbolIcons.hpp"
#include "ui/AccessibleLabel.hpp"
#include "commands/AddSlashCommandForm.hpp"
#include "commands/SlashCommandMoveTargets.hpp"
#include "commands/SlashCommandName.hpp"
#include "commands/views/AddSlashCommandView.hpp"
#include "platform/files/FileManagerReveal.hpp"
#include "ui/FailureAlert.hpp"

namespace tavrin {
namespace {

// A frameless icon button whose tooltip and accessible label are the same text, so screen readers
// announce what the tooltip says.
Gtk::Button* iconButton(const char* symbol, const char* help) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_child(*SymbolIcons::image(symbol));
    button->set_has_frame(false);
    button->set_valign(Gtk::Align::CENTER);
    button->set_tooltip_text(help);
    setAccessibleLabel(*button, help);
    return button;
}

// The start of the prompt on one line: its line breaks read as spaces. A row shows one line,
// so no more than that is laid out, however long the prompt is.
std::string oneLine(const std::string& prompt) {
    // Caps the bytes copied and scanned per row, so a very long prompt costs no more to bind than
    // a short one.
    constexpr std::size_t shown = 400;
    std::size_t end = std::min(prompt.size(), shown);
    // Not inside a character: back to the start of the one that would be cut.
    if (end < prompt.size()) {
        while (end > 0 && (static_cast<unsigned char>(prompt[end]) & 0xC0) == 0x80) --end;
    }
    // For example, with a 500-byte prompt whose 399th and 400th bytes form one two-byte character,
    // byte 400 is a continuation byte (10xxxxxx), so `end` steps back to 399 and that character is
    // dropped rather than split.
    std::string text = prompt.substr(0, end);
    for (auto& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    return text;
}

// A small dialog body: an optional message and then the dialog's fields and buttons. Its
// title is the window's, in the title bar.
Gtk::Box* dialogBody(const std::string& message) {
    // With an empty message no label is added, so the fields and buttons come first.
    auto* body = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 16);
    body->set_margin(20);
    body->set_size_request(300, -1);
    if (!message.empty()) {
        auto* text = Gtk::make_managed<Gtk::Label>(message);
        text->set_wrap(true);
        text->set_max_width_chars(40);
        body->append(*text);
    }
    return body;
}

// The expanding spacer between the two buttons pushes `trailing` to the right edge of the row.
Gtk::Box* buttonRow(Gtk::Button& leading, Gtk::Button& trailing) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    row->append(leading);
    auto* space = Gtk::make_managed<Gtk::Box>();
    space->set_hexpand(true);
    row->append(*space);
    row->append(trailing);
    return row;
}

// Row kinds for the recycler, so a widget made for a header is only ever bound to a header row and
// a `CommandRow` only to a command row.
constexpr int headerKind = 0;
constexpr int commandKind = 1;

const char* listStyles = R"(
.slash-command-row { padding: 6px 8px; border-bottom: 1px solid alpha(@borders, 0.5); }
.slash-command-folder { padding: 12px 8px 4px 8px; }
)";

}  // namespace

SlashCommandsListContent::SlashCommandsListContent(std::shared_ptr<SlashCommandsViewModel> store)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0),
      store_(std::move(store)),
      loading_(Gtk::Orientation::VERTICAL, 8),
      emptyState_(Gtk::Orientation::VERTICAL, 16) {
    installStyleSheet(listStyles);
    set_name("slash-commands-list");
    set_hexpand(true);
    set_vexpand(true);

    // Thousands of command files take a moment to read: the list says so meanwhile.
    loading_.set_valign(Gtk::Align::CENTER);
    loading_.set_vexpand(true);
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    loading_.append(*spinner);
    auto* loadingText = Gtk::make_managed<Gtk::Label>("Loading slash commands...");
    loadingText->add_css_class("dim-label");
    loading_.append(*loadingText);
    append(loading_);

    // Made when first shown: a list with commands never needs it, and its first frame is the
    // lighter without it.
    emptyState_.set_visible(false);
    append(emptyState_);

    // The callbacks read `rows_` at call time, so they always see the rows of the latest `rebuild`
    // once `reload` has run.
    rowsView_ = Gtk::make_managed<RecyclingRowList>(RecyclingRowList::Rows{
        [this]() { return rows_.size(); },
        [this](std::size_t row) { return rows_[row].header ? headerKind : commandKind; },
        [this](int kind) { return makeRow(kind); },
        [this](Gtk::Widget& widget, std::size_t row) { bindRow(widget, row); }});
    setAccessibleLabel(*rowsView_, "Slash commands");
    // Worked case: with headers_ = {2, 5} and 7 rows, command row 0 runs to 2, command row 3 runs
    // to 5, command row 6 runs to 7, and header row 2 ends at 3.
    rowsView_->setBlockEnds([this](std::size_t row) {
        // A header is a block of its own; commands run to the next header.
        if (rows_[row].header) return row + 1;
        const auto next = std::upper_bound(headers_.begin(), headers_.end(), row);
        return next == headers_.end() ? rows_.size() : *next;
    });
    rowsView_->set_margin(8);
    scroller_.set_child(*rowsView_);
    rowsView_->followScrolling(scroller_.get_vadjustment());
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_vexpand(true);
    append(scroller_);

    // Every change the store announces rebuilds the rows from scratch; the destructor disconnects
    // this, because the shared store can outlive this widget.
    changed_ = store_->signalSlashCommandPromptsChanged().connect([this] { rebuild(); });
    rebuild();
    // Read again each time the list comes on screen (with the files the user dropped into the
    // folder meanwhile), off the main thread.
    // The first showing needs none: the store reads when it is made.
    signal_map().connect([this] {
        if (store_->hasLoaded()) store_->syncAndLoadInBackground();
    });
}

// Disconnects first so a later store signal can't call `rebuild` on a destroyed widget.
SlashCommandsListContent::~SlashCommandsListContent() { changed_.disconnect(); }

// Uses the full name, folder part included, as stored.
std::string SlashCommandsListContent::deleteMessage(const std::string& name) {
    return "Are you sure you want to delete '" + name + "'? This action cannot be undone.";
}

// Runs the action afterwards through MainQueue::async instead of inside the handler that asked for
// it; `lifetime_` wraps it so the action is bound to this widget's lifetime.
void SlashCommandsListContent::later(std::function<void()> action) {
    MainQueue::async(lifetime_.wrap(std::move(action)));
}

void SlashCommandsListContent::fillEmptyState() {
    // Builds the content only once: later calls find a first child and return.
    if (emptyState_.get_first_child()) return;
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
}

// The three views are exclusive: before loading only `loading_` shows; once loaded, the empty
// state if there are no prompts, else the scroller.
void SlashCommandsListContent::rebuild() {
    const auto& prompts = store_->slashCommandPrompts();
    const bool loaded = store_->hasLoaded();
    loading_.set_visible(!loaded);
    if (loaded && prompts.empty()) fillEmptyState();
    emptyState_.set_visible(loaded && prompts.empty());
    scroller_.set_visible(loaded && !prompts.empty());
    // The store's grouping by index: the root commands, then each folder's in byte order, each
    // in list order. The positions are sorted by their folder part, read in place: one sort of
    // integers, no string per command.
    std::vector<std::string_view> folderOf(prompts.size());
    std::vector<std::uint32_t> order(prompts.size());
    // A prompt's folder is everything before its last slash, so "a/b/c" lies in folder "a/b". A
    // name that starts with its only slash, like "/e", yields an empty folder part.
    for (std::uint32_t i = 0; i < prompts.size(); ++i) {
        const std::string_view name = prompts[i].name;
        const auto slash = name.rfind('/');
        folderOf[i] = slash == std::string_view::npos ? std::string_view() : name.substr(0, slash);
        order[i] = i;
    }
    // No folder (an empty folder part counts as none) sorts first.
    std::stable_sort(order.begin(), order.end(),
                     [&folderOf](std::uint32_t a, std::uint32_t b) { return folderOf[a] < folderOf[b]; });
    rows_.clear();
    rows_.reserve(prompts.size() + 64);
    folders_.clear();
    headers_.clear();
    // Continuing the trace, rows_ becomes a, /e, header x, x/b, x/c, header y, y/d, with headers_
    // = {2, 5} and folders_ = {x, y}. Root commands get no header of their own.
    for (const auto i : order) {
        const auto folder = folderOf[i];
        // Because the order is sorted, a folder's commands are contiguous, so comparing with the
        // last folder seen is enough to start each header once.
        if (!folder.empty() && (folders_.empty() || folders_.back() != folder)) {
            headers_.push_back(rows_.size());
            rows_.push_back(Row{true, folders_.size(), 0});
            folders_.emplace_back(folder);
        }
        rows_.push_back(Row{false, 0, i});
    }
    // Marks the cached `shownSections` as stale, so its next call rebuilds it from the new rows.
    shownCurrent_ = false;
    // Must come after `rows_` and `headers_` are complete, since the recycler's callbacks read
    // them.
    rowsView_->reload();
}

const std::vector<SlashCommandsListContent::ShownSection>& SlashCommandsListContent::shownSections() const {
    // Cached between rebuilds: the member is `mutable` so this const accessor can fill the cache
    // on first use.
    if (shownCurrent_) return shown_;
    shown_.clear();
    const auto& prompts = store_->slashCommandPrompts();
    for (const auto& row : rows_) {
        if (row.header) {
            shown_.push_back(ShownSection{folders_[row.folder], {}});
            continue;
        }
        // A command before any header opens the root section (no folder). With no root commands
        // the first section is the first folder, and with no prompts the result is empty.
        if (shown_.empty()) shown_.push_back(ShownSection{});
        shown_.back().rows.push_back(SlashCommandName::baseName(prompts[row.prompt].name));
    }
    shownCurrent_ = true;
    return shown_;
}

namespace {

// A recycled command row: it acts on the command it shows at the moment.
class CommandRow : public Gtk::Box {
public:
    // Each handler takes the prompt the row shows when it fires, since recycled rows change
    // prompts over time.
    struct Handlers {
        std::function<void(const SlashCommandPrompt&)> reveal;
        std::function<void(const SlashCommandPrompt&)> askToDelete;
        std::function<void(const SlashCommandPrompt&)> deleteNow;
        std::function<void(const SlashCommandPrompt&, const std::optional<std::string>&)> move;
        std::function<void(const SlashCommandPrompt&)> moveToNewFolder;
    };

    explicit CommandRow(Handlers handlers)
        : Gtk::Box(Gtk::Orientation::HORIZONTAL, 12), handlers_(std::move(handlers)), texts_(Gtk::Orientation::VERTICAL, 2) {
        add_css_class("slash-command-row");
        auto* symbol = SymbolIcons::image("terminal.fill");
        symbol->add_css_class("accent");
        symbol->set_size_request(24, -1);
        append(*symbol);
        texts_.set_hexpand(true);
        name_.add_css_class("heading");
        name_.set_xalign(0.0f);
        name_.set_ellipsize(Pango::EllipsizeMode::END);
        texts_.append(name_);
        text_.add_css_class("dim-label");
        text_.add_css_class("caption");
        text_.set_xalign(0.0f);
        text_.set_single_line_mode(true);
        text_.set_ellipsize(Pango::EllipsizeMode::END);
        texts_.append(text_);
        append(texts_);
        auto* show = iconButton("folder", "Show in File Manager");
        // `prompt_` is read when clicked, not when connected, so the button acts on whatever
        // prompt the row is bound to now.
        show->signal_clicked().connect([this] { handlers_.reveal(prompt_); });
        append(*show);
        auto* trash = iconButton("trash", "Delete");
        trash->signal_clicked().connect([this] { handlers_.askToDelete(prompt_); });
        append(*trash);

        auto actions = Gio::SimpleActionGroup::create();
        actions->add_action("reveal", [this] { handlers_.reveal(prompt_); });
        actions->add_action("delete", [this] { handlers_.askToDelete(prompt_); });
        actions->add_action("move-to-root", [this] { handlers_.move(prompt_, std::nullopt); });
        actions->add_action_with_parameter("move", Glib::VARIANT_TYPE_STRING,
                                           [this](const Glib::VariantBase& parameter) {
                                               auto folder =
                                                   Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(parameter);
                                               handlers_.move(prompt_, std::string(folder.get()));
                                           });
        actions->add_action("move-new", [this] { handlers_.moveToNewFolder(prompt_); });
        // The menu's "row.*" action names resolve to this group, which is installed on the row.
        insert_action_group("row", actions);
        // The menu is made when it is asked for: a popover made with its menu costs more than
        // the row it belongs to, and rows are bound again at every scroll.
        popover_ = Gtk::make_managed<Gtk::PopoverMenu>();
        popover_->set_parent(*this);
        popover_->set_has_arrow(false);
        popover_->set_halign(Gtk::Align::START);
        auto click = Gtk::GestureClick::create();
        // Only the secondary (usually right) button opens the menu.
        click->set_button(3);
        click->signal_pressed().connect([this](int, double x, double y) {
            // The menu model is built on each press from the prompt now shown, and the popover
            // points at a 1×1 rectangle at the click position.
            popover_->set_menu_model(menu());
            popover_->set_pointing_to(Gdk::Rectangle(static_cast<int>(x), static_cast<int>(y), 1, 1));
            popover_->popup();
        });
        add_controller(click);

        // The list's delete action: Delete on a focused row, without asking.
        auto keys = Gtk::EventControllerKey::create();
        // Connected to run before the default handlers; returning true stops other handling of
        // Delete, and any other key passes on unhandled.
        keys->signal_key_pressed().connect(
            [this](guint keyval, guint, Gdk::ModifierType) {
                if (keyval != GDK_KEY_Delete && keyval != GDK_KEY_KP_Delete) return false;
                handlers_.deleteNow(prompt_);
                return true;
            },
            false);
        add_controller(keys);
    }

    void show(const SlashCommandPrompt& prompt, const std::vector<std::string>* folders) {
        // `prompt_` is a value member, so the row keeps its own copy of the prompt until the next
        // bind.
        prompt_ = prompt;
        folders_ = folders;
        name_.set_text(SlashCommandName::baseName(prompt.name));
        text_.set_text(oneLine(prompt.prompt));
    }

    // The menu of the command shown: its move targets differ from row to row.
    Glib::RefPtr<Gio::Menu> menu() const {
        // With no folders pointer bound yet, the targets are computed against an empty folder
        // list.
        const auto targets =
            SlashCommandMoveTargets::forCommand(prompt_.name, folders_ ? *folders_ : std::vector<std::string>{});
        auto choices = Gio::Menu::create();
        if (targets.offersNoFolder) choices->append("No Folder", "row.move-to-root");
        for (const auto& folder : targets.folders) {
            auto item = Gio::MenuItem::create(folder, "");
            // The folder name travels as the action's string target and comes back as the
            // parameter of the "move" action.
            item->set_action_and_target("row.move", Glib::Variant<Glib::ustring>::create(folder));
            choices->append_item(item);
        }
        auto newFolder = Gio::Menu::create();
        newFolder->append("New Folder...", "row.move-new");
        auto moveMenu = Gio::Menu::create();
        moveMenu->append_section(choices);
        moveMenu->append_section(newFolder);
        auto moveSection = Gio::Menu::create();
        moveSection->append_submenu("Move to Folder", moveMenu);
        auto other = Gio::Menu::create();
        other->append("Show in File Manager", "row.reveal");
        other->append("Delete", "row.delete");
        auto menu = Gio::Menu::create();
        menu->append_section(moveSection);
        menu->append_section(other);
        return menu;
    }

private:
    Handlers handlers_;
    SlashCommandPrompt prompt_;
    Gtk::Box texts_;
    Gtk::Label name_;
    Gtk::Label text_;
    // Points at the list's `folders_` vector, so a rebuild changes the folders the menu offers
    // without the row being rebound.
    const std::vector<std::string>* folders_ = nullptr;  // the list's folders, as long as it lives
    Gtk::PopoverMenu* popover_ = nullptr;
};

}  // namespace

Gtk::Widget* SlashCommandsListContent::makeRow(int kind) {
    if (kind == headerKind) {
        // `bindRow` finds the name as the header's last child, so the label must stay appended
        // last.
        auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
        header->add_css_class("slash-command-folder");
        header->append(*SymbolIcons::image("folder.fill"));
        auto* name = Gtk::make_managed<Gtk::Label>();
        name->add_css_class("heading");
        name->set_xalign(0.0f);
        name->set_ellipsize(Pango::EllipsizeMode::END);
        header->append(*name);
        return header;
    }
    CommandRow::Handlers handlers;
    handlers.reveal = [this](const SlashCommandPrompt& prompt) { store_->revealInFinder(prompt); };
    // The dialog opens later, outside the click or menu activation that triggered it; Delete on a
    // focused row calls `deleteNow` instead and deletes without asking.
    handlers.askToDelete = [this](const SlashCommandPrompt& prompt) {
        later([this, prompt] { askToDelete(prompt); });
    };
    handlers.deleteNow = [this](const SlashCommandPrompt& prompt) { store_->deleteCommand(prompt); };
    handlers.move = [this](const SlashCommandPrompt& prompt, const std::optional<std::string>& folder) {
        store_->move(prompt, folder);
    };
    handlers.moveToNewFolder = [this](const SlashCommandPrompt& prompt) {
        later([this, prompt] { showMoveToNewFolder(prompt); });
    };
    return Gtk::make_managed<CommandRow>(std::move(handlers));
}

void SlashCommandsListContent::bindRow(Gtk::Widget& widget, std::size_t index) {
    // Indices past the current rows are ignored, as is a prompt index beyond the store's list at
    // bind time.
    if (index >= rows_.size()) return;
    const auto& row = rows_[index];
    if (row.header) {
        if (auto* name = dynamic_cast<Gtk::Label*>(widget.get_last_child())) name->set_text(folders_[row.folder]);
        return;
    }
    const auto& prompts = store_->slashCommandPrompts();
    if (auto* line = dynamic_cast<CommandRow*>(&widget); line && row.prompt < prompts.size()) {
        line->show(prompts[row.prompt], &folders_);
    }
}

void SlashCommandsListContent::showAddForm() {
    // When the form reports it is done, the reference is cleared and the dialog closes, both
    // deferred past the form's own callback.
    auto* form = Gtk::make_managed<AddSlashCommandView>(store_, [this] {
        later([this] {
            addForm_ = nullptr;
            dialog_.close();
        });
    });
    // `addForm_` lets `addForm()` return the open form; the delete and move dialogs clear it
    // because they replace the content of the one `dialog_`.
    addForm_ = form;
    dialog_.present(*this, AddSlashCommandView::title, *form, 550, 450);
}

void SlashCommandsListContent::askToDelete(const SlashCommandPrompt& prompt) {
    addForm_ = nullptr;
    auto* body = dialogBody(deleteMessage(prompt.name));
    auto* cancel = Gtk::make_managed<Gtk::Button>("Cancel");
    auto* remove = Gtk::make_managed<Gtk::Button>("Delete");
    remove->add_css_class("destructive-action");
    body->append(*buttonRow(*cancel, *remove));
    // Closing is deferred so the dialog is not torn down inside its own button's handler.
    cancel->signal_clicked().connect([this] { later([this] { dialog_.close(); }); });
    // The prompt is captured by value, so the dialog deletes the command it was opened for even if
    // the list rebuilds meanwhile.
    remove->signal_clicked().connect([this, prompt] {
        store_->deleteCommand(prompt);
        later([this] { dialog_.close(); });
    });
    dialog_.present(*this, deleteTitle, *body, 320, -1);
    // Enter activates Cancel, so a stray keypress doesn't confirm the deletion.
    if (auto* window = dialog_.window()) window->set_default_widget(*cancel);
}

void SlashCommandsListContent::showMoveToNewFolder(const SlashCommandPrompt& prompt) {
    addForm_ = nullptr;
    auto* body = dialogBody("");
    auto* field = Gtk::make_managed<Gtk::Entry>();
    field->set_placeholder_text("Folder name (e.g. 'coding')");
    setAccessibleLabel(*field, "Folder name");
    field->set_activates_default(true);
    body->append(*field);
    auto* cancel = Gtk::make_managed<Gtk::Button>("Cancel");
    auto* move = Gtk::make_managed<Gtk::Button>("Move");
    move->add_css_class("suggested-action");
    // Move stays disabled until the trimmed entry text is non-empty; Enter in the field activates
    // the default button, which is Move.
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

SlashCommandsView::SlashCommandsView(std::shared_ptr<DatabaseManager> databaseManager,
                                     const RevealerMaker& makeRevealer)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8) {
    set_size_request(300, 400);
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    header->set_margin_start(12);
    header->set_margin_end(12);
    header->set_margin_top(12);
    header->set_halign(Gtk::Align::END);
    auto* add = Gtk::make_managed<Gtk::Button>();
    add->set_child(*SymbolIcons::image("plus.circle"));
    add->set_has_frame(false);
    add->set_tooltip_text("Add slash command");
    setAccessibleLabel(*add, "Add slash command");
    header->append(*add);
    append(*header);
    // Without a maker the revealer stays default-constructed.
    FileRevealer fileRevealer;
    if (makeRevealer) {
        // The failure callback is wrapped by `lifetime_`, which binds the report to this view's
        // lifetime, since a reveal may fail after the view has gone.
        fileRevealer = makeRevealer(lifetime_.wrap(
            std::function<void(const std::string&)>([this](const std::string& reason) { showRevealFailure(reason); })));
    }
    // The store does its first load in the background, so the content starts in its loading state.
    content_ = Gtk::make_managed<SlashCommandsListContent>(
        SlashCommandsViewModel::create(std::move(databaseManager), std::move(fileRevealer),
                                       SlashCommandsViewModel::FirstLoad::inBackground));
    append(*content_);
    add->signal_clicked().connect([this] { content_->showAddForm(); });
}

SlashCommandsView::~SlashCommandsView() = default;

void SlashCommandsView::showRevealFailure(const std::string& reason) {
    // The alert's parent is this view's root window, or null when the root is not a `Gtk::Window`.
    auto* window = dynamic_cast<Gtk::Window*>(get_root());
    revealFailureAlert_.show(FileManagerReveal::failureTitle, reason, window);
}

}  // namespace tavrin
