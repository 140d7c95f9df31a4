<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ActionCatalogue</name>
    <message>
        <source>超链接(默认)</source>
        <translation>Hyperlink (default)</translation>
    </message>
    <message>
        <source>鼠标左键</source>
        <translation>Left click</translation>
    </message>
    <message>
        <source>音量+</source>
        <translation>Volume +</translation>
    </message>
    <message>
        <source>擦除</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>全屏标注(默认)</source>
        <translation>Annotate (default)</translation>
    </message>
    <message>
        <source>窗口切换</source>
        <translation>Switch windows</translation>
    </message>
    <message>
        <source>关闭窗口</source>
        <translation>Close window</translation>
    </message>
    <message>
        <source>快速上翻页</source>
        <translation>Fast page up</translation>
    </message>
    <message>
        <source>PPT标注</source>
        <translation>Slideshow pen</translation>
    </message>
    <message>
        <source>擦除(默认)</source>
        <translation>Erase (default)</translation>
    </message>
    <message>
        <source>鼠标右键</source>
        <translation>Right click</translation>
    </message>
    <message>
        <source>音量-</source>
        <translation>Volume -</translation>
    </message>
    <message>
        <source>窗口切换(默认)</source>
        <translation>Switch windows (default)</translation>
    </message>
    <message>
        <source>全屏标注</source>
        <translation>Annotate</translation>
    </message>
    <message>
        <source>快速下翻页</source>
        <translation>Fast page down</translation>
    </message>
</context>
<context>
    <name>DesktopNotices</name>
    <message>
        <source>您的桌面的门户后端（xdg-desktop-portal-gnome、-kde 或 -wlr）</source>
        <translation>your desktop&apos;s portal backend (xdg-desktop-portal-gnome, -kde or -wlr)</translation>
    </message>
    <message>
        <source>本程序经 XWayland 运行且无法使用 /dev/uinput，笔的按键和点击只能到达 X11 程序。解决：运行 sudo modprobe uinput，安装本程序的 udev 规则，然后重新登录。</source>
        <translation>This program runs under XWayland and cannot use /dev/uinput: the pen&apos;s keys and clicks reach X11 programs only. Fix: run sudo modprobe uinput, install the program&apos;s udev rule, then log in again.</translation>
    </message>
    <message>
        <source>笔的按键和点击无法发送：系统没有 /dev/uinput。解决：运行 sudo modprobe uinput。</source>
        <translation>The pen&apos;s keys and clicks cannot be sent: this system has no /dev/uinput. Fix: run sudo modprobe uinput.</translation>
    </message>
    <message>
        <source>笔的按键和点击无法发送：无权使用 /dev/uinput。解决：安装本程序的 udev 规则，运行 sudo udevadm control --reload &amp;&amp; sudo udevadm trigger，然后重新登录。</source>
        <translation>The pen&apos;s keys and clicks cannot be sent: no access to /dev/uinput. Fix: install the program&apos;s udev rule, run sudo udevadm control --reload &amp;&amp; sudo udevadm trigger, then log in again.</translation>
    </message>
    <message>
        <source>笔的按键和点击无法发送：/dev/uinput 拒绝创建虚拟键盘和鼠标。</source>
        <translation>The pen&apos;s keys and clicks cannot be sent: /dev/uinput refused to make the virtual keyboard and mouse.</translation>
    </message>
    <message>
        <source>放大镜无法显示桌面：没有桌面门户提供截图。解决：安装 xdg-desktop-portal 和 %1。</source>
        <translation>The magnifier cannot show the desktop: no desktop portal offers screenshots. Fix: install xdg-desktop-portal and %1.</translation>
    </message>
    <message>
        <source>放大镜无法显示桌面：桌面拒绝了截图。解决：在桌面的隐私设置中允许本程序截图，然后重新启动本程序。</source>
        <translation>The magnifier cannot show the desktop: the desktop refused the screenshot. Fix: allow this program to take screenshots in the desktop&apos;s privacy settings, then restart it.</translation>
    </message>
    <message>
        <source>放大镜无法显示桌面：桌面门户没有送来可用的截图。</source>
        <translation>The magnifier cannot show the desktop: the desktop portal delivered no usable screenshot.</translation>
    </message>
    <message>
        <source>xdg-desktop-portal-kde（KDE Plasma 5.27 或更新版本）</source>
        <translation>xdg-desktop-portal-kde (KDE Plasma 5.27 or later)</translation>
    </message>
    <message>
        <source>xdg-desktop-portal-gnome（GNOME 48 或更新版本）</source>
        <translation>xdg-desktop-portal-gnome (GNOME 48 or later)</translation>
    </message>
    <message>
        <source>此桌面不能使用快捷键 Ctrl+Shift+1..4（桌面门户没有全局快捷键）；笔的双击仍可切换效果。</source>
        <translation>The hotkeys Ctrl+Shift+1..4 are not available on this desktop (its desktop portal has no global shortcuts); the pen&apos;s double click still cycles the effects.</translation>
    </message>
    <message>
        <source>解决：安装 %1。</source>
        <translation> Fix: install %1.</translation>
    </message>
</context>
<context>
    <name>DownloadProgressFrm</name>
    <message>
        <source>正在下载新版本……</source>
        <translation>Downloading the new version...</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Software Update</translation>
    </message>
    <message>
        <source>下载完成：%1</source>
        <translation>Downloaded: %1</translation>
    </message>
    <message>
        <source>下载失败，请检查网络后重试。</source>
        <translation>Download failed. Check your network and try again.</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>FunctionNavigationFrm</name>
    <message>
        <source>功能导览</source>
        <translation>Guided Tour</translation>
    </message>
</context>
<context>
    <name>HomeConfigFrm</name>
    <message>
        <source>屏幕%1</source>
        <translation>Screen %1</translation>
    </message>
</context>
<context>
    <name>HomeConfigLeftFrm</name>
    <message>
        <source>光标</source>
        <translation>Cursor</translation>
    </message>
    <message>
        <source>保留效果</source>
        <translation>Keep effect</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Shade</translation>
    </message>
    <message>
        <source>倍数</source>
        <translation>Zoom</translation>
    </message>
</context>
<context>
    <name>HomeConfigRightFrm</name>
    <message>
        <source>升级</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>数码激光</source>
        <translation>Digital laser</translation>
    </message>
    <message>
        <source>聚光灯</source>
        <translation>Spotlight</translation>
    </message>
    <message>
        <source>放大镜</source>
        <translation>Magnifier</translation>
    </message>
    <message>
        <source>标注键</source>
        <translation>Mark key</translation>
    </message>
    <message>
        <source>擦除键</source>
        <translation>Erase key</translation>
    </message>
    <message>
        <source>导览视频</source>
        <translation>Guided tour</translation>
    </message>
    <message>
        <source>使用说明书</source>
        <translation>User manual</translation>
    </message>
    <message>
        <source>软件版本%1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>模式设置</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>定时器设置</source>
        <translation>Timer</translation>
    </message>
    <message>
        <source>按键自定义</source>
        <translation>Custom keys</translation>
    </message>
    <message>
        <source>使用帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>自动启动</source>
        <translation>Autostart</translation>
    </message>
    <message>
        <source>接收器防丢</source>
        <translation>Receiver alarm</translation>
    </message>
    <message>
        <source>演示屏幕</source>
        <translation>Present on</translation>
    </message>
</context>
<context>
    <name>InstanceStart</name>
    <message>
        <source>沃恩数码翻页笔无法启动：%1。
请确认该文件夹属于您本人且只有您可以访问，然后重新启动。</source>
        <translation>Vorn Digital Presenter cannot start: %1.
Make sure the folder is yours and only you can open it, then start again.</translation>
    </message>
</context>
<context>
    <name>KeyNameTable</name>
    <message>
        <source>空格</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>方向键(左)</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>方向键(上)</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>方向键(右)</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>方向键(下)</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>Menu</translation>
    </message>
</context>
<context>
    <name>KeyPageFrm</name>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>输入按键</source>
        <translation>Press keys</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>单击</source>
        <translation>Click</translation>
    </message>
    <message>
        <source>长按</source>
        <translation>Hold</translation>
    </message>
</context>
<context>
    <name>MatchingBTActionFrm</name>
    <message>
        <source>打开翻页笔，同时按住上、下键3秒以上。当指示灯持续
闪烁时，打开电脑蓝牙列表，并选择VORN-73420W的
设备进行连接！</source>
        <translation>Switch the pen on and hold Page Up and Down for
3 seconds. When the light keeps flashing, open
your Bluetooth list and connect to VORN-73420W.</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>MatchingSelectFrm</name>
    <message>
        <source>请选择连接方式</source>
        <translation>Choose how to connect</translation>
    </message>
    <message>
        <source>蓝牙连接</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>USB连接</source>
        <translation>USB</translation>
    </message>
</context>
<context>
    <name>MatchingUSBActionFrm</name>
    <message>
        <source>&lt;p style=&apos;line-height:24px&apos;&gt;1.接收器插入USB口&lt;br/&gt;2.打开翻页笔开关&lt;br/&gt;3.点击对码按钮&lt;br/&gt;4.点击上翻页/下翻页键，&lt;br/&gt;&amp;nbsp;如果框内弹出PgUp/PgDn&lt;br/&gt;&amp;nbsp;则表示配对成功&lt;/p&gt;</source>
        <translation>&lt;p style=&apos;line-height:24px&apos;&gt;1. Plug in the receiver&lt;br/&gt;2. Switch the pen on&lt;br/&gt;3. Click Pair&lt;br/&gt;4. Press Page Up or Down:&lt;br/&gt;&amp;nbsp;PgUp or PgDn in the box&lt;br/&gt;&amp;nbsp;means the pen is paired&lt;/p&gt;</translation>
    </message>
    <message>
        <source>对码</source>
        <translation>Pair</translation>
    </message>
    <message>
        <source>清屏</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>MatchingUSBCapionFrm</name>
    <message>
        <source>请把接收器插入电脑的USB口并
打开翻页笔</source>
        <translation>Plug the receiver into a USB port
and switch the pen on</translation>
    </message>
    <message>
        <source>重新配对</source>
        <translation>Pair again</translation>
    </message>
</context>
<context>
    <name>OperationTipsFrm</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>温馨提示</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>PrivateFolder</name>
    <message>
        <source>无法打开 %1：%2</source>
        <translation>%1 cannot be opened: %2</translation>
    </message>
    <message>
        <source>%1 不是文件夹</source>
        <translation>%1 is not a folder</translation>
    </message>
    <message>
        <source>%1 属于其他用户</source>
        <translation>%1 belongs to another user</translation>
    </message>
    <message>
        <source>其他用户可以写入 %1</source>
        <translation>other users can write to %1</translation>
    </message>
    <message>
        <source>其他用户可以访问 %1（权限应为 700）</source>
        <translation>other users can open %1 (its mode should be 700)</translation>
    </message>
    <message>
        <source>%1 不是文件夹，或是一个链接</source>
        <translation>%1 is not a folder, or is a link</translation>
    </message>
    <message>
        <source>找不到用户的主文件夹</source>
        <translation>the user&apos;s home folder is not known</translation>
    </message>
    <message>
        <source>锁文件 %1 不是本用户的普通文件</source>
        <translation>the lock file %1 is not a plain file of the user&apos;s</translation>
    </message>
    <message>
        <source>锁文件 %1 是一个链接</source>
        <translation>the lock file %1 is a link</translation>
    </message>
    <message>
        <source>无法使用锁文件 %1：%2</source>
        <translation>the lock file %1 cannot be used: %2</translation>
    </message>
    <message>
        <source>锁文件 %1 不断被替换</source>
        <translation>the lock file %1 keeps being replaced</translation>
    </message>
</context>
<context>
    <name>TourPages</name>
    <message>
        <source>沃恩%1翻页笔</source>
        <translation>Vorn %1 Presenter</translation>
    </message>
    <message>
        <source>单击下翻页键
开始功能导览</source>
        <translation>Press Page Down
to start the tour</translation>
    </message>
    <message>
        <source>按住数码键不
松开并移动</source>
        <translation>Hold the
laser key
and move</translation>
    </message>
    <message>
        <source>按住数码键
不松开</source>
        <translation>Hold the
laser key</translation>
    </message>
    <message>
        <source>同时单击/长按下翻页
键缩小数码光点/光圈</source>
        <translation>and press or hold
Page Down to make
the dot smaller</translation>
    </message>
    <message>
        <source>同时单击/长按上翻页
键放大数码光点/光圈</source>
        <translation>and press or hold
Page Up to make
the dot bigger</translation>
    </message>
    <message>
        <source>双击数码键切换
到聚光灯模式</source>
        <translation>Double-click the
laser key for
the spotlight</translation>
    </message>
    <message>
        <source>双击数码键切换
到放大镜模式</source>
        <translation>Double-click the
laser key for
the magnifier</translation>
    </message>
    <message>
        <source>单击下翻页键
进入下一页</source>
        <translation>Press Page Down
to go on</translation>
    </message>
    <message>
        <source>标注键和擦除键可在软件上自
定义功能，其默认功能如下</source>
        <translation>You can set what the mark and
erase keys do. By default:</translation>
    </message>
    <message>
        <source>1、单击标注键打开超链接
2、长按标注键开始标注
3、松开标注键停止标注</source>
        <translation>1. Click Mark: open a hyperlink
2. Hold Mark: start annotating
3. Release Mark: stop annotating</translation>
    </message>
    <message>
        <source>4、单击擦除键擦除标注，
并退出标注状态</source>
        <translation>4. Click Erase: clear the notes
and stop annotating</translation>
    </message>
    <message>
        <source>功能导览结束</source>
        <translation>That&apos;s the tour</translation>
    </message>
    <message>
        <source>感谢您选用沃恩%1</source>
        <translation>Thank you for choosing the Vorn %1</translation>
    </message>
    <message>
        <source>多功能翻页笔</source>
        <translation>multi-function presenter</translation>
    </message>
    <message>
        <source>关闭功能导览</source>
        <translation>Close the tour</translation>
    </message>
    <message>
        <source>请将翻页笔的USB
接收器插入电脑的
USB端口并打开翻
页笔开关</source>
        <translation>Plug the pen&apos;s USB
receiver into your
computer and
switch the pen on</translation>
    </message>
    <message>
        <source>单击上翻页键
进入上一页</source>
        <translation>Press Page Up
to go back</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>更新提示</source>
        <translation>Update available</translation>
    </message>
    <message>
        <source>当前版本为V%1，发现最新版本V%2，建议您立即更新。</source>
        <translation>Version V%2 is available (you have V%1). We recommend updating now.</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>温馨提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>当前版本已是最新版本</source>
        <translation>You have the latest version.</translation>
    </message>
    <message>
        <source>更新地址无效，无法下载新版本。</source>
        <translation>The download address is not valid: the update cannot be downloaded.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>VornMainFrm</name>
    <message>
        <source>隐藏(&amp;S)</source>
        <translation>&amp;Hide</translation>
    </message>
    <message>
        <source>还原(&amp;R)</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>退出(&amp;Q)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>沃恩数码翻页笔</source>
        <translation>Vorn Digital Presenter</translation>
    </message>
    <message>
        <source>标注键自定义</source>
        <translation>Mark Key</translation>
    </message>
    <message>
        <source>擦除键自定义</source>
        <translation>Erase Key</translation>
    </message>
</context>
<context>
    <name>VornMainTitleFrm</name>
    <message>
        <source>接收器配对</source>
        <translation>Receiver Pairing</translation>
    </message>
    <message>
        <source>数码翻页笔 73410</source>
        <translation>Digital Presenter 73410</translation>
    </message>
    <message>
        <source>数码翻页笔 73420</source>
        <translation>Digital Presenter 73420</translation>
    </message>
    <message>
        <source>数码翻页笔 73410P</source>
        <translation>Digital Presenter 73410P</translation>
    </message>
    <message>
        <source>数码翻页笔 73420W</source>
        <translation>Digital Presenter 73420W</translation>
    </message>
</context>
<context>
    <name>WinHook</name>
    <message>
        <source>数码激光</source>
        <translation>Digital laser</translation>
    </message>
    <message>
        <source>聚光灯</source>
        <translation>Spotlight</translation>
    </message>
    <message>
        <source>放大镜</source>
        <translation>Magnifier</translation>
    </message>
    <message>
        <source>不显示效果</source>
        <translation>No effect</translation>
    </message>
</context>
</TS>
