/*
 * Adds CSS providers to the default display at application priority, each sheet at most once, with
 * the shared classes installed before any other sheet. After adding a sheet, it finds the @name
 * colours the sheet uses but does not define, skipping at-rules. It then logs those that a probe
 * label's style cannot look up. Parse errors are logged through the provider's signal.
 */
#include "ui/StyleSheet.hpp"

#include <algorithm>
#include <regex>
#include <set>

#include <gdkmm/display.h>
#include <gtkmm/csssection.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>
#include <gtkmm/stylecontext.h>

#include "core/Logger.hpp"

namespace tavrin {

namespace {

// At-rules that look like named colours.
bool isAtRule(const std::string& name) {
    static const std::set<std::string> rules = {"define-color", "import", "keyframes", "media", "font-face"};
    return rules.count(name) != 0;
}

}  // namespace

std::vector<std::string> namedColorsIn(const std::string& css) {
    static const std::regex reference(R"(@([A-Za-z_][A-Za-z0-9_-]*))");
    static const std::regex definition(R"(@define-color\s+([A-Za-z_][A-Za-z0-9_-]*))");
    std::set<std::string> defined;
    // Definitions are gathered in a first pass, so a colour used before its @define-color is still
    // skipped.
    for (std::sregex_iterator it(css.begin(), css.end(), definition), end; it != end; ++it) defined.insert((*it)[1]);
    std::vector<std::string> names;
    for (std::sregex_iterator it(css.begin(), css.end(), reference), end; it != end; ++it) {
        const std::string name = (*it)[1];
        if (isAtRule(name) || defined.count(name) != 0) continue;
        // The linear search drops repeats but keeps first-use order: "@b @a @b" gives b, a.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

std::vector<std::string> undefinedColorsIn(const std::string& css) {
    std::vector<std::string> missing;
    // Named colours are looked up through a widget's style, which follows the display's theme.
    Gtk::Label probe;
    auto style = probe.get_style_context();
    for (const auto& name : namedColorsIn(css)) {
        Gdk::RGBA colour;
        if (!style->lookup_color(name, colour)) missing.push_back(name);
    }
    return missing;
}

namespace {

// Style classes every view may use that GTK's own theme does not define in this version.
constexpr const char* commonStyles = R"css(
.accent { color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7); }
)css";

}  // namespace

void installStyleSheet(const char* css) {
    static std::set<const char*> installed;
    // The recursive call passes commonStyles itself, so it recurses no further.
    if (css != commonStyles && installed.count(commonStyles) == 0) installStyleSheet(commonStyles);
    // The set is keyed on the pointer, not the text: equal sheets at two addresses both install.
    if (installed.count(css) != 0) return;
    auto display = Gdk::Display::get_default();
    if (!display) return;
    auto provider = Gtk::CssProvider::create();
    const std::string text = css;
    provider->signal_parsing_error().connect(
        [text](const Glib::RefPtr<const Gtk::CssSection>& section, const Glib::Error& error) {
            // GTK counts lines from zero, so one is added for the log; with no section, 0 is
            // logged.
            const auto start = section ? section->get_start_location().get_lines() + 1 : 0;
            Logger::shared().error("[StyleSheet] CSS parsing error at line " + std::to_string(start) + ": " +
                                   error.what() + " (in a sheet beginning \"" + text.substr(0, 60) + "\")");
        });
    provider->load_from_data(css);
    Gtk::StyleContext::add_provider_for_display(display, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    installed.insert(css);
    for (const auto& name : undefinedColorsIn(text)) {
        Logger::shared().error("[StyleSheet] Unknown colour @" + name + " in the current theme (in a sheet beginning \"" +
                               text.substr(0, 60) + "\")");
    }
}

}  // namespace tavrin
