#include "editor/orvconf.h"

#include "editor/area_aka_numbers.h"
#include "editor/command_line.h"
#include "editor/config_file.h"
#include "editor/dialogs.h"
#include "editor/editor_session.h"
#include "editor/fatal.h"
#include "editor/main_menu.h"
#include "editor/text_commands.h"
#include "foundation/format.h"
#include "platform/break_signal.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "tui/keys.h"
#include "tui/message_box.h"

namespace orv::editor {

using namespace orv::tui;

namespace {

constexpr int kFiveSecondsMs = 5000;  // 91 clock ticks

std::string configDirectoryFromEnvironment() {
  std::string directory = getEnv("ORVEX").value_or("");
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory;
}

// ORVEX naming a directory that is not there is a typing error or a disk not mounted: a
// configuration is begun in the current directory only when the user says so. False to stop.
bool acceptMissingDirectory(std::string& directory) {
  if (directory.empty() || isDirectory(directory)) return true;
  consoleOut(strprintf("  ORVEX names %s, which does not exist.\n"
                       "  Work in the current directory (%s) instead? [y/N] ",
                       directory.c_str(), currentDirectory().c_str()));
  int key = readKey();
  consoleOut("\n");
  if (key != 'y' && key != 'Y') return false;
  directory.clear();
  return true;
}

int runTextAction(const CommandLine& options) {
  std::string directory = configDirectoryFromEnvironment();
  if (!directory.empty() && !isDirectory(directory)) {
    consoleErr("orvconf: ORVEX names " + directory + ", which is not a directory\n");
    return 10;
  }
  if (options.textAction == TextAction::exportText) return exportConfigurationText(directory, options.textFile);
  return importConfigurationText(directory, options.textFile, options.textAction == TextAction::checkText);
}

void refuseOtherVersion(EditorSession& session) {
  MessageBoxSpec layout{.window = {5, 15, 10, 78, Border::Single, session.attrs->promptBorder, session.attrs->promptBody},
                      .firstRow = 1};
  messageBox(session.desktop, layout, {"The configuration file was created with another", "version of ORVCONF."},
             kFiveSecondsMs);
  editorFatalError(session.desktop, 1);
}

void loadConfiguration(EditorSession& session) {
  LoadResult loaded = loadEditorConfig(session.configDirectory);
  if (loaded.status == LoadStatus::ReadFailed) editorFatalError(session.desktop, 10, loaded.error);
  if (loaded.status == LoadStatus::OtherVersion) refuseOtherVersion(session);
  session.config = loaded.record;
  session.statsResetTimeSet = loaded.statsResetTimeSet;
  session.startAddresses = session.config.addresses;
  session.addressesChanged = false;
}

void showTitleBox(EditorSession& session) {
  Desktop& desktop = session.desktop;
  desktop.discardTypeAhead();
  MessageBoxSpec layout{.window = {6, 15, 16, 64, Border::Double, session.attrs->formBorder, session.attrs->formBody},
                      .firstRow = 0};  // the title on the box's first line
  int key = messageBox(desktop, layout, {kProgramTitle}, kFiveSecondsMs);
  // A sysop who knows the menu may type its hot letter at once: the key that ends the wait is
  // handed on. Enter, Esc and Space only end the wait: handed on they would open a sub-menu or
  // the save question that the sysop did not ask for.
  if (key != KeyTimeout && key != KeyEnter && key != KeyEsc && key != ' ') desktop.pushBackKey(key);
}

void drawFrame(EditorSession& session) {
  Desktop& desktop = session.desktop;
  Window* titleBar = desktop.openWindow({0, 0, 0, kScreenCols - 1, Border::None, kTitleBarAttr, kTitleBarAttr});
  if (titleBar == nullptr) kitFailure(desktop);
  std::string title = strprintf(" %s ", kProgramTitle);
  titleBar->print(0, (kScreenCols - static_cast<int>(title.size())) / 2, title);
  session.statusWindow = desktop.openWindow({23, 0, 24, kScreenCols - 1, Border::None, kStatusAttr, kStatusAttr});
  if (session.statusWindow == nullptr) kitFailure(desktop);
}

void askToSave(EditorSession& session) {
  session.statusWindow->clear();
  Answer answer = askYesNo(session, {"Save new configuration?"}, true, {9, 24, 14, 56});
  if (answer != Answer::Yes) return;
  // The areas follow the new address table first: ORVEX.CF is written last, so that the files
  // never hold numbers after a table that is not on disk yet.
  if (std::string error; !renumberAreaFiles(session, error)) editorFatalError(session.desktop, 10, error);
  if (auto error = saveEditorConfig(session.configDirectory, session.config, session.statsResetTimeSet)) {
    editorFatalError(session.desktop, 10, *error);
  }
}

void runEditor(EditorSession& session) {
  loadConfiguration(session);
  showTitleBox(session);
  drawFrame(session);
  runMainMenu(session);
  askToSave(session);
}

}  // namespace

int runOrvconf(const std::vector<std::string>& args, Display& display) {
  installBreakHandler();  // Ctrl-C only raises a flag nobody here waits for
  CommandLine options = parseCommandLine(args);
  if (!options.carryOn) return options.status;
  if (options.textAction != TextAction::none) return runTextAction(options);
  std::string configDirectory = configDirectoryFromEnvironment();
  if (!acceptMissingDirectory(configDirectory)) return 1;

  // A terminal that cannot be used is no fault of the configuration: say why and stop.
  std::string problem;
  Screen* screen = display.open(problem);
  if (screen == nullptr) {
    consoleErr(problem + "\n");
    return 1;
  }
  int status = 0;
  std::string lastLines;
  {
    Desktop desktop(*screen);
    EditorSession session(desktop);
    bool mono = options.forceMono || (!screen->hasColours() && !options.forceColour);
    session.attrs = mono ? &monochromeAttributes() : &colourAttributes();
    session.configDirectory = configDirectory;
    desktop.showCursor(false);
    try {
      runEditor(session);
    } catch (const EditorFatal& fatal) {
      status = fatal.code;
      lastLines = strprintf("Fatal Error!\n\n%s\n", fatal.message.c_str());
    } catch (const TerminalLost& lost) {
      // Nobody is left to answer: nothing is saved, and the status tells the signal.
      status = 128 + lost.signal;
    }
    desktop.closeAllWindows();
    desktop.showCursor(true);
  }
  display.close();
  if (!lastLines.empty()) consoleOut(lastLines);
  return status;
}

}  // namespace orv::editor
