#pragma once
// Everything the program shows or plays is compiled into the static library vorn_resources:
// the style sheet ":/CSS/AppStyle.css", the pictures under ":/Images/" and ":/TutorialsImags/",
// the alarm ":/防丢语音.wav" and the fonts ":/FZLTHJW.TTF" and ":/PingFangSC.ttf".
//
// A static library's resource initialisers are dropped at link time unless something calls
// them, so the application's main, and every test that reads a ":/" path, calls
// vornInitResources() before the first use. Further calls do nothing; it is thread-safe.
void vornInitResources();
