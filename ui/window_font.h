#pragma once
// The window's font, Carlito at 8 points (Unit1.ui), as each platform needs it.

class QWidget;

// Before the window is made: makes the fonts that travel inside the program
// known. Windows has no Carlito, so it travels inside the program there;
// Linux systems have it installed.
void LoadWindowFonts();

// Once the window is made: on Windows the small font is drawn with vertical
// hinting only, so that its strokes are crisp and dark; Windows' own drawing
// of it is pale. Linux desktops draw it as the user's font settings say, by
// default the same way.
void SharpenWindowFont(QWidget *window);
