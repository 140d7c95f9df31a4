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

// The first family of a font of the resources, for drawing with it. For the embedded CJK font
// that is the family of the installed file it was made from, where fontconfig lists that file:
// drawing with it maps only the glyphs drawn, while registering the copy makes fontconfig read
// its character map and tables at start (about 3 MB of the binary kept resident). Otherwise the
// font is registered (addResourceFont()). Empty when neither gives a family.
QString resourceFontFamily(const QString& path);
