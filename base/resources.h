// The program's resources in one place, without a toolkit: command and control identifiers, the
// string table, the main and context menus, the accelerators, the toolbar layout and the texts of
// the dialogs, the view and the version box. The texts are stored exactly as the program shows
// them (UTF-8, half-width katakana where the menus use it). The Qt layers read them through
// dialogs/qt_resources.h; the frame and the view build their menus, actions and toolbar from
// these tables.
//
// Every QAction built from these tables carries its command identifier twice: its objectName is
// the symbolic name (CommandName, e.g. "ID_FILE_SAVE") and its data() the number (57603).
#pragma once

#include <vector>

// Marks a text for Qt's translation tools and expands to the literal itself, so that this unit
// needs no toolkit. lupdate is told to read it as QT_TRANSLATE_NOOP:
//   lupdate -tr-function-alias QT_TRANSLATE_NOOP+=TAVELIN_TR_NOOP base/resources.cpp -ts ...
#define TAVELIN_TR_NOOP(context, text) text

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
// The program's own commands. The document handles ID_VIEW_REFRESH.
constexpr int ID_IMAGE_DISPLAY = 32771;
constexpr int ID_CALCULATOR_CLOSE = 32772;
constexpr int ID_IMAGE_MOVE_UP = 32776;
constexpr int ID_IMAGE_MOVE_DOWN = 32777;
constexpr int ID_VIEW_REFRESH = 32778;
constexpr int ID_TOOLS_SIZE_CALCULATOR = 32780;
constexpr int ID_VIEW_COMPOSITION_PANEL = 32783;
constexpr int ID_FILE_OPEN_JOB = 32790;
constexpr int ID_FILE_SAVE_JOB = 32791;
// The main view's zoom (a view state: printing stays at the physical size).
constexpr int ID_VIEW_ZOOM_FIT = 32840;
constexpr int ID_VIEW_ZOOM_ACTUAL = 32841;  // the physical size, 100 %
constexpr int ID_VIEW_ZOOM_PIXEL = 32842;   // one image pixel to one screen pixel
constexpr int ID_VIEW_ZOOM_IN = 32843;
constexpr int ID_VIEW_ZOOM_OUT = 32844;
// The language of the user interface, applied at the next start. ID_VIEW_LANGUAGE marks where
// the main menu holds the language submenu.
constexpr int ID_VIEW_LANGUAGE = 32850;
constexpr int ID_VIEW_LANGUAGE_JAPANESE = 32851;
constexpr int ID_VIEW_LANGUAGE_ENGLISH = 32852;
// Print-ready export (32860-32869): the print at the printer's resolution, written to a file.
constexpr int ID_FILE_EXPORT_PRINT_READY = 32860;
// The calibration charts of the Tools menu.
constexpr int ID_TOOLS_PITCH_CHART = 32870;
constexpr int ID_TOOLS_ORDER_CHART = 32871;
// The lens-effect preview.
constexpr int ID_TOOLS_LENS_PREVIEW = 32880;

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
// The status bar's panes of the view's zoom and of the displayed image's resolution.
constexpr int IDS_ZOOM_PANE = 61450;        // "%1" the zoom in percent
constexpr int IDS_RESOLUTION_PANE = 61451;  // "%1" x "%2" pixels per inch
// Told after a language is chosen, in both languages.
constexpr int IDS_LANGUAGE_NEXT_START = 61452;

// The text of a string-table entry (UTF-8); null for an unknown id. In a command's string the
// part before "\n" is the status-bar prompt and the part after it the tooltip.
const char* ResourceString(int id);
// The symbolic name of a command identifier ("ID_FILE_SAVE"); null for an unknown id.
const char* CommandSymbol(int id);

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
// The language submenu, placed where the main menu has an item ID_VIEW_LANGUAGE.
const PopupResource& LanguageMenuResource();

// The accelerator table, in table order.
struct AcceleratorResource {
    const char* keys;  // QKeySequence portable text
    int id;
};
const std::vector<AcceleratorResource>& AcceleratorTable();

// The toolbar's buttons, left to right; 0 is a separator.
const std::vector<int>& ToolbarButtons();

// Control ids of the composition panel and the size calculator; every control's object name is
// its id. The buttons that stand for a command carry that command's id.
namespace dlg {
// Composition panel (dialog 138).
constexpr int kPanelDialog = 138;
constexpr int kImageList = 1032;
constexpr int kOpen = ID_FILE_OPEN;
constexpr int kClose = ID_FILE_CLOSE;
constexpr int kMoveUp = ID_IMAGE_MOVE_UP;
constexpr int kMoveDown = ID_IMAGE_MOVE_DOWN;
constexpr int kDisplay = ID_IMAGE_DISPLAY;
constexpr int kSourceCount = 1021;
constexpr int kMaxWidth = 1025;
constexpr int kMaxHeight = 1024;
constexpr int kLensDirection = 1031;
constexpr int kPixelsPerLens = 1022;
constexpr int kLensPitch = 1020;
constexpr int kFinishedWidth = 1027;
constexpr int kWidthUnit = 1029;
constexpr int kFinishedHeight = 1028;
constexpr int kHeightUnit = 1030;
constexpr int kAspectLink = 1043;
constexpr int kReset = 1039;
constexpr int kApply = 1040;
constexpr int kPrint = ID_FILE_PRINT;
// Size calculator (dialog 141); it shares the field ids above for the same quantities.
constexpr int kCalculatorDialog = 141;
constexpr int kImageSizeFromFinished = 1033;  // "→"
constexpr int kFinishedFromImageSize = 1034;  // "←"
constexpr int kCalculatorClose = ID_CALCULATOR_CLOSE;
// Print-ready export dialog (1100-1199), and the panel's button that opens it.
constexpr int kPanelExport = ID_FILE_EXPORT_PRINT_READY;
constexpr int kExportDialog = 1100;
constexpr int kExportDpi = 1101;  // editable list: "720", "1440 x 720"
constexpr int kExportLpi = 1102;
constexpr int kExportDirection = 1103;
constexpr int kExportWidth = 1104;
constexpr int kExportWidthUnit = 1105;
constexpr int kExportHeight = 1106;
constexpr int kExportHeightUnit = 1107;
constexpr int kExportReverse = 1108;
constexpr int kExportPhase = 1109;
constexpr int kExportMirror = 1110;
constexpr int kExportSampling = 1111;
constexpr int kExportMargin = 1112;
constexpr int kExportMarginUnit = 1113;
constexpr int kExportBleed = 1114;
constexpr int kExportBleedUnit = 1115;
constexpr int kExportCrop = 1116;  // check box: a test piece of the print alone
constexpr int kExportCropLeft = 1117;
constexpr int kExportCropTop = 1118;
constexpr int kExportCropWidth = 1119;
constexpr int kExportCropHeight = 1120;
constexpr int kExportCropUnit = 1121;
constexpr int kExportOutput = 1122;
constexpr int kExportBrowse = 1123;
constexpr int kExportReadout = 1124;   // the output's dots, dot size and dots per lens
constexpr int kExportWarning = 1125;   // fewer dots under a lens than frames
constexpr int kExportSizeNote = 1126;  // frames of different sizes
constexpr int kExportLoadProfile = 1127;
constexpr int kExportSaveProfile = 1128;
constexpr int kExportPrint = 1129;
constexpr int kExportRun = 1130;
constexpr int kExportClose = 1131;
constexpr int kExportCompression = 1132;  // TIFF: none, deflate, LZW
constexpr int kExportQuality = 1133;      // JPEG: 1 to 100
constexpr int kExportPreview = 1134;      // the lens-effect preview of these settings
// Calibration charts: what both chart dialogs share, then each one's own fields.
constexpr int kPitchChartDialog = 1200;
constexpr int kOrderChartDialog = 1201;
constexpr int kChartDpi = 1210;  // an editable list of resolutions
constexpr int kChartDirection = 1211;
constexpr int kChartWidth = 1212;
constexpr int kChartWidthUnit = 1213;
constexpr int kChartHeight = 1214;
constexpr int kChartHeightUnit = 1215;
constexpr int kChartMargin = 1216;
constexpr int kChartMarginUnit = 1217;
constexpr int kChartBleed = 1218;
constexpr int kChartBleedUnit = 1219;
constexpr int kChartReadout = 1220;
constexpr int kChartSave = 1221;
constexpr int kChartPrint = 1222;
constexpr int kChartClose = 1223;
constexpr int kChartCompression = 1224;  // TIFF only
constexpr int kPitchFrom = 1230;
constexpr int kPitchTo = 1231;
constexpr int kPitchStep = 1232;
constexpr int kOrderFrames = 1240;
constexpr int kOrderLpi = 1241;
constexpr int kOrderPhase = 1242;
constexpr int kOrderReverse = 1243;
constexpr int kOrderMirror = 1244;
constexpr int kOrderSampling = 1245;
constexpr int kOrderLoadProfile = 1246;
constexpr int kOrderSaveProfile = 1247;
// Lens-effect preview.
constexpr int kLensPreviewDialog = 1300;
constexpr int kPreviewPicture = 1301;
constexpr int kPreviewPosition = 1302;   // the slider across the viewing positions
constexpr int kPreviewFrameSeen = 1303;  // the frame seen from there
constexpr int kPreviewPlay = 1304;       // "再生" / "停止"
constexpr int kPreviewLensPitch = 1305;
constexpr int kPreviewResolution = 1306;  // editable: a listed dpi, any other, or "1440 x 720"
constexpr int kPreviewDirection = 1307;
constexpr int kPreviewPhase = 1308;
constexpr int kPreviewReverse = 1309;
constexpr int kPreviewSummary = 1310;  // the print's size, its lenses, and any warning
constexpr int kPreviewClose = 1311;
}  // namespace dlg

// The texts of the dialogs, the view and the version box (UTF-8).
namespace txt {
// Shared by the composition panel and the size calculator.
extern const char* const kMillimetres;      // "mm"
extern const char* const kCentimetres;      // "cm"
extern const char* const kInches;           // the third unit
extern const char* const kPixels;           // the unit after a pixel count
extern const char* const kLpi;              // the unit after a pitch
extern const char* const kVerticalLines;    // lens direction 0
extern const char* const kHorizontalLines;  // lens direction 1
// Composition panel.
extern const char* const kPanelTitle;
extern const char* const kOpenFilter;  // "name|patterns|...||" form
extern const char* const kImagesGroup;
extern const char* const kOpenButton;
extern const char* const kCloseButton;
extern const char* const kMoveUpButton;
extern const char* const kMoveDownButton;
extern const char* const kDisplayButton;
extern const char* const kSourceCountLabel;
extern const char* const kSheets;  // the unit after the source count
extern const char* const kMaxWidthLabel;
extern const char* const kMaxHeightLabel;
extern const char* const kComposeGroup;
extern const char* const kPanelLensDirectionLabel;
extern const char* const kPanelPixelsPerLensLabel;
extern const char* const kPanelLensPitchLabel;
extern const char* const kFinishedWidthLabel;
extern const char* const kFinishedHeightLabel;
extern const char* const kAspectLinkCheck;
extern const char* const kResetButton;
extern const char* const kApplyButton;
extern const char* const kPrintButton;
extern const char* const kFileNameHeading;
extern const char* const kImageWidthHeading;
extern const char* const kImageHeightHeading;
extern const char* const kFinishedImageRow;
extern const char* const kCannotRead;  // follows the path
// Size calculator.
extern const char* const kCalculatorTitle;
extern const char* const kLensGroup;
extern const char* const kCalculatorLensPitchLabel;
extern const char* const kCalculatorLensDirectionLabel;
extern const char* const kCalculatorPixelsPerLensLabel;
extern const char* const kFinishedSizeGroup;
extern const char* const kSourceSizeGroup;
extern const char* const kWidthLabel;
extern const char* const kHeightLabel;
extern const char* const kImageSizeFromFinishedButton;
extern const char* const kFinishedFromImageSizeButton;
extern const char* const kCalculatorCloseButton;
// View.
extern const char* const kSaveFilter;     // "name|patterns|...||" form
extern const char* const kAlreadyExists;  // follows the file name
extern const char* const kPrintFailed;
// Jobs.
extern const char* const kJobFilter;         // "name|patterns|...||" form
extern const char* const kJobCannotOpen;     // followed by the reason
extern const char* const kJobCannotSave;     // followed by the reason
extern const char* const kJobFramesMissing;  // followed by the frames, one a line
extern const char* const kJobSaveQuestion;
// Version box.
extern const char* const kAboutTitle;
extern const char* const kAboutVersion;
extern const char* const kAboutDescription;
extern const char* const kOkButton;
// Progress of long work.
extern const char* const kCancelButton;
extern const char* const kCancelling;  // shown under the work's label once cancel is pressed
extern const char* const kFinishing;   // shown under it once the bar is full and work remains
extern const char* const kOpeningProgress;
extern const char* const kComposingProgress;
extern const char* const kSavingProgress;
// Command line of the application.
extern const char* const kCommandLineDescription;
extern const char* const kPrintOptionDescription;
extern const char* const kFileArgumentDescription;
extern const char* const kFileArgumentSyntax;
// Print-ready export.
extern const char* const kPanelExportButton;
extern const char* const kExportTitle;
extern const char* const kExportDpiLabel;
extern const char* const kExportDirectionLabel;
extern const char* const kExportReverse;
extern const char* const kExportPhaseLabel;
extern const char* const kExportPhaseUnit;
extern const char* const kExportMirror;
extern const char* const kExportSamplingLabel;
extern const char* const kExportNearest;
extern const char* const kExportBlend;
extern const char* const kExportMarginLabel;
extern const char* const kExportCrop;
extern const char* const kExportCropLeft;
extern const char* const kExportCropTop;
extern const char* const kExportOutputLabel;
extern const char* const kExportBrowse;
extern const char* const kExportLoadProfile;
extern const char* const kExportSaveProfile;
extern const char* const kExportPrint;
extern const char* const kExportPreview;
extern const char* const kExportRun;
extern const char* const kExportReadout;   // %1 x %2 dots, %3 x %4 dpi, %5 x %6 mm, %7 per lens
extern const char* const kExportWarning;   // %1 dots, %2 dpi, %3 LPI, %4 frames, %5 at most
extern const char* const kExportSizeNote;  // %1 x %2 the largest frame's pixels
extern const char* const kExportNoFrames;
extern const char* const kExportBadDpi;
extern const char* const kExportBadLpi;
extern const char* const kExportBadSize;
extern const char* const kExportBadPhase;
extern const char* const kExportBadMargin;
extern const char* const kExportBadBleed;
extern const char* const kExportBadCrop;
extern const char* const kExportNoOutput;
extern const char* const kExportBadFormat;
extern const char* const kExportPrintSizeProblem;  // %1 dots a side at most
extern const char* const kExportCropProblem;       // %1 x %2 the print's dots
extern const char* const kExportFramedProblem;     // %1 dots a side at most
extern const char* const kExportOutputProblem;     // %1 format, %2 x %3 dots, %4 why
extern const char* const kExportCannotWrite;       // followed by "path: reason"
extern const char* const kExportFrameFailed;       // %1 the frame, %2 why
extern const char* const kExportOutOfMemory;
extern const char* const kExportDone;  // %1 the file, %2 x %3 dots, %4 x %5 dpi
extern const char* const kExportProgress;
extern const char* const kExportPrinting;
extern const char* const kExportPrintFailed;  // followed by the reason
extern const char* const kExportQualityLabel;
extern const char* const kExportBadQuality;
extern const char* const kExportFileSize;           // %1 the size ("1.34 GB")
extern const char* const kExportBeforeCompression;  // %1 the size of the dots
extern const char* const kExportAspectNote;         // %1 the print's W/H, %2 the frames', %3 %
extern const char* const kExportNoRoom;             // %1 the folder, %2 its free space, %3 size
extern const char* const kExportMayNotFit;          // %1 size, %2 the folder, %3 free space
extern const char* const kExportLargeQuestion;      // %1 the size
extern const char* const kExportOutputIsInput;      // %1 the output
// Calibration charts.
extern const char* const kPitchChartTitle;
extern const char* const kOrderChartTitle;
extern const char* const kChartDpiLabel;
extern const char* const kChartDpiUnit;  // "dpi"
extern const char* const kChartDirectionLabel;
extern const char* const kChartWidthLabel;
extern const char* const kChartHeightLabel;
extern const char* const kChartMarginLabel;
extern const char* const kChartBleedLabel;
extern const char* const kChartFromLabel;
extern const char* const kChartToLabel;
extern const char* const kChartStepLabel;
extern const char* const kChartFramesLabel;
extern const char* const kChartLpiLabel;
extern const char* const kChartPhaseLabel;
extern const char* const kChartPhaseUnit;  // after the phase: in lenses
extern const char* const kChartReverseCheck;
extern const char* const kChartMirrorCheck;
extern const char* const kChartSamplingLabel;
extern const char* const kChartNearest;
extern const char* const kChartBlend;
extern const char* const kChartSaveButton;
extern const char* const kChartPrintButton;
extern const char* const kChartCloseButton;
extern const char* const kChartLoadProfileButton;
extern const char* const kChartSize;        // "%1" x "%2" dots at "%3" x "%4" dpi
extern const char* const kChartBands;       // "%1" bands of "%2" dots, "%3" to "%4" LPI
extern const char* const kChartFewDots;     // "%1" dots under a lens, "%2" frames, at most "%3"
extern const char* const kChartRefused;     // followed by the reason
extern const char* const kChartNotANumber;  // "%1" the field's label
extern const char* const kChartBadDpi;
extern const char* const kChartBadSingleDpi;  // where the chart takes one resolution
extern const char* const kChartFilter;        // "name|patterns|...||" form
extern const char* const kChartNoFormat;      // the extension names no format the charts write
extern const char* const kChartCannotSave;    // followed by the reason
extern const char* const kChartWriting;       // the progress dialog's label
extern const char* const kChartTooLargeToPrint;
extern const char* const kProfileFilter;      // "name|patterns|...||" form
extern const char* const kProfileCannotOpen;  // followed by the reason
extern const char* const kChartSaveProfileButton;
extern const char* const kChartCompressionLabel;
extern const char* const kChartNoCompression;
extern const char* const kProfileCannotSave;  // followed by the reason
extern const char* const kPrintNothing;
extern const char* const kPrintCannotStart;
extern const char* const kPrintNoNewPage;
// Lens-effect preview.
extern const char* const kPreviewTitle;
extern const char* const kPreviewLensPitchLabel;
extern const char* const kPreviewResolutionLabel;
extern const char* const kPreviewDpi;  // the unit after a resolution
extern const char* const kPreviewDirectionLabel;
extern const char* const kPreviewPhaseLabel;
extern const char* const kPreviewReverseCheck;
extern const char* const kPreviewPositionLabel;
extern const char* const kPreviewFrameSeen;  // "%1" the frame, "%2" the frames
extern const char* const kPreviewPlayButton;
extern const char* const kPreviewStopButton;
extern const char* const kPreviewCloseButton;
extern const char* const
    kPreviewSummary;  // "%1" x "%2" inches, "%3" x "%4" dots, "%5" lenses, "%6" dots a lens
extern const char* const kPreviewTooManyFrames;  // "%1" frames, "%2" dots a lens, "%3" at most
extern const char* const kPreviewSizesDiffer;
extern const char* const kPreviewNoFrames;
extern const char* const kPreviewNoSize;
extern const char* const kPreviewBadPitch;
extern const char* const kPreviewBadResolution;
extern const char* const kPreviewBadPhase;
extern const char* const kPreviewFailed;  // followed by the reason
extern const char* const kPreviewBuilding;
}  // namespace txt

// The reasons the print-ready engine gives for refusing settings, charts and outputs. Each is
// said in the interface's words (`text`, a resource text translated as any other) and in the
// English the command line prints (`english`); both name their values %1, %2, ... in any order.
struct ReasonText {
    const char* text;
    const char* english;
};
namespace reason {
extern const ReasonText kNoFrames;
extern const ReasonText kFrameEmpty;
extern const ReasonText kLensPitchRange;
extern const ReasonText kResolutionRange;
extern const ReasonText kPhaseRange;
extern const ReasonText kPrintSideRange;  // %1 the largest side in dots
extern const ReasonText kBleedDotsRange;  // %1 the largest bleed in dots
extern const ReasonText kPartOutside;
extern const ReasonText kMarginNotSize;
extern const ReasonText kMarginTooThin;
extern const ReasonText kBleedNotSize;
extern const ReasonText kBleedTooWide;
extern const ReasonText kChartSideRange;  // %1 the largest side in dots
extern const ReasonText kStepNotPositive;
extern const ReasonText kStepDecimals;  // %1 the decimals the labels carry
extern const ReasonText kRangeBackwards;
extern const ReasonText kPitchOutside;
extern const ReasonText kTooManyBands;    // %1 the most bands
extern const ReasonText kLastBandPitch;   // %1 the last band's pitch
extern const ReasonText kBandsTooNarrow;  // %1 bands of %2 dots
extern const ReasonText kPatternTooShort;
extern const ReasonText kChartMarginTooLarge;  // %1 the largest side in dots
extern const ReasonText kOrderFrames;          // %1 to %2 frames
extern const ReasonText kOrderWhole;
extern const ReasonText kPrintTooSmall;     // %1 x %2 inches at %3 x %4 dpi
extern const ReasonText kPrintTooLarge;     // the same, and %5 the largest side in dots
extern const ReasonText kFramedTooLarge;    // %1 the largest side in dots
extern const ReasonText kOutputCannotHold;  // %1 the format, %2 x %3 dots, %4 why
extern const ReasonText kOutputEmpty;       // %1 x %2 dots asked for
extern const ReasonText kOutputDpi;         // %1 x %2 dpi asked for
extern const ReasonText kTiffSides;         // %1 the most dots a side, %2 x %3 the output's
extern const ReasonText kPngSides;          // as kTiffSides
extern const ReasonText kJpegSides;         // as kTiffSides
extern const ReasonText kBmpSides;          // as kTiffSides
extern const ReasonText kBmpBytes;          // %1 x %2 dots need %3 GB
extern const ReasonText kDpiField;  // %1 the format, %2 the most dpi, %3 the field, %4 x %5 asked
extern const ReasonText kJpegQuality;  // %1 the quality asked for
}  // namespace reason
// Every reason above, for checks over all of them.
const std::vector<const ReasonText*>& EngineReasons();
