<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>BackgroundWork</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>中止しています...</source>
        <translation>Stopping...</translation>
    </message>
    <message>
        <source>仕上げ中...</source>
        <translation>Finishing...</translation>
    </message>
    <message>
        <source>画像を開いています...</source>
        <translation>Opening images...</translation>
    </message>
    <message>
        <source>仕上がりイメージを合成しています...</source>
        <translation>Composing the finished image...</translation>
    </message>
    <message>
        <source>保存しています...</source>
        <translation>Saving...</translation>
    </message>
</context>
<context>
    <name>CAboutDialog</name>
    <message>
        <source>tavelinのﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About tavelin</translation>
    </message>
    <message>
        <source>tavelin Version 1.0</source>
        <translation>tavelin Version 1.0</translation>
    </message>
    <message>
        <source>レンチキュラー印刷用の画像合成ソフトウェア</source>
        <translation>Image composition for lenticular prints</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CChartDialog</name>
    <message>
        <source>ピッチチャート</source>
        <translation>Pitch Chart</translation>
    </message>
    <message>
        <source>フレーム順チャート</source>
        <translation>Frame-Order Chart</translation>
    </message>
    <message>
        <source>プリンタの解像度(&amp;R)</source>
        <translation>Printer &amp;resolution</translation>
    </message>
    <message>
        <source>dpi</source>
        <translation>dpi</translation>
    </message>
    <message>
        <source>レンズの方向(&amp;D)</source>
        <translation>Lens &amp;direction</translation>
    </message>
    <message>
        <source>幅(&amp;W)</source>
        <translation>&amp;Width</translation>
    </message>
    <message>
        <source>高さ(&amp;H)</source>
        <translation>&amp;Height</translation>
    </message>
    <message>
        <source>トンボの余白(&amp;M)</source>
        <translation>&amp;Margin with crop marks</translation>
    </message>
    <message>
        <source>塗り足し(&amp;B)</source>
        <translation>&amp;Bleed</translation>
    </message>
    <message>
        <source>ピッチの始め(&amp;F)</source>
        <translation>Pitch &amp;from</translation>
    </message>
    <message>
        <source>ピッチの終わり(&amp;T)</source>
        <translation>Pitch &amp;to</translation>
    </message>
    <message>
        <source>刻み(&amp;S)</source>
        <translation>&amp;Step</translation>
    </message>
    <message>
        <source>フレーム数(&amp;N)</source>
        <translation>&amp;Number of frames</translation>
    </message>
    <message>
        <source>レンズピッチ(&amp;L)</source>
        <translation>&amp;Lens pitch</translation>
    </message>
    <message>
        <source>位相(&amp;A)</source>
        <translation>Ph&amp;ase</translation>
    </message>
    <message>
        <source>レンズ分</source>
        <translation>of a lens</translation>
    </message>
    <message>
        <source>逆順(&amp;V)</source>
        <translation>Re&amp;verse order</translation>
    </message>
    <message>
        <source>左右反転(&amp;I)</source>
        <translation>M&amp;irror</translation>
    </message>
    <message>
        <source>サンプリング(&amp;G)</source>
        <translation>Samplin&amp;g</translation>
    </message>
    <message>
        <source>最も近いドット</source>
        <translation>Nearest dot</translation>
    </message>
    <message>
        <source>混ぜ合わせ</source>
        <translation>Blend</translation>
    </message>
    <message>
        <source>保存(&amp;S)...</source>
        <translation>&amp;Save...</translation>
    </message>
    <message>
        <source>印刷(&amp;P)...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>閉じる(&amp;X)</source>
        <translation>Clos&amp;e</translation>
    </message>
    <message>
        <source>プロファイルを読み込む(&amp;O)...</source>
        <translation>L&amp;oad Profile...</translation>
    </message>
    <message>
        <source>出力: %1 x %2 ドット (%3 x %4 dpi)</source>
        <translation>Output: %1 x %2 dots (%3 x %4 dpi)</translation>
    </message>
    <message>
        <source>帯: %1 本 (各 %2 ドット)、%3 から %4 LPI</source>
        <translation>Bands: %1 of %2 dots each, %3 to %4 LPI</translation>
    </message>
    <message>
        <source>注意: レンズあたり %1 ドットはフレーム数 %2 より少ないため、
表示されないフレームがあります (このピッチと解像度では最大 %3 フレーム)。</source>
        <translation>Note: %1 dots under each lens are fewer than the %2 frames:
some frames cannot show (this pitch and resolution carry at most %3 frames).</translation>
    </message>
    <message>
        <source>チャートを作れません: </source>
        <translation>The chart cannot be made: </translation>
    </message>
    <message>
        <source>「%1」が数値ではありません。</source>
        <translation>&quot;%1&quot; is not a number.</translation>
    </message>
    <message>
        <source>解像度は 1 から 9600 までの 720 のような整数、または 1440 x 720 のような 2 つの整数です。</source>
        <translation>The resolution is a whole number from 1 to 9600 such as 720, or two such as 1440 x 720.</translation>
    </message>
    <message>
        <source>解像度は 1 から 9600 までの 720 のような整数です。</source>
        <translation>The resolution is a whole number from 1 to 9600, such as 720.</translation>
    </message>
    <message>
        <source>TIFFファイル(*.tif)|*.tif; *.tiff|PNGファイル(*.png)|*.png|JPEGファイル(*.jpg)|*.jpg; *.jpeg|ビットマップ(*.bmp)|*.bmp||</source>
        <translation>TIFF Files (*.tif)|*.tif; *.tiff|PNG Files (*.png)|*.png|JPEG Files (*.jpg)|*.jpg; *.jpeg|Bitmaps (*.bmp)|*.bmp||</translation>
    </message>
    <message>
        <source>ファイルの形式は拡張子で選びます: .tif, .png, .jpg, .bmp のいずれかです。</source>
        <translation>The file format follows the extension: one of .tif, .png, .jpg, .bmp.</translation>
    </message>
    <message>
        <source>チャートを保存できません。
</source>
        <translation>Cannot save the chart.
</translation>
    </message>
    <message>
        <source>チャートを作成しています...</source>
        <translation>Making the chart...</translation>
    </message>
    <message>
        <source>このチャートは大きすぎて印刷できません。ファイルに保存して印刷してください。</source>
        <translation>This chart is too large to print from here. Save it to a file and print that.</translation>
    </message>
    <message>
        <source>レンズプロファイル(*.profile)|*.profile; *.txt|全てのファイル|*.*||</source>
        <translation>Lens Profiles (*.profile)|*.profile; *.txt|All Files|*.*||</translation>
    </message>
    <message>
        <source>プロファイルを読み込めません。
</source>
        <translation>Cannot load the profile.
</translation>
    </message>
    <message>
        <source>印刷するものがありません。</source>
        <translation>There is nothing to print.</translation>
    </message>
    <message>
        <source>プリンタを開始できません。</source>
        <translation>The printer cannot start.</translation>
    </message>
    <message>
        <source>次のページを開始できません。</source>
        <translation>The next page cannot be started.</translation>
    </message>
    <message>
        <source>プロファイルを保存(&amp;E)...</source>
        <translation>Save Pro&amp;file...</translation>
    </message>
    <message>
        <source>プロファイルを保存できません。
</source>
        <translation>Cannot save the profile.
</translation>
    </message>
    <message>
        <source>TIFF の圧縮(&amp;C)</source>
        <translation>TIFF &amp;compression</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>CCompositionPanel</name>
    <message>
        <source>合成パネル</source>
        <translation>Composition Panel</translation>
    </message>
    <message>
        <source>画像ファイル|*.bmp; *.jpg; *.jpeg; *.png|全てのファイル|*.*||</source>
        <translation>Image files|*.bmp; *.jpg; *.jpeg; *.png|All files|*.*||</translation>
    </message>
    <message>
        <source>画像</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>↑</source>
        <translation>↑</translation>
    </message>
    <message>
        <source>↓</source>
        <translation>↓</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>画像枚数</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>枚</source>
        <translation>images</translation>
    </message>
    <message>
        <source>画像の最大幅</source>
        <translation>Max width</translation>
    </message>
    <message>
        <source>画像の最大高さ</source>
        <translation>Max height</translation>
    </message>
    <message>
        <source>合成</source>
        <translation>Composition</translation>
    </message>
    <message>
        <source>レンズの方向(&amp;E)</source>
        <translation>L&amp;ens direction</translation>
    </message>
    <message>
        <source>レンズあたりの
ピクセル数(&amp;F)</source>
        <translation>Pixel&amp;s per
lens</translation>
    </message>
    <message>
        <source>レンズの幅(&amp;L)</source>
        <translation>&amp;Lens pitch</translation>
    </message>
    <message>
        <source>仕上がり幅(&amp;W)</source>
        <translation>Print &amp;width</translation>
    </message>
    <message>
        <source>仕上がり高(&amp;G)</source>
        <translation>Print hei&amp;ght</translation>
    </message>
    <message>
        <source>画像の縦横比を保持(&amp;K)</source>
        <translation>&amp;Keep aspect ratio</translation>
    </message>
    <message>
        <source>リセット(&amp;R)</source>
        <translation>&amp;Reset</translation>
    </message>
    <message>
        <source>適用(&amp;A)</source>
        <translation>&amp;Apply</translation>
    </message>
    <message>
        <source>印刷(&amp;P)...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>画像幅(ピクセル)</source>
        <translation>Width (pixels)</translation>
    </message>
    <message>
        <source>画像高さ(ピクセル)</source>
        <translation>Height (pixels)</translation>
    </message>
    <message>
        <source>(仕上がりイメージ)</source>
        <translation>(finished image)</translation>
    </message>
    <message>
        <source>を読み込めません</source>
        <translation> cannot be read</translation>
    </message>
    <message>
        <source>印刷用に書き出し(&amp;X)...</source>
        <translation>E&amp;xport for print...</translation>
    </message>
</context>
<context>
    <name>CJobCommands</name>
    <message>
        <source>tavelin ジョブ(*.tavelin)|*.tavelin|全てのファイル|*.*||</source>
        <translation>tavelin jobs (*.tavelin)|*.tavelin|All files|*.*||</translation>
    </message>
    <message>
        <source>ジョブを開けません。
</source>
        <translation>Cannot open the job.
</translation>
    </message>
    <message>
        <source>ジョブを保存できません。
</source>
        <translation>Cannot save the job.
</translation>
    </message>
    <message>
        <source>次の画像を読み込めませんでした (移動または削除されたか、壊れています)。残りの画像は開きました。
</source>
        <translation>These images could not be read (moved, deleted or damaged). The other images were opened.
</translation>
    </message>
    <message>
        <source>ジョブは最後の保存から変更されています。保存しますか?</source>
        <translation>The job has changed since it was last saved. Save it?</translation>
    </message>
</context>
<context>
    <name>CLensPreviewDialog</name>
    <message>
        <source>レンズ効果プレビュー</source>
        <translation>Lens-Effect Preview</translation>
    </message>
    <message>
        <source>レンズピッチ(&amp;I):</source>
        <translation>Lens p&amp;itch:</translation>
    </message>
    <message>
        <source>プリンタの解像度(&amp;D):</source>
        <translation>Printer &amp;resolution:</translation>
    </message>
    <message>
        <source>dpi</source>
        <translation>dpi</translation>
    </message>
    <message>
        <source>レンズの向き(&amp;O):</source>
        <translation>Lens &amp;orientation:</translation>
    </message>
    <message>
        <source>位相 (レンズ)(&amp;H):</source>
        <translation>P&amp;hase (in lenses):</translation>
    </message>
    <message>
        <source>逆順(&amp;R)</source>
        <translation>Rever&amp;se order</translation>
    </message>
    <message>
        <source>見る位置(&amp;V):</source>
        <translation>&amp;Viewing position:</translation>
    </message>
    <message>
        <source>見える画像: %1 / %2</source>
        <translation>Frame seen: %1 / %2</translation>
    </message>
    <message>
        <source>再生(&amp;P)</source>
        <translation>&amp;Play</translation>
    </message>
    <message>
        <source>停止(&amp;P)</source>
        <translation>Sto&amp;p</translation>
    </message>
    <message>
        <source>閉じる(&amp;X)</source>
        <translation>Clos&amp;e</translation>
    </message>
    <message>
        <source>仕上がり %1 x %2 インチ (%3 x %4 ドット)、レンズ %5 本、1 レンズ %6 ドット</source>
        <translation>Finished %1 x %2 inches (%3 x %4 dots), %5 lenses, %6 dots a lens</translation>
    </message>
    <message>
        <source>画像 %1 枚に対して 1 レンズのドットは %2 です。見えない画像があります (このピッチと解像度では %3 枚まで)。</source>
        <translation>%2 dots under each lens are fewer than the %1 frames: some frames cannot show (this pitch and resolution carry at most %3 frames).</translation>
    </message>
    <message>
        <source>画像の大きさが違います。小さい画像は最も大きい画像の左上に白地で置いています。</source>
        <translation>The frames differ in size: the smaller ones lie on white at the top left of the largest.</translation>
    </message>
    <message>
        <source>画像がありません。合成パネルで画像を開いてください。</source>
        <translation>There are no frames. Open them in the composition panel.</translation>
    </message>
    <message>
        <source>仕上がりサイズがありません。合成パネルで設定してください。</source>
        <translation>There is no finished size. Set it in the composition panel.</translation>
    </message>
    <message>
        <source>レンズピッチは 0 より大きく 1000 以下の数です。</source>
        <translation>The lens pitch is a number above 0, at most 1000.</translation>
    </message>
    <message>
        <source>解像度は 1 から 9600 dpi の整数か、1440 x 720 のような 2 つです。</source>
        <translation>The resolution is a whole number from 1 to 9600 dpi, or two as 1440 x 720.</translation>
    </message>
    <message>
        <source>位相は 0 以上 1 未満の数です。</source>
        <translation>The phase is a number of at least 0 and below 1.</translation>
    </message>
    <message>
        <source>プレビューを作れません: </source>
        <translation>Cannot make the preview: </translation>
    </message>
    <message>
        <source>レンズ効果プレビューを作成しています...</source>
        <translation>Making the lens-effect preview...</translation>
    </message>
</context>
<context>
    <name>CPrintReadyExportDialog</name>
    <message>
        <source>印刷用に書き出し</source>
        <translation>Export for Print</translation>
    </message>
    <message>
        <source>プリンタの解像度(&amp;D)</source>
        <translation>Printer &amp;resolution</translation>
    </message>
    <message>
        <source>レンズの方向(&amp;N)</source>
        <translation>Lens directio&amp;n</translation>
    </message>
    <message>
        <source>画像の順序を逆にする(&amp;R)</source>
        <translation>Reverse the frame or&amp;der</translation>
    </message>
    <message>
        <source>位相(&amp;H)</source>
        <translation>P&amp;hase</translation>
    </message>
    <message>
        <source>レンズ分</source>
        <translation>of a lens</translation>
    </message>
    <message>
        <source>左右反転(&amp;M)</source>
        <translation>&amp;Mirror left to right</translation>
    </message>
    <message>
        <source>サンプリング(&amp;S)</source>
        <translation>&amp;Sampling</translation>
    </message>
    <message>
        <source>最も近いドット</source>
        <translation>Nearest dot</translation>
    </message>
    <message>
        <source>混ぜ合わせ</source>
        <translation>Blend</translation>
    </message>
    <message>
        <source>余白とトンボ(&amp;A)</source>
        <translation>M&amp;argin with marks</translation>
    </message>
    <message>
        <source>テスト用に一部だけ書き出す(&amp;T)</source>
        <translation>Only a &amp;test piece of the print</translation>
    </message>
    <message>
        <source>左</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>上</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>出力ファイル(&amp;O)</source>
        <translation>&amp;Output file</translation>
    </message>
    <message>
        <source>参照(&amp;F)...</source>
        <translation>Choose &amp;file...</translation>
    </message>
    <message>
        <source>プロファイルを読み込む(&amp;P)...</source>
        <translation>Load &amp;profile...</translation>
    </message>
    <message>
        <source>プロファイルを保存(&amp;V)...</source>
        <translation>Sa&amp;ve profile...</translation>
    </message>
    <message>
        <source>印刷(&amp;I)...</source>
        <translation>Pr&amp;int...</translation>
    </message>
    <message>
        <source>書き出し(&amp;E)</source>
        <translation>E&amp;xport</translation>
    </message>
    <message>
        <source>出力: %1 x %2 ドット (%3 x %4 dpi、1 ドット = %5 x %6 mm)
レンズあたり %7 ドット</source>
        <translation>Output: %1 x %2 dots (%3 x %4 dpi, 1 dot = %5 x %6 mm)
%7 dots per lens</translation>
    </message>
    <message>
        <source>警告: レンズあたりのドット数 %1 (%2 dpi、%3 LPI) が画像の枚数 %4 より少ないため、表示されない画像があります。このピッチと解像度で表示できるのは最大 %5 枚です。</source>
        <translation>Warning: %1 dots under each lens (%2 dpi, %3 LPI) are fewer than the %4 frames: some frames cannot show; this pitch and resolution carry at most %5 frames.</translation>
    </message>
    <message>
        <source>画像の大きさが揃っていません。小さい画像は最大の大きさ (%1 x %2 ピクセル) の白地の左上に置かれます。</source>
        <translation>The frames differ in size: each smaller frame is laid on white at the top left of the largest size (%1 x %2 pixels).</translation>
    </message>
    <message>
        <source>書き出す画像がありません。合成パネルで画像を開いてください。</source>
        <translation>There are no frames to export. Open the frames in the composition panel.</translation>
    </message>
    <message>
        <source>プリンタの解像度は 1 から 9600 の整数、または 1440 x 720 のように 2 つで入力してください。</source>
        <translation>Enter the printer resolution as a whole number from 1 to 9600, or two as 1440 x 720.</translation>
    </message>
    <message>
        <source>レンズピッチは 0 より大きく 1000 以下の数値で入力してください。</source>
        <translation>Enter the lens pitch as a number above 0, at most 1000.</translation>
    </message>
    <message>
        <source>仕上がり幅と仕上がり高は 0 より大きい数値で入力してください (一方は空欄にできます)。</source>
        <translation>Enter the print width and height as numbers above 0 (one of them may be left empty).</translation>
    </message>
    <message>
        <source>位相は 0 以上 1 未満の数値で入力してください。</source>
        <translation>Enter the phase as a number from 0 to below 1.</translation>
    </message>
    <message>
        <source>余白は 0、または 3 mm 以上で入力してください。</source>
        <translation>Enter the margin as 0, or 3 mm or more.</translation>
    </message>
    <message>
        <source>塗り足しは 0 以上、余白から 3 mm を引いた長さ以下で入力してください。</source>
        <translation>Enter the bleed as 0 or more, at most the margin less 3 mm.</translation>
    </message>
    <message>
        <source>テスト範囲は、左と上を 0 以上、幅と高さを 0 より大きい数値で入力してください。</source>
        <translation>Enter the test piece with its left and top 0 or more and its width and height above 0.</translation>
    </message>
    <message>
        <source>出力ファイルを指定してください。</source>
        <translation>Enter the output file.</translation>
    </message>
    <message>
        <source>出力ファイルの拡張子 (.tif、.png、.jpg、.bmp) から形式が決まります。</source>
        <translation>The output file&apos;s extension (.tif, .png, .jpg, .bmp) sets its format.</translation>
    </message>
    <message>
        <source>印刷の大きさが 1 ドット未満か、1 辺 %1 ドットを超えます。</source>
        <translation>The print is less than one dot, or more than %1 dots, on a side.</translation>
    </message>
    <message>
        <source>テスト範囲が %1 x %2 ドットの印刷の中に収まっていないか、1 ドット未満です。</source>
        <translation>The test piece is not within the print of %1 x %2 dots, or is under one dot.</translation>
    </message>
    <message>
        <source>余白を含めた印刷が 1 辺 %1 ドットを超えます。</source>
        <translation>The print and its margin are more than %1 dots on a side.</translation>
    </message>
    <message>
        <source>%1 ファイルには %2 x %3 ドットを保存できません: %4</source>
        <translation>A %1 file cannot hold %2 x %3 dots: %4</translation>
    </message>
    <message>
        <source>書き出せません。
</source>
        <translation>Cannot export.
</translation>
    </message>
    <message>
        <source>画像 %1 を読み込めません: %2</source>
        <translation>The frame %1 cannot be loaded: %2</translation>
    </message>
    <message>
        <source>メモリが足りないため書き出せません。</source>
        <translation>Cannot export: out of memory.</translation>
    </message>
    <message>
        <source>書き出しました: %1
%2 x %3 ドット、%4 x %5 dpi</source>
        <translation>Exported: %1
%2 x %3 dots, %4 x %5 dpi</translation>
    </message>
    <message>
        <source>印刷用の画像を書き出しています...</source>
        <translation>Exporting the print-ready image...</translation>
    </message>
    <message>
        <source>印刷用の画像を印刷しています...</source>
        <translation>Printing the print-ready image...</translation>
    </message>
    <message>
        <source>印刷できませんでした。
</source>
        <translation>Cannot print.
</translation>
    </message>
    <message>
        <source>JPEG の品質(&amp;Q)</source>
        <translation>JPEG &amp;quality</translation>
    </message>
    <message>
        <source>JPEG の品質は 1 から 100 の整数で入力してください。</source>
        <translation>Enter the JPEG quality as a whole number from 1 to 100.</translation>
    </message>
    <message>
        <source>ファイルの大きさ: %1</source>
        <translation>File size: %1</translation>
    </message>
    <message>
        <source>圧縮前 %1</source>
        <translation>%1 before compression</translation>
    </message>
    <message>
        <source>幅と高さの比 %1 が画像の比 %2 と %3% 違うため、画像は伸び縮みして印刷されます。</source>
        <translation>The width to height ratio %1 differs from the frames&apos; %2 by %3%: the frames will be printed stretched.</translation>
    </message>
    <message>
        <source>%1 の空き容量 (%2) が足りないため書き出せません。書き出すファイルは %3 になります。</source>
        <translation>Cannot export: the free space in %1 (%2) is too small for the file, which would be %3.</translation>
    </message>
    <message>
        <source>書き出すファイルは圧縮前で %1 あり、%2 の空き容量 (%3) を超えます。圧縮しても収まらなければ書き出しは途中で失敗します。書き出しますか?</source>
        <translation>The file is %1 before compression, more than the free space in %2 (%3). If compression does not make it fit, the export will fail part way. Export it?</translation>
    </message>
    <message>
        <source>書き出すファイルは %1 になります。書き出しますか?</source>
        <translation>The file will be %1. Export it?</translation>
    </message>
    <message>
        <source>出力ファイル %1 は合成の画像かジョブのファイルです。別のファイルを指定してください。</source>
        <translation>The output file %1 is a frame of the composition or the job itself. Choose another file.</translation>
    </message>
    <message>
        <source>レンズ効果プレビュー(&amp;L)...</source>
        <translation>&amp;Lens-Effect Preview...</translation>
    </message>
</context>
<context>
    <name>CSizeCalculatorDialog</name>
    <message>
        <source>仕上がりサイズと画像サイズの計算</source>
        <translation>Print Size and Image Size</translation>
    </message>
    <message>
        <source>レンズ</source>
        <translation>Lens</translation>
    </message>
    <message>
        <source>レンズの目幅</source>
        <translation>Lens pitch</translation>
    </message>
    <message>
        <source>レンズの方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>レンズあたり</source>
        <translation>Per lens</translation>
    </message>
    <message>
        <source>仕上がりサイズ</source>
        <translation>Print size</translation>
    </message>
    <message>
        <source>合成元画像のサイズ</source>
        <translation>Source image size</translation>
    </message>
    <message>
        <source>幅</source>
        <translation>W</translation>
    </message>
    <message>
        <source>高さ</source>
        <translation>H</translation>
    </message>
    <message>
        <source>→</source>
        <translation>→</translation>
    </message>
    <message>
        <source>←</source>
        <translation>←</translation>
    </message>
    <message>
        <source>閉じる(&amp;X)</source>
        <translation>Clos&amp;e</translation>
    </message>
</context>
<context>
    <name>CTavelinApp</name>
    <message>
        <source>tavelin: lenticular image composition</source>
        <translation>tavelin: lenticular image composition</translation>
    </message>
    <message>
        <source>Print the composition directly to the default printer, then exit.</source>
        <translation>Print the composition directly to the default printer, then exit.</translation>
    </message>
    <message>
        <source>A job (.tavelin) to open, or image files to add as frames.</source>
        <translation>A job (.tavelin) to open, or image files to add as frames.</translation>
    </message>
    <message>
        <source>[file...]</source>
        <translation>[file...]</translation>
    </message>
</context>
<context>
    <name>CTavelinView</name>
    <message>
        <source>ビットマップ(*.bmp)|*.bmp|PNGファイル(*.png)|*.png|JPEGファイル(*.jpg)|*.jpg; *.jpeg||</source>
        <translation>Bitmap (*.bmp)|*.bmp|PNG file (*.png)|*.png|JPEG file (*.jpg)|*.jpg; *.jpeg||</translation>
    </message>
    <message>
        <source> は既に存在します。
上書きしますか?</source>
        <translation> already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>印刷を開始できませんでした。</source>
        <translation>Printing could not be started.</translation>
    </message>
</context>
<context>
    <name>EngineReasons</name>
    <message>
        <source>画像がありません</source>
        <translation>no frames</translation>
    </message>
    <message>
        <source>ピクセルのない画像があります</source>
        <translation>a frame has no pixels</translation>
    </message>
    <message>
        <source>レンズピッチが 0 より大きく 1000 LPI 以下ではありません</source>
        <translation>the lens pitch is not above 0 and at most 1000 lines per inch</translation>
    </message>
    <message>
        <source>解像度が 1 から 9600 dpi ではありません</source>
        <translation>the resolution is not 1 to 9600 dots per inch</translation>
    </message>
    <message>
        <source>位相が 0 以上 1 未満ではありません</source>
        <translation>the phase is not at least 0 and below 1</translation>
    </message>
    <message>
        <source>印刷の 1 辺が 1 から %1 ドットではありません</source>
        <translation>the print is not 1 to %1 dots a side</translation>
    </message>
    <message>
        <source>塗り足しが 0 から %1 ドットではありません</source>
        <translation>the bleed is not 0 to %1 dots</translation>
    </message>
    <message>
        <source>書き出す部分が印刷と塗り足しの中にありません</source>
        <translation>the part to write does not lie within the print and its bleed</translation>
    </message>
    <message>
        <source>余白が 0 以上の長さではありません</source>
        <translation>the margin is not a size of 0 or more</translation>
    </message>
    <message>
        <source>余白は 0 か、トンボに必要な 3 mm 以上です</source>
        <translation>a margin is 0 or at least 3 mm, which the marks need</translation>
    </message>
    <message>
        <source>塗り足しが 0 以上の長さではありません</source>
        <translation>the bleed is not a size of 0 or more</translation>
    </message>
    <message>
        <source>塗り足しは、余白からトンボに必要な 3 mm を引いた長さまでです</source>
        <translation>the bleed is at most the margin less 3 mm, which the marks need</translation>
    </message>
    <message>
        <source>チャートの 1 辺が 1 から %1 ドットではありません</source>
        <translation>the chart is not 1 to %1 dots a side</translation>
    </message>
    <message>
        <source>刻みが 0 より大きくありません</source>
        <translation>the step is not above 0</translation>
    </message>
    <message>
        <source>刻みの小数が %1 桁を超え、ラベルに書ききれません (そこまで近いピッチはどの印刷でも見分けられません)</source>
        <translation>the step has more than %1 decimals, more than the labels carry (no print tells such pitches apart)</translation>
    </message>
    <message>
        <source>範囲の始めが終わりより小さくありません</source>
        <translation>the range&apos;s start is not below its end</translation>
    </message>
    <message>
        <source>0 より大きく 1000 LPI 以下の範囲の外のピッチがあります</source>
        <translation>a pitch is outside above 0 to 1000 lines per inch</translation>
    </message>
    <message>
        <source>この範囲と刻みでは帯が %1 本を超えます。刻みを大きくするか、範囲を狭めてください</source>
        <translation>the range and step make more than %1 bands: take a larger step or a narrower range</translation>
    </message>
    <message>
        <source>最後の帯のピッチ %1 が 1000 LPI を超えます</source>
        <translation>the last band&apos;s pitch, %1, is above 1000 lines per inch</translation>
    </message>
    <message>
        <source>%1 本の帯がそれぞれ %2 ドットになり、3 mm に足りません。帯の並ぶ向きにチャートを大きくするか、範囲を狭めてください</source>
        <translation>the %1 bands would be %2 dots each, under 3 mm: make the chart larger across the bands or the range narrower</translation>
    </message>
    <message>
        <source>ラベルの横に模様の場所が 10 mm 残りません。模様の向きに 26 mm 以上にしてください</source>
        <translation>the chart leaves under 10 mm beside the labels for the pattern: make it at least 26 mm along the pattern</translation>
    </message>
    <message>
        <source>余白を含めたチャートの 1 辺が %1 ドットを超えます</source>
        <translation>the chart and its margin are more than %1 dots a side</translation>
    </message>
    <message>
        <source>フレーム順チャートのフレーム数は %1 から %2 です</source>
        <translation>the order chart takes %1 to %2 frames</translation>
    </message>
    <message>
        <source>フレーム順チャートは一部だけを書き出せません</source>
        <translation>the order chart is written whole</translation>
    </message>
    <message>
        <source>印刷は %1 x %2 インチで、%3 x %4 dpi では 1 辺が 1 ドットに足りません</source>
        <translation>the print would be %1 x %2 in, less than one dot on a side at %3 x %4 dpi</translation>
    </message>
    <message>
        <source>印刷は %1 x %2 インチで、%3 x %4 dpi では 1 辺が %5 ドットを超えます</source>
        <translation>the print would be %1 x %2 in, more than %5 dots on a side at %3 x %4 dpi</translation>
    </message>
    <message>
        <source>余白を含めた印刷の 1 辺が %1 ドットを超えます</source>
        <translation>the print and its margin would be more than %1 dots on a side</translation>
    </message>
    <message>
        <source>%1 ファイルに %2 x %3 ドットは収まりません: %4</source>
        <translation>a %1 file cannot hold %2 x %3 dots: %4</translation>
    </message>
    <message>
        <source>出力は 1 x 1 ドット以上です (%1 x %2 ドットが指定されました)。</source>
        <translation>The output must be at least 1 x 1 dots; asked for %1 x %2.</translation>
    </message>
    <message>
        <source>解像度は 1 dpi 以上です (%1 x %2 dpi が指定されました)。</source>
        <translation>The resolution must be at least 1 dot per inch; asked for %1 x %2.</translation>
    </message>
    <message>
        <source>TIFF の 1 辺は %1 ドットまでです。この出力は %2 x %3 ドットです。</source>
        <translation>TIFF holds at most %1 dots a side; this output is %2 x %3 dots.</translation>
    </message>
    <message>
        <source>1 辺が %1 ドットを超える PNG ファイルはほとんどのプログラムで開けません (libpng が拒否します)。この出力は %2 x %3 ドットです。</source>
        <translation>PNG files over %1 dots a side do not open in most programs (libpng refuses them); this output is %2 x %3 dots.</translation>
    </message>
    <message>
        <source>JPEG (libjpeg-turbo) の 1 辺は %1 ドットまでです。この出力は %2 x %3 ドットです。</source>
        <translation>JPEG (libjpeg-turbo) holds at most %1 dots a side; this output is %2 x %3 dots.</translation>
    </message>
    <message>
        <source>BMP の 1 辺は %1 ドットまでです。この出力は %2 x %3 ドットです。</source>
        <translation>BMP holds at most %1 dots a side; this output is %2 x %3 dots.</translation>
    </message>
    <message>
        <source>BMP ファイルは 4 GiB までです。この %1 x %2 ドットの出力には %3 GB 必要です。TIFF なら保存できます。</source>
        <translation>BMP files hold at most 4 GiB; this output of %1 x %2 dots needs %3 GB. TIFF holds it.</translation>
    </message>
    <message>
        <source>%1 の %3 に記録できる解像度は %2 dpi までです (%4 x %5 dpi が指定されました)。</source>
        <translation>%1 records at most %2 dots per inch in its %3; asked for %4 x %5.</translation>
    </message>
    <message>
        <source>JPEG の品質は 1 から 100 です (%1 が指定されました)。</source>
        <translation>JPEG quality must be 1 to 100; asked for %1.</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>ﾌｧｲﾙ(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>新規作成(&amp;N)	Ctrl+N</source>
        <translation>&amp;New	Ctrl+N</translation>
    </message>
    <message>
        <source>開く(&amp;O)...	Ctrl+O</source>
        <translation>&amp;Open...	Ctrl+O</translation>
    </message>
    <message>
        <source>閉じる(&amp;C)	Ctrl+W</source>
        <translation>&amp;Close	Ctrl+W</translation>
    </message>
    <message>
        <source>上書き保存(&amp;S)	Ctrl+S</source>
        <translation>&amp;Save	Ctrl+S</translation>
    </message>
    <message>
        <source>名前を付けて保存(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>ジョブを開く(&amp;J)...</source>
        <translation>Open &amp;Job...</translation>
    </message>
    <message>
        <source>ジョブを保存(&amp;B)...</source>
        <translation>Save Jo&amp;b...</translation>
    </message>
    <message>
        <source>印刷(&amp;P)...	Ctrl+P</source>
        <translation>&amp;Print...	Ctrl+P</translation>
    </message>
    <message>
        <source>印刷ﾌﾟﾚﾋﾞｭｰ(&amp;V)</source>
        <translation>Print Pre&amp;view</translation>
    </message>
    <message>
        <source>ﾌﾟﾘﾝﾀの設定(&amp;R)...</source>
        <translation>P&amp;rint Setup...</translation>
    </message>
    <message>
        <source>最近使ったﾌｧｲﾙ</source>
        <translation>Recent File</translation>
    </message>
    <message>
        <source>ｱﾌﾟﾘｹｰｼｮﾝの終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>ﾂｰﾙ ﾊﾞｰ(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>ｽﾃｰﾀｽ ﾊﾞｰ(&amp;S)</source>
        <translation>&amp;Status Bar</translation>
    </message>
    <message>
        <source>合成パネル(&amp;E)	Ctrl+E</source>
        <translation>Composition Pan&amp;el	Ctrl+E</translation>
    </message>
    <message>
        <source>再表示(&amp;F)	F5</source>
        <translation>Re&amp;fresh	F5</translation>
    </message>
    <message>
        <source>ウィンドウに合わせる(&amp;W)</source>
        <translation>Fit to &amp;Window</translation>
    </message>
    <message>
        <source>実寸 (100%)(&amp;A)	Ctrl+0</source>
        <translation>&amp;Actual Size (100%)	Ctrl+0</translation>
    </message>
    <message>
        <source>1 ピクセル = 1 ドット(&amp;D)</source>
        <translation>1 Pixel = 1 &amp;Dot</translation>
    </message>
    <message>
        <source>拡大(&amp;I)	Ctrl++</source>
        <translation>Zoom &amp;In	Ctrl++</translation>
    </message>
    <message>
        <source>縮小(&amp;O)	Ctrl+-</source>
        <translation>Zoom &amp;Out	Ctrl+-</translation>
    </message>
    <message>
        <source>ツール(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>仕上がりサイズと画像サイズの計算(&amp;C)</source>
        <translation>&amp;Calculate Print Size and Image Size...</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>tavelin のﾊﾞｰｼﾞｮﾝ情報(&amp;A)...</source>
        <translation>&amp;About tavelin...</translation>
    </message>
    <message>
        <source>TAVELIN</source>
        <translation>TAVELIN</translation>
    </message>
    <message>
        <source>印刷(&amp;P)...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>印刷プレビュー(&amp;R)</source>
        <translation>P&amp;rint Preview</translation>
    </message>
    <message>
        <source>言語 / Language(&amp;L)</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>日本語</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>印刷用に書き出し(&amp;E)...</source>
        <translation>&amp;Export for print...</translation>
    </message>
    <message>
        <source>ピッチチャート(&amp;P)...</source>
        <translation>&amp;Pitch Chart...</translation>
    </message>
    <message>
        <source>フレーム順チャート(&amp;O)...</source>
        <translation>Frame-&amp;Order Chart...</translation>
    </message>
    <message>
        <source>レンズ効果プレビュー(&amp;L)...</source>
        <translation>&amp;Lens-Effect Preview...</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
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
        <source>選択したファイルを表示
表示</source>
        <translation>Show the selected file
Show</translation>
    </message>
    <message>
        <source>画像ファイルを閉じる
閉じる</source>
        <translation>Close the image file
Close</translation>
    </message>
    <message>
        <source>画像を1つ上へ移動します
上へ</source>
        <translation>Move the image up one place
Move Up</translation>
    </message>
    <message>
        <source>画像を1つ下へ移動します
下へ</source>
        <translation>Move the image down one place
Move Down</translation>
    </message>
    <message>
        <source>再表示します
再表示</source>
        <translation>Redraw the view
Refresh</translation>
    </message>
    <message>
        <source>コントロールパネルの表示/非表示
コントロールパネルの表示切り替え</source>
        <translation>Show or hide the control panel
Toggle Control Panel</translation>
    </message>
    <message>
        <source>仕上がりサイズと画像サイズの計算
仕上がりサイズと画像サイズを計算</source>
        <translation>Calculate the print size and the image size
Calculate Print Size and Image Size</translation>
    </message>
    <message>
        <source>画像の合成ダイアログを表示
画像を合成</source>
        <translation>Show the composition panel
Compose Images</translation>
    </message>
    <message>
        <source>保存したジョブを開く
ジョブを開く</source>
        <translation>Open a saved job
Open Job</translation>
    </message>
    <message>
        <source>画像の並びと設定をジョブとして保存
ジョブを保存</source>
        <translation>Save the images&apos; order and settings as a job
Save Job</translation>
    </message>
    <message>
        <source>画像全体をウィンドウに合わせて表示
ウィンドウに合わせる</source>
        <translation>Fit the whole image in the window
Fit to Window</translation>
    </message>
    <message>
        <source>画像を仕上がりの実寸で表示
実寸</source>
        <translation>Show the image at its printed size
Actual Size</translation>
    </message>
    <message>
        <source>画像の1ピクセルを画面の1ドットで表示
1 ピクセル = 1 ドット</source>
        <translation>Show one image pixel as one screen dot
1 Pixel = 1 Dot</translation>
    </message>
    <message>
        <source>表示を拡大します
拡大</source>
        <translation>Zoom in
Zoom In</translation>
    </message>
    <message>
        <source>表示を縮小します
縮小</source>
        <translation>Zoom out
Zoom Out</translation>
    </message>
    <message>
        <source>tavelin</source>
        <translation>tavelin</translation>
    </message>
    <message>
        <source>ﾚﾃﾞｨ</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>新規にﾌｧｲﾙを作成
新規ﾌｧｲﾙ</source>
        <translation>Create a new file
New File</translation>
    </message>
    <message>
        <source>既存のﾌｧｲﾙを開く
開く</source>
        <translation>Open an existing file
Open</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを閉じる
閉じる</source>
        <translation>Close the active file
Close</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを上書きして保存
保存</source>
        <translation>Save the active file
Save</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを新しい名前で保存
名前をつけて保存</source>
        <translation>Save the active file under a new name
Save As</translation>
    </message>
    <message>
        <source>印刷ｵﾌﾟｼｮﾝの変更
ﾍﾟｰｼﾞ ﾚｲｱｳﾄの設定</source>
        <translation>Change the printing options
Page Setup</translation>
    </message>
    <message>
        <source>ﾌﾟﾘﾝﾀ/印刷ｵﾌﾟｼｮﾝの変更
印刷設定</source>
        <translation>Change the printer and the printing options
Print Setup</translation>
    </message>
    <message>
        <source>作業中のﾌｧｲﾙを印刷
印刷</source>
        <translation>Print the active file
Print</translation>
    </message>
    <message>
        <source>印刷ｲﾒｰｼﾞを表示
印刷ﾌﾟﾚﾋﾞｭｰ</source>
        <translation>Show the pages as they will print
Print Preview</translation>
    </message>
    <message>
        <source>指定のﾌｧｲﾙを開く</source>
        <translation>Open this file</translation>
    </message>
    <message>
        <source>ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示
ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>Show program information, version and copyright
About</translation>
    </message>
    <message>
        <source>ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示
終了</source>
        <translation>Quit the application, offering to save files
Exit</translation>
    </message>
    <message>
        <source>EXT</source>
        <translation>EXT</translation>
    </message>
    <message>
        <source>CAP</source>
        <translation>CAP</translation>
    </message>
    <message>
        <source>NUM</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation>SCRL</translation>
    </message>
    <message>
        <source>上書</source>
        <translation>OVR</translation>
    </message>
    <message>
        <source>記録</source>
        <translation>REC</translation>
    </message>
    <message>
        <source>ｶﾅ</source>
        <translation>KANA</translation>
    </message>
    <message>
        <source>ﾂｰﾙ ﾊﾞｰの 表示/非表示
ﾂｰﾙ ﾊﾞｰの表示切り替え</source>
        <translation>Show or hide the toolbar
Toggle Toolbar</translation>
    </message>
    <message>
        <source>ｽﾃｰﾀｽ ﾊﾞｰの 表示/非表示
ｽﾃｰﾀｽ ﾊﾞｰの表示切り替え</source>
        <translation>Show or hide the status bar
Toggle Status Bar</translation>
    </message>
    <message>
        <source>ｳｨﾝﾄﾞｳのｻｲｽﾞを変更</source>
        <translation>Change the window size</translation>
    </message>
    <message>
        <source>ｳｨﾝﾄﾞｳの位置を変更</source>
        <translation>Change the window position</translation>
    </message>
    <message>
        <source>ｳｨﾝﾄﾞｳを最小化する</source>
        <translation>Minimize the window</translation>
    </message>
    <message>
        <source>ｳｨﾝﾄﾞｳを最大化する</source>
        <translation>Maximize the window</translation>
    </message>
    <message>
        <source>次のｳｨﾝﾄﾞｳに切り替える</source>
        <translation>Switch to the next window</translation>
    </message>
    <message>
        <source>前のｳｨﾝﾄﾞｳに切り替える</source>
        <translation>Switch to the previous window</translation>
    </message>
    <message>
        <source>作業中のｳｨﾝﾄﾞｳを閉じ、変更したﾌｧｲﾙの保存を指示</source>
        <translation>Close the active window, offering to save changed files</translation>
    </message>
    <message>
        <source>ｳｨﾝﾄﾞｳを通常のｻｲｽﾞに戻す</source>
        <translation>Restore the window to its normal size</translation>
    </message>
    <message>
        <source>ｱﾌﾟﾘｹｰｼｮﾝの切り替え</source>
        <translation>Switch applications</translation>
    </message>
    <message>
        <source>印刷ﾌﾟﾚﾋﾞｭｰ ﾓｰﾄﾞの終わり
ﾌﾟﾚﾋﾞｭｰのｷｬﾝｾﾙ</source>
        <translation>Close print preview mode
Cancel Preview</translation>
    </message>
    <message>
        <source>仕上がりイメージの合成に失敗しました。</source>
        <translation>Composing the finished image failed.</translation>
    </message>
    <message>
        <source>画像の保存に失敗しました。</source>
        <translation>Saving the image failed.</translation>
    </message>
    <message>
        <source>表示中: %1 (%2 x %3 ピクセル)</source>
        <translation>Showing: %1 (%2 x %3 pixels)</translation>
    </message>
    <message>
        <source>仕上がりイメージ</source>
        <translation>Finished image</translation>
    </message>
    <message>
        <source>倍率: %1%</source>
        <translation>Zoom: %1%</translation>
    </message>
    <message>
        <source>解像度: %1 x %2 ppi</source>
        <translation>Resolution: %1 x %2 ppi</translation>
    </message>
    <message>
        <source>表示言語は次回の起動から変わります。
The language changes at the next start.</source>
        <translation>The language changes at the next start.
表示言語は次回の起動から変わります。</translation>
    </message>
    <message>
        <source>次回の起動から日本語で表示
日本語</source>
        <translation>Show the application in Japanese from the next start
Japanese</translation>
    </message>
    <message>
        <source>次回の起動から英語で表示
英語</source>
        <translation>Show the application in English from the next start
English</translation>
    </message>
    <message>
        <source>プリンタの解像度で印刷用の画像を書き出す
印刷用に書き出し</source>
        <translation>Write the print-ready image at the printer&apos;s resolution
Export for print</translation>
    </message>
    <message>
        <source>レンズシートの本当のピッチを探すチャートを保存または印刷
ピッチチャート</source>
        <translation>Save or print a chart that finds the lens sheet&apos;s true pitch
Pitch Chart</translation>
    </message>
    <message>
        <source>フレームの順序と位相を確かめるチャートを保存または印刷
フレーム順チャート</source>
        <translation>Save or print a chart that checks the frame order and the phase
Frame-Order Chart</translation>
    </message>
    <message>
        <source>レンズを通して見える印刷を見る位置ごとに表示
レンズ効果プレビュー</source>
        <translation>Show the print as its lenses show it from each viewing position
Lens-Effect Preview</translation>
    </message>
</context>
<context>
    <name>Units</name>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>インチ</source>
        <translation>inch</translation>
    </message>
    <message>
        <source>ピクセル</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>LPI</source>
        <translation>LPI</translation>
    </message>
    <message>
        <source>縦ライン</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>横ライン</source>
        <translation>Horizontal</translation>
    </message>
</context>
</TS>
