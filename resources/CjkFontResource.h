#pragma once
// Registers the embedded CJK font under its two resource names, ":/FZLTHJW.TTF" and
// ":/PingFangSC.ttf", sharing one copy of its data. Called once, by vornInitResources().
void registerCjkFontResources();
