#pragma once

class QString;

// Registers the embedded CJK font under its two resource names, ":/FZLTHJW.TTF" and
// ":/PingFangSC.ttf", sharing one copy of its data. Called once, by vornInitResources().
void registerCjkFontResources();

// Registers a font of the resources with the font database without copying it: the font
// database would otherwise read the file into memory once when it is added and once more
// when it is first drawn with (10 MB for the CJK font). A resource file whose data is
// registered already (the CJK font under its other name) gives the id it got then.
// Returns the font id, or -1 as QFontDatabase::addApplicationFont() does.
int addResourceFont(const QString& path);
