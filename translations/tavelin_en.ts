<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>CAboutDialog</name>
    <message>
        <location filename="../base/resources.cpp" line="349"/>
        <source>tavelinのﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About tavelin</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="350"/>
        <source>tavelin Version 1.0</source>
        <translation>tavelin Version 1.0</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="352"/>
        <source>レンチキュラー印刷用の画像合成ソフトウェア</source>
        <translation>Image composition for lenticular prints</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="353"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CCompositionPanel</name>
    <message>
        <location filename="../base/resources.cpp" line="279"/>
        <source>合成パネル</source>
        <translation>Composition Panel</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="280"/>
        <source>画像ファイル|*.bmp; *.jpg; *.jpeg; *.png|全てのファイル|*.*||</source>
        <translation>Image files|*.bmp; *.jpg; *.jpeg; *.png|All files|*.*||</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="282"/>
        <source>画像</source>
        <translation>Images</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="283"/>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="284"/>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="285"/>
        <source>↑</source>
        <translation>↑</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="286"/>
        <source>↓</source>
        <translation>↓</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="287"/>
        <source>表示</source>
        <translation>Show</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="288"/>
        <source>画像枚数</source>
        <translation>Images</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="289"/>
        <source>枚</source>
        <translation>images</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="290"/>
        <source>画像の最大幅</source>
        <translation>Max width</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="291"/>
        <source>画像の最大高さ</source>
        <translation>Max height</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="292"/>
        <source>合成</source>
        <translation>Composition</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="294"/>
        <source>レンズの方向(&amp;E)</source>
        <translation>L&amp;ens direction</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="296"/>
        <source>レンズあたりの
ピクセル数(&amp;F)</source>
        <translation>Pixels per
lens (&amp;F)</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="297"/>
        <source>レンズの幅(&amp;L)</source>
        <translation>&amp;Lens pitch</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="298"/>
        <source>仕上がり幅(&amp;W)</source>
        <translation>Print &amp;width</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="299"/>
        <source>仕上がり高(&amp;G)</source>
        <translation>Print hei&amp;ght</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="300"/>
        <source>画像の縦横比を保持(&amp;K)</source>
        <translation>&amp;Keep aspect ratio</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="301"/>
        <source>リセット(&amp;R)</source>
        <translation>&amp;Reset</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="302"/>
        <source>適用(&amp;A)</source>
        <translation>&amp;Apply</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="303"/>
        <source>印刷(&amp;P)...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="304"/>
        <source>ファイル名</source>
        <translation>File name</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="305"/>
        <source>画像幅(ピクセル)</source>
        <translation>Width (pixels)</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="306"/>
        <source>画像高さ(ピクセル)</source>
        <translation>Height (pixels)</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="307"/>
        <source>(仕上がりイメージ)</source>
        <translation>(finished image)</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="308"/>
        <source>を読み込めません</source>
        <translation> cannot be read</translation>
    </message>
</context>
<context>
    <name>CJobCommands</name>
    <message>
        <location filename="../base/resources.cpp" line="338"/>
        <source>tavelin ジョブ(*.tavelin)|*.tavelin|全てのファイル|*.*||</source>
        <translation>tavelin jobs (*.tavelin)|*.tavelin|All files|*.*||</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="339"/>
        <source>ジョブを開けません。
</source>
        <translation>Cannot open the job.
</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="340"/>
        <source>ジョブを保存できません。
</source>
        <translation>Cannot save the job.
</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="342"/>
        <source>次の画像を読み込めませんでした (移動または削除されたか、壊れています)。残りの画像は開きました。
</source>
        <translation>These images could not be read (moved, deleted or damaged). The other images were opened.
</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="346"/>
        <source>ジョブは最後の保存から変更されています。保存しますか?</source>
        <translation>The job has changed since it was last saved. Save it?</translation>
    </message>
</context>
<context>
    <name>CSizeCalculatorDialog</name>
    <message>
        <location filename="../base/resources.cpp" line="312"/>
        <source>仕上がりサイズと画像サイズの計算</source>
        <translation>Print Size and Image Size</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="313"/>
        <source>レンズ</source>
        <translation>Lens</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="315"/>
        <source>レンズの目幅</source>
        <translation>Lens pitch</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="317"/>
        <source>レンズの方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="319"/>
        <source>レンズあたり</source>
        <translation>Per lens</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="320"/>
        <source>仕上がりサイズ</source>
        <translation>Print size</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="321"/>
        <source>合成元画像のサイズ</source>
        <translation>Source image size</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="322"/>
        <source>幅</source>
        <translation>W</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="323"/>
        <source>高さ</source>
        <translation>H</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="324"/>
        <source>→</source>
        <translation>→</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="325"/>
        <source>←</source>
        <translation>←</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="326"/>
        <source>閉じる(&amp;X)</source>
        <translation>Close (&amp;X)</translation>
    </message>
</context>
<context>
    <name>CTavelinApp</name>
    <message>
        <location filename="../base/resources.cpp" line="357"/>
        <source>tavelin: lenticular image composition</source>
        <translation>tavelin: lenticular image composition</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="358"/>
        <source>Print the composition directly to the default printer, then exit.</source>
        <translation>Print the composition directly to the default printer, then exit.</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="361"/>
        <source>A job (.tavelin) to open, or image files to add as frames.</source>
        <translation>A job (.tavelin) to open, or image files to add as frames.</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="362"/>
        <source>[file...]</source>
        <translation>[file...]</translation>
    </message>
</context>
<context>
    <name>CTavelinView</name>
    <message>
        <location filename="../base/resources.cpp" line="329"/>
        <source>ビットマップ(*.bmp)|*.bmp|PNGファイル(*.png)|*.png|JPEGファイル(*.jpg)|*.jpg; *.jpeg||</source>
        <translation>Bitmap (*.bmp)|*.bmp|PNG file (*.png)|*.png|JPEG file (*.jpg)|*.jpg; *.jpeg||</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="333"/>
        <source> は既に存在します。
上書きしますか?</source>
        <translation> already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="334"/>
        <source>印刷を開始できませんでした。</source>
        <translation>Printing could not be started.</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <location filename="../base/resources.cpp" line="167"/>
        <source>ﾌｧｲﾙ(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="169"/>
        <source>新規作成(&amp;N)	Ctrl+N</source>
        <translation>&amp;New	Ctrl+N</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="170"/>
        <location filename="../base/resources.cpp" line="222"/>
        <source>開く(&amp;O)...	Ctrl+O</source>
        <translation>&amp;Open...	Ctrl+O</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="171"/>
        <location filename="../base/resources.cpp" line="223"/>
        <source>閉じる(&amp;C)	Ctrl+W</source>
        <translation>&amp;Close	Ctrl+W</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="172"/>
        <source>上書き保存(&amp;S)	Ctrl+S</source>
        <translation>&amp;Save	Ctrl+S</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="173"/>
        <source>名前を付けて保存(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="175"/>
        <source>ジョブを開く(&amp;J)...</source>
        <translation>Open &amp;Job...</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="176"/>
        <source>ジョブを保存(&amp;B)...</source>
        <translation>Save Jo&amp;b...</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="178"/>
        <source>印刷(&amp;P)...	Ctrl+P</source>
        <translation>&amp;Print...	Ctrl+P</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="179"/>
        <source>印刷ﾌﾟﾚﾋﾞｭｰ(&amp;V)</source>
        <translation>Print Pre&amp;view</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="180"/>
        <source>ﾌﾟﾘﾝﾀの設定(&amp;R)...</source>
        <translation>P&amp;rint Setup...</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="182"/>
        <source>最近使ったﾌｧｲﾙ</source>
        <translation>Recent File</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="184"/>
        <source>ｱﾌﾟﾘｹｰｼｮﾝの終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="186"/>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="188"/>
        <source>ﾂｰﾙ ﾊﾞｰ(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="189"/>
        <source>ｽﾃｰﾀｽ ﾊﾞｰ(&amp;S)</source>
        <translation>&amp;Status Bar</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="190"/>
        <location filename="../base/resources.cpp" line="219"/>
        <source>合成パネル(&amp;E)	Ctrl+E</source>
        <translation>Composition Pan&amp;el	Ctrl+E</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="192"/>
        <location filename="../base/resources.cpp" line="220"/>
        <source>再表示(&amp;F)	F5</source>
        <translation>Re&amp;fresh	F5</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="194"/>
        <source>ウィンドウに合わせる(&amp;W)</source>
        <translation>Fit to &amp;Window</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="195"/>
        <source>実寸 (100%)(&amp;A)	Ctrl+0</source>
        <translation>&amp;Actual Size (100%)	Ctrl+0</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="196"/>
        <source>1 ピクセル = 1 ドット(&amp;D)</source>
        <translation>1 Pixel = 1 &amp;Dot</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="197"/>
        <source>拡大(&amp;I)	Ctrl++</source>
        <translation>Zoom &amp;In	Ctrl++</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="198"/>
        <source>縮小(&amp;O)	Ctrl+-</source>
        <translation>Zoom &amp;Out	Ctrl+-</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="202"/>
        <source>ツール(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="205"/>
        <source>仕上がりサイズと画像サイズの計算(&amp;C)</source>
        <translation>&amp;Calculate Print Size and Image Size...</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="207"/>
        <source>ﾍﾙﾌﾟ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="209"/>
        <source>tavelin のﾊﾞｰｼﾞｮﾝ情報(&amp;A)...</source>
        <translation>&amp;About tavelin...</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="217"/>
        <source>TAVELIN</source>
        <translation>TAVELIN</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="225"/>
        <source>印刷(&amp;P)...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="226"/>
        <source>印刷プレビュー(&amp;R)</source>
        <translation>P&amp;rint Preview</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="234"/>
        <source>言語 / Language(&amp;L)</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="236"/>
        <source>日本語</source>
        <translation>日本語</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="237"/>
        <source>English</source>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <location filename="../base/resources.cpp" line="16"/>
        <source>tavelin

Tavelin


Tavelin.Document
Tavelin Document</source>
        <translation>tavelin

Tavelin


Tavelin.Document
Tavelin Document</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="17"/>
        <source>選択したファイルを表示
表示</source>
        <translation>Show the selected file
Show</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="18"/>
        <source>画像ファイルを閉じる
閉じる</source>
        <translation>Close the image file
Close</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="19"/>
        <source>画像を1つ上へ移動します
上へ</source>
        <translation>Move the image up one place
Move Up</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="20"/>
        <source>画像を1つ下へ移動します
下へ</source>
        <translation>Move the image down one place
Move Down</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="21"/>
        <source>再表示します
再表示</source>
        <translation>Redraw the view
Refresh</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="22"/>
        <source>コントロールパネルの表示/非表示
コントロールパネルの表示切り替え</source>
        <translation>Show or hide the control panel
Toggle Control Panel</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="24"/>
        <source>仕上がりサイズと画像サイズの計算
仕上がりサイズと画像サイズを計算</source>
        <translation>Calculate the print size and the image size
Calculate Print Size and Image Size</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="26"/>
        <source>画像の合成ダイアログを表示
画像を合成</source>
        <translation>Show the composition panel
Compose Images</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="27"/>
        <source>保存したジョブを開く
ジョブを開く</source>
        <translation>Open a saved job
Open Job</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="28"/>
        <source>画像の並びと設定をジョブとして保存
ジョブを保存</source>
        <translation>Save the images&apos; order and settings as a job
Save Job</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="30"/>
        <source>画像全体をウィンドウに合わせて表示
ウィンドウに合わせる</source>
        <translation>Fit the whole image in the window
Fit to Window</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="31"/>
        <source>画像を仕上がりの実寸で表示
実寸</source>
        <translation>Show the image at its printed size
Actual Size</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="33"/>
        <source>画像の1ピクセルを画面の1ドットで表示
1 ピクセル = 1 ドット</source>
        <translation>Show one image pixel as one screen dot
1 Pixel = 1 Dot</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="34"/>
        <source>表示を拡大します
拡大</source>
        <translation>Zoom in
Zoom In</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="35"/>
        <source>表示を縮小します
縮小</source>
        <translation>Zoom out
Zoom Out</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="36"/>
        <source>tavelin</source>
        <translation>tavelin</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="37"/>
        <source>ﾚﾃﾞｨ</source>
        <translation>Ready</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="38"/>
        <source>新規にﾌｧｲﾙを作成
新規ﾌｧｲﾙ</source>
        <translation>Create a new file
New File</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="39"/>
        <source>既存のﾌｧｲﾙを開く
開く</source>
        <translation>Open an existing file
Open</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="40"/>
        <source>作業中のﾌｧｲﾙを閉じる
閉じる</source>
        <translation>Close the active file
Close</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="41"/>
        <source>作業中のﾌｧｲﾙを上書きして保存
保存</source>
        <translation>Save the active file
Save</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="42"/>
        <source>作業中のﾌｧｲﾙを新しい名前で保存
名前をつけて保存</source>
        <translation>Save the active file under a new name
Save As</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="43"/>
        <source>印刷ｵﾌﾟｼｮﾝの変更
ﾍﾟｰｼﾞ ﾚｲｱｳﾄの設定</source>
        <translation>Change the printing options
Page Setup</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="44"/>
        <source>ﾌﾟﾘﾝﾀ/印刷ｵﾌﾟｼｮﾝの変更
印刷設定</source>
        <translation>Change the printer and the printing options
Print Setup</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="45"/>
        <source>作業中のﾌｧｲﾙを印刷
印刷</source>
        <translation>Print the active file
Print</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="46"/>
        <source>印刷ｲﾒｰｼﾞを表示
印刷ﾌﾟﾚﾋﾞｭｰ</source>
        <translation>Show the pages as they will print
Print Preview</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="47"/>
        <location filename="../base/resources.cpp" line="48"/>
        <location filename="../base/resources.cpp" line="49"/>
        <location filename="../base/resources.cpp" line="50"/>
        <location filename="../base/resources.cpp" line="51"/>
        <location filename="../base/resources.cpp" line="52"/>
        <location filename="../base/resources.cpp" line="53"/>
        <location filename="../base/resources.cpp" line="54"/>
        <location filename="../base/resources.cpp" line="55"/>
        <location filename="../base/resources.cpp" line="56"/>
        <location filename="../base/resources.cpp" line="57"/>
        <location filename="../base/resources.cpp" line="58"/>
        <location filename="../base/resources.cpp" line="59"/>
        <location filename="../base/resources.cpp" line="60"/>
        <location filename="../base/resources.cpp" line="61"/>
        <location filename="../base/resources.cpp" line="62"/>
        <source>指定のﾌｧｲﾙを開く</source>
        <translation>Open this file</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="64"/>
        <source>ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示
ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>Show program information, version and copyright
About</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="65"/>
        <source>ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示
終了</source>
        <translation>Quit the application, offering to save files
Exit</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="66"/>
        <source>EXT</source>
        <translation>EXT</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="67"/>
        <source>CAP</source>
        <translation>CAP</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="68"/>
        <source>NUM</source>
        <translation>NUM</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="69"/>
        <source>SCRL</source>
        <translation>SCRL</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="70"/>
        <source>上書</source>
        <translation>OVR</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="71"/>
        <source>記録</source>
        <translation>REC</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="72"/>
        <source>ｶﾅ</source>
        <translation>KANA</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="73"/>
        <source>ﾂｰﾙ ﾊﾞｰの 表示/非表示
ﾂｰﾙ ﾊﾞｰの表示切り替え</source>
        <translation>Show or hide the toolbar
Toggle Toolbar</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="74"/>
        <source>ｽﾃｰﾀｽ ﾊﾞｰの 表示/非表示
ｽﾃｰﾀｽ ﾊﾞｰの表示切り替え</source>
        <translation>Show or hide the status bar
Toggle Status Bar</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="75"/>
        <source>ｳｨﾝﾄﾞｳのｻｲｽﾞを変更</source>
        <translation>Change the window size</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="76"/>
        <source>ｳｨﾝﾄﾞｳの位置を変更</source>
        <translation>Change the window position</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="77"/>
        <source>ｳｨﾝﾄﾞｳを最小化する</source>
        <translation>Minimize the window</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="78"/>
        <source>ｳｨﾝﾄﾞｳを最大化する</source>
        <translation>Maximize the window</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="79"/>
        <source>次のｳｨﾝﾄﾞｳに切り替える</source>
        <translation>Switch to the next window</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="80"/>
        <source>前のｳｨﾝﾄﾞｳに切り替える</source>
        <translation>Switch to the previous window</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="81"/>
        <source>作業中のｳｨﾝﾄﾞｳを閉じ、変更したﾌｧｲﾙの保存を指示</source>
        <translation>Close the active window, offering to save changed files</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="82"/>
        <source>ｳｨﾝﾄﾞｳを通常のｻｲｽﾞに戻す</source>
        <translation>Restore the window to its normal size</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="83"/>
        <source>ｱﾌﾟﾘｹｰｼｮﾝの切り替え</source>
        <translation>Switch applications</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="84"/>
        <source>印刷ﾌﾟﾚﾋﾞｭｰ ﾓｰﾄﾞの終わり
ﾌﾟﾚﾋﾞｭｰのｷｬﾝｾﾙ</source>
        <translation>Close print preview mode
Cancel Preview</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="85"/>
        <source>仕上がりイメージの合成に失敗しました。</source>
        <translation>Composing the finished image failed.</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="86"/>
        <source>画像の保存に失敗しました。</source>
        <translation>Saving the image failed.</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="87"/>
        <source>表示中: %1 (%2 x %3 ピクセル)</source>
        <translation>Showing: %1 (%2 x %3 pixels)</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="88"/>
        <source>仕上がりイメージ</source>
        <translation>Finished image</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="89"/>
        <source>倍率: %1%</source>
        <translation>Zoom: %1%</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="90"/>
        <source>解像度: %1 x %2 ppi</source>
        <translation>Resolution: %1 x %2 ppi</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="91"/>
        <source>表示言語は次回の起動から変わります。
The language changes at the next start.</source>
        <translation>The language changes at the next start.
表示言語は次回の起動から変わります。</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="94"/>
        <source>次回の起動から日本語で表示
日本語</source>
        <translation>Show the application in Japanese from the next start
Japanese</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="95"/>
        <source>次回の起動から英語で表示
英語</source>
        <translation>Show the application in English from the next start
English</translation>
    </message>
</context>
<context>
    <name>Units</name>
    <message>
        <location filename="../base/resources.cpp" line="270"/>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="271"/>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="272"/>
        <source>インチ</source>
        <translation>inch</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="273"/>
        <source>ピクセル</source>
        <translation>pixels</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="274"/>
        <source>LPI</source>
        <translation>LPI</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="275"/>
        <source>縦ライン</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <location filename="../base/resources.cpp" line="276"/>
        <source>横ライン</source>
        <translation>Horizontal</translation>
    </message>
</context>
</TS>
