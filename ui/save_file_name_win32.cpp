#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "ui/save_file_name.h"

QString AskSaveFileName(QWidget *parent, const QString &title, const QString &suggested,
                        const QStringList &filters, QString *chosen) {
    // "Name (*.ext)" becomes the pair "Name", "*.ext", each ended by a NUL;
    // the list ends with one more.
    std::wstring filterText;
    for (const QString &filter : filters) {
        const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
        const QString pattern =
            open < 0 ? QStringLiteral("*.*") : filter.mid(open + 1).chopped(1).trimmed();
        filterText += filter.toStdWString() + L'\0' + pattern.toStdWString() + L'\0';
    }
    filterText += L'\0';
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring start = suggested.toStdWString();
    start.copy(file.data(), std::min(start.size(), file.size() - 1));
    const std::wstring caption = title.toStdWString();

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner =
        parent != nullptr ? reinterpret_cast<HWND>(parent->window()->winId()) : nullptr;
    dialog.lpstrFilter = filterText.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(std::max<qsizetype>(filters.indexOf(*chosen), 0) + 1);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = caption.c_str();
    // The chosen filter's extension is added to a name typed without one.
    dialog.lpstrDefExt = L"";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (GetSaveFileNameW(&dialog) == 0) return {};
    *chosen = filters.value(static_cast<qsizetype>(dialog.nFilterIndex) - 1, *chosen);
    return QString::fromWCharArray(file.data());
}
