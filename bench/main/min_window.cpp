// The yardsticks of the start-up benchmark: the least a Qt Widgets program does to show a window,
// one empty top-level widget of the size given on the command line; with "label" the same window
// shows one line of text, the least a window with text does (a font and the accessibility bridge
// are set up before its map).
//
//   bench_min_window <width> <height> [label]
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.resize(argc > 2 ? std::atoi(argv[1]) : 640, argc > 2 ? std::atoi(argv[2]) : 480);
    if (argc > 3 && std::strcmp(argv[3], "label") == 0)
        new QLabel("Pixlor", &w);
    w.show();
    return app.exec();
}
