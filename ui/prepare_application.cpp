/*
 * Delegates to three setup functions in turn; nothing is passed between them.
 */
#include "ui/prepare_application.h"

#include "ui/access_aids.h"
#include "ui/legible_look.h"
#include "ui/window_font.h"

void PrepareApplication() {
    qor::InstallAccessibleChoosersAndTabs();
    qor::UseLegibleFramesAndFocus();
    LoadWindowFonts();
}
