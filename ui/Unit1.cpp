#include "Unit1.h"

TForm1::TForm1(QWidget *parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("qor - rarorozozarezurev - v0.4b"));
    resize(780, 543);
}
