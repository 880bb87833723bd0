/*
 * Holds the state of the wizard's controls, separate from any widget. Each setter checks its
 * value, stores it, calls changed() to run the refresh installed by the widget layer, and then
 * fires the control's event handlers. The By argument tells a user's change from the program's:
 * changedBy also calls userChanged for a user's change, and several events fire for only one of
 * the two. Bad values throw an invalid property value error naming the control. List selections
 * and status panels count from 1, with 0 meaning no selection, while tabs and grid columns count
 * from 0.
 */
#include "Controls.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Numbers.h"

namespace vtl::wizard {

namespace {

// Throws the invalid property value error, naming both the control and the value.
[[noreturn]] void invalidValue(const std::string& control, const std::string& value) {
    throw Error(kInvalidPropertyValue, "", "Invalid property value: " + value + " for " + control);
}

// An unset handler is skipped.
void fire(const std::function<void()>& event) {
    if (event) event();
}

}  // namespace

// --- Control -------------------------------------------------------------------------------------

Control::Control(std::string name, int group) : name_(std::move(name)), group_(group) {}

// Setting the current value causes no refresh.
void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    changed();
}

void Control::changed() const {
    if (refresh) refresh();
}

// refresh runs for any change; userChanged runs only for the user's.
void Control::changedBy(By by) {
    changed();
    if (by == By::User && userChanged) userChanged(*this);
}

void Button::click() {
    fire(onClick);
}

void Timer::setInterval(int ms) {
    if (ms == interval_) return;
    // A negative interval is stored as 0.
    interval_ = std::max(ms, 0);
    changed();
}

void Timer::tick() {
    // A tick that arrives after the timer has stopped is dropped.
    if (running()) fire(onTimer);
}

// --- Text box ------------------------------------------------------------------------------------

void TextBox::setText(const std::string& text, By by) {
    std::string kept = text;
    if (by == By::User) {
        // Only typed text is filtered: characters found in refused are removed, while text set by
        // the program keeps them.
        std::erase_if(kept, [this](char c) { return refused.find(c) != std::string::npos; });
        // The window shows what the box kept.
        if (kept != text) {
            // Refreshes even when the kept text equals the stored one. For example, with "ab"
            // stored and "!" refused, typing "ab!" keeps "ab"; without this refresh, the early
            // return below would leave "ab!" showing in the widget.
            refusal_ = true;
            changed();
        }
    }
    if (kept == text_) return;
    text_ = kept;
    changedBy(by);
    // onChange fires after the widget has been refreshed.
    fire(onChange);
}

void TextBox::keyUp(int keyCode) {
    if (onKeyUp) onKeyUp(keyCode);
}

// --- Scroll bar ----------------------------------------------------------------------------------

bool ScrollBar::holds(double value) const {
    // Min may exceed Max; the range is the same either way.
    return value >= std::min(min_, max_) && value <= std::max(min_, max_);
}

void ScrollBar::setMin(int min) {
    min_ = num::toInteger(min);
    keepInRange();
}

void ScrollBar::setMax(int max) {
    max_ = num::toInteger(max);
    keepInRange();
}

void ScrollBar::keepInRange() {
    // The widget gets the new range first. A value outside it is then clamped and reported: a
    // value of 80 with Max set to 50 becomes 50 and fires onChange.
    changed();
    if (holds(value_)) return;
    value_ = std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
    changed();
    fire(onChange);
}

void ScrollBar::setValue(int value, By by) {
    // An out-of-range value throws before anything changes; setting the current value fires
    // nothing.
    if (!holds(value)) invalidValue(name(), std::to_string(value));
    if (value == value_) return;
    value_ = value;
    changedBy(by);
    fire(onChange);
}

void ScrollBar::setLargeChange(int change) {
    largeChange_ = num::toInteger(change);
    changed();
}

void ScrollBar::setSmallChange(int change) {
    smallChange_ = num::toInteger(change);
    changed();
}

// --- Lists ---------------------------------------------------------------------------------------

void ComboBox::Clear() {
    items_.clear();
    // Clearing the items also empties the text.
    text_.clear();
    changed();
}

void ComboBox::AddItem(const std::string& item) {
    items_.push_back(item);
    changed();
}

void ComboBox::setText(const std::string& text) {
    // The program may only set a text that is one of the items; doing so fires no event.
    if (std::find(items_.begin(), items_.end(), text) == items_.end()) {
        invalidValue(name(), "\"" + text + "\"");
    }
    text_ = text;
    changed();
}

void ComboBox::pick(int index) {
    // An index outside the items is ignored.
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    text_ = items_[static_cast<size_t>(index)];
    changedBy(By::User);
    fire(onClick);
}

template <class Item>
const std::string& ItemList<Item>::selectedText() const {
    // selected_ counts from 1; a value of 0 means no selection and throws objectNotSet.
    if (selected_ == 0) throw objectNotSet();
    return items_[static_cast<size_t>(selected_ - 1)].text;
}

template <class Item>
void ItemList<Item>::checkItem(int index) const {
    if (index < 1 || index > static_cast<int>(items_.size())) {
        invalidValue(name(), "item " + std::to_string(index));
    }
}

// Explicit instantiations, because the template's members are defined in this file.
template class ItemList<PictureItem>;
template class ItemList<ColourItem>;

void ImageCombo::select(int index, By by) {
    checkItem(index);
    // A user's pick of the item already selected still fires onClick; the same pick by the program
    // does nothing.
    if (index == selected_ && by == By::Program) return;
    selected_ = index;
    changedBy(by);
    fire(onClick);
}

void ListView::select(int index, By by) {
    checkItem(index);
    if (index != selected_) {
        selected_ = index;
        changedBy(by);
    }
    // Item events fire only for the user, and for every click, even a click on the item already
    // selected.
    if (by != By::User) return;
    fire(onItemClick);
    fire(onClick);
}

// --- Status bar, tabs, grid
// ------------------------------------------------------------------------

StatusBar::StatusBar(std::string name, int group, std::vector<std::string> panels)
    : Control(std::move(name), group), panels_(std::move(panels)) {}

const std::string& StatusBar::panel(int index) const {
    // Panels count from 1.
    if (index < 1 || index > panelCount()) invalidValue(name(), "panel " + std::to_string(index));
    return panels_[static_cast<size_t>(index - 1)];
}

void StatusBar::setPanel(int index, const std::string& text) {
    if (index < 1 || index > panelCount()) invalidValue(name(), "panel " + std::to_string(index));
    panels_[static_cast<size_t>(index - 1)] = text;
    changed();
}

TabControl::TabControl(std::string name, int group, std::vector<std::string> captions)
    : Control(std::move(name), group),
      captions_(std::move(captions)),
      pageEnabled_(captions_.size(), true) {}

void TabControl::setTab(int tab) {
    if (tab < 0 || tab >= static_cast<int>(captions_.size())) {
        invalidValue(name(), "page " + std::to_string(tab));
    }
    if (tab == tab_) return;
    const int previous = tab_;
    tab_ = tab;
    changed();
    // onClick receives the tab that was shown before the change.
    if (onClick) onClick(previous);
}

bool TabControl::TabEnabled(int page) const {
    // Pages outside the range read as disabled.
    return page >= 0 && page < static_cast<int>(pageEnabled_.size()) &&
           pageEnabled_[static_cast<size_t>(page)];
}

void TabControl::setTabEnabled(int page, bool enabled) {
    // Pages outside the range are ignored.
    if (page < 0 || page >= static_cast<int>(pageEnabled_.size())) return;
    pageEnabled_[static_cast<size_t>(page)] = enabled;
    changed();
}

Grid::Grid(std::string name, int group, double width)
    : Control(std::move(name), group), width_(width) {}

void Grid::setCol(int col) {
    // Clamped to the existing columns; with no columns the result is 0.
    col_ = std::clamp(col, 0, std::max(columnCount() - 1, 0));
    changed();
}

double Grid::columnWidth(int column) const {
    if (column < 0 || column >= columnCount()) {
        invalidValue(name(), "column " + std::to_string(column));
    }
    return widths_[static_cast<size_t>(column)];
}

void Grid::setColumnWidth(int column, double width, By by) {
    // The test !(width > 0) also rejects NaN.
    if (column < 0 || column >= columnCount() || !(width > 0)) {
        invalidValue(name(), "column " + std::to_string(column) + " width " + num::text(width));
    }
    widths_[static_cast<size_t>(column)] = width;
    changedBy(by);
    if (by == By::User && onColResize) onColResize(column);
}

void Grid::setColumnCount(int count, double width) {
    // Resets every column to the one given width; a negative count leaves no columns.
    widths_.assign(static_cast<size_t>(std::max(count, 0)), width);
    changed();
}

void Grid::setRowHeight(double height, By by) {
    if (!(height > 0)) invalidValue(name(), "row height " + num::text(height));
    rowHeight_ = height;
    changedBy(by);
    // onRowResize fires only for the user's change.
    if (by == By::User) fire(onRowResize);
}

}  // namespace vtl::wizard
