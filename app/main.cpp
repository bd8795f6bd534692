#include <QApplication>

#include "Unit1.h"
#include "runtime/qt/end_signals.h"

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    // When the desktop session ends the program or Ctrl+C stops it in a
    // terminal, it closes its window as if the user had, so the castles and
    // targets are saved.
    qor::CloseWindowsOnEndSignals();
    TForm1 form1;
    form1.show();
    return application.exec();
}
