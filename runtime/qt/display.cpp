#include "runtime/qt/display.h"

#include <QtGlobal>
#include <cstring>

namespace qor {

bool DisplayFound(const QString &platform, const QString &x11Display,
                  const QString &waylandDisplay) {
    // "xcb", "xcb:option=value" or a list "wayland;xcb": the first one counts.
    const QString name = platform.section(u';', 0, 0).section(u':', 0, 0).trimmed();
    if (name == QLatin1String("xcb")) return !x11Display.isEmpty();
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    if (name.isEmpty()) return !x11Display.isEmpty() || !waylandDisplay.isEmpty();
#endif
    return true;
}

bool DisplayFound(int argc, const char *const *argv) {
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0) platform = QString::fromLocal8Bit(argv[i + 1]);
    }
    return DisplayFound(platform, qEnvironmentVariable("DISPLAY"),
                        qEnvironmentVariable("WAYLAND_DISPLAY"));
}

}  // namespace qor
