// The yardstick of bench_startup: a bare Qt window, shown and painted.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("KSD-2x-DEVO")));
    window.resize(620, 640);
    window.show();
    return QApplication::exec();
}
