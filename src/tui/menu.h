#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tui/desktop.h"

namespace orv::tui {

struct MenuItem {
  int row = 0, col = 0;              // window position of the item text
  std::string text;
  char hotKey = 0;                   // typed in either case, it chooses the item at once
  int tag = 0;
  bool selectable = true;
  std::function<void()> action;      // runs with the menu open; the menu then carries on
  std::function<void()> help;        // called whenever the bar moves onto the item
};

struct MenuSpec {
  WindowSpec window;
  std::string title;
  uint8_t titleAttr = 0x70;
  uint8_t textAttr = 0x7F;
  uint8_t hotAttr = 0x7F;
  uint8_t unselectableAttr = 0x78;
  uint8_t barAttr = 0x30;
  int barWidth = 0;                  // cut at the window's right edge
  int initialTag = 0;
};

// A vertical menu in its own window. Up and Down move the bar (skipping items that cannot be
// chosen, wrapping at the ends), Home and End go to the first and last item, Enter or a hot
// letter chooses. An item with an action runs it and the menu stays; otherwise run() returns
// the item's tag. Esc returns -1 with the error "Escape key was pressed".
class Menu {
 public:
  Menu(Desktop& desktop, MenuSpec layout) : desktop_(desktop), spec_(std::move(layout)) {}
  void addItem(MenuItem item) { items_.push_back(std::move(item)); }
  // -1 also when the menu cannot run (error "No menu items defined", "No selectable menu
  // items" or "Invalid coordinates").
  int run();
  int selectedTag() const;

 private:
  void drawItem(Window& window, size_t index, bool selected);
  void select(Window& window, size_t index);
  size_t step(size_t from, int direction) const;

  Desktop& desktop_;
  MenuSpec spec_;
  std::vector<MenuItem> items_;
  size_t selected_ = 0;
};

}  // namespace orv::tui
