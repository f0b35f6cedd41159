// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show a window,
// one empty top-level widget of the size given on the command line.
//
//   bench_min_window <width> <height>
#include <QApplication>
#include <QWidget>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.resize(argc > 2 ? std::atoi(argv[1]) : 640, argc > 2 ? std::atoi(argv[2]) : 480);
    w.show();
    return app.exec();
}
