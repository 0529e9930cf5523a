/*
 * Runs a vertical menu in its own window until an item without an action is chosen or Esc is
 * pressed. run checks the items and their coordinates, draws every item plain, and then puts the
 * bar on the item tagged initialTag, or on the first selectable item. select always redraws the
 * previously selected item plain before painting the new one, so selected_ must hold a valid index
 * whenever it is called. step finds the next selectable item in a direction, wrapping around the
 * list. Hot letters and Enter both lead to the same choose-or-act path at the end of the loop.
 */
#include "tui/menu.h"

#include <algorithm>
#include <cctype>

#include "tui/keys.h"

namespace orv::tui {

namespace {

// Where the hot letter stands in the item text: its first occurrence in exactly that case,
// otherwise in the other case.
size_t hotPosition(const MenuItem& item) {
  // With hotKey 'x' and text "Exit" there is no exact 'x', so the case-blind pass finds position
  // 0.
  if (item.hotKey == 0) return std::string::npos;
  size_t exact = item.text.find(item.hotKey);
  if (exact != std::string::npos) return exact;
  for (size_t i = 0; i < item.text.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(item.text[i])) == std::toupper(static_cast<unsigned char>(item.hotKey))) return i;
  }
  return std::string::npos;
}

}  // namespace

// Before run has placed the bar, selected_ is 0, so this gives the first item's tag.
int Menu::selectedTag() const { return items_.empty() ? -1 : items_[selected_].tag; }

void Menu::drawItem(Window& window, size_t index, bool selected) {
  const MenuItem& item = items_[index];
  // The bar is at least as wide as the text, so a barWidth smaller than the text never clips the
  // highlight.
  int width = std::max(spec_.barWidth, static_cast<int>(item.text.size()));
  if (selected) {
    window.fill(item.row, item.col, width, ' ', spec_.barAttr);
    window.print(item.row, item.col, item.text, spec_.barAttr);
    desktop_.moveCursor(window.screenRow(item.row), window.screenCol(item.col));
    return;
  }
  window.fill(item.row, item.col, width, ' ', spec_.textAttr);
  // Unselectable items show no hot letter, matching run, which ignores their hot keys.
  if (!item.selectable) {
    window.print(item.row, item.col, item.text, spec_.unselectableAttr);
    return;
  }
  window.print(item.row, item.col, item.text, spec_.textAttr);
  size_t hot = hotPosition(item);
  // The hot letter is printed over the plain text, so only that one cell changes attribute.
  if (hot != std::string::npos) window.print(item.row, item.col + static_cast<int>(hot), item.text.substr(hot, 1), spec_.hotAttr);
}

void Menu::select(Window& window, size_t index) {
  // On the first call from run, selected_ already equals index, so the item is drawn plain and
  // then with the bar.
  drawItem(window, selected_, false);
  selected_ = index;
  drawItem(window, selected_, true);
  if (items_[selected_].help) items_[selected_].help();
}

size_t Menu::step(size_t from, int direction) const {
  size_t count = items_.size();
  size_t index = from;
  for (size_t tries = 0; tries < count; ++tries) {
    // For direction -1 the size_t cast wraps, and the unsigned sum comes out as index + count - 1.
    // With count 5 and index 0 this gives 4.
    index = (index + count + static_cast<size_t>(direction)) % count;
    if (items_[index].selectable) return index;
  }
  // run refuses menus with no selectable item, so from run this fallback is reached only when no
  // other selectable item was found.
  return from;
}

int Menu::run() {
  if (items_.empty()) {
    desktop_.setError(KitError::NoMenuItems);
    return -1;
  }
  auto firstSelectable = std::find_if(items_.begin(), items_.end(), [](const MenuItem& item) { return item.selectable; });
  if (firstSelectable == items_.end()) {
    desktop_.setError(KitError::NoSelectableItems);
    return -1;
  }
  ScopedWindow window(desktop_, spec_.window);
  if (!window) return -1;
  if (!spec_.title.empty()) window->setTitle(spec_.title, TitlePlace::Centre, spec_.titleAttr);
  for (const MenuItem& item : items_) {
    if (item.row < 0 || item.row >= window->rows() || item.col < 0 || item.col >= window->cols()) {
      desktop_.setError(KitError::InvalidCoordinates);
      return -1;
    }
  }
  auto initial = std::find_if(items_.begin(), items_.end(),
                              [&](const MenuItem& item) { return item.selectable && item.tag == spec_.initialTag; });
  // An initialTag carried only by an unselectable item is ignored, and the first selectable item
  // is used.
  selected_ = static_cast<size_t>((initial != items_.end() ? initial : firstSelectable) - items_.begin());
  for (size_t i = 0; i < items_.size(); ++i) drawItem(*window, i, false);
  select(*window, selected_);

  for (;;) {
    int key = desktop_.readKey();
    // items_.size() is the "nothing chosen" sentinel; keys that neither choose nor move leave it
    // there and are ignored.
    size_t chosen = items_.size();
    switch (key) {
      case KeyUp: select(*window, step(selected_, -1)); break;
      case KeyDown: select(*window, step(selected_, +1)); break;
      // Starting the forward search from the last item lands on the first selectable one; End does
      // the mirror image.
      case KeyHome: select(*window, step(items_.size() - 1, +1)); break;
      case KeyEnd: select(*window, step(0, -1)); break;
      case KeyEnter: chosen = selected_; break;
      case KeyEsc: desktop_.setError(KitError::Escape); return -1;
      default:
        if (!isCharacterKey(key)) break;
        // The first selectable item in list order with that letter wins, compared without regard
        // to case.
        for (size_t i = 0; i < items_.size(); ++i) {
          if (items_[i].selectable && items_[i].hotKey != 0 &&
              std::toupper(key) == std::toupper(static_cast<unsigned char>(items_[i].hotKey))) {
            chosen = i;
            break;
          }
        }
        break;
    }
    if (chosen == items_.size()) continue;
    if (chosen != selected_) select(*window, chosen);
    if (!items_[selected_].action) return items_[selected_].tag;
    items_[selected_].action();
    // After the action the bar is painted again and help is called again, even though the item did
    // not change.
    select(*window, selected_);
  }
}

}  // namespace orv::tui
