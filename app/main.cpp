// tavelin: prepares images for lenticular prints.
#include <QApplication>

#include "app/tavelin_app.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    CTavelinApp theApp;
    return theApp.Run();
}
