# Chinese for texts that other branches were adding when the translation was made
# (the winners export and event file work). After
# such a branch is merged: run the kalvoro_lupdate target, then
#     python3 translations/fill_ts.py translations/pending_zh_CN.py translations/kalvoro_zh_CN.ts
# and translate whatever the script still lists. Entries whose text is in the
# .ts file are no longer needed here and can go.
T = {
('KalvoroReport', 'The workbook was cancelled.'): '工作簿已取消。',
('PhotoWinnersDialog', 'Writing the winners workbook with their photos...'): '正在写入带照片的中奖名单工作簿……',
('PhotoWinnersDialog', 'Cancel'): '取消',
('PhotoWinnersDialog', 'Export'): '导出',
('PhotoWinnersDialog', 'Cancelling...'): '正在取消……',
('WinnersListModel', 'The statement failed'): '查询语句执行失败',
('WinnersListModel', 'The database is not open'): '数据库没有打开',
('ControlStrip', '⚠ Standby copy failed'): '⚠ 备用副本写入失败',
('ControlStrip', 'The draw goes on; the next change tries again.'): '抽奖照常进行；下次有变化时会再试一次。',
('GeneralPage', 'Choose a folder'): '选择文件夹',
('GeneralPage', 'Save event as...'): '活动另存为……',
('GeneralPage', 'Open event...'): '打开活动……',
('GeneralPage', 'none: no standby copy'): '无：不写备用副本',
('GeneralPage', 'After every winner, reset and change, db.sqlite is copied into this folder (a USB stick or a share). Another Kalvoro opens the copy as it is.'): '每次中奖、重置和修改之后，db.sqlite 都会复制到这个文件夹（U 盘或共享文件夹）。另一台 Kalvoro 可以直接打开这份副本。',
('GeneralPage', 'The classes, candidates, winners, presets and settings in one file, for a standby laptop'): '把奖项、候选人、中奖者、内定和设置保存为一个文件，供备用笔记本电脑使用',
('GeneralPage', 'Continue an event saved on another computer; the event here is kept as a backup first'): '继续在另一台电脑上保存的活动；本机的活动会先保存为备份',
('GeneralPage', 'Standby copy folder'): '备用副本文件夹',
('MainWindow', 'Whose winners become candidates again?'): '要让哪种模式的中奖者重新成为候选人？',
('MainWindow', 'The photos stay, and can all be drawn again.'): '照片都会保留，并且全部可以再次抽取。',
('MainWindow', 'Every candidate stays on the list and can be drawn again; only names that a preset added at a draw are taken off.'): '所有候选人都留在名单中，可以再次抽取；只有抽奖时由内定添加的姓名会被移除。',
('MainWindow', 'Type OK to go on.'): '输入 OK 继续。',
('OptionsDialog', 'Kalvoro events (*.%1);;All files (*)'): 'Kalvoro 活动 (*.%1);;所有文件 (*)',
('OptionsDialog', 'The database is not open.'): '数据库没有打开。',
('OptionsDialog', 'event %1'): '活动 %1',
('OptionsDialog', 'Save event as'): '活动另存为',
('OptionsDialog', 'The event was saved as %1.\nSettings not applied yet are not in it.'): '活动已保存为 %1。\n尚未应用的设置不包含在内。',
('OptionsDialog', 'Open event'): '打开活动',
('OptionsDialog', 'Replace the event here (classes, candidates, winners, presets and settings) with the one in %1?\n\nThe event here is kept first as a backup file beside the database.'): '用 %1 中的活动替换本机的活动（奖项、候选人、中奖者、内定和设置）吗？\n\n本机的活动会先作为备份文件保存在数据库旁边。',
('OptionsDialog', 'The event before it is kept as %1.'): '原来的活动已保存为 %1。',
}
