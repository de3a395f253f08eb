/*
 * Holds the program's fixed texts and tables: the string table read by id, the command constants'
 * spellings, the main, context and language menus, the accelerators, the toolbar order, the named
 * interface texts of namespace txt and the reasons of namespace reason. Every text goes through
 * TAVELIN_TR_NOOP with a context naming where it is used, such as "StringTable", "Menu" or a
 * dialog class. Each table function builds a function-local static on its first call and returns
 * it by reference. The lookups by id return nullptr for an id that has no row.
 */
#include "base/resources.h"

#include <map>

namespace {

// A row of kStringTable. The rows are not kept sorted (32851 and 32852 come after 61452), since
// StringMap orders them by id.
struct StringEntry {
    int id;
    const char* text;
};

// The string table. In a command's string the part before "\n" is the status-bar prompt and the
// part after it the tooltip.
const StringEntry kStringTable[] = {
    {128,
     TAVELIN_TR_NOOP("StringTable", "tavelin\n\nTavelin\n\n\nTavelin.Document\nTavelin Document")},
    {32771, TAVELIN_TR_NOOP("StringTable", "選択したファイルを表示\n表示")},
    {32772, TAVELIN_TR_NOOP("StringTable", "画像ファイルを閉じる\n閉じる")},
    {32776, TAVELIN_TR_NOOP("StringTable", "画像を1つ上へ移動します\n上へ")},
    {32777, TAVELIN_TR_NOOP("StringTable", "画像を1つ下へ移動します\n下へ")},
    {32778, TAVELIN_TR_NOOP("StringTable", "再表示します\n再表示")},
    {32779, TAVELIN_TR_NOOP("StringTable",
                            "コントロールパネルの表示/非表示\nコントロールパネルの表示切り替え")},
    {32780, TAVELIN_TR_NOOP("StringTable",
                            "仕上がりサイズと画像サイズの計算\n仕上がりサイズと画像サイズを計算")},
    {32783, TAVELIN_TR_NOOP("StringTable", "画像の合成ダイアログを表示\n画像を合成")},
    {32790, TAVELIN_TR_NOOP("StringTable", "保存したジョブを開く\nジョブを開く")},
    {32791, TAVELIN_TR_NOOP("StringTable", "画像の並びと設定をジョブとして保存\nジョブを保存")},
    {32840,
     TAVELIN_TR_NOOP("StringTable", "画像全体をウィンドウに合わせて表示\nウィンドウに合わせる")},
    {32841, TAVELIN_TR_NOOP("StringTable", "画像を仕上がりの実寸で表示\n実寸")},
    {32842,
     TAVELIN_TR_NOOP("StringTable", "画像の1ピクセルを画面の1ドットで表示\n1 ピクセル = 1 ドット")},
    {32843, TAVELIN_TR_NOOP("StringTable", "表示を拡大します\n拡大")},
    {32844, TAVELIN_TR_NOOP("StringTable", "表示を縮小します\n縮小")},
    {57344, TAVELIN_TR_NOOP("StringTable", "tavelin")},
    {57345, TAVELIN_TR_NOOP("StringTable", "ﾚﾃﾞｨ")},
    {57600, TAVELIN_TR_NOOP("StringTable", "新規にﾌｧｲﾙを作成\n新規ﾌｧｲﾙ")},
    {57601, TAVELIN_TR_NOOP("StringTable", "既存のﾌｧｲﾙを開く\n開く")},
    {57602, TAVELIN_TR_NOOP("StringTable", "作業中のﾌｧｲﾙを閉じる\n閉じる")},
    {57603, TAVELIN_TR_NOOP("StringTable", "作業中のﾌｧｲﾙを上書きして保存\n保存")},
    {57604, TAVELIN_TR_NOOP("StringTable", "作業中のﾌｧｲﾙを新しい名前で保存\n名前をつけて保存")},
    {57605, TAVELIN_TR_NOOP("StringTable", "印刷ｵﾌﾟｼｮﾝの変更\nﾍﾟｰｼﾞ ﾚｲｱｳﾄの設定")},
    {57606, TAVELIN_TR_NOOP("StringTable", "ﾌﾟﾘﾝﾀ/印刷ｵﾌﾟｼｮﾝの変更\n印刷設定")},
    {57607, TAVELIN_TR_NOOP("StringTable", "作業中のﾌｧｲﾙを印刷\n印刷")},
    {57609, TAVELIN_TR_NOOP("StringTable", "印刷ｲﾒｰｼﾞを表示\n印刷ﾌﾟﾚﾋﾞｭｰ")},
    {57616, TAVELIN_TR_NOOP("StringTable", "指定のﾌｧｲﾙを開く")},
    {57617, TAVELIN_TR_NOOP("StringTable", "指定のﾌｧｲﾙを開く")},
    {57618, TAVELIN_TR_NOOP("StringTable", "指定のﾌｧｲﾙを開く")},
    {57619, TAVELIN_TR_NOOP("StringTable", "指定のﾌｧｲﾙを開く")},
    {57620, TAVELIN_TR_NOOP("StringTable", "指定のﾌｧｲﾙを開く")},
    {57621, TAVELIN_TR_NOOP("StringTable", "指定のﾌｧｲﾙを開く")},
    {57622, TAVELIN_TR_NOOP("StringTable", "指定のﾌｧｲﾙを開く")},
    {57623, TAVELIN_TR_NOOP("StringTable", "指定のﾌｧｲﾙを開く")},
    {57624, TAVELIN_TR_NOOP("StringTable", "指定のﾌｧｲﾙを開く")},
    {57625, TAVELIN_TR_NOOP("StringTable", "指定のﾌｧｲﾙを開く")},
    {57626, TAVELIN_TR_NOOP("StringTable", "指定のﾌｧｲﾙを開く")},
    {57627, TAVELIN_TR_NOOP("StringTable", "指定のﾌｧｲﾙを開く")},
    {57628, TAVELIN_TR_NOOP("StringTable", "指定のﾌｧｲﾙを開く")},
    {57629, TAVELIN_TR_NOOP("StringTable", "指定のﾌｧｲﾙを開く")},
    {57630, TAVELIN_TR_NOOP("StringTable", "指定のﾌｧｲﾙを開く")},
    {57631, TAVELIN_TR_NOOP("StringTable", "指定のﾌｧｲﾙを開く")},
    {57664,
     TAVELIN_TR_NOOP("StringTable", "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報")},
    {57665, TAVELIN_TR_NOOP("StringTable", "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示\n終了")},
    {59136, TAVELIN_TR_NOOP("StringTable", "EXT")},
    {59137, TAVELIN_TR_NOOP("StringTable", "CAP")},
    {59138, TAVELIN_TR_NOOP("StringTable", "NUM")},
    {59139, TAVELIN_TR_NOOP("StringTable", "SCRL")},
    {59140, TAVELIN_TR_NOOP("StringTable", "上書")},
    {59141, TAVELIN_TR_NOOP("StringTable", "記録")},
    {59142, TAVELIN_TR_NOOP("StringTable", "ｶﾅ")},
    {59392, TAVELIN_TR_NOOP("StringTable", "ﾂｰﾙ ﾊﾞｰの 表示/非表示\nﾂｰﾙ ﾊﾞｰの表示切り替え")},
    {59393, TAVELIN_TR_NOOP("StringTable", "ｽﾃｰﾀｽ ﾊﾞｰの 表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示切り替え")},
    {61184, TAVELIN_TR_NOOP("StringTable", "ｳｨﾝﾄﾞｳのｻｲｽﾞを変更")},
    {61185, TAVELIN_TR_NOOP("StringTable", "ｳｨﾝﾄﾞｳの位置を変更")},
    {61186, TAVELIN_TR_NOOP("StringTable", "ｳｨﾝﾄﾞｳを最小化する")},
    {61187, TAVELIN_TR_NOOP("StringTable", "ｳｨﾝﾄﾞｳを最大化する")},
    {61188, TAVELIN_TR_NOOP("StringTable", "次のｳｨﾝﾄﾞｳに切り替える")},
    {61189, TAVELIN_TR_NOOP("StringTable", "前のｳｨﾝﾄﾞｳに切り替える")},
    {61190, TAVELIN_TR_NOOP("StringTable", "作業中のｳｨﾝﾄﾞｳを閉じ、変更したﾌｧｲﾙの保存を指示")},
    {61202, TAVELIN_TR_NOOP("StringTable", "ｳｨﾝﾄﾞｳを通常のｻｲｽﾞに戻す")},
    {61203, TAVELIN_TR_NOOP("StringTable", "ｱﾌﾟﾘｹｰｼｮﾝの切り替え")},
    {61445, TAVELIN_TR_NOOP("StringTable", "印刷ﾌﾟﾚﾋﾞｭｰ ﾓｰﾄﾞの終わり\nﾌﾟﾚﾋﾞｭｰのｷｬﾝｾﾙ")},
    {61446, TAVELIN_TR_NOOP("StringTable", "仕上がりイメージの合成に失敗しました。")},
    {61447, TAVELIN_TR_NOOP("StringTable", "画像の保存に失敗しました。")},
    {61448, TAVELIN_TR_NOOP("StringTable", "表示中: %1 (%2 x %3 ピクセル)")},
    {61449, TAVELIN_TR_NOOP("StringTable", "仕上がりイメージ")},
    {61450, TAVELIN_TR_NOOP("StringTable", "倍率: %1%")},
    {61451, TAVELIN_TR_NOOP("StringTable", "解像度: %1 x %2 ppi")},
    {61452, TAVELIN_TR_NOOP("StringTable",
                            "表示言語は次回の起動から変わります。\n"
                            "The language changes at the next start.")},
    {32851, TAVELIN_TR_NOOP("StringTable", "次回の起動から日本語で表示\n日本語")},
    {32852, TAVELIN_TR_NOOP("StringTable", "次回の起動から英語で表示\n英語")},
    // Print-ready export.
    {32860,
     TAVELIN_TR_NOOP("StringTable", "プリンタの解像度で印刷用の画像を書き出す\n印刷用に書き出し")},
    // Calibration charts.
    {32870,
     TAVELIN_TR_NOOP("StringTable",
                     "レンズシートの本当のピッチを探すチャートを保存または印刷\nピッチチャート")},
    {32871,
     TAVELIN_TR_NOOP("StringTable",
                     "フレームの順序と位相を確かめるチャートを保存または印刷\nフレーム順チャート")},
    // Lens-effect preview.
    {32880, TAVELIN_TR_NOOP("StringTable",
                            "レンズを通して見える印刷を見る位置ごとに表示\nレンズ効果プレビュー")},
};

// Turns kStringTable into a map once, on the first call. The language guarantees this static is
// initialised only once even with several threads, and later lookups are logarithmic in the number
// of rows.
const std::map<int, const char*>& StringMap() {
    static const std::map<int, const char*> map = [] {
        std::map<int, const char*> m;
        for (const StringEntry& entry : kStringTable) {
            // emplace does not replace an existing key, so if an id were listed twice the first
            // row would win and the later one would never be seen.
            m.emplace(entry.id, entry.text);
        }
        return m;
    }();
    return map;
}

// Pairs a command id with the spelling of its constant, which CommandSymbol returns.
struct NameEntry {
    int id;
    const char* name;
};

// Each name must match its constant exactly, since that spelling becomes a QAction's objectName.
// String-table ids that are not commands, such as IDS_APP_NAME or the indicators, have no row. A
// command added to the menus needs a row here too, or CommandName gives it an empty name.
const NameEntry kCommandNames[] = {
    {ID_FILE_NEW, "ID_FILE_NEW"},
    {ID_FILE_OPEN, "ID_FILE_OPEN"},
    {ID_FILE_CLOSE, "ID_FILE_CLOSE"},
    {ID_FILE_SAVE, "ID_FILE_SAVE"},
    {ID_FILE_SAVE_AS, "ID_FILE_SAVE_AS"},
    {ID_FILE_PAGE_SETUP, "ID_FILE_PAGE_SETUP"},
    {ID_FILE_PRINT_SETUP, "ID_FILE_PRINT_SETUP"},
    {ID_FILE_PRINT, "ID_FILE_PRINT"},
    {ID_FILE_PRINT_DIRECT, "ID_FILE_PRINT_DIRECT"},
    {ID_FILE_PRINT_PREVIEW, "ID_FILE_PRINT_PREVIEW"},
    {ID_FILE_MRU_FILE1, "ID_FILE_MRU_FILE1"},
    {ID_APP_ABOUT, "ID_APP_ABOUT"},
    {ID_APP_EXIT, "ID_APP_EXIT"},
    {ID_VIEW_TOOLBAR, "ID_VIEW_TOOLBAR"},
    {ID_VIEW_STATUS_BAR, "ID_VIEW_STATUS_BAR"},
    {ID_IMAGE_DISPLAY, "ID_IMAGE_DISPLAY"},
    {ID_CALCULATOR_CLOSE, "ID_CALCULATOR_CLOSE"},
    {ID_IMAGE_MOVE_UP, "ID_IMAGE_MOVE_UP"},
    {ID_IMAGE_MOVE_DOWN, "ID_IMAGE_MOVE_DOWN"},
    {ID_VIEW_REFRESH, "ID_VIEW_REFRESH"},
    {ID_TOOLS_SIZE_CALCULATOR, "ID_TOOLS_SIZE_CALCULATOR"},
    {ID_VIEW_COMPOSITION_PANEL, "ID_VIEW_COMPOSITION_PANEL"},
    {ID_FILE_OPEN_JOB, "ID_FILE_OPEN_JOB"},
    {ID_FILE_SAVE_JOB, "ID_FILE_SAVE_JOB"},
    {ID_VIEW_ZOOM_FIT, "ID_VIEW_ZOOM_FIT"},
    {ID_VIEW_ZOOM_ACTUAL, "ID_VIEW_ZOOM_ACTUAL"},
    {ID_VIEW_ZOOM_PIXEL, "ID_VIEW_ZOOM_PIXEL"},
    {ID_VIEW_ZOOM_IN, "ID_VIEW_ZOOM_IN"},
    {ID_VIEW_ZOOM_OUT, "ID_VIEW_ZOOM_OUT"},
    {ID_VIEW_LANGUAGE, "ID_VIEW_LANGUAGE"},
    {ID_VIEW_LANGUAGE_JAPANESE, "ID_VIEW_LANGUAGE_JAPANESE"},
    {ID_VIEW_LANGUAGE_ENGLISH, "ID_VIEW_LANGUAGE_ENGLISH"},
    {ID_FILE_EXPORT_PRINT_READY, "ID_FILE_EXPORT_PRINT_READY"},
    // Calibration charts.
    {ID_TOOLS_PITCH_CHART, "ID_TOOLS_PITCH_CHART"},
    {ID_TOOLS_ORDER_CHART, "ID_TOOLS_ORDER_CHART"},
    // Lens-effect preview.
    {ID_TOOLS_LENS_PREVIEW, "ID_TOOLS_LENS_PREVIEW"},
};

}  // namespace

// Returns the text as stored, with a command's prompt and tooltip still joined by "\n", or nullptr
// for an id that kStringTable does not list.
const char* ResourceString(int id) {
    // Both StringMap() calls yield the same static map, so comparing with its end() is valid.
    const auto it = StringMap().find(id);
    return it == StringMap().end() ? nullptr : it->second;
}

// Searches kCommandNames from the top and returns the first row with the id, or nullptr. For
// example ID_FILE_SAVE (57603) gives "ID_FILE_SAVE", while IDS_SAVE_FAILED gives nullptr.
const char* CommandSymbol(int id) {
    for (const NameEntry& entry : kCommandNames) {
        if (entry.id == id) {
            return entry.name;
        }
    }
    return nullptr;
}

// Holds four popups in menu-bar order: file, view, tools and help. A row {0, nullptr, false} is a
// separator. The text after "\t" names a key that AcceleratorTable also lists for the same
// command: Ctrl+N, Ctrl+O, Ctrl+W, Ctrl+S, Ctrl+P, Ctrl+E, F5, Ctrl++, Ctrl+- and Ctrl+0. A
// shortcut changed in one place must be changed in the other.
const std::vector<PopupResource>& MainMenuResource() {
    // ID_FILE_MRU_FILE1 is the only item created grayed, and ID_VIEW_LANGUAGE is the only item
    // with a command id but a null text.
    static const std::vector<PopupResource> menu = {
        {TAVELIN_TR_NOOP("Menu", "ﾌｧｲﾙ(&F)"),
         {
             {ID_FILE_NEW, TAVELIN_TR_NOOP("Menu", "新規作成(&N)\tCtrl+N"), false},
             {ID_FILE_OPEN, TAVELIN_TR_NOOP("Menu", "開く(&O)...\tCtrl+O"), false},
             {ID_FILE_CLOSE, TAVELIN_TR_NOOP("Menu", "閉じる(&C)\tCtrl+W"), false},
             {ID_FILE_SAVE, TAVELIN_TR_NOOP("Menu", "上書き保存(&S)\tCtrl+S"), false},
             {ID_FILE_SAVE_AS, TAVELIN_TR_NOOP("Menu", "名前を付けて保存(&A)..."), false},
             {0, nullptr, false},
             {ID_FILE_OPEN_JOB, TAVELIN_TR_NOOP("Menu", "ジョブを開く(&J)..."), false},
             {ID_FILE_SAVE_JOB, TAVELIN_TR_NOOP("Menu", "ジョブを保存(&B)..."), false},
             {ID_FILE_EXPORT_PRINT_READY, TAVELIN_TR_NOOP("Menu", "印刷用に書き出し(&E)..."),
              false},
             {0, nullptr, false},
             {ID_FILE_PRINT, TAVELIN_TR_NOOP("Menu", "印刷(&P)...\tCtrl+P"), false},
             {ID_FILE_PRINT_PREVIEW, TAVELIN_TR_NOOP("Menu", "印刷ﾌﾟﾚﾋﾞｭｰ(&V)"), false},
             {ID_FILE_PRINT_SETUP, TAVELIN_TR_NOOP("Menu", "ﾌﾟﾘﾝﾀの設定(&R)..."), false},
             {0, nullptr, false},
             {ID_FILE_MRU_FILE1, TAVELIN_TR_NOOP("Menu", "最近使ったﾌｧｲﾙ"), true},
             {0, nullptr, false},
             {ID_APP_EXIT, TAVELIN_TR_NOOP("Menu", "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"), false},
         }},
        {TAVELIN_TR_NOOP("Menu", "表示(&V)"),
         {
             {ID_VIEW_TOOLBAR, TAVELIN_TR_NOOP("Menu", "ﾂｰﾙ ﾊﾞｰ(&T)"), false},
             {ID_VIEW_STATUS_BAR, TAVELIN_TR_NOOP("Menu", "ｽﾃｰﾀｽ ﾊﾞｰ(&S)"), false},
             {ID_VIEW_COMPOSITION_PANEL, TAVELIN_TR_NOOP("Menu", "合成パネル(&E)\tCtrl+E"), false},
             {0, nullptr, false},
             {ID_VIEW_REFRESH, TAVELIN_TR_NOOP("Menu", "再表示(&F)\tF5"), false},
             {0, nullptr, false},
             {ID_VIEW_ZOOM_FIT, TAVELIN_TR_NOOP("Menu", "ウィンドウに合わせる(&W)"), false},
             {ID_VIEW_ZOOM_ACTUAL, TAVELIN_TR_NOOP("Menu", "実寸 (100%)(&A)\tCtrl+0"), false},
             {ID_VIEW_ZOOM_PIXEL, TAVELIN_TR_NOOP("Menu", "1 ピクセル = 1 ドット(&D)"), false},
             {ID_VIEW_ZOOM_IN, TAVELIN_TR_NOOP("Menu", "拡大(&I)\tCtrl++"), false},
             {ID_VIEW_ZOOM_OUT, TAVELIN_TR_NOOP("Menu", "縮小(&O)\tCtrl+-"), false},
             {0, nullptr, false},
             {ID_VIEW_LANGUAGE, nullptr, false},
         }},
        {TAVELIN_TR_NOOP("Menu", "ツール(&T)"),
         {
             {ID_TOOLS_SIZE_CALCULATOR,
              TAVELIN_TR_NOOP("Menu", "仕上がりサイズと画像サイズの計算(&C)"), false},
             // Calibration charts.
             {0, nullptr, false},
             {ID_TOOLS_PITCH_CHART, TAVELIN_TR_NOOP("Menu", "ピッチチャート(&P)..."), false},
             {ID_TOOLS_ORDER_CHART, TAVELIN_TR_NOOP("Menu", "フレーム順チャート(&O)..."), false},
             // Lens-effect preview.
             {ID_TOOLS_LENS_PREVIEW, TAVELIN_TR_NOOP("Menu", "レンズ効果プレビュー(&L)..."), false},
         }},
        {TAVELIN_TR_NOOP("Menu", "ﾍﾙﾌﾟ(&H)"),
         {
             {ID_APP_ABOUT, TAVELIN_TR_NOOP("Menu", "tavelin のﾊﾞｰｼﾞｮﾝ情報(&A)..."), false},
         }},
    };
    return menu;
}

// The view's context menu reuses main-menu command ids, so CommandSymbol and the string table give
// its items the same names and prompts. Its texts differ slightly from the main menu's: print
// shows no shortcut, and print preview is in full-width katakana with the access key R.
const PopupResource& ContextMenuResource() {
    static const PopupResource menu = {
        TAVELIN_TR_NOOP("Menu", "TAVELIN"),
        {
            {ID_VIEW_COMPOSITION_PANEL, TAVELIN_TR_NOOP("Menu", "合成パネル(&E)\tCtrl+E"), false},
            {ID_VIEW_REFRESH, TAVELIN_TR_NOOP("Menu", "再表示(&F)\tF5"), false},
            {0, nullptr, false},
            {ID_FILE_OPEN, TAVELIN_TR_NOOP("Menu", "開く(&O)...\tCtrl+O"), false},
            {ID_FILE_CLOSE, TAVELIN_TR_NOOP("Menu", "閉じる(&C)\tCtrl+W"), false},
            {0, nullptr, false},
            {ID_FILE_PRINT, TAVELIN_TR_NOOP("Menu", "印刷(&P)..."), false},
            {ID_FILE_PRINT_PREVIEW, TAVELIN_TR_NOOP("Menu", "印刷プレビュー(&R)"), false},
        }};
    return menu;
}

// CTavelinApp's table maps the two language commands to OnViewLanguageJapanese and
// OnViewLanguageEnglish. These store the choice in the profile for the next start instead of
// changing the texts at once.
const PopupResource& LanguageMenuResource() {
    // Each language is named in itself, so that either can be found whatever the menus show.
    static const PopupResource menu = {
        TAVELIN_TR_NOOP("Menu", "言語 / Language(&L)"),
        {
            {ID_VIEW_LANGUAGE_JAPANESE, TAVELIN_TR_NOOP("Menu", "日本語"), false},
            {ID_VIEW_LANGUAGE_ENGLISH, TAVELIN_TR_NOOP("Menu", "English"), false},
        }};
    return menu;
}

// Two rows may name one command, as Ctrl++ and Ctrl+= both zoom in, so either key works. Ctrl+Up
// and Ctrl+Down, which move an image one place up or down, appear only here and in no menu text.
const std::vector<AcceleratorResource>& AcceleratorTable() {
    static const std::vector<AcceleratorResource> table = {
        {"Ctrl+E", ID_VIEW_COMPOSITION_PANEL},
        {"Ctrl+N", ID_FILE_NEW},
        {"Ctrl+O", ID_FILE_OPEN},
        {"Ctrl+P", ID_FILE_PRINT},
        {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+Down", ID_IMAGE_MOVE_DOWN},
        {"F5", ID_VIEW_REFRESH},
        {"Ctrl+Up", ID_IMAGE_MOVE_UP},
        {"Ctrl+W", ID_FILE_CLOSE},
        {"Ctrl++", ID_VIEW_ZOOM_IN},
        {"Ctrl+=", ID_VIEW_ZOOM_IN},
        {"Ctrl+-", ID_VIEW_ZOOM_OUT},
        {"Ctrl+0", ID_VIEW_ZOOM_ACTUAL},
    };
    return table;
}

// Has seven entries: five commands, with separators (0) after save and after print. The five
// commands come in the same order as the five pictures of ToolbarStrip: page for new, folder for
// open, diskette for save, printer for print and question mark for about.
const std::vector<int>& ToolbarButtons() {
    static const std::vector<int> buttons = {
        ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FILE_PRINT, 0, ID_APP_ABOUT};
    return buttons;
}

namespace txt {

// Shared by the composition panel and the size calculator.
const char* const kMillimetres = TAVELIN_TR_NOOP("Units", "mm");
const char* const kCentimetres = TAVELIN_TR_NOOP("Units", "cm");
// The inch and pixel units are written out as words, while mm, cm and LPI stay as abbreviations.
const char* const kInches = TAVELIN_TR_NOOP("Units", "インチ");
const char* const kPixels = TAVELIN_TR_NOOP("Units", "ピクセル");
const char* const kLpi = TAVELIN_TR_NOOP("Units", "LPI");
// 縦ライン and 横ライン name the two lens directions, vertical and horizontal lines.
const char* const kVerticalLines = TAVELIN_TR_NOOP("Units", "縦ライン");
const char* const kHorizontalLines = TAVELIN_TR_NOOP("Units", "横ライン");

// Composition panel.
const char* const kPanelTitle = TAVELIN_TR_NOOP("CCompositionPanel", "合成パネル");
// Filters are written as pairs of a description and its patterns separated by '|', with '; '
// between patterns and '||' closing the list. This one offers the image files (.bmp, .jpg, .jpeg,
// .png) and then all files.
const char* const kOpenFilter = TAVELIN_TR_NOOP(
    "CCompositionPanel", "画像ファイル|*.bmp; *.jpg; *.jpeg; *.png|全てのファイル|*.*||");
const char* const kImagesGroup = TAVELIN_TR_NOOP("CCompositionPanel", "画像");
const char* const kOpenButton = TAVELIN_TR_NOOP("CCompositionPanel", "開く");
const char* const kCloseButton = TAVELIN_TR_NOOP("CCompositionPanel", "閉じる");
const char* const kMoveUpButton = TAVELIN_TR_NOOP("CCompositionPanel", "↑");
const char* const kMoveDownButton = TAVELIN_TR_NOOP("CCompositionPanel", "↓");
const char* const kDisplayButton = TAVELIN_TR_NOOP("CCompositionPanel", "表示");
// kSourceCountLabel comes before the number of images and the counter word kSheets after it.
const char* const kSourceCountLabel = TAVELIN_TR_NOOP("CCompositionPanel", "画像枚数");
const char* const kSheets = TAVELIN_TR_NOOP("CCompositionPanel", "枚");
const char* const kMaxWidthLabel = TAVELIN_TR_NOOP("CCompositionPanel", "画像の最大幅");
const char* const kMaxHeightLabel = TAVELIN_TR_NOOP("CCompositionPanel", "画像の最大高さ");
const char* const kComposeGroup = TAVELIN_TR_NOOP("CCompositionPanel", "合成");
// The panel's access keys are E, F, L, W, G, K, R, A and P here and X on kPanelExportButton, all
// different. A new panel label needs a letter not yet taken.
const char* const kPanelLensDirectionLabel =
    TAVELIN_TR_NOOP("CCompositionPanel", "レンズの方向(&E)");
// The "\n" splits this label over two lines, and its access key F belongs to the whole label.
const char* const kPanelPixelsPerLensLabel =
    TAVELIN_TR_NOOP("CCompositionPanel", "レンズあたりの\nピクセル数(&F)");
const char* const kPanelLensPitchLabel = TAVELIN_TR_NOOP("CCompositionPanel", "レンズの幅(&L)");
const char* const kFinishedWidthLabel = TAVELIN_TR_NOOP("CCompositionPanel", "仕上がり幅(&W)");
const char* const kFinishedHeightLabel = TAVELIN_TR_NOOP("CCompositionPanel", "仕上がり高(&G)");
const char* const kAspectLinkCheck = TAVELIN_TR_NOOP("CCompositionPanel", "画像の縦横比を保持(&K)");
const char* const kResetButton = TAVELIN_TR_NOOP("CCompositionPanel", "リセット(&R)");
const char* const kApplyButton = TAVELIN_TR_NOOP("CCompositionPanel", "適用(&A)");
const char* const kPrintButton = TAVELIN_TR_NOOP("CCompositionPanel", "印刷(&P)...");
// These are the column headings of the panel's image list: file name, then width and height in
// pixels.
const char* const kFileNameHeading = TAVELIN_TR_NOOP("CCompositionPanel", "ファイル名");
const char* const kImageWidthHeading = TAVELIN_TR_NOOP("CCompositionPanel", "画像幅(ピクセル)");
const char* const kImageHeightHeading = TAVELIN_TR_NOOP("CCompositionPanel", "画像高さ(ピクセル)");
// The list row of the finished image is in parentheses, unlike the file names around it.
const char* const kFinishedImageRow = TAVELIN_TR_NOOP("CCompositionPanel", "(仕上がりイメージ)");
// Starts with a particle and holds no name, so it reads only as a suffix after the name of the
// file that could not be read.
const char* const kCannotRead = TAVELIN_TR_NOOP("CCompositionPanel", "を読み込めません");

// Size calculator.
const char* const kCalculatorTitle =
    TAVELIN_TR_NOOP("CSizeCalculatorDialog", "仕上がりサイズと画像サイズの計算");
const char* const kLensGroup = TAVELIN_TR_NOOP("CSizeCalculatorDialog", "レンズ");
// The calculator's labels have no access keys, unlike the panel's, and call the lens pitch 目幅
// where kPanelLensPitchLabel says 幅.
const char* const kCalculatorLensPitchLabel =
    TAVELIN_TR_NOOP("CSizeCalculatorDialog", "レンズの目幅");
const char* const kCalculatorLensDirectionLabel =
    TAVELIN_TR_NOOP("CSizeCalculatorDialog", "レンズの方向");
const char* const kCalculatorPixelsPerLensLabel =
    TAVELIN_TR_NOOP("CSizeCalculatorDialog", "レンズあたり");
const char* const kFinishedSizeGroup = TAVELIN_TR_NOOP("CSizeCalculatorDialog", "仕上がりサイズ");
const char* const kSourceSizeGroup = TAVELIN_TR_NOOP("CSizeCalculatorDialog", "合成元画像のサイズ");
const char* const kWidthLabel = TAVELIN_TR_NOOP("CSizeCalculatorDialog", "幅");
const char* const kHeightLabel = TAVELIN_TR_NOOP("CSizeCalculatorDialog", "高さ");
const char* const kImageSizeFromFinishedButton = TAVELIN_TR_NOOP("CSizeCalculatorDialog", "→");
const char* const kFinishedFromImageSizeButton = TAVELIN_TR_NOOP("CSizeCalculatorDialog", "←");
const char* const kCalculatorCloseButton = TAVELIN_TR_NOOP("CSizeCalculatorDialog", "閉じる(&X)");

// View.
const char* const kSaveFilter = TAVELIN_TR_NOOP(
    "CTavelinView",
    "ビットマップ(*.bmp)|*.bmp|PNGファイル(*.png)|*.png|JPEGファイル(*.jpg)|*.jpg; *.jpeg||");
// Starts with a space and holds no name, so it follows a file name. The second line asks whether
// to overwrite.
const char* const kAlreadyExists =
    TAVELIN_TR_NOOP("CTavelinView", " は既に存在します。\n上書きしますか?");
const char* const kPrintFailed = TAVELIN_TR_NOOP("CTavelinView", "印刷を開始できませんでした。");

// Jobs.
const char* const kJobFilter =
    TAVELIN_TR_NOOP("CJobCommands", "tavelin ジョブ(*.tavelin)|*.tavelin|全てのファイル|*.*||");
// The job messages end in "\n", so whatever text follows them starts on a line of its own.
const char* const kJobCannotOpen = TAVELIN_TR_NOOP("CJobCommands", "ジョブを開けません。\n");
const char* const kJobCannotSave = TAVELIN_TR_NOOP("CJobCommands", "ジョブを保存できません。\n");
// The adjacent literals are joined into one text, which ends in "\n" like the other job messages.
const char* const kJobFramesMissing =
    TAVELIN_TR_NOOP("CJobCommands",
                    "次の画像を読み込めませんでした (移動または削除されたか、壊れています)。"
                    "残りの画像は開きました。\n");
const char* const kJobSaveQuestion =
    TAVELIN_TR_NOOP("CJobCommands", "ジョブは最後の保存から変更されています。保存しますか?");

// Version box.
const char* const kAboutTitle = TAVELIN_TR_NOOP("CAboutDialog", "tavelinのﾊﾞｰｼﾞｮﾝ情報");
// The version is written here as text, apart from setApplicationVersion("1.0") and the "tavelin
// 1.0" that --version prints in CTavelinApp::InitInstance. All three must change together for the
// version to read the same everywhere.
const char* const kAboutVersion = TAVELIN_TR_NOOP("CAboutDialog", "tavelin Version 1.0");
const char* const kAboutDescription =
    TAVELIN_TR_NOOP("CAboutDialog", "レンチキュラー印刷用の画像合成ソフトウェア");
const char* const kOkButton = TAVELIN_TR_NOOP("CAboutDialog", "OK");
// The background-work texts use the context BackgroundWork, although they sit after the version
// box's texts.
const char* const kCancelButton = TAVELIN_TR_NOOP("BackgroundWork", "キャンセル");
const char* const kCancelling = TAVELIN_TR_NOOP("BackgroundWork", "中止しています...");
const char* const kFinishing = TAVELIN_TR_NOOP("BackgroundWork", "仕上げ中...");
const char* const kOpeningProgress = TAVELIN_TR_NOOP("BackgroundWork", "画像を開いています...");
const char* const kComposingProgress =
    TAVELIN_TR_NOOP("BackgroundWork", "仕上がりイメージを合成しています...");
const char* const kSavingProgress = TAVELIN_TR_NOOP("BackgroundWork", "保存しています...");

// Command line of the application.
const char* const kCommandLineDescription =
    TAVELIN_TR_NOOP("CTavelinApp", "tavelin: lenticular image composition");
// The command-line texts are written in English in the source, unlike the rest. InitInstance
// passes them through UiText when it builds the help output.
const char* const kPrintOptionDescription = TAVELIN_TR_NOOP(
    "CTavelinApp", "Print the composition directly to the default printer, then exit.");
const char* const kFileArgumentDescription =
    TAVELIN_TR_NOOP("CTavelinApp", "A job (.tavelin) to open, or image files to add as frames.");
// This is the positional argument's syntax as the help shows it: zero or more files.
const char* const kFileArgumentSyntax = TAVELIN_TR_NOOP("CTavelinApp", "[file...]");

// Print-ready export.
const char* const kPanelExportButton =
    TAVELIN_TR_NOOP("CCompositionPanel", "印刷用に書き出し(&X)...");
const char* const kExportTitle = TAVELIN_TR_NOOP("CPrintReadyExportDialog", "印刷用に書き出し");
// The export dialog's access keys are D, N, R, H, M, S, A, T, O, F, P, V, I, L, E and Q (on
// kExportQualityLabel), all different.
const char* const kExportDpiLabel =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "プリンタの解像度(&D)");
const char* const kExportDirectionLabel =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "レンズの方向(&N)");
const char* const kExportReverse =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "画像の順序を逆にする(&R)");
const char* const kExportPhaseLabel = TAVELIN_TR_NOOP("CPrintReadyExportDialog", "位相(&H)");
// The phase is given in lenses: kExportBadPhase accepts 0 up to but not including 1, a fraction of
// one lens.
const char* const kExportPhaseUnit = TAVELIN_TR_NOOP("CPrintReadyExportDialog", "レンズ分");
const char* const kExportMirror = TAVELIN_TR_NOOP("CPrintReadyExportDialog", "左右反転(&M)");
const char* const kExportSamplingLabel =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "サンプリング(&S)");
const char* const kExportNearest = TAVELIN_TR_NOOP("CPrintReadyExportDialog", "最も近いドット");
const char* const kExportBlend = TAVELIN_TR_NOOP("CPrintReadyExportDialog", "混ぜ合わせ");
const char* const kExportMarginLabel =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "余白とトンボ(&A)");
const char* const kExportCrop =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "テスト用に一部だけ書き出す(&T)");
const char* const kExportCropLeft = TAVELIN_TR_NOOP("CPrintReadyExportDialog", "左");
const char* const kExportCropTop = TAVELIN_TR_NOOP("CPrintReadyExportDialog", "上");
const char* const kExportOutputLabel =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "出力ファイル(&O)");
const char* const kExportBrowse = TAVELIN_TR_NOOP("CPrintReadyExportDialog", "参照(&F)...");
const char* const kExportLoadProfile =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "プロファイルを読み込む(&P)...");
const char* const kExportSaveProfile =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "プロファイルを保存(&V)...");
const char* const kExportPrint = TAVELIN_TR_NOOP("CPrintReadyExportDialog", "印刷(&I)...");
const char* const kExportPreview =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "レンズ効果プレビュー(&L)...");
const char* const kExportRun = TAVELIN_TR_NOOP("CPrintReadyExportDialog", "書き出し(&E)");
// %1 x %2 are the output dots, %3 x %4 the dpi and %5 x %6 the size of one dot in mm. On the
// second line, %7 is the number of dots under each lens.
const char* const kExportReadout = TAVELIN_TR_NOOP(
    "CPrintReadyExportDialog",
    "出力: %1 x %2 ドット (%3 x %4 dpi、1 ドット = %5 x %6 mm)\nレンズあたり %7 ドット");
// %1 is the dots per lens at %2 dpi and %3 LPI, fewer than the %4 images, and %5 is the most
// images that pitch and resolution show. Three literals are joined into one text.
const char* const kExportWarning =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog",
                    "警告: レンズあたりのドット数 %1 (%2 dpi、%3 LPI) が画像の枚数 %4 "
                    "より少ないため、表示されない画像があります。このピッチと解像度で表示できるのは"
                    "最大 %5 枚です。");
// %1 x %2 is the size of the largest image, on whose white ground the smaller images are placed at
// the top left.
const char* const kExportSizeNote =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog",
                    "画像の大きさが揃っていません。小さい画像は最大の大きさ (%1 x %2 ピクセル) "
                    "の白地の左上に置かれます。");
const char* const kExportNoFrames = TAVELIN_TR_NOOP(
    "CPrintReadyExportDialog", "書き出す画像がありません。合成パネルで画像を開いてください。");
// The range 1 to 9600 is the one reason::kResolutionRange states, and kChartBadDpi and
// kPreviewBadResolution state it again. A change to the limit has to reach all of them.
const char* const kExportBadDpi = TAVELIN_TR_NOOP(
    "CPrintReadyExportDialog",
    "プリンタの解像度は 1 から 9600 の整数、または 1440 x 720 のように 2 つで入力してください。");
// The range is above 0 and at most 1000 LPI, as reason::kLensPitchRange and kPreviewBadPitch also
// say.
const char* const kExportBadLpi = TAVELIN_TR_NOOP(
    "CPrintReadyExportDialog", "レンズピッチは 0 より大きく 1000 以下の数値で入力してください。");
// Either width or height may be left blank, and any value given must be above 0.
const char* const kExportBadSize = TAVELIN_TR_NOOP(
    "CPrintReadyExportDialog",
    "仕上がり幅と仕上がり高は 0 より大きい数値で入力してください (一方は空欄にできます)。");
// The same phase range as reason::kPhaseRange and kPreviewBadPhase.
const char* const kExportBadPhase =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "位相は 0 以上 1 未満の数値で入力してください。");
// The margin is 0 or at least 3 mm, the rule reason::kMarginTooThin states.
const char* const kExportBadMargin =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "余白は 0、または 3 mm 以上で入力してください。");
// The bleed can be at most the margin less 3 mm, matching reason::kBleedTooWide.
const char* const kExportBadBleed =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog",
                    "塗り足しは 0 以上、余白から 3 mm を引いた長さ以下で入力してください。");
// Left and top may be 0, while width and height must be above 0.
const char* const kExportBadCrop = TAVELIN_TR_NOOP(
    "CPrintReadyExportDialog",
    "テスト範囲は、左と上を 0 以上、幅と高さを 0 より大きい数値で入力してください。");
const char* const kExportNoOutput =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "出力ファイルを指定してください。");
// The format follows from the extension, one of .tif, .png, .jpg and .bmp, the same four that
// kChartNoFormat lists.
const char* const kExportBadFormat =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog",
                    "出力ファイルの拡張子 (.tif、.png、.jpg、.bmp) から形式が決まります。");
// %1 is the largest side in dots, used the same way by kExportFramedProblem for the print with its
// margin.
const char* const kExportPrintSizeProblem = TAVELIN_TR_NOOP(
    "CPrintReadyExportDialog", "印刷の大きさが 1 ドット未満か、1 辺 %1 ドットを超えます。");
const char* const kExportCropProblem =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog",
                    "テスト範囲が %1 x %2 ドットの印刷の中に収まっていないか、1 ドット未満です。");
const char* const kExportFramedProblem =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "余白を含めた印刷が 1 辺 %1 ドットを超えます。");
// %1 names the format, %2 x %3 the dots and %4 why, in the same order as
// reason::kOutputCannotHold.
const char* const kExportOutputProblem = TAVELIN_TR_NOOP(
    "CPrintReadyExportDialog", "%1 ファイルには %2 x %3 ドットを保存できません: %4");
const char* const kExportCannotWrite =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "書き出せません。\n");
// %1 names the image and %2 why it could not be read.
const char* const kExportFrameFailed =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "画像 %1 を読み込めません: %2");
const char* const kExportOutOfMemory =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "メモリが足りないため書き出せません。");
// %1 is the file written. The second line gives its dots (%2 x %3) and its resolution (%4 x %5
// dpi).
const char* const kExportDone =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "書き出しました: %1\n%2 x %3 ドット、%4 x %5 dpi");
const char* const kExportProgress =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "印刷用の画像を書き出しています...");
const char* const kExportPrinting =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "印刷用の画像を印刷しています...");
const char* const kExportPrintFailed =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "印刷できませんでした。\n");
const char* const kExportQualityLabel =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "JPEG の品質(&Q)");
// The quality range is 1 to 100, the same range reason::kJpegQuality states.
const char* const kExportBadQuality = TAVELIN_TR_NOOP(
    "CPrintReadyExportDialog", "JPEG の品質は 1 から 100 の整数で入力してください。");
const char* const kExportFileSize =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "ファイルの大きさ: %1");
// %1 in both texts is a file size; in this one it is the size before compression.
const char* const kExportBeforeCompression =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "圧縮前 %1");
// %1 is the width-to-height ratio asked for, %2 the images' ratio and %3 how many percent they
// differ. The "%" after %3 is the percent sign itself.
const char* const kExportAspectNote = TAVELIN_TR_NOOP(
    "CPrintReadyExportDialog",
    "幅と高さの比 %1 が画像の比 %2 と %3% 違うため、画像は伸び縮みして印刷されます。");
// %1 is the place written to, %2 its free space and %3 the size of the file to write.
const char* const kExportNoRoom = TAVELIN_TR_NOOP(
    "CPrintReadyExportDialog",
    "%1 の空き容量 (%2) が足りないため書き出せません。書き出すファイルは %3 になります。");
// This is asked, not refused: %1 is the size before compression, which compression may bring under
// the free space %3 of %2.
const char* const kExportMayNotFit =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog",
                    "書き出すファイルは圧縮前で %1 あり、%2 の空き容量 (%3) を超えます。"
                    "圧縮しても収まらなければ書き出しは途中で失敗します。書き出しますか?");
const char* const kExportLargeQuestion =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog", "書き出すファイルは %1 になります。書き出しますか?");
// %1 is the output file, which names one of the composition's images or the job file itself.
const char* const kExportOutputIsInput =
    TAVELIN_TR_NOOP("CPrintReadyExportDialog",
                    "出力ファイル %1 は合成の画像かジョブのファイルです。"
                    "別のファイルを指定してください。");
// Calibration charts.
const char* const kPitchChartTitle = TAVELIN_TR_NOOP("CChartDialog", "ピッチチャート");
// The chart dialog's texts serve both charts, under the one context CChartDialog.
const char* const kOrderChartTitle = TAVELIN_TR_NOOP("CChartDialog", "フレーム順チャート");
const char* const kChartDpiLabel = TAVELIN_TR_NOOP("CChartDialog", "プリンタの解像度(&R)");
const char* const kChartDpiUnit = TAVELIN_TR_NOOP("CChartDialog", "dpi");
const char* const kChartDirectionLabel = TAVELIN_TR_NOOP("CChartDialog", "レンズの方向(&D)");
const char* const kChartWidthLabel = TAVELIN_TR_NOOP("CChartDialog", "幅(&W)");
const char* const kChartHeightLabel = TAVELIN_TR_NOOP("CChartDialog", "高さ(&H)");
const char* const kChartMarginLabel = TAVELIN_TR_NOOP("CChartDialog", "トンボの余白(&M)");
const char* const kChartBleedLabel = TAVELIN_TR_NOOP("CChartDialog", "塗り足し(&B)");
// These are the start, end and step of the pitch range. reason::kRangeBackwards, kStepNotPositive
// and kStepDecimals refuse a start not below the end, a step not above 0 and a step with too many
// decimals.
const char* const kChartFromLabel = TAVELIN_TR_NOOP("CChartDialog", "ピッチの始め(&F)");
const char* const kChartToLabel = TAVELIN_TR_NOOP("CChartDialog", "ピッチの終わり(&T)");
const char* const kChartStepLabel = TAVELIN_TR_NOOP("CChartDialog", "刻み(&S)");
const char* const kChartFramesLabel = TAVELIN_TR_NOOP("CChartDialog", "フレーム数(&N)");
const char* const kChartLpiLabel = TAVELIN_TR_NOOP("CChartDialog", "レンズピッチ(&L)");
const char* const kChartPhaseLabel = TAVELIN_TR_NOOP("CChartDialog", "位相(&A)");
const char* const kChartPhaseUnit = TAVELIN_TR_NOOP("CChartDialog", "レンズ分");
const char* const kChartReverseCheck = TAVELIN_TR_NOOP("CChartDialog", "逆順(&V)");
const char* const kChartMirrorCheck = TAVELIN_TR_NOOP("CChartDialog", "左右反転(&I)");
const char* const kChartSamplingLabel = TAVELIN_TR_NOOP("CChartDialog", "サンプリング(&G)");
const char* const kChartNearest = TAVELIN_TR_NOOP("CChartDialog", "最も近いドット");
const char* const kChartBlend = TAVELIN_TR_NOOP("CChartDialog", "混ぜ合わせ");
const char* const kChartSaveButton = TAVELIN_TR_NOOP("CChartDialog", "保存(&S)...");
const char* const kChartPrintButton = TAVELIN_TR_NOOP("CChartDialog", "印刷(&P)...");
const char* const kChartCloseButton = TAVELIN_TR_NOOP("CChartDialog", "閉じる(&X)");
const char* const kChartLoadProfileButton =
    TAVELIN_TR_NOOP("CChartDialog", "プロファイルを読み込む(&O)...");
// %1 x %2 are the output dots at %3 x %4 dpi.
const char* const kChartSize =
    TAVELIN_TR_NOOP("CChartDialog", "出力: %1 x %2 ドット (%3 x %4 dpi)");
// %1 bands of %2 dots each, spanning %3 to %4 LPI.
const char* const kChartBands =
    TAVELIN_TR_NOOP("CChartDialog", "帯: %1 本 (各 %2 ドット)、%3 から %4 LPI");
// This is the chart's version of kExportWarning, over two lines: %1 dots per lens, %2 frames, and
// %3 the most frames shown.
const char* const kChartFewDots =
    TAVELIN_TR_NOOP("CChartDialog",
                    "注意: レンズあたり %1 ドットはフレーム数 %2 より少ないため、\n"
                    "表示されないフレームがあります (このピッチと解像度では最大 %3 フレーム)。");
// Ends in ": ", so the reason that follows reads on the same line. kPreviewFailed is built the
// same way.
const char* const kChartRefused = TAVELIN_TR_NOOP("CChartDialog", "チャートを作れません: ");
// %1 is the text typed, shown in Japanese corner brackets.
const char* const kChartNotANumber =
    TAVELIN_TR_NOOP("CChartDialog", "「%1」が数値ではありません。");
const char* const kChartBadDpi = TAVELIN_TR_NOOP(
    "CChartDialog",
    "解像度は 1 から 9600 までの 720 のような整数、または 1440 x 720 のような 2 つの整数です。");
// The one-number form of kChartBadDpi, without the 1440 x 720 pair.
const char* const kChartBadSingleDpi =
    TAVELIN_TR_NOOP("CChartDialog", "解像度は 1 から 9600 までの 720 のような整数です。");
// Lists TIFF first, with .tif and .tiff, and offers the same four formats kChartNoFormat names.
const char* const kChartFilter = TAVELIN_TR_NOOP(
    "CChartDialog",
    "TIFFファイル(*.tif)|*.tif; *.tiff|PNGファイル(*.png)|*.png|JPEGファイル(*.jpg)|*.jpg; "
    "*.jpeg|ビットマップ(*.bmp)|*.bmp||");
const char* const kChartNoFormat = TAVELIN_TR_NOOP(
    "CChartDialog", "ファイルの形式は拡張子で選びます: .tif, .png, .jpg, .bmp のいずれかです。");
const char* const kChartCannotSave =
    TAVELIN_TR_NOOP("CChartDialog", "チャートを保存できません。\n");
const char* const kChartWriting = TAVELIN_TR_NOOP("CChartDialog", "チャートを作成しています...");
const char* const kChartTooLargeToPrint = TAVELIN_TR_NOOP(
    "CChartDialog", "このチャートは大きすぎて印刷できません。ファイルに保存して印刷してください。");
// A lens profile may be a .profile or a .txt file.
const char* const kProfileFilter = TAVELIN_TR_NOOP(
    "CChartDialog", "レンズプロファイル(*.profile)|*.profile; *.txt|全てのファイル|*.*||");
const char* const kProfileCannotOpen =
    TAVELIN_TR_NOOP("CChartDialog", "プロファイルを読み込めません。\n");
const char* const kChartCompressionLabel = TAVELIN_TR_NOOP("CChartDialog", "TIFF の圧縮(&C)");
// The TIFF compression choice for none reads なし.
const char* const kChartNoCompression = TAVELIN_TR_NOOP("CChartDialog", "なし");
const char* const kChartSaveProfileButton =
    TAVELIN_TR_NOOP("CChartDialog", "プロファイルを保存(&E)...");
const char* const kProfileCannotSave =
    TAVELIN_TR_NOOP("CChartDialog", "プロファイルを保存できません。\n");
// These are the chart's print errors: nothing to print, a printer that would not start, or a next
// page that could not be begun.
const char* const kPrintNothing = TAVELIN_TR_NOOP("CChartDialog", "印刷するものがありません。");
const char* const kPrintCannotStart = TAVELIN_TR_NOOP("CChartDialog", "プリンタを開始できません。");
const char* const kPrintNoNewPage = TAVELIN_TR_NOOP("CChartDialog", "次のページを開始できません。");
// Lens-effect preview.
const char* const kPreviewTitle = TAVELIN_TR_NOOP("CLensPreviewDialog", "レンズ効果プレビュー");
// The preview's labels end in ":", unlike those of the other dialogs.
const char* const kPreviewLensPitchLabel =
    TAVELIN_TR_NOOP("CLensPreviewDialog", "レンズピッチ(&I):");
const char* const kPreviewResolutionLabel =
    TAVELIN_TR_NOOP("CLensPreviewDialog", "プリンタの解像度(&D):");
const char* const kPreviewDpi = TAVELIN_TR_NOOP("CLensPreviewDialog", "dpi");
const char* const kPreviewDirectionLabel =
    TAVELIN_TR_NOOP("CLensPreviewDialog", "レンズの向き(&O):");
const char* const kPreviewPhaseLabel = TAVELIN_TR_NOOP("CLensPreviewDialog", "位相 (レンズ)(&H):");
const char* const kPreviewReverseCheck = TAVELIN_TR_NOOP("CLensPreviewDialog", "逆順(&R)");
const char* const kPreviewPositionLabel = TAVELIN_TR_NOOP("CLensPreviewDialog", "見る位置(&V):");
// %1 is the frame seen from the current position and %2 the number of frames.
const char* const kPreviewFrameSeen = TAVELIN_TR_NOOP("CLensPreviewDialog", "見える画像: %1 / %2");
const char* const kPreviewPlayButton = TAVELIN_TR_NOOP("CLensPreviewDialog", "再生(&P)");
const char* const kPreviewStopButton = TAVELIN_TR_NOOP("CLensPreviewDialog", "停止(&P)");
const char* const kPreviewCloseButton = TAVELIN_TR_NOOP("CLensPreviewDialog", "閉じる(&X)");
// %1 x %2 inches finished, %3 x %4 dots, %5 lenses and %6 dots per lens.
const char* const kPreviewSummary =
    TAVELIN_TR_NOOP("CLensPreviewDialog",
                    "仕上がり %1 x %2 インチ (%3 x %4 ドット)、レンズ %5 本、1 レンズ %6 ドット");
// %1 images against %2 dots per lens, with %3 the most images that show.
const char* const kPreviewTooManyFrames =
    TAVELIN_TR_NOOP("CLensPreviewDialog",
                    "画像 %1 枚に対して 1 レンズのドットは %2 です。見えない画像があります "
                    "(このピッチと解像度では %3 枚まで)。");
// The same placement rule as kExportSizeNote, without its sizes.
const char* const kPreviewSizesDiffer = TAVELIN_TR_NOOP(
    "CLensPreviewDialog",
    "画像の大きさが違います。小さい画像は最も大きい画像の左上に白地で置いています。");
const char* const kPreviewNoFrames =
    TAVELIN_TR_NOOP("CLensPreviewDialog", "画像がありません。合成パネルで画像を開いてください。");
// Shown when the composition panel has no finished size.
const char* const kPreviewNoSize = TAVELIN_TR_NOOP(
    "CLensPreviewDialog", "仕上がりサイズがありません。合成パネルで設定してください。");
const char* const kPreviewBadPitch =
    TAVELIN_TR_NOOP("CLensPreviewDialog", "レンズピッチは 0 より大きく 1000 以下の数です。");
const char* const kPreviewBadResolution = TAVELIN_TR_NOOP(
    "CLensPreviewDialog", "解像度は 1 から 9600 dpi の整数か、1440 x 720 のような 2 つです。");
const char* const kPreviewBadPhase =
    TAVELIN_TR_NOOP("CLensPreviewDialog", "位相は 0 以上 1 未満の数です。");
const char* const kPreviewFailed =
    TAVELIN_TR_NOOP("CLensPreviewDialog", "プレビューを作れません: ");
const char* const kPreviewBuilding =
    TAVELIN_TR_NOOP("CLensPreviewDialog", "レンズ効果プレビューを作成しています...");

}  // namespace txt

// The print-ready engine's reasons.
namespace reason {
// Each ReasonText holds the interface text first and the English second. Reason::English fills the
// English one, so the two must carry the same placeholders.
const ReasonText kNoFrames = {TAVELIN_TR_NOOP("EngineReasons", "画像がありません"), "no frames"};
const ReasonText kFrameEmpty = {TAVELIN_TR_NOOP("EngineReasons", "ピクセルのない画像があります"),
                                "a frame has no pixels"};
const ReasonText kLensPitchRange = {
    TAVELIN_TR_NOOP("EngineReasons", "レンズピッチが 0 より大きく 1000 LPI 以下ではありません"),
    "the lens pitch is not above 0 and at most 1000 lines per inch"};
const ReasonText kResolutionRange = {
    TAVELIN_TR_NOOP("EngineReasons", "解像度が 1 から 9600 dpi ではありません"),
    "the resolution is not 1 to 9600 dots per inch"};
const ReasonText kPhaseRange = {
    TAVELIN_TR_NOOP("EngineReasons", "位相が 0 以上 1 未満ではありません"),
    "the phase is not at least 0 and below 1"};
// %1 is the most dots a side; kChartSideRange and kFramedTooLarge use %1 the same way.
const ReasonText kPrintSideRange = {
    TAVELIN_TR_NOOP("EngineReasons", "印刷の 1 辺が 1 から %1 ドットではありません"),
    "the print is not 1 to %1 dots a side"};
// %1 is the most dots of bleed allowed.
const ReasonText kBleedDotsRange = {
    TAVELIN_TR_NOOP("EngineReasons", "塗り足しが 0 から %1 ドットではありません"),
    "the bleed is not 0 to %1 dots"};
const ReasonText kPartOutside = {
    TAVELIN_TR_NOOP("EngineReasons", "書き出す部分が印刷と塗り足しの中にありません"),
    "the part to write does not lie within the print and its bleed"};
const ReasonText kMarginNotSize = {
    TAVELIN_TR_NOOP("EngineReasons", "余白が 0 以上の長さではありません"),
    "the margin is not a size of 0 or more"};
// The 3 mm named by both margin reasons also appears in kExportBadMargin and kExportBadBleed.
const ReasonText kMarginTooThin = {
    TAVELIN_TR_NOOP("EngineReasons", "余白は 0 か、トンボに必要な 3 mm 以上です"),
    "a margin is 0 or at least 3 mm, which the marks need"};
const ReasonText kBleedNotSize = {
    TAVELIN_TR_NOOP("EngineReasons", "塗り足しが 0 以上の長さではありません"),
    "the bleed is not a size of 0 or more"};
const ReasonText kBleedTooWide = {
    TAVELIN_TR_NOOP("EngineReasons",
                    "塗り足しは、余白からトンボに必要な 3 mm を引いた長さまでです"),
    "the bleed is at most the margin less 3 mm, which the marks need"};
const ReasonText kChartSideRange = {
    TAVELIN_TR_NOOP("EngineReasons", "チャートの 1 辺が 1 から %1 ドットではありません"),
    "the chart is not 1 to %1 dots a side"};
const ReasonText kStepNotPositive = {
    TAVELIN_TR_NOOP("EngineReasons", "刻みが 0 より大きくありません"), "the step is not above 0"};
// %1 is the number of decimals the labels carry, and three literals make each text.
const ReasonText kStepDecimals = {
    TAVELIN_TR_NOOP("EngineReasons",
                    "刻みの小数が %1 桁を超え、ラベルに書ききれません "
                    "(そこまで近いピッチはどの印刷でも見分けられません)"),
    "the step has more than %1 decimals, more than the labels carry (no print tells such "
    "pitches apart)"};
const ReasonText kRangeBackwards = {
    TAVELIN_TR_NOOP("EngineReasons", "範囲の始めが終わりより小さくありません"),
    "the range's start is not below its end"};
const ReasonText kPitchOutside = {
    TAVELIN_TR_NOOP("EngineReasons", "0 より大きく 1000 LPI 以下の範囲の外のピッチがあります"),
    "a pitch is outside above 0 to 1000 lines per inch"};
// %1 is the most bands a chart holds.
const ReasonText kTooManyBands = {
    TAVELIN_TR_NOOP("EngineReasons",
                    "この範囲と刻みでは帯が %1 本を超えます。刻みを大きくするか、範囲を狭めて"
                    "ください"),
    "the range and step make more than %1 bands: take a larger step or a narrower range"};
// %1 is the pitch of the last band, written out as a value.
const ReasonText kLastBandPitch = {
    TAVELIN_TR_NOOP("EngineReasons", "最後の帯のピッチ %1 が 1000 LPI を超えます"),
    "the last band's pitch, %1, is above 1000 lines per inch"};
// %1 is the number of bands and %2 the dots of each band.
const ReasonText kBandsTooNarrow = {
    TAVELIN_TR_NOOP("EngineReasons",
                    "%1 本の帯がそれぞれ %2 ドットになり、3 mm に足りません。帯の並ぶ向きに"
                    "チャートを大きくするか、範囲を狭めてください"),
    "the %1 bands would be %2 dots each, under 3 mm: make the chart larger across the bands or "
    "the range narrower"};
// This text has no placeholder: the 10 mm and 26 mm are part of the text.
const ReasonText kPatternTooShort = {
    TAVELIN_TR_NOOP("EngineReasons",
                    "ラベルの横に模様の場所が 10 mm 残りません。模様の向きに 26 mm 以上にして"
                    "ください"),
    "the chart leaves under 10 mm beside the labels for the pattern: make it at least 26 mm "
    "along the pattern"};
const ReasonText kChartMarginTooLarge = {
    TAVELIN_TR_NOOP("EngineReasons", "余白を含めたチャートの 1 辺が %1 ドットを超えます"),
    "the chart and its margin are more than %1 dots a side"};
// %1 to %2 is the range of frame counts the order chart accepts.
const ReasonText kOrderFrames = {
    TAVELIN_TR_NOOP("EngineReasons", "フレーム順チャートのフレーム数は %1 から %2 です"),
    "the order chart takes %1 to %2 frames"};
const ReasonText kOrderWhole = {
    TAVELIN_TR_NOOP("EngineReasons", "フレーム順チャートは一部だけを書き出せません"),
    "the order chart is written whole"};
// %1 x %2 is the print in inches and %3 x %4 the dpi.
const ReasonText kPrintTooSmall = {
    TAVELIN_TR_NOOP("EngineReasons",
                    "印刷は %1 x %2 インチで、%3 x %4 dpi では 1 辺が 1 ドットに足りません"),
    "the print would be %1 x %2 in, less than one dot on a side at %3 x %4 dpi"};
// The English puts %5 before %3 and %4. FillReason replaces each placeholder by its number, not
// its position, so the order may differ between the two texts.
const ReasonText kPrintTooLarge = {
    TAVELIN_TR_NOOP("EngineReasons",
                    "印刷は %1 x %2 インチで、%3 x %4 dpi では 1 辺が %5 ドットを超えます"),
    "the print would be %1 x %2 in, more than %5 dots on a side at %3 x %4 dpi"};
const ReasonText kFramedTooLarge = {
    TAVELIN_TR_NOOP("EngineReasons", "余白を含めた印刷の 1 辺が %1 ドットを超えます"),
    "the print and its margin would be more than %1 dots on a side"};
// %4 is where Reason::English places a detail reason when the values fill %1 to %3, such as a
// format's own limit.
const ReasonText kOutputCannotHold = {
    TAVELIN_TR_NOOP("EngineReasons", "%1 ファイルに %2 x %3 ドットは収まりません: %4"),
    "a %1 file cannot hold %2 x %3 dots: %4"};
// From here on the English texts are whole sentences with a capital and a full stop, while the
// earlier ones are lower-case clauses.
const ReasonText kOutputEmpty = {
    TAVELIN_TR_NOOP("EngineReasons",
                    "出力は 1 x 1 ドット以上です (%1 x %2 ドットが指定されました)。"),
    "The output must be at least 1 x 1 dots; asked for %1 x %2."};
const ReasonText kOutputDpi = {
    TAVELIN_TR_NOOP("EngineReasons", "解像度は 1 dpi 以上です (%1 x %2 dpi が指定されました)。"),
    "The resolution must be at least 1 dot per inch; asked for %1 x %2."};
// In the four format-side texts, %1 is the format's largest side and %2 x %3 the output.
const ReasonText kTiffSides = {
    TAVELIN_TR_NOOP("EngineReasons",
                    "TIFF の 1 辺は %1 ドットまでです。この出力は %2 x %3 ドットです。"),
    "TIFF holds at most %1 dots a side; this output is %2 x %3 dots."};
const ReasonText kPngSides = {
    TAVELIN_TR_NOOP("EngineReasons",
                    "1 辺が %1 ドットを超える PNG ファイルはほとんどのプログラムで開けません "
                    "(libpng が拒否します)。この出力は %2 x %3 ドットです。"),
    "PNG files over %1 dots a side do not open in most programs (libpng refuses them); this "
    "output is %2 x %3 dots."};
const ReasonText kJpegSides = {
    TAVELIN_TR_NOOP("EngineReasons",
                    "JPEG (libjpeg-turbo) の 1 辺は %1 ドットまでです。この出力は %2 x %3 "
                    "ドットです。"),
    "JPEG (libjpeg-turbo) holds at most %1 dots a side; this output is %2 x %3 dots."};
const ReasonText kBmpSides = {
    TAVELIN_TR_NOOP("EngineReasons",
                    "BMP の 1 辺は %1 ドットまでです。この出力は %2 x %3 ドットです。"),
    "BMP holds at most %1 dots a side; this output is %2 x %3 dots."};
// %1 x %2 is the output and %3 the size it needs, in GB.
const ReasonText kBmpBytes = {
    TAVELIN_TR_NOOP("EngineReasons",
                    "BMP ファイルは 4 GiB までです。この %1 x %2 ドットの出力には %3 GB "
                    "必要です。TIFF なら保存できます。"),
    "BMP files hold at most 4 GiB; this output of %1 x %2 dots needs %3 GB. TIFF holds it."};
// %1 is the format, %2 its largest dpi, %3 the field and %4 x %5 the dpi asked. The Japanese names
// %3 before %2, which works because placeholders go by number.
const ReasonText kDpiField = {
    TAVELIN_TR_NOOP("EngineReasons",
                    "%1 の %3 に記録できる解像度は %2 dpi までです (%4 x %5 dpi が指定されま"
                    "した)。"),
    "%1 records at most %2 dots per inch in its %3; asked for %4 x %5."};
// %1 is the quality asked for.
const ReasonText kJpegQuality = {
    TAVELIN_TR_NOOP("EngineReasons", "JPEG の品質は 1 から 100 です (%1 が指定されました)。"),
    "JPEG quality must be 1 to 100; asked for %1."};
}  // namespace reason

// Lists all 37 reasons of namespace reason, in the order they are defined. A new reason must be
// added here too to be in the list.
const std::vector<const ReasonText*>& EngineReasons() {
    using namespace reason;
    static const std::vector<const ReasonText*> all = {&kNoFrames,        &kFrameEmpty,
                                                       &kLensPitchRange,  &kResolutionRange,
                                                       &kPhaseRange,      &kPrintSideRange,
                                                       &kBleedDotsRange,  &kPartOutside,
                                                       &kMarginNotSize,   &kMarginTooThin,
                                                       &kBleedNotSize,    &kBleedTooWide,
                                                       &kChartSideRange,  &kStepNotPositive,
                                                       &kStepDecimals,    &kRangeBackwards,
                                                       &kPitchOutside,    &kTooManyBands,
                                                       &kLastBandPitch,   &kBandsTooNarrow,
                                                       &kPatternTooShort, &kChartMarginTooLarge,
                                                       &kOrderFrames,     &kOrderWhole,
                                                       &kPrintTooSmall,   &kPrintTooLarge,
                                                       &kFramedTooLarge,  &kOutputCannotHold,
                                                       &kOutputEmpty,     &kOutputDpi,
                                                       &kTiffSides,       &kPngSides,
                                                       &kJpegSides,       &kBmpSides,
                                                       &kBmpBytes,        &kDpiField,
                                                       &kJpegQuality};
    return all;
}
