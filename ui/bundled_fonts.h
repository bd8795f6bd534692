#pragma once
// Fonts that travel inside the program, for systems that lack the window's font.

// Makes every font under the resource folder ":/qor/fonts" known to the
// application, once per process; without such fonts it does nothing.
void LoadBundledFonts();
