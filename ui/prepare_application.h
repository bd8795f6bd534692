#pragma once
// What the program sets up once for the whole application, after the
// application object exists and before the first window is made: how screen
// readers see the choosers and tab bars, the style's legible frames and focus
// ring, and the window fonts that travel inside the program. Every window is
// made after it; a second call changes nothing.
void PrepareApplication();
