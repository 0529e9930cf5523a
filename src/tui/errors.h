#pragma once
#include <string_view>

namespace orv::tui {

// Error numbers of the window kit; errorText gives the message of each.
enum class KitError : int {
  None = 0,
  Escape,
  NoMemory,
  RecordNotFound,
  NoActiveWindow,
  InvalidCoordinates,
  InvalidFormat,
  NoInputFields,
  StringTooLong,
  InvalidBoxType,
  NoBorder,
  NoHiddenWindows,
  WindowNotHidden,
  NoSelectableItems,
  NoMenuItems,
  NoMenuEnd,
  NoMenu,
  NoMenuBegin,
  NoForm,
  NoFormBegin,
  NoHelpRecord,
  HelpStackOverflow,
  HelpStackUnderflow,
  DosError,
  NoFilesMatched,
  InvalidTag,
  PathInvalid,
};

std::string_view errorText(KitError error);

}  // namespace orv::tui
