// The program's own window as Qt Designer lays it out (Unit1.ui), shown and
// nothing else: the floor of the program's start-up with its own window.
#include <QApplication>
#include <QWidget>

#include "ui_Unit1.h"

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    Ui::TForm1 form;
    form.setupUi(&window);
    window.setWindowTitle(QStringLiteral("floor_form"));
    window.show();
    return application.exec();
}
