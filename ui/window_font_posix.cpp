/*
 * Both functions are empty, so callers need no platform check.
 */
#include "ui/window_font.h"

void LoadWindowFonts() {}

void SharpenWindowFont(QWidget *) {}
