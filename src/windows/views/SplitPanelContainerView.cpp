/*
 * Shows the split-panel view model's panels as one overlay cell each, in panel order, with a
 * divider between neighbours, and lays them out itself. The view model's panels-changed signal
 * runs syncPanels, which keeps cells by panel id, builds cells for new panels, drops the rest,
 * rebuilds the dividers, reorders the children and renumbers their names. Its focus-changed signal
 * runs syncDecorations. size_allocate_vfunc places cells and dividers left to right from
 * panelWidths_, splitting equally when the width changes, while divider drags reshape those widths
 * through resizePanels. Cell callbacks capture the panel id, not its index, and look the index up
 * when they fire.
 */
#include "windows/views/SplitPanelContainerView.hpp"

#include "ui/AccessibleLabel.hpp"

#include <algorithm>
#include <cmath>

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/stylecontext.h>

#include "ui/SymbolIcons.hpp"
#include "ui/MainContentView.hpp"
#include "core/AppConstants.hpp"
#include "bridge/WebViewStore.hpp"
#include "core/Logger.hpp"
#include "storage/ProfileManager.hpp"
#include "windows/ToggleSidebarAction.hpp"
#include "windows/views/ResizableDivider.hpp"

namespace tavrin {

namespace {

// A panel's page: the same page view as the menu bar's, in the window's context.
Gtk::Widget* makePanelContent(const Panel& panel, int index, const std::optional<std::string>& dataStoreIdentifier,
                              std::shared_ptr<WebViewStore> relatedPage, std::function<void()> onFocusRequested) {
    // The panel gives the page, its setup, URL and autocomplete; the caller gives the position,
    // the profile's data store, the related page and the focus callback.
    MainContentView::Inputs inputs;
    inputs.context = PresentationContext::window;
    inputs.webViewStore = panel.webViewStore;
    inputs.appSetup = panel.appSetup;
    inputs.url = panel.url;
    inputs.panelIndex = index;
    inputs.onFocusRequested = std::move(onFocusRequested);
    inputs.autocompleteManager = panel.autocompleteManager;
    inputs.dataStoreIdentifier = dataStoreIdentifier;
    inputs.relatedPage = std::move(relatedPage);
    return Gtk::make_managed<MainContentView>(std::move(inputs));
}

// Strokes a rounded rectangle inside the widget in the theme's selected background colour, or in a
// fixed colour when the theme does not define that one.
void drawFocusRing(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
    Gdk::RGBA accent("#3584e4");
    Gdk::RGBA themed;
    auto style = widget.get_style_context();
    if (style->lookup_color("theme_selected_bg_color", themed)) accent = themed;

    const double inset = panelFocusBorderInset;
    const double radius = panelFocusCornerRadius;
    const double line = panelFocusBorderWidth;
    // The stroke is centred on the path: keep its outer edge at the inset.
    const double x = inset + line / 2.0;
    const double y = inset + line / 2.0;
    const double w = width - 2.0 * x;
    const double h = height - 2.0 * y;
    // A widget too small to hold the ring draws nothing rather than an inverted path.
    if (w <= 0 || h <= 0) return;
    cr->begin_new_sub_path();
    // Four quarter arcs clockwise from the top-right corner; cairo joins each arc to the previous
    // one with a straight side, and close_path adds the last side.
    cr->arc(x + w - radius, y + radius, radius, -M_PI / 2.0, 0);
    cr->arc(x + w - radius, y + h - radius, radius, 0, M_PI / 2.0);
    cr->arc(x + radius, y + h - radius, radius, M_PI / 2.0, M_PI);
    cr->arc(x + radius, y + radius, radius, M_PI, 3.0 * M_PI / 2.0);
    cr->close_path();
    cr->set_source_rgba(accent.get_red(), accent.get_green(), accent.get_blue(), accent.get_alpha());
    cr->set_line_width(line);
    cr->stroke();
}

// What screen readers call the panel at `index` of `count`: "Gemini page 2 of 3", a lone panel
// just "Gemini page".
std::string panelName(int index, int count) {
    // Panel numbers are one-based for the listener, so index 1 of 3 reads "2 of 3".
    const std::string page = MainContentView::accessibleName;
    if (count < 2) return page;
    return page + " " + std::to_string(index + 1) + " of " + std::to_string(count);
}

}  // namespace

SplitPanelContainerView::SplitPanelContainerView(std::shared_ptr<SplitPanelViewModel> viewModel,
                                                 const ProfileManager& profiles, int dividerWidth)
    : viewModel_(std::move(viewModel)), profiles_(profiles), dividerWidth_(dividerWidth) {
    // The row lays out its panels itself (measure and allocate below).
    unset_layout_manager();
    set_name("split-panel-container");
    set_overflow(Gtk::Overflow::HIDDEN);
    set_hexpand(true);
    set_vexpand(true);
    panelsConnection_ =
        viewModel_->signalPanelsChanged().connect(sigc::mem_fun(*this, &SplitPanelContainerView::syncPanels));
    focusConnection_ = viewModel_->signalFocusedPanelIndexChanged().connect(
        sigc::mem_fun(*this, &SplitPanelContainerView::syncDecorations));
    // Builds the first cells; lastWidth_ is still empty, so the equal split waits for the first
    // allocation.
    syncPanels();
}

SplitPanelContainerView::~SplitPanelContainerView() {
    // The view model may outlive this view; its signals must not reach a destroyed widget.
    panelsConnection_.disconnect();
    focusConnection_.disconnect();
    // The box lets go of the panels and dividers itself.
}

SplitPanelContainerView::Cell SplitPanelContainerView::makeCell(const Panel& panel, int index,
                                                                std::shared_ptr<WebViewStore> relatedPage) {
    Cell cell;
    cell.panelId = panel.id;
    cell.store = panel.webViewStore;
    cell.overlay = Gtk::make_managed<Gtk::Overlay>();
    markLayoutGroup(*cell.overlay);
    cell.overlay->add_css_class("split-panel");
    // The callbacks capture the id by value and look up the panel's current index when they run; a
    // cell that is gone gives -1 and nothing happens.
    std::string id = panel.id;
    cell.content = makePanelContent(panel, index, profiles_.dataStoreIdentifier(panel.profileId),
                                    std::move(relatedPage), [this, id]() {
                                        if (int i = indexOfPanel(id); i >= 0) handleFocusRequest(i);
                                    });
    cell.content->set_hexpand(true);
    cell.content->set_vexpand(true);
    cell.overlay->set_child(*cell.content);

    cell.focusRing = Gtk::make_managed<Gtk::DrawingArea>();
    markDecorative(*cell.focusRing);
    // The ring is drawn over the page but takes neither clicks nor focus, so the page underneath
    // still gets them.
    cell.focusRing->set_can_target(false);
    cell.focusRing->set_can_focus(false);
    cell.focusRing->set_draw_func([ring = cell.focusRing](const Cairo::RefPtr<Cairo::Context>& cr, int w, int h) {
        drawFocusRing(*ring, cr, w, h);
    });
    cell.overlay->add_overlay(*cell.focusRing);

    cell.closeButton = Gtk::make_managed<Gtk::Button>();
    cell.closeButton->set_child(*SymbolIcons::image("xmark.circle.fill", panelCloseIconSize));
    cell.closeButton->add_css_class("flat");
    cell.closeButton->add_css_class("circular");
    cell.closeButton->set_tooltip_text(closeButtonTooltip);
    // Closing a panel must not first make it the focused one.
    cell.closeButton->set_focus_on_click(false);
    cell.closeButton->set_halign(Gtk::Align::END);
    cell.closeButton->set_valign(Gtk::Align::START);
    cell.closeButton->set_margin(panelCloseButtonPadding);
    cell.closeButton->signal_clicked().connect([this, id]() {
        // The cell itself is dropped later, when the view model's panels-changed signal runs
        // syncPanels.
        if (int i = indexOfPanel(id); i >= 0) viewModel_->removePanel(i);
    });
    cell.overlay->add_overlay(*cell.closeButton);
    return cell;
}

int SplitPanelContainerView::indexOfPanel(const std::string& panelId) const {
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (cells_[i].panelId == panelId) return static_cast<int>(i);
    }
    return -1;
}

void SplitPanelContainerView::syncPanels() {
    const auto& panels = viewModel_->panels();
    const size_t previousCount = cells_.size();

    // The pages of one window share one web process: each new page relates to a page that
    // already has its web view (the window's pages all belong to its profile).
    std::shared_ptr<WebViewStore> relatedPage;
    auto remember = [&relatedPage](const std::shared_ptr<WebViewStore>& store) {
        if (!relatedPage && store && store->hasWebView()) relatedPage = store;
    };
    // Existing cells are scanned first so a new page can relate to a page that is already loaded.
    for (const auto& cell : cells_) remember(cell.store);

    std::vector<Cell> next;
    next.reserve(panels.size());
    for (size_t i = 0; i < panels.size(); ++i) {
        // Found cells are erased from cells_, so what remains after the loop are the cells of
        // removed panels.
        auto it = std::find_if(cells_.begin(), cells_.end(), [&](const Cell& c) { return c.panelId == panels[i].id; });
        if (it != cells_.end()) {
            next.push_back(*it);
            cells_.erase(it);
        } else {
            next.push_back(makeCell(panels[i], static_cast<int>(i), relatedPage));
            // A new page counts only once it has a web view; before that, later new pages in this
            // pass still use the earlier related page.
            remember(next.back().store);
        }
    }
    // Unparenting removes a removed panel's widgets from the row.
    for (auto& gone : cells_) gone.overlay->unparent();
    cells_ = std::move(next);

    // n panels need n - 1 dividers; no panels need none.
    const size_t dividerCount = cells_.empty() ? 0 : cells_.size() - 1;
    while (dividers_.size() > dividerCount) {
        dividers_.back()->unparent();
        dividers_.pop_back();
    }
    while (dividers_.size() < dividerCount) {
        int index = static_cast<int>(dividers_.size());
        // Each divider keeps its index: a drag moves width between panels index and index + 1, and
        // the second callback logs the widths.
        auto* divider = Gtk::make_managed<ResizableDivider>(
            *this, [this, index](double delta) { resizePanels(index, delta); }, [this]() { logPanelWidths(); });
        dividers_.push_back(divider);
    }

    // Children in reading order, so keyboard focus moves left to right. Moving a child within
    // its parent keeps it realised (the pages are not reloaded).
    for (size_t i = 0; i < cells_.size(); ++i) {
        // insert_at_end on a widget that is already a child moves it to the end, so doing this for
        // each in order leaves cell, divider, cell, ... in sequence.
        cells_[i].overlay->insert_at_end(*this);
        if (i < dividers_.size()) dividers_[i]->insert_at_end(*this);
    }

    // A change in panel count resets to an equal split once the row has a width; the same count
    // keeps the dragged widths.
    if (cells_.size() != previousCount && lastWidth_) equalSplit(*lastWidth_);
    namePanels();
    syncDecorations();
    // The minimum width depends on the panel count, so a full resize is needed, not just a new
    // allocation.
    queue_resize();
}

void SplitPanelContainerView::syncDecorations() {
    // The ring and close buttons show only with two or more panels; a focused index outside the
    // cells shows no ring.
    const bool several = cells_.size() >= 2;
    const int focused = viewModel_->focusedPanelIndex();
    for (size_t i = 0; i < cells_.size(); ++i) {
        cells_[i].focusRing->set_opacity(several && static_cast<int>(i) == focused ? 1.0 : 0.0);
        cells_[i].closeButton->set_visible(several);
    }
}

// Each panel and its close button say which panel they are, renumbered as panels come and go:
// three pages all called "Gemini page", each closed by "Close panel (Ctrl+W)", cannot be told
// apart by ear.
void SplitPanelContainerView::namePanels() {
    const int count = static_cast<int>(cells_.size());
    for (int i = 0; i < count; ++i) {
        const auto& cell = cells_[static_cast<size_t>(i)];
        const std::string name = panelName(i, count);
        setAccessibleLabel(*cell.content, name);
        setAccessibleLabel(*cell.closeButton, "Close " + name);
    }
}

void SplitPanelContainerView::equalSplit(int width) {
    // The view model divides the width minus the dividers among the panels.
    panelWidths_ = viewModel_->equalPanelWidths(static_cast<double>(width), static_cast<double>(dividerWidth_));
}

void SplitPanelContainerView::resizePanels(int index, double delta) {
    // Needs panels index and index + 1: with three panels only 0 and 1 are valid; a drag before
    // the first split finds no widths and is ignored.
    if (index < 0 || index + 1 >= static_cast<int>(panelWidths_.size())) return;
    panelWidths_ = SplitPanelViewModel::resizedWidths(std::move(panelWidths_), index, delta, panelMinWidth);
    // Only positions change, not the size request, so a new allocation is enough.
    queue_allocate();
}

void SplitPanelContainerView::logPanelWidths() const {
    std::string text;
    for (double width : panelWidths_) {
        if (!text.empty()) text += ", ";
        text += std::to_string(static_cast<long>(std::lround(width)));
    }
    Logger::shared().info("[SplitPanelContainerView] Panel widths after drag: " + text);
}

void SplitPanelContainerView::handleFocusRequest(int index) {
    const auto& log = Logger::shared();
    // While the view model is moving focus itself, a page taking focus as a result must not call
    // focusPanel again.
    if (viewModel_->isUpdatingFocusProgrammatically()) {
        log.info("[SplitPanelContainerView] Ignoring focus request for panel " + std::to_string(index) +
                 " - programmatic update in progress");
        return;
    }
    log.info("[SplitPanelContainerView] Focus requested for panel " + std::to_string(index));
    viewModel_->focusPanel(index);
}

Gtk::Widget* SplitPanelContainerView::panelContent(int index) const {
    // Out-of-range indices give null, as in the accessors below.
    if (index < 0 || index >= static_cast<int>(cells_.size())) return nullptr;
    return cells_[static_cast<size_t>(index)].content;
}

Gtk::Button* SplitPanelContainerView::closeButton(int index) const {
    if (index < 0 || index >= static_cast<int>(cells_.size())) return nullptr;
    return cells_[static_cast<size_t>(index)].closeButton;
}

bool SplitPanelContainerView::isFocusRingVisible(int index) const {
    if (index < 0 || index >= static_cast<int>(cells_.size())) return false;
    // Visibility is read back from the opacity syncDecorations sets.
    return cells_[static_cast<size_t>(index)].focusRing->get_opacity() > 0.0;
}

ResizableDivider* SplitPanelContainerView::divider(int index) const {
    if (index < 0 || index >= static_cast<int>(dividers_.size())) return nullptr;
    return dividers_[static_cast<size_t>(index)];
}

Gtk::SizeRequestMode SplitPanelContainerView::get_request_mode_vfunc() const {
    // The width asked for does not depend on the height, nor the other way round.
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void SplitPanelContainerView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                            int& minimumBaseline, int& naturalBaseline) const {
    minimumBaseline = naturalBaseline = -1;
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        // Every panel stays reachable: the row asks for all its panels at their minimum width,
        // so the window's minimum width grows with the panel count.
        minimum = natural = static_cast<int>(std::ceil(
            SplitPanelViewModel::minimumRowWidth(std::max<size_t>(cells_.size(), 1), panelMinWidth, dividerWidth_)));
        return;
    }
    // The height asked for is the tallest panel's.
    minimum = natural = 0;
    for (const auto& cell : cells_) {
        int childMin = 0, childNat = 0, b1 = -1, b2 = -1;
        cell.overlay->measure(orientation, -1, childMin, childNat, b1, b2);
        minimum = std::max(minimum, childMin);
        natural = std::max(natural, childNat);
    }
}

void SplitPanelContainerView::size_allocate_vfunc(int width, int height, int) {
    // The first allocation, or any width change, throws away dragged widths for an equal split.
    if (!lastWidth_ || *lastWidth_ != width) {
        lastWidth_ = width;
        equalSplit(width);
    }
    double x = 0.0;
    for (size_t i = 0; i < cells_.size(); ++i) {
        // A cell without a width, if panelWidths_ is shorter, gets zero width.
        const double w = i < panelWidths_.size() ? panelWidths_[i] : 0.0;
        int ignoredMin = 0, ignoredNat = 0, b1 = -1, b2 = -1;
        // GTK requires a measure before size_allocate; the result is not used.
        cells_[i].overlay->measure(Gtk::Orientation::HORIZONTAL, -1, ignoredMin, ignoredNat, b1, b2);
        // Edges are rounded from the running total, not each width, so no gaps build up: widths
        // 100.4 and 100.4 with a divider of 2 give a cell at 0 to 100, the divider at 100 to 102,
        // then a cell at 102 to 203.
        const int left = static_cast<int>(std::lround(x));
        const int right = static_cast<int>(std::lround(x + w));
        cells_[i].overlay->size_allocate(Gtk::Allocation(left, 0, right - left, height), -1);
        x += w;
        if (i < dividers_.size()) {
            dividers_[i]->measure(Gtk::Orientation::HORIZONTAL, -1, ignoredMin, ignoredNat, b1, b2);
            const int dividerLeft = static_cast<int>(std::lround(x));
            // Dividers always take exactly dividerWidth_, however the panel widths round.
            dividers_[i]->size_allocate(Gtk::Allocation(dividerLeft, 0, dividerWidth_, height), -1);
            x += dividerWidth_;
        }
    }
}

}  // namespace tavrin
