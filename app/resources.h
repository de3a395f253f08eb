// The application's resources in one place: command identifiers, the string table, the main and
// context menus, the accelerators and the toolbar layout. The texts are stored exactly as the
// program shows them (half-width katakana where the menus use it). The frame and the view build
// their Qt menus, actions and toolbar from these tables.
//
// Every QAction built from these tables carries its command identifier twice: its objectName is
// the symbolic name (CommandName, e.g. "ID_FILE_SAVE") and its data() the number (57603).
#pragma once

#include <QString>
#include <vector>

// Framework commands.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_CLOSE = 57602;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PAGE_SETUP = 57605;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_FILE_MRU_FILE1 = 57616;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
// The program's own commands. ID_VIEW_REFRESH (32778) is declared with the document, which
// handles it (document/tavelin_doc.h).
constexpr int ID_IMAGE_DISPLAY = 32771;
constexpr int ID_CALCULATOR_CLOSE = 32772;
constexpr int ID_IMAGE_MOVE_UP = 32776;
constexpr int ID_IMAGE_MOVE_DOWN = 32777;
constexpr int ID_TOOLS_SIZE_CALCULATOR = 32780;
constexpr int ID_VIEW_COMPOSITION_PANEL = 32783;

// Status bar indicators.
constexpr int ID_INDICATOR_EXT = 59136;
constexpr int ID_INDICATOR_CAPS = 59137;
constexpr int ID_INDICATOR_NUM = 59138;
constexpr int ID_INDICATOR_SCRL = 59139;
constexpr int ID_INDICATOR_KANA = 59142;

// String table entries that are not prompts of a command.
constexpr int IDR_MAINFRAME = 128;
constexpr int IDS_APP_NAME = 57344;      // "tavelin"
constexpr int IDS_IDLE_MESSAGE = 57345;  // "ﾚﾃﾞｨ"
constexpr int IDS_COMPOSE_FAILED = 61446;
constexpr int IDS_SAVE_FAILED = 61447;
// The status bar's pane that names the displayed image and its size in pixels.
constexpr int IDS_DISPLAYED_IMAGE = 61448;  // "%1" the image, "%2" x "%3" its pixels
constexpr int IDS_FINISHED_IMAGE = 61449;   // the finished image's name in that pane

// The text of a string-table entry; empty for an unknown id.
QString LoadStringResource(int id);
// The status-bar prompt (before "\n") and the tooltip (after it) of a command's string.
QString CommandPrompt(int id);
QString CommandTooltip(int id);
// The symbolic name of a command identifier ("ID_FILE_SAVE"), used as the QAction's objectName;
// empty for an unknown id.
QString CommandName(int id);

// One item of a menu resource; id 0 is a separator.
struct MenuItemResource {
    int id;
    const char* text;  // UTF-8, with "&" access keys and "\t" before the shortcut text
    bool grayed;
};
struct PopupResource {
    const char* title;
    std::vector<MenuItemResource> items;
};
// The main menu (IDR_MAINFRAME, 128) and the view's context menu (IDR_CONTEXT_MENU, 130, whose
// single popup is titled "TAVELIN").
const std::vector<PopupResource>& MainMenuResource();
const PopupResource& ContextMenuResource();

// The accelerator table, in table order.
struct AcceleratorResource {
    const char* keys;  // QKeySequence portable text
    int id;
};
const std::vector<AcceleratorResource>& AcceleratorTable();

// The toolbar's buttons, left to right; 0 is a separator.
const std::vector<int>& ToolbarButtons();
