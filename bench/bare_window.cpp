// The reference of the start-up benchmark (bench/startup.sh): the least a Qt Widgets program
// does to show a window, a bare QWidget, quitting once it has painted, as
// yunbi --quit-at-first-paint quits once the poem has.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {

class QuitAfterFirstPaint : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            // Once the paint is through: the time of day it ended, for bench/startup.sh.
            QTimer::singleShot(0, qApp, [] {
                const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
                std::printf("first paint at %lld us\n",
                            static_cast<long long>(
                                std::chrono::duration_cast<std::chrono::microseconds>(since_epoch)
                                    .count()));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

  private:
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(900, 620);
    QuitAfterFirstPaint quitter;
    window.installEventFilter(&quitter);
    window.show();
    return app.exec();
}
