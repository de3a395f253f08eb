/*
 * Holds the program's built-in resource tables and the lookups over them. These are a string table
 * keyed by number, the symbolic names of command identifiers, the main and context menu layouts,
 * the accelerator keys and the toolbar order. The string map is built once, on first use. A
 * command's prompt and tooltip are split out of a single string at its first newline.
 */
#include "app/resources.h"

#include <map>

#include "document/tavelin_doc.h"

namespace {

struct StringEntry {
    int id;
    const char* text;
};

// The string table. In a command's string the part before "\n" is the status-bar prompt and the
// part after it the tooltip.
const StringEntry kStringTable[] = {
    {128, "tavelin\n\nTavelin\n\n\nTavelin.Document\nTavelin Document"},
    {32771, "選択したファイルを表示\n表示"},
    {32772, "画像ファイルを閉じる\n閉じる"},
    {32776, "画像を1つ上へ移動します\n上へ"},
    {32777, "画像を1つ下へ移動します\n下へ"},
    {32778, "再表示します\n再表示"},
    {32779, "コントロールパネルの表示/非表示\nコントロールパネルの表示切り替え"},
    {32780, "仕上がりサイズと画像サイズの計算\n仕上がりサイズと画像サイズを計算"},
    {32783, "画像の合成ダイアログを表示\n画像を合成"},
    {57344, "tavelin"},
    {57345, "ﾚﾃﾞｨ"},
    {57600, "新規にﾌｧｲﾙを作成\n新規ﾌｧｲﾙ"},
    {57601, "既存のﾌｧｲﾙを開く\n開く"},
    {57602, "作業中のﾌｧｲﾙを閉じる\n閉じる"},
    {57603, "作業中のﾌｧｲﾙを上書きして保存\n保存"},
    {57604, "作業中のﾌｧｲﾙを新しい名前で保存\n名前をつけて保存"},
    {57605, "印刷ｵﾌﾟｼｮﾝの変更\nﾍﾟｰｼﾞ ﾚｲｱｳﾄの設定"},
    {57606, "ﾌﾟﾘﾝﾀ/印刷ｵﾌﾟｼｮﾝの変更\n印刷設定"},
    {57607, "作業中のﾌｧｲﾙを印刷\n印刷"},
    {57609, "印刷ｲﾒｰｼﾞを表示\n印刷ﾌﾟﾚﾋﾞｭｰ"},
    {57616, "指定のﾌｧｲﾙを開く"},
    {57617, "指定のﾌｧｲﾙを開く"},
    {57618, "指定のﾌｧｲﾙを開く"},
    {57619, "指定のﾌｧｲﾙを開く"},
    {57620, "指定のﾌｧｲﾙを開く"},
    {57621, "指定のﾌｧｲﾙを開く"},
    {57622, "指定のﾌｧｲﾙを開く"},
    {57623, "指定のﾌｧｲﾙを開く"},
    {57624, "指定のﾌｧｲﾙを開く"},
    {57625, "指定のﾌｧｲﾙを開く"},
    {57626, "指定のﾌｧｲﾙを開く"},
    {57627, "指定のﾌｧｲﾙを開く"},
    {57628, "指定のﾌｧｲﾙを開く"},
    {57629, "指定のﾌｧｲﾙを開く"},
    {57630, "指定のﾌｧｲﾙを開く"},
    {57631, "指定のﾌｧｲﾙを開く"},
    {57664, "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報"},
    {57665, "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示\n終了"},
    {59136, "EXT"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
    {59140, "上書"},
    {59141, "記録"},
    {59142, "ｶﾅ"},
    {59392, "ﾂｰﾙ ﾊﾞｰの 表示/非表示\nﾂｰﾙ ﾊﾞｰの表示切り替え"},
    {59393, "ｽﾃｰﾀｽ ﾊﾞｰの 表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示切り替え"},
    {61184, "ｳｨﾝﾄﾞｳのｻｲｽﾞを変更"},
    {61185, "ｳｨﾝﾄﾞｳの位置を変更"},
    {61186, "ｳｨﾝﾄﾞｳを最小化する"},
    {61187, "ｳｨﾝﾄﾞｳを最大化する"},
    {61188, "次のｳｨﾝﾄﾞｳに切り替える"},
    {61189, "前のｳｨﾝﾄﾞｳに切り替える"},
    {61190, "作業中のｳｨﾝﾄﾞｳを閉じ、変更したﾌｧｲﾙの保存を指示"},
    {61202, "ｳｨﾝﾄﾞｳを通常のｻｲｽﾞに戻す"},
    {61203, "ｱﾌﾟﾘｹｰｼｮﾝの切り替え"},
    {61445, "印刷ﾌﾟﾚﾋﾞｭｰ ﾓｰﾄﾞの終わり\nﾌﾟﾚﾋﾞｭｰのｷｬﾝｾﾙ"},
    {61446, "仕上がりイメージの合成に失敗しました。"},
    {61447, "画像の保存に失敗しました。"},
    {61448, "表示中: %1 (%2 x %3 ピクセル)"},
    {61449, "仕上がりイメージ"},
};

const std::map<int, const char*>& StringMap() {
    // The map is built by the lambda on the first call; C++ initializes a function-local static
    // only once, even across threads.
    static const std::map<int, const char*> map = [] {
        std::map<int, const char*> m;
        for (const StringEntry& entry : kStringTable) {
            // emplace never overwrites, so if an id appeared twice, only its first text would be
            // kept.
            m.emplace(entry.id, entry.text);
        }
        return m;
    }();
    return map;
}

struct NameEntry {
    int id;
    const char* name;
};

// An id missing here gets an empty name from CommandName. An action created only from the
// accelerator table would then have empty text as well as an empty object name.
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
};

}  // namespace

QString LoadStringResource(int id) {
    const auto it = StringMap().find(id);
    // An unknown id gives an empty QString, so callers show nothing rather than fail.
    return it == StringMap().end() ? QString() : QString::fromUtf8(it->second);
}

QString CommandPrompt(int id) {
    // Example: "a\nb" gives the prompt "a"; a text with no newline is all prompt.
    return LoadStringResource(id).section(QLatin1Char('\n'), 0, 0);
}

QString CommandTooltip(int id) {
    const QString text = LoadStringResource(id);
    const int newline = text.indexOf(QLatin1Char('\n'));
    // The tooltip is everything after the first newline, further newlines included: "a\nb\nc"
    // gives "b\nc". It is empty when there is no newline.
    return newline < 0 ? QString() : text.mid(newline + 1);
}

QString CommandName(int id) {
    // A linear scan that returns the first entry with a matching id.
    for (const NameEntry& entry : kCommandNames) {
        if (entry.id == id) {
            return QString::fromLatin1(entry.name);
        }
    }
    return QString();
}

const std::vector<PopupResource>& MainMenuResource() {
    // Each item is an id, its text with an "&" access key and a tab-separated shortcut label, and
    // a flag set only on the ID_FILE_MRU_FILE1 entry. An id of 0 with null text is a separator.
    // The real keys come from AcceleratorTable. Since menus are built before accelerators, these
    // texts are the ones the actions keep.
    static const std::vector<PopupResource> menu = {
        {"ﾌｧｲﾙ(&F)",
         {
             {ID_FILE_NEW, "新規作成(&N)\tCtrl+N", false},
             {ID_FILE_OPEN, "開く(&O)...\tCtrl+O", false},
             {ID_FILE_CLOSE, "閉じる(&C)\tCtrl+W", false},
             {ID_FILE_SAVE, "上書き保存(&S)\tCtrl+S", false},
             {ID_FILE_SAVE_AS, "名前を付けて保存(&A)...", false},
             {0, nullptr, false},
             {ID_FILE_PRINT, "印刷(&P)...\tCtrl+P", false},
             {ID_FILE_PRINT_PREVIEW, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)", false},
             {ID_FILE_PRINT_SETUP, "ﾌﾟﾘﾝﾀの設定(&R)...", false},
             {0, nullptr, false},
             {ID_FILE_MRU_FILE1, "最近使ったﾌｧｲﾙ", true},
             {0, nullptr, false},
             {ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", false},
         }},
        {"表示(&V)",
         {
             {ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰ(&T)", false},
             {ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)", false},
             {ID_VIEW_COMPOSITION_PANEL, "合成パネル(&E)\tCtrl+E", false},
             {0, nullptr, false},
             {ID_VIEW_REFRESH, "再表示(&F)\tF5", false},
         }},
        {"ツール(&T)",
         {
             {ID_TOOLS_SIZE_CALCULATOR, "仕上がりサイズと画像サイズの計算(&C)", false},
         }},
        {"ﾍﾙﾌﾟ(&H)",
         {
             {ID_APP_ABOUT, "tavelin のﾊﾞｰｼﾞｮﾝ情報(&A)...", false},
         }},
    };
    return menu;
}

const PopupResource& ContextMenuResource() {
    static const PopupResource menu = {
        "TAVELIN",
        {
            {ID_VIEW_COMPOSITION_PANEL, "合成パネル(&E)\tCtrl+E", false},
            {ID_VIEW_REFRESH, "再表示(&F)\tF5", false},
            {0, nullptr, false},
            {ID_FILE_OPEN, "開く(&O)...\tCtrl+O", false},
            {ID_FILE_CLOSE, "閉じる(&C)\tCtrl+W", false},
            {0, nullptr, false},
            {ID_FILE_PRINT, "印刷(&P)...", false},
            {ID_FILE_PRINT_PREVIEW, "印刷プレビュー(&R)", false},
        }};
    return menu;
}

const std::vector<AcceleratorResource>& AcceleratorTable() {
    // Key names are Qt portable text. Their order does not matter, since each entry only adds keys
    // to its command's action.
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
    };
    return table;
}

const std::vector<int>& ToolbarButtons() {
    // A 0 is a separator. Toolbar pictures are taken in order by the other entries, so inserting
    // or removing a button here shifts which picture each later button shows.
    static const std::vector<int> buttons = {
        ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FILE_PRINT, 0, ID_APP_ABOUT};
    return buttons;
}
