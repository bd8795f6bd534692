/*
 * The scan runs inside a static's initializer, so repeated calls skip it; files in subfolders are
 * not visited.
 */
#include "ui/bundled_fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QString>

void LoadBundledFonts() {
    static const bool loaded = [] {
        const QDir fonts(QStringLiteral(":/qor/fonts"));
        for (const QString &file : fonts.entryList(QDir::Files)) {
            QFontDatabase::addApplicationFont(fonts.filePath(file));
        }
        return true;
    }();
    (void)loaded;
}
