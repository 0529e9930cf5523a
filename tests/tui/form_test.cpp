/*
 * Drives Form and prompt through a VirtualScreen that replays a key script, then checks stored
 * values, beep counts, screen text and attributes. FormBench owns the screen, a Desktop built on
 * it and one bordered window. Each test builds a Form on that window, adds fields that point at
 * local strings, and calls run, which returns the key that ended the form. Braced names in a
 * script such as {F10} are keys, and the tests read one screen image from snapshots() for each
 * {Snap}, in script order. Fields write back into their strings, so results are read from those
 * strings after run.
 */
#include "tui/form.h"

#include <gtest/gtest.h>

#include "tui/keys.h"
#include "tui/virtual_screen.h"

namespace orv::tui {
namespace {

// Every Form here gets these two attributes: fields not being edited are drawn in kField, and the
// field being edited in kEdit, as the attribute checks below assert.
constexpr uint8_t kField = 0x67, kEdit = 0x7E;

// One form window at rows 2 to 8, columns 10 to 60 (window position 0,0 is screen 3,11).
struct FormBench {
  explicit FormBench(std::string_view script) : screen(script), desktop(screen) {
    window = desktop.openWindow({2, 10, 8, 60, Border::Single, 0x6E, 0x6B});
  }
  std::string row(int windowRow, int col, int width) const {
    return screen.image().line(3 + windowRow).substr(static_cast<size_t>(11 + col), static_cast<size_t>(width));
  }
  VirtualScreen screen;
  Desktop desktop;
  Window* window;
};

// One row of the typing table. A field built from mask, conversion and numeric starts with initial
// and is fed keys; afterwards it must hold stored, with beeps beeps counted.
struct TypingCase {
  const char* mask;
  CaseConversion conversion;
  bool numeric;
  const char* initial;
  const char* keys;
  const char* stored;
  int beeps;
};

TEST(Form, TypingObeysMaskConversionAndAlignment) {
  // Worked cases: with mask ##### the letters a and b are refused, leaving 123 and two beeps. The
  // ten-wide field holding Arc.Exe mw is already full, so after {End} the space, hyphen and x each
  // beep and the text stays. Arc.Exe leaves three columns free, so -x is appended. 42 with 7 typed
  // becomes 7 because the first character replaces the text, while {Bksp} first edits in place and
  // leaves 4.
  const TypingCase cases[] = {
      {"??????????", CaseConversion::None, false, "", "Mixed Text{F10}", "Mixed Text", 0},
      {"??????????", CaseConversion::Upper, false, "", "abc def{F10}", "ABC DEF", 0},
      {"????????????????????", CaseConversion::Mixed, false, "", "jOHN o'brien-SMITH{F10}", "John O'brien-Smith", 0},
      {"????????????????", CaseConversion::Mixed, false, "", "c:/my_file.TXT{F10}", "C:/My_File.Txt", 0},
      {"#####", CaseConversion::None, true, "", "1a2b3{F10}", "123", 2},
      {"###", CaseConversion::None, true, "42", "7{F10}", "7", 0},
      {"###", CaseConversion::None, true, "42", "{F10}", "42", 0},
      {"###", CaseConversion::None, true, "42", "{Bksp}{F10}", "4", 0},
      {"###", CaseConversion::None, true, "", "12345{F10}", "123", 2},
      {"999", CaseConversion::None, true, "", "-1.{F10}", "-1.", 0},
      {"FFFFFFFF", CaseConversion::Upper, false, "", "a*b?c.d{F10}", "ABC.D", 2},
      {"UUUU", CaseConversion::None, false, "", "a1 b{F10}", "a b", 1},
      {"TTTTTTTTTT", CaseConversion::None, false, "", "2:25x0/1.3{F10}", "2:250/1.3", 1},
      {"XXXX", CaseConversion::Upper, false, "", "1a-f{F10}", "1AF", 1},
      {"AAAA", CaseConversion::None, false, "", "Ab9c{F10}", "Abc", 1},
      {"Y", CaseConversion::Upper, false, "N", "xy{F10}", "Y", 1},
      {"<BF>", CaseConversion::Upper, false, "B", "f{F10}", "F", 0},
      {"<BF>", CaseConversion::None, false, "B", "f{F10}", "B", 1},
      {"??????", CaseConversion::None, false, "abcdef", "{Right}{Right}{Del}{F10}", "abdef", 0},
      {"??????", CaseConversion::None, false, "abcdef", "{End}{Bksp}{Bksp}{F10}", "abcd", 0},
      {"??????", CaseConversion::None, false, "abcdef", "{Ins}XY{F10}", "XYabcd", 0},
      {"??????", CaseConversion::None, false, "abc", "{Ctrl-Y}{Ctrl-C}Z{F10}", "Z", 0},
      // The first character replaces the whole text; an editing key first edits it in place.
      {"??????????", CaseConversion::None, false, "Arc.Exe mw", "zip -j -m{F10}", "zip -j -m", 0},
      {"??????????", CaseConversion::None, false, "Arc.Exe mw", "{End} -x{F10}", "Arc.Exe mw", 3},
      {"??????????", CaseConversion::None, false, "Arc.Exe", "{End} -x{F10}", "Arc.Exe -x", 0},
      {"??????????", CaseConversion::None, false, "Arc.Exe", "{Home}P{F10}", "Prc.Exe", 0},
      {"??????????", CaseConversion::None, false, "Arc.Exe", "{Right}{Left}P{F10}", "Prc.Exe", 0},
      {"??????????", CaseConversion::None, false, "Arc.Exe", "{Bksp}P{F10}", "Prc.Exe", 0},
      {"??????????", CaseConversion::None, false, "Arc.Exe", "{Del}P{F10}", "Pc.Exe", 0},
      {"??????????", CaseConversion::None, false, "Arc.Exe", "{Ins}P{F10}", "PArc.Exe", 0},
      {"????????", CaseConversion::Upper, false, "/VAR/LOG", "/var{F10}", "/VAR", 0},
      // A key the mask refuses leaves the text alone; the next one still replaces it.
      {"TTTTTTTT", CaseConversion::None, false, "2:250/1", "x3:1/1{F10}", "3:1/1", 1},
      {"Y", CaseConversion::Upper, false, "Y", "n{F10}", "N", 0},
      {"????", CaseConversion::None, false, "", "abcde{F10}", "abcd", 1},
  };
  // A fresh bench for each case makes the beep count and the screen start from nothing.
  for (const auto& c : cases) {
    FormBench bench(c.keys);
    Form form(bench.desktop, *bench.window, kField, kEdit);
    std::string value = c.initial;
    ASSERT_TRUE(form.addField({.row = 1, .col = 2, .value = &value, .mask = c.mask, .conversion = c.conversion, .numeric = c.numeric}));
    EXPECT_EQ(form.run(), KeyF10) << c.mask << " " << c.keys;
    EXPECT_EQ(value, c.stored) << c.mask << " " << c.keys;
    EXPECT_EQ(bench.screen.beeps(), c.beeps) << c.mask << " " << c.keys;
  }
}

TEST(Form, NumericFieldsShowRightAlignedAndEditedFieldInEditAttribute) {
  FormBench bench("7{Snap}{Down}{Snap}{Esc}");
  Form form(bench.desktop, *bench.window, kField, kEdit);
  std::string number = "42", name = "Joe";
  ASSERT_TRUE(form.addField({.row = 0, .col = 1, .value = &number, .mask = "#####", .numeric = true}));
  ASSERT_TRUE(form.addField({.row = 1, .col = 1, .value = &name, .mask = "??????"}));
  // Before run, the five-wide numeric field shows 42 right-aligned; window column 1 is screen
  // column 12, so columns 12 to 16 hold three spaces, then 42.
  EXPECT_EQ(bench.row(0, 1, 5), "   42");
  EXPECT_EQ(bench.screen.image().attr(3, 12), kField);
  EXPECT_EQ(form.run(), KeyEsc);
  const auto& typing = bench.screen.snapshots()[0];
  EXPECT_EQ(typing.line(3).substr(12, 5), "    7");
  EXPECT_EQ(typing.attr(3, 12), kEdit);
  EXPECT_EQ(typing.attr(4, 12), kField);
  // After Down, the numeric field is back in kField, checked at column 16 where the 7 sits. The
  // name field, left-aligned and padded to six, is now in kEdit.
  const auto& moved = bench.screen.snapshots()[1];
  EXPECT_EQ(moved.line(3).substr(12, 5), "    7");
  EXPECT_EQ(moved.attr(3, 16), kField);
  EXPECT_EQ(moved.line(4).substr(12, 6), "Joe   ");
  EXPECT_EQ(moved.attr(4, 12), kEdit);
  EXPECT_EQ(number, "7");
  // Esc ends run with KeyEsc, yet number already holds the 7 typed before it, and the desktop
  // records Escape as its last error.
  EXPECT_EQ(bench.desktop.lastError(), KitError::Escape);
}

TEST(Form, ConcealedFieldShowsStarsExceptWhileEdited) {
  FormBench bench("{Snap}{Down}{Snap}{Home}x{Up}{Snap}{F10}");
  Form form(bench.desktop, *bench.window, kField, kEdit);
  std::string name = "Joe", secret = "PW";
  ASSERT_TRUE(form.addField({.row = 0, .col = 1, .value = &name, .mask = "??????"}));
  ASSERT_TRUE(form.addField({.row = 1, .col = 1, .value = &secret, .mask = "??????", .concealed = true}));
  EXPECT_EQ(form.run(), KeyF10);
  auto row = [&](size_t shot) { return bench.screen.snapshots().at(shot).line(4).substr(12, 6); };
  EXPECT_EQ(row(0), "**    ");
  EXPECT_EQ(row(1), "PW    ");
  EXPECT_EQ(row(2), "**    ");
  // {Home} is an editing key, so x then overwrites the first character in place rather than
  // replacing the whole text, giving xW.
  EXPECT_EQ(secret, "xW");
}

TEST(Form, EnterDownAndUpMoveBetweenFieldsWithWrap) {
  // Enter moves to the next field just as Down does.
  FormBench bench("a{Enter}b{Down}c{Down}d{Up}{Up}e{F10}");
  Form form(bench.desktop, *bench.window, kField, kEdit);
  std::string one, two, three;
  form.addField({.row = 0, .col = 0, .value = &one, .mask = "??"});
  form.addField({.row = 1, .col = 0, .value = &two, .mask = "??"});
  form.addField({.row = 2, .col = 0, .value = &three, .mask = "??"});
  EXPECT_EQ(form.run(), KeyF10);
  // a into one, b into two, c into three, wrap: d over a, Up Up back to two: e over b.
  EXPECT_EQ(one, "d");
  EXPECT_EQ(two, "e");
  EXPECT_EQ(three, "c");
}

TEST(Form, ValidationKeepsTheCursorInTheFieldAndMayEmptyIt) {
  FormBench bench("250{Enter}{Snap}99{Enter}x{F10}");
  Form form(bench.desktop, *bench.window, kField, kEdit);
  std::string board, other;
  int refusals = 0;
  // 250 is over 200, so validate counts a refusal, clears the text and returns false, and Enter
  // leaves the cursor in this field. Snapshot 0 shows it blank and in kEdit. 99 then passes, Enter
  // moves on, and x fills the second field.
  form.addField({.row = 0, .col = 0, .value = &board, .mask = "###", .numeric = true,
                 .validate = [&](std::string& text) {
                   // An empty text passes before std::stoi is reached, because stoi throws on a
                   // string with no digits.
                   if (text.empty() || std::stoi(text) <= 200) return true;
                   ++refusals;
                   text.clear();
                   return false;
                 }});
  form.addField({.row = 1, .col = 0, .value = &other, .mask = "?"});
  EXPECT_EQ(form.run(), KeyF10);
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(bench.screen.snapshots()[0].line(3).substr(11, 3), "   ");
  EXPECT_EQ(bench.screen.snapshots()[0].attr(3, 11), kEdit);
  EXPECT_EQ(board, "99");
  EXPECT_EQ(other, "x");
}

TEST(Form, HelpCallbackRunsOnEveryFieldEntered) {
  FormBench bench("{Down}{Down}{Esc}");
  Form form(bench.desktop, *bench.window, kField, kEdit);
  std::string a, b;
  std::string seen;
  form.addField({.row = 0, .col = 0, .value = &a, .mask = "?", .help = [&] { seen += "A"; }});
  form.addField({.row = 1, .col = 0, .value = &b, .mask = "?", .help = [&] { seen += "B"; }});
  form.run();
  // Help runs on each entry into a field: A at the start, B after the first Down, and A again when
  // the second Down wraps to the first field.
  EXPECT_EQ(seen, "ABA");
}

TEST(Form, KeyHookSeesKeysFirstAndCanChangeFieldsOrEndTheForm) {
  FormBench bench("ab{F2}{Down}{F3}{PgDn}");
  Form form(bench.desktop, *bench.window, kField, kEdit);
  std::string a, b;
  std::string seenByHook;
  form.addField({.row = 0, .col = 0, .value = &a, .mask = "????"});
  form.addField({.row = 1, .col = 0, .value = &b, .mask = "????"});
  // The hook gets each key before the form does. Handled consumes the key, EndForm ends run and
  // returns that key, and NotHandled lets the form act on it, which is how ab and Down still reach
  // the fields.
  form.setKeyHook([&](int key) {
    if (key == KeyF2) {
      seenByHook = a;  // the typed text is in the value while the hook runs
      b = "PICK";
      // Changing b from outside the form does not update the screen by itself. redrawField(1)
      // repaints the second field, and the final row check relies on the repaint after F3.
      form.redrawField(1);
      return HookResult::Handled;
    }
    if (key == KeyF3) {
      b = "NEW";
      form.redrawField(1);
      return HookResult::Handled;
    }
    if (key == KeyPgDn) return HookResult::EndForm;
    return HookResult::NotHandled;
  });
  EXPECT_EQ(form.run(), KeyPgDn);
  EXPECT_EQ(seenByHook, "ab");
  EXPECT_EQ(a, "ab");
  EXPECT_EQ(b, "NEW");
  EXPECT_EQ(bench.row(1, 0, 4), "NEW ");
}

TEST(Form, RefusesBadMasksFieldsOutsideTheWindowAndEmptyForms) {
  FormBench bench("");
  Form form(bench.desktop, *bench.window, kField, kEdit);
  std::string value;
  // #Q is refused as a mask, and the failure is reported through lastError as InvalidFormat.
  EXPECT_FALSE(form.addField({.row = 0, .col = 0, .value = &value, .mask = "#Q"}));
  EXPECT_EQ(bench.desktop.lastError(), KitError::InvalidFormat);
  // Column 45 plus the five-wide mask runs past the window's inner columns, so the field is
  // refused with InvalidCoordinates.
  EXPECT_FALSE(form.addField({.row = 0, .col = 45, .value = &value, .mask = "#####"}));
  EXPECT_EQ(bench.desktop.lastError(), KitError::InvalidCoordinates);
  // Both addField calls failed, so the form has no fields: run returns KeyTimeout and sets
  // NoInputFields.
  EXPECT_EQ(form.run(), KeyTimeout);
  EXPECT_EQ(bench.desktop.lastError(), KitError::NoInputFields);
}

TEST(Prompt, UpperCasePrefixEnterAndEsc) {
  {
    FormBench bench("echo.net{Enter}");
    std::string value;
    // The !U! prefix turns on upper-case conversion for the rest of the mask, so echo.net is
    // stored as ECHO.NET, and Enter makes prompt return true.
    EXPECT_TRUE(prompt(bench.desktop, *bench.window, 2, 3, "!U!????????????????????", value, 0x1B, 0x7E));
    EXPECT_EQ(value, "ECHO.NET");
  }
  {
    FormBench bench("abc{Esc}");
    std::string value = "OLD";
    // On Esc, prompt returns false and value keeps OLD, even though abc was typed first.
    EXPECT_FALSE(prompt(bench.desktop, *bench.window, 2, 3, "!U!????", value, 0x1B, 0x7E));
    EXPECT_EQ(value, "OLD");
    EXPECT_EQ(bench.desktop.lastErrorText(), "Escape key was pressed");
  }
}

}  // namespace
}  // namespace orv::tui
