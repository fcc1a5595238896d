<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Kalvoro</source>
        <translation>Kalvoro</translation>
    </message>
    <message>
        <source>Lucky draws for parties and award nights.</source>
        <translation>为年会与颁奖晚会而做的抽奖程序。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
</context>
<context>
    <name>CandidateFiles</name>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1 is not a readable %2</source>
        <translation>%1 不是可读取的%2</translation>
    </message>
    <message>
        <source>it has more than %L1 entries</source>
        <translation>条目超过 %L1 个</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>这是一个文件夹</translation>
    </message>
    <message>
        <source>it is larger than %1 MB, too large for a list</source>
        <translation>文件大于 %1 MB，作为名单过大</translation>
    </message>
    <message>
        <source>.xlsx workbook</source>
        <translation>.xlsx 工作簿</translation>
    </message>
    <message>
        <source>%1 is missing</source>
        <translation>缺少 %1</translation>
    </message>
    <message>
        <source>%1 would unpack to more than %2 MB</source>
        <translation>%1 解压后将超过 %2 MB</translation>
    </message>
    <message>
        <source>%1 is compressed more than %2 to 1</source>
        <translation>%1 的压缩比超过 %2 比 1</translation>
    </message>
    <message>
        <source>a relationship points outside the workbook: %1</source>
        <translation>有关系指向工作簿之外：%1</translation>
    </message>
    <message>
        <source>xl/workbook.xml is missing</source>
        <translation>缺少 xl/workbook.xml</translation>
    </message>
    <message>
        <source>a cell names a missing shared string</source>
        <translation>有单元格引用了不存在的共享字符串</translation>
    </message>
    <message>
        <source>a cell lies beyond the last column</source>
        <translation>有单元格超出了最后一列</translation>
    </message>
    <message>
        <source>the file cannot be opened</source>
        <translation>无法打开文件</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>unsupported text encoding</source>
        <translation>不支持的文本编码</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>错误 %1</translation>
    </message>
    <message>
        <source>Excel 97-2003 workbook</source>
        <translation>Excel 97-2003 工作簿</translation>
    </message>
    <message>
        <source>it is password-protected</source>
        <translation>文件受密码保护</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>没有权限</translation>
    </message>
    <message>
        <source>a line is longer than %1 KB, which no list has</source>
        <translation>有一行超过 %1 KB，名单中不会有这样的行</translation>
    </message>
    <message>
        <source>a record has more than %L1 fields or a field more than %L2 characters (is a quote left open?)</source>
        <translation>有记录超过 %L1 个字段，或有字段超过 %L2 个字符（是否有引号没有闭合？）</translation>
    </message>
    <message>
        <source>it claims %1 rows and %2 columns, more than a sheet has</source>
        <translation>它声称有 %1 行、%2 列，超出了工作表的容量</translation>
    </message>
    <message>
        <source>its compound file directory is damaged</source>
        <translation>它的复合文件目录已损坏</translation>
    </message>
    <message>
        <source>a directory entry claims a %1-byte name</source>
        <translation>一个目录项声称名称长 %1 字节</translation>
    </message>
</context>
<context>
    <name>Catalogues</name>
    <message>
        <source>Tiger</source>
        <translation>老虎</translation>
    </message>
    <message>
        <source>Abstract</source>
        <translation>抽象</translation>
    </message>
    <message>
        <source>Naivete </source>
        <translation>童趣</translation>
    </message>
    <message>
        <source>Lucky</source>
        <translation>幸运</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>Gorgeous</source>
        <translation>华丽</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Deep</source>
        <translation>深邃</translation>
    </message>
    <message>
        <source>Morden</source>
        <translation>现代</translation>
    </message>
    <message>
        <source>Nature</source>
        <translation>自然</translation>
    </message>
    <message>
        <source>Wedding</source>
        <translation>婚礼</translation>
    </message>
    <message>
        <source>Kung hei fat choy </source>
        <translation>恭喜发财</translation>
    </message>
    <message>
        <source>Happy holiday</source>
        <translation>节日快乐</translation>
    </message>
    <message>
        <source>Happy New Year</source>
        <translation>新年快乐</translation>
    </message>
    <message>
        <source>drum1</source>
        <translation>鼓声1</translation>
    </message>
    <message>
        <source>drum2</source>
        <translation>鼓声2</translation>
    </message>
    <message>
        <source>drum3</source>
        <translation>鼓声3</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>滚动</translation>
    </message>
    <message>
        <source>Music1</source>
        <translation>音乐1</translation>
    </message>
    <message>
        <source>Music2</source>
        <translation>音乐2</translation>
    </message>
    <message>
        <source>Background1</source>
        <translation>背景1</translation>
    </message>
    <message>
        <source>Background 2</source>
        <translation>背景2</translation>
    </message>
    <message>
        <source>Background 3</source>
        <translation>背景3</translation>
    </message>
    <message>
        <source>Background 4</source>
        <translation>背景4</translation>
    </message>
    <message>
        <source>Background 5</source>
        <translation>背景5</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>揭晓</translation>
    </message>
    <message>
        <source>Music3</source>
        <translation>音乐3</translation>
    </message>
    <message>
        <source>Applause</source>
        <translation>掌声</translation>
    </message>
    <message>
        <source>Gong</source>
        <translation>锣声</translation>
    </message>
    <message>
        <source>Drum</source>
        <translation>鼓声</translation>
    </message>
    <message>
        <source>NBA</source>
        <translation>NBA</translation>
    </message>
    <message>
        <source>Sweet heart</source>
        <translation>甜心</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Konami</source>
        <translation>Konami</translation>
    </message>
    <message>
        <source>Break out</source>
        <translation>突围</translation>
    </message>
    <message>
        <source>Apache</source>
        <translation>阿帕奇</translation>
    </message>
    <message>
        <source>Life Cup</source>
        <translation>生命之杯</translation>
    </message>
    <message>
        <source>Violin</source>
        <translation>小提琴</translation>
    </message>
    <message>
        <source>Sweet</source>
        <translation>甜蜜</translation>
    </message>
    <message>
        <source>ButterFly</source>
        <translation>蝴蝶</translation>
    </message>
    <message>
        <source>HuoHuo</source>
        <translation>火火</translation>
    </message>
    <message>
        <source>Clarino</source>
        <translation>号角</translation>
    </message>
    <message>
        <source>Army Clarino</source>
        <translation>军号</translation>
    </message>
    <message>
        <source>Portliness</source>
        <translation>威仪</translation>
    </message>
    <message>
        <source>Gongxi</source>
        <translation>恭喜</translation>
    </message>
    <message>
        <source>Happy girl</source>
        <translation>快乐女孩</translation>
    </message>
    <message>
        <source>DJ</source>
        <translation>DJ</translation>
    </message>
    <message>
        <source>User-defined</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
</context>
<context>
    <name>ControlStrip</name>
    <message>
        <source>begin</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>winner</source>
        <translation>中奖者</translation>
    </message>
    <message>
        <source>help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>roll number at same time(only word lottery)</source>
        <translation>每次同时滚动的个数（仅文字抽奖）</translation>
    </message>
    <message>
        <source>roll speed</source>
        <translation>滚动速度</translation>
    </message>
    <message>
        <source>Prize Class</source>
        <translation>奖项</translation>
    </message>
    <message>
        <source>⚠ Standby copy failed</source>
        <translation>⚠ 备用副本写入失败</translation>
    </message>
    <message>
        <source>The draw goes on; the next change tries again.</source>
        <translation>抽奖照常进行；下次有变化时会再试一次。</translation>
    </message>
</context>
<context>
    <name>Database</name>
    <message>
        <source>it has no Kalvoro tables</source>
        <translation>其中没有 Kalvoro 的数据表</translation>
    </message>
    <message>
        <source>The database file %1 cannot be used:
%2

Kalvoro has left the file as it is. Move it away to start with a new database, or restore a good copy.</source>
        <translation>数据库文件 %1 无法使用：
%2

Kalvoro 没有改动该文件。将它移走即可用新数据库开始，或者恢复一份完好的副本。</translation>
    </message>
    <message>
        <source>The database file %1 is damaged:
%2

Winners recorded now may be lost. Close Kalvoro and restore a backup copy of db.sqlite (put the copy in place of the damaged file), or move the damaged file away to start with a new database.</source>
        <translation>数据库文件 %1 已损坏：
%2

现在记录的中奖者可能会丢失。请关闭 Kalvoro 并恢复 db.sqlite 的备份（用备份替换损坏的文件），或者把损坏的文件移走，用新数据库开始。</translation>
    </message>
</context>
<context>
    <name>DrawSession</name>
    <message>
        <source>PRESS ENTER KEY TO BEGIN</source>
        <translation>按回车键开始</translation>
    </message>
    <message>
        <source>After Set Lottery Class,Press Space Bar</source>
        <translation>选好奖项后，按空格键</translation>
    </message>
    <message>
        <source>Press Space Bar to Draw</source>
        <translation>按空格键抽出</translation>
    </message>
    <message>
        <source>Press Enter Key to Begin Next</source>
        <translation>按回车键开始下一轮</translation>
    </message>
    <message>
        <source>There are %1 persons who won %2</source>
        <translation>已有 %1 人获得%2</translation>
    </message>
    <message>
        <source>Save Failure!
The display shows an error, not winners: nothing was recorded.</source>
        <translation>保存失败！
屏幕上显示的是错误信息而不是中奖者：没有记录任何结果。</translation>
    </message>
    <message>
        <source>Saving...</source>
        <translation>正在保存……</translation>
    </message>
    <message>
        <source>Not recorded - Press Enter Key to Begin Next</source>
        <translation>未记录 - 按回车键开始下一轮</translation>
    </message>
    <message>
        <source>The database is in use by another program; Kalvoro waited %1 s for it (%2).</source>
        <translation>数据库正被另一个程序使用；Kalvoro 已等待 %1 秒（%2）。</translation>
    </message>
    <message>
        <source>The database file is read-only (%1).</source>
        <translation>数据库文件是只读的（%1）。</translation>
    </message>
    <message>
        <source>The database file could not be written (%1).</source>
        <translation>无法写入数据库文件（%1）。</translation>
    </message>
    <message>
        <source>The disk is full (%1).</source>
        <translation>磁盘已满（%1）。</translation>
    </message>
    <message>
        <source>The database file cannot be opened: has it been moved or deleted? (%1)</source>
        <translation>无法打开数据库文件：是否已被移动或删除？（%1）</translation>
    </message>
    <message>
        <source>Save Failure!
%1

%2 (%3) has not been recorded. Try again?

Yes: try again once the cause is put right.
No: give up; nothing of this draw is recorded, and whoever is on screen stays in the draw.</source>
        <translation>保存失败！
%1

%2（%3）没有记录下来。要重试吗？

是：排除原因后重试。
否：放弃；本次抽奖不记录任何结果，屏幕上的人仍留在抽奖中。</translation>
    </message>
</context>
<context>
    <name>ErrorGuard</name>
    <message>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>“%1”不是有效的整数</translation>
    </message>
</context>
<context>
    <name>FontPage</name>
    <message>
        <source>KALVORO WORD</source>
        <translation>KALVORO 抽奖</translation>
    </message>
    <message>
        <source>&amp;FONT</source>
        <translation>字体(&amp;F)</translation>
    </message>
</context>
<context>
    <name>GeneralPage</name>
    <message>
        <source>Lottery Mode</source>
        <translation>抽奖模式</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>照片</translation>
    </message>
    <message>
        <source>Word</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Skin</source>
        <translation>皮肤</translation>
    </message>
    <message>
        <source>orange</source>
        <translation>橙色</translation>
    </message>
    <message>
        <source>green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Choose a picture</source>
        <translation>选择图片</translation>
    </message>
    <message>
        <source>Choose a sound file</source>
        <translation>选择声音文件</translation>
    </message>
    <message>
        <source>Play this file</source>
        <translation>播放此文件</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>Lottery Title</source>
        <translation>抽奖标题</translation>
    </message>
    <message>
        <source>Audience screen</source>
        <translation>观众屏幕</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Background Picture</source>
        <translation>背景图片</translation>
    </message>
    <message>
        <source>User Defined </source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Roll Background Music</source>
        <translation>滚动背景音乐</translation>
    </message>
    <message>
        <source>User defined</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Winner Background Music</source>
        <translation>中奖背景音乐</translation>
    </message>
    <message>
        <source>Main window</source>
        <translation>主窗口</translation>
    </message>
    <message>
        <source>%1 (%2 x %3)</source>
        <translation>%1（%2 x %3）</translation>
    </message>
    <message>
        <source>%1 (not connected)</source>
        <translation>%1（未连接）</translation>
    </message>
    <message>
        <source>Open picture</source>
        <translation>打开图片</translation>
    </message>
    <message>
        <source>All (*.jpg *.jpeg *.png *.bmp);;JPG (*.jpg *.jpeg);;PNG (*.png);;Bitmaps (*.bmp)</source>
        <translation>全部 (*.jpg *.jpeg *.png *.bmp);;JPG (*.jpg *.jpeg);;PNG (*.png);;位图 (*.bmp)</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message>
        <source>Choose a folder</source>
        <translation>选择文件夹</translation>
    </message>
    <message>
        <source>Save event as...</source>
        <translation>活动另存为……</translation>
    </message>
    <message>
        <source>Open event...</source>
        <translation>打开活动……</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>After every winner, reset and change, db.sqlite is copied into this folder (a USB stick or a share). Another Kalvoro opens the copy as it is.</source>
        <translation>每次中奖、重置和修改之后，db.sqlite 都会复制到这个文件夹（U 盘或共享文件夹）。另一台 Kalvoro 可以直接打开这份副本。</translation>
    </message>
    <message>
        <source>The classes, candidates, winners, presets and settings in one file, for a standby laptop</source>
        <translation>把奖项、候选人、中奖者、内定和设置保存为一个文件，供备用笔记本电脑使用</translation>
    </message>
    <message>
        <source>Continue an event saved on another computer; the event here is kept as a backup first</source>
        <translation>继续在另一台电脑上保存的活动；本机的活动会先保存为备份</translation>
    </message>
    <message>
        <source>Standby copy folder</source>
        <translation>备用副本文件夹</translation>
    </message>
</context>
<context>
    <name>GridExport</name>
    <message>
        <source>The list could not be exported.
%1</source>
        <translation>名单无法导出。
%1</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>Unable to write to %1 (%2)</source>
        <translation>无法写入 %1（%2）</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>文件为只读</translation>
    </message>
    <message>
        <source>invalid section or key name</source>
        <translation>节名或键名无效</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>无法读取文件</translation>
    </message>
</context>
<context>
    <name>Journal</name>
    <message>
        <source>It cannot be undone: %1 is no longer on the candidate list. Nothing was changed.</source>
        <translation>无法撤销：%1 已不在候选人名单中。没有做任何更改。</translation>
    </message>
    <message>
        <source>It cannot be undone: %1 has been drawn again since, and would win twice. Nothing was changed.</source>
        <translation>无法撤销：%1 此后又被抽中，撤销会让其中奖两次。没有做任何更改。</translation>
    </message>
    <message numerus="yes">
        <source>%n winner(s) freed: %1</source>
        <translation>
            <numerusform>释放了 %n 名中奖者：%1</numerusform>
        </translation>
    </message>
    <message>
        <source>%L1 candidates deleted, %L2 of them winners</source>
        <translation>删除了 %L1 名候选人，其中 %L2 名是中奖者</translation>
    </message>
    <message>
        <source>%L1 candidates generated: %2</source>
        <translation>生成了 %L1 名候选人：%2</translation>
    </message>
    <message>
        <source>%L1 candidates added from %2</source>
        <translation>从 %2 添加了 %L1 名候选人</translation>
    </message>
    <message>
        <source>%L1 blank lines skipped</source>
        <translation>跳过了 %L1 个空行</translation>
    </message>
    <message>
        <source>%L1 duplicates left out</source>
        <translation>略去了 %L1 个重复项</translation>
    </message>
    <message>
        <source>%L1 duplicates kept</source>
        <translation>保留了 %L1 个重复项</translation>
    </message>
    <message>
        <source>That change is not in the journal.</source>
        <translation>日志中没有这项更改。</translation>
    </message>
    <message>
        <source>That change cannot be undone, or has been undone already.</source>
        <translation>这项更改无法撤销，或者已经撤销过了。</translation>
    </message>
    <message>
        <source>That change has been undone already.</source>
        <translation>这项更改已经撤销过了。</translation>
    </message>
    <message>
        <source>Reset of %1 undone</source>
        <translation>已撤销 %1 的重置</translation>
    </message>
    <message>
        <source>Deletion of %1 undone</source>
        <translation>已撤销 %1 的删除</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n winner(s) back: %2</source>
        <translation>
            <numerusform>%1：%n 名中奖者已恢复：%2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>JournalDialog</name>
    <message>
        <source>Journal</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>奖项</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>更改</translation>
    </message>
    <message>
        <source>Names and details</source>
        <translation>姓名与详情</translation>
    </message>
    <message>
        <source>Show preset changes</source>
        <translation>显示内定的更改</translation>
    </message>
    <message>
        <source>&amp;Undo last reset or deletion...</source>
        <translation>撤销最近一次重置或删除(&amp;U)……</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>关闭(&amp;C)</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>抽出</translation>
    </message>
    <message>
        <source>Absent</source>
        <translation>缺席</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Candidates loaded</source>
        <translation>导入候选人</translation>
    </message>
    <message>
        <source>Candidates generated</source>
        <translation>生成候选人</translation>
    </message>
    <message>
        <source>Candidates emptied</source>
        <translation>清空候选人</translation>
    </message>
    <message>
        <source>Preset added</source>
        <translation>添加内定</translation>
    </message>
    <message>
        <source>Preset removed</source>
        <translation>删除内定</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>(undone at %1)</source>
        <translation>（已于 %1 撤销）</translation>
    </message>
    <message>
        <source>every class</source>
        <translation>所有奖项</translation>
    </message>
    <message>
        <source>Undo the reset of every class made at %1?</source>
        <translation>撤销 %1 对所有奖项的重置？</translation>
    </message>
    <message>
        <source>Undo the reset of &quot;%1&quot; made at %2?</source>
        <translation>撤销 %2 对“%1”的重置？</translation>
    </message>
    <message>
        <source>Undo the deletion made at %1?</source>
        <translation>撤销 %1 的删除？</translation>
    </message>
    <message numerus="yes">
        <source>These %n winner(s) come back as they were, absent marks included: %1</source>
        <translation>
            <numerusform>这 %n 名中奖者将按原样恢复（包括缺席标记）：%1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The %n draw(s) made since then stay on record as well.</source>
        <translation>
            <numerusform>此后进行的 %n 次抽奖也都保留在记录中。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n winner(s) are back on record.</source>
        <translation>
            <numerusform>%n 名中奖者已恢复到中奖记录中。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KalvoroReport</name>
    <message>
        <source>Unknown error in the report library</source>
        <translation>报表库发生未知错误</translation>
    </message>
    <message>
        <source>The database or the statement is missing.</source>
        <translation>缺少数据库或查询语句。</translation>
    </message>
    <message>
        <source>The database, statement, template or output is missing.</source>
        <translation>缺少数据库、查询语句、模板或输出文件。</translation>
    </message>
    <message>
        <source>No output file was named.</source>
        <translation>没有指定输出文件。</translation>
    </message>
    <message>
        <source>No template sheet was named.</source>
        <translation>没有指定模板工作表。</translation>
    </message>
    <message>
        <source>The workbook cannot be written over its own template %1.</source>
        <translation>工作簿不能覆盖它自己的模板 %1。</translation>
    </message>
    <message>
        <source>The template %1 cannot be read: %2</source>
        <translation>无法读取模板 %1：%2</translation>
    </message>
    <message>
        <source>The template %1 cannot be used: %2</source>
        <translation>无法使用模板 %1：%2</translation>
    </message>
    <message>
        <source>The print preview needs a running application.</source>
        <translation>打印预览需要在运行中的程序里打开。</translation>
    </message>
    <message>
        <source>%1 - Print preview</source>
        <translation>%1 - 打印预览</translation>
    </message>
    <message>
        <source>No PDF file was named.</source>
        <translation>没有指定 PDF 文件。</translation>
    </message>
    <message>
        <source>The report could not be drawn.</source>
        <translation>无法生成报表。</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>奖项</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>No winners</source>
        <translation>暂无中奖者</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>第 %1 页，共 %2 页</translation>
    </message>
    <message>
        <source>No database was named.</source>
        <translation>没有指定数据库。</translation>
    </message>
    <message>
        <source>The database %1 does not exist.</source>
        <translation>数据库 %1 不存在。</translation>
    </message>
    <message>
        <source>The database %1 cannot be opened: %2</source>
        <translation>无法打开数据库 %1：%2</translation>
    </message>
    <message>
        <source>The statement failed: %1</source>
        <translation>查询语句执行失败：%1</translation>
    </message>
    <message>
        <source>Reading the rows failed: %1</source>
        <translation>读取记录失败：%1</translation>
    </message>
    <message>
        <source>The template has no row with a field of the statement&apos;s columns (%1).</source>
        <translation>模板中没有任何一行含有查询语句的列字段（%1）。</translation>
    </message>
    <message>
        <source>No temporary folder for the workbook: %1</source>
        <translation>没有可供工作簿使用的临时文件夹：%1</translation>
    </message>
    <message>
        <source>The workbook could not be started.</source>
        <translation>无法创建工作簿。</translation>
    </message>
    <message>
        <source>The workbook could not be written: %1</source>
        <translation>无法写入工作簿：%1</translation>
    </message>
    <message>
        <source>The workbook could not be read back: %1</source>
        <translation>无法读回工作簿：%1</translation>
    </message>
    <message>
        <source>The workbook was cancelled.</source>
        <translation>工作簿已取消。</translation>
    </message>
    <message>
        <source>The sheet or the output file is missing.</source>
        <translation>缺少工作表或输出文件。</translation>
    </message>
    <message>
        <source>The template&apos;s cell at row %1, column %2 would lie beyond the last row (%L3) or column (%L4) of a worksheet.</source>
        <translation>模板中第 %1 行第 %2 列的单元格超出了工作表的最后一行（%L3）或最后一列（%L4）。</translation>
    </message>
    <message>
        <source>The sheet %1 could not be added.</source>
        <translation>无法添加工作表 %1。</translation>
    </message>
    <message>
        <source>The cell at row %1, column %2 cannot be written to the .xlsx workbook: %3</source>
        <translation>第 %1 行第 %2 列的单元格无法写入 .xlsx 工作簿：%3</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Congratulations</source>
        <translation>恭喜</translation>
    </message>
    <message>
        <source>Won the %1!</source>
        <translation>荣获%1！</translation>
    </message>
    <message>
        <source>Initialize</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Exit Full Screen</source>
        <translation>退出全屏</translation>
    </message>
    <message>
        <source>help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Photo presets</source>
        <translation>照片内定</translation>
    </message>
    <message>
        <source>Word presets</source>
        <translation>文字内定</translation>
    </message>
    <message>
        <source>Save Failure!</source>
        <translation>保存失败！</translation>
    </message>
    <message>
        <source>No photos left</source>
        <translation>照片已全部抽完</translation>
    </message>
    <message>
        <source>No candidates left for this draw</source>
        <translation>本次抽奖已没有候选人</translation>
    </message>
    <message>
        <source>Are You Sure?</source>
        <translation>确定要重置吗？</translation>
    </message>
    <message>
        <source>CAUTION</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>Please input OK</source>
        <translation>请输入 OK</translation>
    </message>
    <message>
        <source>Can not Initialize, input OK please!</source>
        <translation>无法重置，请输入 OK！</translation>
    </message>
    <message>
        <source>Initialize Success!</source>
        <translation>重置成功！</translation>
    </message>
    <message>
        <source>Cannot load the background picture %1: %2</source>
        <translation>无法载入背景图片 %1：%2</translation>
    </message>
    <message>
        <source>The class &quot;%1&quot; is gone; the draw is now for &quot;%2&quot;</source>
        <translation>奖项“%1”已不存在，现在抽取的是“%2”</translation>
    </message>
    <message>
        <source>This window is not avtive window now,click this window please, otherwise can not work!</source>
        <translation>本窗口当前不是活动窗口，请单击本窗口，否则无法操作！</translation>
    </message>
    <message>
        <source>%1 drawn</source>
        <translation>已抽出 %1 人</translation>
    </message>
    <message>
        <source>%1 still free</source>
        <translation>还有 %1 人未中奖</translation>
    </message>
    <message>
        <source>not found help.html!</source>
        <translation>找不到 help.html！</translation>
    </message>
    <message>
        <source>Whose winners become candidates again?</source>
        <translation>要让哪些中奖者重新成为候选人？</translation>
    </message>
    <message numerus="yes">
        <source>Only &quot;%1&quot;: %n winner(s)</source>
        <translation>
            <numerusform>仅“%1”：%n 名中奖者</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Every class: %n winner(s)</source>
        <translation>
            <numerusform>所有奖项：%n 名中奖者</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>This frees the %n winner(s) of &quot;%1&quot;.</source>
        <translation>
            <numerusform>这会让“%1”的 %n 名中奖者重新成为候选人。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>This frees the %n winner(s) of every class.</source>
        <translation>
            <numerusform>这会让所有奖项的 %n 名中奖者重新成为候选人。</numerusform>
        </translation>
    </message>
    <message>
        <source>The photos stay, and can all be drawn again.</source>
        <translation>照片都会保留，并且全部可以再次抽取。</translation>
    </message>
    <message>
        <source>Every candidate stays on the list and can be drawn again; only names that a preset added at a draw are taken off.</source>
        <translation>所有候选人都留在名单中，可以再次抽取；只有抽奖时由内定添加的姓名会被移除。</translation>
    </message>
    <message>
        <source>Type OK to go on.</source>
        <translation>输入 OK 继续。</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>&amp;Apply</source>
        <translation>应用(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>OPTIONS</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>General Options</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Photo Options</source>
        <translation>照片</translation>
    </message>
    <message>
        <source>Word Options</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Font Options</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>Set Prize Class </source>
        <translation>奖项设置</translation>
    </message>
    <message>
        <source>Kalvoro events (*.%1);;All files (*)</source>
        <translation>Kalvoro 活动 (*.%1);;所有文件 (*)</translation>
    </message>
    <message>
        <source>The database is not open.</source>
        <translation>数据库没有打开。</translation>
    </message>
    <message>
        <source>event %1</source>
        <translation>活动 %1</translation>
    </message>
    <message>
        <source>Save event as</source>
        <translation>活动另存为</translation>
    </message>
    <message>
        <source>%1 exists already. Replace it?</source>
        <translation>%1 已存在。要替换吗？</translation>
    </message>
    <message numerus="yes">
        <source>Put the %n photo(s) of %1 into the event file too?</source>
        <translation>
            <numerusform>把 %1 中的 %n 张照片也放进活动文件吗？</numerusform>
        </translation>
    </message>
    <message>
        <source>The event was saved as %1.
Settings not applied yet are not in it.</source>
        <translation>活动已保存为 %1。
尚未应用的设置不包含在内。</translation>
    </message>
    <message>
        <source>Open event</source>
        <translation>打开活动</translation>
    </message>
    <message>
        <source>Replace the event here (classes, candidates, winners, presets and settings) with the one in %1?

The event here is kept first as a backup file beside the database.</source>
        <translation>用 %1 中的活动替换本机的活动（奖项、候选人、中奖者、内定和设置）吗？

本机的活动会先作为备份文件保存在数据库旁边。</translation>
    </message>
    <message numerus="yes">
        <source>The event was opened: %n winner(s) on record.</source>
        <translation>
            <numerusform>活动已打开：共记录 %n 名中奖者。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photo(s) are in %1.</source>
        <translation>
            <numerusform>%n 张照片在 %1 中。</numerusform>
        </translation>
    </message>
    <message>
        <source>The event before it is kept as %1.</source>
        <translation>原来的活动已保存为 %1。</translation>
    </message>
</context>
<context>
    <name>PartScanner</name>
    <message>
        <source>an entity has no end</source>
        <translation>实体没有结尾</translation>
    </message>
    <message>
        <source>text outside the root element</source>
        <translation>根元素之外有文本</translation>
    </message>
    <message>
        <source>a tag is longer than %1 MB</source>
        <translation>有标签超过 %1 MB</translation>
    </message>
    <message>
        <source>the part ends inside a tag</source>
        <translation>部件在标签中间结束</translation>
    </message>
    <message>
        <source>a character that XML does not allow</source>
        <translation>有 XML 不允许的字符</translation>
    </message>
    <message>
        <source>text that is not UTF-8</source>
        <translation>有不是 UTF-8 的文本</translation>
    </message>
    <message>
        <source>%1 is not well-formed XML near byte %L2: %3</source>
        <translation>%1 在第 %L2 字节附近不是格式正确的 XML：%3</translation>
    </message>
    <message>
        <source>the part ends before its last element is closed</source>
        <translation>部件在最后一个元素闭合之前结束</translation>
    </message>
    <message>
        <source>a document type or other declaration, which a workbook does not have</source>
        <translation>有文档类型或其他声明，工作簿中不应有这些</translation>
    </message>
    <message>
        <source>a tag without a name</source>
        <translation>有没有名称的标签</translation>
    </message>
    <message>
        <source>a &apos;/&apos; inside a tag</source>
        <translation>标签中有“/”</translation>
    </message>
    <message>
        <source>a malformed tag</source>
        <translation>有格式错误的标签</translation>
    </message>
    <message>
        <source>an attribute without a value</source>
        <translation>有没有值的属性</translation>
    </message>
    <message>
        <source>an attribute value without quotes</source>
        <translation>有没有引号的属性值</translation>
    </message>
    <message>
        <source>a &apos;&lt;&apos; inside an attribute value</source>
        <translation>属性值中有“&lt;”</translation>
    </message>
    <message>
        <source>an end tag that does not match its start tag</source>
        <translation>有与开始标签不匹配的结束标签</translation>
    </message>
    <message>
        <source>a second root element</source>
        <translation>有第二个根元素</translation>
    </message>
    <message>
        <source>elements nested more than %1 deep</source>
        <translation>元素嵌套超过 %1 层</translation>
    </message>
    <message>
        <source>an &apos;&amp;&apos; that starts no entity</source>
        <translation>有不构成实体的“&amp;”</translation>
    </message>
    <message>
        <source>an entity that XML does not define</source>
        <translation>有 XML 未定义的实体</translation>
    </message>
    <message>
        <source>a malformed character reference</source>
        <translation>有格式错误的字符引用</translation>
    </message>
    <message>
        <source>a character reference to a character XML does not allow</source>
        <translation>有字符引用指向 XML 不允许的字符</translation>
    </message>
</context>
<context>
    <name>PhotoDraw</name>
    <message>
        <source>roll position out of range</source>
        <translation>滚动位置超出范围</translation>
    </message>
    <message>
        <source>photo index out of range</source>
        <translation>照片序号超出范围</translation>
    </message>
</context>
<context>
    <name>PhotoLoader</name>
    <message>
        <source>Cannot show %1: %2</source>
        <translation>无法显示 %1：%2</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>it claims %1 x %2 pixels, more than %3 megapixels</source>
        <translation>其标称尺寸为 %1 x %2 像素，超过 %3 百万像素</translation>
    </message>
</context>
<context>
    <name>PhotoPage</name>
    <message>
        <source>Select folder</source>
        <translation>选择文件夹</translation>
    </message>
    <message>
        <source>Full Screen(May be out of shape)</source>
        <translation>全屏显示（可能变形）</translation>
    </message>
    <message>
        <source>Show Winner Name(the photo filename must be the owner name)</source>
        <translation>显示中奖者姓名（照片文件名须为本人姓名）</translation>
    </message>
    <message>
        <source>Photo folder</source>
        <translation>照片文件夹</translation>
    </message>
    <message>
        <source>Note: the photos must be JPEG files (*.jpg or *.jpeg), and the file name of a photo is the winner&apos;s name. Photos of about the screen&apos;s size (for example 1920 pixels on the long side) roll smoothly; full-size camera photos take longer the first time round.</source>
        <translation>注意：照片必须是 JPEG 文件（*.jpg 或 *.jpeg），照片的文件名就是中奖者的姓名。与屏幕大小相近的照片（例如长边 1920 像素）滚动流畅；相机原图在第一轮滚动时会慢一些。</translation>
    </message>
    <message>
        <source>folder not exists!</source>
        <translation>文件夹不存在！</translation>
    </message>
    <message>
        <source>error!</source>
        <translation>错误！</translation>
    </message>
    <message>
        <source>Please choose photo folder!</source>
        <translation>请选择照片文件夹！</translation>
    </message>
    <message>
        <source>photo folder not exists!</source>
        <translation>照片文件夹不存在！</translation>
    </message>
</context>
<context>
    <name>PhotoPresetDialog</name>
    <message>
        <source>cheat</source>
        <translation>内定</translation>
    </message>
    <message>
        <source>Note:Plase put the cheat photo in another folder.</source>
        <translation>注意：请把内定照片放在另一个文件夹中。</translation>
    </message>
    <message>
        <source>cheat photo folder</source>
        <translation>内定照片</translation>
    </message>
    <message>
        <source>Cheat List:</source>
        <translation>内定名单：</translation>
    </message>
    <message>
        <source>Open picture</source>
        <translation>打开图片</translation>
    </message>
    <message>
        <source>JPG</source>
        <translation>JPG</translation>
    </message>
    <message>
        <source>PNG</source>
        <translation>PNG</translation>
    </message>
    <message>
        <source>Bitmaps</source>
        <translation>位图</translation>
    </message>
    <message>
        <source>GIF</source>
        <translation>GIF</translation>
    </message>
    <message>
        <source>WebP</source>
        <translation>WebP</translation>
    </message>
    <message>
        <source>TIFF</source>
        <translation>TIFF</translation>
    </message>
    <message>
        <source>All (%1)</source>
        <translation>全部 (%1)</translation>
    </message>
    <message>
        <source>Please choose the cheat photo.</source>
        <translation>请选择内定照片。</translation>
    </message>
    <message>
        <source>The photo %1 does not exist.</source>
        <translation>照片 %1 不存在。</translation>
    </message>
    <message>
        <source>%1 is not a picture that can be shown.</source>
        <translation>%1 不是可以显示的图片。</translation>
    </message>
</context>
<context>
    <name>PhotoView</name>
    <message>
        <source>The photo %1 cannot be shown: %2</source>
        <translation>无法显示照片 %1：%2</translation>
    </message>
</context>
<context>
    <name>PhotoWinnersDialog</name>
    <message>
        <source>Winners</source>
        <translation>中奖名单</translation>
    </message>
    <message>
        <source>Delete record?</source>
        <translation>删除这条记录？</translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation>导出(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>打印(&amp;P)</translation>
    </message>
    <message>
        <source>The winners list cannot be opened: %1</source>
        <translation>无法打开中奖名单：%1</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>奖项</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>failure!</source>
        <translation>失败！</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message>
        <source>The database is not open</source>
        <translation>数据库没有打开</translation>
    </message>
    <message>
        <source>The winners could not be exported.
%1</source>
        <translation>中奖名单无法导出。
%1</translation>
    </message>
    <message>
        <source>Writing the winners workbook with their photos...</source>
        <translation>正在写入带照片的中奖名单工作簿……</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>正在取消……</translation>
    </message>
    <message>
        <source>&amp;Absent</source>
        <translation>缺席(&amp;A)</translation>
    </message>
    <message>
        <source>The winner is not in the hall: keep the record, and draw the seat again</source>
        <translation>中奖者不在会场：保留记录，并重新抽取这个名额</translation>
    </message>
    <message>
        <source>Absent</source>
        <translation>缺席</translation>
    </message>
    <message>
        <source>%1 is marked absent already.</source>
        <translation>%1 已标记为缺席。</translation>
    </message>
    <message>
        <source>Mark %1 absent? The record stays, the photo never rolls again, and the main window arms a draw of one more &quot;%2&quot;.</source>
        <translation>将 %1 标记为缺席？记录会保留，这张照片不会再参与滚动，主窗口将准备再抽一名“%2”。</translation>
    </message>
    <message>
        <source>&amp;Journal</source>
        <translation>日志(&amp;J)</translation>
    </message>
    <message>
        <source>Every change of the event, newest first; undo the last reset or deletion</source>
        <translation>本次活动的每一项更改，最新的在前；可撤销最近一次重置或删除</translation>
    </message>
</context>
<context>
    <name>PresetDialog</name>
    <message>
        <source>filename</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>class</source>
        <translation>奖项</translation>
    </message>
    <message>
        <source>date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>cheat</source>
        <translation>内定</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>The cheat list cannot be opened: %1</source>
        <translation>无法打开内定名单：%1</translation>
    </message>
    <message>
        <source>Delete record?</source>
        <translation>删除这条记录？</translation>
    </message>
    <message>
        <source>There is no prize class yet. Add the classes in the options first.</source>
        <translation>还没有任何奖项。请先在选项中添加奖项。</translation>
    </message>
    <message>
        <source>Please choose a class.</source>
        <translation>请选择奖项。</translation>
    </message>
    <message>
        <source>%1 is already on the cheat list of %2.</source>
        <translation>%1 已在%2的内定名单中。</translation>
    </message>
    <message>
        <source>%1 has already won and cannot win again until the draw is reset.
Put it on the cheat list anyway?</source>
        <translation>%1 已经中奖，在重置抽奖之前不能再次中奖。
仍要把它加入内定名单吗？</translation>
    </message>
    <message>
        <source>name</source>
        <translation>姓名</translation>
    </message>
</context>
<context>
    <name>PrizeClassPage</name>
    <message>
        <source>PRIZE CLASS</source>
        <translation>奖项</translation>
    </message>
    <message>
        <source>CLASS NAME</source>
        <translation>奖项名称</translation>
    </message>
</context>
<context>
    <name>ProgramSettings</name>
    <message>
        <source>%1 in %2: %3</source>
        <translation>%2 中的 %1：%3</translation>
    </message>
    <message>
        <source>Mode in %1: &apos;%2&apos; is not a lottery mode (0 photo, 1 word); photos are drawn</source>
        <translation>%1 中的 Mode：“%2”不是抽奖模式（0 照片，1 文字）；将按照片模式抽奖</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a font size from 1 to %2</source>
        <translation>“%1”不是 1 到 %2 之间的字号</translation>
    </message>
</context>
<context>
    <name>ReportLibrary</name>
    <message>
        <source>The report library failed (code %1).</source>
        <translation>报表库出错（代码 %1）。</translation>
    </message>
</context>
<context>
    <name>SafeWrite</name>
    <message>
        <source>Microsoft Office</source>
        <translation>Microsoft Office</translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation>没有给出文件名。</translation>
    </message>
    <message>
        <source>%1 is a folder.</source>
        <translation>%1 是一个文件夹。</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>文件夹 %1 不存在。</translation>
    </message>
    <message>
        <source>%1 is open in %2. Close it there and export again.</source>
        <translation>%1 正在 %2 中打开。请在那里关闭它后再导出。</translation>
    </message>
    <message>
        <source>%1 is read-only.</source>
        <translation>%1 是只读的。</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written to.</source>
        <translation>无法写入文件夹 %1。</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
</context>
<context>
    <name>SoundPlayer</name>
    <message>
        <source>Cannot determine the record file format</source>
        <translation>无法识别该声音文件的格式</translation>
    </message>
    <message>
        <source>The audio device was lost</source>
        <translation>音频设备已断开</translation>
    </message>
    <message>
        <source>The file holds no playable sound</source>
        <translation>该文件中没有可以播放的声音</translation>
    </message>
</context>
<context>
    <name>Store</name>
    <message>
        <source>%1 has won already or is no longer a candidate.</source>
        <translation>%1 已经中奖，或已不是候选人。</translation>
    </message>
    <message>
        <source>The database is not open</source>
        <translation>数据库没有打开</translation>
    </message>
    <message>
        <source>The statement failed</source>
        <translation>查询语句执行失败</translation>
    </message>
    <message>
        <source>The query returned no result</source>
        <translation>查询没有返回结果</translation>
    </message>
    <message>
        <source>another program is using the database; close it and try again</source>
        <translation>另一个程序正在使用数据库；请关闭它后重试</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>the database cannot be written</source>
        <translation>无法写入数据库</translation>
    </message>
    <message>
        <source>No candidates were added: %1.</source>
        <translation>没有添加任何候选人：%1。</translation>
    </message>
    <message>
        <source>This winner is no longer on record as there.</source>
        <translation>这位中奖者已不再记录为在场。</translation>
    </message>
    <message>
        <source>%1 is not a winner of %2 who is there any more.</source>
        <translation>%1 已不是“%2”的在场中奖者。</translation>
    </message>
</context>
<context>
    <name>Sylk</name>
    <message>
        <source>not a SYLK file (it does not begin with ID;)</source>
        <translation>不是 SYLK 文件（开头不是 ID;）</translation>
    </message>
</context>
<context>
    <name>TableNavigator</name>
    <message>
        <source>First record</source>
        <translation>第一条</translation>
    </message>
    <message>
        <source>Prior record</source>
        <translation>上一条</translation>
    </message>
    <message>
        <source>Next record</source>
        <translation>下一条</translation>
    </message>
    <message>
        <source>Last record</source>
        <translation>最后一条</translation>
    </message>
    <message>
        <source>Insert record</source>
        <translation>插入记录</translation>
    </message>
    <message>
        <source>Delete record</source>
        <translation>删除记录</translation>
    </message>
    <message>
        <source>Edit record</source>
        <translation>编辑记录</translation>
    </message>
    <message>
        <source>Post edit</source>
        <translation>保存修改</translation>
    </message>
    <message>
        <source>Cancel edit</source>
        <translation>取消修改</translation>
    </message>
    <message>
        <source>Refresh data</source>
        <translation>刷新数据</translation>
    </message>
    <message>
        <source>Delete record?</source>
        <translation>删除这条记录？</translation>
    </message>
    <message>
        <source>The record was not deleted</source>
        <translation>记录没有删除</translation>
    </message>
</context>
<context>
    <name>WinnersGrid</name>
    <message>
        <source>The database is not open</source>
        <translation>数据库没有打开</translation>
    </message>
    <message>
        <source>Winner</source>
        <translation>中奖名单</translation>
    </message>
    <message>
        <source>The winners could not be printed.
%1</source>
        <translation>中奖名单无法打印。
%1</translation>
    </message>
    <message>
        <source>The winners were saved in
%1</source>
        <translation>中奖名单已保存到
%1</translation>
    </message>
    <message>
        <source>The winners were saved in
%1

No program is set up to open this file.</source>
        <translation>中奖名单已保存到
%1

没有设置可以打开此文件的程序。</translation>
    </message>
</context>
<context>
    <name>WinnersListModel</name>
    <message>
        <source>The statement failed</source>
        <translation>查询语句执行失败</translation>
    </message>
    <message>
        <source>The database is not open</source>
        <translation>数据库没有打开</translation>
    </message>
</context>
<context>
    <name>WordPage</name>
    <message>
        <source>&amp;Generate</source>
        <translation>生成(&amp;G)</translation>
    </message>
    <message>
        <source>&amp;Empty</source>
        <translation>清空(&amp;E)</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>载入(&amp;L)</translation>
    </message>
    <message>
        <source>automatic generation list</source>
        <translation>自动生成名单</translation>
    </message>
    <message>
        <source>prefix</source>
        <translation>前缀</translation>
    </message>
    <message>
        <source>from</source>
        <translation>从</translation>
    </message>
    <message>
        <source>to </source>
        <translation>到</translation>
    </message>
    <message>
        <source>Load from Text File(every one every line)</source>
        <translation>从文本文件载入（每行一个）</translation>
    </message>
    <message>
        <source>Text File Folder</source>
        <translation>文本文件</translation>
    </message>
    <message>
        <source>Also .csv, .xlsx and .xls: the first column, or the column headed &quot;name&quot; or &quot;姓名&quot;.</source>
        <translation>也可以是 .csv、.xlsx 和 .xls：取第一列，或标题为“name”或“姓名”的列。</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>PRIZE</source>
        <translation>奖项</translation>
    </message>
    <message>
        <source>Adding candidates...</source>
        <translation>正在添加候选人……</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>CAN NOT &gt; 10000!</source>
        <translation>不能超过 10000！</translation>
    </message>
    <message>
        <source>SUCCESS!</source>
        <translation>成功！</translation>
    </message>
    <message>
        <source>Delete all candidates, including those who have won?</source>
        <translation>删除全部候选人，包括已中奖的人吗？</translation>
    </message>
    <message>
        <source>finished!</source>
        <translation>完成！</translation>
    </message>
    <message>
        <source>File not found!</source>
        <translation>找不到文件！</translation>
    </message>
    <message>
        <source>Success!</source>
        <translation>成功！</translation>
    </message>
    <message>
        <source>Candidate lists (*.txt *.csv *.xlsx *.xls);;Text files (*.txt);;All files (*)</source>
        <translation>候选人名单 (*.txt *.csv *.xlsx *.xls);;文本文件 (*.txt);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Names already in the list or given more than once (letter case and surrounding blanks ignored): %L1 (%2).

Keep the duplicates? Yes adds them all; No adds each name only once.</source>
        <translation>名单中已有或重复出现的姓名（不区分大小写，忽略首尾空格）：%L1 个（%2）。

保留重复的姓名吗？“是”全部添加；“否”每个姓名只添加一次。</translation>
    </message>
    <message>
        <source>Duplicate names</source>
        <translation>重复的姓名</translation>
    </message>
    <message>
        <source>Candidates added: %L1.</source>
        <translation>已添加候选人：%L1 个。</translation>
    </message>
    <message>
        <source>Blank lines skipped: %L1.</source>
        <translation>已跳过空行：%L1 行。</translation>
    </message>
    <message>
        <source>Duplicates left out: %L1 (%2).</source>
        <translation>未添加的重复姓名：%L1 个（%2）。</translation>
    </message>
    <message>
        <source>Duplicates kept: %L1 (%2).</source>
        <translation>保留的重复姓名：%L1 个（%2）。</translation>
    </message>
    <message>
        <source>%1 is a UTF-8 text, but some of its lines hold bytes that are not UTF-8 (%L2 in all): line %3.
Those characters would be shown as �. To fix them, save the file as UTF-8 and load it again.

Add the candidates as they are?</source>
        <translation>%1 是 UTF-8 文本，但有些行含有不属于 UTF-8 的字节（共 %L2 处）：第 %3 行。
这些字符会显示为 �。要修正它们，请把文件另存为 UTF-8 后重新载入。

仍按原样添加这些候选人吗？</translation>
    </message>
    <message>
        <source>Load candidates</source>
        <translation>载入候选人</translation>
    </message>
    <message>
        <source>Cancelled: no candidates were added.</source>
        <translation>已取消：没有添加任何候选人。</translation>
    </message>
    <message>
        <source>The candidates were not deleted: %1</source>
        <translation>候选人没有删除：%1</translation>
    </message>
    <message>
        <source>No candidates were added.</source>
        <translation>没有添加任何候选人。</translation>
    </message>
</context>
<context>
    <name>WordPicker</name>
    <message>
        <source>The statement failed</source>
        <translation>查询语句执行失败</translation>
    </message>
    <message>
        <source>The database is not open</source>
        <translation>数据库没有打开</translation>
    </message>
</context>
<context>
    <name>WordPresetDialog</name>
    <message>
        <source>CHEAT</source>
        <translation>内定</translation>
    </message>
    <message>
        <source>cheat word</source>
        <translation>内定文字</translation>
    </message>
    <message>
        <source>cheat list</source>
        <translation>内定名单</translation>
    </message>
    <message>
        <source>Please enter the cheat word.</source>
        <translation>请输入内定文字。</translation>
    </message>
    <message>
        <source>The cheat word must be one line.</source>
        <translation>内定文字只能有一行。</translation>
    </message>
</context>
<context>
    <name>WordWinnersDialog</name>
    <message>
        <source>Winner</source>
        <translation>中奖名单</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>打印(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation>导出(&amp;E)</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>奖项</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Excel files (*.xls *.xlsx)</source>
        <translation>Excel 文件 (*.xls *.xlsx)</translation>
    </message>
    <message>
        <source>&amp;Absent</source>
        <translation>缺席(&amp;A)</translation>
    </message>
    <message>
        <source>The winner is not in the hall: keep the record, and draw the seat again</source>
        <translation>中奖者不在会场：保留记录，并重新抽取这个名额</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>删除(&amp;D)</translation>
    </message>
    <message>
        <source>Take the winner off the record: a candidate again</source>
        <translation>从中奖记录中删除：重新成为候选人</translation>
    </message>
    <message>
        <source>Absent</source>
        <translation>缺席</translation>
    </message>
    <message>
        <source>%1 is marked absent already.</source>
        <translation>%1 已标记为缺席。</translation>
    </message>
    <message>
        <source>Mark %1 absent? The record stays, %1 never rolls again, and the main window arms a draw of one more &quot;%2&quot;.</source>
        <translation>将 %1 标记为缺席？记录会保留，%1 不会再参与滚动，主窗口将准备再抽一名“%2”。</translation>
    </message>
    <message>
        <source>Delete record?</source>
        <translation>删除这条记录？</translation>
    </message>
    <message>
        <source>&amp;Journal</source>
        <translation>日志(&amp;J)</translation>
    </message>
    <message>
        <source>Every change of the event, newest first; undo the last reset or deletion</source>
        <translation>本次活动的每一项更改，最新的在前；可撤销最近一次重置或删除</translation>
    </message>
</context>
</TS>
