/*
 * Shows a scrolling list in a bordered window for pickList and checkList, which share the ListView
 * helper. open sizes and opens the window, move handles the movement keys, and draw scrolls so
 * that the bar stays visible before painting. The destructor closes the window only if open
 * succeeded. checkList passes a prefix width of 2 so that column 0 can hold the check mark.
 * ListView keeps references to the spec and entries, so they must outlive it.
 */
#include "tui/pick_list.h"

#include <algorithm>

#include "tui/keys.h"

namespace orv::tui {

namespace {

constexpr uint8_t kCheckMark = 251;

// A scrolling list with a bar; `prefix` gives the text drawn in front of each entry.
class ListView {
 public:
  ListView(Desktop& desktop, const ListSpec& layout, const std::vector<std::string>& entries, int prefixWidth)
      : desktop_(desktop), spec_(layout), entries_(entries), prefixWidth_(prefixWidth) {}

  bool open() {
    if (entries_.empty()) {
      desktop_.setError(KitError::RecordNotFound);
      return false;
    }
    WindowSpec window{spec_.top, spec_.left, spec_.bottom, spec_.right, Border::Single, spec_.borderAttr, spec_.bodyAttr};
    // The +1 leaves room for both border rows below the top row, and the result is clamped to the
    // last screen row.
    if (window.bottom < 0) window.bottom = std::min(kScreenRows - 1, spec_.top + static_cast<int>(entries_.size()) + 1);
    if (window.right < 0) {
      size_t longest = std::max(spec_.title.size(), std::max_element(entries_.begin(), entries_.end(), [](auto& a, auto& b) {
                                                       return a.size() < b.size();
                                                     })->size());
      // With left 10, a longest text of 12 and prefix 2, right is 27, never beyond column 79.
      window.right = std::min(kScreenCols - 1, spec_.left + static_cast<int>(longest) + prefixWidth_ + 3);
    }
    window_ = desktop_.openWindow(window);
    if (window_ == nullptr) return false;
    if (!spec_.title.empty()) window_->setTitle(spec_.title, TitlePlace::Centre, spec_.titleAttr);
    return true;
  }

  ~ListView() {
    if (window_ != nullptr) desktop_.closeWindow(window_);
  }

  // Moves the bar by the key; false when the key is not a movement key.
  bool move(int key) {
    int count = static_cast<int>(entries_.size());
    int page = window_->rows();
    switch (key) {
      case KeyUp: selected_ = selected_ > 0 ? selected_ - 1 : count - 1; break;
      case KeyDown: selected_ = selected_ + 1 < count ? selected_ + 1 : 0; break;
      // Unlike Up and Down, PgUp and PgDn stop at the ends. With 30 entries, a 10-row page and the
      // bar on 25, PgDn goes to 29.
      case KeyPgUp: selected_ = std::max(0, selected_ - page); break;
      case KeyPgDn: selected_ = std::min(count - 1, selected_ + page); break;
      case KeyHome: selected_ = 0; break;
      case KeyEnd: selected_ = count - 1; break;
      default: return false;
    }
    return true;
  }

  void draw(const std::vector<bool>* checked) {
    int page = window_->rows();
    // Scrolls just far enough. With page 10, first_ 0 and selected_ 12, first_ becomes 3.
    if (selected_ < first_) first_ = selected_;
    if (selected_ >= first_ + page) first_ = selected_ - page + 1;
    for (int row = 0; row < page; ++row) {
      int index = first_ + row;
      uint8_t attr = index == selected_ ? spec_.barAttr : spec_.bodyAttr;
      // Rows past the last entry are blanked in the body attribute, so they never show the bar.
      window_->fill(row, 0, window_->cols(), ' ', index < static_cast<int>(entries_.size()) ? attr : spec_.bodyAttr);
      if (index >= static_cast<int>(entries_.size())) continue;
      if (checked != nullptr && (*checked)[static_cast<size_t>(index)]) {
        window_->print(row, 0, std::string(1, static_cast<char>(kCheckMark)), attr);
      }
      window_->print(row, prefixWidth_, entries_[static_cast<size_t>(index)], attr);
      if (index == selected_) desktop_.moveCursor(window_->screenRow(row), window_->screenCol(0));
    }
  }

  // Public so pickList can set the starting entry and both lists can read the choice.
  int selected_ = 0;

 private:
  Desktop& desktop_;
  const ListSpec& spec_;
  const std::vector<std::string>& entries_;
  int prefixWidth_;
  Window* window_ = nullptr;
  int first_ = 0;
};

}  // namespace

int pickList(Desktop& desktop, const ListSpec& layout, const std::vector<std::string>& entries, int initial) {
  ListView view(desktop, layout, entries, 0);
  // open must come first: it rejects an empty list, for which the clamp bounds would be 0 and -1.
  if (!view.open()) return -1;
  // An initial of 99 with 5 entries selects entry 4.
  view.selected_ = std::clamp(initial, 0, static_cast<int>(entries.size()) - 1);
  for (;;) {
    view.draw(nullptr);
    int key = desktop.readKey();
    if (key == KeyEnter) return view.selected_;
    if (key == KeyEsc) {
      desktop.setError(KitError::Escape);
      return -1;
    }
    // Keys that are not movement keys are ignored; the result of move is not needed.
    view.move(key);
  }
}

int checkList(Desktop& desktop, const ListSpec& layout, const std::vector<std::string>& entries,
              std::vector<bool>& checked) {
  // Existing marks are kept, new entries start unchecked, and a longer vector is cut to the entry
  // count.
  checked.resize(entries.size(), false);
  ListView view(desktop, layout, entries, 2);
  if (!view.open()) return KeyTimeout;
  for (;;) {
    view.draw(&checked);
    int key = desktop.readKey();
    // Esc returns here without setting the kit error, unlike pickList.
    if (key == KeyF10 || key == KeyEsc) return key;
    if (key == KeyEnter || key == ' ') {
      auto index = static_cast<size_t>(view.selected_);
      // Toggling leaves the bar where it is; the next draw shows the new mark.
      checked[index] = !checked[index];
      continue;
    }
    view.move(key);
  }
}

}  // namespace orv::tui
